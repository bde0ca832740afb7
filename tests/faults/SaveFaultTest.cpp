// import and export stopped by the file-size limit while they write: killed by SIGXFSZ, as a
// shell's `ulimit -f` does, or failing with EFBIG as on a full disk. The file they were to
// replace stays as it was, a failure names it (never a temporary file), and whatever a killed
// save left is gone after the next save into the folder.
#include "FaultFixture.h"

#include <algorithm>
#include <string>

namespace {

constexpr long Limit = 256 * 1024;

struct StoppedSave {
    const char* name;
    std::vector<std::string> arguments; // "@" + name stands for the path of a file here
    const char* target;
    bool killed;
    bool leavesTemporary; // when killed: SQLite builds a .sta under a name, a CSV has none
};

class SaveFaultTest : public FaultTest, public ::testing::WithParamInterface<StoppedSave> {};

TEST_P(SaveFaultTest, TheOldFileStaysAndTheNextSaveLeavesNoTrace) {
    const StoppedSave& row = GetParam();
    MakeDesign("design.sta", 30000);
    std::string csv = "A,B,C\n";
    for (int c = 0; c < 100000; ++c) {
        csv += std::to_string(c) + ".5," + std::to_string(-c) + ",1e-" + std::to_string(c % 300) +
               "\n";
    }
    WriteBytes(Path("big.csv"), csv);
    WriteBytes(Path("small.csv"), "A\n1\n");
    MakeDesign("out.sta", 10);
    WriteBytes(Path("out.csv"), "old\n");
    const std::string before = ReadBytes(Path(row.target));
    const auto entries = Entries();

    std::vector<std::string> arguments;
    for (const std::string& a : row.arguments) {
        arguments.push_back(a[0] == '@' ? Path(a.substr(1)) : a);
    }
    const ChildOptions options = row.killed ? KilledAtFileSize(Limit) : WithFileSizeLimit(Limit);
    const ChildResult save = RunToEnd(Cli(arguments), options);
    if (row.killed) {
        EXPECT_EQ(save.exitCode, -1) << save.err;
        // The temporary .sta and possibly its journal; a CSV is written to an unnamed file.
        EXPECT_EQ(Entries().size() > entries.size(), row.leavesTemporary);
    } else {
        EXPECT_EQ(save.exitCode, 4);
        EXPECT_NE(save.err.find("„" + Path(row.target) + "”"), std::string::npos) << save.err;
        EXPECT_NE(save.err.find("fájlméret"), std::string::npos) << save.err;
        EXPECT_NE(save.err.find("változatlan maradt"), std::string::npos) << save.err;
        EXPECT_EQ(save.err.find(".meresszim-"), std::string::npos) << save.err;
        EXPECT_EQ(Entries(), entries);
    }
    EXPECT_TRUE(ReadBytes(Path(row.target)) == before);

    const ChildResult next = RunToEnd(Cli({"import", Path("small.csv"), Path("next.sta")}));
    ASSERT_EQ(next.exitCode, 0) << next.err;
    auto expected = entries;
    expected.push_back("next.sta");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveFaultTest,
    ::testing::Values(
        StoppedSave{
            "ImportKilled", {"import", "--force", "@big.csv", "@out.sta"}, "out.sta", true, true},
        StoppedSave{"ImportFailing",
                    {"import", "--force", "@big.csv", "@out.sta"},
                    "out.sta",
                    false,
                    false},
        StoppedSave{"ExportKilled",
                    {"export", "--force", "@design.sta", "-o", "@out.csv"},
                    "out.csv",
                    true,
                    false},
        StoppedSave{"ExportFailing",
                    {"export", "--force", "@design.sta", "-o", "@out.csv"},
                    "out.csv",
                    false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
