// The help class on Windows' own services, run under Wine: the calls it makes to the viewer
// (a recording stand-in for hhctrl.ocx beside the test), the class's message when there is no
// viewer, and the registry, version and window services of the system.
#include "FakeHtmlHelp.h"
#include "HTMLHelp.h"
#include "HelpButton.h"
#include "HelpFakes.h"
#include "HelpPaths.h"
#include "WindowsHelpServices.h"

#include <QRegularExpression>

#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include <htmlhelp.h>

namespace {
// The fixture loads the same file by its own literal. Windows maps a DLL once per process, so
// calls made through the viewer land in the records the fixture reads; both names must change
// together.
const QString kRecordingViewer = QStringLiteral("fake_hhctrl.dll");
// Compared for equality, so the two spaces after the first full stop count.
const QString kViewerMissing =
    QStringLiteral("Hhctrl.ocx is not registered.  Please install HTML Help.");
// Not a real window. The recording viewer only writes the number down, so it is enough to show
// whether an owner was passed on.
constexpr HelpWindowHandle kMainWindow = 0x2a;

// The test's folder, where the build puts the manual and the recording viewer.
QString ProgramFolder() {
    // A null module means the running program itself. For C:\t\help.exe the result is C:\t,
    // without a closing backslash. A path without a backslash would come back whole, since
    // left(-1) keeps the string.
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const QString program = QString::fromWCharArray(path);
    return program.left(program.lastIndexOf(u'\\'));
}

// Each test has its own box, help object and starting count. The members are initialised in the
// order they are declared, and that order matters: Count() needs the loaded recorder.
class WindowsHelpTest : public ::testing::Test {
protected:
    HMODULE recorder = LoadLibraryW(L"fake_hhctrl.dll");
    // Shared with the services of every help object made by Factory, so a test can read the
    // messages after the help object has taken its services.
    std::shared_ptr<RecordingBox> box = std::make_shared<RecordingBox>();
    // Empty at first. The tests hand it to the program's help functions together with a factory,
    // or let Help() fill it.
    std::unique_ptr<HTMLHelp> appHelp;
    // The number of records already in the DLL, which can stay loaded from one test to the next.
    // With 2 here and 4 calls at the end, Calls() returns records 2 and 3.
    int before = Count();

    // Gives back only the reference taken by this fixture's LoadLibraryW; the module stays mapped
    // while another holder has one.
    ~WindowsHelpTest() override { FreeLibrary(recorder); }

    // Keeps the system's own services except for the viewer and the message box. The viewer's name
    // is captured by value but the fixture by pointer, so the factory must not outlive the test.
    // Each call builds a new help object around the same box.
    HTMLHelpFactory Factory(const QString& viewer) {
        return [this, viewer] {
            HelpServices services = MakePlatformHelpServices();
            services.Viewer = MakeWindowsHelpViewer(viewer);
            services.Box = box;
            return std::make_unique<HTMLHelp>(services, ProgramFolder());
        };
    }
    // For tests that call the class's members directly, without the program's help functions. The
    // object is made on the first call, while the manual's path is set on each.
    HTMLHelp& Help() {
        if (!appHelp)
            appHelp = Factory(kRecordingViewer)();
        appHelp->CHMFile(JoinHelpPath(ProgramFolder(), QStringLiteral("Sugo.chm")));
        return *appHelp;
    }

    int Count() const {
        // GetProcAddress returns a general function pointer. The step through void (*)() keeps
        // GCC's warning about casts between unlike function types quiet; the call is made through
        // the real type.
        const auto count = reinterpret_cast<FakeHtmlHelpCountFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(recorder, "FakeHtmlHelpCount")));
        return count();
    }
    // The calls made since the test began.
    std::vector<FakeHtmlHelpRecord> Calls() const {
        const auto call = reinterpret_cast<FakeHtmlHelpCallFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(recorder, "FakeHtmlHelpCall")));
        // The records are copied out of the DLL, so later calls to the viewer do not change a list
        // already taken.
        std::vector<FakeHtmlHelpRecord> calls;
        for (int i = before; i < Count(); ++i)
            calls.push_back(*call(i));
        return calls;
    }
};

