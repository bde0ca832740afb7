// Creating and replacing files through SafeSave: what may be replaced, what a new or replaced
// file's mode and owner are, locks of other programs, stale SQLite journals, and what a killed
// save leaves behind.
#include "SafeSave.h"
#include "FileLock.h"
#include "ForkedChild.h"
#include "SqliteLeftovers.h"
#include "StaTestFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// Saves over real files in a fresh temporary folder, then checks the reported problem and message,
// the bytes at the target and the folder's listing, where a stray temporary or journal would show
// up. Table rows carry a lambda that prepares a target, holds a lock, leaves a stale journal or
// runs a failing save, and one test body per table does the checking. Plain files go through
// SaveFileAtomically or SafeSave's Begin, Write and Commit, data files through StaCreateFile and
// StaCreateFileOnClose. Work that must be killed, limited or seen as another process runs in a
// ForkedChild, whose report tells the parent when to go on.
constexpr uid_t Nobody = 65534;

// Looks for the infix that temporary names carry, so a temporary and its "-journal" are both
// caught. Entries lists only the top level, so a temporary left in a subfolder would not be seen
// here.
bool HasLeftovers(const TempFolder& folder) {
    for (const std::string& name : folder.Entries()) {
        if (name.find(".meresszim-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Asks symlink_status, which looks at the link itself. The plain status call follows links and
// would report the type of the file behind it, so a surviving link would look like a regular file.
bool IsSymlink(const std::string& path) {
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path));
}

// One kind of thing that may stand at the target path, with the outcome expected from saving over
// it.
struct TargetCase {
    const char* name;
    // Makes what stands at the path and returns the path to save to.
    std::function<std::string(const TempFolder&)> make;
    FileProblem problem;
    const char* messagePart;
};

class SafeSaveTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SafeSaveTargetTest, ReplacesOnlyRegularFilesAndLeavesNothingElse) {
    const TargetCase& row = GetParam();
    TempFolder folder;
    const std::string path = row.make(folder);
    // Taken after the row has set up its target, so for a refused save the comparison shows both
    // that the target is still there and that nothing was added beside it.
    const auto before = folder.Entries();
    const FileResult result = SaveFileAtomically(path, "new", ExistingFile::Replace);
    EXPECT_EQ(result.problem, row.problem) << result.message;
    EXPECT_NE(result.message.find(row.messagePart), std::string::npos) << result.message;
    // A successful save may add a name, as in the row where no file existed, so here the content
    // is compared and not the listing. Temporaries are checked separately for both outcomes.
    if (row.problem == FileProblem::None) {
        EXPECT_EQ(ReadBytes(path), "new");
    } else {
        EXPECT_EQ(folder.Entries(), before);
    }
    EXPECT_FALSE(HasLeftovers(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SafeSaveTargetTest,
    ::testing::Values(
        TargetCase{"Missing", [](const TempFolder& f) { return f.Path("new.csv"); },
                   FileProblem::None, ""},
        TargetCase{"RegularFile",
                   [](const TempFolder& f) {
                       WriteBytes(f.Path("old.csv"), "old");
                       return f.Path("old.csv");
                   },
                   FileProblem::None, ""},
        TargetCase{"Folder",
                   [](const TempFolder& f) {
                       std::filesystem::create_directory(f.Path("folder"));
                       return f.Path("folder");
                   },
                   FileProblem::NotRegular, "egy mappa, ezért nem írható felül"},
        TargetCase{"Fifo",
                   [](const TempFolder& f) {
                       mkfifo(f.Path("fifo").c_str(), 0644);
                       return f.Path("fifo");
                   },
                   FileProblem::NotRegular, "csővezeték (FIFO)"},
        TargetCase{"Socket",
                   [](const TempFolder& f) {
                       // Binding creates the socket's entry in the folder, and closing the
                       // descriptor does not remove it. The row therefore leaves a socket file
                       // that nobody listens on.
                       const int s = socket(AF_UNIX, SOCK_STREAM, 0);
                       sockaddr_un address{};
                       address.sun_family = AF_UNIX;
                       const std::string path = f.Path("socket");
                       // The copy writes no terminator of its own. Stopping one byte short leaves
                       // the last byte of the zeroed array in place, so the path stays terminated.
                       path.copy(address.sun_path, sizeof address.sun_path - 1);
                       bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
                       close(s);
                       return path;
                   },
                   FileProblem::NotRegular, "foglalat"},
        TargetCase{"LinkToADevice",
                   [](const TempFolder& f) {
                       // The expected message speaks of a device, not of a link: the save has to
                       // look through the link and judge what it leads to.
                       std::filesystem::create_symlink("/dev/null", f.Path("null"));
                       return f.Path("null");
                   },
                   FileProblem::NotRegular, "eszközfájl"},
        TargetCase{"LinkToNothing",
                   [](const TempFolder& f) {
                       // Saving through a dangling link must not create the file it names.
                       // "nowhere" lies in the same folder, so creating it would change the
                       // listing compared with the one taken before.
                       std::filesystem::create_symlink(f.Path("nowhere"), f.Path("dangling"));
                       return f.Path("dangling");
                   },
                   FileProblem::NotRegular, "nem létező fájlra mutat"},
        TargetCase{"MissingFolder", [](const TempFolder& f) { return f.Path("no/file.csv"); },
                   FileProblem::Missing, "mappája nem létezik"},
        TargetCase{"FolderNamedWithASlash", [](const TempFolder& f) { return f.Root() + "/"; },
                   FileProblem::NotRegular, "mappa"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeSave, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("real"));
    WriteBytes(folder.Path("real/data.csv"), "old");
    // The link's text is relative, so it has to be resolved against the folder of the link and not
    // the working directory of the test. Resolved wrongly, the save would miss real/data.csv.
    std::filesystem::create_symlink("real/data.csv", folder.Path("link.csv"));
    const FileResult result =
        SaveFileAtomically(folder.Path("link.csv"), "new", ExistingFile::Replace);
    ASSERT_TRUE(result.Ok()) << result.message;
    // A save that put its new file at the link's own name would return success and read back
    // correctly through link.csv, yet leave the real file old. That is why the link and the file
    // behind it are checked separately.
    EXPECT_TRUE(IsSymlink(folder.Path("link.csv")));
    EXPECT_EQ(ReadBytes(folder.Path("real/data.csv")), "new");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link.csv", "real"}));
}

// With Refuse the old bytes must survive as well as the error being returned. The second save
// shows that the same option does not hinder a name that is free.
TEST(SafeSave, RefuseKeepsAnExistingFileAndCreatesAMissingOne) {
    TempFolder folder;
    WriteBytes(folder.Path("old.csv"), "old");
    const FileResult refused =
        SaveFileAtomically(folder.Path("old.csv"), "new", ExistingFile::Refuse);
    EXPECT_EQ(refused.problem, FileProblem::Exists);
    EXPECT_EQ(ReadBytes(folder.Path("old.csv")), "old");
    EXPECT_TRUE(SaveFileAtomically(folder.Path("new.csv"), "new", ExistingFile::Refuse).Ok());
    EXPECT_EQ(ReadBytes(folder.Path("new.csv")), "new");
}

// The name is taken by another program after Begin: Refuse must not replace it at Commit.
TEST(SafeSave, RefuseNoticesAFileThatAppearedDuringTheSave) {
    for (SaveTemp temp : {SaveTemp::Unnamed, SaveTemp::Named}) {
        TempFolder folder;
        SafeSave save;
        // The name is still free here, so Begin has to succeed. The conflict arises only after
        // Write, which leaves Commit as the one step that can notice it, whichever kind of
        // temporary is used.
        ASSERT_TRUE(save.Begin(folder.Path("x.csv"), ExistingFile::Refuse, temp).Ok());
        ASSERT_TRUE(save.Write("mine").Ok());
        WriteBytes(folder.Path("x.csv"), "theirs");
        EXPECT_EQ(save.Commit().problem, FileProblem::Exists);
        EXPECT_EQ(ReadBytes(folder.Path("x.csv")), "theirs");
        // Listed while save is still in scope, so the refused Commit must already have removed its
        // named temporary. Waiting for the destructor would leave a second entry here.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"x.csv"});
    }
}

TEST(SafeSave, AFileCreatedOnCloseAppearsOnlyWhenClosedAndAbandoningLeavesNothing) {
    TempFolder folder;
    const std::string path = folder.Path("import.sta");
    MakeSampleFile(path, 1, 1);
    const std::string before = ReadBytes(path);
    // The abandoned round has to come first: it leaves the sample file as it was, so the second
    // round can still compare with the same bytes. After the closing round the path holds the new
    // file.
    for (const bool abandon : {true, false}) {
        const StaHandle h = StaCreateFileOnClose(2, 3, path.c_str(), true);
        ASSERT_NE(h, 0) << StaLastError();
        ASSERT_EQ(StaSetData(h, 2, 3, 7.0), StaOk);
        ASSERT_EQ(StaFlush(h), StaOk);
        // Even a successful StaFlush must not show at the path. The new content takes the old
        // file's place at StaCloseFile and no sooner.
        EXPECT_TRUE(ReadBytes(path) == before);
        // Another program cannot take the old file meanwhile.
        ForkedChild other([&](int fd) { Report(fd, StaOpenFile(path.c_str()) == 0 ? "n" : "y"); });
        EXPECT_EQ(other.ReadAll(), "n");
        ASSERT_EQ(abandon ? StaAbandonFile(h) : StaCloseFile(h), StaOk) << StaLastError();
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"import.sta"});
        // One line serves both rounds: the bytes must equal the old ones when the file was
        // abandoned and must differ when it was closed.
        EXPECT_EQ(ReadBytes(path) == before, abandon);
    }
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    EXPECT_EQ(Cell(h, 2, 3), 7.0);
    StaCloseFile(h);
    // The last argument permits replacing. With false the existing file is refused at creation,
    // before the caller has put any work into a file that could not be put in place.
    EXPECT_EQ(StaCreateFileOnClose(1, 1, path.c_str(), false), 0);
    EXPECT_NE(StaLastError().find("már létezik"), std::string::npos) << StaLastError();
}

TEST(SafeSave, AnAbandonedSaveLeavesTheTargetAndNoTemporary) {
    for (SaveTemp temp : {SaveTemp::Unnamed, SaveTemp::Named}) {
        TempFolder folder;
        WriteBytes(folder.Path("x.csv"), "old");
        {
            // The inner block ends without a Commit, so the destructor of save is what gives the
            // save up. The checks stand after the block because they test what the destructor
            // leaves.
            SafeSave save;
            ASSERT_TRUE(save.Begin(folder.Path("x.csv"), ExistingFile::Replace, temp).Ok());
            ASSERT_TRUE(save.Write("half").Ok());
        }
        EXPECT_EQ(ReadBytes(folder.Path("x.csv")), "old");
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"x.csv"});
    }
}

