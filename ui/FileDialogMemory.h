// What each file dialog remembers for the user: the folder and the filter of the last file
// chosen in it. Kept in the user's own settings file, so that it lasts from one run to the next
// and is never shared between users; without a file it lasts for the run only (tests).
#pragma once

#include <QHash>
#include <QString>

class FileDialogMemory {
public:
    struct Entry {
        QString Folder;  // empty: nothing remembered
        int Filter = -1; // the filter's place in the list; -1: nothing remembered
    };

    // `settingsFile` is an INI file of the user's; empty: remember for this run only.
    explicit FileDialogMemory(QString settingsFile = {});

    // `dialog` names the dialog ("log", "design").
    Entry Recall(const QString& dialog) const;
    // Remembers the folder that holds `chosenPath` and the filter chosen with it.
    void Remember(const QString& dialog, const QString& chosenPath, int filter);

private:
    QString settingsFile_;
    QHash<QString, Entry> session_;
};
