// Locking, crash safety and byte stability of .sta files, with child processes where another
// program or a crash has to be played.
#include "ForkedChild.h"
#include "StaFile.h"
#include "StaTestFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// Path of this very test program, which main fills in before the tests run. RunSelf and the lock
// tests exec it with a mode argument, and RunChildMode then plays the other program.
std::string selfPath;

using Child = ForkedChild;

// The child's own process image: exec gives it none of the parent's SQLite state.
struct ExecResult {
    int exitCode;
    std::string output;
};

// Starts this program again in a child mode and returns what it printed with its exit code. A
// child ended by a signal gives -1 and a failed exec gives 127, so neither can pass for the 0 or 3
// that the tests expect.
ExecResult RunSelf(const char* mode, const std::string& path) {
    Child child([&](int fd) {
        // What RunChildMode prints has to come back through the descriptor that the parent reads,
        // so it becomes the child's standard output.
        dup2(fd, STDOUT_FILENO);
        execl(selfPath.c_str(), selfPath.c_str(), mode, path.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stdio buffers that the
        // fork copied from the parent, which would otherwise run or be written twice.
        _exit(127);
    });
    // Read to the end before waiting: a child with more output than the channel holds would block
    // in its write and not exit.
    const std::string output = child.ReadAll();
    const int status = child.Wait();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(StaLocking, ASecondOpenInThisProcessFailsWhileTheFirstHoldsTheFile) {
    TempFolder folder;
    const std::string path = folder.Path("held.sta");
    MakeSampleFile(path, 1, 1);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    // The second spelling is another text for the same file, so comparing the path strings as
    // given would miss that it is already open.
    for (const std::string& spelling : {path, folder.Root() + "/./held.sta"}) {
        EXPECT_EQ(StaOpenFile(spelling.c_str()), 0) << spelling;
        EXPECT_NE(StaLastError().find("meg van nyitva"), std::string::npos) << StaLastError();
        // Creating over the held file has to be refused too, or the first handle would be left
        // with a file that was replaced under it.
        EXPECT_EQ(StaCreateFile(1, 1, spelling.c_str()), 0) << spelling;
    }
    // The refused attempts must not have dropped the first handle's lock.
    EXPECT_EQ(RunSelf("--try-open", path).exitCode, 3);
    ASSERT_EQ(StaCloseFile(h), StaOk);
    const StaHandle again = StaOpenFile(path.c_str());
    EXPECT_NE(again, 0) << StaLastError();
    StaCloseFile(again);
}

// The handle changes nothing before the other process tries, so the lock has to be in force from
// the open on and not from the first write.
TEST(StaLocking, AnotherProcessCannotOpenAFileHeldWithoutChanges) {
    TempFolder folder;
    const std::string path = folder.Path("held.sta");
    MakeSampleFile(path, 1, 1);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    const ExecResult held = RunSelf("--try-open", path);
    EXPECT_EQ(held.exitCode, 3);
    EXPECT_NE(held.output.find("másik program használja"), std::string::npos) << held.output;
    ASSERT_EQ(StaCloseFile(h), StaOk);
    // The same command succeeds once the handle is closed, which shows that the 3 above came from
    // the lock and not from the file.
    EXPECT_EQ(RunSelf("--try-open", path).exitCode, 0);
}

TEST(StaLocking, AFileHeldByAnotherProcessIsNeitherOpenedNorReplaced) {
    TempFolder folder;
    const std::string path = folder.Path("held.sta");
    MakeSampleFile(path, 2, 5);
    const std::string before = ReadBytes(path);
    // The holder reads this pipe as its standard input. Closing the write end is the parent's way
    // to tell it to let the file go.
    int toChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    Child holder([&](int fd) {
        // The child has to close its own copy of the write end. While one copy is open the pipe
        // has no end of input, and the holder would wait for ever after the parent closed its end.
        close(toChild[1]);
        dup2(fd, STDOUT_FILENO);
        dup2(toChild[0], STDIN_FILENO);
        execl(selfPath.c_str(), selfPath.c_str(), "--hold", path.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    });
    close(toChild[0]);
    // The holder reports after its open has succeeded. Without this wait the attempts below could
    // run before the lock is taken, and would then succeed.
    ASSERT_TRUE(holder.WaitForReport());

    EXPECT_EQ(StaOpenFile(path.c_str()), 0);
    EXPECT_NE(StaLastError().find("másik program használja"), std::string::npos) << StaLastError();
    EXPECT_EQ(StaCreateFile(1, 1, path.c_str()), 0);
    EXPECT_NE(StaLastError().find("másik program használja"), std::string::npos) << StaLastError();

    close(toChild[1]); // the holder closes its handle at end of input
    // Exit code 0 also says that the holder's StaCloseFile returned StaOk; a failed close would
    // give 4.
    EXPECT_EQ(WEXITSTATUS(holder.Wait()), 0);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files on a failure.
    EXPECT_TRUE(ReadBytes(path) == before);
    // The refused create must not leave a half-made file next to the old one either.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"held.sta"});
}

// While the read-only handle is open, a second reader gets exit code 0 and a writer gets 3. Once
// it is closed the writer gets in.
TEST(StaLocking, AFileOpenForReadingMayBeReadByOthersButNotWritten) {
    TempFolder folder;
    const std::string path = folder.Path("design.sta");
    MakeSampleFile(path, 1, 1);
    const StaHandle h = StaOpenFileReadOnly(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    EXPECT_EQ(RunSelf("--try-read", path).exitCode, 0);
    const ExecResult writer = RunSelf("--try-open", path);
    EXPECT_EQ(writer.exitCode, 3);
    EXPECT_NE(writer.output.find("másik program használja"), std::string::npos) << writer.output;
    ASSERT_EQ(StaCloseFile(h), StaOk);
    EXPECT_EQ(RunSelf("--try-open", path).exitCode, 0);
}

TEST(StaCrash, KilledMidTransactionLeavesTheFileExactlyAsBefore) {
    TempFolder folder;
    const std::string path = folder.Path("design.sta");
    MakeSampleFile(path, 3, 2000);
    const std::string before = ReadBytes(path);
    // Assertions that fail in a forked child do not reach the parent's test result, so the child
    // sends its success as text and the parent asserts on that.
    Child child([&](int fd) {
        const StaHandle h = StaOpenFile(path.c_str());
        // A new variable 4, its 2000 cells and ten cases put in before the first: large changes
        // that move existing cells, all without a flush or a close.
        StaAddVars(h, 3, 1);
        StaSetVarName(h, 4, "EREDMENY");
        for (std::int32_t c = 1; c <= 2000; ++c) {
            StaSetData(h, 4, c, c);
        }
        StaAddCases(h, 0, 10);
        Report(fd, h != 0 ? "r" : "");
        // Keeps the process alive with its changes pending until the parent kills it. Returning
        // instead could end the child in an orderly way, which is not the crash to be played.
        pause();
    });
    ASSERT_TRUE(child.WaitForReport());
    child.Kill();
    // The bytes are compared before the file is opened again, so that a rollback made by the open
    // cannot hide a change the killed process left.
    EXPECT_TRUE(ReadBytes(path) == before);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    EXPECT_EQ(StaGetNVars(h), 3);
    StaCloseFile(h);
}

// The sample has 2 variables and 1 case. The child sets cell (1, 1) to 7.5 and appends case 2,
// flushes, then sets cell (2, 1) to 99 and appends case 3. After the kill there must be 2 cases,
// 7.5 in place, the sample value in cell (2, 1) and an empty case 2.
TEST(StaCrash, KilledAfterFlushKeepsWhatWasFlushedAndNothingLater) {
    TempFolder folder;
    const std::string path = folder.Path("log.sta");
    MakeSampleFile(path, 2, 1);
    Child child([&](int fd) {
        const StaHandle h = StaOpenFile(path.c_str());
        StaSetData(h, 1, 1, 7.5);
        StaAddCases(h, 1, 1);
        // The line between what must survive and what must not: the two calls after it are never
        // committed.
        const StaStatus flushed = StaFlush(h);
        StaSetData(h, 2, 1, 99.0);
        StaAddCases(h, 2, 1);
        Report(fd, h != 0 && flushed == StaOk ? "r" : "");
        pause();
    });
    ASSERT_TRUE(child.WaitForReport());
    child.Kill();
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    EXPECT_EQ(StaGetNCases(h), 2);
    EXPECT_EQ(Cell(h, 1, 1), 7.5);
    EXPECT_EQ(Cell(h, 2, 1), SampleValue(2, 1));
    EXPECT_TRUE(std::isnan(Cell(h, 1, 2)));
    StaCloseFile(h);
}

// A write that the file-size limit stops must be reported, and the file must stay whole.
TEST(StaCrash, AWriteStoppedByTheFileSizeLimitIsAnErrorAndChangesNothing) {
    TempFolder folder;
    const std::string path = folder.Path("limited.sta");
    MakeSampleFile(path, 2, 10);
    const std::string before = ReadBytes(path);
    Child child([&](int fd) {
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit fails with EFBIG, an error the library can report.
        signal(SIGXFSZ, SIG_IGN);
        const StaHandle h = StaOpenFile(path.c_str());
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers the soft limit to the present size of the file. Pages inside it can still be
        // rewritten, but the file cannot grow.
        limit.rlim_cur = before.size();
        setrlimit(RLIMIT_FSIZE, &limit);
        // 50000 cases of 2 variables are 800,000 bytes of doubles, which cannot fit in the size of
        // a file with 10 cases.
        StaAddCases(h, 10, 50000);
        // Changes a cell that already exists. It must be lost together with the new cases, since
        // the failed commit may not be kept in part.
        StaSetData(h, 1, 1, -1.0);
        const StaStatus flushed = StaFlush(h);
        // Closing after the failed flush has to report the failure again: a caller that looks only
        // at the status of the close must learn that its changes were not saved.
        const StaStatus closed = StaCloseFile(h);
        Report(fd, std::to_string(h != 0) + " " + std::to_string(flushed) + " " +
                       std::to_string(closed) + " " + StaLastError());
    });
    const std::string report = child.ReadAll();
    child.Wait();
    // Seven characters hold the three numbers: 1 for a good handle, then the status of the flush
    // and that of the close.
    EXPECT_EQ(report.substr(0, 7), "1 -4 -4") << report;
    EXPECT_NE(report.find("fájlméret"), std::string::npos) << report;
    EXPECT_TRUE(ReadBytes(path) == before);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    EXPECT_EQ(StaGetNCases(h), 10);
    EXPECT_EQ(Cell(h, 1, 1), SampleValue(1, 1));
    StaCloseFile(h);
}

TEST(StaCrash, ACreateStoppedByTheFileSizeLimitLeavesTheOldFile) {
    TempFolder folder;
    const std::string path = folder.Path("old.sta");
    MakeSampleFile(path, 2, 10);
    const std::string before = ReadBytes(path);
    Child child([&](int fd) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The limit is in force before the create, so the new file may not grow past the size of
        // the old one; 4 variables of 100000 cases need 3,200,000 bytes for the cells.
        limit.rlim_cur = before.size();
        setrlimit(RLIMIT_FSIZE, &limit);
        const StaHandle h = StaCreateFile(4, 100000, path.c_str());
        Report(fd, std::to_string(h) + " " + StaLastError());
    });
    const std::string report = child.ReadAll();
    child.Wait();
    // The space belongs to the check: it ends the number, so the text can only mean handle 0.
    EXPECT_EQ(report.substr(0, 2), "0 ") << report;
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"old.sta"});
}

// Closing a file that was only read, or whose changes were discarded, must not touch it: the
// program closes a loaded design file unchanged at exit.
struct UnchangedCase {
    const char* name;
    // What happens to the file between the open and the close, with the handle that the test
    // opened.
    std::function<void(StaHandle)> use;
};

class StaUnchangedTest : public ::testing::TestWithParam<UnchangedCase> {};

TEST_P(StaUnchangedTest, CloseLeavesTheFileByteIdentical) {
    TempFolder folder;
    const std::string path = folder.Path("design.sta");
    MakeSampleFile(path, 3, 1500);
    const std::string before = ReadBytes(path);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    GetParam().use(h);
    ASSERT_EQ(StaCloseFile(h), StaOk) << StaLastError();
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"design.sta"});
}