// In the local 8-bit encoding, because the recorder stands in for HtmlHelpA and its records hold
// char text, not UTF-16.
QByteArray Manual() {
    return JoinHelpPath(ProgramFolder(), QStringLiteral("Sugo.chm")).toLocal8Bit();
}

// Both calls pass the main window, yet the viewer must see owner 0. The context number must be
// turned into a topic name before the viewer is called: the second command is HH_DISPLAY_TOPIC
// too, not HH_HELP_CONTEXT.
TEST_F(WindowsHelpTest, HelpButtonAndF1OpenTopicsOfTheManualWithoutAnOwner) {
    ASSERT_NE(recorder, nullptr);
    const HTMLHelpFactory create = Factory(kRecordingViewer);
    OpenProgramHelp(appHelp, kMainWindow, ProgramFolder(), create);
    // F1 on "Fájl megnyitása..." (context number 10): its topic from the manual's own map.
    OpenProgramHelpContext(appHelp, kMainWindow, 10, ProgramFolder(), create);
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const FakeHtmlHelpRecord& call : calls) {
        EXPECT_EQ(call.Owner, 0u);
        EXPECT_EQ(QByteArray(call.File), Manual());
        EXPECT_EQ(call.Command, unsigned{HH_DISPLAY_TOPIC});
    }
    EXPECT_STREQ(calls[0].Topic, "Sugo.htm");
    EXPECT_STREQ(calls[1].Topic, "naplo.htm");
    EXPECT_EQ(appHelp->HHWndHandle(), HelpWindowHandle{0x4711});
    EXPECT_TRUE(box->Shown.empty());
}

// Unlike a topic, the popup is owned by the main window and names no file. The accented letters
// make the comparison cover the conversion to the local encoding as well.
TEST_F(WindowsHelpTest, WhatsThisTextGoesToTheViewersPopup) {
    const QString text = QStringLiteral("Súgó: a gomb megnyitja a kézikönyvet.");
    EXPECT_TRUE(
        ShowProgramPopup(appHelp, kMainWindow, text, ProgramFolder(), Factory(kRecordingViewer)));
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Command, unsigned{HH_DISPLAY_TEXT_POPUP});
    EXPECT_EQ(calls[0].Owner, kMainWindow);
    EXPECT_STREQ(calls[0].File, "");
    EXPECT_EQ(calls[0].RecordSize, int{sizeof(HH_POPUP)});
    EXPECT_TRUE(calls[0].PopupTextGiven);
    EXPECT_EQ(QByteArray(calls[0].PopupText), text.toLocal8Bit());
    EXPECT_STREQ(calls[0].PopupFont, "Arial,10,,");
    // No colours set: the viewer's own (-1).
    EXPECT_EQ(calls[0].TextColor, 0xFFFFFFFFu);
    EXPECT_EQ(calls[0].BackColor, 0xFFFFFFFFu);
}

