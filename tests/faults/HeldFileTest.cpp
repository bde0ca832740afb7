// A file that another program holds open: the command line must say so and change nothing.
#include "FaultFixture.h"

#include <sys/wait.h>

#include <string>

namespace {

class HeldFileTest : public FaultTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeldFileTest, FailsWithTheHeldMessageAndChangesNothing) {
    MakeDesign("terv.sta", 100);
    const std::string before = ReadBytes(Path("terv.sta"));
    ChildProcess holder(LogWriter({"hold", Path("terv.sta")}), WithStdinOpen());
    ASSERT_EQ(holder.ReadLine(), "held") << holder.Err();

    const ChildResult result = RunToEnd(Cli({GetParam(), Path("terv.sta")}));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("egy másik program használja"), std::string::npos) << result.err;

    holder.CloseStdin();
    const int status = holder.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << holder.Err();
    EXPECT_TRUE(ReadBytes(Path("terv.sta")) == before);
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldFileTest, ::testing::Values("info", "run", "check"));

} // namespace
