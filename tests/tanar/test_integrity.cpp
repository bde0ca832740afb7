// The signs that a file did not come from this build's program, and the rows' check values of
// a build with student variants: files filled by the engine itself pass without a word; each
// kind of tampering is caught and named.
#include "DataFileContents.h"
#include "FrozenClock.h"
#include "Grade.h"
#include "IntegrityChecks.h"
#include "RowCheckFile.h"
#include "StudentVariant.h"
#include "TanarFixture.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// All 32 bytes are equal, so TestKey(1) and TestKey(2) differ in every byte. The row checks use
// them as the keys of two builds.
std::array<unsigned char, 32> TestKey(unsigned char fill) {
    std::array<unsigned char, 32> key{};
    key.fill(fill);
    return key;
}

// Rows of a file: every variable's value per case.
std::vector<std::vector<double>> ReadRows(const std::string& path,
                                          std::vector<std::string>& names) {
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    // After a failed read the test therefore runs on with whatever cases came back. The caller's
    // names are overwritten on each call.
    DataFileContents read = ReadDataFile(path);
    EXPECT_TRUE(read.ok) << read.error;
    names = read.names;
    return read.cases;
}

// Every test starts with an empty temporary directory, the shipped model, its optimum and one
// shared design. The helpers write files there by Filled or Written, grade them by GradeOf and
// hand all the grades together to CheckIntegrity, since copies can only be found by comparing
// files.
class Integrity : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a
        // directory that does not exist.
        ASSERT_TRUE(dir.isValid());
        model = ModelOf("");
        optimum = FindModelOptimum(model);
        // The design has 20 rows, and the row tests rely on it: they edit rows by index up to 9
        // and expect the row they append to be number 21.
        design = CentralComposite(model, 1, 1.682, 6);
    }
    std::string Path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // A design filled by the engine, as the student's program fills it.
    std::string Filled(const std::string& name, std::uint64_t seed) {
        const std::string path = Path(name);
        // The seed moves the clock as well as going to the engine, so files with different seeds
        // share neither input. Give each student's file its own seed, or two honest files could
        // look like copies.
        FrozenClock clock(1'700'000'000'000'000'000ULL + seed);
        WriteFilledDesign(path, model, design, clock, seed);
        return path;
    }
    Grade GradeOf(const std::string& path) const {
        return GradeStudentFile(model, optimum, QString::fromStdString(path), {});
    }
    // The grades keep the order of the paths, and the copies test expects the pair to be named in
    // that order. A grading error is reported, but the file still goes into the check.
    ClassIntegrity Check(const std::vector<std::string>& paths) const {
        std::vector<Grade> grades;
        for (const std::string& path : paths) {
            grades.push_back(GradeOf(path));
            EXPECT_TRUE(grades.back().Error.isEmpty()) << grades.back().Error.toStdString();
        }
        return CheckIntegrity(model, grades, NumberStyle());
    }
    // Writes `rows` (factors and EREDMENY) as a new file.
    std::string Written(const std::string& name, const std::vector<std::vector<double>>& rows) {
        const std::string path = Path(name);
        // Four names, so each row must hold exactly three factors and the result. Rows read from a
        // file with check values have a fifth column and must go to WriteRows with their own
        // names.
        std::vector<std::string> names{"X1", "X2", "X3", "EREDMENY"};
        WriteRows(path, names, rows);
        return path;
    }

    QTemporaryDir dir;
    HiddenModel model;
    ModelOptimum optimum;
    std::vector<std::vector<double>> design;
};

TEST_F(Integrity, FilesOfTheProgramPassWithoutAWord) {
    const ClassIntegrity integrity =
        Check({Filled("anna.sta", 1), Filled("bela.sta", 2), Filled("cili.sta", 3)});
    ASSERT_EQ(integrity.Files.size(), 3u);
    for (const FileIntegrity& file : integrity.Files) {
        // The message after << is only evaluated when the expectation fails, that is when Findings
        // is not empty, so front() is never called on an empty list.
        EXPECT_TRUE(file.Findings.empty())
            << file.File.toStdString() << ": " << file.Findings.front().toStdString();
        // The scatter is the noise's: sd sigma * sqrt(5/6).
        EXPECT_GT(file.ResidualRms, 0.4 * model.NoiseSd());
    }
    EXPECT_TRUE(integrity.Copies.empty());
    // indexOf gives -1 for a text that is not there, so these checks ask only whether the report
    // contains the phrase; the rest of the wording may change.
    EXPECT_NE(IntegrityText(integrity).indexOf("Nincs jele"), -1);
}