// Thirteen members are called but seven calls are expected: the six that only set a number or a
// text must send nothing by themselves.
TEST_F(WindowsHelpTest, OtherMembersSendTheirCommandsAndRecords) {
    HTMLHelp& help = Help();
    help.HHTopicID(1010);
    help.HHDisplayTopicID(kMainWindow);
    help.HHKeyword(QStringLiteral("mérés"));
    help.HHDefaultURL(QStringLiteral("Sugo.htm"));
    help.HHMsgText(QStringLiteral("Nincs ilyen szó."));
    help.HHMsgTitle(QStringLiteral("Tárgymutató"));
    help.HHDisplayKeyword(kMainWindow);
    help.HHALink(QStringLiteral("naplo"));
    help.HHDisplayALink(kMainWindow);
    help.HHDisplaySearch(kMainWindow);
    help.HHDisplayIndex(kMainWindow);
    help.HHDisplayContents(kMainWindow);
    help.HHClose();
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 7u);
    // In the order of the sending members above; a call added or moved there needs the same change
    // here.
    const unsigned expected[] = {HH_HELP_CONTEXT,   HH_KEYWORD_LOOKUP, HH_ALINK_LOOKUP,
                                 HH_DISPLAY_SEARCH, HH_DISPLAY_INDEX,  HH_DISPLAY_TOC,
                                 HH_CLOSE_ALL};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].Command, expected[i]) << i;
        // Only the last call, HH_CLOSE_ALL at index 6, comes without a file: 6 + 1 is not below 7.
        EXPECT_EQ(QByteArray(calls[i].File), i + 1 < calls.size() ? Manual() : QByteArray()) << i;
    }
    EXPECT_EQ(calls[0].Number, 1010u);
    EXPECT_EQ(calls[1].RecordSize, int{sizeof(HH_AKLINK)});
    EXPECT_EQ(QByteArray(calls[1].Keywords), QStringLiteral("mérés").toLocal8Bit());
    EXPECT_STREQ(calls[1].Url, "Sugo.htm");
    EXPECT_EQ(QByteArray(calls[1].MsgText), QStringLiteral("Nincs ilyen szó.").toLocal8Bit());
    EXPECT_EQ(QByteArray(calls[1].MsgTitle), QStringLiteral("Tárgymutató").toLocal8Bit());
    EXPECT_STREQ(calls[2].Keywords, "naplo");
    EXPECT_TRUE(box->Shown.empty());
}

// The false result tells the caller that no popup was shown, so it can show the text another way.
// The recorder stays loaded here and must see no call at all.
TEST_F(WindowsHelpTest, MissingViewerIsToldAndPopupsFallBack) {
    const HTMLHelpFactory create = Factory(QStringLiteral("nincs-ilyen-sugo.ocx"));
    OpenProgramHelp(appHelp, kMainWindow, ProgramFolder(), create);
    ASSERT_EQ(box->Shown.size(), 1u);
    EXPECT_EQ(box->Shown[0].Text, kViewerMissing);
    EXPECT_EQ(box->Shown[0].Caption, QStringLiteral("HTML Help Class"));
    EXPECT_EQ(box->Shown[0].Icon, HelpBoxIcon::Error);
    EXPECT_FALSE(ShowProgramPopup(appHelp, kMainWindow, QStringLiteral("szöveg")));
    EXPECT_TRUE(Calls().empty());
}

TEST(WindowsHelpServices, VersionsComeFromTheSystemFolder) {
    FakeHelpPlatform platform;
    platform.Versions =
        MakeWindowsVersionInfo(QStringLiteral("hhctrl.ocx"), QStringLiteral("shdocvw.dll"));
    HTMLHelp help(platform.Services(), ProgramFolder());
    // The second group has exactly two digits and the last at least two: 5.01.2600.00 fits,
    // 5.1.2600.0 does not.
    const QRegularExpression dotted(QStringLiteral("^\\d+\\.\\d{2}\\.\\d+\\.\\d{2,}$"));
    EXPECT_TRUE(dotted.match(help.HHVersion()).hasMatch()) << help.HHVersion().toStdString();
    EXPECT_TRUE(dotted.match(help.IEVersion()).hasMatch()) << help.IEVersion().toStdString();
    EXPECT_TRUE(platform.Box->Shown.empty());

    platform.Versions = MakeWindowsVersionInfo(QStringLiteral("nincs-ilyen-sugo.ocx"),
                                               QStringLiteral("shdocvw.dll"));
    // A second help object is built, since the first was given its services before the version
    // source was replaced. The box was still empty just above, so the one message comes from this
    // object.
    HTMLHelp without(platform.Services(), ProgramFolder());
    EXPECT_EQ(without.HHVersion(), QString());
    ASSERT_EQ(platform.Box->Shown.size(), 1u);
    EXPECT_EQ(platform.Box->Shown[0].Text, kViewerMissing);
}

