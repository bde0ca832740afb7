/*
 * Keeps one identifier in a small text file: Save writes it normalized with a newline, and Load
 * normalizes and validates what it reads, treating an unreadable or invalid file as nothing
 * remembered.
 */
#include "StudentIdStore.h"

#include "StudentVariant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

StudentIdStore::StudentIdStore()
    : path_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/meresszim/azonosito")) {}

StudentIdStore::StudentIdStore(QString path)
    : path_(std::move(path)) {}

std::optional<QString> StudentIdStore::Load() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString id = NormalizedStudentId(QString::fromUtf8(file.read(64)));
    if (!IsStudentId(id)) {
        return std::nullopt;
    }
    return id;
}

bool StudentIdStore::Save(const QString& studentId) const {
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
        return false;
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous file in
    // place.
    QSaveFile file(path_);
    const QByteArray line = NormalizedStudentId(studentId).toUtf8() + '\n';
    return file.open(QIODevice::WriteOnly) && file.write(line) == line.size() && file.commit();
}
