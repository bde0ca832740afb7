// The build's check of the configuration table, run as the build runs it: the checker program on
// a table file. Every bad table is refused with a message that names the id (and its line); a
// good one is copied for the build; a warning does not stop the build.
#include "ConfigText.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// An empty text is not the same as nullptr: the id then stays in the table with "" as its text, as
// in the DecimalEmpty row.
struct Edit {
    int id;
    const char* text; // nullptr: the id is removed
};

// One table and the answer expected for it. In these rows an error goes with exit code 1 and a
// warning with 0. The name becomes part of the test's name, so it needs letters and digits only.
struct CheckCase {
    const char* name;
    std::vector<Edit> edits;
    const char* extraLines; // appended as they are
    int exitCode;
    const char* kind;    // "hiba" or "figyelmeztetés"
    // Not always the id that was edited: MinimumAboveMaximum changes text 1 but is reported at
    // text 2. The id must still be in the table after the edits, or looking up its line throws.
    int lineOfId;        // the message is placed at this id's line; -1: at no line
    const char* message; // a part of the message
};

// The exit code is -1 when the checker did not end by itself, for example after a crash, so a
// crash cannot be taken for a refusal, which is 1.
struct CheckRun {
    int exitCode;
    std::string err;
    bool copied;
};

std::string ReadFile(const std::filesystem::path& path) {
    return ReadBytes(path.string());
}

// Each test works in a temporary folder of its own, but all checks within one test write to the
// same output path. One test depends on that to see an earlier copy disappear.
class ConfigCheckTest : public ::testing::Test {
protected:
    // The shipped table with the edits, one `id "text"` a line, and the line of every id.
    std::string Table(const std::vector<Edit>& edits, std::map<int, int>& lines) const {
        // Every case starts from the shipped table, so its edits are the only difference. A change
        // to the shipped values can therefore change the expected messages and numbers too.
        ConfigTextTable table = ConfigTextTable::Shipped();
        for (const Edit& e : edits) {
            // The edits are applied in order, so a later edit of the same id wins.
            e.text ? table.Set(e.id, QString::fromUtf8(e.text)) : table.Remove(e.id);
        }
        std::string text = "# a table under test\n";
        int line = 2;
        for (const int id : table.Ids()) {
            // The ids come from the table itself, so each one has a text. A double quote inside a
            // text would not be escaped.
            text += std::to_string(id) + " \"" + table.Text(id)->toStdString() + "\"\n";
            lines[id] = line++;
        }
        return text;
    }

    // Runs the checker through the shell, as a build step would, and collects what it left behind:
    // status, messages and copy.
    CheckRun Check(const std::string& input) const {
        // The folder "checked" is not created here. The checker has to make it, or no good table
        // would ever count as copied.
        const std::filesystem::path output = dir_ / "checked" / "configtext.txt";
        // The single quotes let paths contain spaces, but a path must not contain a single quote
        // itself. Standard error goes to a file because std::system returns nothing but the
        // status.
        const std::string command = std::string("'" MERESSZIM_CONFIGCHECK "' '") + input + "' '" +
                                    output.string() + "' 2>'" + (dir_ / "stderr.txt").string() +
                                    "'";
        // This is a wait status, not the exit code: on Linux an exit with 1 arrives as 256, and
        // WEXITSTATUS turns it back into 1.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir_ / "stderr.txt"),
                std::filesystem::exists(output)};
    }

    // Declared before dir_, which is initialised from it. It also has to live as long as the test,
    // since the files are inside it.
    TempFolder folder_;
    const std::filesystem::path dir_{folder_.Root()};
};

// Also used for tables that only cause a warning, despite its name; the exit code in the row tells
// the two apart.
class BadTable : public ConfigCheckTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(BadTable, IsReportedAtItsIdAndLine) {
    const CheckCase& c = GetParam();
    // Filled by Table and read only when the row names an id.
    std::map<int, int> lines;
    const std::string path = (dir_ / "tabla.txt").string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the checker opens it.
    std::ofstream(path) << Table(c.edits, lines) << c.extraLines;

