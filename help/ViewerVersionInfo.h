#pragma once
// Version information on Linux: the "viewer" is our own ChmViewerWindow and the "browser
// component" is Qt's text browser that renders its pages.

#include "HelpPlatform.h"

class ViewerVersionInfo final : public HelpVersionInfo {
public:
    bool ViewerInstalled() override { return true; }
    std::optional<QString> ViewerVersion() override;
    std::optional<QString> BrowserVersion() override;
    QString ViewerComponentName() const override;
    QString BrowserComponentName() const override;
    QString ViewerFriendlyName(const QString& version) const override;
    QString BrowserFriendlyName(const QString& version) const override;
    std::optional<QString> ViewerVersionForCode(int code) const override;
    std::optional<QString> BrowserVersionForCode(int code) const override;
};
