#pragma once
// The HelpViewer of Linux: one ChmViewerWindow, opened on the first request and brought
// forward by later ones. Problems with the file are told in Hungarian through the box.

#include "ChmViewerWindow.h"
#include "HelpPlatform.h"

#include <QPointer>

class ChmHelpViewer final : public HelpViewer {
public:
    explicit ChmHelpViewer(std::shared_ptr<HelpMessageBox> box);
    ~ChmHelpViewer() override;
    ChmHelpViewer(const ChmHelpViewer&) = delete;
    ChmHelpViewer& operator=(const ChmHelpViewer&) = delete;

    std::optional<HelpWindowHandle> Call(HelpWindowHandle owner, const QString& target,
                                         HelpCommand command, const HelpRequest& request) override;
    std::optional<HelpWindowHandle> ShowPopup(HelpWindowHandle owner, const QString& helpFile,
                                              const HelpPopup& popup) override;
    void CloseAll() override;

    ChmViewerWindow* Window() const { return window_; }

private:
    std::shared_ptr<HelpMessageBox> box_;
    QPointer<ChmViewerWindow> window_;
};
