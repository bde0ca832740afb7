/*
 * Checks which folder the program takes its manual from, the one it runs in or the installed data
 * folder, on real folders under a temporary prefix. The tests lay out empty files, ask
 * ProgramHelpFolder and WhatsThisSourceFor with the bin folder, and in the end follow the choice
 * through OpenProgramHelp to a fake viewer. The folder choice reads the disk while the help object
 * asks the fake file list, so that last test has to enter the manual in both.
 */
#include "HelpButton.h"
#include "HelpFakes.h"
#include "HelpPaths.h"
#include "ProgramFiles.h"
#include "WhatsThisSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A prefix as an installation lays it out: bin/ for the program, share/meresszim/ for data.
class InstalledLayoutTest : public ::testing::Test {
protected:
    // Declared before bin and data, whose initializers use it. The folder and its contents are
    // removed with the fixture.
    QTemporaryDir prefix;
    QString bin = prefix.filePath("bin");
    QString data = prefix.filePath("share/meresszim");

    void SetUp() override {
        ASSERT_TRUE(prefix.isValid());
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(data));
    }
    // An empty file is enough, since the choice of folder rests on the file being there and not on
    // what it holds.
    static void Touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(InstalledLayoutTest, DataFolderIsShareMeresszimOfTheProgramsPrefix) {
    EXPECT_EQ(InstalledDataFolder(bin), data);
    EXPECT_EQ(InstalledDataFolder(QStringLiteral("/usr/bin")),
              QStringLiteral("/usr/share/meresszim"));
}

struct ManualCase {
    const char* name;
    bool besideProgram;
    bool inDataFolder;
    bool expectDataFolder;
};

class ManualPlaceTest : public InstalledLayoutTest,
                        public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ManualPlaceTest, ManualBesideTheProgramComesFirstThenTheInstalledOne) {
    const ManualCase& row = GetParam();
    if (row.besideProgram)
        Touch(QDir(bin).filePath("Sugo.chm"));
    if (row.inDataFolder)
        Touch(QDir(data).filePath("Sugo.chm"));
    // The installed folder is given in the system's separators (the program's own as Qt has it).
    const QString expected = row.expectDataFolder ? QDir::toNativeSeparators(data) : bin;
    EXPECT_EQ(ProgramHelpFolder(bin), expected);
    // The What's-This texts must come from the same manual as the help button. The source names
    // the archive, then "::", then the file inside it.
    EXPECT_EQ(WhatsThisSourceFor(bin), JoinHelpPath(expected, "Sugo.chm::/WhatTopic.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Places, ManualPlaceTest,
    ::testing::Values(ManualCase{"BuildFolder", true, false, false},
                      ManualCase{"Installed", false, true, true},
                      ManualCase{"BothPreferTheProgramsFolder", true, true, false},
                      // The warning then names the place looked at first.
                      ManualCase{"NowhereNamesTheProgramsFolder", false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstalledLayoutTest, HelpButtonOpensTheInstalledManual) {
    Touch(QDir(data).filePath("Sugo.chm"));
    const QString manual = JoinHelpPath(QDir::toNativeSeparators(data), "Sugo.chm");
    FakeHelpPlatform platform;
    // The fake file list knows nothing of the file made on disk above, so without this entry the
    // help object would warn.
    platform.Files->Present.insert(manual);
    std::unique_ptr<HTMLHelp> appHelp;
    // Both the call and the new object are given bin, yet the target lies in the data folder, so
    // the found folder has to reach the object on the way.
    OpenProgramHelp(appHelp, 0x2a, bin,
                    [&] { return std::make_unique<HTMLHelp>(platform.Services(), bin); });
    ASSERT_EQ(platform.Viewer->Calls.size(), 1u);
    EXPECT_EQ(platform.Viewer->Calls.front().Target, manual);
    EXPECT_TRUE(platform.Box->Shown.empty());
}

} // namespace
