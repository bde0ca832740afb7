/*
 * Copies tables cell by cell between CsvTable, whose vectors start at 0, and the data-file
 * library, whose variables and cases start at 1. Library failures are reported through
 * StaLastError, read before the handle is closed so that closing cannot disturb the text. A failed
 * load can leave the table partly filled.
 */
#include "StaTableIo.h"

#include "StaFile.h"
#include "StaMessages.h"

bool LoadStaTable(const std::string& path, CsvTable& table, std::string& error) {
    const StaHandle h = StaOpenFileReadOnly(path.c_str());
    if (h == 0) {
        error = StaLastError();
        return false;
    }
    const std::int16_t variables = StaGetNVars(h);
    const std::int32_t cases = StaGetNCases(h);
    // A negative count means failure: both loops are then skipped and the library's reason is
    // fetched below.
    bool ok = variables >= 0 && cases >= 0;
    try {
        for (std::int16_t v = 1; ok && v <= variables; ++v) {
            char name[StaMaxNameBytes + 1];
            ok = StaGetVarName(h, v, name, sizeof name) == StaOk;
            table.names.emplace_back(name);
            // The reference stays valid while the cells are read, since the next column is
            // appended only afterwards.
            std::vector<double>& column =
                table.columns.emplace_back(static_cast<std::size_t>(cases));
            for (std::int32_t c = 1; ok && c <= cases; ++c) {
                ok = StaGetData(h, v, c, &column[static_cast<std::size_t>(c - 1)]) == StaOk;
            }
        }
    } catch (const std::bad_alloc&) {
        StaCloseFile(h);
        error = "Nincs elég memória a(z) " + StaMessage::Quoted(path) + " adatfájl beolvasásához.";
        return false;
    }
    if (!ok) {
        error = StaLastError();
    }
    StaCloseFile(h); // nothing changed: the file stays as it was
    return ok;
}

bool SaveStaTable(const std::string& path, const CsvTable& table, bool replace,
                  std::string& error) {
    const auto variables = static_cast<std::int16_t>(table.names.size());
    // The first column's length stands for all of them: every name needs a column with at least
    // this many cells, as the loops below index without checking.
    const auto cases =
        static_cast<std::int32_t>(table.columns.empty() ? 0 : table.columns.front().size());
    // Created without cases and grown in memory, so that the cells are written only once.
    const StaHandle h = StaCreateFileOnClose(variables, 0, path.c_str(), replace);
    if (h == 0) {
        error = StaLastError();
        return false;
    }
    bool ok = cases == 0 || StaAddCases(h, 0, cases) == StaOk;
    for (std::int16_t v = 1; ok && v <= variables; ++v) {
        const auto index = static_cast<std::size_t>(v - 1);
        ok = StaSetVarName(h, v, table.names[index].c_str()) == StaOk;
        for (std::int32_t c = 1; ok && c <= cases; ++c) {
            ok =
                StaSetData(h, v, c, table.columns[index][static_cast<std::size_t>(c - 1)]) == StaOk;
        }
    }
    if (!ok) {
        error = StaLastError();
        StaDiscardChanges(h); // the file is not published: nothing of it stays
        StaCloseFile(h);
        return false;
    }
    // The file is published by closing it, so a failure here is a failure of the whole save.
    if (StaCloseFile(h) != StaOk) {
        error = StaLastError();
        return false;
    }
    return true;
}
