// A class graded against its roster in a build with student variants: each file is found to
// be its student's from the rows' check values and graded against that student's own model;
// students without a file and files of nobody are listed; edited and copied rows are flagged.
#include "FrozenClock.h"
#include "GradeReport.h"
#include "RosterGrade.h"
#include "RosterReport.h"
#include "StudentVariant.h"
#include "TanarFixture.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

// One fixed key serves the variants, the row signatures and the grading. If they used different
// keys, the check values would no longer lead to a student.
std::array<unsigned char, 32> TestKey() {
    std::array<unsigned char, 32> key{};
    key.fill(7);
    return key;
}

// EditRow2 changes one value and leaves the row's check value as it was; CopyRow5FromBela takes
// over a whole row together with its check value.
enum class Tamper { None, EditRow2, CopyRow5FromBela };

// Row numbers in failedRows count from 1, while the rows vector in SetUp counts from 0. An empty
// student sends the test down the unmatched path, where noStudent is compared instead.
struct FileCase {
    std::string file;
    std::string signedBy; // "" for a file without check values
    Tamper tamper;
    std::string student; // whose it is found to be; "" for nobody's
    std::vector<int> failedRows;
    std::string noStudent; // the JSON kind of an unmatched file
};

// The order matters: bela.sta must stand before the file that copies a row from it. The two
// tampered files share their signer with an untouched one, so a student can have more than one
// file.
const std::vector<FileCase> Cases{
    {"anna.sta", "ANNA01", Tamper::None, "ANNA01", {}, ""},
    {"bela.sta", "BELA02", Tamper::None, "BELA02", {}, ""},
    {"cili.sta", "CILI03", Tamper::None, "CILI03", {}, ""},
    {"bela-atirt.sta", "BELA02", Tamper::EditRow2, "BELA02", {2}, ""},
    {"cili-masolt.sta", "CILI03", Tamper::CopyRow5FromBela, "CILI03", {5}, ""},
    {"idegen.sta", "ZOLI09", Tamper::None, "", {}, "no_identifier_matches"},
    {"regi.sta", "", Tamper::None, "", {}, "no_check_column"},
};

// RosterFile::Student and RosterGrading::Missing hold positions in this list. The last student
// signs none of the files.
const std::vector<RosterStudent> Roster{{"ANNA01", "Kiss Anna", 2},
                                        {"BELA02", "Nagy Béla", 3},
                                        {"CILI03", "Tóth Cecília", 4},
                                        {"DANI04", "Szabó Dániel", 5}};

// Builds the expected model straight from the table, key and identifier, so it does not depend on
// anything the grading returned.
HiddenModel VariantModel(const ConfigTextTable& table, const std::string& id) {
    Experiment loaded;
    LoadConfiguration(StudentTable(table, TestKey(), QString::fromStdString(id)), loaded);
    return DescribeHiddenModel(loaded);
}

// SetUp runs anew for each test, so every test writes and grades its own set of files in its own
// folder.
class RosterClass : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The design is laid out once from the unvaried model and used for all files, so they
        // share their planned factor settings.
        const HiddenModel base = ModelOf("valtozatok.txt");
        const auto design = CentralComposite(base, 1, 1.682, 6);
        std::map<std::string, std::vector<std::vector<double>>> written;
        std::uint64_t seed = 1;
        for (const FileCase& c : Cases) {
            const std::string path = Path(c.file);
            FrozenClock clock(1'700'000'000'000'000'000ULL + seed);
            if (c.signedBy.empty()) {
                WriteFilledDesign(path, base, design, clock, seed);
            } else {
                // The model and the signer take the same identifier. Otherwise a file would be
                // matched to one student while its results followed another's coefficients.
                WriteSignedDesign(path, VariantModel(table, c.signedBy), design, clock, seed,
                                  RowSigner(TestKey(), QString::fromStdString(c.signedBy)));
            }
            ++seed;
            // Read back from disk because the tampering needs the stored check values, which come
            // after the result.
            std::vector<std::vector<double>> rows = FileRows(path);
            if (c.tamper == Tamper::EditRow2) {
                // Columns are X1 to X4, then the result, so index 4 of the second row grows by
                // 0.1% and no longer fits its check value.
                rows[1][4] *= 1.001; // the result
            } else if (c.tamper == Tamper::CopyRow5FromBela) {
                // at() throws if bela.sta has not been written yet, where operator[] would quietly
                // yield an empty list.
                rows[4] = written.at("bela.sta")[4];
            }
            if (c.tamper != Tamper::None) {
                WriteRows(path, {"X1", "X2", "X3", "X4", "EREDMENY", "ELLENORZO"}, rows);
            }
            written[c.file] = rows;
            files << QString::fromStdString(path);
        }
        grading = GradeRoster(table, TestKey(), Roster, files, {});
    }
    std::string Path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // The leading slash ties the match to the whole file name and not just to its ending.
    const RosterFile& FileOf(const std::string& name) const {
        for (const RosterFile& file : grading.Files) {
            if (file.Graded.File.endsWith(QString::fromStdString("/" + name))) {
                return file;
            }
        }
        // An unknown name fails the test with that name in the message.
        throw std::logic_error(name);
    }

    QTemporaryDir dir;
    ConfigTextTable table = TableOf("valtozatok.txt");
    QStringList files;
    RosterGrading grading;
};

