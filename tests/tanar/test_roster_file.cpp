// The class roster as spreadsheets write it, its faults named by line, and `grade --nevsor`
// through the real meresszim-tanar: refused without student variants, and in the variants'
// exercise each student's name on the text, the JSON and the student's page.
#include "BuildSecret.h"
#include "FrozenClock.h"
#include "Roster.h"
#include "RunInFolder.h"
#include "StudentVariant.h"
#include "TanarFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The expected list is empty in every faulty case, even where an earlier line was good: a roster
// with a fault yields no students at all.
struct RosterCase {
    const char* name;
    const char* text;
    std::vector<std::pair<QString, QString>> students; // identifier, name
    const char* error;                                 // part of the message; "" for none
};

class RosterParse : public ::testing::TestWithParam<RosterCase> {};

// Identifiers are compared as the parser returns them, in capitals: abc123 comes out as ABC123,
// which is also why the two spellings count as a repeat.
TEST_P(RosterParse, IsReadOrItsFaultNamed) {
    const RosterResult roster = ParseRoster(QByteArray(GetParam().text), "nevsor.csv");
    std::vector<std::pair<QString, QString>> students;
    for (const RosterStudent& student : roster.Students) {
        students.emplace_back(student.Id, student.Name);
    }
    EXPECT_EQ(students, GetParam().students);
    EXPECT_NE(roster.Error.indexOf(QString::fromUtf8(GetParam().error)), -1)
        << roster.Error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RosterParse,
    ::testing::Values(
        RosterCase{"Commas", "azonosito,nev\nabc123,Kiss Anna\n", {{"ABC123", "Kiss Anna"}}, ""},
        RosterCase{"BomSemicolonsQuotesAndCrLf",
                   "\xEF\xBB\xBF"
                   "Azonosító;Név\r\nABC123;\"Kiss; \"\"Anna\"\"\"\r\n\r\nDEF456 ; Nagy Béla\r\n",
                   {{"ABC123", "Kiss; \"Anna\""}, {"DEF456", "Nagy Béla"}},
                   ""},
        RosterCase{"MalformedIdentifier",
                   "azonosito,nev\nABC123,Kiss Anna\nAB-12,Nagy Béla\n",
                   {},
                   "nevsor.csv:3: a(z) „AB-12” nem azonosító"},
        RosterCase{"RepeatedIdentifier",
                   "azonosito,nev\nABC123,Kiss Anna\nabc123,Nagy Béla\n",
                   {},
                   "nevsor.csv:3: a(z) ABC123 azonosító már szerepelt"},
        RosterCase{"HeaderOnly", "azonosito,nev\n", {}, "nincs egyetlen hallgató sem"},
        RosterCase{"NotUtf8", "azonosito,nev\nABC123,Kov\xE1\x63s\n", {}, "nem UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RosterRead, AMissingFileIsNamedWithItsReason) {
    const RosterResult roster = ReadRoster("/nincs/ilyen/nevsor.csv");
    EXPECT_TRUE(roster.Students.empty());
    // Only the text up to the colon is compared, because the reason after it depends on the
    // system.
    EXPECT_NE(roster.Error.indexOf("„/nincs/ilyen/nevsor.csv” névsor nem olvasható: "), -1)
        << roster.Error.toStdString();
}

// Runs the real program as a separate process, so these tests see only its exit code, its two
// output streams and the files it leaves in the temporary folder.
class TanarRoster : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string Path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // The program works in the temporary folder, so file names in the arguments can be relative to
    // it.
    CliResult Tanar(const std::string& arguments) const {
        return RunInFolder(dir.path().toStdString(), MERESSZIM_TANAR, arguments);
    }
    // A file of the variants' exercise as this build's program writes it for `id`.
    void WriteStudentFile(const std::string& name, const QString& id, std::uint64_t seed) const {
        Experiment loaded;
        // The key must be the one built into the program, since that process grades with its own
        // key; with TestKey-style bytes of our own the file would match no student.
        LoadConfiguration(StudentTable(TableOf("valtozatok.txt"), BuiltInSeal().Key, id), loaded);
        const HiddenModel model = DescribeHiddenModel(loaded);
        FrozenClock clock;
        WriteSignedDesign(Path(name), model, CentralComposite(model, 1, 1.682, 6), clock, seed,
                          RowSigner(BuiltInSeal().Key, id));
    }
    // Joined by the preprocessor's string concatenation, so the macro must be a string literal.
    std::string Exercise() const { return MERESSZIM_EXERCISES "/valtozatok.txt"; }

    QTemporaryDir dir;
};

TEST_F(TanarRoster, WithoutStudentVariantsTheRosterIsAUsageError) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program starts.
    std::ofstream(Path("nevsor.csv")) << "azonosito,nev\nABC123,Kiss Anna\n";
    // a.sta is never created: the option has to be refused with exit code 2 before the missing
    // file could matter.
    const CliResult run = Tanar("grade --nevsor nevsor.csv a.sta");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("a --nevsor csak hallgatói változatokkal fordított"), std::string::npos)
        << run.err;
}

