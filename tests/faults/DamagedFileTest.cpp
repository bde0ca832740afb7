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

std::string Garbage(const std::string& bytes) {
    std::mt19937 random(7);
    std::string garbage(bytes.size(), '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    return garbage;
}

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

    EXPECT_EQ(StaOpenFile(path.c_str()), 0);
    EXPECT_NE(StaLastError().find(GetParam().message), std::string::npos) << StaLastError();
    const ChildResult info = RunToEnd(Cli({"info", path}));
    EXPECT_EQ(info.exitCode, 1); // not -1: no signal
    EXPECT_NE(info.err.find(GetParam().message), std::string::npos) << info.err;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest, ::testing::ValuesIn(Damages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, AReadOnlyFileIsRefusedWithAMessage) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "running as root, which writes read-only files anyway";
    }
    MakeDesign("terv.sta", 100);
    const std::string path = Path("terv.sta");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string before = ReadBytes(path);
    EXPECT_EQ(StaOpenFile(path.c_str()), 0);
    EXPECT_NE(StaLastError().find("nem nyitható meg"), std::string::npos) << StaLastError();
    const ChildResult run = RunToEnd(Cli({"run", path}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("nem nyitható meg"), std::string::npos) << run.err;
    EXPECT_TRUE(ReadBytes(path) == before);
}

} // namespace
