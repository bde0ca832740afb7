/*
 * Builds the Hungarian messages for paths that are refused or fail, from a stat mode or an errno
 * value, so that the POSIX and Windows forms of Resolve word them alike.
 */
#include "FileTarget.h"

#include "FileMessages.h"

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "egy mappa";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "egy eszközfájl";
    }
    if (S_ISFIFO(mode)) {
        return "egy csővezeték (FIFO)";
    }
#ifdef S_ISSOCK
    if (S_ISSOCK(mode)) {
        return "egy foglalat (socket)";
    }
#endif
    // Also reached by mode 0, which ModeOf on Windows gives for a link that was not followed.
    return "nem közönséges fájl";
}

} // namespace

// The action closes the sentence, so it must be a predicate such as "nem írható felül".
FileResult NotRegularFile(const std::string& path, mode_t mode, const char* action) {
    return {FileProblem::NotRegular, "A(z) " + FileMessage::Quoted(path) +
                                         " nem közönséges fájl, hanem " + KindOf(mode) +
                                         ", ezért " + action + "."};
}

std::string FileFailureMessage(const std::string& path, const char* action, int error) {
    return "A(z) " + FileMessage::Quoted(path) + " fájl " + action + ": " +
           FileMessage::SystemReason(error) + ".";
}

std::string FileKindWords(mode_t mode) {
    return KindOf(mode);
}
