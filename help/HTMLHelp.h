#pragma once
// help/: the HTMLHelp class, its platform services (HelpPlatform.h), the Linux help viewer
// for .chm files (ChmViewerWindow), the What's-This popup source and its installer.
//
// What the main window calls:
//   - help button (Command4 click), one line:
//         OpenProgramHelp(app.AppHelp, winId());                      // HelpButton.h
//   - What's-This, once after the window is built (Main registers the source):
//         const WhatsThisSource source(WhatsThisSourceFor(programFolder));  // WhatsThisSource.h
//         InstallWhatsThis(*this, source);                            // WhatsThisInstaller.h
//
// Threading: GUI thread only. Errors: the class reports its own problems in boxes captioned
// "HTML Help Class" through the injected HelpMessageBox and never throws to its caller.

#include "HelpPlatform.h"

#include <QString>

class HTMLHelp {
public:
    explicit HTMLHelp(HelpServices services, QString programFolder = QString());

    void HHDeleteJumpURLSysMenu(HelpWindowHandle HH_hWnd);
    void HHDisplayTopicURL(const HelpWindowHandle& CallingForm);
    void HHDisplayTopicID(const HelpWindowHandle& CallingForm);
    void HHDisplaySearch(const HelpWindowHandle& CallingForm);
    void HHDisplayKeyword(const HelpWindowHandle& CallingForm);
    void HHDisplayIndex(const HelpWindowHandle& CallingForm);
    void HHDisplayContents(const HelpWindowHandle& CallingForm);
    void HHDisplayALink(const HelpWindowHandle& CallingForm);
    void HHRegister(const QString& FileToRegister);
    void HHUnRegister(const QString& FileToUnRegister);
    void HHCheckRegistry(const QString& FileToCheck);
    void HHClose();
    void HHDisplayPopup(const HelpWindowHandle& CallingForm);
    // Whether the last HHDisplayPopup got a popup window from the viewer; if not, the caller
    // shows the text itself.
    bool LastPopupShown() const { return popupShown_; }
    void HHInvokeWhatsThisHelp(const HelpWindowHandle& CallingForm);
    bool HHVerifyMinConfig(int MinHHVersion, int MinIEVersion);
    bool EnsureFileExists(QString& FileToFind);
    QString HHSetHelpFile(int intSelHelpFile) const;

    // Read and write properties: the getter and the setter share the member's name.
    QString HHWindow() const { return window_; }
    void HHWindow(const QString& vData) { window_ = vData; }
    QString HHTopicURL() const { return topicUrl_; }
    void HHTopicURL(const QString& vData) { topicUrl_ = vData; }
    qint32 HHTopicID() const { return topicId_; }
    void HHTopicID(qint32 vData) { topicId_ = vData; }
    QString HHMsgTitle() const { return msgTitle_; }
    void HHMsgTitle(const QString& vData) { msgTitle_ = vData; }
    QString HHMsgText() const { return msgText_; }
    void HHMsgText(const QString& vData) { msgText_ = vData; }
    QString HHKeyword() const { return keyword_; }
    void HHKeyword(const QString& vData) { keyword_ = vData; }
    QString HHDefaultURL() const { return defaultUrl_; }
    void HHDefaultURL(const QString& vData) { defaultUrl_ = vData; }
    QString HHALink() const { return alink_; }
    void HHALink(const QString& vData) { alink_ = vData; }
    QString CHMFile() const { return chmFile_; }
    void CHMFile(const QString& vData) { chmFile_ = vData; }
    bool HHShowOnTop() const { return showOnTop_; }
    void HHShowOnTop(bool vData) { showOnTop_ = vData; }

    QString HHRegFileName() const { return regFileName_; }
    QString HHRegFilePath() const { return regFilePath_; }
    bool HHRegFileExists() const { return regFileExists_; }

    // Write-only popup settings for HHDisplayPopup.
    void HHPopupFile(const QString& vData) { popup_.PopupFile = vData; }
    void HHPopupID(qint32 vData) { popup_.PopupId = vData; }
    void HHPopupText(const QString& vData) { popup_.Text = vData; }
    void HHPopupType(int vData) { popup_.Type = vData; }
    void HHPopupTextColor(const QColor& vData) { textColor_ = vData; }
    void HHPopupBackColor(const QColor& vData) { backColor_ = vData; }
    void HHPopupCustomTextColor(const QColor& vData) { customTextColor_ = vData; }
    void HHPopupCustomBackColor(const QColor& vData) { customBackColor_ = vData; }
    bool HHPopupCustomColors() const { return customColors_; }
    void HHPopupCustomColors(bool vData) { customColors_ = vData; }
    void HHPopupTextFont(const QString& vData) { popup_.FontName = vData; }
    void HHPopupTextSize(const QString& vData) { popup_.FontSize = vData; }
    void HHPopupTextBold(bool vData) { popup_.Bold = vData; }
    void HHPopupTextItalic(bool vData) { popup_.Italic = vData; }
    void HHPopupTextUnderline(bool vData) { popup_.Underline = vData; }

    bool HHInstalled();
    QString HHVersion();
    QString IEVersion();
    QString HHFriendlyName();
    QString IEFriendlyName();
    HelpWindowHandle HHWndHandle();

private:
    void Display(const HelpWindowHandle& CallingForm, HelpCommand command,
                 const HelpRequest& request);
    bool IsCHMFileName(const QString& name);
    void ShowWarning(const QString& text);
    void ShowError(const QString& text);
    void ShowInfo(const QString& text);
    // "... is not registered.  Please install HTML Help." with the viewer's component name.
    void ShowViewerMissing();

    HelpServices services_;
    QString programFolder_;
    bool popupShown_ = false;

    QString window_;
    QString topicUrl_;
    qint32 topicId_ = 0;
    QString msgTitle_;
    QString msgText_;
    QString keyword_;
    QString defaultUrl_;
    QString alink_;
    QString chmFile_;
    bool showOnTop_ = false;
    HelpWindowHandle wndHandle_ = 0;

    QString regFileName_;
    QString regFilePath_;
    bool regFileExists_ = false;

    HelpPopup popup_;
    QColor textColor_;
    QColor backColor_;
    QColor customTextColor_;
    QColor customBackColor_;
    bool customColors_ = false;
};
