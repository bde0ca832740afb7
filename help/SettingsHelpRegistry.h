#pragma once
// The help-file registration kept in a per-user INI store of ours: the registry key becomes
// nested groups, each value keeps its name (the file name) and data (the folder).

#include "HelpPlatform.h"

class SettingsHelpRegistry final : public HelpRegistry {
public:
    // iniPath empty: htmlhelp-registry.ini in the user's configuration folder for meresszim.
    explicit SettingsHelpRegistry(QString iniPath = QString());

    std::optional<QString> Read(const QString& key, const QString& name) override;
    bool Write(const QString& key, const QString& name, const QString& data) override;
    bool Remove(const QString& key, const QString& name) override;

    QString IniPath() const { return iniPath_; }

private:
    QString iniPath_;
};
