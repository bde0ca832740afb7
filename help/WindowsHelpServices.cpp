// The help class's services on Windows: the system help viewer (loaded on demand, so a
// missing viewer is a failed call rather than a failed start), the file search, message
// boxes, the machine-wide help registration, component versions and the system menu.
#include "WindowsHelpServices.h"

#include "HtmlHelpAnsiRecords.h"

#include <windows.h>

#include <htmlhelp.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {
using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

// This cast and the one in FromHwnd change only the type, so a handle made by one gives the same
// window back through the other.
HWND ToHwnd(HelpWindowHandle handle) {
    return reinterpret_cast<HWND>(handle);
}
HelpWindowHandle FromHwnd(HWND hwnd) {
    return reinterpret_cast<HelpWindowHandle>(hwnd);
}

// An invalid colour becomes -1, which HTML Help takes as "use the default colour".
COLORREF ToColorRef(const QColor& color) {
    return color.isValid() ? RGB(color.red(), color.green(), color.blue()) : COLORREF(-1);
}

// Loads the viewer library on first use and keeps it until destruction. Call and ShowPopup answer
// nullopt when the library or its entry point cannot be had. Otherwise they pass on the window
// handle the viewer returned, which may be null, so a result with a value does not prove that a
// window opened.
class WindowsHelpViewer final : public HelpViewer {
public:
    explicit WindowsHelpViewer(QString library)
        : libraryName_(std::move(library)) {}
    ~WindowsHelpViewer() override {
        if (library_ != nullptr)
            FreeLibrary(library_);
    }

    std::optional<HelpWindowHandle> Call(HelpWindowHandle owner, const QString& target,
                                         HelpCommand command, const HelpRequest& request) override {
        const HtmlHelpFunction htmlHelp = Function();
        if (htmlHelp == nullptr)
            return std::nullopt;
        // The viewer's ANSI entry point takes text in the local code page. These arrays must stay
        // alive until the call returns, because the link record and the data argument hold bare
        // pointers into them.
        const QByteArray file = target.toLocal8Bit();
        const QByteArray topic = request.Topic.toLocal8Bit();
        const QByteArray keyword = request.Keyword.toLocal8Bit();
        const QByteArray defaultUrl = request.DefaultUrl.toLocal8Bit();
        const QByteArray msgText = request.MsgText.toLocal8Bit();
        const QByteArray msgTitle = request.MsgTitle.toLocal8Bit();
        AnsiAkLink link{};
        link.cbStruct = sizeof(link);
        link.pszKeywords = keyword.constData();
        // An empty text is passed as null, so that the viewer sees the field as not given.
        link.pszUrl = defaultUrl.isEmpty() ? nullptr : defaultUrl.constData();
        link.pszMsgText = msgText.isEmpty() ? nullptr : msgText.constData();
        link.pszMsgTitle = msgTitle.isEmpty() ? nullptr : msgTitle.constData();
        // A failed lookup does not fall back to the index; the URL or the message above applies
        // instead.
        link.fIndexOnFail = FALSE;
        // Apart from its size the query stays zero, so no search text from the request reaches the
        // viewer.
        HH_FTS_QUERY query{};
        query.cbStruct = sizeof(query);
        DWORD_PTR data = 0;
        // The command decides what the last argument means: a string, a number or the address of a
        // record. A command not listed here is sent with 0.
        switch (command) {
        case HelpCommand::DisplayTopic:
            data = reinterpret_cast<DWORD_PTR>(topic.constData());
            break;
        case HelpCommand::HelpContext:
            // The topic number itself travels in the argument, not a pointer to it.
            data = static_cast<DWORD_PTR>(request.TopicId);
            break;
        case HelpCommand::DisplaySearch:
            data = reinterpret_cast<DWORD_PTR>(&query);
            break;
        case HelpCommand::KeywordLookup:
        case HelpCommand::AlinkLookup:
            data = reinterpret_cast<DWORD_PTR>(&link);
            break;
        default:
            break;
        }
        return FromHwnd(
            htmlHelp(ToHwnd(owner), file.constData(), static_cast<UINT>(command), data));
    }

