// A full disk, played with a lowered file-size limit in the child: writes past it fail with
// EFBIG as they would with ENOSPC.
#include "FaultFixture.h"

#include <sys/wait.h>

#include <string>

namespace {

// Room for the new log file and a few dozen records, not for hundreds.
constexpr long LogSizeLimit = 28 * 1024;
constexpr int DesignCases = 3000;

class DiskFullTest : public FaultTest {};

TEST_F(DiskFullTest, AGrowingMeasurementLogFailsAndKeepsEveryAcknowledgedRecord) {
    const std::string log = Path("log.sta");
    ChildProcess writer(LogWriter({"log", log, "100000"}), WithFileSizeLimit(LogSizeLimit));
    int acknowledged = 0;
    while (const auto line = writer.ReadLine()) {
        acknowledged = std::stoi(*line);
    }
    const int status = writer.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(writer.Err().find("nem sikerült"), std::string::npos) << writer.Err();
    EXPECT_GT(acknowledged, 0);
    EXPECT_TRUE(LogHoldsWholeRecords(log, acknowledged));
}

TEST_F(DiskFullTest, ARunThatCannotGrowTheDesignFailsAndLeavesItByteIdentical) {
    MakeDesign("terv.sta", DesignCases);
    const std::string before = ReadBytes(Path("terv.sta"));
    const auto entries = Entries();
    const ChildResult run = RunToEnd(Cli({"run", Path("terv.sta")}),
                                     WithFileSizeLimit(static_cast<long>(before.size())));
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find("A fájl nem változott"), std::string::npos) << run.err;
    EXPECT_TRUE(ReadBytes(Path("terv.sta")) == before);
    EXPECT_EQ(Entries(), entries);
}

} // namespace
