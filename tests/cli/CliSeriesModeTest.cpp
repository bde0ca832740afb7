// The series-mode switch of the configuration: with the mode off `run` is refused before the
// design is touched, with its own exit status, while every other command works.
#include "CliRunFixture.h"
#include "ConfigConversions.h"
#include "ConfigText.h"
#include "StartupConfig.h"

namespace {

const char Design[] = "X1,X2,X3\n0,210,0\n240,490,100\n";

class SeriesModeOff : public CliRunTest {
protected:
    SeriesModeOff() { program_ = MERESSZIM_CLI_SERIES_OFF; }
};

TEST_F(SeriesModeOff, RunIsRefusedAndTheDesignStaysAsItWas) {
    Write("terv.csv", Design);
    ASSERT_EQ(Cli("import terv.csv terv.sta").exitCode, 0);
    const std::string before = Read(Path("terv.sta"));

    const CliResult run = Cli("run terv.sta");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.err, "meresszim-cli: a mérési sorozat mód ebben a programváltozatban nincs "
                       "bekapcsolva, ezért kísérleti terv nem futtatható.\n");
    EXPECT_EQ(Read(Path("terv.sta")), before);

    // Refused before any file is looked at: a missing design gets the same answer.
    EXPECT_EQ(Cli("run nincs.sta").exitCode, 3);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"terv.csv", "terv.sta"}));
}

TEST_F(SeriesModeOff, RunStillShowsItsHelp) {
    const CliResult help = Cli("run --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("mérési\nsorozat módot"), std::string::npos) << help.out;
}

TEST_F(SeriesModeOff, EveryOtherCommandWorks) {
    Write("terv.csv", Design);
    for (const char* command :
         {"import terv.csv terv.sta", "info terv.sta", "check terv.sta", "export terv.sta"}) {
        const CliResult result = Cli(command);
        EXPECT_EQ(result.exitCode, 0) << command << ": " << result.err;
    }
}

TEST_F(CliRunTest, TheProgramAsBuiltFollowsItsTable) {
    const bool enabled =
        TextAsBoolean(ConfigId::SeriesModeEnabled,
                      ConfigTextTable::Shipped().Require(ConfigId::SeriesModeEnabled));
    Write("terv.csv", Design);
    ASSERT_EQ(Cli("import terv.csv terv.sta").exitCode, 0);
    EXPECT_EQ(Cli("run terv.sta").exitCode, enabled ? 0 : 3);
}

} // namespace
