// Windows: this program's paths are UTF-8, the system's W functions take UTF-16.
#pragma once

#include <string>

// An invalid UTF-8 path gives an empty result, which no W function accepts.
std::wstring WidePath(const std::string& path);
std::string Utf8Path(const std::wstring& path);
