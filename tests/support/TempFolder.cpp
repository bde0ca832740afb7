/*
 * Creates a uniquely named folder when the object is built and deletes it with its contents when
 * the object dies. The path is kept as a UTF-8 string and goes through FromUtf8 before each
 * filesystem call, since Windows needs the wide form.
 */
#include "TempFolder.h"

#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

#ifdef _WIN32
// Windows has no mkdtemp: a name from the process and the clock under %TEMP%, tried until one
// is free. Paths stay UTF-8 in the tests.
std::string MakeFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        const std::filesystem::path path =
            base / ("meresszim-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(counter.QuadPart + attempt));
        // Creating the folder is itself the test that the name is free, so two processes cannot
        // both take it.
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            const std::u8string name = path.generic_u8string();
            return {name.begin(), name.end()};
        }
        // Only a name collision is worth another try; other errors would repeat.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    throw std::runtime_error("no temporary folder in " + base.string());
}

std::filesystem::path FromUtf8(const std::string& path) {
    return std::u8string(path.begin(), path.end());
}
#else
std::string MakeFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "meresszim-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed in " + pattern);
    }
    return pattern;
}

std::filesystem::path FromUtf8(const std::string& path) {
    return path;
}
#endif

} // namespace

TempFolder::TempFolder()
    : path_(MakeFolder()) {}

TempFolder::~TempFolder() {
    // A test may have left the folder read-only.
    std::error_code ignored;
    // The error_code overloads keep a failed cleanup from throwing out of the destructor.
    std::filesystem::permissions(FromUtf8(path_), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(FromUtf8(path_), ignored);
}

std::vector<std::string> TempFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FromUtf8(path_))) {
#ifdef _WIN32
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
#else
        names.push_back(entry.path().filename().string());
#endif
    }
    // directory_iterator gives entries in no specified order, so sorting makes comparisons
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}
