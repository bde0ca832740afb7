// Where a path leads, for a file that is to be locked, created or replaced: its folder (opened,
// so that later steps cannot be redirected) and its name there. A symbolic link as the last part
// is followed to the file it names; the link itself stays.
#pragma once

#include "FileResult.h"
#include "FileSystem.h"

#include <sys/stat.h>

#include <string>
#include <utility>

class FileTarget {
public:
    FileTarget() = default;
    FileTarget(FileTarget&& other) noexcept
        : given_(std::move(other.given_))
        , folder_(std::move(other.folder_))
        , name_(std::move(other.name_))
        , folderFd_(std::exchange(other.folderFd_, -1))
        , exists_(other.exists_)
        , status_(other.status_)
        , identity_(other.identity_) {}
    FileTarget& operator=(FileTarget&& other) noexcept {
        if (this != &other) {
            Reset();
            given_ = std::move(other.given_);
            folder_ = std::move(other.folder_);
            name_ = std::move(other.name_);
            folderFd_ = std::exchange(other.folderFd_, -1);
            exists_ = other.exists_;
            status_ = other.status_;
            identity_ = other.identity_;
        }
        return *this;
    }
    FileTarget(const FileTarget&) = delete;
    FileTarget& operator=(const FileTarget&) = delete;
    ~FileTarget() { Reset(); }

    // Examines `path`. A missing file is fine (Exists() is false) when its folder exists; what
    // exists must be a regular file. `action` ends the refusal of anything else: "... egy
    // mappa, ezért nem írható felül."
    FileResult Resolve(const std::string& path, const char* action);

    const std::string& Given() const { return given_; }
    // The folder as an absolute path without symbolic links, and the file's name in it.
    const std::string& Folder() const { return folder_; }
    const std::string& Name() const { return name_; }
    std::string FullPath() const;
    // -1 on Windows, which names the folder by its path.
    int FolderDescriptor() const { return folderFd_; }

    bool Exists() const { return exists_; }
    const struct stat& Status() const { return status_; }
    FileIdentity Identity() const { return identity_; }

    // Looks again: whether the name now holds a file, and which.
    bool Refresh(int& error);

private:
    void Reset();

    std::string given_;
    std::string folder_;
    std::string name_;
    int folderFd_ = -1;
    bool exists_ = false;
    struct stat status_ {}; // on Windows only the kind, the read-only bit and the size
    FileIdentity identity_;
};

// "A(z) „path” fájl <action>: <reason>."
std::string FileFailureMessage(const std::string& path, const char* action, int error);
// What a file that is not a regular one is, in Hungarian words ("egy csővezeték (FIFO)").
std::string FileKindWords(mode_t mode);
// "A(z) „path” nem közönséges fájl, hanem <kind>, ezért <action>."
FileResult NotRegularFile(const std::string& path, mode_t mode, const char* action);
