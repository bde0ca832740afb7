// The student's identifier, remembered per user so that the window and the command line ask
// for it once: one line in the user's configuration folder.
#pragma once

#include <QString>

#include <optional>

class StudentIdStore {
public:
    // The user's own file: meresszim/azonosito under the configuration folder.
    StudentIdStore();
    explicit StudentIdStore(QString path);

    // The remembered identifier, when there is a valid one.
    std::optional<QString> Load() const;
    // False when the file cannot be written.
    bool Save(const QString& studentId) const;
    const QString& Path() const { return path_; }

private:
    QString path_;
};
