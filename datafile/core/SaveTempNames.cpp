// The names of named temporaries, the same on every system.
#ifdef _WIN32
#define _CRT_RAND_S // rand_s, from the system's entropy source
#endif
#include "SaveTempFiles.h"

#include <array>
#include <cstdlib>
#include <cstring>
#ifdef _WIN32
#include <process.h>
#else
#include <sys/random.h>
#include <unistd.h>
#endif

namespace {

constexpr char TempMarker[] = ".meresszim-";
constexpr char JournalSuffix[] = "-journal";
constexpr std::size_t SuffixLength = 6;
// Enough of the name to recognise the leftover; the rest would only risk NAME_MAX and SQLite's
// path limit.
constexpr std::size_t MaxBaseBytes = 64;

// Fills `bytes` from the system's entropy source; false when it has none.
bool RandomBytes(unsigned char* bytes, std::size_t size) {
#ifdef _WIN32
    for (std::size_t i = 0; i < size; ++i) {
        unsigned int value = 0;
        if (rand_s(&value) != 0) {
            return false;
        }
        bytes[i] = static_cast<unsigned char>(value);
    }
    return true;
#else
    return getrandom(bytes, size, 0) == static_cast<ssize_t>(size);
#endif
}

std::string RandomSuffix() {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, SuffixLength> bytes{};
    if (!RandomBytes(bytes.data(), bytes.size())) {
        // No entropy source: the exclusive create below still keeps names unique.
        static unsigned counter = 0;
        const unsigned value = static_cast<unsigned>(getpid()) * 7919u + counter++;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<unsigned char>(value >> (i * 5));
        }
    }
    std::string suffix;
    for (unsigned char b : bytes) {
        suffix += Alphabet[b % (sizeof Alphabet - 1)];
    }
    return suffix;
}

// Cuts at a whole UTF-8 character.
std::string CutBase(const std::string& name) {
    if (name.size() <= MaxBaseBytes) {
        return name;
    }
    std::size_t end = MaxBaseBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}

} // namespace

std::string TempNameFor(const std::string& name) {
    return "." + CutBase(name) + TempMarker + RandomSuffix();
}

bool IsTempName(const std::string& name) {
    const std::size_t marker = name.rfind(TempMarker);
    if (name.empty() || name[0] != '.' || marker == std::string::npos ||
        name.size() != marker + std::strlen(TempMarker) + SuffixLength) {
        return false;
    }
    for (std::size_t i = name.size() - SuffixLength; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

std::string TempJournalName(const std::string& tempName) {
    return tempName + JournalSuffix;
}
