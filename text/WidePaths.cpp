/*
 * Converts paths between UTF-8 and UTF-16 with two calls each way: the first measures, the second
 * fills a string of that size. Lengths are passed explicitly, so no terminator is counted. An
 * empty result means either an empty path or a failed conversion.
 */
#include "WidePaths.h"

#include <windows.h>

std::wstring WidePath(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                         static_cast<int>(path.size()), nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                        wide.data(), size);
    return wide;
}

std::string Utf8Path(const std::wstring& path) {
    if (path.empty()) {
        return {};
    }
    // Without an error flag, an unpaired surrogate is replaced by U+FFFD instead of failing the
    // conversion.
    const int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), narrow.data(), size,
                        nullptr, nullptr);
    return narrow;
}
