/*
 * Creates a data file at its full size, then names the variables, fills the cells and closes it.
 */
#include "DesignFiles.h"

#include "DataFilePathBytes.h"
#include "StaFile.h"

#include <QFile>

bool WriteDesignFile(const QString& path, const QStringList& names,
                     const std::vector<std::vector<double>>& rows) {
    const StaHandle h =
        StaCreateFile(static_cast<std::int16_t>(names.size()),
                      static_cast<std::int32_t>(rows.size()), DataFilePathBytes(path).constData());
    if (h == 0) {
        return false;
    }
    bool ok = true;
    for (int v = 0; v < names.size(); ++v) {
        // Variables and cases count from 1 in the library; after the first failure ok skips the
        // remaining calls.
        ok = ok && StaSetVarName(h, static_cast<std::int16_t>(v + 1),
                                 names[v].toUtf8().constData()) == StaOk;
    }
    for (std::size_t c = 0; c < rows.size(); ++c) {
        for (std::size_t v = 0; v < rows[c].size(); ++v) {
            ok = ok && StaSetData(h, static_cast<std::int16_t>(v + 1),
                                  static_cast<std::int32_t>(c + 1), rows[c][v]) == StaOk;
        }
    }
    // Close stands first in the condition, so it runs even after a failed write.
    return StaCloseFile(h) == StaOk && ok;
}
