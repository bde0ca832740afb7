#include "ChmHelpViewer.h"

#include "ChmArchive.h"
#include "ChmViewerWindow.h"
#include "PlainText.h"
#include "WhatTopicText.h"

#include <QCoreApplication>
#include <QCursor>
#include <QWhatsThis>
#include <QWindow>

namespace {
const QString kCaption = QStringLiteral("Súgó – Mérések szimulációja");

QString HelpFileOf(const QString& target) {
    // A window type after ">" names a window layout of the platform viewer; ours has one.
    const qsizetype split = target.indexOf(u'>');
    return split < 0 ? target : target.left(split);
}

QString PopupText(const QString& helpFile, const HelpPopup& popup) {
    if (popup.PopupFile.isEmpty())
        return popup.Text;
    const std::optional<ChmArchive> archive = ChmArchive::Open(helpFile);
    if (!archive)
        return QString();
    QString inner = popup.PopupFile;
    if (!inner.startsWith(u'/'))
        inner.prepend(u'/');
    const auto topics = ParseWhatTopicText(archive->Read(inner).value_or(QByteArray()));
    const auto found = topics.find(popup.PopupId);
    return found == topics.end() ? QString() : found->second;
}
} // namespace

ChmHelpViewer::ChmHelpViewer(std::shared_ptr<HelpMessageBox> box)
    : box_(std::move(box)) {}

ChmHelpViewer::~ChmHelpViewer() {
    // Without the application the window system is gone already; the process is ending.
    if (window_ && QCoreApplication::instance() != nullptr)
        delete window_.data();
}

std::optional<HelpWindowHandle> ChmHelpViewer::Call(HelpWindowHandle owner, const QString& target,
                                                    HelpCommand command,
                                                    const HelpRequest& request) {
    if (command == HelpCommand::CloseAll) {
        CloseAll();
        return HelpWindowHandle{0};
    }
    const QString file = HelpFileOf(target);
    if (!window_)
        window_ = new ChmViewerWindow;
    if (window_->FilePath() != file && !window_->OpenFile(file)) {
        box_->Show(QStringLiteral("A súgófájl nem nyitható meg: sérült, vagy nem súgófájl.\n") +
                       file,
                   kCaption, HelpBoxIcon::Warning);
        return HelpWindowHandle{0};
    }
    // Our viewer has no index, search or context-number map: those requests show the start
    // page, and a keyword is looked up as a topic name.
    const QString topic =
        command == HelpCommand::DisplayTopic ? request.Topic
        : command == HelpCommand::KeywordLookup || command == HelpCommand::AlinkLookup
            ? request.DefaultUrl
            : QString();
    window_->ShowTopic(topic);
    QWidget* ownerWidget = owner == 0 ? nullptr : QWidget::find(owner);
    // A minimised window comes back as it was before, then to the front.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    if (window_->windowHandle() != nullptr)
        window_->windowHandle()->setTransientParent(
            ownerWidget != nullptr ? ownerWidget->window()->windowHandle() : nullptr);
    window_->raise();
    window_->activateWindow();
    return window_->winId();
}

std::optional<HelpWindowHandle> ChmHelpViewer::ShowPopup(HelpWindowHandle, const QString& helpFile,
                                                         const HelpPopup& popup) {
    const QString text = PopupText(helpFile, popup);
    if (text.isEmpty())
        return HelpWindowHandle{0};
    // The popup file is plain text: shown literally, never read as markup.
    QWhatsThis::showText(QCursor::pos(), PlainTextAsRichText(text));
    return HelpWindowHandle{0};
}

void ChmHelpViewer::CloseAll() {
    if (window_)
        window_->close();
}
