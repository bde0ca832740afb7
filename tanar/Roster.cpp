/*
 * Turns a roster's bytes into a list of students or one error text. ReadRoster loads the file and
 * hands its bytes to ParseRoster, which decodes them, splits them into lines and passes each
 * non-blank line after the header through Fields. The first bad row ends the parse, and Failure
 * starts from an empty result, so a caller gets students or an error, not both.
 */
#include "Roster.h"

#include "FileMessages.h"
#include "ShownName.h"
#include "StudentVariant.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <cerrno>
#include <set>

namespace {

// One CSV line's fields; a field may be quoted ("Kiss, Anna"), a doubled quote inside it
// standing for one.
QStringList Fields(const QString& line, QChar separator) {
    // With `,` as separator, `abc123,"Kiss, Anna"` gives `abc123` and `Kiss, Anna`: the comma
    // inside the quotes is plain text.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Tested before the closing quote; otherwise the first quote of a doubled pair would
            // end the quoted part.
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it, so it is added here; even an empty line gives one
    // field.
    fields << field.trimmed();
    return fields;
}

RosterResult Failure(const QString& message) {
    RosterResult result;
    result.Error = message;
    return result;
}

} // namespace

RosterResult ParseRoster(const QByteArray& bytes, const QString& shownPath) {
    const QString name = QString::fromStdString(TanarQuotedName(shownPath));
    const QString where = TanarShownName(shownPath);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString does the decoding, so hasError() means something only after this
    // line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return Failure(QStringLiteral("a(z) %1 névsor nem UTF-8 kódolású szöveg.").arg(name));
    }
    // A mark left in place would make an otherwise blank first line count as the header.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    const QStringList lines = text.split(u'\n');
    RosterResult result;
    std::set<QString> seen;
    QChar separator;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.trimmed().isEmpty()) {
            continue;
        }
        // Skipped blank lines count too, so the number agrees with what an editor shows.
        const int lineNumber = static_cast<int>(n + 1);
        // A null separator means that the header has not been met yet.
        if (separator.isNull()) {
            // The header tells the separator: a spreadsheet of a decimal-comma locale writes `;`.
            separator = line.contains(u';') ? QChar(u';') : QChar(u',');
            continue;
        }
        const QStringList fields = Fields(line, separator);
        // Normalised before both the format check and the duplicate check, so two spellings of one
        // identifier count as the same.
        const QString id = NormalizedStudentId(fields.value(0));
        if (!IsStudentId(id)) {
            return Failure(QStringLiteral("%1:%2: a(z) „%3” nem azonosító: 6 betű vagy számjegy "
                                          "legyen, például ABC123.")
                               .arg(where)
                               .arg(lineNumber)
                               .arg(TanarShownName(fields.value(0))));
        }
        if (!seen.insert(id).second) {
            return Failure(QStringLiteral("%1:%2: a(z) %3 azonosító már szerepelt a névsorban.")
                               .arg(where)
                               .arg(lineNumber)
                               .arg(id));
        }
        // value(1) gives an empty name when the row has only one field.
        result.Students.push_back({id, fields.value(1), lineNumber});
    }
    if (result.Students.empty()) {
        return Failure(
            QStringLiteral("a(z) %1 névsorban a fejléc után nincs egyetlen hallgató sem.")
                .arg(name));
    }
    return result;
}

RosterResult ReadRoster(const QString& path) {
    QFile file(path);
    // Cleared so that an older error is not reported; a failure that leaves errno at 0 is shown as
    // EIO.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno != 0 ? errno : EIO;
        return Failure(QStringLiteral("a(z) %1 névsor nem olvasható: %2")
                           .arg(QString::fromStdString(TanarQuotedName(path)),
                                QString::fromStdString(FileMessage::SystemReason(error))));
    }
    return ParseRoster(file.readAll(), path);
}
