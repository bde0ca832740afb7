// Locks, replaces and names between processes, as both POSIX systems and Windows must keep
// them: another process's lock refuses a replace as "in use", a killed save's temporary goes
// with the next save while a live one's stays, and non-ASCII names work. Runs itself as the
// other process, so it has its own main().
#include "FileLock.h"
#include "FileSystem.h"
#include "SafeSave.h"
#include "SpreadsheetLocks.h"
#include "StaFile.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Starts this same executable as a child that holds a lock, an unfinished save or an open file,
// then checks what locking and saving do in the parent meanwhile. main sends such a start to
// RunChild, which takes hold, prints one line and waits. The parent has to read that line before
// it acts, or the child may not hold anything yet. Other tests need no child and check saves,
// identities and names within one process. Paths are UTF-8 strings throughout and become fs::path
// only through PathOf.
constexpr const char* Separator = "\\";
#else
constexpr const char* Separator = "/";
#endif

// Goes through char8_t because a path built from plain char is read in the ANSI code page on
// Windows, which would garble names such as "Mappa ő". Utf8Of is the way back.
fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// The unnamed stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed on return. Binary mode keeps Windows from turning LF into CR LF.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(PathOf(path), std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder under the system's temporary folder, with an ASCII name: the child gets paths
// on its command line, which Windows would pass in its ANSI code page.
class Folder {
public:
    Folder() {
        static int count = 0;
        const fs::path base = fs::temp_directory_path();
        for (;;) {
            root_ = base / ("meresszim-lock-test-" + std::to_string(std::rand()) + "-" +
                            std::to_string(count++));
            // create_directory returns false when the folder already exists, so a name left from
            // another run is passed over and the loop tries the next count. Other errors throw.
            if (fs::create_directory(root_)) {
                break;
            }
        }
    }
    ~Folder() {
        // The error_code overload reports instead of throwing, as an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string Path(const std::string& name) const { return Utf8Of(root_) + Separator + name; }
    // Sorted, because directory_iterator promises no order; expected lists must be in the same
    // byte order.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) {
            names.push_back(Utf8Of(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path root_;
};

// The child's side: holds what it is told to and says so, then waits for the parent.
int RunChild(const std::string& mode, const std::string& path) {
    // The lock and the save are declared outside the branches so that they stay held while the
    // child waits at the end. An unknown mode leaves ok false and is reported as "failed".
    FileLock lock;
    SafeSave save;
    bool ok = false;
    if (mode == "shared" || mode == "exclusive") {
        ok = lock.Acquire(path, mode == "shared" ? FileLockMode::Shared : FileLockMode::Exclusive)
                 .Ok();
    } else if (mode == "saving") {
        // The temporary needs a name because the parent counts it in the folder's listing. There
        // is no Commit, so the target itself never appears.
        ok = save.Begin(path, ExistingFile::Refuse, SaveTemp::Named).Ok() &&
             save.Write(std::string(100000, 'x')).Ok();
    } else if (mode == "probe") {
        // A probe only reports what it met and ends without waiting; the lock, if it got one, goes
        // when the function returns.
        const FileResult result = lock.Acquire(path, FileLockMode::Shared);
        std::printf("%s\n", result.problem == FileProblem::InUse ? "in use"
                            : result.Ok()                        ? "free"
                                                                 : result.message.c_str());
        return 0;
    }
#ifdef _WIN32
    // Empty at first, and filled only with a valid handle: INVALID_HANDLE_VALUE is not null, so
    // the deleter would be called on it.
    std::unique_ptr<void, decltype(&CloseHandle)> plain(nullptr, &CloseHandle);
    if (mode == "plain") {
        // As a program that knows nothing of locks keeps a file open: sharing reads and writes.
        const std::wstring wide(path.begin(), path.end());
        // FILE_SHARE_DELETE is left out, and that is what makes Windows refuse to rename another
        // file over this one.
        HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        ok = handle != INVALID_HANDLE_VALUE;
        if (ok) {
            plain.reset(handle);
        }
    }
#endif
    std::printf("%s\n", ok ? "ready" : "failed");
    // Output to a pipe is buffered in full, so without the flush the line would stay here while
    // the parent waits for it and the child waits for the parent.
    std::fflush(stdout);
    ChildProcess::WaitForParent();
    return 0;
}

// One row of the table: what the child holds, what the parent then tries and the problem it must
// get. `attempt` is "replace", "shared" or, for any other text, an exclusive lock.
struct HeldCase {
    const char* name;
    const char* holder; // the child's mode
    const char* attempt;
    FileProblem expected;
};

class FileHeldByAnotherProcess : public ::testing::TestWithParam<HeldCase> {};

TEST_P(FileHeldByAnotherProcess, IsInUseAndNeverReplaced) {
    const HeldCase& c = GetParam();
    Folder folder;
    const std::string path = folder.Path("held.csv");
    WriteBytes(path, "old");
    ChildProcess holder({"child", c.holder, path});
    ASSERT_EQ(holder.ReadLine(), "ready");

    FileResult result;
    // Copied into a string so that == compares the text and not two pointers.
    const std::string attempt = c.attempt;
    if (attempt == "replace") {
        result = SaveFileAtomically(path, "new", ExistingFile::Replace);
    } else {
        FileLock lock;
        result = lock.Acquire(path,
                              attempt == "shared" ? FileLockMode::Shared : FileLockMode::Exclusive);
    }
    EXPECT_EQ(result.problem, c.expected) << result.message;
    if (c.expected == FileProblem::InUse) {
        EXPECT_NE(result.message.find("egy másik program használja"), std::string::npos)
            << result.message;
    }
    // The holder ends first, so the contents are read with no lock of its own in the way. They
    // must be "old" in each case, as even a granted shared lock writes nothing.
    holder.Finish();
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"held.csv"});
}

// Two shared locks are the only pair that get along. A replace is refused even under a shared
// lock, since the reader would be left with a file that no longer has the name.
const HeldCase HeldCases[] = {
    {"SharedThenShared", "shared", "shared", FileProblem::None},
    {"SharedThenExclusive", "shared", "exclusive", FileProblem::InUse},
    {"ExclusiveThenShared", "exclusive", "shared", FileProblem::InUse},
    {"ReplaceOfShared", "shared", "replace", FileProblem::InUse},
    {"ReplaceOfExclusive", "exclusive", "replace", FileProblem::InUse},
#ifdef _WIN32
    // Windows renames over no open file: a program without our locks still keeps its file.
    {"ReplaceOfPlainOpen", "plain", "replace", FileProblem::InUse},
#endif
};

INSTANTIATE_TEST_SUITE_P(Locks, FileHeldByAnotherProcess, ::testing::ValuesIn(HeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A save that renames a new file over its target would, given the rights, turn /dev/null into an
// ordinary file for the whole system, so the kind of target must be checked first.
TEST(FileLockProcess, AFolderOrADeviceIsNeverReplaced) {
    Folder folder;
    const std::string inner = folder.Path("folder");
    fs::create_directory(PathOf(inner));
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    for (const auto& [path, kind] : {std::pair{inner, "egy mappa"}, {device, "egy eszközfájl"}}) {
        const FileResult result = SaveFileAtomically(path, "new", ExistingFile::Replace);
        EXPECT_EQ(result.problem, FileProblem::NotRegular) << path << ": " << result.message;
        EXPECT_NE(result.message.find(kind), std::string::npos) << result.message;
        FileLock lock;
        EXPECT_EQ(lock.Acquire(path, FileLockMode::Shared).problem, FileProblem::NotRegular);
    }
    // Neither the outer folder nor the one used as target may keep a temporary from the refused
    // saves.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"folder"});
    EXPECT_TRUE(fs::is_empty(PathOf(inner)));
}

// A conversion refuses to write over its input by this; Windows' stat has no file identity.
TEST(FileLockProcess, TwoFilesOfOneFolderAreNotTheSameFile) {
    Folder folder;
    const std::string a = folder.Path("a.csv");
    const std::string b = folder.Path("b.csv");
    ASSERT_TRUE(SaveFileAtomically(a, "X1\n1\n", ExistingFile::Refuse).Ok());
    ASSERT_TRUE(SaveFileAtomically(b, "X1\n2\n", ExistingFile::Refuse).Ok());
    EXPECT_FALSE(StaSameFile(a, b));
    EXPECT_TRUE(StaSameFile(a, a));
    // The same file spelled differently must still match, so comparing path strings is not enough.
    // A missing file below matches nothing.
    EXPECT_TRUE(StaSameFile(a, folder.Path("./a.csv")));
    EXPECT_FALSE(StaSameFile(a, folder.Path("missing.csv")));
}

TEST(FileLockProcess, ReplacingAHeldFileHandsTheLockOverToTheNewFile) {
    Folder folder;
    const std::string path = folder.Path("table.csv");
    WriteBytes(path, "old");
    FileLock held;
    ASSERT_TRUE(held.Acquire(path, FileLockMode::Exclusive).Ok());
    SafeSave save;
    // The save takes over the held lock's file as its target, so it is not refused by the lock
    // this process holds itself.
    ASSERT_TRUE(save.BeginReplacing(held).Ok());
    ASSERT_TRUE(save.Write("new").Ok());
    const FileResult committed = save.Commit();
    ASSERT_TRUE(committed.Ok()) << committed.message;
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_TRUE(held.IsHeld());
    // The name now leads to a different file. A lock still on the old one would protect nothing,
    // so its identity must equal that of the file found under the path.
    EXPECT_EQ(held.Identity(), ExaminePath(path).identity);
    // Asks from another process, because only that shows whether the new file is locked for
    // others.
    ChildProcess other({"child", "probe", path});
    EXPECT_EQ(other.ReadLine(), "in use");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"table.csv"});
}

TEST(FileLockProcess, AKilledSavesTemporaryGoesWithTheNextSaveAndALiveOneStays) {
    Folder folder;
    // The live save first: a save that begins removes the leftovers it finds.
    ChildProcess alive({"child", "saving", folder.Path("alive.csv")});
    ASSERT_EQ(alive.ReadLine(), "ready");
    // The temporary's name is not known in advance, so the listing is kept to recognise it later.
    // alive.csv itself does not exist, as that save is never committed.
    const std::vector<std::string> live = folder.Entries();
    ASSERT_EQ(live.size(), 1u);
    ChildProcess killed({"child", "saving", folder.Path("killed.csv")});
    ASSERT_EQ(killed.ReadLine(), "ready");
    killed.Kill();
    // Two temporaries now, the live one and the one the kill left behind; this proves there is
    // something for the next save to remove.
    ASSERT_EQ(folder.Entries().size(), 2u);

    ASSERT_TRUE(SaveFileAtomically(folder.Path("next.csv"), "n", ExistingFile::Refuse).Ok());
    // Entries sorts, so this order relies on the temporary's name coming before "next.csv".
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{live.front(), "next.csv"}));
    alive.Kill();
}

