/*
 * Tests the file-based registry and the viewer's version tables, alone and behind HTMLHelp.
 * SettingsHelpRegistry keeps its values in an INI file, so one object writes and another, or plain
 * QSettings, reads back. For the class tests the real service takes the place of one fake before
 * HTMLHelp is built, and the other fakes stay to answer file lookups and record message boxes.
 */
#include "HTMLHelp.h"
#include "HelpFakes.h"
#include "SettingsHelpRegistry.h"
#include "ViewerVersionInfo.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString kKey = QStringLiteral("Software\\Microsoft\\Windows\\HTML Help");

TEST(SettingsHelpRegistry, KeepsFileNameAsValueAndFolderAsDataUnderTheKey) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("registry.ini"));
    SettingsHelpRegistry registry(ini);
    // A new store has no value, which shows as an empty optional.
    EXPECT_FALSE(registry.Read(kKey, QStringLiteral("Sugo.chm")));
    ASSERT_TRUE(registry.Write(kKey, QStringLiteral("Sugo.chm"), QStringLiteral("/opt/m")));

    // A second store on the same file sees it: the value lives in the file, not in memory.
    SettingsHelpRegistry again(ini);
    EXPECT_EQ(again.Read(kKey, QStringLiteral("Sugo.chm")), QStringLiteral("/opt/m"));
    const QSettings raw(ini, QSettings::IniFormat);
    // The backslashes of the key become slashes, which QSettings uses to separate groups.
    EXPECT_EQ(raw.value(QStringLiteral("Software/Microsoft/Windows/HTML Help/Sugo.chm")),
              QStringLiteral("/opt/m"));

    // Removed through one store and looked up through the other, so neither may answer from an old
    // copy.
    ASSERT_TRUE(again.Remove(kKey, QStringLiteral("Sugo.chm")));
    EXPECT_FALSE(registry.Read(kKey, QStringLiteral("Sugo.chm")));
}

TEST(SettingsHelpRegistry, HelpClassRegistersIntoTheStore) {
    QTemporaryDir dir;
    FakeHelpPlatform platform;
    HelpServices services = platform.Services();
    services.Registry =
        std::make_shared<SettingsHelpRegistry>(dir.filePath(QStringLiteral("r.ini")));
    HTMLHelp help(services, QStringLiteral("/opt/m"));
    // The path is split: Lib.chm becomes the value name and /srv/doc its data.
    help.HHRegister(QStringLiteral("/srv/doc/Lib.chm"));
    // The fake finds only listed paths, so this must come before HHCheckRegistry looks for the
    // file.
    platform.Files->Present.insert(QStringLiteral("/srv/doc/Lib.chm"));
    help.HHCheckRegistry(QStringLiteral("Lib.chm"));
    EXPECT_EQ(help.HHRegFilePath(), QStringLiteral("/srv/doc"));
    EXPECT_TRUE(help.HHRegFileExists());
    EXPECT_TRUE(platform.Box->Shown.empty());
}

struct VersionCase {
    // Becomes part of the test name, so it must be unique and made of letters and digits.
    const char* Label;
    int ViewerCode;
    int BrowserCode;
    bool Met;
};

class MinConfigTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(MinConfigTest, OurViewerMeetsEveryKnownLevel) {
    FakeHelpPlatform platform;
    // Replaces the default, which finds no components; it must be done before Services() is
    // called.
    platform.Versions = std::make_shared<ViewerVersionInfo>();
    HTMLHelp help(platform.Services(), QStringLiteral("/opt/m"));
    EXPECT_EQ(help.HHVerifyMinConfig(GetParam().ViewerCode, GetParam().BrowserCode),
              GetParam().Met);
    EXPECT_TRUE(platform.Box->Shown.empty());
}

// The cases stand on the limits and just past them. Viewer codes 16 and 26 are met, 15 and 27 are
// not; browser code 273 is met, 274 is not. One unknown code is enough to fail, even if the other
// is met.
INSTANTIATE_TEST_SUITE_P(Codes, MinConfigTest,
                         ::testing::Values(VersionCase{"Lowest", 16, 256, true},
                                           VersionCase{"Highest", 26, 273, true},
                                           VersionCase{"ViewerCodeBelow", 15, 256, false},
                                           VersionCase{"ViewerCodeAbove", 27, 256, false},
                                           VersionCase{"BrowserCodeAbove", 16, 274, false}),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST(ViewerVersionInfo, FriendlyNamesComeFromTheTables) {
    FakeHelpPlatform platform;
    platform.Versions = std::make_shared<ViewerVersionInfo>();
    HTMLHelp help(platform.Services(), QStringLiteral("/opt/m"));
    EXPECT_TRUE(help.HHInstalled());
    EXPECT_EQ(help.HHFriendlyName(), QStringLiteral("1.0"));
    EXPECT_EQ(platform.Versions->ViewerFriendlyName(QStringLiteral("9.9")),
              QStringLiteral("unknown"));
    // Only the first two parts of the version count, so 6.4.2 is named as 6.4.
    EXPECT_EQ(platform.Versions->BrowserFriendlyName(QStringLiteral("6.4.2")),
              QStringLiteral("Qt 6.4"));
    // The parts are compared whole: 6.40 must not pass for 6.4 because it begins the same way.
    EXPECT_EQ(platform.Versions->BrowserFriendlyName(QStringLiteral("6.40")),
              QStringLiteral("unknown"));
}
} // namespace