    const CheckRun run = Check(path);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // Ties the copy to the exit code: a refused table must leave no copy, while one with only
    // warnings must be copied.
    EXPECT_EQ(run.copied, c.exitCode == 0);
    const std::string where =
        c.lineOfId < 0 ? path : path + ":" + std::to_string(lines.at(c.lineOfId));
    const std::string expected = where + ": " + c.kind + ": ";
    // Searched for rather than compared with the whole output, because one table can cause several
    // messages: a changed value may break more than one rule.
    EXPECT_NE(run.err.find(expected), std::string::npos) << "expected " << expected << "\n"
                                                         << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

// Shipped model: M = 12 (z1 - 4,3)^2 + 2,3 (z2 + 5)^2 + 4 (z1 - 4,3) + 21 (z2 + 5) - 50 lies
// between 33,58 (x1 = 240, x2 = 210) and 1003,18 over the box; the noise stays within +-22,36.
INSTANTIATE_TEST_SUITE_P(
    Table, BadTable,
    ::testing::Values(
        CheckCase{"MissingId",
                  {{107, nullptr}},
                  "",
                  1,
                  "hiba",
                  -1,
                  "A(z) 107. számú konfigurációs szöveg hiányzik."},
        CheckCase{"MissingFactorCount",
                  {{0, nullptr}},
                  "",
                  1,
                  "hiba",
                  -1,
                  "A 0. számú konfigurációs szöveg (a faktorok száma) hiányzik."},
        CheckCase{"FourFactorsRunPastTheBlocks",
                  {{0, "4"}},
                  "",
                  1,
                  "hiba",
                  -1,
                  "A(z) 16. számú konfigurációs szöveg hiányzik."},
        CheckCase{"FactorCountNoNumber", {{0, "három"}}, "", 1, "hiba", 0, "nem szám"},
        CheckCase{"NoFactors", {{0, "0"}}, "", 1, "hiba", 0, "1 és 19 között"},
        CheckCase{"TwentyFactors", {{0, "20"}}, "", 1, "hiba", 0, "1 és 19 között"},
        CheckCase{"DecimalNoNumber",
                  {{7, "abc"}},
                  "",
                  1,
                  "hiba",
                  7,
                  "(„abc”) nem szám; a program 0-nak venné."},
        CheckCase{"DecimalEmpty", {{111, ""}}, "", 1, "hiba", 111, "nem szám"},
        CheckCase{"DecimalOnlyUnderOneSeparator",
                  {{101, "1.234,5"}},
                  "",
                  1,
                  "hiba",
                  101,
                  "(tizedespontos területi beállítással)"},
        CheckCase{"IntegerDependsOnTheLocale",
                  {{204, "1,000"}},
                  "",
                  1,
                  "hiba",
                  204,
                  "értéke a területi beállítástól függ"},
        CheckCase{"IntegerOutOfRange", {{201, "40000"}}, "", 1, "hiba", 201, "-32768..32767"},
        CheckCase{"SeriesFlagNoBoolean", {{999, "talán"}}, "", 1, "hiba", 999, "nem logikai érték"},
        CheckCase{"EqualRange",
                  {{7, "210"}},
                  "",
                  1,
                  "hiba",
                  7,
                  "Az x2 faktor minimuma és maximuma egyenlő (210; 6. és 7. számú szöveg)"},
        CheckCase{"MinimumAboveMaximum",
                  {{1, "300"}},
                  "",
                  1,
                  "hiba",
                  2,
                  "Az x1 faktor minimuma (300) nagyobb a maximumánál (240"},
        CheckCase{"TermFactorAOutside",
                  {{201, "4"}},
                  "",
                  1,
                  "hiba",
                  201,
                  "a(z) 4. faktort jelöli meg a modellben, de csak 1..3 faktor van"},
        CheckCase{"TermFactorBZero", {{202, "0"}}, "", 1, "hiba", 202, "a(z) 0. faktort"},
        // With c11 = -500, M(x1, 210) = 12 u^2 + 4 u - 416,3 (u = z1 - 4,3) is 0 at
        // x1 = 67,23; the grid's step in x1 is 1,2.
        CheckCase{"LogOfANegativeModelValue",
                  {{204, "2"}, {111, "-500"}},
                  "",
                  1,
                  "hiba",
                  204,
                  "x1 = 68,4; x2 = 210; x3 = 42 (kódolva: -1,72; -2; -0,32). A modell értéke "
                  "nem pozitív"},
        // Without noise, c11 = -85: 12 u^2 + 4 u - 1,3 = 0 at x1 = 232,93.
        CheckCase{"RootOfANegativeModelValue",
                  {{204, "3"}, {111, "-85"}, {200, "0"}},
                  "",
                  1,
                  "hiba",
                  204,
                  "x1 = 234; x2 = 210; x3 = 42 (kódolva: 3,8; -2; -0,32). A modell értéke és a "
                  "zaj összege negatív"},
        CheckCase{"RootOfANegativeSumOnlyWithTheNoise",
                  {{204, "3"}, {111, "-70"}},
                  "",
                  1,
                  "hiba",
                  204,
                  "(A legkisebb lehetséges zajjal: -22,3607)"},
        CheckCase{"Overflow", {{100, "1e308"}}, "", 1, "hiba", -1, "nem véges szám"},
        CheckCase{"AlwaysZeroWithoutNoise",
                  {{204, "7"}, {100, "0"}, {102, "0"}, {107, "0"}, {109, "0"}, {111, "0"}},
                  "",
                  1,
                  "hiba",
                  -1,
                  "A válasz itt pontosan 0"},
        CheckCase{"MalformedLine", {}, "7 abc\n", 1, "hiba", -1, "sora hibás"},
        // c11 -100: M runs from -16,42 to 953,18, through 0, where 1/M has no value; no grid
        // point hits the crossing exactly, the exact extremes do.
        CheckCase{"ReciprocalThroughZero", {{111, "-100"}}, "", 1, "hiba", 111, "0-n halad át"},
        // c11 -75: M from 8,58 up, within the noise's reach of 0 (+-22,36).
        CheckCase{"NoiseCanReachZeroIsOnlyAWarning",
                  {{111, "-75"}},
                  "",
                  0,
                  "figyelmeztetés",
                  111,
                  "a modellértéket (legkisebb 8,58; legnagyobb 978,18) 0-ig viheti"},
        CheckCase{"RepeatedId",
                  {},
                  "107 \"4\"\n",
                  1,
                  "hiba",
                  -1,
                  "a(z) 107. számú szöveg kétszer szerepel: a(z) 25. és a(z) 36. sorban"},
        CheckCase{"SpacesAroundAText",
                  {{101, " 4,3"}},
                  "",
                  1,
                  "hiba",
                  101,
                  "(„ 4,3”) elején vagy végén szóköz áll"},
        CheckCase{"NegativeSigmaIsOnlyAWarning",
                  {{200, "-2"}},
                  "",
                  0,
                  "figyelmeztetés",
                  200,
                  "(200. számú szöveg: -2) negatív"},
        CheckCase{"TransformOutsideIsOnlyAWarning",
                  {{204, "7"}},
                  "",
                  0,
                  "figyelmeztetés",
                  204,
                  "nincs átalakítás"},
        CheckCase{"UnusedIdIsOnlyAWarning",
                  {{16, "5"}},
                  "",
                  0,
                  "figyelmeztetés",
                  16,
                  "A(z) 16. számú konfigurációs szöveget a program nem használja"},
        // Names and units only label the instructor's reports: doubtful ones are warnings, and
        // a label of a factor the table does not have is an unused text.
        CheckCase{"EmptyFactorNameIsOnlyAWarning",
                  {{401, ""}},
                  "",
                  0,
                  "figyelmeztetés",
                  401,
                  "(az x1 faktor neve) üres"},
        CheckCase{"SpacesAroundAUnitAreOnlyAWarning",
                  {{502, "°C "}},
                  "",
                  0,
                  "figyelmeztetés",
                  502,
                  "(az x2 faktor mértékegysége) elején vagy végén szóköz áll"},
        CheckCase{"NameTooLongForAnAxisIsOnlyAWarning",
                  {{403, "őőőőőőőőőőőőőőőőőőőőőőőőőőőőőőőőőőőőőőőőő"}},
                  "",
                  0,
                  "figyelmeztetés",
                  403,
                  "40 karakternél hosszabb"},
        CheckCase{"LabelOfAFactorBeyondTheCountIsUnused",
                  {{404, "pH"}},
                  "",
                  0,
                  "figyelmeztetés",
                  404,
                  "A(z) 404. számú konfigurációs szöveget a program nem használja"},
        CheckCase{"StartOutsideTheRangeIsOnlyAWarning",
                  {{3, "250"}},
                  "",
                  0,
                  "figyelmeztetés",
                  3,
                  "kezdőértéke (3. számú szöveg: 250) kívül esik"}),
    [](const auto& info) { return std::string(info.param.name); });

// Student variants: the spread must be readable and sensible, and every extreme variant must
// pass the table's own check. (The shipped model with multiplicative noise is positive over the
// box, but not with its quadratic part scaled down to a hundredth.)
INSTANTIATE_TEST_SUITE_P(
    Variants, BadTable,
    ::testing::Values(
        CheckCase{"SpreadThatIsNoNumber",
                  {{300, "1"}, {301, "abc"}, {302, "0,5"}, {303, "0,2"}},
                  "",
                  1,
                  "hiba",
                  301,
                  "(a hallgatói változatok mozgástere) nem negatív szám legyen"},
        CheckCase{"ScaleOfOneOrMore",
                  {{300, "1"}, {301, "0,5"}, {302, "0,5"}, {303, "1"}},
                  "",
                  1,
                  "hiba",
                  303,
                  "1-nél kisebb legyen"},
        CheckCase{"MissingSpread",
                  {{300, "1"}},
                  "",
                  1,
                  "hiba",
                  -1,
                  "A(z) 301. számú konfigurációs szöveg hiányzik."},
        CheckCase{"ExtremeVariantWithoutValue",
                  {{204, "2"}, {300, "1"}, {301, "0"}, {302, "0"}, {303, "0,99"}},
                  "",
                  1,
                  "hiba",
                  301,
                  "Egy szélső hallgatói változatban (az optimum eltolása 0; 0 kódolt egység, a "
                  "négyzetes rész szorzója 0,01)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the checker on the real files, not on tables written by Table, so their comments and layout
// are checked too.
TEST_F(ConfigCheckTest, TheShippedTableAndEveryExercisePassWithoutAWord) {
    // The macro is a string literal holding the exercises' folder, so the shipped table's path is
    // joined to it at compile time. This entry is always in the list, whatever the folder holds.
    std::vector<std::string> tables{MERESSZIM_EXERCISES "/../resources/configtext.txt"};
    for (const auto& entry : std::filesystem::directory_iterator(MERESSZIM_EXERCISES)) {
        // Only the .txt files directly in the folder are taken, so a new exercise is checked
        // without any change here. Their order is not fixed.
        if (entry.path().extension() == ".txt") {
            tables.push_back(entry.path().string());
        }
    }
    // The shipped table and at least three exercises. Without this, a wrong or nearly empty folder
    // would pass with almost nothing checked.
    ASSERT_GE(tables.size(), 4u);
    for (const std::string& table : tables) {
        const CheckRun run = Check(table);
        EXPECT_EQ(run.exitCode, 0) << table << "\n" << run.err;
        // Stricter than the build, which goes on after a warning: the tables that are handed out
        // may not cause one.
        EXPECT_EQ(run.err, "") << table;
        EXPECT_TRUE(run.copied) << table;
        // Each table overwrites the copy of the one before. Comparing the contents shows that the
        // copy belongs to this table, which its mere existence would not.
        EXPECT_EQ(ReadFile(dir_ / "checked" / "configtext.txt"), ReadFile(table));
    }
}

// Both checks write to the same output path, so the second one meets the copy left by the first.
TEST_F(ConfigCheckTest, AFailedCheckRemovesAnEarlierCopy) {
    // Otherwise the build would go on with the last good table.
    std::map<int, int> lines;
    const std::string good = (dir_ / "jo.txt").string();
    const std::string bad = (dir_ / "rossz.txt").string();
    std::ofstream(good) << Table({}, lines);
    // The line numbers are not used in this test; the map is passed only because Table needs one.
    std::ofstream(bad) << Table({{107, nullptr}}, lines);
    // Has to stop the test on failure: without a first copy, the missing one at the end would
    // prove nothing.
    ASSERT_TRUE(Check(good).copied);
    const CheckRun run = Check(bad);
    // The exit code is checked as well as the copy: a checker that crashed after deleting it would
    // give -1 here.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.copied);
}

TEST_F(ConfigCheckTest, AMissingFileIsAnError) {
    // The name is in the test's own new folder, where nothing was written, so the file cannot
    // exist.
    const CheckRun run = Check((dir_ / "nincs.txt").string());
    // The same status as for a bad table, so the build stops in both cases; the message is what
    // tells them apart.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("nem olvasható"), std::string::npos) << run.err;
}

} // namespace
