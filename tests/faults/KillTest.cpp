// SIGKILL at many points, chosen from a fixed seed so a failure can be replayed: after the
// k-th acknowledged record of a measurement log, and after a random amount of the command
// line's progress output, including the moment its simulation shows 100% and commits.
#include "FaultFixture.h"

#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int Kills = 50;
constexpr unsigned Seed = 20261215;
constexpr int DesignCases = 3000;

class KillTest : public FaultTest {};

TEST_F(KillTest, AKilledMeasurementLogKeepsEveryAcknowledgedRecordAndNoHalfRecord) {
    std::mt19937 random(Seed);
    std::uniform_int_distribution<int> records(0, 8);
    for (int i = 0; i < Kills; ++i) {
        const int k = records(random);
        const std::string log = Path("log" + std::to_string(i) + ".sta");
        ChildProcess writer(LogWriter({"log", log, "100000"}));
        for (int seen = 0; seen < k; ++seen) {
            ASSERT_TRUE(writer.ReadLine()) << "the log ended early: " << writer.Err();
        }
        writer.Kill();
        // Killed before its first record, the log may not have been created yet.
        if (k > 0 || std::filesystem::exists(log)) {
            EXPECT_TRUE(LogHoldsWholeRecords(log, k)) << "killed after record " << k;
        }
    }
}

TEST_F(KillTest, AKilledRunLeavesTheDesignUnchangedOrComplete) {
    MakeDesign("terv.sta", DesignCases);
    const std::string design = Path("terv.sta");
    const std::string before = ReadBytes(design);

    // One undisturbed run tells how much progress output there is to cut into.
    ChildProcess full(Cli({"run", design}), WithStderrOnTerminal());
    const std::size_t outputBytes = full.ReadTerminal(SIZE_MAX).size();
    ASSERT_EQ(full.Wait(), 0);
    ASSERT_GT(outputBytes, 0u);

    std::mt19937 random(Seed);
    std::uniform_int_distribution<std::size_t> cut(0, outputBytes);
    for (int i = 0; i < Kills; ++i) {
        WriteBytes(design, before);
        std::filesystem::remove(design + "-journal");
        ChildProcess run(Cli({"run", design}), WithStderrOnTerminal());
        // Every fifth kill lands where the simulation has finished and the commit begins.
        const bool atCommit = i % 5 == 0;
        if (atCommit) {
            ASSERT_TRUE(run.ReadTerminalUntil("Szimuláció"));
            ASSERT_TRUE(run.ReadTerminalUntil("100%"));
        } else {
            run.ReadTerminal(cut(random));
        }
        run.Kill();
        EXPECT_TRUE(DesignUnchangedOrComplete(design, before, DesignCases))
            << "kill " << i << (atCommit ? " after 100%" : "");
    }
}

} // namespace
