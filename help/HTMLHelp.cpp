/*
 * Drives a help viewer through the interfaces in services_. The HHDisplay methods for topics,
 * keywords, search, index and contents pack the current settings into a HelpRequest and go through
 * Display, which checks the file name, resolves the path and calls the viewer. Popups take a path
 * of their own without those checks. The handle of the last viewer answer is kept in wndHandle_,
 * and the registry methods map a bare file name to the folder it was registered with.
 */
#include "HTMLHelp.h"

#include "HelpPaths.h"

#include <QCoreApplication>

#include <utility>

namespace {
const QString kCaption = QStringLiteral("HTML Help Class");
const QString kRegistryKey = QStringLiteral("Software\\Microsoft\\Windows\\HTML Help");
constexpr unsigned int kJumpUrlMenuId = 0xEFFF;

// A failed step of a display is skipped without a message; the caller carries on.
template <class Step>
void Guarded(Step&& step) {
    // Whatever the step would have assigned keeps its earlier value when it throws, so callers set
    // a usable default before each guarded step.
    try {
        std::forward<Step>(step)();
    } catch (...) {
    }
}
} // namespace

// An empty programFolder stands for the executable's folder, which Qt can tell only once the
// application object exists.
HTMLHelp::HTMLHelp(HelpServices services, QString programFolder)
    : services_(std::move(services))
    , programFolder_(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                             : std::move(programFolder)) {}

void HTMLHelp::HHDeleteJumpURLSysMenu(HelpWindowHandle HH_hWnd) {
    services_.Windows->DeleteSystemMenuItem(HH_hWnd, kJumpUrlMenuId);
}

void HTMLHelp::HHDisplayTopicURL(const HelpWindowHandle& CallingForm) {
    HelpRequest request;
    request.Topic = topicUrl_;
    Display(CallingForm, HelpCommand::DisplayTopic, request);
}

void HTMLHelp::HHDisplayTopicID(const HelpWindowHandle& CallingForm) {
    HelpRequest request;
    request.TopicId = topicId_;
    Display(CallingForm, HelpCommand::HelpContext, request);
}

void HTMLHelp::HHDisplaySearch(const HelpWindowHandle& CallingForm) {
    Display(CallingForm, HelpCommand::DisplaySearch, HelpRequest{});
}

// The default URL and the message texts travel along with the keyword; what is done with them when
// nothing matches is up to the viewer.
void HTMLHelp::HHDisplayKeyword(const HelpWindowHandle& CallingForm) {
    HelpRequest request;
    request.Keyword = keyword_;
    request.DefaultUrl = defaultUrl_;
    request.MsgText = msgText_;
    request.MsgTitle = msgTitle_;
    Display(CallingForm, HelpCommand::KeywordLookup, request);
}

void HTMLHelp::HHDisplayIndex(const HelpWindowHandle& CallingForm) {
    Display(CallingForm, HelpCommand::DisplayIndex, HelpRequest{});
}

void HTMLHelp::HHDisplayContents(const HelpWindowHandle& CallingForm) {
    Display(CallingForm, HelpCommand::DisplayToc, HelpRequest{});
}

void HTMLHelp::HHDisplayALink(const HelpWindowHandle& CallingForm) {
    HelpRequest request;
    // The link name uses the same Keyword field as a keyword lookup; only the command tells the
    // two apart.
    request.Keyword = alink_;
    request.DefaultUrl = defaultUrl_;
    request.MsgText = msgText_;
    request.MsgTitle = msgTitle_;
    Display(CallingForm, HelpCommand::AlinkLookup, request);
}

