// The handle API over every format: the same operations give the same file contents, a file
// is recognised by its content, and the guarantees of .sta (locked while open, atomic saves,
// nothing written on a discard or a failed save) hold for the formats saved whole.
#include "DataFileContents.h"
#include "StaFile.h"
#include "StaTestFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// Runs handle operations on real files in a temporary folder and judges them by what is on disk,
// mostly after the handle is closed. The parameterised tests get an extension, build their paths
// from it and so let the name pick the format of a new file. ReadAll turns a file into columns and
// ExpectSame compares them with the expected ones, while tests about untouched files compare raw
// bytes. The tests after the suite fix the exact CSV text and the choice of format. Empty is the
// NaN that stands for a cell without a value.
constexpr double Empty = std::numeric_limits<double>::quiet_NaN();

// Makes visible what == hides: -0.0 == 0.0 is true for doubles, but the two patterns differ in the
// sign bit, so a lost sign fails the comparison.
std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct Contents {
    std::vector<std::string> names;
    std::vector<std::vector<double>> cells; // [variable][case]
};

// The shared reader's rows as columns, the way the expectations below are written.
Contents ReadAll(const std::string& path) {
    // A failed read is reported with EXPECT because gtest's ASSERT macros need a function
    // returning void; the caller goes on with whatever was read.
    const DataFileContents read = ReadDataFile(path);
    EXPECT_TRUE(read.ok) << read.error;
    // One column is made per name, so a row must not be longer than the list of names: the loop
    // below indexes the columns by the row's own length.
    Contents contents{read.names, std::vector<std::vector<double>>(read.names.size())};
    for (const std::vector<double>& row : read.cases) {
        for (std::size_t v = 0; v < row.size(); ++v) {
            contents.cells[v].push_back(row[v]);
        }
    }
    return contents;
}

// The size checks are ASSERTs because the loops index `got` by the sizes of `want`. They leave
// only this function, so the calling test carries on after a failure. An expected NaN accepts any
// NaN; other cells must agree in all 64 bits.
void ExpectSame(const Contents& got, const Contents& want) {
    EXPECT_EQ(got.names, want.names);
    ASSERT_EQ(got.cells.size(), want.cells.size());
    for (std::size_t v = 0; v < want.cells.size(); ++v) {
        ASSERT_EQ(got.cells[v].size(), want.cells[v].size()) << "variable " << v + 1;
        for (std::size_t c = 0; c < want.cells[v].size(); ++c) {
            if (std::isnan(want.cells[v][c])) {
                EXPECT_TRUE(std::isnan(got.cells[v][c])) << v + 1 << "/" << c + 1;
            } else {
                EXPECT_EQ(Bits(got.cells[v][c]), Bits(want.cells[v][c]))
                    << v + 1 << "/" << c + 1 << ": " << got.cells[v][c];
            }
        }
    }
}

// Each test runs once per format, named by the extension of its files.
class DataFileFormatTest : public ::testing::TestWithParam<const char*> {
protected:
    std::string File(const std::string& stem) const { return folder_.Path(stem + GetParam()); }
    TempFolder folder_;
};

