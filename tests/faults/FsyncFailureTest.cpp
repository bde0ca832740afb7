// fsync and fdatasync failing with EIO, injected by strace into the real command line: a
// command whose data did not reach the disk must fail and leave nothing half done.
#include "FaultFixture.h"
#include "TracedRun.h"

#include <filesystem>
#include <string>

namespace {

constexpr int DesignCases = 2000;

struct SyncFault {
    const char* name;
    const char* when; // strace's call numbers that fail
};

class FsyncFailureTest : public FaultTest, public ::testing::WithParamInterface<SyncFault> {
protected:
    void SetUp() override {
        strace_ = UsableStrace();
        if (!strace_) {
            GTEST_SKIP() << "strace is missing or cannot trace here; fsync failures are not tested";
        }
    }

    std::vector<std::string> UnderFault(const std::vector<std::string>& argv) const {
        return Traced(*strace_,
                      {std::string("inject=fsync,fdatasync:error=EIO:when=") + GetParam().when},
                      argv);
    }

    std::optional<std::string> strace_;
};

// After a failed sync nobody knows which writes reached the disk: SQLite's journal brings the
// design back on the next open, or the commit had already happened.
TEST_P(FsyncFailureTest, RunFailsAndTheDesignIsUnchangedOrComplete) {
    MakeDesign("terv.sta", DesignCases);
    const std::string before = ReadBytes(Path("terv.sta"));
    const ChildResult run = RunToEnd(UnderFault(Cli({"run", Path("terv.sta")})));
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_NE(run.err.find("lemezhiba"), std::string::npos) << run.err;
    EXPECT_TRUE(DesignUnchangedOrComplete(Path("terv.sta"), before, DesignCases));
}

TEST_P(FsyncFailureTest, ImportFailsAndWritesNoFile) {
    WriteBytes(Path("adat.csv"), "X1,X2\n1,2\n3,4\n");
    const ChildResult import =
        RunToEnd(UnderFault(Cli({"import", Path("adat.csv"), Path("adat.sta")})));
    EXPECT_EQ(import.exitCode, 4) << import.err;
    EXPECT_NE(import.err.find("lemezhiba"), std::string::npos) << import.err;
    EXPECT_EQ(Entries(), std::vector<std::string>{"adat.csv"});
}

INSTANTIATE_TEST_SUITE_P(Syncs, FsyncFailureTest,
                         ::testing::Values(SyncFault{"Every", "1+"},
                                           SyncFault{"FromTheSecond", "2+"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
