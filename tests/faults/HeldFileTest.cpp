// Another program holds the file, or replaces it while a run has it open: the command line must
// say so and change nothing that is not its own.
#include "FaultFixture.h"

#include <sys/wait.h>

#include <filesystem>
#include <string>

namespace {

struct HeldCase {
    const char* name;
    std::vector<std::string> arguments; // "@" + name stands for the path of a file here
};

class HeldFileTest : public FaultTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldFileTest, FailsWithTheHeldMessageAndChangesNothing) {
    MakeDesign("terv.sta", 100);
    WriteBytes(Path("adat.csv"), "X1,X2,X3\n1,220,3\n");
    const std::string before = ReadBytes(Path("terv.sta"));
    const auto entries = Entries();
    ChildProcess holder(LogWriter({"hold", Path("terv.sta")}), WithStdinOpen());
    ASSERT_EQ(holder.ReadLine(), "held") << holder.Err();

    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) {
        arguments.push_back(a[0] == '@' ? Path(a.substr(1)) : a);
    }
    const ChildResult result = RunToEnd(Cli(arguments));
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_NE(result.err.find("egy másik program használja"), std::string::npos) << result.err;

    holder.CloseStdin();
    const int status = holder.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << holder.Err();
    EXPECT_TRUE(ReadBytes(Path("terv.sta")) == before);
    EXPECT_EQ(Entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HeldFileTest,
    ::testing::Values(
        HeldCase{"Info", {"info", "@terv.sta"}}, HeldCase{"Run", {"run", "@terv.sta"}},
        HeldCase{"Check", {"check", "@terv.sta"}}, HeldCase{"Export", {"export", "@terv.sta"}},
        HeldCase{"ImportOverIt", {"import", "--force", "@adat.csv", "@terv.sta"}},
        HeldCase{"ExportOverIt", {"export", "@adat.csv", "-o", "@terv.sta", "--force"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program puts a new file at the design's path while `run` simulates: the run must not
// write into the file it no longer has by that name, nor into the new one, and must say so.
TEST_F(FaultTest, ADesignReplacedDuringARunIsNotWrittenAndTheRunSaysWhy) {
    // Large enough that the run is still simulating long after it shows its progress bar.
    MakeDesign("terv.sta", 200000);
    MakeDesign("uj.sta", 5);
    const std::string replacement = ReadBytes(Path("uj.sta"));
    ChildProcess run(Cli({"run", Path("terv.sta")}), WithStderrOnTerminal());
    ASSERT_TRUE(run.ReadTerminalUntil("Szimuláció"));
    std::filesystem::rename(Path("uj.sta"), Path("terv.sta"));
    const std::string rest = run.ReadTerminal(SIZE_MAX);
    const int status = run.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_NE(rest.find("lecserélte"), std::string::npos) << rest;
    EXPECT_EQ(rest.find("csak olvasható"), std::string::npos) << rest;
    EXPECT_TRUE(ReadBytes(Path("terv.sta")) == replacement);
    EXPECT_EQ(Entries(), std::vector<std::string>{"terv.sta"});
}

} // namespace