// One umask together with the mode of the file already there, if there is one. existingMode is a
// signed int so that -1 can stand apart from all real modes, 0 included.
struct ModeCase {
    const char* name;
    mode_t umask;
    int existingMode; // -1: no file yet
    // For a new file this is 0666 without the umask's bits: 022 gives 0644 and 077 gives 0600. For
    // a replaced file it is the old mode whatever the umask says, so 0666 under 077 stays 0666.
    mode_t expected;
};

class SafeSaveModeTest : public ::testing::TestWithParam<ModeCase> {};

// Sends each row down two routes, a plain file through SaveFileAtomically and a data file through
// StaCreateFile, and expects the same mode from both.
TEST_P(SafeSaveModeTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    const ModeCase& row = GetParam();
    TempFolder folder;
    const std::string path = folder.Path("file.sta");
    if (row.existingMode >= 0) {
        MakeSampleFile(path, 1, 1);
        // In the 0444 row the file has no write bit at all, and replacing it is still expected to
        // succeed and to give the new file the same 0444.
        ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(row.existingMode)), 0);
    }
    // The umask belongs to the whole process. It is put back before the first assertion below,
    // because a failed ASSERT returns from the test at once and would leave the changed mask to
    // the tests that follow.
    const mode_t saved = umask(row.umask);
    const FileResult plain = SaveFileAtomically(folder.Path("plain"), "x", ExistingFile::Replace);
    if (row.existingMode >= 0) {
        // The first save could only create the file under the umask. chmod is not subject to the
        // umask, so it sets the row's exact mode, and the second save then has an existing file to
        // replace.
        chmod(folder.Path("plain").c_str(), static_cast<mode_t>(row.existingMode));
        SaveFileAtomically(folder.Path("plain"), "y", ExistingFile::Replace);
    }
    const StaHandle h = StaCreateFile(2, 1, path.c_str());
    umask(saved);
    ASSERT_TRUE(plain.Ok()) << plain.message;
    ASSERT_NE(h, 0) << StaLastError();
    StaCloseFile(h);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The mask 07777 covers the set-user, set-group and sticky bits too, so a replacement that
    // gained one of them fails as well.
    EXPECT_EQ(status.st_mode & 07777, row.expected) << std::oct << (status.st_mode & 07777);
    ASSERT_EQ(stat(folder.Path("plain").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, row.expected) << std::oct << (status.st_mode & 07777);
}

