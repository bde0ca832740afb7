// fsync and fdatasync failing with EIO, injected by strace into the real command line: a
// command whose data did not reach the disk must fail and leave nothing half done.
#include "FaultFixture.h"

#include <cstdlib>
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
        FaultTest::SetUp();
        strace_ = FindProgram("strace");
        if (!strace_) {
            GTEST_SKIP() << "strace is not installed; fsync failures are not tested";
        }
        // A container may forbid tracing: try it once on a harmless program.
        if (RunToEnd({*strace_, "-o", "/dev/null", "/bin/true"}).exitCode != 0) {
            GTEST_SKIP() << "strace cannot trace here; fsync failures are not tested";
        }
    }

    std::vector<std::string> UnderFault(const std::vector<std::string>& argv) const {
        // LeakSanitizer cannot work under ptrace: in a sanitized build it would end the traced
        // program with a status of its own instead of the program's.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> traced{
            "/usr/bin/env",
            std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0",
            *strace_,
            "-f",
            "-o",
            "/dev/null",
            "-e",
            std::string("inject=fsync,fdatasync:error=EIO:when=") + GetParam().when};
        traced.insert(traced.end(), argv.begin(), argv.end());
        return traced;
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