    // The popup text has two possible sources. With a PopupFile, the viewer reads the text
    // numbered PopupId from that file inside the help file; without one, popup.Text is shown
    // directly. The file name, idString and pszText must all follow the same choice.
    std::optional<HelpWindowHandle> ShowPopup(HelpWindowHandle owner, const QString& helpFile,
                                              const HelpPopup& popup) override {
        const HtmlHelpFunction htmlHelp = Function();
        if (htmlHelp == nullptr)
            return std::nullopt;
        // With "C:/h/a.chm" and the popup file "p.txt" this is "C:/h/a.chm::/p.txt".
        const QByteArray file =
            popup.PopupFile.isEmpty()
                ? QByteArray()
                : (helpFile + QStringLiteral("::/") + popup.PopupFile).toLocal8Bit();
        const QByteArray text = popup.Text.toLocal8Bit();
        // The viewer expects face name, size, character set and styles between commas; the
        // character set is left empty. "Arial", "10", bold and underlined give "Arial,10,,BOLD
        // UNDERLINE".
        const QByteArray font = (popup.FontName + u',' + popup.FontSize + u',' + u',' +
                                 (popup.Bold ? QStringLiteral("BOLD ") : QString()) +
                                 (popup.Italic ? QStringLiteral("ITALIC ") : QString()) +
                                 (popup.Underline ? QStringLiteral("UNDERLINE") : QString()))
                                    .toLocal8Bit();
        // The popup opens at the mouse pointer, in screen coordinates.
        POINT cursor{};
        GetCursorPos(&cursor);
        AnsiPopup record{};
        record.cbStruct = sizeof(record);
        record.hinst = nullptr;
        // With idString 0 the viewer takes the text from pszText.
        record.idString = popup.PopupFile.isEmpty() ? 0 : static_cast<UINT>(popup.PopupId);
        record.pszText = popup.PopupFile.isEmpty() ? text.constData() : nullptr;
        record.pt = cursor;
        record.clrForeground = ToColorRef(popup.TextColor);
        record.clrBackground = ToColorRef(popup.BackColor);
        // -1 on each side asks for the viewer's default margins.
        record.rcMargins = RECT{-1, -1, -1, -1};
        record.pszFont = font.constData();
        return FromHwnd(htmlHelp(ToHwnd(owner), file.isEmpty() ? nullptr : file.constData(),
                                 HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&record)));
    }

    // Goes through Function like the other calls, so it may load the library first; when that
    // fails, nothing happens.
    void CloseAll() override {
        if (const HtmlHelpFunction htmlHelp = Function())
            htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    }

private:
    // A failed load is not remembered: library_ stays null and the next call tries again. The
    // entry point is looked up on each call, and a library without it gives null, which the
    // callers treat like a missing viewer.
    HtmlHelpFunction Function() {
        if (library_ == nullptr)
            library_ = LoadLibraryW(reinterpret_cast<const wchar_t*>(libraryName_.utf16()));
        if (library_ == nullptr)
            return nullptr;
        // Through a function type without parameters, which the compiler accepts as generic.
        return reinterpret_cast<HtmlHelpFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(library_, "HtmlHelpA")));
    }

    QString libraryName_;
    // Null until a load succeeds, then kept unchanged until the destructor releases it.
    HMODULE library_ = nullptr;
};

class WindowsFileSearch final : public HelpFileSearch {
public:
    // Asks the file system for a first match instead of opening the file, so a file that cannot be
    // read still counts. A folder of that name counts too.
    bool Exists(const QString& path) override {
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA(path.toLocal8Bit().constData(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return false;
        // Only a successful search has a handle to close.
        FindClose(search);
        return true;
    }
};

class WindowsMessageBox final : public HelpMessageBox {
public:
    // Returns after the user has closed the box. It has no owner, so the program's windows are not
    // disabled meanwhile.
    void Show(const QString& text, const QString& caption, HelpBoxIcon icon) override {
        const QByteArray bytes = text.toLocal8Bit();
        const QByteArray title = caption.toLocal8Bit();
        MSGBOXPARAMSA params{};
        params.cbSize = sizeof(params);
        params.hwndOwner = nullptr;
        params.hInstance = GetModuleHandleA(nullptr);
        params.lpszText = bytes.constData();
        params.lpszCaption = title.constData();
        params.dwStyle = MB_OK | (icon == HelpBoxIcon::Warning ? MB_ICONWARNING
                                  : icon == HelpBoxIcon::Error ? MB_ICONERROR
                                                               : MB_ICONINFORMATION);
        MessageBoxIndirectA(&params);
    }
};

// Keeps the registration under HKEY_LOCAL_MACHINE, shared by all users of the machine. Write and
// Remove therefore need the right to change that branch and answer false without it. Each method
// opens the key with just the access it needs and closes it before judging the result.
class WindowsHelpRegistry final : public HelpRegistry {
public:
    std::optional<QString> Read(const QString& key, const QString& name) override {
        HKEY handle = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.toLocal8Bit().constData(), 0, KEY_READ,
                          &handle) != ERROR_SUCCESS)
            return std::nullopt;
        std::array<char, MAX_PATH * 2> data{};
        // One byte is held back from the zeroed buffer, so data stored without a final zero still
        // ends in one. With MAX_PATH at 260 that leaves 519 bytes; a longer value makes the query
        // fail and reads as absent.
        DWORD size = static_cast<DWORD>(data.size() - 1);
        DWORD type = 0;
        const LONG status = RegQueryValueExA(handle, name.toLocal8Bit().constData(), nullptr, &type,
                                             reinterpret_cast<BYTE*>(data.data()), &size);
        RegCloseKey(handle);
        // Only plain strings count; a value of another type, even REG_EXPAND_SZ, is treated as
        // absent.
        if (status != ERROR_SUCCESS || type != REG_SZ)
            return std::nullopt;
        return QString::fromLocal8Bit(data.data());
    }