TEST(FileLockProcess, ANameThatAppearsDuringARefusingSaveIsKept) {
    Folder folder;
    const std::string path = folder.Path("new.csv");
    SafeSave save;
    ASSERT_TRUE(save.Begin(path, ExistingFile::Refuse).Ok());
    ASSERT_TRUE(save.Write("ours").Ok());
    // The name was free at Begin and is taken only now, so a check made at the start alone would
    // let Commit overwrite it.
    WriteBytes(path, "theirs");
    EXPECT_EQ(save.Commit().problem, FileProblem::Exists);
    EXPECT_EQ(ReadBytes(path), "theirs");
    // Checked while the save is still in scope, so nothing of it may be visible even before its
    // destructor runs.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"new.csv"});
}

TEST(FileLockProcess, AReadOnlyFileIsReplacedAndStaysReadOnly) {
    Folder folder;
    const std::string path = folder.Path("read-only.csv");
    WriteBytes(path, "old");
    // Removes each write bit, which on Windows sets the read-only attribute.
    fs::permissions(PathOf(path),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const FileResult result = SaveFileAtomically(path, "new", ExistingFile::Replace);
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(fs::status(PathOf(path)).permissions() & fs::perms::owner_write, fs::perms::none);
    // Made writable again because Windows may refuse to delete a read-only file when the folder is
    // cleaned up.
    fs::permissions(PathOf(path), fs::perms::owner_write, fs::perm_options::add);
}

TEST(FileLockProcess, NonAsciiNamesAreCreatedLockedReplacedAndTheirSpreadsheetLocksSeen) {
    Folder folder;
    const std::string inner = folder.Path("Mappa ő");
    fs::create_directory(PathOf(inner));
    const std::string name = "Mérések ő ű.xlsx";
    const std::string path = inner + Separator + name;

    ASSERT_TRUE(SaveFileAtomically(path, "first", ExistingFile::Refuse).Ok());
    EXPECT_EQ(SaveFileAtomically(path, "again", ExistingFile::Refuse).problem, FileProblem::Exists);
    const FileResult replaced = SaveFileAtomically(path, "second", ExistingFile::Replace);
    ASSERT_TRUE(replaced.Ok()) << replaced.message;
    EXPECT_EQ(ReadBytes(path), "second");
    const PathInfo info = ExaminePath(path);
    EXPECT_EQ(info.kind, PathKind::Regular);
    // "second" has six bytes, so the size belongs to the replaced contents and not to the five of
    // "first".
    EXPECT_EQ(info.size, 6u);
    FileLock lock;
    ASSERT_TRUE(lock.Acquire(path, FileLockMode::Exclusive).Ok());
    EXPECT_EQ(lock.Identity(), info.identity);
    lock.Release();
    // The file is the folder's only entry, so the first one found must carry the name exactly as
    // it was given.
    EXPECT_EQ(fs::directory_iterator(PathOf(inner))->path().filename(), PathOf(name));

    EXPECT_FALSE(FindSpreadsheetLock(path).found);
    // An empty file is enough: for Excel its presence under this name counts, not its contents.
    WriteBytes(inner + Separator + "~$" + name, "");
    EXPECT_EQ(FindSpreadsheetLock(path).program, "Excel");
    // The Excel file is still there, so this also shows that the LibreOffice lock is reported when
    // both exist. Its first field gives the owner, with accents intact.
    WriteBytes(inner + Separator + ".~lock." + name + "#", "Kovács Éva,user,host,date,;");
    const SpreadsheetLock office = FindSpreadsheetLock(path);
    EXPECT_EQ(office.program, "LibreOffice");
    EXPECT_EQ(office.owner, "Kovács Éva");
}

} // namespace

int main(int argc, char** argv) {
    // Decided before gtest starts, so a child runs no tests and prints nothing but its own report
    // on the output the parent reads.
    if (argc == 4 && std::strcmp(argv[1], "child") == 0) {
        return RunChild(argv[2], argv[3]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