// Only the registry is real here; the other services are fakes. The entry is taken out again at
// the end, so a complete run leaves nothing behind.
TEST(WindowsHelpServices, RegistrationIsKeptInTheMachinesRegistry) {
    FakeHelpPlatform platform;
    HelpServices services = platform.Services();
    services.Registry = MakePlatformHelpServices().Registry;
    HTMLHelp help(services, ProgramFolder());
    // The process number keeps runs at the same time apart: process 1234 uses
    // meresszim-proba-1234.chm.
    const QString name = QStringLiteral("meresszim-proba-%1.chm").arg(GetCurrentProcessId());
    help.HHRegister(JoinHelpPath(ProgramFolder(), name));
    help.HHCheckRegistry(name);
    EXPECT_EQ(help.HHRegFileName(), name);
    EXPECT_EQ(help.HHRegFilePath(), ProgramFolder());
    // No such file is ever created, so the entry is found while its file is not.
    EXPECT_FALSE(help.HHRegFileExists());
    help.HHUnRegister(name);
    // The HHReg values come from the latest check, so the registry must be asked again before they
    // can show that the entry is gone.
    help.HHCheckRegistry(name);
    EXPECT_TRUE(help.HHRegFileName().isEmpty());
    EXPECT_TRUE(platform.Box->Shown.empty());
}
// A plain window of the system's own, which notes the system commands it receives.
class NativeWindow {
public:
    // The window is created but never shown. Without a display the handle stays null, which the
    // test has to check before using it.
    NativeWindow() {
        WNDCLASSW type{};
        type.lpfnWndProc = Procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"meresszim_test_window";
        RegisterClassW(&type);
        handle = CreateWindowExW(0, type.lpszClassName, L"Próba", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                 100, nullptr, nullptr, type.hInstance, nullptr);
    }
    ~NativeWindow() { DestroyWindow(handle); }

    HWND handle;
    // Static because the window procedure has no object to write to. All windows share the list,
    // so it is cleared before a measurement.
    static inline std::vector<WPARAM> commands;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_SYSCOMMAND) {
            // Windows uses the low four bits of this parameter for itself, so they are masked off
            // before comparing: 0xF182 becomes 0xF180, which is SC_CONTEXTHELP.
            commands.push_back(w & 0xFFF0);
            // Handled here, so that the default procedure does not start the real question-mark
            // mode, which waits for the user's mouse.
            if ((w & 0xFFF0) == SC_CONTEXTHELP)
                return 0;
        }
        return DefWindowProcW(window, message, w, l);
    }
};

// Needs a display (xvfb-run in CI).
TEST(WindowsHelpServices, SystemMenuAndWhatsThisModeReachTheWindow) {
    NativeWindow window;
    ASSERT_NE(window.handle, nullptr) << "no display";
    // The viewer adds its jump-to-URL command to the menu of its window.
    const HMENU menu = GetSystemMenu(window.handle, FALSE);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 0xEFFF, L"Jump to URL..."));
    // Counted after the item was added, so items - 1 below means that this item went and the
    // system's own stayed.
    const int items = GetMenuItemCount(menu);
    FakeHelpPlatform platform;
    HelpServices services = platform.Services();
    services.Windows = MakePlatformHelpServices().Windows;
    HTMLHelp help(services, ProgramFolder());
    const auto handle = reinterpret_cast<HelpWindowHandle>(window.handle);
    help.HHDeleteJumpURLSysMenu(handle);
    // GetMenuState answers -1 when the menu has no item with that id.
    EXPECT_EQ(GetMenuState(menu, 0xEFFF, MF_BYCOMMAND), UINT(-1));
    EXPECT_EQ(GetMenuItemCount(menu), items - 1);

    NativeWindow::commands.clear();
    help.HHInvokeWhatsThisHelp(handle);
    // The test runs no message loop, so the command is noted only if it is sent straight to the
    // window; a posted one would still be waiting in the queue. Comparing the whole list also
    // rules out a second command.
    EXPECT_EQ(NativeWindow::commands, std::vector<WPARAM>{SC_CONTEXTHELP});
    EXPECT_TRUE(platform.Box->Shown.empty());
}
} // namespace
