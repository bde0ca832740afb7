// `run` and `check` on real design files: exit codes, what reaches the user, and that a
// failed or killed run leaves the design file exactly as it was. The program runs with the
// series mode switched on by its configuration.
#include "CliRunFixture.h"
#include "DataFileContents.h"
#include "StaFile.h"

#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

// Shipped ranges: x1 0..240, x2 210..490, x3 0..100.
const char GoodDesign[] = "X1,X2,X3\n0,210,0\n240,490,100\n120,350,50\n";
// Factor columns without the factors' names: only the position rule can place them.
const char RunNumberDesign[] = "Futás,A,B,C\n1,40,250,20\n2,200,450,80\n";
const char BadDesign[] = "X1,X2,X3\n120,350,50\n250,350,50\n120,350,101\n";

class CliDesignTest : public CliRunTest {
protected:
    CliDesignTest() { program_ = MERESSZIM_CLI_SERIES_ON; }

    void Import(const std::string& name, const char* csv) {
        Write(name + ".csv", csv);
        ASSERT_EQ(Cli("import " + name + ".csv " + name + ".sta").exitCode, 0);
    }
    // Names and cells of a file, read through the library.
    DataFileContents ReadTable(const std::string& name) const {
        DataFileContents t = ReadDataFile(Path(name));
        EXPECT_TRUE(t.ok) << t.error;
        return t;
    }
};

TEST_F(CliDesignTest, RunAppendsOneNonZeroResultPerCase) {
    Import("terv", GoodDesign);
    const CliResult run = Cli("run terv.sta");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "meresszim-cli: 3 eset eredménye a(z) 4. változóba (EREDMENY) került.\n");
    const DataFileContents t = ReadTable("terv.sta");
    EXPECT_EQ(t.names, (std::vector<std::string>{"X1", "X2", "X3", "EREDMENY"}));
    for (const auto& row : t.cases) {
        ASSERT_EQ(row.size(), 4u);
        EXPECT_NE(row[3], 0.0);
        EXPECT_TRUE(std::isfinite(row[3]));
    }
    // A second run (the file now has a fourth variable) adds a second result variable after
    // the last one.
    ASSERT_EQ(Cli("run terv.sta --first-factor 1").exitCode, 0);
    EXPECT_EQ(ReadTable("terv.sta").names.size(), 5u);
}

