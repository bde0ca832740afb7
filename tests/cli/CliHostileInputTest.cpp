// Input that is hostile or unlucky: names longer than a .sta file holds, inputs that are not
// regular files, and standard input through "-".
#include "CliRunFixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

class CliHostileInputTest : public CliRunTest {
protected:
    // The private folders of "-" go into tmp/ of the test's folder.
    void SetUp() override {
        CliRunTest::SetUp();
        std::filesystem::create_directory(Path("tmp"));
        const char* old = std::getenv("TMPDIR");
        oldTmp_ = old ? old : "";
        hadTmp_ = old != nullptr;
        setenv("TMPDIR", Path("tmp").c_str(), 1);
    }
    void TearDown() override {
        hadTmp_ ? setenv("TMPDIR", oldTmp_.c_str(), 1) : unsetenv("TMPDIR");
        CliRunTest::TearDown();
    }
    bool TmpEmpty() const { return std::filesystem::is_empty(Path("tmp")); }

private:
    std::string oldTmp_;
    bool hadTmp_ = false;
};

// 59 characters, 69 bytes of UTF-8: a .sta file holds 63 bytes of a name.
const std::string LongTitle = "Átlagos hőmérséklet a reaktor kimenetén, öt mérés időátlaga";

TEST_F(CliHostileInputTest, NamesLongerThanAStaFileHoldsAreRefusedBeforeWriting) {
    ASSERT_GT(LongTitle.size(), 63u);
    Write("hosszu.csv", "a;" + LongTitle + "\n1;2\n");
    const CliResult imported = Cli("import hosszu.csv uj.sta");
    EXPECT_EQ(imported.exitCode, 4);
    EXPECT_NE(imported.err.find("2. változó neve"), std::string::npos) << imported.err;
    EXPECT_NE(imported.err.find("legfeljebb 63 bájt"), std::string::npos) << imported.err;
    EXPECT_FALSE(std::filesystem::exists(Path("uj.sta")));

    // The same through a spreadsheet and standard output: nothing on the output.
    ASSERT_EQ(Cli("import hosszu.csv uj.xlsx").exitCode, 0);
    const CliResult piped = Cli("import uj.xlsx - >ki2.sta");
    EXPECT_EQ(piped.exitCode, 4);
    EXPECT_EQ(std::filesystem::file_size(Path("ki2.sta")), 0u);
    const CliResult named = Cli("export uj.xlsx -o ki3.sta");
    EXPECT_EQ(named.exitCode, 4) << named.err;
    EXPECT_FALSE(std::filesystem::exists(Path("ki3.sta")));

    // 63 bytes are kept whole, and the file opens again.
    const std::string fits(63, 'x');
    Write("rovid.csv", "a;" + fits + "\n1;2\n");
    ASSERT_EQ(Cli("import rovid.csv rovid.sta").exitCode, 0);
    const CliResult back = Cli("export rovid.sta");
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, "a," + fits + "\n1,2\n");
}

TEST_F(CliHostileInputTest, StreamFolderIsRemovedWhenTheReaderOfTheOutputGoesAway) {
    std::string csv = "a,b,c\n";
    for (int i = 0; i < 60'000; ++i) {
        csv += std::to_string(i) + ",2.25,3\n";
    }
    Write("nagy.csv", csv);
    ASSERT_EQ(Cli("import nagy.csv nagy.sta").exitCode, 0);
    // head takes 10 bytes and goes: the next write raises SIGPIPE.
    const CliResult cut = Cli("export nagy.sta -o - | head -c 10");
    EXPECT_EQ(cut.out, "a,b,c\n0,2.");
    EXPECT_TRUE(TmpEmpty());
}

TEST_F(CliHostileInputTest, StreamFolderIsRemovedWhenTheProgramIsTerminated) {
    for (const int signal : {SIGTERM, SIGINT}) {
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        const pid_t child = fork();
        if (child == 0) {
            dup2(input[0], STDIN_FILENO);
            close(input[0]);
            close(input[1]);
            if (chdir(dir_.c_str()) == 0) {
                execl(MERESSZIM_CLI, MERESSZIM_CLI, "import", "-", "uj.sta", nullptr);
            }
            _exit(127);
        }
        close(input[0]);
        // Standard input is being copied once the copy exists in the private folder.
        ASSERT_EQ(write(input[1], "a;b\n", 4), 4);
        bool copying = false;
        for (int tries = 0; tries < 20'000 && !copying; ++tries) {
            for (const auto& folder : std::filesystem::directory_iterator(Path("tmp"))) {
                copying = copying || std::filesystem::exists(folder.path() / "bemenet");
            }
            if (!copying) {
                usleep(1000);
            }
        }
        ASSERT_TRUE(copying);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        close(input[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(TmpEmpty()) << signal;
        EXPECT_FALSE(std::filesystem::exists(Path("uj.sta")));
    }
}

// Both opens could take the shared lock, then neither the exclusive one: both were refused.
TEST_F(CliHostileInputTest, OfTwoRunsStartedTogetherOnOneFileExactlyOneWins) {
    Write("terv.csv", "X1;X2;X3\n120;350;50\n0;210;0\n");
    ASSERT_EQ(Cli("import terv.csv terv.sta").exitCode, 0);
    for (int round = 0; round < 12; ++round) {
        program_ = MERESSZIM_CLI_SERIES_ON;
        std::filesystem::copy_file(Path("terv.sta"), Path("r.sta"),
                                   std::filesystem::copy_options::overwrite_existing);
        const CliResult both = Cli("run -q r.sta 2>a.txt & a=$!; '" MERESSZIM_CLI_SERIES_ON
                                   "' run -q r.sta 2>b.txt; b=$?; wait $a; echo $? $b");
        const bool firstWon = both.out == "0 4\n";
        const bool secondWon = both.out == "4 0\n";
        EXPECT_TRUE(firstWon || secondWon) << "round " << round << ": " << both.out << both.err;
        const CliResult exported = Cli("export r.sta");
        EXPECT_TRUE(exported.out.starts_with("X1,X2,X3,EREDMENY\n")) << exported.out;
        program_ = MERESSZIM_CLI;
    }
}

struct NotRegularCase {
    const char* name;
    const char* arguments;
};

class CliNotRegularInput : public CliHostileInputTest,
                           public ::testing::WithParamInterface<NotRegularCase> {};

// Every command that reads a file refuses a FIFO at once, naming it; before, each waited for a
// writer forever. The run is bounded so that a regression fails instead of hanging.
TEST_P(CliNotRegularInput, IsRefusedNamingWhatItIs) {
    ASSERT_EQ(mkfifo(Path("cso.sta").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(Path("cso.csv").c_str(), 0600), 0);
    program_ = "timeout";
    const CliResult result =
        Cli(std::string("20 '") + MERESSZIM_CLI_SERIES_ON + "' " + GetParam().arguments);
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_NE(result.err.find("nem közönséges fájl, hanem egy csővezeték (FIFO)"),
              std::string::npos)
        << result.err;
}

INSTANTIATE_TEST_SUITE_P(Commands, CliNotRegularInput,
                         ::testing::Values(NotRegularCase{"Info", "info cso.sta"},
                                           NotRegularCase{"Check", "check cso.sta"},
                                           NotRegularCase{"Run", "run cso.sta"},
                                           NotRegularCase{"Export", "export cso.sta -o ki.csv"},
                                           NotRegularCase{"Import", "import cso.csv ki.sta"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
