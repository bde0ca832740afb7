// New files on a file system without renameat2(RENAME_NOREPLACE) and hard links (FAT, some FUSE
// and network file systems): created there as elsewhere, still never over a file that exists.
// The two failures are injected by strace into the real command line; a real FAT image is used
// where this machine lets the test mount one.
#include "FaultFixture.h"
#include "TracedRun.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

struct Conversion {
    const char* name;
    std::vector<std::string> arguments; // "@" + name stands for the path of a file there
    const char* created;
};

const std::vector<std::string> AsOnFat{"inject=renameat2:error=EINVAL",
                                       "inject=linkat:error=EPERM"};

const std::vector<Conversion> Conversions{
    {"ExportToCsv", {"export", "@terv.sta", "-o", "@uj.csv"}, "uj.csv"},
    {"ImportToSta", {"import", "@terv.csv", "@uj.sta"}, "uj.sta"},
    {"ImportToXlsx", {"import", "@terv.csv", "@uj.xlsx"}, "uj.xlsx"},
};

std::vector<std::string> InFolder(const std::vector<std::string>& arguments,
                                  const std::string& folder) {
    std::vector<std::string> result;
    for (const std::string& a : arguments) {
        result.push_back(a[0] == '@' ? folder + "/" + a.substr(1) : a);
    }
    return result;
}

class InjectedNoReplaceTest : public FaultTest, public ::testing::WithParamInterface<Conversion> {
protected:
    void SetUp() override {
        strace_ = UsableStrace();
        if (!strace_) {
            GTEST_SKIP() << "strace is missing or cannot trace here; the missing no-replace "
                            "rename is not tested";
        }
        MakeDesign("terv.sta", 20);
        WriteBytes(Path("terv.csv"), "X1,X2,X3\n1,220,3\n4,230,6\n");
    }

    // As on FAT: renameat2 with RENAME_NOREPLACE gives EINVAL, linkat EPERM; `more` adds faults.
    std::vector<std::string> UnderFault(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& more = {}) const {
        std::vector<std::string> faults = AsOnFat;
        faults.insert(faults.end(), more.begin(), more.end());
        return Traced(*strace_, faults, argv);
    }

    std::vector<std::string> Here(const std::vector<std::string>& arguments) const {
        return Cli(InFolder(arguments, Folder()));
    }

    std::optional<std::string> strace_;
};

TEST_P(InjectedNoReplaceTest, CreatesTheNewFileAndLeavesNothingElse) {
    const Conversion& row = GetParam();
    auto expected = Entries();
    const ChildResult made = RunToEnd(UnderFault(Here(row.arguments)));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    expected.push_back(row.created);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    const ChildResult info = RunToEnd(Cli({"info", Path(row.created)}));
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Változók száma: 3"), std::string::npos) << info.out;
}

TEST_P(InjectedNoReplaceTest, StillRefusesAnExistingFile) {
    const Conversion& row = GetParam();
    WriteBytes(Path(row.created), "old\n");
    const auto entries = Entries();
    const ChildResult refused = RunToEnd(UnderFault(Here(row.arguments)));
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("már létezik"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadBytes(Path(row.created)), "old\n");
    EXPECT_EQ(Entries(), entries);
}

