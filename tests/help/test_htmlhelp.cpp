/*
 * Drives the HTMLHelp class, and the OpenProgramHelp path behind the help button, against fakes
 * for files, viewer, registry, window services and message box. A test first sets what the fakes
 * hold or answer, then calls the object, then reads what the fakes recorded. The object gets its
 * fakes through platform.Services(), so both fixtures keep the platform alive longer than the help
 * object. googletest builds a new fixture for each test, so recorded calls, boxes and registry
 * values do not carry over. The parameterized suites put tables of names, targets, commands and
 * failures through the same fixture.
 */
#include "HTMLHelp.h"
#include "HelpButton.h"
#include "HelpFakes.h"
#include "HelpPaths.h"

#include <gtest/gtest.h>

namespace {
const QString kFolder = QStringLiteral("/opt/meresszim");
const QString kChm = JoinHelpPath(kFolder, QStringLiteral("Sugo.chm"));
// Must not be zero: the tests tell a request owned by the caller from one without an owner by
// comparing with 0.
constexpr HelpWindowHandle kMainWindow = 0x2a;

// Spells out the whole warning for a missing file. The tests compare it character by character, so
// a change of wording, or of the two blanks and line breaks in the product text, has to be
// repeated here.
QString MissingText(const QString& path) {
    return QStringLiteral("The file ") + path + QStringLiteral(" does not exist.\n") +
           QStringLiteral("Please make sure the correct path and file name have been specified.");
}

// Starts with an empty appHelp, the state before the first click. platform is declared first so
// that it is destroyed last; the help object made from its services must not outlive it.
class HelpButtonTest : public ::testing::Test {
protected:
    FakeHelpPlatform platform;
    std::unique_ptr<HTMLHelp> appHelp;