TEST_F(Integrity, AValueOutsideTheKeysRangesAsksWhetherItIsFromThisExperiment) {
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows = ReadRows(Filled("anna.sta", 1), names);
    rows[2][1] = 600; // x2 runs 210..490
    const ClassIntegrity integrity = Check({Written("atirt.sta", rows)});
    const FileIntegrity& file = integrity.Files.front();
    EXPECT_EQ(file.OutOfRange, 1);
    // The row's result still belongs to the old x2, so other signs may show up too; the range
    // finding has to come first in the list. The ASSERT keeps front() off an empty list.
    ASSERT_FALSE(file.Findings.empty());
    EXPECT_NE(file.Findings.front().indexOf("nem ebből a kísérletből származik?"), -1);
    EXPECT_NE(file.Findings.front().indexOf("x2 = 600"), -1);
}

TEST_F(Integrity, AResultBeyondTheNoisesHardBoundIsNoMeasurement) {
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows = ReadRows(Filled("anna.sta", 1), names);
    // 1/y is the model value plus noise; 1/y moved by 1.01 times the bound is beyond any noise.
    const double noiseFree = NoiseFreeResponse(model, {rows[4][0], rows[4][1], rows[4][2]});
    // The response is 1/M, so 1/noiseFree gives back M. The bound is 22.36 here: where M = 317.18
    // the forged result becomes 1/339.77 in place of 1/317.18. Adding to M, which is at least
    // 33.58 in the box, also keeps the divisor away from zero.
    rows[4][3] = 1 / (1 / noiseFree + 1.01 * model.NoiseBound());
    const ClassIntegrity integrity = Check({Written("atirt.sta", rows)});
    EXPECT_EQ(integrity.Files.front().BeyondNoiseBound, 1);
    // Only one row was moved; the other 19 keep the engine's noise, so the scatter must not be
    // called too small.
    EXPECT_FALSE(integrity.Files.front().TooLittleNoise);
}

TEST_F(Integrity, NoiseFreeValuesHaveFarLessScatterThanTheNoise) {
    std::vector<std::vector<double>> rows;
    for (const std::vector<double>& setting : design) {
        std::vector<double> row = setting;
        // The result is the model's own value, so the residuals are nothing but rounding: far
        // below the expected scatter, yet within the hard bound in every row.
        row.push_back(NoiseFreeResponse(model, setting));
        rows.push_back(row);
    }
    const ClassIntegrity integrity = Check({Written("kiszamolt.sta", rows)});
    EXPECT_TRUE(integrity.Files.front().TooLittleNoise);
    EXPECT_EQ(integrity.Files.front().BeyondNoiseBound, 0);
    EXPECT_NE(integrity.Files.front().Findings.front().indexOf("zaj nélküli"), -1);
}

TEST_F(Integrity, TwoFilesWithTheSameResultsAreNamedAsAPair) {
    const std::string anna = Filled("anna.sta", 1);
    std::vector<std::string> names;
    const std::vector<std::vector<double>> rows = ReadRows(anna, names);
    const std::string copy = Written("bela.sta", rows);
    // An unrelated file stands between the two, so the pair is found even when its files are not
    // neighbours, and cili.sta must not be paired with either.
    const ClassIntegrity integrity = Check({anna, Filled("cili.sta", 3), copy});
    ASSERT_EQ(integrity.Copies.size(), 1u);
    EXPECT_EQ(integrity.Copies.front().First.toStdString(), anna);
    EXPECT_EQ(integrity.Copies.front().Second.toStdString(), copy);
    EXPECT_EQ(integrity.Copies.front().Count, static_cast<int>(design.size()));
    // The pair holds full paths, but the text names the files without their directory.
    EXPECT_NE(IntegrityText(integrity).indexOf("anna.sta és bela.sta"), -1);
    EXPECT_EQ(IntegrityJson(integrity)["copies"].toArray().size(), 1);
}

