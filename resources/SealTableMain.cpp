// The build's sealing of the configuration table:
//   meresszim-seal key KEYFILE            makes KEYFILE (a fresh random key) when it is missing
//   meresszim-seal seal KEYFILE TABLE OUT writes OUT, a C++ source holding the key and TABLE
//                                         encrypted under it with a fresh nonce
// The key stays in the build folder, readable by its owner only; the source tree never holds it.
#include <sodium.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

bool ReadFile(const char* path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    // std::rename keeps an existing file on Windows; the filesystem library replaces it there
    // too, as the second build of a folder needs.
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

int MakeKey(const char* path) {
    Bytes existing;
    if (ReadFile(path, existing)) {
        // Kept as it is; touched so that the build sees the rule done.
        return existing.size() == crypto_secretbox_KEYBYTES && utime(path, nullptr) == 0 ? 0 : 1;
    }
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    const bool written =
        WriteFile(path, std::string(reinterpret_cast<const char*>(key), sizeof key));
    sodium_memzero(key, sizeof key);
    if (!written) {
        std::cerr << path << ": hiba: a kulcs nem írható\n";
        return 1;
    }
    return 0;
}

std::string Array(const char* name, const unsigned char* data, std::size_t size) {
    std::ostringstream out;
    out << "constexpr unsigned char " << name << "[] = {";
    for (std::size_t i = 0; i < size; ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(data[i]) << ",";
    }
    out << "\n};\n";
    return out.str();
}

int Seal(const char* keyPath, const char* tablePath, const char* outPath) {
    Bytes key;
    Bytes table;
    if (!ReadFile(keyPath, key) || key.size() != crypto_secretbox_KEYBYTES) {
        std::cerr << keyPath << ": hiba: a fordítás kulcsa hiányzik vagy hibás\n";
        return 1;
    }
    if (!ReadFile(tablePath, table)) {
        std::cerr << tablePath << ": hiba: a konfigurációs táblázat nem olvasható\n";
        return 1;
    }
    unsigned char nonce[crypto_secretbox_NONCEBYTES];
    randombytes_buf(nonce, sizeof nonce);
    Bytes box(table.size() + crypto_secretbox_MACBYTES);
    crypto_secretbox_easy(box.data(), table.data(), table.size(), nonce, key.data());
    sodium_memzero(table.data(), table.size());

    std::string source = "// Made by meresszim-seal in the build folder; never commit it.\n"
                         "#include \"BuildSecret.h\"\n\nnamespace {\n";
    source += Array("Key", key.data(), key.size());
    source += Array("Nonce", nonce, sizeof nonce);
    source += Array("Box", box.data(), box.size());
    source += "} // namespace\n\nSealedTable BuiltInSeal() { return {Key, Nonce, Box}; }\n";
    sodium_memzero(key.data(), key.size());
    if (!WriteFile(outPath, source)) {
        std::cerr << outPath << ": hiba: nem írható\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The key and the source that holds it are for the build folder's owner only.
    umask(077);
    if (sodium_init() < 0) {
        std::cerr << "meresszim-seal: hiba: a libsodium nem indul\n";
        return 1;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "key" && argc == 3) {
        return MakeKey(argv[2]);
    }
    if (command == "seal" && argc == 5) {
        return Seal(argv[2], argv[3], argv[4]);
    }
    std::cerr
        << "Használat: meresszim-seal key KULCS | meresszim-seal seal KULCS TÁBLÁZAT KIMENET\n";
    return 2;
}