// Variables and cases count from 1, and additions go in after the given position. Two flushes and
// a discard split the test into three stages, and the table at the end holds the first two only.
TEST_P(DataFileFormatTest, EveryOperationKeepsCellsBitForBitAcrossReopen) {
    const std::string path = File("adat");
    const StaHandle h = StaCreateFile(3, 2, path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    StaFileFormat format{};
    ASSERT_EQ(StaGetFormat(h, &format), StaOk);
    EXPECT_EQ(format, StaFormatForPath(path.c_str()));
    EXPECT_EQ(StaSetVarName(h, 1, "Hőfok"), StaOk);
    // The separator, the quotes and the space would break a CSV header that is not quoted and
    // escaped.
    EXPECT_EQ(StaSetVarName(h, 2, "a;b \"c\""), StaOk);
    EXPECT_EQ(StaSetVarName(h, 3, ""), StaOk);
    // The values are chosen to suffer from careless conversion: 1/3 needs 17 significant digits as
    // text, -0.0 has a sign that == ignores, and 5e-324 is the smallest positive double.
    const double third = 1.0 / 3.0;
    EXPECT_EQ(StaSetData(h, 1, 1, third), StaOk);
    EXPECT_EQ(StaSetData(h, 2, 1, -0.0), StaOk);
    EXPECT_EQ(StaSetData(h, 3, 2, 5e-324), StaOk);
    EXPECT_EQ(StaSetData(h, 1, 2, -1e300), StaOk);
    // Two cases after case 2 make four. Case 4 gets 0.1, then deleting cases 3 to 3 moves it up,
    // so it is expected in case 3 of three.
    EXPECT_EQ(StaAddCases(h, 2, 2), StaOk);
    EXPECT_EQ(StaSetData(h, 2, 4, 0.1), StaOk);
    EXPECT_EQ(StaDeleteCases(h, 3, 3), StaOk);
    ASSERT_EQ(StaFlush(h), StaOk) << StaLastError();
    // After the flush: a variable in the middle, then changes that are dropped.
    EXPECT_EQ(StaAddVars(h, 1, 1), StaOk);
    // The insertion after variable 1 made this one number 2 and pushed the old 2 and 3 to 3 and 4,
    // which is the order of the final table.
    EXPECT_EQ(StaSetVarName(h, 2, "közbülső"), StaOk);
    EXPECT_EQ(StaSetData(h, 2, 3, 42), StaOk);
    ASSERT_EQ(StaFlush(h), StaOk) << StaLastError();
    EXPECT_EQ(StaSetData(h, 1, 1, 99), StaOk);
    EXPECT_EQ(StaAddCases(h, 3, 5), StaOk);
    // Goes back to the second flush, not to the state at creation: the 99 and the five added cases
    // vanish, while the 42 and the inserted variable stay.
    ASSERT_EQ(StaDiscardChanges(h), StaOk) << StaLastError();
    EXPECT_EQ(StaGetNCases(h), 3);
    ASSERT_EQ(StaCloseFile(h), StaOk) << StaLastError();

    ExpectSame(
        ReadAll(path),
        {{"Hőfok", "közbülső", "a;b \"c\"", ""},
         {{third, -1e300, Empty}, {Empty, Empty, 42}, {-0.0, Empty, 0.1}, {Empty, 5e-324, Empty}}});
}

// The measurement log: one trailing empty case while open, each record flushed, the empty
// case removed at close.
TEST_P(DataFileFormatTest, MeasurementLogKeepsEveryFlushedRecord) {
    const std::string path = File("naplo");
    const StaHandle h = StaCreateFile(4, 1, path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    for (std::int16_t v = 1; v <= 3; ++v) {
        ASSERT_EQ(StaSetVarName(h, v, ("X" + std::to_string(v)).c_str()), StaOk);
    }
    ASSERT_EQ(StaSetVarName(h, 4, "EREDMENY"), StaOk);
    ASSERT_EQ(StaFlush(h), StaOk) << StaLastError();
    for (int record = 0; record < 3; ++record) {
        // The last case is the empty one waiting for a record. It is filled first and a new empty
        // case is added behind it, so each flush writes the finished record plus one empty case.
        const std::int32_t last = StaGetNCases(h);
        for (std::int16_t v = 1; v <= 4; ++v) {
            // Record and variable can both be read from the value: record 2, variable 3 gives 2 *
            // 10 + 3 + 0.5 = 23.5, the last number of the X3 column below.
            ASSERT_EQ(StaSetData(h, v, last, record * 10.0 + v + 0.5), StaOk);
        }
        ASSERT_EQ(StaAddCases(h, last, 1), StaOk);
        ASSERT_EQ(StaFlush(h), StaOk) << StaLastError();
        EXPECT_EQ(ReadBytes(path).empty(), false);
    }
    // One initial case plus one added for each of the three records makes four, so case 4 is the
    // empty one.
    ASSERT_EQ(StaDeleteCases(h, 4, 4), StaOk);
    ASSERT_EQ(StaCloseFile(h), StaOk) << StaLastError();
    ExpectSame(ReadAll(path),
               {{"X1", "X2", "X3", "EREDMENY"},
                {{1.5, 11.5, 21.5}, {2.5, 12.5, 22.5}, {3.5, 13.5, 23.5}, {4.5, 14.5, 24.5}}});
    // The folder must hold the log alone, so a temporary left by one of the saves would fail here.
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"naplo" + std::string(GetParam())});
}

TEST_P(DataFileFormatTest, DiscardAndAnUnchangedCloseLeaveTheFileByteIdentical) {
    const std::string path = File("terv");
    MakeSampleFile(path, 3, 20);
    const std::string before = ReadBytes(path);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    // The new variable after 3 becomes number 4, which the next line writes to. Without real
    // changes the discard would have nothing to undo.
    ASSERT_EQ(StaAddVars(h, 3, 1), StaOk);
    ASSERT_EQ(StaSetData(h, 4, 7, 1.25), StaOk);
    ASSERT_EQ(StaDiscardChanges(h), StaOk) << StaLastError();
    ASSERT_EQ(StaCloseFile(h), StaOk) << StaLastError();
    // Comparing to a bool keeps gtest from printing two whole binary files when they differ.
    EXPECT_EQ(ReadBytes(path) == before, true);
}