INSTANTIATE_TEST_SUITE_P(Uses, StaUnchangedTest,
                         ::testing::Values(UnchangedCase{"NothingDone", [](StaHandle) {}},
                                           UnchangedCase{"OnlyRead",
                                                         [](StaHandle h) {
                                                             char name[10];
                                                             StaGetVarName(h, 2, name, sizeof name);
                                                             Cell(h, 3, 1500);
                                                             StaGetNCases(h);
                                                             // A flush with nothing pending must not write to the
                                                             // file.
                                                             StaFlush(h);
                                                         }},
                                           UnchangedCase{"ChangedThenDiscarded",
                                                         [](StaHandle h) {
                                                             StaAddVars(h, 3, 1);
                                                             StaSetVarName(h, 4, "EREDMENY");
                                                             StaSetData(h, 4, 1, 1.0);
                                                             StaDeleteCases(h, 1, 10);
                                                             // Without the discard, the close would commit the
                                                             // added variable and the deleted cases.
                                                             EXPECT_EQ(StaDiscardChanges(h), StaOk);
                                                         }},
                                           UnchangedCase{"SameValueDiscarded",
                                                         [](StaHandle h) {
                                                             // Puts the value back that the cell already has. A
                                                             // commit would still raise the change counter in the
                                                             // SQLite header, so equal cells alone would not keep
                                                             // the bytes equal.
                                                             StaSetData(h, 1, 1, Cell(h, 1, 1));
                                                             EXPECT_EQ(StaDiscardChanges(h), StaOk);
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Child modes: "--try-open PATH" exits 0 when the file opens, 3 (printing why) when not;
// "--try-read PATH" the same for reading only;
// "--hold PATH" opens it, says so, and keeps it open until its input ends.
std::optional<int> RunChildMode(int argc, char** argv) {
    // Exactly a mode and a path. Two test-runner flags give the same count, which is why the mode
    // is compared as well before the arguments are taken.
    if (argc != 3) {
        return std::nullopt;
    }
    const std::string mode = argv[1];
    if (mode != "--try-open" && mode != "--try-read" && mode != "--hold") {
        return std::nullopt;
    }
    const StaHandle h = mode == "--try-read" ? StaOpenFileReadOnly(argv[2]) : StaOpenFile(argv[2]);
    if (h == 0) {
        std::printf("%s\n", StaLastError().c_str());
        return 3;
    }
    if (mode == "--hold") {
        std::printf("h");
        // Output to a pipe is fully buffered, so without the flush the byte would stay here and
        // the parent would wait for a report that does not come.
        std::fflush(stdout);
        char byte;
        // The bytes themselves do not matter: the loop ends at end of input, where read gives 0,
        // or on an error.
        while (read(STDIN_FILENO, &byte, 1) > 0) {
        }
    }
    // 4 keeps a failed close apart from a failed open, which is 3.
    return StaCloseFile(h) == StaOk ? 0 : 4;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the test framework is set up: a child that went on would run the whole suite
    // again instead of playing its part.
    if (const auto code = RunChildMode(argc, argv)) {
        return *code;
    }
    char self[4096];
    // The link gives the path of the running program whatever the working directory or argv[0].
    // readlink adds no terminating NUL, so the length it returns is used, and an error of -1 is
    // turned into length 0.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    selfPath.assign(self, n > 0 ? static_cast<std::size_t>(n) : 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