void HTMLHelp::Display(const HelpWindowHandle& CallingForm, HelpCommand command,
                       const HelpRequest& request) {
    // Starts as true, so a check that throws does not stop the display; only a check that returns
    // false does, and it has already warned the user.
    bool passed = true;
    Guarded([&] { passed = IsCHMFileName(chmFile_); });
    if (!passed)
        return;
    // Takes chmFile_ by reference and may rewrite it, so the target below, and later calls too,
    // use the resolved path. It must therefore run before the target is built.
    Guarded([&] { passed = EnsureFileExists(chmFile_); });
    if (!passed)
        return;
    // With the window "main", "C:\help\a.chm" becomes "C:\help\a.chm>main". A blank window name
    // leaves the plain path.
    QString target = chmFile_;
    Guarded([&] {
        if (!window_.trimmed().isEmpty())
            target = chmFile_ + u'>' + window_;
    });
    // Owner 0 asks for a help window that is not tied to the calling form.
    const HelpWindowHandle owner = showOnTop_ ? CallingForm : 0;
    // An answer of 0 still counts as an answer: it replaces the earlier handle without a message.
    Guarded([&] {
        // A viewer that cannot be started at all is missing, not failing: the user is told.
        if (const auto handle = services_.Viewer->Call(owner, target, command, request))
            wndHandle_ = *handle;
        else
            ShowViewerMissing();
    });
}

// Looks only at how the name ends, in any letter case; whether the file exists is left to
// EnsureFileExists.
bool HTMLHelp::IsCHMFileName(const QString& name) {
    if (name.right(3).compare(u"chm", Qt::CaseInsensitive) == 0)
        return true;
    ShowWarning(name + QStringLiteral(" is not a valid HTML Help file."));
    return false;
}

// A name with a path is checked as it stands. A bare name is first sought in the registry and
// otherwise placed in the program folder. FileToFind keeps the resolved path even when the file
// turns out not to exist, so the warning shows where it was sought.
bool HTMLHelp::EnsureFileExists(QString& FileToFind) {
    if (!HasPathSeparator(FileToFind)) {
        HHCheckRegistry(FileToFind);
        FileToFind = regFileName_.isEmpty() ? JoinHelpPath(programFolder_, FileToFind)
                                            : JoinHelpPath(regFilePath_, regFileName_);
    }
    if (!services_.FileSearch->Exists(FileToFind)) {
        ShowWarning(QStringLiteral("The file ") + FileToFind + QStringLiteral(" does not exist.") +
                    u'\n' +
                    QStringLiteral("Please make sure the correct path and file name have been "
                                   "specified."));
        return false;
    }
    return true;
}

void HTMLHelp::HHRegister(const QString& FileToRegister) {
    if (!HasPathSeparator(FileToRegister)) {
        ShowWarning(FileToRegister +
                    QStringLiteral(" cannot be registered without its full path."));
        return;
    }
    const QString name = FileNamePart(FileToRegister);
    // An existing entry is never overwritten, even if it holds another folder; it has to be
    // unregistered first.
    if (services_.Registry->Read(kRegistryKey, name)) {
        ShowInfo(name + QStringLiteral(" is already registered."));
        return;
    }
    // The file name is the value's name and its folder the data; HHCheckRegistry joins the two
    // again.
    if (!services_.Registry->Write(kRegistryKey, name, FolderPart(FileToRegister)))
        ShowError(QStringLiteral("Could not register ") + name + u'.');
}

void HTMLHelp::HHUnRegister(const QString& FileToUnRegister) {
    // Only the name part matters here, so a full path and a bare name remove the same entry.
    const QString name = FileNamePart(FileToUnRegister);
    if (!services_.Registry->Read(kRegistryKey, name)) {
        ShowInfo(name + QStringLiteral(" is not registered."));
        return;
    }
    if (!services_.Registry->Remove(kRegistryKey, name))
        ShowError(QStringLiteral("Could not unregister ") + name + u'.');
}

void HTMLHelp::HHCheckRegistry(const QString& FileToCheck) {
    const QString name = FileNamePart(FileToCheck);
    const auto folder = services_.Registry->Read(kRegistryKey, name);
    // All three fields are set on every lookup, so a miss clears what an earlier hit left.
    // EnsureFileExists relies on an empty regFileName_ to mean "not registered".
    regFileName_ = folder ? name : QString();
    regFilePath_ = folder.value_or(QString());
    regFileExists_ = folder && services_.FileSearch->Exists(JoinHelpPath(*folder, name));
}

void HTMLHelp::HHClose() {
    Guarded([&] { services_.Viewer->CloseAll(); });
}