// A save that cannot be written (the file-size limit of the process here) fails, says so,
// and leaves the file exactly as it was, with nothing beside it.
TEST_P(DataFileFormatTest, AFailedSaveLeavesTheFileByteIdentical) {
    const std::string path = File("terv");
    MakeSampleFile(path, 3, 200);
    const std::string before = ReadBytes(path);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    // Twenty variables of 200 cases add 4000 cells, 32000 bytes as plain doubles, far more than
    // the 4096 bytes the limit below leaves above the old size. Varied reciprocals also keep the
    // zipped formats from shrinking them to almost nothing, as they could a repeated constant.
    ASSERT_EQ(StaAddVars(h, 3, 20), StaOk);
    for (std::int16_t v = 4; v <= 23; ++v) {
        for (std::int32_t c = 1; c <= 200; ++c) {
            ASSERT_EQ(StaSetData(h, v, c, 1.0 / (v * c + 7)), StaOk);
        }
    }
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process on a write past the limit. Ignored, it lets the write
    // fail with an error the save can report, so this has to come before the limit is lowered.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit low = old;
    // Only the soft limit goes down; the untouched hard limit lets an ordinary process raise it
    // again afterwards.
    low.rlim_cur = before.size() + 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    // The status is kept and checked only after the limit and the handler are back. An ASSERT
    // returning in between would leave both in force for the tests that follow.
    const StaStatus status = StaCloseFile(h);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previousHandler);
    EXPECT_NE(status, StaOk);
    EXPECT_NE(StaLastError().find("legutóbbi mentéskori állapotában maradt"), std::string::npos)
        << StaLastError();
    EXPECT_EQ(ReadBytes(path) == before, true);
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"terv" + std::string(GetParam())});
}

// Another process of ours cannot open a file while it is open here. The other process is
// forked before the file is opened, so that it shares none of this one's state.
TEST_P(DataFileFormatTest, AnOpenFileIsLockedAgainstOtherProcesses) {
    const std::string path = File("terv");
    MakeSampleFile(path, 3, 5);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With its own copy of the write end open, the child would never see end of file if the
        // parent went away without sending the byte.
        close(go[1]);
        char byte = 0;
        if (read(go[0], &byte, 1) != 1) {
            _exit(2);
        }
        const StaHandle other = StaOpenFile(path.c_str());
        const bool inUse = StaLastError().find("másik program használja") != std::string::npos;
        // _exit skips the destructors and gtest's own shutdown, which belong to the parent;
        // otherwise the copied fixture would be torn down here too. Code 0 means refused with the
        // right message, 1 any other outcome, 2 that no go signal came.
        _exit(other == 0 && inUse ? 0 : 1);
    }
    close(go[0]);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    // A second open in the same process is refused too, but with a message of its own, so the user
    // learns that the file is open in this very program.
    EXPECT_EQ(StaOpenFile(path.c_str()), 0);
    EXPECT_NE(StaLastError().find("már meg van nyitva ebben a programban"), std::string::npos);
    // The byte goes out only once the file is open here, so the child's attempt cannot come too
    // early and succeed.
    EXPECT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(StaCloseFile(h), StaOk);
}

