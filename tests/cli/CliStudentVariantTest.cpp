// `run` in a build with student variants: it needs the student's identifier (given, or the one
// the window remembered), runs that student's model and signs every row; the shipped build
// knows no such option.
#include "BuildSecret.h"
#include "CliRunFixture.h"
#include "DataFileContents.h"
#include "RowCheck.h"
#include "StaFile.h"

#include <QString>

#include <cstdlib>
#include <filesystem>

namespace {

// Three design rows; ExpectSignedBy counts on this number.
const char Design[] = "X1,X2,X3\n0,210,0\n240,490,100\n120,350,50\n";

// The check is an EXPECT because ASSERT macros cannot be used in a function that returns a value.
// After a failed read the test goes on with whatever was read.
DataFileContents ReadAll(const std::string& path) {
    DataFileContents read = ReadDataFile(path, true);
    EXPECT_TRUE(read.ok) << read.error;
    return read;
}

class StudentVariantRun : public CliRunTest {
protected:
    // Set in the constructor because SetUp already runs the program for the import.
    StudentVariantRun() { program_ = MERESSZIM_CLI_VARIANTS; }
    // The variable is set in the test's own process and the program inherits it, so the identifier
    // is looked up in the temporary folder and not in the home of whoever runs the tests.
    void SetUp() override {
        CliRunTest::SetUp();
        // The remembered identifier lives under the user's configuration folder.
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        Write("terv.csv", Design);
        ASSERT_EQ(Cli("import terv.csv terv.sta").exitCode, 0);
    }
    // The environment outlives the fixture, so the variable must not stay behind for the next
    // test.
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        CliRunTest::TearDown();
    }
    // Every row's check value matches `studentId`'s.
    void ExpectSignedBy(const char* studentId) {
        const DataFileContents rows = ReadAll(Path("terv.sta"));
        EXPECT_EQ(rows.names,
                  (std::vector<std::string>{"X1", "X2", "X3", "EREDMENY", "ELLENORZO"}));
        // This leaves only the helper when it fails, not the calling test; it keeps the loop from
        // passing on an empty file.
        ASSERT_EQ(rows.cases.size(), 3u);
        const RowSigner signer(BuiltInSeal().Key, studentId);
        for (const std::vector<double>& row : rows.cases) {
            // The first four values are the three factors and EREDMENY; the fifth, row[4], is the
            // check value over them.
            const std::vector<double> values(row.begin(), row.begin() + 4);
            EXPECT_TRUE(signer.Matches(values, row[4]));
        }
    }
};

TEST_F(StudentVariantRun, WithoutAnIdentifierTheRunIsRefusedAndTheDesignUnchanged) {
    const std::string before = Read(Path("terv.sta"));
    const CliResult run = Cli("run terv.sta");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Hiányzik a hallgatói azonosító"), std::string::npos) << run.err;
    EXPECT_EQ(Read(Path("terv.sta")), before);

    const CliResult bad = Cli("run terv.sta --azonosito AB-1");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("Hibás azonosító: „AB-1”"), std::string::npos) << bad.err;
}

TEST_F(StudentVariantRun, TheGivenIdentifierSignsEveryRow) {
    const CliResult run = Cli("run -q terv.sta --azonosito abc123");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Given in lower case, the identifier must sign as its upper-case form.
    ExpectSignedBy("ABC123");
}

TEST_F(StudentVariantRun, TheRememberedIdentifierServesWhenNoneIsGiven) {
    std::filesystem::create_directories(Path("config/meresszim"));
    // The line break at the end of the file must not become part of the identifier.
    Write("config/meresszim/azonosito", "BELA02\n");
    const CliResult run = Cli("run -q terv.sta");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectSignedBy("BELA02");
}

TEST_F(StudentVariantRun, TheShippedBuildKnowsNoIdentifier) {
    // Cli() reads `program_` at every call, so this changes only the runs below; the import in
    // SetUp was done by the variants build.
    program_ = MERESSZIM_CLI_SERIES_ON;
    const CliResult run = Cli("run terv.sta --azonosito ABC123");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--azonosito"), std::string::npos) << run.err;
    ASSERT_EQ(Cli("run -q terv.sta").exitCode, 0);
    // The result column is there, but no ELLENORZO.
    EXPECT_EQ(ReadAll(Path("terv.sta")).names,
              (std::vector<std::string>{"X1", "X2", "X3", "EREDMENY"}));
}

} // namespace
