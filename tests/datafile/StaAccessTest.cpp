// Opening for reading only, what a user without write rights can do, and the messages for
// failures that SQLite reports: a path too long, too many open files, a file moved away.
#include "FileMessages.h"
#include "ForkedChild.h"
#include "SqliteLeftovers.h"
#include "StaFile.h"
#include "StaTestFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

// Opens data files while something is withheld, such as write rights, free descriptors, a short
// enough path or the file's place at its path, and checks both the outcome and the wording of the
// error. Opens by a user without rights go through RunAsUser and come back as text, which
// OpenAndDescribe builds for success and failure alike. Those parts need root to change user and
// are skipped otherwise. The text helpers WithArticle and FileMessage::Readable are checked
// directly from tables.
constexpr uid_t Nobody = 65534;

std::string AsNobody(const std::function<std::string()>& body) {
    return RunAsUser(Nobody, body);
}

// Turns either outcome into one string, so the result of an open made as another user can be
// compared by the caller. A 3 by 4 file gives "opened 3 4", and a failure gives "refused: " with
// the error text.
std::string OpenAndDescribe(const std::string& path, bool readOnly) {
    const StaHandle h = readOnly ? StaOpenFileReadOnly(path.c_str()) : StaOpenFile(path.c_str());
    if (h == 0) {
        return "refused: " + StaLastError();
    }
    // Built before the close, because the counts can only be asked of a live handle.
    const std::string text =
        "opened " + std::to_string(StaGetNVars(h)) + " " + std::to_string(StaGetNCases(h));
    StaCloseFile(h);
    return text;
}

TEST(StaReadOnly, ReadsEverythingAndRefusesEveryChange) {
    TempFolder folder;
    const std::string path = folder.Path("design.sta");
    MakeSampleFile(path, 3, 5);
    const std::string before = ReadBytes(path);
    const StaHandle h = StaOpenFileReadOnly(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    EXPECT_EQ(Cell(h, 3, 5), SampleValue(3, 5));
    EXPECT_EQ(Name(h, 2), "V2");
    EXPECT_EQ(StaSetData(h, 1, 1, 0.0), StaErrReadOnly);
    EXPECT_NE(StaLastError().find("csak olvasásra"), std::string::npos) << StaLastError();
    // The arguments of these calls would be valid for a writable 3 by 5 file, so the error can
    // only come from the read-only handle and not from a range check.
    EXPECT_EQ(StaAddVars(h, 3, 1), StaErrReadOnly);
    EXPECT_EQ(StaAddCases(h, 5, 1), StaErrReadOnly);
    EXPECT_EQ(StaDeleteCases(h, 1, 1), StaErrReadOnly);
    EXPECT_EQ(StaSetVarName(h, 1, "X"), StaErrReadOnly);
    // With nothing to write, a flush succeeds even on a read-only handle, so callers need not
    // treat such a handle specially.
    EXPECT_EQ(StaFlush(h), StaOk);
    ASSERT_EQ(StaCloseFile(h), StaOk);
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"design.sta"});
}

struct NoWriteRightsCase {
    const char* name;
    mode_t fileMode;
    // Matters even when the file itself is writable: SQLite creates its journal beside the
    // database, so a folder without write permission prevents writing to a 0666 file.
    mode_t folderMode;
    const char* writeRefusal; // part of the read-write open's message
};

class StaNoWriteRightsTest : public ::testing::TestWithParam<NoWriteRightsCase> {};

TEST_P(StaNoWriteRightsTest, ReadingWorksAndWritingSaysWhy) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to play a user without rights";
    }
    const NoWriteRightsCase& row = GetParam();
    TempFolder folder;
    // A folder inside the temporary one, so that the row can set its mode while the outer folder
    // keeps its own.
    const std::string dir = folder.Path("shared");
    std::filesystem::create_directory(dir);
    const std::string path = dir + "/design.sta";
    MakeSampleFile(path, 3, 4);
    // Nobody has to pass through the outer folder to reach the file. Without search permission
    // there, every open would fail for a reason the test is not about.
    chmod(folder.Root().c_str(), 0755);
    chmod(path.c_str(), row.fileMode);
    chmod(dir.c_str(), row.folderMode);
    EXPECT_EQ(AsNobody([&] { return OpenAndDescribe(path, true); }), "opened 3 4");
    const std::string written = AsNobody([&] { return OpenAndDescribe(path, false); });
    EXPECT_NE(written.find(row.writeRefusal), std::string::npos) << written;
    // The bare statement that the file is read-only must not appear. The user is to learn whether
    // the file or its folder is what stands in the way.
    EXPECT_EQ(written.find("csak olvasható"), std::string::npos) << written;
}

