/*
 * Picks the table the program runs with. Without a variant spread the built table passes through
 * unchanged; otherwise the identifier, loaded from the store or else obtained from the callback,
 * selects the student's table.
 */
#include "StudentSession.h"

#include "StudentVariant.h"

std::optional<StudentSession>
StartStudentSession(const ConfigTextTable& built, std::span<const unsigned char> buildKey,
                    const StudentIdStore& store,
                    const std::function<std::optional<QString>()>& askStudentId) {
    if (!ReadVariantSpread(built)) {
        return StudentSession{built, {}};
    }
    std::optional<QString> id = store.Load();
    if (!id) {
        // Runs only when the store holds nothing; a declined answer returns before Save, so
        // nothing is stored.
        id = askStudentId();
        if (!id) {
            return std::nullopt;
        }
        // A file that cannot be written only means being asked again at the next start.
        store.Save(*id);
    }
    return StudentSession{StudentTable(built, buildKey, *id), NormalizedStudentId(*id)};
}

QString StudentWindowTitle(const QString& title, const QString& studentId) {
    return studentId.isEmpty() ? title : title + QStringLiteral(" – ") + studentId;
}
