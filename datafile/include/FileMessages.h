// The Hungarian texts of the library's failures, as the user reads them.
#pragma once

#include "FileResult.h"

#include <cstddef>
#include <string>

namespace FileMessage {

// A path or name between Hungarian quotes, readable whatever its bytes are: bytes that are not
// UTF-8 and control characters are shown as \xHH.
std::string Quoted(const std::string& path);
// The same without the quotes.
std::string Readable(const std::string& text);
// Length of the valid multi-byte UTF-8 character at text[i] (C1 control characters
// excluded), or 0.
std::size_t Utf8Length(const std::string& text, std::size_t i);
// The kind of failure of a system call, from its errno.
FileProblem SystemProblem(int error);
// The reason of a failed system call, from its errno.
std::string SystemReason(int error);
// "a fájlt egy másik program használja": the reason when another program holds a file.
std::string InUseReason();

// "A(z) „path” <noun> egy másik program használja, ezért <action>." (noun: "fájlt", "adatfájlt")
std::string InUse(const std::string& path, const char* noun, const char* action);
// "A(z) „path” <noun> meg van nyitva <where>", without the full stop.
std::string OpenIn(const std::string& path, const char* noun, const std::string& where);

} // namespace FileMessage
