/*
 * Lengthens each file's name folder by folder from the right until no different path ends the same
 * way; DistinctFileStem then flattens such a name for use as a file name.
 */
#include "DistinctNames.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace {

// Absolute and cleaned, so two spellings such as "a/../b.csv" and "b.csv" compare as the same
// file.
QStringList Parts(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(u'/', Qt::SkipEmptyParts);
}

QString LastParts(const QStringList& parts, qsizetype count) {
    return parts.mid(std::max<qsizetype>(0, parts.size() - count)).join(u'/');
}

} // namespace

QStringList DistinctNames(const QStringList& paths) {
    std::vector<QStringList> parts;
    for (const QString& path : paths) {
        parts.push_back(Parts(path));
    }
    QStringList names;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        qsizetype count = 1;
        for (;; ++count) {
            const QString mine = LastParts(parts[i], count);
            bool unique = true;
            for (std::size_t j = 0; j < parts.size() && unique; ++j) {
                // The same file named twice cannot be told apart by its path.
                unique = j == i || parts[j] == parts[i] || LastParts(parts[j], count) != mine;
            }
            // The length test ends the search when the whole path is also the tail of a longer
            // one: "/terv.csv" beside "/a/terv.csv" stays "terv.csv".
            if (unique || count >= parts[i].size()) {
                break;
            }
        }
        names << LastParts(parts[i], count);
    }
    return names;
}

QString DistinctFileStem(const QString& distinctName) {
    const QFileInfo info(distinctName);
    QString folder = info.path();
    const QString stem = info.completeBaseName();
    if (folder == u".") {
        return stem;
    }
    // "a/terv.v2.csv" becomes "a-terv.v2": only the last extension goes.
    return folder.replace(u'/', u'-') + u'-' + stem;
}