INSTANTIATE_TEST_SUITE_P(Modes, SafeSaveModeTest,
                         ::testing::Values(ModeCase{"NewUnderUmask022", 022, -1, 0644},
                                           ModeCase{"NewUnderUmask002", 002, -1, 0664},
                                           ModeCase{"NewUnderUmask077", 077, -1, 0600},
                                           ModeCase{"Replaced0640UnderUmask077", 077, 0640, 0640},
                                           ModeCase{"Replaced0444UnderUmask022", 022, 0444, 0444},
                                           ModeCase{"Replaced0666UnderUmask077", 077, 0666, 0666}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SafeSave, AReplacedFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    TempFolder folder;
    const std::string path = folder.Path("log.sta");
    MakeSampleFile(path, 1, 1);
    // The test runs as root, so a newly made file would belong to root. Finding Nobody as the
    // owner afterwards shows that the ownership was carried over to the replacement.
    ASSERT_EQ(chown(path.c_str(), Nobody, Nobody), 0);
    const StaHandle h = StaCreateFile(2, 1, path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    StaCloseFile(h);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, Nobody);
    EXPECT_EQ(status.st_gid, Nobody);
}

// Another user replaces a group-writable file it may not give back to its owner: the group the
// new file gets instead must not read more than everyone may.
TEST(SafeSave, AGroupThatCannotBeKeptGetsNoMoreThanOthers) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to play another user";
    }
    TempFolder folder;
    // The folder belongs to root. Nobody needs write and search rights in it to create a new file
    // there and put it under the old name.
    chmod(folder.Root().c_str(), 0777);
    const std::string path = folder.Path("shared.csv");
    WriteBytes(path, "old");
    // The bits add up to 0664: owner and group may read and write, everyone else may only read.
    // The gap between group and others is what the test needs.
    ASSERT_EQ(chmod(path.c_str(), 0660 | 0004), 0);
    const std::string report = RunAsUser(
        Nobody, [&] { return SaveFileAtomically(path, "new", ExistingFile::Replace).message; });
    EXPECT_EQ(report, "");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, Nobody);
    // The old group had 6 and others had 4. The file now has a different group, which gets only
    // what others had, 6 & 4 = 4, so 0664 becomes 0644.
    EXPECT_EQ(status.st_mode & 0777, 0644u) << std::oct << (status.st_mode & 0777);
}