TEST_P(DataFileFormatTest, ASaveKeepsTheFilesPermissions) {
    const std::string path = File("terv");
    MakeSampleFile(path, 2, 3);
    // 0640 differs both from the 0644 a new file gets under the common umask 022 and from the 0600
    // of mkstemp, so a replacement file with default rights would be noticed.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    // The cell has to change, because closing an unchanged file would not exercise a save.
    ASSERT_EQ(StaSetData(h, 1, 1, 2.5), StaOk);
    ASSERT_EQ(StaCloseFile(h), StaOk) << StaLastError();
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permission,
    // setuid, setgid and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// LibreOffice and Excel leave a lock file beside a file they have open.
TEST_P(DataFileFormatTest, AFileOpenInASpreadsheetIsRefusedNamingTheProgram) {
    if (StaFormatForPath(File("x").c_str()) == StaFileFormat::Sta) {
        GTEST_SKIP() << "no spreadsheet program opens .sta files";
    }
    const std::string name = "terv" + std::string(GetParam());
    const std::string path = folder_.Path(name);
    MakeSampleFile(path, 3, 2);
    const std::string before = ReadBytes(path);
    // The first comma-separated field is the user's name, which the error message below must
    // repeat in brackets.
    WriteBytes(folder_.Path(".~lock." + name + "#"), "Kiss Anna,anna,gep,01.02.2025 10:00,x;\n");
    EXPECT_EQ(StaOpenFile(path.c_str()), 0);
    EXPECT_EQ(StaLastFailure().problem, FileProblem::OpenInSpreadsheet);
    EXPECT_EQ(StaLastFailure().program, "LibreOffice");
    EXPECT_NE(StaLastError().find("meg van nyitva a LibreOffice programban (Kiss Anna)"),
              std::string::npos)
        << StaLastError();
    // Creating over the file is refused as well, and the failure names the program holding it.
    EXPECT_EQ(StaCreateFile(4, 1, path.c_str()), 0);
    EXPECT_EQ(StaLastFailure().program, "LibreOffice");
    // This lock has to go before the next part, which expects the Excel one to be the reason for
    // the refusal.
    std::filesystem::remove(folder_.Path(".~lock." + name + "#"));

    WriteBytes(folder_.Path("~$" + name), "x");
    EXPECT_EQ(StaOpenFile(path.c_str()), 0);
    EXPECT_EQ(StaLastFailure().program, "Excel");
    EXPECT_NE(StaLastError().find("az Excel programban"), std::string::npos) << StaLastError();
    std::filesystem::remove(folder_.Path("~$" + name));

    // None of the refused calls may have touched the file, and with both lock files gone it opens
    // normally.
    EXPECT_EQ(ReadBytes(path) == before, true);
    const StaHandle h = StaOpenFile(path.c_str());
    EXPECT_NE(h, 0) << StaLastError();
    StaCloseFile(h);
    // Another failure names no program.
    EXPECT_EQ(StaOpenFile(folder_.Path("nincs.csv").c_str()), 0);
    EXPECT_EQ(StaLastFailure().problem, FileProblem::Missing);
    EXPECT_TRUE(StaLastFailure().program.empty());
}

// Copies into every other format read back the same.
TEST_P(DataFileFormatTest, CopiesIntoEveryFormatReadBackTheSame) {
    const std::string source = File("forras");
    MakeSampleFile(source, 3, 4);
    const Contents want = ReadAll(source);
    const StaHandle h = StaOpenFile(source.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    for (const char* extension : {".sta", ".csv", ".xlsx", ".ods"}) {
        const std::string target = folder_.Path(std::string("masolat") + extension);
        StaCopyOptions options;
        options.format = StaFormatForPath(target.c_str());
        ASSERT_EQ(StaSaveCopyAs(h, target.c_str(), options), StaOk) << StaLastError();
        // Without replace an existing file stays; the source itself is never a target.
        EXPECT_NE(StaSaveCopyAs(h, target.c_str(), options), StaOk);
        // With replace allowed, the refusal below cannot come from the rule about existing files,
        // only from the target being the source.
        options.replace = true;
        EXPECT_NE(StaSaveCopyAs(h, source.c_str(), options), StaOk);
        EXPECT_NE(StaLastError().find("ez maga a forrásfájl"), std::string::npos) << StaLastError();
        ExpectSame(ReadAll(target), want);
    }
    ASSERT_EQ(StaCloseFile(h), StaOk);
}

// Names each instance by its extension without the dot, ".csv" giving "csv", since gtest allows
// only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Formats, DataFileFormatTest,
                         ::testing::Values(".sta", ".csv", ".xlsx", ".ods"),
                         [](const auto& info) { return std::string(info.param + 1); });

// A new CSV log is written for a Hungarian spreadsheet's double-click: BOM, ";", decimal
// comma, CR LF.
TEST(CsvDataFile, ANewLogIsInTheHungarianSpreadsheetDialect) {
    TempFolder folder;
    const std::string path = folder.Path("naplo.csv");
    const StaHandle h = StaCreateFile(2, 1, path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    ASSERT_EQ(StaSetVarName(h, 1, "X1"), StaOk);
    ASSERT_EQ(StaSetVarName(h, 2, "EREDMENY"), StaOk);
    ASSERT_EQ(StaSetData(h, 1, 1, 12.5), StaOk);
    ASSERT_EQ(StaSetData(h, 2, 1, -0.125), StaOk);
    ASSERT_EQ(StaAddCases(h, 1, 1), StaOk);
    ASSERT_EQ(StaFlush(h), StaOk);
    // The last line, a lone ";", is the added empty case: two empty cells and one separator. The
    // escape \xBF ends before X only because X is no hex digit; a name starting with A to F would
    // be swallowed by it and need a split literal.
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFX1;EREDMENY\r\n12,5;-0,125\r\n;\r\n");
    ASSERT_EQ(StaDeleteCases(h, 2, 2), StaOk);
    ASSERT_EQ(StaCloseFile(h), StaOk);
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFX1;EREDMENY\r\n12,5;-0,125\r\n");
}

// What a series run does to a design saved by a spreadsheet: one column more, every other
// byte as it was.
TEST(CsvDataFile, ARunAddsItsColumnAndKeepsEveryOtherByte) {
    TempFolder folder;
    const std::string path = folder.Path("terv.csv");
    // The quoted names, the space before 1,50 and the trailing zeros are details that parsing and
    // rewriting the numbers would lose, so they show whether old cells are kept as text.
    WriteBytes(path, "\"x1\";\"x2\"\r\n 1,50;2\r\n3;4,0\r\n");
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    EXPECT_EQ(StaDescribeFormat(h),
              "CSV-szövegfájl („;” elválasztó, tizedesvessző, UTF-8, CR LF sorvég)");
    ASSERT_EQ(StaAddVars(h, 2, 1), StaOk);
    ASSERT_EQ(StaSetVarName(h, 3, "EREDMENY"), StaOk);
    ASSERT_EQ(StaSetData(h, 3, 1, 0.1), StaOk);
    ASSERT_EQ(StaSetData(h, 3, 2, 1e-20), StaOk);
    ASSERT_EQ(StaCloseFile(h), StaOk) << StaLastError();
    // The new cells follow the dialect found in the file: a quoted name like its neighbours, a
    // decimal comma in 0,1 and CR LF. 1e-20 has no fraction and so no comma.
    EXPECT_EQ(ReadBytes(path), "\"x1\";\"x2\";\"EREDMENY\"\r\n 1,50;2;0,1\r\n3;4,0;1e-20\r\n");
}

// The content decides, not the name.
TEST(DataFileRecognition, AFileIsReadByItsContentWhateverItsName) {
    TempFolder folder;
    const std::string csvNamedSta = folder.Path("terv.sta");
    WriteBytes(csvNamedSta, "a;b\n1;2\n");
    const std::string staNamedCsv = folder.Path("terv.csv");
    MakeSampleFile(folder.Path("valodi.sta"), 2, 1);
    // Renaming after the file is written changes the name alone, so the bytes remain those of a
    // .sta file.
    std::filesystem::rename(folder.Path("valodi.sta"), staNamedCsv);
    for (const auto& [path, format] :
         {std::pair{csvNamedSta, StaFileFormat::Csv}, std::pair{staNamedCsv, StaFileFormat::Sta}}) {
        const StaHandle h = StaOpenFile(path.c_str());
        ASSERT_NE(h, 0) << StaLastError();
        StaFileFormat got{};
        EXPECT_EQ(StaGetFormat(h, &got), StaOk);
        EXPECT_EQ(got, format) << path;
        StaCloseFile(h);
    }
}

TEST(DataFileRecognition, NewFilesTakeTheFormatOfTheirExtension) {
    // The extension is matched without regard to case. A name without one means .sta, and a dot in
    // a folder's name does not count, as mappa.csv/naplo shows.
    EXPECT_EQ(StaFormatForPath("a/b.CSV"), StaFileFormat::Csv);
    EXPECT_EQ(StaFormatForPath("b.xlsx"), StaFileFormat::Xlsx);
    EXPECT_EQ(StaFormatForPath("b.ods"), StaFileFormat::Ods);
    EXPECT_EQ(StaFormatForPath("b.sta"), StaFileFormat::Sta);
    EXPECT_EQ(StaFormatForPath("naplo"), StaFileFormat::Sta);
    EXPECT_EQ(StaFormatForPath("mappa.csv/naplo"), StaFileFormat::Sta);
    TempFolder folder;
    EXPECT_EQ(StaCreateFile(2, 1, folder.Path("regi.xls").c_str()), 0);
    EXPECT_NE(StaLastError().find(".xls formátumot nem ír"), std::string::npos) << StaLastError();
    // The refusal must come before anything is created, so not even an empty file may remain.
    EXPECT_TRUE(folder.Entries().empty());
}

} // namespace