    // The lambda tells OpenProgramHelp how to build the object from this fixture's fakes. After
    // the first click appHelp holds that object, and the second-click test checks that it is not
    // replaced.
    void Click() {
        OpenProgramHelp(appHelp, kMainWindow, kFolder, [this] {
            return std::make_unique<HTMLHelp>(platform.Services(), kFolder);
        });
    }
};

TEST_F(HelpButtonTest, OpensTheStartTopicOfTheManualBesideTheProgram) {
    platform.Files->Present.insert(kChm);
    Click();
    ASSERT_EQ(platform.Viewer->Calls.size(), 1u);
    const ViewerCall& call = platform.Viewer->Calls.front();
    // The click passes kMainWindow, yet the request goes out with owner 0, because a new object
    // does not show its window on top of the caller. TargetTest covers the other setting.
    EXPECT_EQ(call.Owner, HelpWindowHandle{0});
    EXPECT_EQ(call.Target, kChm);
    EXPECT_EQ(call.Command, HelpCommand::DisplayTopic);
    EXPECT_EQ(call.Request.Topic, QStringLiteral("Sugo.htm"));
    // 0x4711 is what the fake viewer answers unless a test changes its Result; the display call
    // has to store that answer.
    EXPECT_EQ(appHelp->HHWndHandle(), HelpWindowHandle{0x4711});
    EXPECT_TRUE(platform.Box->Shown.empty());
}

TEST_F(HelpButtonTest, SecondClickKeepsTheObjectAndAsksForTheStartTopicAgain) {
    platform.Files->Present.insert(kChm);
    Click();
    const HTMLHelp* first = appHelp.get();
    // Leaves another topic in the object between the clicks. The second request must still ask for
    // Sugo.htm, so the button has to set the topic on every click and not just when it creates the
    // object.
    appHelp->HHTopicURL(QStringLiteral("Masik.htm"));
    Click();
    EXPECT_EQ(appHelp.get(), first);
    ASSERT_EQ(platform.Viewer->Calls.size(), 2u);
    EXPECT_EQ(platform.Viewer->Calls.back().Request.Topic, QStringLiteral("Sugo.htm"));
    EXPECT_EQ(platform.Viewer->Calls.back().Target, kChm);
}

// Present stays empty here, so the file test fails. The message carries the full path beside the
// program and not the bare name, and the viewer must not be called at all.
TEST_F(HelpButtonTest, MissingManualWarnsOnceAndOpensNothing) {
    Click();
    EXPECT_TRUE(platform.Viewer->Calls.empty());
    ASSERT_EQ(platform.Box->Shown.size(), 1u);
    EXPECT_EQ(platform.Box->Shown[0].Text, MissingText(kChm));
    EXPECT_EQ(platform.Box->Shown[0].Caption, QStringLiteral("HTML Help Class"));
    EXPECT_EQ(platform.Box->Shown[0].Icon, HelpBoxIcon::Warning);
}

class HTMLHelpTest : public ::testing::Test {
protected:
    FakeHelpPlatform platform;
    // Built from platform in its initializer, so it has to stay below it: members are initialized
    // in the order they are declared.
    HTMLHelp help{platform.Services(), kFolder};
};

struct NameCase {
    const char* Label;
    const char* File;
    bool Passes;
};

class NameTest : public HTMLHelpTest, public ::testing::WithParamInterface<NameCase> {};

// The file is entered as present even for a bad name, so nothing but the name test can stop the
// call. An empty Searched list shows that this test comes before any search for the file.
TEST_P(NameTest, OnlyNamesEndingInChmReachTheViewer) {
    const QString file = QString::fromUtf8(GetParam().File);
    platform.Files->Present.insert(file);
    help.CHMFile(file);
    help.HHDisplayTopicURL(kMainWindow);
    if (GetParam().Passes) {
        EXPECT_EQ(platform.Viewer->Calls.size(), 1u);
        EXPECT_TRUE(platform.Box->Shown.empty());
    } else {
        EXPECT_TRUE(platform.Viewer->Calls.empty());
        EXPECT_TRUE(platform.Files->Searched.empty());
        ASSERT_EQ(platform.Box->Shown.size(), 1u);
        // The name stands unquoted in front of the text, so for the empty name the expected
        // message begins with a blank.
        EXPECT_EQ(platform.Box->Shown[0].Text,
                  file + QStringLiteral(" is not a valid HTML Help file."));
        EXPECT_EQ(platform.Box->Shown[0].Icon, HelpBoxIcon::Warning);
    }
}

// The ending counts in upper, lower and mixed case. "hm" and the empty name are shorter than the
// ending itself, so the test must not assume there are enough characters to cut off.
// "/h/Sugo.chm.bak" holds the ending in the middle and is refused.
INSTANTIATE_TEST_SUITE_P(Names, NameTest,
                         ::testing::Values(NameCase{"LowerCase", "/h/Sugo.chm", true},
                                           NameCase{"MixedCase", "/h/Sugo.ChM", true},
                                           NameCase{"UpperCase", "/h/SUGO.CHM", true},
                                           NameCase{"HtmlPage", "/h/Sugo.htm", false},
                                           NameCase{"ShorterThanThree", "hm", false},
                                           NameCase{"ChmInsideTheName", "/h/Sugo.chm.bak", false},
                                           NameCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.Label); });

struct TargetCase {
    const char* Label;
    const char* Window;
    bool ShowOnTop;
    const char* Target;
    // Zero when ShowOnTop is false, the caller's window when it is true.
    HelpWindowHandle Owner;
};

class TargetTest : public HTMLHelpTest, public ::testing::WithParamInterface<TargetCase> {};

// With a window type the target becomes file, ">" and type; without one it is the file alone. The
// owner depends on HHShowOnTop and not on the type.
TEST_P(TargetTest, WindowTypeAndShowOnTopShapeTheRequest) {
    platform.Files->Present.insert(QStringLiteral("/h/a.chm"));
    help.CHMFile(QStringLiteral("/h/a.chm"));
    help.HHWindow(QString::fromUtf8(GetParam().Window));
    help.HHShowOnTop(GetParam().ShowOnTop);
    help.HHDisplayTopicURL(kMainWindow);
    ASSERT_EQ(platform.Viewer->Calls.size(), 1u);
    EXPECT_EQ(platform.Viewer->Calls[0].Target, QString::fromUtf8(GetParam().Target));
    EXPECT_EQ(platform.Viewer->Calls[0].Owner, GetParam().Owner);
}

