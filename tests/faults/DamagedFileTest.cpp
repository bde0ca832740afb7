// A data file damaged between sessions: the library and the command line must refuse it with
// a message that says what is wrong, and nothing may crash.
#include "FaultFixture.h"
#include "StaFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

namespace {

struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> apply;
    const char* message; // part of the expected message
};

// The fixed seed yields the same bytes on each run, and the length matches the original, so the
// content alone is wrong.
std::string Garbage(const std::string& bytes) {
    std::mt19937 random(7);
    std::string garbage(bytes.size(), '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    return garbage;
}

// The expected message depends on how much of the file survives. An SQLite header takes 100 bytes,
// so 60 bytes cut into it, while half the file keeps it whole. The zeroed row keeps both the
// length and the first 4096 bytes; its subtraction needs a file at least that long.
const Damage Damages[] = {
    {"Garbage", Garbage, "ismeretlen formátumú bináris fájl"},
    {"TruncatedToHalf", [](const std::string& b) { return b.substr(0, b.size() / 2); }, "csonka"},
    {"TruncatedInTheHeader", [](const std::string& b) { return b.substr(0, 60); },
     "nem SQLite-adatbázis"},
    {"TruncatedToNothing", [](const std::string&) { return std::string(); }, "üres"},
    {"ZeroedAfterTheFirstPage",
     [](const std::string& b) { return b.substr(0, 4096) + std::string(b.size() - 4096, '\0'); },
     "sérült"},
};

class DamagedFileTest : public FaultTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, OpenFailsWithAMessage) {
    MakeDesign("terv.sta", 3000);
    const std::string path = Path("terv.sta");
    WriteBytes(path, GetParam().apply(ReadBytes(path)));

    // The same damage is tried through the library and then through the command line, which must
    // pass the same message on to stderr.
    EXPECT_EQ(StaOpenFile(path.c_str()), 0);
    EXPECT_NE(StaLastError().find(GetParam().message), std::string::npos) << StaLastError();
    const ChildResult info = RunToEnd(Cli({"info", path}));
    EXPECT_EQ(info.exitCode, 4); // not -1: no signal
    EXPECT_NE(info.err.find(GetParam().message), std::string::npos) << info.err;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest, ::testing::ValuesIn(Damages),
                         [](const auto& info) { return std::string(info.param.name); });

// A user without write rights: the commands that only read work, and `run` says what stops it.
struct NoWriteRights {
    const char* name;
    mode_t fileMode;
    mode_t folderMode;
    // Part of the message `run` must print; it differs by whether the file or its folder stands in
    // the way.
    const char* runRefusal;
};

class NoWriteRightsTest : public FaultTest, public ::testing::WithParamInterface<NoWriteRights> {};

TEST_P(NoWriteRightsTest, ReadingCommandsWorkAndRunSaysWhyItCannotWrite) {
    const NoWriteRights& row = GetParam();
    const bool root = geteuid() == 0;
    MakeDesign("terv.sta", 100);
    const std::string path = Path("terv.sta");
    const std::string folder = path.substr(0, path.rfind('/'));
    // chmod sets the mode exactly, whatever the umask. The file comes first, and the folder's mode
    // then decides whether new entries can be made beside it.
    ASSERT_EQ(chmod(path.c_str(), row.fileMode), 0);
    ASSERT_EQ(chmod(folder.c_str(), row.folderMode), 0);
    const std::string before = ReadBytes(path);
    // Root may write anything: play the user as nobody.
    const ChildOptions options = root ? AsUser(65534) : ChildOptions{};
    // Mode bits may not bind each account that is not root. The skip can occur just in the row
    // with file mode 0444, whose folder stays writable, so no mode has to be restored first.
    if (!root && access(path.c_str(), W_OK) == 0 && row.fileMode == 0444) {
        GTEST_SKIP() << "this user may write the read-only file anyway";
    }
    for (const char* command : {"info", "export", "check"}) {
        const ChildResult result = RunToEnd(Cli({command, path}), options);
        EXPECT_EQ(result.exitCode, 0) << command << ": " << result.err;
    }
    const ChildResult run = RunToEnd(Cli({"run", path}), options);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find(row.runRefusal), std::string::npos) << run.err;
    // A refusal that merely calls the file read-only would not tell the user which right is
    // missing.
    EXPECT_EQ(run.err.find("csak olvasható"), std::string::npos) << run.err;
    // Entries of a folder without write permission cannot be removed by an ordinary user, so the
    // owner gets it back before the test ends.
    chmod(folder.c_str(), 0700);
    EXPECT_TRUE(ReadBytes(path) == before);
}

// Each row blocks one thing. In the first the folder is open and the file is not. In the second
// the file is writable, but SQLite cannot create its journal in the folder. Both files stay
// readable for other users, which the reading commands need when root plays nobody.
INSTANTIATE_TEST_SUITE_P(
    Rights, NoWriteRightsTest,
    ::testing::Values(NoWriteRights{"ReadOnlyFile", 0444, 0777, "nincs hozzá jogosultság"},
                      NoWriteRights{"ReadOnlyFolder", 0666, 0555, "mappájába nincs írási jog"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