TEST_F(TanarRoster, AFaultyRosterIsAFileErrorNamingItsLine) {
    std::ofstream(Path("nevsor.csv")) << "azonosito;nev\nABC123;Kiss Anna\nABC;Nagy Béla\n";
    // A valid result file, so the failure can only come from the roster, whose third line has an
    // identifier that is too short.
    WriteStudentFile("anna.sta", "ABC123", 1);
    const CliResult run = Tanar("grade --config " + Exercise() + " --nevsor nevsor.csv anna.sta");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find("nevsor.csv:3: "), std::string::npos) << run.err;
    // A roster that cannot be opened ends with the same exit code as a malformed one.
    EXPECT_EQ(Tanar("grade --config " + Exercise() + " --nevsor nincs.csv anna.sta").exitCode, 4);
}

TEST_F(TanarRoster, EachStudentsNameIsOnTheTextTheJsonAndTheirPage) {
    std::ofstream(Path("nevsor.csv"))
        << "azonosito,nev\nANNA01,Kiss Anna\nBELA02,Nagy Béla\nCILI03,Tóth Cecília\n";
    // The files are written in the opposite order to the roster and their names say nothing of the
    // student, so the names in the output must come from the check values.
    WriteStudentFile("egyik.sta", "BELA02", 1);
    WriteStudentFile("masik.sta", "ANNA01", 2);
    const std::string command =
        "grade --config " + Exercise() + " --nevsor nevsor.csv egyik.sta masik.sta";
    const CliResult text = Tanar(command + " --jelentes lapok");
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("== egyik.sta ==\nHallgató: Nagy Béla (BELA02)\n"), std::string::npos)
        << text.out;
    // The third student has no file but is still listed in the text.
    EXPECT_NE(text.out.find("  CILI03  Tóth Cecília: nincs fájl\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Nincs jele annak"), std::string::npos) << text.out;

    const CliResult json = Tanar(command + " --json");
    EXPECT_EQ(json.exitCode, 0) << json.err;
    // The whole standard output is parsed, so any other text mixed into it would leave an empty
    // object and fail the comparisons below.
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    // Students follow the roster and not the command line: index 1 is the second roster entry,
    // though its file was given first.
    EXPECT_EQ(object["students"][1]["files"][0]["student"]["name"].toString(), "Nagy Béla");
    EXPECT_EQ(object["students_without_file"][0]["name"].toString(), "Tóth Cecília");

    // The page lies under the folder given to --jelentes, in a subfolder named by the identifier,
    // with the result file's base name.
    QFile page(QString::fromStdString(Path("lapok/BELA02/egyik.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains("<p>Hallgató: Nagy Béla (BELA02)</p>"));
}

} // namespace