// Blanks decide only whether there is a type at all: "   " counts as none and gives "/h/a.chm". A
// name with text in it is passed on as written, so " main " gives "/h/a.chm> main " with both
// blanks kept.
INSTANTIATE_TEST_SUITE_P(
    Targets, TargetTest,
    ::testing::Values(TargetCase{"NoWindowType", "", false, "/h/a.chm", 0},
                      TargetCase{"BlanksOnly", "   ", false, "/h/a.chm", 0},
                      TargetCase{"NamedType", "main", false, "/h/a.chm>main", 0},
                      TargetCase{"NameKeptUntrimmed", " main ", false, "/h/a.chm> main ", 0},
                      TargetCase{"OnTopOwnedByCaller", "", true, "/h/a.chm", kMainWindow}),
    [](const auto& info) { return std::string(info.param.Label); });

struct CommandCase {
    const char* Label;
    // A pointer to member, so that one test body can call each display method. It fits only
    // methods that take the window handle by const reference and return nothing; one with another
    // signature needs its own test.
    void (HTMLHelp::*Member)(const HelpWindowHandle&);
    HelpCommand Command;
};

class CommandTest : public HTMLHelpTest, public ::testing::WithParamInterface<CommandCase> {};

// Runs the method twice on the same object. The first call finds no file, so it must warn and
// leave the viewer alone; the second finds it and must send the command. A display method that
// skipped the file test would already fail on the first call.
TEST_P(CommandTest, EachDisplayMemberSendsItsCommandAfterTheFileTests) {
    help.CHMFile(QStringLiteral("/h/a.chm"));
    (help.*GetParam().Member)(kMainWindow);
    EXPECT_TRUE(platform.Viewer->Calls.empty());
    ASSERT_EQ(platform.Box->Shown.size(), 1u);

    platform.Files->Present.insert(QStringLiteral("/h/a.chm"));
    (help.*GetParam().Member)(kMainWindow);
    ASSERT_EQ(platform.Viewer->Calls.size(), 1u);
    EXPECT_EQ(platform.Viewer->Calls[0].Command, GetParam().Command);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTest,
    ::testing::Values(
        CommandCase{"TopicUrl", &HTMLHelp::HHDisplayTopicURL, HelpCommand::DisplayTopic},
        CommandCase{"TopicId", &HTMLHelp::HHDisplayTopicID, HelpCommand::HelpContext},
        CommandCase{"Search", &HTMLHelp::HHDisplaySearch, HelpCommand::DisplaySearch},
        CommandCase{"Keyword", &HTMLHelp::HHDisplayKeyword, HelpCommand::KeywordLookup},
        CommandCase{"Index", &HTMLHelp::HHDisplayIndex, HelpCommand::DisplayIndex},
        CommandCase{"Contents", &HTMLHelp::HHDisplayContents, HelpCommand::DisplayToc},
        CommandCase{"ALink", &HTMLHelp::HHDisplayALink, HelpCommand::AlinkLookup}),
    [](const auto& info) { return std::string(info.param.Label); });

// Zero here comes with a warning, so asking for the handle is not a silent getter. Code that only
// wants to know whether a window exists will put a box on the screen.
TEST_F(HTMLHelpTest, WindowHandleBeforeAnyDisplayWarnsAndIsZero) {
    EXPECT_EQ(help.HHWndHandle(), HelpWindowHandle{0});
    ASSERT_EQ(platform.Box->Shown.size(), 1u);
    EXPECT_EQ(platform.Box->Shown[0].Text,
              QStringLiteral("No HTML Help window handle to retrieve."));
    EXPECT_EQ(platform.Box->Shown[0].Caption, QStringLiteral("HTML Help Class"));
    EXPECT_EQ(platform.Box->Shown[0].Icon, HelpBoxIcon::Warning);
}

// Describes the state for the second display only; the first one in the test succeeds in all rows,
// so that there is a handle to keep.
struct FailureCase {
    const char* Label;
    bool FileThere;
    bool ViewerStarts;
    bool ViewerThrows;
};

class FailedDisplayTest : public HTMLHelpTest, public ::testing::WithParamInterface<FailureCase> {};

