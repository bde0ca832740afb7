// Turning the bytes of a text file into UTF-8: a BOM is dropped, valid UTF-8 is kept, and
// anything else is read as windows-1250, the code page of Hungarian spreadsheets.
#pragma once

#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);
std::string Windows1250ToUtf8(std::string_view bytes);

enum class SourceEncoding { Utf8, Utf8WithBom, Windows1250 };

// Returns the text as UTF-8 and says which encoding it was read as.
std::string DecodeTextFile(std::string_view bytes, SourceEncoding& encoding);