TEST_F(RosterClass, EachFileIsItsStudentsAndGradedAgainstTheirVariant) {
    const ClassIntegrity integrity = RosterIntegrity(grading, NumberStyle());
    for (const FileCase& c : Cases) {
        SCOPED_TRACE(c.file);
        const RosterFile& file = FileOf(c.file);
        // This holds for files of nobody too: having no student is not a grading error.
        EXPECT_TRUE(file.Graded.Error.isEmpty()) << file.Graded.Error.toStdString();
        if (c.student.empty()) {
            EXPECT_EQ(file.Student, -1);
            EXPECT_FALSE(file.NoMatch.isEmpty());
            continue;
        }
        // Must stop the test here, since -1 cast to an unsigned index would run far outside the
        // roster.
        ASSERT_GE(file.Student, 0) << file.NoMatch.toStdString();
        EXPECT_EQ(Roster[static_cast<std::size_t>(file.Student)].Id.toStdString(), c.student);
        EXPECT_EQ(file.Graded.StudentName, Roster[static_cast<std::size_t>(file.Student)].Name);
        // The true coefficients are the student's variant's, and the fit finds them.
        std::vector<FitTerm> terms;
        // Taking the terms from the fit keeps both coefficient lists in the same order and length.
        for (const FittedTerm& t : file.Graded.Fit.Terms) {
            terms.push_back(t.Term);
        }
        const HiddenModel own = VariantModel(table, c.student);
        EXPECT_EQ(file.Graded.TrueCoefficients, TrueCoefficients(own, terms));
        // Guards against every file being graded with one shared model, which the comparison above
        // alone would not rule out if the variants were equal.
        EXPECT_NE(file.Graded.TrueCoefficients,
                  TrueCoefficients(VariantModel(table, "ZOLI09"), terms));
        // 95% intervals: of the 15 terms a few may miss by chance, not more (an edited or
        // copied row is no measurement of the variant: only untouched files).
        int misses = 0;
        for (std::size_t t = 0; t < terms.size(); ++t) {
            misses += WithinInterval(file.Graded.Fit, file.Graded.Fit.Terms[t],
                                     file.Graded.ExpectedCoefficients[t])
                          ? 0
                          : 1;
        }
        // With 15 intervals at 95% about 0.75 misses are expected, so three leaves room for
        // chance.
        if (c.tamper == Tamper::None) {
            EXPECT_LE(misses, 3);
        }
        // Rows that are not the student's own are flagged as the integrity checks flag them.
        const auto checked =
            std::find_if(integrity.Files.begin(), integrity.Files.end(),
                         [&](const FileIntegrity& f) { return f.File == file.Graded.File; });
        ASSERT_NE(checked, integrity.Files.end());
        ASSERT_TRUE(checked->RowChecks.has_value());
        EXPECT_EQ(checked->RowChecks->FailedRows, c.failedRows);
        // Findings must be present exactly when a row failed, so untouched files are checked for
        // false alarms as well.
        EXPECT_EQ(checked->Findings.empty(), c.failedRows.empty());
    }
}

TEST_F(RosterClass, StudentsWithoutAFileAndFilesOfNobodyAreListed) {
    // Position 3, counted from zero, is the fourth student.
    EXPECT_EQ(grading.Missing, std::vector<int>{3});
    const QString text = RosterText(grading, NumberStyle());
    const qsizetype missing = text.indexOf("Fájl nélküli hallgatók (1)\n  DANI04  Szabó Dániel\n");
    EXPECT_NE(missing, -1) << text.toStdString();
    EXPECT_NE(text.indexOf("Hallgató: Kiss Anna (ANNA01)"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("Hallgatóhoz nem rendelhető fájlok (2)"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("regi.sta: nincs ELLENORZO változó"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("idegen.sta: egyik névsorbeli azonosító"), -1) << text.toStdString();

    const QJsonObject json = RosterJson(grading);
    const QJsonArray students = json["students"].toArray();
    // The fixed positions read below need all four students, including the one with no file.
    ASSERT_EQ(students.size(), 4);
    EXPECT_EQ(students[0]["name"].toString(), "Kiss Anna");
    EXPECT_EQ(students[0]["files"][0]["student"]["id"].toString(), "ANNA01");
    EXPECT_TRUE(students[3]["files"].toArray().isEmpty());
    EXPECT_EQ(json["students_without_file"][0]["id"].toString(), "DANI04");
    std::map<std::string, std::string> kinds;
    for (const QJsonValue entry : json["unmatched_files"].toArray()) {
        kinds[QFileInfo(entry["file"].toString()).fileName().toStdString()] =
            entry["kind"].toString().toStdString();
    }
    for (const FileCase& c : Cases) {
        if (c.student.empty()) {
            // operator[] gives an empty string for a file missing from the JSON, so its absence
            // shows up as a mismatch and not as an exception.
            EXPECT_EQ(kinds[c.file], c.noStudent) << c.file;
        }
    }
}

} // namespace