TEST_F(CliDesignTest, FirstFactorOptionReadsFactorsAfterOtherVariables) {
    Import("futas", RunNumberDesign);
    const std::string before = Read(Path("futas.sta"));
    const CliResult refused = Cli("run futas.sta");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--first-factor"), std::string::npos) << refused.err;
    // The run numbers 1, 2 of the first variable are recognised for what they are.
    EXPECT_NE(refused.err.find("Az 1. változó értékei 1, 2, 3, … (az esetek sorszámai), ezért "
                               "sorszámoszlopnak látszik"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(Read(Path("futas.sta")), before);

    const CliResult run = Cli("run futas.sta --first-factor 2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const DataFileContents t = ReadTable("futas.sta");
    EXPECT_EQ(t.names.back(), "EREDMENY");
    EXPECT_EQ(t.cases[1][0], 2); // the run number is untouched
}

TEST_F(CliDesignTest, TheFactorsNamesPlaceThemWhereverTheyStand) {
    // x1 240 and x2 210 give the largest response, x1 0 and x2 490 the smallest; reversed
    // columns read by position would give x1 = 0..100 and x2 = X2 but x3 = 240, out of range.
    Import("forditott", "X3,X2,X1\n50,210,240\n50,490,0\n");
    Import("sorszamos", "Futás,x1,x2,x3\n1,240,210,50\n2,0,490,50\n");
    for (const char* name : {"forditott.sta", "sorszamos.sta"}) {
        const CliResult check = Cli(std::string("check ") + name);
        EXPECT_EQ(check.exitCode, 0) << name << ": " << check.err;
        const CliResult run = Cli(std::string("run ") + name);
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        const DataFileContents t = ReadTable(name);
        const std::size_t result = t.names.size() - 1;
        EXPECT_GT(t.cases[0][result], t.cases[1][result] * 10) << name;
    }
    const CliResult run = Cli("run forditott.sta -q --first-factor 1");
    EXPECT_EQ(run.exitCode, 1); // x1 = 50... x3 = 240 by position: out of range
    EXPECT_NE(run.err.find("Figyelem: a(z) 1. változó neve X3, de a sorrend szerint az x1 faktor "
                           "áll benne"),
              std::string::npos)
        << run.err;
    const CliResult info = Cli("info forditott.sta");
    EXPECT_NE(info.out.find("Megjegyzés: a faktorok a nevük szerint: x1 = 3. változó, x2 = 2. "
                            "változó, x3 = 1. változó"),
              std::string::npos)
        << info.out;
}

struct RefusalCase {
    const char* name;
    const char* arguments;
    int exitCode;
    const char* inMessage;
};

class CliDesignRefusal : public CliDesignTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CliDesignRefusal, LeavesTheDesignUnchanged) {
    const RefusalCase& c = GetParam();
    Import("hibas", BadDesign);
    const std::string before = Read(Path("hibas.sta"));
    const CliResult r = Cli(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(Read(Path("hibas.sta")), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliDesignRefusal,
    ::testing::Values(
        RefusalCase{"OutOfRangeNamesCaseFactorAndRange", "run hibas.sta", 1,
                    "meresszim-cli: A(z) 2. eset x1 faktora (1. változó) 250, de 0 és 240 "
                    "között kell lennie. A fájl nem változott.\n"},
        RefusalCase{"FirstFactorZero", "run hibas.sta --first-factor 0", 2, "--first-factor"},
        RefusalCase{"FactorsPastTheLastVariable", "run hibas.sta --first-factor 2", 1,
                    "nem fér el"},
        RefusalCase{"MissingFile", "run nincs.sta", 4, "„nincs.sta”"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliDesignTest, CheckListsEveryViolation) {
    Import("hibas", BadDesign);
    const CliResult bad = Cli("check hibas.sta");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.out, "A(z) 2. eset x1 faktora (1. változó) 250, de 0 és 240 között kell "
                       "lennie.\n"
                       "A(z) 3. eset x3 faktora (3. változó) 101, de 0 és 100 között kell "
                       "lennie.\n");
    EXPECT_EQ(bad.err, "meresszim-cli: 2 faktorérték kívül esik a megengedett tartományon vagy "
                       "nem szám.\n");

    Import("jo", GoodDesign);
    const CliResult good = Cli("check jo.sta");
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.out, "");
    EXPECT_EQ(good.err, "meresszim-cli: Minden faktorérték a megengedett tartományon belül van.\n");
}

// R's write.csv2 puts the row names first, in a column without a name. Factor columns named
// x1..x3 are found by their names; unnamed ones leave the run-number hint to say what to do.
TEST_F(CliDesignTest, AnUnnamedFirstColumnIsNamedAsRowNumbers) {
    Write("r.csv", "\"\";\"X1\";\"X2\";\"X3\"\n7;40;250;20\n9;200;450;80\n");
    const CliResult byName = Cli("run r.csv");
    EXPECT_EQ(byName.exitCode, 0) << byName.err;
    EXPECT_NE(byName.err.find("A faktorok a nevük szerint: x1 = 2. változó"), std::string::npos)
        << byName.err;

    Write("s.csv", "\"\";\"a\";\"b\";\"c\"\n7;40;250;20\n9;200;450;80\n");
    const CliResult refused = Cli("run s.csv");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Az 1. változónak nincs neve, ezért sorszámoszlopnak látszik"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--first-factor 2"), std::string::npos);
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_NE(Cli("info s.csv").out.find("Megjegyzés: Az 1. változónak nincs neve"),
              std::string::npos);
    EXPECT_EQ(Cli("run s.csv --first-factor 2").exitCode, 0);
}

// A design saved by a Hungarian spreadsheet runs in place: the results go into a new last
// column written in the file's own dialect, and every other byte stays.
TEST_F(CliDesignTest, ACsvDesignRunsInPlaceInItsOwnDialect) {
    const std::string design = "\xEF\xBB\xBFX1;X2;X3\r\n0;210;0\r\n240;490;100\r\n120,5;350;50\r\n";
    Write("terv.csv", design);
    const CliResult run = Cli("run terv.csv");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string after = Read(Path("terv.csv"));
    const std::vector<std::string> lines = {"\xEF\xBB\xBFX1;X2;X3;EREDMENY", "0;210;0;",
                                            "240;490;100;", "120,5;350;50;"};
    std::size_t at = 0;
    for (const std::string& start : lines) {
        ASSERT_EQ(after.compare(at, start.size(), start), 0) << after;
        const std::size_t end = after.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string result = after.substr(at + start.size(), end - at - start.size());
        if (at > 0) {
            EXPECT_EQ(result.find('.'), std::string::npos) << result; // decimal comma
            EXPECT_FALSE(result.empty());
        }
        at = end + 2;
    }
    EXPECT_EQ(at, after.size());
    EXPECT_EQ(ReadTable("terv.csv").names,
              (std::vector<std::string>{"X1", "X2", "X3", "EREDMENY"}));
}

// A column of remarks does not make a CSV design unreadable: its text reads as empty cells,
// as in a workbook, and stays as it was; a factor that is text is refused with its place.
TEST_F(CliDesignTest, TextInACsvIsReadLikeAWorkbooksTextCells) {
    Write("megj.csv", "X1;X2;X3;Megjegyzés\n0;210;0;első mérés\n240;490;100;\"ismételt; jó\"\n");
    const CliResult run = Cli("run megj.csv --first-factor 1");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string after = Read(Path("megj.csv"));
    EXPECT_EQ(after.rfind("X1;X2;X3;Megjegyzés;EREDMENY\n0;210;0;első mérés;", 0), 0u) << after;
    EXPECT_NE(after.find("\n240;490;100;\"ismételt; jó\";"), std::string::npos) << after;

    Write("szoveg.csv", "X1,X2,X3\n0,210,0\n240,sok,100\n");
    const std::string before = Read(Path("szoveg.csv"));
    const CliResult refused = Cli("run szoveg.csv");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "meresszim-cli: A(z) 2. eset x2 faktora (2. változó) üres vagy nem "
                           "szám. A fájl nem változott.\n");
    EXPECT_EQ(Read(Path("szoveg.csv")), before);
}

// Writes a design of `cases` in-range cases through the library.
void WriteLargeDesign(const std::string& path, std::int32_t cases) {
    const StaHandle h = StaCreateFile(3, cases, path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    for (std::int32_t c = 1; c <= cases; ++c) {
        StaSetData(h, 1, c, c % 241);
        StaSetData(h, 2, c, 210 + c % 281);
        StaSetData(h, 3, c, c % 101);
    }
    ASSERT_EQ(StaCloseFile(h), StaOk);
}

class CliDesignKill : public CliDesignTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CliDesignKill, RunKilledMidwayLeavesTheDesignByteIdentical) {
    const std::string name = std::string("nagy") + GetParam();
    WriteLargeDesign(Path(name), 300'000);
    const std::string before = Read(Path(name));

    // On a terminal the run draws its progress bar; once the simulation has passed 10% the
    // child is killed, well before its commit.
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(program_, program_, "run", Path(name).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    char buffer[256];
    bool midway = false;
    ssize_t n;
    while (!midway && (n = read(terminal, buffer, sizeof buffer)) > 0) {
        seen.append(buffer, static_cast<std::size_t>(n));
        const auto at = seen.rfind("Szimuláció");
        midway = at != std::string::npos && seen.find(" 1", at) != std::string::npos;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    ASSERT_TRUE(midway) << seen;
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(Read(Path(name)) == before, true);
    const DataFileContents t = ReadTable(name);
    EXPECT_EQ(t.names.size(), 3u);
    EXPECT_EQ(t.cases.size(), 300'000u);
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Formats, CliDesignKill, ::testing::Values(".sta", ".csv", ".xlsx", ".ods"),
                         [](const auto& info) { return std::string(info.param + 1); });

} // namespace
