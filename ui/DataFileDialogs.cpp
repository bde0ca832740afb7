#include "DataFileDialogs.h"

#include "FileFailureText.h"
#include "ProgramTexts.h"
#include "StaFile.h"

#include <QFileInfo>
#include <QStringList>

OpenFileRequest DataFileRequest(const QString& dataFolder, bool allowNewFile) {
    OpenFileRequest request;
    request.HideReadOnly = true;
    request.AllowNewFile = allowNewFile;
    request.InitialFolder = dataFolder;
    request.Filter = ProgramTexts::DataFileFilter;
    request.SelectedFilter = 0;
    return request;
}

QString WithFilterExtension(const OpenFileAnswer& answer, const QString& filter,
                            bool onlyIfMissing) {
    if (answer.Path.isEmpty() || !QFileInfo(answer.Path).suffix().isEmpty() ||
        (onlyIfMissing && QFileInfo::exists(answer.Path))) {
        return answer.Path;
    }
    const QStringList parts = filter.split(u'|');
    const qsizetype patternAt = 2 * qsizetype{answer.SelectedFilter} + 1;
    QString pattern = patternAt < parts.size() ? parts[patternAt] : QString();
    // "All data files" lists several: the first, the program's own, is the one to add.
    pattern = pattern.section(u';', 0, 0);
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3 ||
        pattern.indexOf(u'*', 1) >= 0) {
        return answer.Path;
    }
    return answer.Path + pattern.mid(1);
}

QString OpenFailedMessage() {
    const QString program = QString::fromStdString(StaLastErrorProgram());
    if (program.isEmpty()) {
        return FileFailureText(ProgramTexts::OpenFailedText);
    }
    // The Hungarian article: "az" before a vowel.
    const bool vowel = QStringLiteral("AÁEÉIÍOÓÖŐUÚÜŰ").contains(program.front().toUpper());
    const QString article = vowel ? QStringLiteral("az ") : QStringLiteral("a ");
    return QStringLiteral("A fájl megnyitása NEM sikerült !\r\n\r\n") +
           ProgramTexts::CloseInProgramText.arg(article + program) + QStringLiteral("\r\n\r\n") +
           QString::fromStdString(StaLastError());
}
