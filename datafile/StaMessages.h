// The Hungarian texts of the library's failures, as the user reads them.
#pragma once

#include <cstddef>
#include <string>

namespace StaMessage {

// A path or name between Hungarian quotes, readable whatever its bytes are: bytes that are not
// UTF-8 and control characters are shown as \xHH.
std::string Quoted(const std::string& path);
// The same without the quotes.
std::string Readable(const std::string& text);
// Length of the valid UTF-8 character at text[i] (C1 control characters excluded), or 0.
std::size_t Utf8Length(const std::string& text, std::size_t i);
// The reason of a failed system call, from its errno.
std::string SystemReason(int error);
// The reason of a failed SQLite call, from its (extended) result code and errno.
std::string SqliteReason(int resultCode, int systemError);

} // namespace StaMessage
