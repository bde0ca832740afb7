/*
 * Puts temporary files between a command and the standard streams. WithStandardStreams makes a
 * private folder, copies standard input into it, points the caller's path strings at the files
 * there, runs the command with its messages held back, and copies a successful output out. The
 * platform differences sit in small helpers that return descriptors and set errno, so the copy
 * loops are shared. Failures travel as a Hungarian reason in an error string, which the caller
 * turns into a message and a status.
 */
#include "StandardStreamFiles.h"

#include "CliMessages.h"
#include "DataFileLimits.h"
#include "FileMessages.h"
#include "StreamTempCleanup.h"

#ifdef _WIN32
#include "WindowsStreamFiles.h"

#include <cstdio>
#include <io.h>
#endif
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

namespace {

constexpr char StreamName[] = "-";
// The most standard input copied: what a workbook may inflate to in all, and a CSV far larger
// than the program loads comfortably.
constexpr std::int64_t MaxInputBytes = DataFileMaxInputBytes;

// A private folder for the temporary files, removed with everything in it.
class TempFolder {
public:
    TempFolder() = default;
    ~TempFolder() {
        // An empty path means that Make never succeeded, so there is nothing to remove.
        if (!path_.empty()) {
#ifdef _WIN32
            RemoveWindowsFolder(path_);
#else
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
#endif
        }
    }
    // A copy would remove the same folder a second time, or while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Creates the folder on the first call and returns the same path afterwards. The path is
    // stored only after success, so a failed attempt leaves nothing for the destructor.
    std::optional<std::string> Make(std::string& error) {
        if (path_.empty()) {
#ifdef _WIN32
            const std::optional<std::string> made = MakeWindowsTempFolder(error);
            if (!made) {
                return std::nullopt;
            }
            path_ = *made;
#else
            std::error_code failed;
            const std::filesystem::path base = std::filesystem::temp_directory_path(failed);
            std::string pattern =
                (failed ? std::filesystem::path("/tmp") : base) / "meresszim-cli-XXXXXX";
            // mkdtemp replaces the six X characters in place and creates the folder with access
            // for its owner only.
            if (mkdtemp(pattern.data()) == nullptr) {
                error = "nem hozható létre ideiglenes mappa: " + FileMessage::SystemReason(errno);
                return std::nullopt;
            }
            path_ = pattern;
#endif
        }
        return path_;
    }

private:
    std::string path_;
};

#ifdef _WIN32
int CreateNewFile(const std::string& path) {
    return CreateNewWindowsFile(path);
}
int OpenToRead(const std::string& path) {
    return OpenWindowsFileToRead(path);
}
bool StandardOutputIsTerminal() {
    return StandardOutputIsConsole();
}
#else
int CreateNewFile(const std::string& path) {
    // O_EXCL makes the call fail when the name exists, even as a symbolic link, instead of writing
    // into something already there.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}
int OpenToRead(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}
#endif

// write may take fewer bytes than offered, so the rest is offered again: if 4096 of 65536 are
// taken, 61440 remain. On failure errno is left for the caller's message.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Standard input into a new file at `path`; a Hungarian reason on failure.
bool CopyStandardInput(const std::string& path, std::string& error) {
    const int fd = CreateNewFile(path);
    if (fd < 0) {
        error = "a szabványos bemenet nem másolható ideiglenes fájlba: " +
                FileMessage::SystemReason(errno);
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    std::int64_t copied = 0;
    for (;;) {
        // A pipe often delivers less than a full buffer; only 0 means the end of the input.
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error =
                "nem sikerült a szabványos bemenetről olvasni: " + FileMessage::SystemReason(errno);
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        copied += n;
        // Checked before the block is written, so the temporary file never exceeds the limit; an
        // input of exactly that size still passes.
        if (copied > MaxInputBytes) {
            error = "a szabványos bemenet nagyobb " + std::to_string(MaxInputBytes >> 20) +
                    " MiB-nál, ennyit a program nem másol ideiglenes fájlba; adja meg a bemenetet "
                    "fájlnévvel";
            ok = false;
            break;
        }
        if (!WriteAll(fd, buffer, static_cast<std::size_t>(n))) {
            error = "a szabványos bemenet nem másolható ideiglenes fájlba: " +
                    FileMessage::SystemReason(errno);
            ok = false;
            break;
        }
    }
    close(fd);
    return ok;
}

// A finished output file onto the output stream.
bool CopyToOutput(const std::string& path, std::ostream& out, std::string& error) {
    const int fd = OpenToRead(path);
    if (fd < 0) {
        error = "az elkészült kimenet nem olvasható vissza: " + FileMessage::SystemReason(errno);
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error =
                "az elkészült kimenet nem olvasható vissza: " + FileMessage::SystemReason(errno);
            ok = false;
            break;
        }
        // A failed write also ends the loop, with ok still true: the stream keeps the failure in
        // its own state, and the caller goes on to ReportOutputFailure with that stream.
        if (n == 0 || !out.write(buffer, n)) {
            break;
        }
    }
    close(fd);
    return ok;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

int WithStandardStreams(CliStreams& io, const StreamPaths& paths,
                        const std::function<int(CliStreams&)>& command) {
    const bool fromInput = paths.input != nullptr && *paths.input == StreamName;
    const bool toOutput = paths.output != nullptr && *paths.output == StreamName;
    // Without "-" the command gets the caller's own streams: no folder is made and its messages
    // appear at once.
    if (!fromInput && !toOutput) {
        return command(io);
    }
    // Tested before standard input is read, so a refused command does not first wait for its data.
    // The string_view makes this a comparison of characters rather than of pointers.
    if (toOutput && std::string_view(paths.outputExtension) != ".csv" &&
        StandardOutputIsTerminal()) {
        return CliFail(io, CliUsage,
                       {"adatfájlt nem ír a terminálra",
                        "irányítsa a szabványos kimenetet fájlba vagy egy másik programba"});
    }
#ifdef _WIN32
    // The bytes pass as they are, as on Linux: a CSV has CR LF only where its writer puts them.
    if (fromInput) {
        UseBinaryMode(_fileno(stdin));
    }
    if (toOutput) {
        io.out.flush();
        UseBinaryMode(_fileno(stdout));
    }
#endif
    TempFolder folder;
    std::string error;
    const std::optional<std::string> base = folder.Make(error);
    if (!base) {
        return CliFail(io, CliFileError, {error});
    }
    // Declared after the folder and therefore destroyed before it: the signal handling is gone by
    // the time TempFolder removes the files. It is in place before the first file is created, so
    // it covers the copying of the input too.
    const StreamTempCleanup cleanup(*base);
    std::vector<std::string> temporaries;
    // The caller's string itself is overwritten, so the command must take its path from that
    // string when it runs, not from an earlier copy.
    if (fromInput) {
        *paths.input = *base + "/bemenet";
        if (!CopyStandardInput(*paths.input, error)) {
            return CliFail(io, CliFileError, {error});
        }
        temporaries.push_back(*paths.input);
    }
    if (toOutput) {
        *paths.output = *base + "/kimenet" + paths.outputExtension;
        temporaries.push_back(*paths.output);
    }
    // The command's messages are held back, so that they name "-" instead of a temporary file.
    std::ostringstream messages;
    CliStreams held{io.out, messages, io.config, io.program};
    int status = command(held);
    if (status == CliSuccess && toOutput) {
        if (!CopyToOutput(*paths.output, io.out, error)) {
            messages << "meresszim-cli: " << CliSentence(error) << "\n";
            status = CliFileError;
        } else {
            // Flushing first brings out write errors that were still hidden in the buffer.
            io.out.flush();
            status = ReportOutputFailure(held);
        }
    }
    std::string text = messages.str();
    // Done after the output is copied, so that a failure message from that step is covered as
    // well.
    for (const std::string& temporary : temporaries) {
        ReplaceAll(text, temporary, StreamName);
    }
    io.err << text;
    io.err.flush();
    return status;
}
