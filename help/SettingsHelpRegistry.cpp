/*
 * Keeps help-file registrations in an INI file through QSettings. Read, Write and Remove each open
 * their own QSettings on the same path and build the entry's key with EntryKey, so an entry is
 * found again under the key it was written with.
 */
#include "SettingsHelpRegistry.h"

#include <QSettings>
#include <QStandardPaths>

namespace {
// QSettings reads '\' in a key as a group separator, which mirrors the registry's nesting.
QString EntryKey(const QString& key, const QString& name) {
    QString entry = key;
    entry.replace(u'\\', u'/');
    return entry + u'/' + name;
}
} // namespace

SettingsHelpRegistry::SettingsHelpRegistry(QString iniPath)
    : iniPath_(iniPath.isEmpty()
                   ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/meresszim/htmlhelp-registry.ini")
                   : std::move(iniPath)) {}

std::optional<QString> SettingsHelpRegistry::Read(const QString& key, const QString& name) {
    const QSettings store(iniPath_, QSettings::IniFormat);
    const QVariant value = store.value(EntryKey(key, name));
    // An invalid variant means there is no such entry, which differs from an entry with empty
    // text.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

bool SettingsHelpRegistry::Write(const QString& key, const QString& name, const QString& data) {
    QSettings store(iniPath_, QSettings::IniFormat);
    store.setValue(EntryKey(key, name), data);
    // Writes the file now, so that status() can report a failed write to the caller.
    store.sync();
    return store.status() == QSettings::NoError;
}

bool SettingsHelpRegistry::Remove(const QString& key, const QString& name) {
    QSettings store(iniPath_, QSettings::IniFormat);
    store.remove(EntryKey(key, name));
    store.sync();
    return store.status() == QSettings::NoError;
}
