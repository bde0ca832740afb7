// What a script relies on: an exit status per outcome of every command, "-" for standard input
// and output, nothing but data on standard output, and messages that read the same whatever
// the locale.
#include "CliRunFixture.h"
#include "StaFile.h"

#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

// Environment variables that the child processes see, for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<const char*> names, const char* value) {
        for (const char* name : names) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name, value, 1);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Shipped ranges: x1 0..240, x2 210..490, x3 0..100.
class CliConventionsTest : public CliRunTest {
protected:
    // `run` works whatever the build's own series mode is.
    CliConventionsTest() { program_ = MERESSZIM_CLI_SERIES_ON; }

    void SetUp() override {
        CliRunTest::SetUp();
        MakeSta("jo.sta", {"X1", "X2", "X3"}, {{0, 210, 0}, {240, 490, 100}});
        MakeSta("hibas.sta", {"X1", "X2", "X3"}, {{120, 7.96, 50}, {250, 350, 50}});
        MakeSta("futas.sta", {"Futás", "A", "B", "C"}, {{1, 40, 250, 20}});
        Write("good.csv", "a;b\n1,5;2\n");
        // Text would read as an empty cell; a number no cell can hold is refused.
        Write("bad.csv", "a;b\n1;1e999\n");
        // Plain text is a one-column CSV; a PDF is no data file of any format.
        Write("not.sta", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n");
    }
    void MakeSta(const std::string& name, const std::vector<std::string>& names,
                 const std::vector<std::vector<double>>& cases) const {
        const auto variables = static_cast<std::int16_t>(names.size());
        const StaHandle h =
            StaCreateFile(variables, static_cast<std::int32_t>(cases.size()), Path(name).c_str());
        ASSERT_NE(h, 0) << StaLastError();
        for (std::int16_t v = 1; v <= variables; ++v) {
            StaSetVarName(h, v, names[static_cast<std::size_t>(v - 1)].c_str());
            for (std::size_t c = 0; c < cases.size(); ++c) {
                StaSetData(h, v, static_cast<std::int32_t>(c + 1),
                           cases[c][static_cast<std::size_t>(v - 1)]);
            }
        }
        ASSERT_EQ(StaCloseFile(h), StaOk);
    }
};

struct StatusCase {
    const char* name;
    const char* arguments;
    int status;
    const char* program = MERESSZIM_CLI_SERIES_ON;
};

class CliExitStatus : public CliConventionsTest,
                      public ::testing::WithParamInterface<StatusCase> {};

// 0 success, 1 the design does not fit the experiment, 2 usage, 3 no series mode in this
// build, 4 a file could not be read or written. Data only on standard output: a failed command
// writes nothing there, except the list of bad values of `check`.
TEST_P(CliExitStatus, TellsTheOutcomeApart) {
    const StatusCase& row = GetParam();
    program_ = row.program;
    const CliResult r = Cli(row.arguments);
    EXPECT_EQ(r.exitCode, row.status) << r.err;
    if (row.status != 0) {
        EXPECT_TRUE(r.err.starts_with("meresszim-cli: ")) << r.err;
        if (!std::string_view(row.arguments).starts_with("check hibas")) {
            EXPECT_EQ(r.out, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PerCommand, CliExitStatus,
    ::testing::Values(
        StatusCase{"InfoOk", "info jo.sta", 0}, StatusCase{"InfoFromStdin", "info - <jo.sta", 0},
        StatusCase{"InfoMissingFile", "info nincs.sta", 4},
        StatusCase{"InfoNotADataFile", "info not.sta", 4},
        StatusCase{"InfoNotADataFileOnStdin", "info - <not.sta", 4},
        StatusCase{"InfoOutputFull", "info jo.sta >/dev/full", 4},
        StatusCase{"InfoNoFile", "info", 2}, StatusCase{"InfoTwoFiles", "info jo.sta jo.sta", 2},
        StatusCase{"ExportOk", "export jo.sta -o ki.csv", 0},
        StatusCase{"ExportToStdout", "export jo.sta -o -", 0},
        StatusCase{"ExportMissingFile", "export nincs.sta -o -", 4},
        StatusCase{"ExportOntoADevice", "export jo.sta -o /dev/null", 4},
        StatusCase{"ExportOutputFull", "export jo.sta -o - >/dev/full", 4},
        StatusCase{"ExportMissingOptionValue", "export jo.sta -o", 2},
        StatusCase{"ImportOk", "import good.csv uj.sta", 0},
        StatusCase{"ImportFromStdin", "import - uj.sta <good.csv", 0},
        StatusCase{"ImportOutOfRange", "import bad.csv uj.sta", 4},
        StatusCase{"ImportOutOfRangeOnStdin", "import - uj.sta <bad.csv", 4},
        StatusCase{"ImportOntoAnExistingFile", "import good.csv jo.sta", 4},
        StatusCase{"ImportMissingTarget", "import good.csv", 2},
        StatusCase{"CheckOk", "check jo.sta", 0}, StatusCase{"CheckQuiet", "check -q jo.sta", 0},
        StatusCase{"CheckOutOfRange", "check hibas.sta", 1},
        StatusCase{"CheckTooManyVariables", "check futas.sta", 1},
        StatusCase{"CheckFactorsPastTheEnd", "check futas.sta --first-factor 3", 1},
        StatusCase{"CheckWithFirstFactor", "check futas.sta --first-factor 2", 0},
        StatusCase{"CheckMissingFile", "check nincs.sta", 4},
        StatusCase{"CheckNotADataFile", "check not.sta", 4},
        StatusCase{"CheckListToAFullOutput", "check hibas.sta >/dev/full", 4},
        StatusCase{"CheckFirstFactorNotANumber", "check jo.sta --first-factor x", 2},
        StatusCase{"RunOk", "run jo.sta", 0}, StatusCase{"RunQuiet", "run --quiet jo.sta", 0},
        StatusCase{"RunOutOfRange", "run hibas.sta", 1},
        StatusCase{"RunTooManyVariables", "run futas.sta", 1},
        StatusCase{"RunMissingFile", "run nincs.sta", 4},
        StatusCase{"RunNotADataFile", "run not.sta", 4},
        StatusCase{"RunUnknownOption", "run jo.sta --fast", 2},
        StatusCase{"RunWithTheSeriesModeOff", "run jo.sta", 3, MERESSZIM_CLI_SERIES_OFF},
        StatusCase{"CheckWithTheSeriesModeOff", "check jo.sta", 0, MERESSZIM_CLI_SERIES_OFF},
        StatusCase{"NoCommand", "", 2}, StatusCase{"UnknownCommand", "frob", 2},
        StatusCase{"HelpOfAnUnknownCommand", "help frob", 2},
        StatusCase{"HelpWithTwoTopics", "help run check", 2},
        StatusCase{"UnknownGlobalOption", "--fast", 2}, StatusCase{"Version", "--version", 0},
        StatusCase{"HelpToAFullOutput", "--help >/dev/full", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliConventionsTest, DashReadsStandardInputAndWritesStandardOutput) {
    const CliResult file = Cli("export jo.sta");
    ASSERT_EQ(file.exitCode, 0) << file.err;
    EXPECT_EQ(file.out, "X1,X2,X3\n0,210,0\n240,490,100\n");
    EXPECT_EQ(Cli("export jo.sta -o -").out, file.out);
    EXPECT_EQ(Cli("export - -o - <jo.sta").out, file.out);
    EXPECT_EQ(Cli("export - --excel-hu <jo.sta").out,
              "\xEF\xBB\xBFX1;X2;X3\r\n0;210;0\r\n240;490;100\r\n");

    // A CSV through a pipe into a new file, and a new .sta file onto standard output.
    ASSERT_EQ(Cli("import - csoben.sta <good.csv").exitCode, 0);
    EXPECT_EQ(Cli("export csoben.sta").out, "a,b\n1.5,2\n");
    const CliResult piped = Cli("import good.csv - >kimenet.sta");
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(Cli("export kimenet.sta").out, "a,b\n1.5,2\n");
    EXPECT_EQ(Cli("info - <kimenet.sta").out, Cli("info kimenet.sta").out);
    // No file is named "-".
    EXPECT_FALSE(std::filesystem::exists(Path("-")));
}

TEST_F(CliConventionsTest, DashFailuresNameTheStreamAndLeaveNoTemporaryFiles) {
    const std::string temp = Path("tmp");
    std::filesystem::create_directory(temp);
    const ScopedEnvironment environment({"TMPDIR"}, temp.c_str());
    const CliResult bad = Cli("import - uj.sta <bad.csv");
    EXPECT_EQ(bad.exitCode, 4);
    EXPECT_TRUE(bad.err.starts_with("meresszim-cli: A(z) „-” adatfájl")) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(Path("uj.sta")));

    const CliResult missing = Cli("export nincs.sta -o -");
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_EQ(missing.out, "");

    const CliResult full = Cli("import good.csv - >/dev/full");
    EXPECT_EQ(full.exitCode, 4);
    EXPECT_NE(full.err.find("betelt a lemez"), std::string::npos) << full.err;

    const CliResult piped = Cli("export - <jo.sta");
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_empty(temp));
}

// Runs the program on a terminal and returns its exit status and what the terminal showed.
CliResult OnTerminal(const std::string& folder, std::vector<const char*> arguments) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        arguments.insert(arguments.begin(), MERESSZIM_CLI);
        arguments.push_back(nullptr);
        if (chdir(folder.c_str()) == 0) {
            execv(MERESSZIM_CLI, const_cast<char* const*>(arguments.data()));
        }
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, shown, ""};
}

TEST_F(CliConventionsTest, DataFileIsNotWrittenToATerminalButCsvIs) {
    const CliResult binary = OnTerminal(dir_, {"import", "good.csv", "-"});
    EXPECT_EQ(binary.exitCode, 2);
    EXPECT_NE(binary.out.find("Adatfájlt nem ír a terminálra."), std::string::npos) << binary.out;
    EXPECT_EQ(binary.out.find("SQLite"), std::string::npos);
    const CliResult text = OnTerminal(dir_, {"export", "jo.sta", "-o", "-"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("X1,X2,X3"), std::string::npos) << text.out;
}

// Numbers in messages have the decimal comma of the Hungarian texts, whatever the locale; the
// data written for programs keeps its own format.
TEST_F(CliConventionsTest, NumbersInMessagesDoNotDependOnTheLocale) {
    const std::string violation = "A(z) 1. eset x2 faktora (2. változó) 7,96, de 210 és 490 "
                                  "között kell lennie.";
    for (const char* locale : {"hu_HU.UTF-8", "en_US.UTF-8", "C"}) {
        const ScopedEnvironment environment({"LC_ALL", "LANG"}, locale);
        const CliResult check = Cli("check hibas.sta");
        EXPECT_EQ(check.exitCode, 1) << locale;
        EXPECT_TRUE(check.out.starts_with(violation + "\n")) << locale << ": " << check.out;
        EXPECT_EQ(Cli("run hibas.sta").err,
                  "meresszim-cli: " + violation + " A fájl nem változott.\n")
            << locale;
        EXPECT_EQ(Cli("export hibas.sta").out, "X1,X2,X3\n120,7.96,50\n250,350,50\n") << locale;
    }
}

// Summaries are messages: on the error stream, silenced by -q; standard output stays empty.
TEST_F(CliConventionsTest, SummariesGoToStandardErrorAndQuietSilencesThem) {
    const CliResult run = Cli("run jo.sta");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "meresszim-cli: 2 eset eredménye a(z) 4. változóba (EREDMENY) került.\n");
    const CliResult quiet = Cli("run -q jo.sta --first-factor 1");
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out + quiet.err, "");
    const CliResult check = Cli("check --quiet jo.sta --first-factor 1");
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out + check.err, "");
    // -q silences success only.
    const CliResult bad = Cli("check -q hibas.sta");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("2 faktorérték"), std::string::npos);
}

