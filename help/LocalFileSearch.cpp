#include "LocalFileSearch.h"

#include <QFileInfo>

// True for an existing folder as well as a file.
bool LocalFileSearch::Exists(const QString& path) {
    return QFileInfo::exists(path);
}
