// Whole-file reads, and writes that appear whole or not at all: a temporary file in the same
// folder, fsync, rename, fsync of the folder.
#pragma once

#include <string>
#include <string_view>

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Reserves a unique temporary name beside `path` (an empty file); empty on failure.
std::string ReserveTempBeside(const std::string& path, std::string& error);

// Moves a finished temporary file to `path`. Without `replace`, an existing `path` is kept and
// the move fails.
bool PublishFile(const std::string& temp, const std::string& path, bool replace,
                 std::string& error);