    bool Write(const QString& key, const QString& name, const QString& data) override {
        HKEY handle = nullptr;
        // Opens the key when it exists and creates it otherwise, so a first registration needs no
        // preparation.
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.toLocal8Bit().constData(), 0, nullptr, 0,
                            KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
            return false;
        const QByteArray bytes = data.toLocal8Bit();
        // The size of a REG_SZ value includes its final zero: a folder name of 7 bytes is stored
        // as 8.
        const LONG status = RegSetValueExA(handle, name.toLocal8Bit().constData(), 0, REG_SZ,
                                           reinterpret_cast<const BYTE*>(bytes.constData()),
                                           static_cast<DWORD>(bytes.size() + 1));
        RegCloseKey(handle);
        return status == ERROR_SUCCESS;
    }

    // Deletes the one value and leaves the key in place. A missing key or value gives false.
    bool Remove(const QString& key, const QString& name) override {
        HKEY handle = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.toLocal8Bit().constData(), 0, KEY_WRITE,
                          &handle) != ERROR_SUCCESS)
            return false;
        const LONG status = RegDeleteValueA(handle, name.toLocal8Bit().constData());
        RegCloseKey(handle);
        return status == ERROR_SUCCESS;
    }
};

struct Release {
    const char* Version;
    const char* FriendlyName;
};

// Known releases, oldest first; a requirement code counts from the oldest entry.
constexpr std::array kViewerReleases{Release{"4.72.7290.00", "1.0"},
                                     Release{"4.73.8561.00", "1.22"},
                                     Release{"4.74.8702.00", "1.3"}};
constexpr std::array kBrowserReleases{Release{"4.70.1155.0000", "3.0"},
                                      Release{"5.00.2919.6307", "5.01"}};

// Only an exact match is named: "5.00.2919.6307" gives "5.01", while any other build number gives
// "unknown".
template <std::size_t N>
QString FriendlyName(const std::array<Release, N>& table, const QString& version) {
    for (const Release& release : table) {
        if (version == QLatin1String(release.Version))
            return QString::fromLatin1(release.FriendlyName);
    }
    return QStringLiteral("unknown");
}

// Maps a requirement code to a table entry, one entry per code from `first` on, with the last
// entry serving all remaining codes up to `last`. For the viewer, 16 gives "4.72.7290.00", 17
// gives "4.73.8561.00", and 18 to 26 give "4.74.8702.00"; 15 and 27 give nothing.
template <std::size_t N>
std::optional<QString> VersionForCode(const std::array<Release, N>& table, int first, int last,
                                      int code) {
    if (code < first || code > last)
        return std::nullopt;
    // The range check has to come first: it keeps the difference from being negative when it is
    // converted to an unsigned index.
    const std::size_t index = std::min<std::size_t>(code - first, N - 1);
    return QString::fromLatin1(table[index].Version);
}