// Other holders of the target, each in its own process or in this one.
struct HolderCase {
    const char* name;
    std::function<void(const std::string& path, int reportFd)> hold; // reports "h" once held
    const char* messagePart;
};

class SafeSaveHeldTest : public ::testing::TestWithParam<HolderCase> {};

TEST_P(SafeSaveHeldTest, AFileInUseIsNeitherReplacedNorRecreated) {
    TempFolder folder;
    const std::string path = folder.Path("held.sta");
    MakeSampleFile(path, 2, 3);
    const std::string before = ReadBytes(path);
    // hold returns as soon as it has reported, so the child then waits in pause. If it ran to its
    // end instead, the process would exit and the system would free its locks before the parent
    // tried anything.
    ForkedChild holder([&](int fd) {
        GetParam().hold(path, fd);
        pause();
    });
    // Without waiting for the report, the parent could reach the file before the child has locked
    // it and the save would rightly succeed.
    ASSERT_TRUE(holder.WaitForReport());

    const FileResult plain = SaveFileAtomically(path, "new", ExistingFile::Replace);
    EXPECT_EQ(plain.problem, FileProblem::InUse);
    EXPECT_NE(plain.message.find(GetParam().messagePart), std::string::npos) << plain.message;
    // The data-file calls must refuse for the same holder. Creating at close is refused at the
    // start and not at the later close, and opening is refused even when the holder only reads.
    EXPECT_EQ(StaCreateFile(1, 1, path.c_str()), 0);
    EXPECT_NE(StaLastError().find(GetParam().messagePart), std::string::npos) << StaLastError();
    EXPECT_EQ(StaCreateFileOnClose(1, 1, path.c_str(), true), 0);
    EXPECT_EQ(StaOpenFile(path.c_str()), 0);

    holder.Kill();
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"held.sta"});
}

