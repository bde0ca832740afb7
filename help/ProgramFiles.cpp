/*
 * Finds the folder of the program's own files by testing which candidate holds the manual, the
 * program's folder before the installed one.
 */
#include "ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

#ifndef MERESSZIM_DATA_FROM_PROGRAM
#define MERESSZIM_DATA_FROM_PROGRAM "../share/meresszim"
#endif

QString InstalledDataFolder(const QString& programFolder) {
    // cleanPath resolves the "..": with the default path, "/usr/bin" gives "/usr/share/meresszim".
    return QDir::cleanPath(programFolder + u'/' + QStringLiteral(MERESSZIM_DATA_FROM_PROGRAM));
}

QString ProgramHelpFolder(const QString& programFolder) {
    const QString manual = QStringLiteral("Sugo.chm");
    if (QFileInfo(QDir(programFolder).filePath(manual)).isFile())
        return programFolder;
    const QString installed = InstalledDataFolder(programFolder);
    if (QFileInfo(QDir(installed).filePath(manual)).isFile())
        return QDir::toNativeSeparators(installed);
    return programFolder;
}