void HTMLHelp::HHDisplayPopup(const HelpWindowHandle& CallingForm) {
    // Works on a copy, so the chosen colours and the default font do not stick in popup_.
    HelpPopup popup = popup_;
    popup.TextColor = customColors_ ? customTextColor_ : textColor_;
    popup.BackColor = customColors_ ? customBackColor_ : backColor_;
    if (popup.FontName.isEmpty())
        popup.FontName = QStringLiteral("Arial");
    if (popup.FontSize.isEmpty())
        popup.FontSize = QStringLiteral("10");
    // Cleared first, so that a viewer that throws or gives no answer leaves it false.
    popupShown_ = false;
    Guarded([&] {
        if (const auto handle = services_.Viewer->ShowPopup(CallingForm, chmFile_, popup)) {
            wndHandle_ = *handle;
            // The viewer answers with the popup's window; no window, no popup (Wine's viewer).
            popupShown_ = *handle != 0;
        }
    });
}

void HTMLHelp::HHInvokeWhatsThisHelp(const HelpWindowHandle& CallingForm) {
    services_.Windows->EnterWhatsThisMode(CallingForm);
}

bool HTMLHelp::HHVerifyMinConfig(int MinHHVersion, int MinIEVersion) {
    const auto neededViewer = services_.Versions->ViewerVersionForCode(MinHHVersion);
    const auto neededBrowser = services_.Versions->BrowserVersionForCode(MinIEVersion);
    // A code without a known version fails the check before any installed version is asked for,
    // and so without a message.
    if (!neededViewer || !neededBrowser)
        return false;
    // HHVersion itself reports a missing viewer to the user. The browser is asked for only once
    // the viewer is new enough, so at most one of the two messages appears.
    const QString viewer = HHVersion();
    if (viewer.isEmpty() || viewer < *neededViewer)
        return false;
    const QString browser = IEVersion();
    return !browser.isEmpty() && browser >= *neededBrowser;
}

QString HTMLHelp::HHSetHelpFile(int intSelHelpFile) const {
    switch (intSelHelpFile) {
    case 1:
        return JoinHelpPath(programFolder_, QStringLiteral("Library.chm"));
    case 2:
        // Unlike the first choice, this is a bare name without the program folder.
        return QStringLiteral("Library.txt");
    default:
        return QString();
    }
}

bool HTMLHelp::HHInstalled() {
    return services_.Versions->ViewerInstalled();
}

// Not a silent query: a missing viewer brings up an error box on each call. HHInstalled asks
// without one.
QString HTMLHelp::HHVersion() {
    if (const auto version = services_.Versions->ViewerVersion())
        return *version;
    ShowViewerMissing();
    return QString();
}

QString HTMLHelp::IEVersion() {
    if (const auto version = services_.Versions->BrowserVersion())
        return *version;
    ShowError(services_.Versions->BrowserComponentName() +
              QStringLiteral(" is not registered.  Please install the browser component."));
    return QString();
}

QString HTMLHelp::HHFriendlyName() {
    // With no viewer installed, the error box appears first and the name is then looked up for an
    // empty version.
    return services_.Versions->ViewerFriendlyName(HHVersion());
}

QString HTMLHelp::IEFriendlyName() {
    return services_.Versions->BrowserFriendlyName(IEVersion());
}

// The warning does not change the result: the caller still gets 0 and has to handle it.
HelpWindowHandle HTMLHelp::HHWndHandle() {
    if (wndHandle_ == 0)
        ShowWarning(QStringLiteral("No HTML Help window handle to retrieve."));
    return wndHandle_;
}

void HTMLHelp::ShowViewerMissing() {
    ShowError(services_.Versions->ViewerComponentName() +
              QStringLiteral(" is not registered.  Please install HTML Help."));
}

void HTMLHelp::ShowWarning(const QString& text) {
    services_.Box->Show(text, kCaption, HelpBoxIcon::Warning);
}

void HTMLHelp::ShowError(const QString& text) {
    services_.Box->Show(text, kCaption, HelpBoxIcon::Error);
}

void HTMLHelp::ShowInfo(const QString& text) {
    services_.Box->Show(text, kCaption, HelpBoxIcon::Information);
}
