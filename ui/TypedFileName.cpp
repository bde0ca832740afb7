/*
 * Checks only the part after the last slash, so blanks or dots in a folder name do not matter.
 */
#include "TypedFileName.h"

TypedFileName CheckTypedFileName(const QString& typed, const QString& suffix, bool exists) {
    TypedFileName result;
    result.Name = typed;
    const qsizetype slash = typed.lastIndexOf(u'/');
    const QString name = typed.mid(slash + 1);
    if (!name.isEmpty() && name.trimmed().isEmpty()) {
        result.Blank = true;
        return result;
    }
    // "." and ".." name folders, so they get no extension.
    if (!exists && !suffix.isEmpty() && name.endsWith(u'.') && name.trimmed() != u"." &&
        name.trimmed() != u"..") {
        result.Name = typed + suffix;
    }
    return result;
}