// Displays once with success, which stores 0x4711, then breaks one thing and displays again. A
// failed display must leave the stored handle as it was and not reset it to zero.
TEST_P(FailedDisplayTest, KeepsTheHandleOfTheLastDisplay) {
    platform.Files->Present.insert(kChm);
    help.CHMFile(kChm);
    help.HHDisplayTopicURL(kMainWindow);
    if (!GetParam().FileThere)
        platform.Files->Present.clear();
    if (!GetParam().ViewerStarts)
        platform.Viewer->Result.reset();
    platform.Viewer->Throws = GetParam().ViewerThrows;
    // Drops anything shown so far, so that the count below belongs to the second display.
    platform.Box->Shown.clear();
    help.HHDisplayTopicURL(kMainWindow);
    // Read before the boxes are counted. HHWndHandle() warns when it has no handle, so a lost
    // handle would also add a box and upset the count.
    EXPECT_EQ(help.HHWndHandle(), HelpWindowHandle{0x4711});
    // A viewer that fails inside says nothing; a missing file or a missing viewer is reported.
    const bool told = !GetParam().FileThere || !GetParam().ViewerStarts;
    ASSERT_EQ(platform.Box->Shown.size(), told ? 1u : 0u);
    // Only the row with the file present and no viewer gets here. That case is reported as an
    // error, while a missing file is only a warning.
    if (told && GetParam().FileThere) {
        EXPECT_EQ(platform.Box->Shown[0].Text,
                  QStringLiteral("Hhctrl.ocx is not registered.  Please install HTML Help."));
        EXPECT_EQ(platform.Box->Shown[0].Icon, HelpBoxIcon::Error);
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedDisplayTest,
                         ::testing::Values(FailureCase{"FileGone", false, true, false},
                                           FailureCase{"ViewerCannotStart", true, false, false},
                                           FailureCase{"ViewerThrows", true, true, true}),
                         [](const auto& info) { return std::string(info.param.Label); });

// The caller shows the text itself unless the viewer answered with a popup window.
TEST_F(HTMLHelpTest, PopupCountsAsShownOnlyWithAWindow) {
    // An empty answer and a zero handle both count as not shown; only a real window counts. The
    // three answers go through one object, so LastPopupShown() must also fall back to false after
    // a success.
    const std::pair<std::optional<HelpWindowHandle>, bool> cases[] = {
        {HelpWindowHandle{0x4711}, true}, {HelpWindowHandle{0}, false}, {std::nullopt, false}};
    for (const auto& [answer, shown] : cases) {
        platform.Viewer->Result = answer;
        help.HHPopupText(QStringLiteral("szöveg"));
        help.HHDisplayPopup(kMainWindow);
        EXPECT_EQ(help.LastPopupShown(), shown);
    }
    // No help file was set or made present, and in one round the viewer did not start. A popup
    // must stay silent in both respects, unlike a topic display, since the caller has another way
    // to show the text.
    EXPECT_TRUE(platform.Box->Shown.empty());
}

// Zero is an answer, not a failure: it replaces the 0x4711 from the first display. Compare
// FailedDisplayTest, where the old handle stays.
TEST_F(HTMLHelpTest, ZeroFromTheViewerIsStored) {
    platform.Files->Present.insert(kChm);
    help.CHMFile(kChm);
    help.HHDisplayTopicURL(kMainWindow);
    platform.Viewer->Result = HelpWindowHandle{0};
    help.HHDisplayTopicURL(kMainWindow);
    EXPECT_EQ(help.HHWndHandle(), HelpWindowHandle{0});
}

// EnsureFileExists() changes its argument. "Sugo.chm" becomes the full path beside the program
// even though that file is missing too and the result is false, so the warning can name the place.
TEST_F(HTMLHelpTest, BareNameIsCompletedBesideTheProgram) {
    QString name = QStringLiteral("Sugo.chm");
    EXPECT_FALSE(help.EnsureFileExists(name));
    EXPECT_EQ(name, kChm);
    ASSERT_EQ(platform.Box->Shown.size(), 1u);
    EXPECT_EQ(platform.Box->Shown[0].Text, MissingText(kChm));
}

TEST_F(HTMLHelpTest, BareNameIsCompletedFromTheRegistration) {
    // The registration holds the file name as value name and the folder as its data, so the full
    // path has to be joined from the two.
    platform.Registry->Values[{QStringLiteral("Software\\Microsoft\\Windows\\HTML Help"),
                               QStringLiteral("Kozos.chm")}] = QStringLiteral("/usr/share/sugo");
    const QString registered =
        JoinHelpPath(QStringLiteral("/usr/share/sugo"), QStringLiteral("Kozos.chm"));
    platform.Files->Present.insert(registered);
    QString name = QStringLiteral("Kozos.chm");
    EXPECT_TRUE(help.EnsureFileExists(name));
    EXPECT_EQ(name, registered);
    EXPECT_TRUE(help.HHRegFileExists());
    EXPECT_TRUE(platform.Box->Shown.empty());
}

// The completed path is written back: CHMFile() afterwards returns the full path and no longer the
// bare name that was set.
TEST_F(HTMLHelpTest, DisplayCompletesTheBareNameInCHMFile) {
    platform.Files->Present.insert(kChm);
    help.CHMFile(QStringLiteral("Sugo.chm"));
    help.HHDisplayTopicURL(kMainWindow);
    EXPECT_EQ(help.CHMFile(), kChm);
    ASSERT_EQ(platform.Viewer->Calls.size(), 1u);
    EXPECT_EQ(platform.Viewer->Calls[0].Target, kChm);
}

// "/srv/help/Lib.chm" is split into the value name "Lib.chm" and the folder "/srv/help". The file
// is never made present, so registering works without it and only HHRegFileExists() tells that it
// is absent.
TEST_F(HTMLHelpTest, RegisterCheckAndUnregisterUseFileNameAndFolder) {
    const QString file = JoinHelpPath(QStringLiteral("/srv/help"), QStringLiteral("Lib.chm"));
    help.HHRegister(file);
    help.HHCheckRegistry(QStringLiteral("Lib.chm"));
    EXPECT_EQ(help.HHRegFileName(), QStringLiteral("Lib.chm"));
    EXPECT_EQ(help.HHRegFilePath(), QStringLiteral("/srv/help"));
    EXPECT_FALSE(help.HHRegFileExists());

    help.HHRegister(file);
    // One box in all, so the first registration and the check before this line were silent and
    // only the repeated registration spoke.
    ASSERT_EQ(platform.Box->Shown.size(), 1u);
    EXPECT_EQ(platform.Box->Shown[0].Text, QStringLiteral("Lib.chm is already registered."));

    help.HHUnRegister(file);
    // A check that finds nothing must clear the name and folder left by the earlier check, or
    // callers would read old values.
    help.HHCheckRegistry(QStringLiteral("Lib.chm"));
    EXPECT_TRUE(help.HHRegFileName().isEmpty());
    EXPECT_TRUE(help.HHRegFilePath().isEmpty());
}

// Without a folder there is nothing to store as the value's data, so the call warns and leaves the
// registry untouched.
TEST_F(HTMLHelpTest, RegisterRefusesANameWithoutPath) {
    help.HHRegister(QStringLiteral("Lib.chm"));
    EXPECT_TRUE(platform.Registry->Values.empty());
    ASSERT_EQ(platform.Box->Shown.size(), 1u);
}

// Choice 1 gives a full path, choice 2 a bare name. Numbers on either side of that range, 0 and 3
// here, give an empty string and not a default file.
TEST_F(HTMLHelpTest, SetHelpFileChoices) {
    EXPECT_EQ(help.HHSetHelpFile(1), JoinHelpPath(kFolder, QStringLiteral("Library.chm")));
    EXPECT_EQ(help.HHSetHelpFile(2), QStringLiteral("Library.txt"));
    EXPECT_TRUE(help.HHSetHelpFile(0).isEmpty());
    EXPECT_TRUE(help.HHSetHelpFile(3).isEmpty());
}

TEST_F(HTMLHelpTest, WindowServicesReceiveTheirRequests) {
    help.HHDeleteJumpURLSysMenu(7);
    help.HHInvokeWhatsThisHelp(kMainWindow);
    help.HHClose();
    ASSERT_EQ(platform.Windows->Deleted.size(), 1u);
    // The 7 arrives as the window handle, together with a fixed item number that the caller does
    // not pass.
    EXPECT_EQ(platform.Windows->Deleted[0], std::make_pair(HelpWindowHandle{7}, 0xEFFFu));
    EXPECT_EQ(platform.Windows->WhatsThis, std::vector<HelpWindowHandle>{kMainWindow});
    EXPECT_EQ(platform.Viewer->Closes, 1);
}
} // namespace
