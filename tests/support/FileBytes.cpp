#include "FileBytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Paths are UTF-8 in the tests; Windows opens them only through their UTF-16 form.
std::filesystem::path FromUtf8(const std::string& path) {
#ifdef _WIN32
    return std::u8string(path.begin(), path.end());
#else
    return path;
#endif
}

} // namespace

std::string ReadBytes(const std::string& path) {
    std::ifstream in(FromUtf8(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(FromUtf8(path), std::ios::binary | std::ios::trunc) << bytes;
}
