#include "LibreOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

QString LibreOfficeProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString ConvertWithLibreOffice(const QString& file, const QString& format, const QString& folder,
                               const QString& inFilter, QString& log) {
    const QString output = QDir(folder).filePath(QStringLiteral("libreoffice"));
    const QString profile =
        QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("profile"))).toString();
    QStringList arguments = {QStringLiteral("-env:UserInstallation=") + profile,
                             QStringLiteral("--headless")};
    if (!inFilter.isEmpty()) {
        arguments << QStringLiteral("--infilter=") + inFilter;
    }
    // Fields as stored, not as shown, so that numbers keep every digit LibreOffice writes.
    arguments << QStringLiteral("--convert-to")
              << (format == QLatin1String("csv")
                      ? QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,"
                                       "false,false")
                      : format)
              << QStringLiteral("--outdir") << output << file;
    QProcess process;
    process.start(LibreOfficeProgram(), arguments);
    // A watchdog, not a timing: LibreOffice converts a small file in seconds.
    const bool finished = process.waitForFinished(5 * 60 * 1000);
    log = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    const QString converted =
        QDir(output).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + format);
    if (!finished || process.exitCode() != 0 || !QFileInfo::exists(converted)) {
        return {};
    }
    return converted;
}

QList<QStringList> ReadCsvLines(const QString& path) {
    QFile file(path);
    QList<QStringList> lines;
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    for (const QString& line :
         QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        lines.append(line.trimmed().split(QLatin1Char(',')));
    }
    return lines;
}

bool SameTo15Digits(const QString& theirs, double ours) {
    bool ok = false;
    const double value = theirs.toDouble(&ok);
    if (!ok) {
        return false;
    }
    // LibreOffice rounds the shortest text we stored, not the double itself: a last digit that
    // ends in 5 may round the other way, so one unit in the 15th digit is allowed.
    const double unit =
        ours == 0 ? 0 : std::pow(10.0, std::floor(std::log10(std::fabs(ours))) - 14);
    return std::fabs(value - ours) <= unit;
}
