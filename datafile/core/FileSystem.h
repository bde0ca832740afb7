// The few file-system steps around SQLite: identifying a file, reading a header before SQLite
// holds the file, and making a rename durable. None of these may touch a file that SQLite
// holds: closing any descriptor of a file drops the process's locks on it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

enum class PathKind { Missing, Regular, Directory, Other, Inaccessible };

struct PathInfo {
    PathKind kind = PathKind::Missing;
    FileIdentity identity;
    std::uint64_t size = 0;
    int error = 0; // errno when the path could not be examined
};

PathInfo ExaminePath(const std::string& path);

// Reads up to `size` bytes from the start of the file; returns the count read or -1 (errno
// in `error`).
long ReadFileStart(const std::string& path, unsigned char* buffer, std::size_t size, int& error);

// fsync of a file or a folder by path; false with errno in `error` on failure.
bool SyncPath(const std::string& path, bool directory, int& error);

// The folder part of a path ("." for a bare file name).
std::string ParentFolderOf(const std::string& path);
