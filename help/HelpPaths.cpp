/*
 * Splits paths at their last separator and joins them, with LastSeparator deciding for the
 * splitting functions what counts as a separator.
 */
#include "HelpPaths.h"

#include <QDir>

namespace {
qsizetype LastSeparator(const QString& name) {
    qsizetype at = name.lastIndexOf(u'/');
    if (QDir::separator() != u'/')
        at = std::max(at, name.lastIndexOf(QDir::separator()));
    return at;
}
} // namespace

bool HasPathSeparator(const QString& name) {
    return LastSeparator(name) >= 0;
}

QString FileNamePart(const QString& path) {
    // With no separator the position is -1, so mid(0) returns the whole name.
    return path.mid(LastSeparator(path) + 1);
}

QString FolderPart(const QString& path) {
    const qsizetype at = LastSeparator(path);
    return at < 0 ? QString() : path.left(at);
}

QString JoinHelpPath(const QString& folder, const QString& name) {
    return folder + QDir::separator() + name;
}