INSTANTIATE_TEST_SUITE_P(
    Holders, SafeSaveHeldTest,
    ::testing::Values(HolderCase{"OpenDataFile",
                                 [](const std::string& path, int fd) {
                                     // The handle is deliberately not closed: it lives as long as
                                     // the child, and the lock lives with it.
                                     Report(fd, StaOpenFile(path.c_str()) != 0 ? "h" : "");
                                 },
                                 "egy másik program használja"},
                      HolderCase{"DataFileOpenForReading",
                                 [](const std::string& path, int fd) {
                                     Report(fd, StaOpenFileReadOnly(path.c_str()) != 0 ? "h" : "");
                                 },
                                 "egy másik program használja"},
                      HolderCase{"ExclusiveFileLock",
                                 [](const std::string& path, int fd) {
                                     // Static so that the lock outlives this lambda. A local
                                     // FileLock would be destroyed on return, before the child
                                     // reaches pause, and the file would be free again.
                                     static FileLock lock;
                                     Report(fd, lock.Acquire(path, FileLockMode::Exclusive).Ok()
                                                    ? "h"
                                                    : "");
                                 },
                                 "egy másik program használja"},
                      HolderCase{"SharedFileLock",
                                 [](const std::string& path, int fd) {
                                     // Static for the same reason as in the exclusive row. A
                                     // shared lock is enough to stop the replacement and even a
                                     // plain open of the data file.
                                     static FileLock lock;
                                     Report(fd, lock.Acquire(path, FileLockMode::Shared).Ok() ? "h"
                                                                                              : "");
                                 },
                                 "egy másik program használja"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeSave, AFileHeldInThisProcessIsRefusedAndKeepsItsLocks) {
    TempFolder folder;
    const std::string path = folder.Path("held.sta");
    MakeSampleFile(path, 2, 3);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    // POSIX record locks, which SQLite uses on Unix, do not conflict within one process, and
    // closing any descriptor of a file drops all of the process's locks on it. A save that merely
    // opened and closed the target to test it would thus silently unlock the open data file.
    const FileResult result = SaveFileAtomically(path, "new", ExistingFile::Replace);
    EXPECT_EQ(result.problem, FileProblem::OpenHere);
    EXPECT_NE(result.message.find("ebben a programban"), std::string::npos) << result.message;
    FileLock lock;
    // FileLock has to recognise the file as open in this process too, and to do so without
    // disturbing SQLite's lock, which the child below puts to the test.
    EXPECT_EQ(lock.Acquire(path, FileLockMode::Shared).problem, FileProblem::OpenHere);
    // SQLite's own lock survived the attempts: another process still cannot open the file.
    ForkedChild other(
        [&](int fd) { Report(fd, StaOpenFile(path.c_str()) == 0 ? "refused" : "opened"); });
    EXPECT_EQ(other.ReadAll(), "refused");
    StaCloseFile(h);
}

TEST(SafeSave, ReplacingAHeldFileHandsTheLockOverToTheNewFile) {
    TempFolder folder;
    const std::string path = folder.Path("table.csv");
    WriteBytes(path, "old");
    FileLock held;
    ASSERT_TRUE(held.Acquire(path, FileLockMode::Exclusive).Ok());
    SafeSave save;
    // The target comes from the lock and not from a path: the caller already holds the file, so an
    // ordinary Begin would meet the caller's own lock.
    ASSERT_TRUE(save.BeginReplacing(held).Ok());
    ASSERT_TRUE(save.Write("new").Ok());
    ASSERT_TRUE(save.Commit().Ok());
    EXPECT_EQ(ReadBytes(path), "new");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // Device and inode together identify a file whatever its name. The lock must now name the file
    // that stands at the path, since a lock left on the replaced one would protect nothing that
    // others can open.
    EXPECT_EQ(held.Identity(), (FileIdentity{status.st_dev, status.st_ino}));
    ForkedChild other([&](int fd) {
        FileLock lock;
        Report(fd, lock.Acquire(path, FileLockMode::Shared).problem == FileProblem::InUse ? "in use"
                                                                                          : "free");
    });
    EXPECT_EQ(other.ReadAll(), "in use");
}

// One way to leave a journal or WAL behind. companion is the suffix of the file that must then
// exist, and removeOldFile takes the data file away so that the companion stands alone.
struct StaleCase {
    const char* name;
    std::function<void(const std::string&)> leave;
    const char* companion;
    bool removeOldFile;
};

class SafeSaveStaleJournalTest : public ::testing::TestWithParam<StaleCase> {};

TEST_P(SafeSaveStaleJournalTest, AJournalOfTheOldFileIsNeverAppliedToTheNewOne) {
    const StaleCase& row = GetParam();
    for (const bool atClose : {false, true}) {
        TempFolder folder;
        const std::string path = folder.Path("log.sta");
        MakeSampleFile(path, 3, 3000);
        row.leave(path);
        // Guards the test itself: if the child left no companion, everything below would pass
        // without having tested anything.
        ASSERT_TRUE(std::filesystem::exists(path + row.companion)) << "no stale file to test";
        if (row.removeOldFile) {
            // Removes only the data file. SQLite finds a journal by name, so an orphaned one would
            // be taken for the journal of whatever database is next created at this path.
            std::filesystem::remove(path);
        }
        const StaHandle h = atClose ? StaCreateFileOnClose(2, 5, path.c_str(), true)
                                    : StaCreateFile(2, 5, path.c_str());
        ASSERT_NE(h, 0) << StaLastError();
        // The new file is 2 by 5 with 42.0 in its last cell, while the old one was 3 by 3000. Old
        // pages played into the new file would show in the counts or the cell after it is
        // reopened.
        ASSERT_EQ(StaSetData(h, 2, 5, 42.0), StaOk);
        ASSERT_EQ(StaCloseFile(h), StaOk) << StaLastError();
        // The stale companion must be gone by now, since the next open would find it beside the
        // new file.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"log.sta"});
        const StaHandle again = StaOpenFile(path.c_str());
        ASSERT_NE(again, 0) << StaLastError();
        EXPECT_EQ(StaGetNVars(again), 2);
        EXPECT_EQ(StaGetNCases(again), 5);
        EXPECT_EQ(Cell(again, 2, 5), 42.0);
        StaCloseFile(again);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, SafeSaveStaleJournalTest,
    ::testing::Values(StaleCase{"HotJournal", LeaveHotJournal, "-journal", false},
                      StaleCase{"HotJournalOfADeletedFile", LeaveHotJournal, "-journal", true},
                      StaleCase{"ForeignWal", LeaveForeignWal, "-wal", false},
                      StaleCase{"ForeignWalOfADeletedFile", LeaveForeignWal, "-wal", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeSave, AFileWithAForeignWalBesideItIsNotOpened) {
    TempFolder folder;
    const std::string path = folder.Path("design.sta");
    MakeSampleFile(path, 3, 10);
    LeaveForeignWal(path);
    const std::string before = ReadBytes(path);
    // SQLite looks at a "-wal" file lying beside a database when it opens it, so pages of an
    // unrelated database could be read as part of this one. The open must fail, and the data file
    // must keep its bytes.
    EXPECT_EQ(StaOpenFile(path.c_str()), 0);
    EXPECT_NE(StaLastError().find("nem ehhez a fájlhoz tartozik"), std::string::npos)
        << StaLastError();
    EXPECT_TRUE(ReadBytes(path) == before);
}

TEST(SafeSave, ALeftoverOfAKilledSaveGoesWithTheNextSaveButALiveSaveKeepsItsFile) {
    TempFolder folder;
    // Starts a save in a child and stops it between Write and Commit. It asks for a named
    // temporary because only that kind leaves an entry behind when the process is killed.
    auto startNamedSave = [&](const std::string& name) {
        return std::make_unique<ForkedChild>([&folder, name](int fd) {
            static SafeSave save;
            const bool ok =
                save.Begin(folder.Path(name), ExistingFile::Refuse, SaveTemp::Named).Ok() &&
                save.Write(std::string(100000, 'x')).Ok();
            Report(fd, ok ? "s" : "");
            pause();
        });
    };
    auto killed = startNamedSave("killed.csv");
    ASSERT_TRUE(killed->WaitForReport());
    killed->Kill();
    const auto leftovers = folder.Entries();
    // Exactly one entry: the temporary is there, and killed.csv is not, because Commit was never
    // reached.
    ASSERT_EQ(leftovers.size(), 1u);
    // A journal whose temporary is gone is a leftover too.
    WriteBytes(folder.Path(leftovers.front() + "x-journal"), "");
    // Shaped like the journal of a temporary for old.sta, with the six-character suffix Ab12Cd,
    // but without the temporary itself.
    WriteBytes(folder.Path(".old.sta.meresszim-Ab12Cd-journal"), "j");

    auto alive = startNamedSave("alive.csv");
    ASSERT_TRUE(alive->WaitForReport());
    // Listed while the second child is waiting, so the list holds the name its temporary really
    // got, suffix included. That name cannot be written into the test beforehand.
    const auto withAlive = folder.Entries();

    // This save has a target of its own, so clearing up must cover what saves to other names left
    // in the folder.
    ASSERT_TRUE(SaveFileAtomically(folder.Path("next.csv"), "n", ExistingFile::Refuse).Ok());
    std::vector<std::string> after = folder.Entries();
    EXPECT_EQ(std::count(after.begin(), after.end(), leftovers.front()), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), ".old.sta.meresszim-Ab12Cd-journal"), 0);
    // Not ours: the name does not end in our six-character suffix.
    EXPECT_EQ(std::count(after.begin(), after.end(), leftovers.front() + "x-journal"), 1);
    // The list may also hold files that are allowed to go. Only the temporary of alive.csv has to
    // survive, because its process is still running and would otherwise lose the file it is
    // writing.
    for (const std::string& name : withAlive) {
        if (name.find(".alive.csv.meresszim-") == 0) {
            EXPECT_EQ(std::count(after.begin(), after.end(), name), 1) << name;
        }
    }
}

// A file without a name in any folder is freed by the kernel when its last descriptor closes, and
// that happens even on SIGKILL. Nothing is left for a later save to clear up.
TEST(SafeSave, AKilledUnnamedSaveLeavesNothing) {
    TempFolder folder;
    ForkedChild child([&](int fd) {
        static SafeSave save;
        const bool ok = save.Begin(folder.Path("big.csv"), ExistingFile::Refuse).Ok() &&
                        save.Write(std::string(1 << 20, 'x')).Ok();
        Report(fd, ok ? "s" : "");
        pause();
    });
    ASSERT_TRUE(child.WaitForReport());
    child.Kill();
    EXPECT_TRUE(folder.Entries().empty());
}

// A write stopped by the file-size limit (a full disk, played): the failure names the file the
// user asked for, never a temporary, and nothing is left.
struct LimitCase {
    const char* name;
    std::function<std::string(const std::string& path)> save; // returns the message
};

class SafeSaveLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SafeSaveLimitTest, FailsNamingTheTargetAndLeavesTheOldFile) {
    TempFolder folder;
    const std::string path = folder.Path("target.sta");
    MakeSampleFile(path, 1, 2);
    const std::string before = ReadBytes(path);
    // The signal setting and the size limit apply to a whole process, so they are changed in a
    // child and the test runner keeps its own.
    ForkedChild child([&](int fd) {
        // By default SIGXFSZ ends the process at the first write past the limit. When it is
        // ignored, the write fails with an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // 64 KiB is 65,536 bytes, and the plain row writes 1,048,576, sixteen times as much. Only
        // the soft limit is lowered, which needs no privilege.
        limit.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        Report(fd, GetParam().save(path));
    });
    const std::string message = child.ReadAll();
    child.Wait();
    EXPECT_NE(message.find("„" + path + "”"), std::string::npos) << message;
    EXPECT_NE(message.find("fájlméret"), std::string::npos) << message;
    EXPECT_EQ(message.find(".meresszim-"), std::string::npos) << message;
    // The message promises the user that the old file is unchanged, and the byte comparison that
    // follows holds it to that.
    EXPECT_NE(message.find("változatlan maradt"), std::string::npos) << message;
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"target.sta"});
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SafeSaveLimitTest,
    ::testing::Values(LimitCase{"PlainFile",
                                [](const std::string& path) {
                                    return SaveFileAtomically(path, std::string(1 << 20, 'x'),
                                                              ExistingFile::Replace)
                                        .message;
                                }},
                      LimitCase{"DataFileAtOnce",
                                [](const std::string& path) {
                                    return StaCreateFile(3, 100000, path.c_str()) == 0
                                               ? StaLastError()
                                               : std::string("created");
                                }},
                      LimitCase{"DataFileAtClose",
                                [](const std::string& path) {
                                    // Begins with no cases, so the creation itself fits under the
                                    // limit, and the 100,000 cases come afterwards. Whenever the
                                    // limit is met, StaCloseFile must report it, because that is
                                    // the call on which the user learns whether the file exists.
                                    const StaHandle h =
                                        StaCreateFileOnClose(3, 0, path.c_str(), true);
                                    StaAddCases(h, 0, 100000);
                                    return StaCloseFile(h) != StaOk ? StaLastError()
                                                                    : std::string("created");
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