INSTANTIATE_TEST_SUITE_P(Rights, StaNoWriteRightsTest,
                         ::testing::Values(NoWriteRightsCase{"ReadOnlyFile", 0444, 0777,
                                                             "írásra: nincs hozzá jogosultság"},
                                           NoWriteRightsCase{"ReadOnlyFolder", 0666, 0555,
                                                             "a mappájába nincs írási jog"},
                                           NoWriteRightsCase{"Both", 0444, 0555, "írásra"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hot journal needs writing to be rolled back: a reader that may write does so, one that
// may not is told why.
TEST(StaReadOnly, AnInterruptedWriteIsRolledBackOnlyByAReaderThatMayWrite) {
    TempFolder folder;
    const std::string path = folder.Path("design.sta");
    MakeSampleFile(path, 3, 3000);
    LeaveHotJournal(path);
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
    // The reader without rights has to come first: the later open rolls the journal back and
    // removes it, after which there would be nothing left to refuse.
    if (geteuid() == 0) {
        chmod(folder.Root().c_str(), 0755);
        chmod(path.c_str(), 0444);
        const std::string refused = AsNobody([&] { return OpenAndDescribe(path, true); });
        EXPECT_NE(refused.find("félbeszakadt írás"), std::string::npos) << refused;
        // Makes the file writable for its owner again, so the open below is by a reader that may
        // carry out the rollback.
        chmod(path.c_str(), 0644);
    }
    const StaHandle h = StaOpenFileReadOnly(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    // The killed child had deleted the variable rows and zeroed the cells. Three variables and the
    // sample value in case 3000 show that the rollback took place.
    EXPECT_EQ(StaGetNVars(h), 3);
    EXPECT_EQ(Cell(h, 2, 3000), SampleValue(2, 3000));
    // Having written to the file for the rollback does not make the handle writable.
    EXPECT_EQ(StaSetData(h, 1, 1, 0.0), StaErrReadOnly);
    StaCloseFile(h);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"design.sta"});
}

// Hungarian puts "az" before a vowel and "a" before a consonant. Accented vowels take two bytes in
// UTF-8, so testing the first byte against plain letters would get "Óbuda" and "ügy" wrong.
TEST(StaMessages, TheArticleFollowsTheFirstSound) {
    const std::pair<const char*, const char*> cases[] = {
        {"Excel", "az Excel"}, {"LibreOffice", "a LibreOffice"},
        {"Óbuda", "az Óbuda"}, {"ügy", "az ügy"},
        {"Word", "a Word"},    {"", "a "}};
    for (const auto& [word, expected] : cases) {
        EXPECT_EQ(WithArticle(word), expected) << word;
    }
}

TEST(StaMessages, APathLongerThanSqliteTakesIsRefusedAsTooLong) {
    TempFolder folder;
    std::string dir = folder.Root();
    // Each round adds 61 characters, a slash and a 60-letter name, which keeps every single name
    // within the file system's limit. From a 20-character root, eight rounds give 508 and the
    // ninth gives 569, past the 512 that SQLite's Unix layer takes.
    while (dir.size() < 520) {
        dir += "/" + std::string(60, 'k');
        std::filesystem::create_directory(dir);
    }
    const std::string path = dir + "/log.sta";
    EXPECT_EQ(StaCreateFile(2, 1, path.c_str()), 0);
    EXPECT_NE(StaLastError().find("túl hosszú"), std::string::npos) << StaLastError();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    const std::string shortPath = folder.Path("short.sta");
    MakeSampleFile(shortPath, 1, 1);
    // The file is made under a short name and copied by the file system, which accepts the long
    // path. The open that follows therefore fails on the length and not because the file is
    // missing.
    std::filesystem::copy_file(shortPath, path);
    EXPECT_EQ(StaOpenFile(path.c_str()), 0);
    EXPECT_NE(StaLastError().find("túl hosszú"), std::string::npos) << StaLastError();
    EXPECT_EQ(StaLastError().find("rendszerhiba"), std::string::npos) << StaLastError();
}

TEST(StaMessages, TooManyOpenFilesIsSaidAsSuch) {
    TempFolder folder;
    const std::string path = folder.Path("design.sta");
    MakeSampleFile(path, 1, 1);
    // The descriptor limit holds for the whole process, so it is lowered in a child. The report
    // uses a descriptor that is already open and still works when no more can be had.
    ForkedChild child([&](int fd) {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 8;
        setrlimit(RLIMIT_NOFILE, &limit);
        // Take every free number.
        while (dup(STDIN_FILENO) >= 0) {
        }
        const StaHandle h = StaOpenFile(path.c_str());
        Report(fd, h == 0 ? StaLastError() : "opened");
    });
    const std::string report = child.ReadAll();
    EXPECT_NE(report.find("túl sok fájl van megnyitva"), std::string::npos) << report;
}

TEST(StaMessages, AFileReplacedWhileOpenIsNotWrittenAndTheMessageSaysSo) {
    TempFolder folder;
    const std::string path = folder.Path("design.sta");
    MakeSampleFile(path, 2, 10);
    MakeSampleFile(folder.Path("other.sta"), 1, 1);
    const std::string other = ReadBytes(folder.Path("other.sta"));
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    ASSERT_EQ(StaSetData(h, 1, 1, -5.0), StaOk);
    // The open handle still refers to the old file, which no longer has this name. A flush that
    // reported success would save the change into a file nobody can find again.
    std::filesystem::rename(folder.Path("other.sta"), path);
    EXPECT_NE(StaFlush(h), StaOk);
    EXPECT_NE(StaLastError().find("lecserélte"), std::string::npos) << StaLastError();
    StaCloseFile(h);
    // Compared after the close as well as the failed flush, so neither may have written the
    // pending cell into the file that took over the name.
    EXPECT_TRUE(ReadBytes(path) == other);
}

// A raw file name and the form in which a message may show it.
struct ReadableCase {
    const char* name;
    std::string text;
    std::string shown;
};

class StaReadableTest : public ::testing::TestWithParam<ReadableCase> {};

// Valid, printable UTF-8 must pass unchanged, while each byte of anything else becomes a \x
// escape. In "h\xE9t.sta", E9 opens a three-byte sequence but a plain "t" follows, so only E9 is
// escaped and the rest stays readable.
TEST_P(StaReadableTest, ShowsWhatCannotBePrintedAsEscapes) {
    EXPECT_EQ(FileMessage::Readable(GetParam().text), GetParam().shown);
}

// The C1Control literals are split before "b" because a hex escape takes in every hex digit that
// follows, and "b" is one.
INSTANTIATE_TEST_SUITE_P(
    Texts, StaReadableTest,
    ::testing::Values(ReadableCase{"Hungarian", "árvíztűrő tükörfúrógép.sta",
                                   "árvíztűrő tükörfúrógép.sta"},
                      ReadableCase{"Latin2Byte", "h\xE9t.sta", "h\\xE9t.sta"},
                      ReadableCase{"TerminalEscape", "a\x1B[31mb", "a\\x1B[31mb"},
                      ReadableCase{"NewlineAndDelete", "a\nb\x7F", "a\\x0Ab\\x7F"},
                      ReadableCase{"C1Control",
                                   "a\xC2\x9B"
                                   "b",
                                   "a\\xC2\\x9Bb"},
                      ReadableCase{"Overlong", "\xC0\xAF", "\\xC0\\xAF"},
                      ReadableCase{"CutSequence", "ab\xE2\x82", "ab\\xE2\\x82"},
                      ReadableCase{"Emoji", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
