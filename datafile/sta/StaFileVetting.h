// The checks of a .sta file of unknown origin before SQLite touches it: its header bytes, a
// stale WAL file beside it, the length of its path and the folder its journal goes into. A
// foreign database is never rolled back, converted or locked by us. Each failure comes with
// its kind and a Hungarian sentence that names the file.
#pragma once

#include "FileResult.h"
#include "FileSystem.h"
#include "StaFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of an SQLite header.
inline constexpr std::size_t StaHeaderBytes = 100;

std::string StaForeignMessage(const std::string& path);
std::string StaNewerMessage(const std::string& path, std::int64_t version);
std::string StaDamagedMessage(const std::string& path);

// The first `n` header bytes of the file at `path` (the name in messages).
StaStatus StaVetHeaderBytes(const std::string& path, const unsigned char* header, std::size_t n,
                            FileResult& error);
// The same, read from the file.
StaStatus StaVetHeader(const std::string& path, const PathInfo& info, FileResult& error);
// A WAL file beside the file belongs to an earlier file of that name.
StaStatus StaVetNoStaleWal(const std::string& path, FileResult& error);
// Whether the file is shorter than its header says: a cut-off copy.
bool StaLooksTruncated(const std::string& path);
// Refuses a path longer than SQLite can open, with a message that says so.
StaStatus StaVetPathLength(const std::string& path, FileResult& error);
// Why a file that SQLite opened read-only cannot be written: the file or its disk.
std::string StaNotWritableReason(const std::string& path);
// A change is saved through a journal beside the file: its folder must take new files.
StaStatus StaVetFolderWritable(const std::string& path, FileResult& error);
