/*
 * Chooses the folder that file dialogs start in. StandardDataFolderPlaces gathers the candidates,
 * and PrepareDataFolder tries them in order: the program's data folder if it accepts new files,
 * else the one under documents. The samples are copied only right after that second folder has
 * been made, and the program's folder is also the last resort.
 */
#include "DataFolder.h"

#include "ProgramFiles.h"
#include "ProgramTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString AdatokIn(const QString& folder) {
    return QDir(folder).filePath(ProgramTexts::DataFolderName);
}

// Copies every sample that the target does not hold yet. A copy belongs to the user, who may
// fill it, even when the installed sample is read-only.
void CopySamples(const QString& samplesFolder, const QString& target) {
    if (samplesFolder.isEmpty()) {
        return;
    }
    const QFileInfoList samples = QDir(samplesFolder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& sample : samples) {
        const QString copy = QDir(target).filePath(sample.fileName());
        // A file already there is left alone, and a failed copy skips just this sample while the
        // rest are still tried.
        if (QFileInfo::exists(copy) || !QFile::copy(sample.filePath(), copy)) {
            continue;
        }
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOwner |
                                        QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                        QFileDevice::WriteUser);
    }
}

} // namespace

bool CanCreateFileIn(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    // QTemporaryFile replaces the X's to get an unused name, so the probe hits no existing file;
    // its destructor deletes it.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".meresszim-XXXXXX")));
    return probe.open();
}

DataFolderPlaces StandardDataFolderPlaces(const QString& programFolder) {
    DataFolderPlaces places;
    places.ProgramFolder = programFolder;
    places.DocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString besideProgram = AdatokIn(programFolder);
    places.SamplesFolder = QFileInfo(besideProgram).isDir()
                               ? besideProgram
                               : AdatokIn(InstalledDataFolder(programFolder));
    return places;
}

QString PrepareDataFolder(const DataFolderPlaces& places) {
    const QString designed = AdatokIn(places.ProgramFolder);
    const auto canSaveIn = places.CanSaveIn ? places.CanSaveIn : CanCreateFileIn;
    // The folder's existence is tested first, so canSaveIn is asked only about a real folder.
    if (QFileInfo(designed).isDir() && canSaveIn(designed)) {
        return designed;
    }
    if (places.DocumentsFolder.isEmpty()) {
        return designed;
    }
    const QString documents = AdatokIn(places.DocumentsFolder);
    // An existing folder is taken as it is, so samples that the user deleted do not come back.
    if (QFileInfo(documents).isDir()) {
        return documents;
    }
    // mkpath also makes missing parent folders, so the documents folder itself need not exist yet.
    if (!QDir().mkpath(documents)) {
        return designed;
    }
    CopySamples(places.SamplesFolder, documents);
    return documents;
}
