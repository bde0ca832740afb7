#pragma once
// The platform services the HTMLHelp class stands on. Each is a small interface so that the
// class can be driven by fakes in tests; MakePlatformHelpServices() gives the production set
// (our chmlib viewer and Qt boxes on Linux, the system viewer on Windows).

#include <QColor>
#include <QString>
#include <QtGui/qwindowdefs.h>

#include <memory>
#include <optional>

// A native window handle; 0 means no window.
using HelpWindowHandle = WId;

// Viewer command numbers, as the help viewer's programming interface numbers them.
enum class HelpCommand : int {
    DisplayTopic = 0,
    DisplayToc = 1,
    DisplayIndex = 2,
    DisplaySearch = 3,
    KeywordLookup = 13,
    DisplayTextPopup = 14,
    HelpContext = 15,
    CloseAll = 18,
    AlinkLookup = 19,
};

// Everything a viewer call may carry besides the target; each command reads its own part.
struct HelpRequest {
    QString Topic;
    qint32 TopicId = 0;
    QString Keyword;
    QString DefaultUrl;
    QString MsgText;
    QString MsgTitle;
};

struct HelpPopup {
    QString PopupFile;
    qint32 PopupId = 0;
    QString Text;
    int Type = 0;
    QColor TextColor;
    QColor BackColor;
    QString FontName;
    QString FontSize;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // target is the help file's path, optionally followed by ">" and a window type name.
    // Returns the viewer window's handle, 0 when nothing was opened, or no value at all when
    // the viewer itself could not be started.
    virtual std::optional<HelpWindowHandle> Call(HelpWindowHandle owner, const QString& target,
                                                 HelpCommand command,
                                                 const HelpRequest& request) = 0;
    virtual std::optional<HelpWindowHandle>
    ShowPopup(HelpWindowHandle owner, const QString& helpFile, const HelpPopup& popup) = 0;
    virtual void CloseAll() = 0;
};

class HelpFileSearch {
public:
    virtual ~HelpFileSearch() = default;
    virtual bool Exists(const QString& path) = 0;
};

enum class HelpBoxIcon { Warning, Error, Information };

// Boxes of the help class have no owner window and an OK button only.
class HelpMessageBox {
public:
    virtual ~HelpMessageBox() = default;
    virtual void Show(const QString& text, const QString& caption, HelpBoxIcon icon) = 0;
};

// The help-file registration: one key, value name = file name, data = folder.
class HelpRegistry {
public:
    virtual ~HelpRegistry() = default;
    virtual std::optional<QString> Read(const QString& key, const QString& name) = 0;
    virtual bool Write(const QString& key, const QString& name, const QString& data) = 0;
    virtual bool Remove(const QString& key, const QString& name) = 0;
};

class HelpVersionInfo {
public:
    virtual ~HelpVersionInfo() = default;
    virtual bool ViewerInstalled() = 0;
    // Empty when the component is missing.
    virtual std::optional<QString> ViewerVersion() = 0;
    virtual std::optional<QString> BrowserVersion() = 0;
    // The user-facing names of the components, for the "not registered" messages.
    virtual QString ViewerComponentName() const = 0;
    virtual QString BrowserComponentName() const = 0;
    // Release names from fixed tables; "unknown" for a version not in the table.
    virtual QString ViewerFriendlyName(const QString& version) const = 0;
    virtual QString BrowserFriendlyName(const QString& version) const = 0;
    // The least version that a requirement code stands for; empty for an unknown code.
    virtual std::optional<QString> ViewerVersionForCode(int code) const = 0;
    virtual std::optional<QString> BrowserVersionForCode(int code) const = 0;
};

class HelpWindowCommands {
public:
    virtual ~HelpWindowCommands() = default;
    virtual void DeleteSystemMenuItem(HelpWindowHandle window, unsigned int id) = 0;
    virtual void EnterWhatsThisMode(HelpWindowHandle window) = 0;
};

struct HelpServices {
    std::shared_ptr<HelpViewer> Viewer;
    std::shared_ptr<HelpFileSearch> FileSearch;
    std::shared_ptr<HelpMessageBox> Box;
    std::shared_ptr<HelpRegistry> Registry;
    std::shared_ptr<HelpVersionInfo> Versions;
    std::shared_ptr<HelpWindowCommands> Windows;
};

// The production services of this platform. The viewer is shared by every HTMLHelp object,
// as the system viewer is one per process.
HelpServices MakePlatformHelpServices();