// A student's file of a build with student variants, filled with check values.
class RowChecks : public Integrity {
protected:
    // Writes the factor columns alone, then lets the engine's series run fill in the results and
    // the check values. The file must be complete on disk before StaOpenFile opens it.
    std::string SignedFile(const std::string& name, const RowSigner& signer) {
        const std::string path = Path(name);
        WriteRows(path, {"X1", "X2", "X3"}, design);
        Experiment experiment = model.Loaded;
        FrozenClock clock;
        // A new clock and the same seed on every call, so files made for different signers get the
        // same inputs apart from the signer. A row moved between them has to fail because of who
        // signed it.
        experiment.Random = RandomSource(clock, 5);
        const StaHandle h = StaOpenFile(path.c_str());
        EXPECT_NE(h, 0);
        StaDesignData data(h);
        const SeriesRunResult run = RunDesignSeries(data, experiment, 0, {}, &signer);
        EXPECT_EQ(run.Status, SeriesRunStatus::Completed);
        return path;
    }
    RowCheckOutcome Checked(const std::string& path, const RowSigner& signer) const {
        return CheckFileRows(QString::fromStdString(path), 3, 1, 4, signer);
    }

    // The key and the student's code both matter: the tests below change one at a time, BELA02
    // under the same key and ANNA01 under another key.
    RowSigner anna{TestKey(1), "ANNA01"};
};

TEST_F(RowChecks, EveryRowTheProgramWroteMatches) {
    const std::string path = SignedFile("anna.sta", anna);
    std::vector<std::string> names;
    ReadRows(path, names);
    // The run appends its two columns after the factors in this order; the next test depends on
    // it, with the result at index 3 and the check value at index 4.
    EXPECT_EQ(names, (std::vector<std::string>{"X1", "X2", "X3", "EREDMENY", "ELLENORZO"}));
    const RowCheckOutcome outcome = Checked(path, anna);
    EXPECT_TRUE(outcome.HasCheckColumn);
    EXPECT_EQ(outcome.CheckedRows, static_cast<int>(design.size()));
    EXPECT_TRUE(outcome.FailedRows.empty());
    EXPECT_NE(RowCheckText(outcome).indexOf("rendben"), -1);
}

TEST_F(RowChecks, EditedCopiedAndTypedRowsFailAndAreNamed) {
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows = ReadRows(SignedFile("anna.sta", anna), names);
    const std::vector<std::vector<double>> bela =
        ReadRows(SignedFile("bela.sta", RowSigner(TestKey(1), "BELA02")), names);
    const std::vector<std::vector<double>> otherBuild =
        ReadRows(SignedFile("masik.sta", RowSigner(TestKey(2), "ANNA01")), names);
    rows[1][3] *= 1.001;                         // row 2: a result edited
    rows[4] = bela[4];                           // row 5: copied from another student's file
    rows[6] = otherBuild[6];                     // row 7: from another build's program
    rows[8][4] = rows[9][4];                     // row 9: a check value copied from the next row
    rows.push_back({120, 350, 50, 0.01, 12345}); // row 21: typed in by hand
    const std::string path = Path("beadott.sta");
    WriteRows(path, names, rows);

    const RowCheckOutcome outcome = Checked(path, anna);
    // The list is exact, so the untouched rows must pass, among them row 10, whose check value was
    // copied but which still holds its own. Rows are numbered from 1: rows[1] is row 2.
    EXPECT_EQ(outcome.FailedRows, (std::vector<int>{2, 5, 7, 9, static_cast<int>(rows.size())}));
    EXPECT_NE(RowCheckText(outcome).indexOf("2, 5, 7, 9"), -1);
}

TEST_F(RowChecks, AFileWithoutCheckValuesIsNamed) {
    const RowCheckOutcome outcome = Checked(Filled("regi.sta", 1), anna);
    EXPECT_FALSE(outcome.HasCheckColumn);
    // Without the column no row can be shown to be the program's, so all of them count as failed.
    EXPECT_EQ(outcome.FailedRows.size(), design.size());
    EXPECT_NE(RowCheckText(outcome).indexOf("nincs ELLENORZO"), -1);
}

} // namespace
