// The few file-system steps around SQLite: identifying a file, reading a header before SQLite
// holds the file, and making a rename durable. None of these may touch a file that SQLite
// holds: closing any descriptor of a file drops the process's locks on it.
#pragma once

#include <cstdint>
#include <string>

// On Windows the volume's serial number and the file's index.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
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

// The characters that end a folder's name in a path.
#ifdef _WIN32
inline constexpr const char* PathSeparators = "/\\";
#else
inline constexpr const char* PathSeparators = "/";
#endif

// fsync of a file or a folder by path (a folder is not synced on Windows, where the rename's
// write-through makes it durable); false with errno in `error` on failure.
bool SyncPath(const std::string& path, bool directory, int& error);

// The path with links resolved (realpath), or as given when it cannot be resolved.
std::string ResolvedPath(const std::string& path);
// The same, and a path that cannot be resolved made absolute from the current folder.
std::string AbsolutePath(const std::string& path);
// Whether this user may write the file, or create files in the folder: 0 or errno.
int WriteAccess(const std::string& path, bool folder);

// The folder part of a path ("." for a bare file name).
std::string ParentFolderOf(const std::string& path);