// Every way fails: the message tells the file system's lack and the last way's own reason, and
// nothing is left behind.
TEST_P(InjectedNoReplaceTest, SaysWhyWhenTheLastWayFailsToo) {
    const Conversion& row = GetParam();
    const auto entries = Entries();
    const ChildResult failed =
        RunToEnd(UnderFault(Here(row.arguments), {"inject=renameat:error=EIO"}));
    EXPECT_EQ(failed.exitCode, 4) << failed.err;
    EXPECT_NE(failed.err.find("lemezhiba"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("Ez a fájlrendszer nem tud új fájlt"), std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.err.find("jogosultság"), std::string::npos) << failed.err;
    EXPECT_EQ(Entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(Conversions, InjectedNoReplaceTest, ::testing::ValuesIn(Conversions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, ForcedExportReplacesWithoutTheNoReplaceRename) {
    const auto strace = UsableStrace();
    if (!strace) {
        GTEST_SKIP() << "strace is missing or cannot trace here";
    }
    MakeDesign("terv.sta", 5);
    WriteBytes(Path("uj.csv"), "old\n");
    const ChildResult forced = RunToEnd(Traced(
        *strace, AsOnFat, Cli({"export", Path("terv.sta"), "-o", Path("uj.csv"), "--force"})));
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ReadBytes(Path("uj.csv")).rfind("X1", 0), 0u);
}

// A real FAT file system: a loop-mounted vfat image where the kernel and the account allow
// it, else the image through fusefat.
class FatFolderTest : public FaultTest {
protected:
    void SetUp() override {
        const auto mkfs = FindProgram("mkfs.vfat");
        if (!mkfs) {
            GTEST_SKIP() << "mkfs.vfat (dosfstools) is not installed; FAT is not tested";
        }
        image_ = Path("fat.img");
        mount_ = Path("fat");
        std::filesystem::create_directory(mount_);
        WriteBytes(image_, "");
        std::filesystem::resize_file(image_, 8 * 1024 * 1024);
        ASSERT_EQ(RunToEnd({*mkfs, image_}).exitCode, 0);
        const auto mount = FindProgram("mount");
        if (geteuid() == 0 && mount &&
            RunToEnd({*mount, "-t", "vfat", "-o", "loop", image_, mount_}).exitCode == 0) {
            unmount_ = {*FindProgram("umount"), mount_};
            return;
        }
        const auto fusefat = FindProgram("fusefat");
        const auto fusermount = FindProgram("fusermount");
        if (fusefat && fusermount &&
            RunToEnd({*fusefat, "-o", "rw+", image_, mount_}).exitCode == 0) {
            unmount_ = {*fusermount, "-u", mount_};
            return;
        }
        GTEST_SKIP() << "no FAT file system can be mounted here (neither a loop mount nor "
                        "fusefat); the injected faults test the same ways";
    }

    void TearDown() override {
        if (!unmount_.empty()) {
            RunToEnd(unmount_);
        }
    }

    std::vector<std::string> FatEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mount_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string image_;
    std::string mount_;
    std::vector<std::string> unmount_;
};

TEST_F(FatFolderTest, ConvertsIntoNewFilesAndRefusesExistingOnes) {
    MakeDesign("terv.sta", 20);
    WriteBytes(mount_ + "/terv.sta", ReadBytes(Path("terv.sta")));
    // No workbook here: fusefat fails (EPERM) an append that follows the rewrite of an earlier
    // part of the file, as zip writing does; a kernel-mounted FAT has no such limit.
    const std::vector<std::vector<std::string>> saves{
        {"export", "@terv.sta", "-o", "@uj.csv"},
        {"import", "@uj.csv", "@uj.sta"},
    };
    for (const auto& arguments : saves) {
        const ChildResult made = RunToEnd(Cli(InFolder(arguments, mount_)));
        ASSERT_EQ(made.exitCode, 0) << arguments.back() << ": " << made.err;
        const ChildResult again = RunToEnd(Cli(InFolder(arguments, mount_)));
        EXPECT_EQ(again.exitCode, 4) << arguments.back() << ": " << again.err;
        EXPECT_NE(again.err.find("már létezik"), std::string::npos) << again.err;
    }
    EXPECT_EQ(FatEntries(), (std::vector<std::string>{"terv.sta", "uj.csv", "uj.sta"}));
    const ChildResult info = RunToEnd(Cli({"info", mount_ + "/uj.sta"}));
    EXPECT_NE(info.out.find("Változók száma: 3"), std::string::npos) << info.err;
}

} // namespace