// Once the results are committed the run has succeeded, even when nothing can be printed: a
// script that retried would add a second result variable.
TEST_F(CliConventionsTest, RunThatCommittedSucceedsWhenItsStreamsAreFull) {
    // The fixture's own redirection of the error stream then applies to `echo` only.
    Cli("run jo.sta >/dev/full 2>/dev/full; echo $? >status.txt");
    EXPECT_EQ(Read(Path("status.txt")), "0\n");
    const CliResult info = Cli("info jo.sta");
    EXPECT_NE(info.out.find("Változók száma: 4\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("     4  EREDMENY\n"), std::string::npos) << info.out;
}

// The most variables a file may hold: a 16-bit counter would wrap after the last one.
TEST_F(CliConventionsTest, ThirtyTwoThousandSevenHundredSixtySevenVariables) {
    std::string header;
    std::string values;
    for (int v = 1; v <= 32767; ++v) {
        header += (v > 1 ? "," : "") + ("V" + std::to_string(v));
        values += (v > 1 ? "," : "") + std::to_string(v % 10);
    }
    const std::string csv = header + "\n" + values + "\n";
    Write("szeles.csv", csv);
    const CliResult imported = Cli("import szeles.csv szeles.sta");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const CliResult info = Cli("info szeles.sta");
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Változók száma: 32767\nEsetek száma: 1\n"), std::string::npos);
    EXPECT_TRUE(info.out.ends_with(" 32766  V32766\n 32767  V32767\n"));
    const CliResult exported = Cli("export szeles.sta");
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, csv);
}

// Names are shown as text: escape sequences in them cannot steer the terminal.
TEST_F(CliConventionsTest, InfoShowsControlCharactersInNamesEscaped) {
    MakeSta("nevek.sta",
            {"\x1B[31mPiros", "Tab\there", "Csengő\x07",
             "C1\xC2\x9B"
             "2J"},
            {});
    const CliResult info = Cli("info nevek.sta");
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("     1  \\x1B[31mPiros\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("     2  Tab\\x09here\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("     3  Csengő\\x07\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("     4  C1\\xC2\\x9B2J\n"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find('\x1B'), std::string::npos);
}

// An argument echoed in a message is escaped and cut short.
TEST_F(CliConventionsTest, EchoedArgumentsAreEscapedAndCut) {
    const CliResult r = Cli("\"$(printf 'x\\033]0;cim\\007')\"");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "meresszim-cli: Ismeretlen parancs: „x\\x1B]0;cim\\x07”. (Segítség: "
                     "meresszim-cli --help)\n");
    const CliResult longer = Cli(std::string(5000, 'a'));
    EXPECT_EQ(longer.exitCode, 2);
    EXPECT_LT(longer.err.size(), 200u);
    EXPECT_NE(longer.err.find(std::string(80, 'a') + "…”"), std::string::npos) << longer.err;
}

} // namespace
