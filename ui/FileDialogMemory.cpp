/*
 * Keeps each dialog's last folder and filter in two layers: a hash for this run and, when a
 * settings file is named, INI entries for later runs. Recall asks the hash first and the file
 * second, while Remember writes to both.
 */
#include "FileDialogMemory.h"

#include <QFileInfo>
#include <QSettings>

namespace {
QString FolderKey(const QString& dialog) {
    return dialog + QStringLiteral("/folder");
}
QString FilterKey(const QString& dialog) {
    return dialog + QStringLiteral("/filter");
}
} // namespace

FileDialogMemory::FileDialogMemory(QString settingsFile)
    : settingsFile_(std::move(settingsFile)) {}

FileDialogMemory::Entry FileDialogMemory::Recall(const QString& dialog) const {
    Entry entry = session_.value(dialog);
    // Folder and filter are read from the file together, so they belong to the same choice.
    if (entry.Folder.isEmpty() && !settingsFile_.isEmpty()) {
        const QSettings store(settingsFile_, QSettings::IniFormat);
        entry.Folder = store.value(FolderKey(dialog)).toString();
        bool isNumber = false;
        const int filter = store.value(FilterKey(dialog)).toInt(&isNumber);
        // toInt gives 0 for a missing or malformed value, which would pass for the first filter;
        // isNumber tells them apart.
        entry.Filter = isNumber ? filter : -1;
    }
    // A folder removed since then is no place to start.
    if (!entry.Folder.isEmpty() && !QFileInfo(entry.Folder).isDir()) {
        // Only the folder is dropped, and the remembered filter is still returned.
        entry.Folder.clear();
    }
    return entry;
}

void FileDialogMemory::Remember(const QString& dialog, const QString& chosenPath, int filter) {
    const Entry entry{QFileInfo(chosenPath).absolutePath(), filter};
    session_.insert(dialog, entry);
    if (settingsFile_.isEmpty()) {
        return;
    }
    // Losing the memory is harmless: the dialog then starts in the data folder again.
    QSettings store(settingsFile_, QSettings::IniFormat);
    store.setValue(FolderKey(dialog), entry.Folder);
    store.setValue(FilterKey(dialog), entry.Filter);
}