// Reads the version resource of a file in the Windows system directory. A missing file and a file
// without version data both give nullopt.
std::optional<QString> SystemFileVersion(const QString& file) {
    std::array<char, MAX_PATH> folder{};
    if (GetSystemDirectoryA(folder.data(), MAX_PATH) == 0)
        return std::nullopt;
    const QByteArray path = QByteArray(folder.data()) + '\\' + file.toLocal8Bit();
    DWORD ignored = 0;
    // The first call only asks how large the buffer must be; 0 means failure.
    const DWORD size = GetFileVersionInfoSizeA(path.constData(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<char> info(size);
    if (!GetFileVersionInfoA(path.constData(), 0, size, info.data()))
        return std::nullopt;
    // Will point into `info`, so it must not be used after that buffer is gone.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
        fixed == nullptr)
        return std::nullopt;
    // Each 32-bit half holds two 16-bit numbers. The second and fourth are padded to two digits to
    // match the form used in the release tables: 0x0004004A and 0x21FE0000 give "4.74.8702.00".
    return QStringLiteral("%1.%2.%3.%4")
        .arg(HIWORD(fixed->dwFileVersionMS))
        .arg(LOWORD(fixed->dwFileVersionMS), 2, 10, QChar(u'0'))
        .arg(HIWORD(fixed->dwFileVersionLS))
        .arg(LOWORD(fixed->dwFileVersionLS), 2, 10, QChar(u'0'));
}

class WindowsVersionInfo final : public HelpVersionInfo {
public:
    WindowsVersionInfo(QString viewerFile, QString browserFile)
        : viewerFile_(std::move(viewerFile))
        , browserFile_(std::move(browserFile)) {}
    // Judges by the registered type library alone and does not look at the viewer file.
    bool ViewerInstalled() override {
        HKEY handle = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                          "SOFTWARE\\Classes\\TypeLib\\{ADB880A2-D8FF-11CF-9377-00AA003B7A11}", 0,
                          KEY_READ, &handle) != ERROR_SUCCESS)
            return false;
        RegCloseKey(handle);
        return true;
    }
    std::optional<QString> ViewerVersion() override { return SystemFileVersion(viewerFile_); }
    std::optional<QString> BrowserVersion() override { return SystemFileVersion(browserFile_); }
    // A fixed name for display; it does not follow the file name given to the constructor.
    QString ViewerComponentName() const override { return QStringLiteral("Hhctrl.ocx"); }
    QString BrowserComponentName() const override { return QStringLiteral("Shdocvw.dll"); }
    QString ViewerFriendlyName(const QString& version) const override {
        return FriendlyName(kViewerReleases, version);
    }
    QString BrowserFriendlyName(const QString& version) const override {
        return FriendlyName(kBrowserReleases, version);
    }
    std::optional<QString> ViewerVersionForCode(int code) const override {
        return VersionForCode(kViewerReleases, 16, 26, code);
    }
    std::optional<QString> BrowserVersionForCode(int code) const override {
        return VersionForCode(kBrowserReleases, 256, 273, code);
    }

private:
    QString viewerFile_;
    QString browserFile_;
};

class WindowsWindowCommands final : public HelpWindowCommands {
public:
    // GetSystemMenu with FALSE gives the window's own copy of the menu, so other windows keep the
    // item. The id is a command id, not a position.
    void DeleteSystemMenuItem(HelpWindowHandle window, unsigned int id) override {
        if (HMENU menu = GetSystemMenu(ToHwnd(window), FALSE))
            DeleteMenu(menu, id, MF_BYCOMMAND);
    }
    // Sends the same command as the title bar's help button and returns after the window has
    // processed it.
    void EnterWhatsThisMode(HelpWindowHandle window) override {
        SendMessageA(ToHwnd(window), WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
    }
};
} // namespace

// Creating the viewer loads nothing yet, so this succeeds even where the library is missing.
std::shared_ptr<HelpViewer> MakeWindowsHelpViewer(const QString& library) {
    return std::make_shared<WindowsHelpViewer>(library);
}

std::shared_ptr<HelpVersionInfo> MakeWindowsVersionInfo(const QString& viewerFile,
                                                        const QString& browserFile) {
    return std::make_shared<WindowsVersionInfo>(viewerFile, browserFile);
}

// Fills in the six services with their Windows versions. Each is held by a shared pointer, so the
// viewer library stays loaded until the last holder of the viewer lets go.
HelpServices MakePlatformHelpServices() {
    HelpServices services;
    services.Viewer = MakeWindowsHelpViewer(QStringLiteral("hhctrl.ocx"));
    services.FileSearch = std::make_shared<WindowsFileSearch>();
    services.Box = std::make_shared<WindowsMessageBox>();
    services.Registry = std::make_shared<WindowsHelpRegistry>();
    // Names the same viewer file as the viewer service above; change the two together, or the
    // reported version may belong to another file.
    services.Versions =
        MakeWindowsVersionInfo(QStringLiteral("hhctrl.ocx"), QStringLiteral("shdocvw.dll"));
    services.Windows = std::make_shared<WindowsWindowCommands>();
    return services;
}
