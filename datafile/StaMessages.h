// The Hungarian texts of the library's failures, as the user reads them.
#pragma once

#include <string>

namespace StaMessage {

std::string Quoted(const std::string& path);
// The reason of a failed system call, from its errno.
std::string SystemReason(int error);
// The reason of a failed SQLite call, from its result code and errno.
std::string SqliteReason(int resultCode, int systemError);

} // namespace StaMessage
