// A whole file's bytes, read or written at once.
#pragma once

#include <string>

// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
