// Files that are not whole .sta files of a version we read: each must give handle 0, a
// message that names the problem, and stay byte for byte as it was.
#include "StaFile.h"
#include "StaTestFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

namespace {

// Runs statements through SQLite directly, past the library. sqlite3_open creates a missing file,
// so this also makes the foreign database from nothing. The ASSERT macros need a void function and
// leave only this function, not the test that called it.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The text belongs to SQLite and is gone after sqlite3_free, so it is copied first; there is
    // none when the statements succeeded.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    // Closed before the result is asserted, so that a failing statement does not leave the file
    // open. In WAL mode the last close also folds the log back into the file and removes the side
    // files.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Our file edited behind the library's back.
void EditedSample(const std::string& path, const char* sql) {
    // 3000 cases fill more than one storage block, so the rows can damage block 0 or block 1 on
    // its own.
    MakeSampleFile(path, 3, 3000);
    RunSql(path, sql);
}

struct ForeignCase {
    const char* name;
    // Puts at the given path whatever the row is about: a file, a folder, or nothing.
    std::function<void(const std::string&)> make;
    // A piece of the expected StaLastError text, looked up as a substring so that the rest of the
    // message may vary.
    const char* messagePart;
    bool needsPermissions = false;           // root ignores file permissions
    FileProblem problem = FileProblem::None; // the kind, where the row checks it
};

class StaForeignFileTest : public ::testing::TestWithParam<ForeignCase> {};

// Makes the row's file, notes its bytes and the folder's contents, and tries to open it. The open
// must give handle 0 and the expected message, and leave both the bytes and the folder as they
// were.
TEST_P(StaForeignFileTest, FailsCleanlyAndLeavesTheFileAsItWas) {
    const ForeignCase& row = GetParam();
    if (row.needsPermissions && geteuid() == 0) {
        GTEST_SKIP() << "running as root, which ignores file permissions";
    }
    TempFolder folder;
    const std::string path = folder.Path("file.sta");
    row.make(path);
    const bool isFile = std::filesystem::is_regular_file(path);
    // Listed after the file is made and before the open, so that a journal or temporary file left
    // by the failed open shows as a difference.
    const auto entriesBefore = folder.Entries();
    std::string before;
    // The rows with a missing file, a folder or a file without read permission have no bytes to
    // take, so for them only the folder's contents are compared.
    if (isFile && access(path.c_str(), R_OK) == 0) {
        before = ReadBytes(path);
    }

    EXPECT_EQ(StaOpenFile(path.c_str()), 0);
    EXPECT_NE(StaLastError().find(row.messagePart), std::string::npos) << StaLastError();
    // Rows that leave the kind at None check the message alone.
    if (row.problem != FileProblem::None) {
        EXPECT_EQ(StaLastFailure().problem, row.problem);
    }

    if (!before.empty()) {
        EXPECT_EQ(ReadBytes(path) == before, true) << "the failed open changed the file";
    }
    EXPECT_EQ(folder.Entries(), entriesBefore);
}

// Cuts a good file to half its size. The SQLite header at the front stays whole, but the page
// count in it no longer agrees with the length.
void Truncate(const std::string& path) {
    MakeSampleFile(path, 3, 3000);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

// Overwrites every page but the first with noise from a fixed seed.
void Scramble(const std::string& path) {
    MakeSampleFile(path, 3, 3000);
    std::string bytes = ReadBytes(path);
    std::mt19937 noise(12345);
    // Leaving the first 4096 bytes alone keeps the file recognisable as an SQLite database, so the
    // damage has to be found in the pages behind them.
    for (std::size_t i = 4096; i < bytes.size(); ++i) {
        // The generator gives 32 bits at a time, of which the cast keeps the low 8.
        bytes[i] = static_cast<char>(noise());
    }
    WriteBytes(path, bytes);
}

// The file itself is good, so the permissions are the only reason for a refusal: mode 0 forbids
// reading and writing, 0444 only writing.
void ChangeMode(const std::string& path, mode_t mode) {
    MakeSampleFile(path, 1, 1);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// The rows run from files that are no SQLite database, through databases of other programs and
// edited copies of our own, to paths that cannot be opened. A row that leaves out the last two
// values runs as root too and does not check the kind of problem.
INSTANTIATE_TEST_SUITE_P(
    Files, StaForeignFileTest,
    ::testing::Values(
        ForeignCase{"Missing", [](const std::string&) {}, "nem található", false,
                    FileProblem::Missing},
        ForeignCase{"OldOfficeFile",
                    [](const std::string& p) {
                        // The 8 signature bytes and 504 filler bytes make 512 in all.
                        WriteBytes(p, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, 'x'));
                    },
                    "régi Office-fájl (OLE összetett dokumentum); ezt a program nem olvassa"},
        ForeignCase{
            "Utf16TextWithBom",
            [](const std::string& p) { WriteBytes(p, std::string("\xFF\xFEX\0;\0Y\0", 8)); },
            "UTF-16 kódolású szövegfájl"},
        ForeignCase{"Utf16TextWithoutBom",
                    [](const std::string& p) {
                        // The text "X1;X2", "1;2" with two bytes to a character and no byte order
                        // mark, so it has to be recognised by its contents. The literal is in
                        // pieces because \0 followed by a digit would be read as one longer octal
                        // escape, and the length of 20 is given because the text contains NULs.
                        WriteBytes(p, std::string("X\0"
                                                  "1\0;\0X\0"
                                                  "2\0\n\0"
                                                  "1\0;\0"
                                                  "2\0\n\0",
                                                  20));
                    },
                    "UTF-16 kódolású szövegfájl"},
        ForeignCase{"PdfDocument", [](const std::string& p) { WriteBytes(p, "%PDF-1.4\n%..."); },
                    "PDF-dokumentum, nem adatfájl", false, FileProblem::NotDataFile},
        ForeignCase{"HtmlPage",
                    [](const std::string& p) { WriteBytes(p, "<!DOCTYPE html><html></html>"); },
                    "HTML-dokumentum"},
        ForeignCase{"BinaryNoise",
                    [](const std::string& p) {
                        std::string noise(512, '\0');
                        // A fixed pattern instead of random bytes, so that each run tests the same
                        // file: byte 0 is 0, byte 1 is 37, and byte 7 is 259 % 251 = 8.
                        for (std::size_t i = 0; i < noise.size(); ++i) {
                            noise[i] = static_cast<char>(i * 37 % 251);
                        }
                        WriteBytes(p, noise);
                    },
                    "ismeretlen formátumú bináris fájl"},
        ForeignCase{
            "ShortBinaryFile",
            [](const std::string& p) { WriteBytes(p, std::string("SQLite format 3\0", 16)); },
            "nem adatfájl (nem SQLite"},
        ForeignCase{"EmptyFile", [](const std::string& p) { WriteBytes(p, ""); }, "üres", false,
                    FileProblem::NotDataFile},
        ForeignCase{
            "OtherSqliteDatabase",
            [](const std::string& p) { RunSql(p, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"); },
            "másik program SQLite-adatbázisa"},
        ForeignCase{"WrongApplicationId",
                    [](const std::string& p) { EditedSample(p, "PRAGMA application_id=42"); },
                    "másik program SQLite-adatbázisa"},
        ForeignCase{"NewerFormatVersion",
                    [](const std::string& p) { EditedSample(p, "PRAGMA user_version=2"); },
                    "újabb formátumú (2.", false, FileProblem::NewerFormat},
        ForeignCase{"NoFormatVersion",
                    [](const std::string& p) { EditedSample(p, "PRAGMA user_version=0"); },
                    "sérült"},
        ForeignCase{"WalJournal",
                    [](const std::string& p) { EditedSample(p, "PRAGMA journal_mode=WAL"); },
                    "WAL naplózási módban van"},
        ForeignCase{"Truncated", Truncate, "csonka", false, FileProblem::Damaged},
        ForeignCase{"GarbageOverPages", Scramble, "sérült", false, FileProblem::Damaged},
        ForeignCase{"BlockOfWrongSize",
                    [](const std::string& p) {
                        // The row of the block is still there, but its cells are a single byte, so
                        // finding the row is not enough: the length has to be checked too.
                        EditedSample(p, "UPDATE sta_block SET cells = x'00' WHERE block = 1");
                    },
                    "sérült"},
        ForeignCase{
            "MissingBlock",
            [](const std::string& p) { EditedSample(p, "DELETE FROM sta_block WHERE block = 0"); },
            "sérült"},
        ForeignCase{"GapInVariableNumbers",
                    [](const std::string& p) {
                        // Variables 1, 2, 3 become 1, 9, 3. There are still three of them, so
                        // counting the rows would not show the gap.
                        EditedSample(p, "UPDATE sta_variable SET number = 9 WHERE number = 2");
                    },
                    "sérült"},
        ForeignCase{
            "CaseCountTooLarge",
            [](const std::string& p) { EditedSample(p, "UPDATE sta_info SET case_count = 5000"); },
            "sérült"},
        ForeignCase{"CaseCountOfGigabytes",
                    [](const std::string& p) {
                        // With 3 variables this count stands for 6 GB of cells (3 x 250,000,000 x
                        // 8 bytes), so an open that sized its memory by it would ask for far more
                        // than the file holds.
                        EditedSample(p, "UPDATE sta_info SET case_count = 250000000");
                    },
                    "sérült"},
        ForeignCase{"SchemaWithATrigger",
                    [](const std::string& p) {
                        // The data is still whole at this point, but the first update of sta_info
                        // would delete all the variables. The structure therefore has to be
                        // checked when the file is opened.
                        EditedSample(p, "CREATE TRIGGER t AFTER UPDATE ON sta_info BEGIN "
                                        "DELETE FROM sta_variable; END");
                    },
                    "szerkezete eltér"},
        ForeignCase{"ExtraTable",
                    [](const std::string& p) { EditedSample(p, "CREATE TABLE notes(x)"); },
                    "szerkezete eltér"},
        ForeignCase{"ExtraIndex",
                    [](const std::string& p) {
                        // An index changes no stored value, yet the structure still has to be
                        // refused: the check is for the expected objects and no others.
                        EditedSample(p, "CREATE INDEX by_name ON sta_variable(name)");
                    },
                    "szerkezete eltér"},
        ForeignCase{"View",
                    [](const std::string& p) {
                        EditedSample(p, "CREATE VIEW v AS SELECT * FROM sta_block");
                    },
                    "szerkezete eltér"},
        ForeignCase{"GeneratedColumn",
                    [](const std::string& p) {
                        // A virtual column takes no room in the file and is computed when read, so
                        // this small file would give 100 MB for a row whose extra column is
                        // fetched.
                        EditedSample(p, "ALTER TABLE sta_block ADD COLUMN big BLOB "
                                        "GENERATED ALWAYS AS (zeroblob(100000000)) VIRTUAL");
                    },
                    "szerkezete eltér"},
        ForeignCase{"OtherConstraint",
                    [](const std::string& p) {
                        // writable_schema lets the stored CREATE text be edited in place. Tables
                        // and columns keep their names and only the constraint differs, so a check
                        // of the names alone would accept the file.
                        EditedSample(p, "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = "
                                        "replace(sql, 'block_cases > 0', 'block_cases > 1') "
                                        "WHERE name = 'sta_info'");
                    },
                    "szerkezete eltér"},
        ForeignCase{"Directory", [](const std::string& p) { std::filesystem::create_directory(p); },
                    "mappa", false, FileProblem::NotRegular},
        ForeignCase{"NoPermission", [](const std::string& p) { ChangeMode(p, 0); }, "jogosultság",
                    true, FileProblem::NoPermission},
        ForeignCase{"ReadOnly", [](const std::string& p) { ChangeMode(p, 0444); }, "jogosultság",
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
