/*
 * Looks beside a data file for a spreadsheet program's lock file and words the find as a Hungarian
 * sentence for the user. The path is split into folder and name, both possible lock names are
 * built from these parts, and the LibreOffice one is tried first. The filled struct then goes to
 * the message function, which doesn't look at `found`, so callers check that themselves.
 */
#include "SpreadsheetLocks.h"

#include "FileMessages.h"
#include "FileResult.h"
#include "FileSystem.h"
#include "TextEcho.h"

#include <array>

namespace {

// Keeps the closing separator, so a name can be appended directly: "a/b.csv" gives "a/". A bare
// name gives an empty folder, and the lock is then looked for in the current folder.
std::string Folder(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Name(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// LibreOffice writes "LockUser,user,host,date,profile;" in UTF-8: the first field names the
// user as the office knows them, else the account.
std::string LibreOfficeOwner(const std::string& lockFile) {
    std::array<unsigned char, 512> bytes{};
    int error = 0;
    const long n = ReadFileStart(lockFile, bytes.data(), bytes.size(), error);
    // A lock file that is empty or can't be read still counts as a lock; only its owner stays
    // unknown.
    if (n <= 0) {
        return {};
    }
    const std::string text(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::size_t>(n));
    const auto first = text.find(',');
    std::string owner = text.substr(0, first);
    // For ",anna,pc" the commas are at 0 and 5, so substr(1, 4) gives "anna". Without a second
    // comma, npos as the length takes the rest of the text.
    if (owner.empty() && first != std::string::npos) {
        const auto second = text.find(',', first + 1);
        owner = text.substr(first + 1, second == std::string::npos ? second : second - first - 1);
    }
    return owner;
}

} // namespace

SpreadsheetLock FindSpreadsheetLock(const std::string& path) {
    SpreadsheetLock lock;
    const std::string folder = Folder(path);
    const std::string name = Name(path);
    const std::string office = folder + ".~lock." + name + "#";
    if (ExaminePath(office).kind == PathKind::Regular) {
        lock.found = true;
        lock.program = "LibreOffice";
        lock.lockFile = office;
        lock.owner = LibreOfficeOwner(office);
        return lock;
    }
    // No owner is read here, so the message leaves out the name in parentheses.
    const std::string excel = folder + "~$" + name;
    if (ExaminePath(excel).kind == PathKind::Regular) {
        lock.found = true;
        lock.program = "Excel";
        lock.lockFile = excel;
    }
    return lock;
}

std::string SpreadsheetLockMessage(const std::string& path, const SpreadsheetLock& lock,
                                   const char* action) {
    const std::string program = WithArticle(lock.program);
    std::string text = FileMessage::OpenIn(path, "adatfájl", program + " programban");
    if (!lock.owner.empty()) {
        text += " (" + EchoText(lock.owner) + ")";
    }
    text += ", " + std::string(action) + ". Zárja be ott, és próbálja újra; ha " + program +
            " már nem fut, törölje a(z) " + FileMessage::Quoted(Name(lock.lockFile)) +
            " zárolási fájlt.";
    return text;
}
