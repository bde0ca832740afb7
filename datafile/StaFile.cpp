#include "StaFile.h"

#include "SafeSave.h"
#include "SqliteDb.h"
#include "StaFileSystem.h"
#include "StaFormat.h"
#include "StaMessages.h"
#include "StaOpenFiles.h"
#include "StaStore.h"
#include "StaTable.h"
#include "StaTesting.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using StaMessage::Quoted;

struct OpenFile {
    StaHandle handle = 0;
    std::string path;
    StaFileIdentity identity;
    bool readOnly = false;
    // A file created by StaCreateFileOnClose: published at close. Declared before `db`, so that
    // the connection is closed before the temporary it works on is removed.
    std::unique_ptr<SafeSave> publish;
    SqliteDb db;
    std::unique_ptr<StaTable> table;
};

// The program keeps one file open at a time, so a short list searched in order is enough.
std::vector<std::unique_ptr<OpenFile>> openFiles;
StaHandle nextHandle = 1;
std::string lastError;

StaStatus Fail(StaStatus status, std::string message) {
    lastError = std::move(message);
    return status;
}

OpenFile* Find(StaHandle handle) {
    for (const auto& file : openFiles) {
        if (file->handle == handle) {
            return file.get();
        }
    }
    lastError = "Érvénytelen vagy már lezárt adatfájl-azonosító (" + std::to_string(handle) + ").";
    return nullptr;
}

bool IsOpenHere(const StaPathInfo& info) {
    if (info.kind != StaPathKind::Regular) {
        return false;
    }
    for (const auto& file : openFiles) {
        if (file->identity == info.identity) {
            return true;
        }
    }
    return false;
}

std::string AlreadyOpenMessage(const std::string& path) {
    return "A(z) " + Quoted(path) + " adatfájl már meg van nyitva ebben a programban.";
}

StaStatus CheckWritable(const OpenFile& file) {
    if (file.readOnly) {
        return Fail(StaErrReadOnly,
                    "A(z) " + Quoted(file.path) +
                        " adatfájl csak olvasásra van megnyitva, nem változtatható.");
    }
    return StaOk;
}

StaStatus CheckVariable(const OpenFile& file, std::int16_t variable) {
    const auto count = file.table->Columns().size();
    if (variable < 1 || static_cast<std::size_t>(variable) > count) {
        return Fail(StaErrRange, "A változó sorszáma (" + std::to_string(variable) +
                                     ") kívül esik a megengedett tartományon (1–" +
                                     std::to_string(count) + ").");
    }
    return StaOk;
}

StaStatus CheckCase(const OpenFile& file, std::int32_t caseNumber) {
    const std::int32_t count = file.table->CaseCount();
    if (caseNumber < 1 || caseNumber > count) {
        return Fail(StaErrRange, "Az eset sorszáma (" + std::to_string(caseNumber) +
                                     ") kívül esik a megengedett tartományon (1–" +
                                     std::to_string(count) + ").");
    }
    return StaOk;
}

StaStatus GrowthStatus(StaGrowth growth, std::int64_t cases, std::size_t variables) {
    switch (growth) {
    case StaGrowth::Ok:
        return StaOk;
    case StaGrowth::TooLarge:
    case StaGrowth::OutOfMemory:
        break;
    }
    return Fail(StaErrMemory, "Nincs elég memória " + std::to_string(cases) + " eset és " +
                                  std::to_string(variables) + " változó adataihoz.");
}

StaHandle Register(std::unique_ptr<OpenFile> file) {
    if (nextHandle == INT32_MAX) {
        lastError = "Elfogytak az adatfájl-azonosítók; indítsa újra a programot.";
        return 0;
    }
    file->handle = nextHandle++;
    const StaHandle handle = file->handle;
    openFiles.push_back(std::move(file));
    return handle;
}

StaHandle Register(std::string path, SqliteDb db, std::unique_ptr<StaTable> table,
                   bool readOnly = false) {
    auto file = std::make_unique<OpenFile>();
    file->identity = StaExaminePath(path).identity;
    file->path = std::move(path);
    file->readOnly = readOnly;
    file->db = std::move(db);
    file->table = std::move(table);
    return Register(std::move(file));
}

StaHandle OpenPath(const std::string& path, StaAccess access = StaAccess::ReadWrite) {
    SqliteDb db;
    std::unique_ptr<StaTable> table;
    std::string error;
    if (StaStoreOpen(path, db, table, error, access) != StaOk) {
        lastError = std::move(error);
        return 0;
    }
    return Register(path, std::move(db), std::move(table), access == StaAccess::ReadOnly);
}

bool CheckCreateArguments(std::int16_t variableCount, std::int32_t caseCount, const char* path) {
    if (path == nullptr || *path == '\0') {
        lastError = "Nincs megadva az adatfájl neve.";
        return false;
    }
    if (variableCount < 0 || caseCount < 0) {
        lastError = "A változók és az esetek száma nem lehet negatív.";
        return false;
    }
    if (IsOpenHere(StaExaminePath(path))) {
        lastError = AlreadyOpenMessage(path);
        return false;
    }
    return true;
}

std::unique_ptr<StaTable> EmptyTable(std::int16_t variableCount, std::int32_t caseCount) {
    auto table = std::make_unique<StaTable>(StaDefaultBlockCases);
    if (table->InsertColumns(0, static_cast<std::size_t>(variableCount)) != StaGrowth::Ok ||
        table->InsertCases(0, caseCount) != StaGrowth::Ok) {
        GrowthStatus(StaGrowth::OutOfMemory, caseCount, static_cast<std::size_t>(variableCount));
        return nullptr;
    }
    return table;
}

std::string CannotCreateMessage(const std::string& path, const SafeSave& save,
                                const std::string& reason) {
    return "A(z) " + Quoted(path) + " adatfájl nem hozható létre: " + reason + "." +
           (save.Replacing() ? " A meglévő fájl változatlan maradt." : "");
}

// Starts a save of a new .sta file at `path` and writes `table` into its temporary, leaving
// `db` open on it.
bool StartNewFile(const std::string& path, ExistingFile existing, SafeSave& save, StaTable& table,
                  SqliteDb& db) {
    if (FileResult started = save.Begin(path, existing, SaveTemp::Named); !started.Ok()) {
        lastError = std::move(started.message);
        return false;
    }
    std::string error;
    if (StaStoreCheckPathLength(save.TargetPath(), error) != StaOk ||
        StaStoreCheckPathLength(save.TempPath(), error) != StaOk) {
        lastError = "A(z) " + Quoted(path) + " adatfájl nem hozható létre: túl hosszú az " +
                    "útvonal (az adatfájlok teljes útvonala legfeljebb " +
                    std::to_string(sqlite3_vfs_find(nullptr)->mxPathname) + " bájt lehet).";
        return false;
    }
    std::string reason;
    if (StaStoreWriteNew(save.TempPath(), table, db, reason) != StaOk) {
        lastError = CannotCreateMessage(path, save, reason);
        return false;
    }
    return true;
}

} // namespace

bool StaHoldsFile(const StaFileIdentity& identity) {
    for (const auto& file : openFiles) {
        if (!file->path.empty() && file->identity == identity) {
            return true;
        }
    }
    return false;
}

StaHandle StaOpenFile(const char* path) {
    if (path == nullptr || *path == '\0') {
        lastError = "Nincs megadva az adatfájl neve.";
        return 0;
    }
    // Reading the header of a file we already hold would drop its lock: refuse before that.
    if (IsOpenHere(StaExaminePath(path))) {
        lastError = AlreadyOpenMessage(path);
        return 0;
    }
    return OpenPath(path);
}

StaHandle StaOpenFromBytesForTesting(const void* bytes, std::size_t size) {
    SqliteDb db;
    std::unique_ptr<StaTable> table;
    std::string error;
    if (bytes == nullptr ||
        StaStoreOpenBytes(bytes, size, "(memória)", db, table, error) != StaOk) {
        lastError = bytes == nullptr ? "Hiányzik az adatfájl tartalma." : std::move(error);
        return 0;
    }
    return Register("", std::move(db), std::move(table));
}

StaHandle StaOpenFileReadOnly(const char* path) {
    if (path == nullptr || *path == '\0') {
        lastError = "Nincs megadva az adatfájl neve.";
        return 0;
    }
    if (IsOpenHere(StaExaminePath(path))) {
        lastError = AlreadyOpenMessage(path);
        return 0;
    }
    return OpenPath(path, StaAccess::ReadOnly);
}

StaHandle StaCreateFile(std::int16_t variableCount, std::int32_t caseCount, const char* path) {
    if (!CheckCreateArguments(variableCount, caseCount, path)) {
        return 0;
    }
    const std::string target = path;
    std::unique_ptr<StaTable> table = EmptyTable(variableCount, caseCount);
    if (table == nullptr) {
        return 0;
    }
    StaFileIdentity created;
    {
        SafeSave save;
        SqliteDb db;
        if (!StartNewFile(target, ExistingFile::Replace, save, *table, db)) {
            return 0;
        }
        table.reset();
        if (const int rc = db.Close(); rc != SQLITE_OK) {
            lastError = CannotCreateMessage(target, save, StaMessage::SqliteReason(rc, 0));
            return 0;
        }
        if (FileResult committed = save.Commit(); !committed.Ok()) {
            lastError = std::move(committed.message);
            return 0;
        }
        created = save.Committed();
        // SQLite takes over: our lock of the new file must go first.
    }
    const StaHandle handle = OpenPath(target);
    if (handle != 0 && Find(handle)->identity != created) {
        StaCloseFile(handle);
        lastError = "A(z) " + Quoted(target) +
                    " adatfájlt létrehozása után rögtön lecserélte egy másik program.";
        return 0;
    }
    return handle;
}

StaHandle StaCreateFileOnClose(std::int16_t variableCount, std::int32_t caseCount, const char* path,
                               bool replace) {
    if (!CheckCreateArguments(variableCount, caseCount, path)) {
        return 0;
    }
    auto file = std::make_unique<OpenFile>();
    file->path = path;
    file->table = EmptyTable(variableCount, caseCount);
    if (file->table == nullptr) {
        return 0;
    }
    file->publish = std::make_unique<SafeSave>();
    if (!StartNewFile(file->path, replace ? ExistingFile::Replace : ExistingFile::Refuse,
                      *file->publish, *file->table, file->db)) {
        return 0;
    }
    file->identity = StaExaminePath(file->publish->TempPath()).identity;
    return Register(std::move(file));
}

StaStatus StaCloseFile(StaHandle handle) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    std::string error;
    std::string reason;
    StaStatus status = StaStoreCommit(file->db, *file->table, file->path, error, &reason);
    const int closed = file->db.Close();
    if (file->publish != nullptr) {
        if (status == StaOk && closed != SQLITE_OK) {
            status = StaErrIo;
            reason = StaMessage::SqliteReason(closed, 0);
        }
        if (status != StaOk) {
            error = CannotCreateMessage(file->path, *file->publish, reason);
        } else if (FileResult published = file->publish->Commit(); !published.Ok()) {
            status = StaErrIo;
            error = std::move(published.message);
        }
    }
    // Removes an unpublished temporary along with the handle.
    std::erase_if(openFiles, [file](const auto& f) { return f.get() == file; });
    return status == StaOk ? StaStatus{StaOk} : Fail(status, std::move(error));
}

StaStatus StaAbandonFile(StaHandle handle) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    // Nothing is pending in SQLite between operations; a rollback only guards against that.
    if (file->db.IsOpen() && !sqlite3_get_autocommit(file->db.Get())) {
        file->db.Exec("ROLLBACK");
    }
    file->db.Close();
    // Erasing moves pointers and frees the table: nothing here allocates.
    std::erase_if(openFiles, [file](const auto& f) { return f.get() == file; });
    return StaOk;
}

StaStatus StaFlush(StaHandle handle) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    std::string error;
    const StaStatus status = StaStoreCommit(file->db, *file->table, file->path, error);
    return status == StaOk ? StaStatus{StaOk} : Fail(status, std::move(error));
}

StaStatus StaDiscardChanges(StaHandle handle) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (!file->table->AnyDirty()) {
        return StaOk;
    }
    std::unique_ptr<StaTable> reloaded;
    std::string error;
    const StaStatus status = StaStoreLoad(file->db, file->path, reloaded, error);
    if (status != StaOk) {
        return Fail(status, std::move(error));
    }
    file->table = std::move(reloaded);
    return StaOk;
}

std::int16_t StaGetNVars(StaHandle handle) {
    const OpenFile* file = Find(handle);
    return file == nullptr ? std::int16_t{StaErrHandle}
                           : static_cast<std::int16_t>(file->table->Columns().size());
}

std::int32_t StaGetNCases(StaHandle handle) {
    const OpenFile* file = Find(handle);
    return file == nullptr ? std::int32_t{StaErrHandle} : file->table->CaseCount();
}

StaStatus StaAddVars(StaHandle handle, std::int16_t after, std::int16_t count) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckWritable(*file); s != StaOk) {
        return s;
    }
    const auto existing = static_cast<std::int64_t>(file->table->Columns().size());
    if (after < 0 || after > existing) {
        return Fail(StaErrRange, "A változó sorszáma (" + std::to_string(after) +
                                     "), amely után újat kell beszúrni, kívül esik a 0–" +
                                     std::to_string(existing) + " tartományon.");
    }
    if (count < 1 || existing + count > StaMaxVariables) {
        return Fail(StaErrRange, "Érvénytelen a beszúrandó változók száma (" +
                                     std::to_string(count) + "); egy adatfájlban legfeljebb " +
                                     std::to_string(StaMaxVariables) + " változó lehet.");
    }
    return GrowthStatus(file->table->InsertColumns(static_cast<std::size_t>(after),
                                                   static_cast<std::size_t>(count)),
                        file->table->CaseCount(), static_cast<std::size_t>(existing + count));
}

StaStatus StaAddCases(StaHandle handle, std::int32_t after, std::int32_t count) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckWritable(*file); s != StaOk) {
        return s;
    }
    const std::int32_t existing = file->table->CaseCount();
    if (after < 0 || after > existing) {
        return Fail(StaErrRange, "Az eset sorszáma (" + std::to_string(after) +
                                     "), amely után újat kell beszúrni, kívül esik a 0–" +
                                     std::to_string(existing) + " tartományon.");
    }
    if (count < 1 || std::int64_t{existing} + count > INT32_MAX) {
        return Fail(StaErrRange, "Érvénytelen a beszúrandó esetek száma (" + std::to_string(count) +
                                     "); egy adatfájlban legfeljebb " + std::to_string(INT32_MAX) +
                                     " eset lehet.");
    }
    return GrowthStatus(file->table->InsertCases(after, count), std::int64_t{existing} + count,
                        file->table->Columns().size());
}

StaStatus StaDeleteCases(StaHandle handle, std::int32_t first, std::int32_t last) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckWritable(*file); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckCase(*file, first); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckCase(*file, last); s != StaOk) {
        return s;
    }
    if (last < first) {
        return Fail(StaErrRange, "A törlendő esetek tartománya üres (" + std::to_string(first) +
                                     "–" + std::to_string(last) + ").");
    }
    file->table->DeleteCases(first, last);
    return StaOk;
}

StaStatus StaSetVarName(StaHandle handle, std::int16_t variable, const char* name) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckWritable(*file); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckVariable(*file, variable); s != StaOk) {
        return s;
    }
    if (name == nullptr) {
        return Fail(StaErrArgument, "Hiányzik a változó neve.");
    }
    const std::size_t length = std::strlen(name);
    if (length > StaMaxNameBytes) {
        return Fail(StaErrName, "A változó neve túl hosszú (" + std::to_string(length) +
                                    " bájt); legfeljebb " + std::to_string(StaMaxNameBytes) +
                                    " bájt lehet.");
    }
    file->table->RenameColumn(static_cast<std::size_t>(variable - 1), std::string(name, length));
    return StaOk;
}

namespace {

// Length of the UTF-8 character starting at text[i], or 1 for a byte that does not start a
// valid sequence (names in another 8-bit code page are cut byte by byte).
std::size_t CharacterLength(const std::string& text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                         : lead >= 0xE0                ? 3
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                                                       : 1;
    if (length == 1 || i + length > text.size()) {
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

} // namespace

StaStatus StaGetVarName(StaHandle handle, std::int16_t variable, char* buffer,
                        std::size_t bufferSize) {
    const OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckVariable(*file, variable); s != StaOk) {
        return s;
    }
    if (buffer == nullptr || bufferSize == 0) {
        return Fail(StaErrArgument, "Hiányzik a névnek szánt puffer, vagy a mérete 0.");
    }
    const std::string& name = file->table->Columns()[static_cast<std::size_t>(variable - 1)].name;
    std::size_t fits = 0;
    while (fits < name.size()) {
        const std::size_t next = fits + CharacterLength(name, fits);
        if (next > bufferSize - 1) {
            break;
        }
        fits = next;
    }
    std::memcpy(buffer, name.data(), fits);
    buffer[fits] = '\0';
    return StaOk;
}

StaStatus StaSetData(StaHandle handle, std::int16_t variable, std::int32_t caseNumber,
                     double value) {
    OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckWritable(*file); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckVariable(*file, variable); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckCase(*file, caseNumber); s != StaOk) {
        return s;
    }
    file->table->SetCell(static_cast<std::size_t>(variable - 1), caseNumber - 1,
                         std::isnan(value) ? StaEmptyCell : value);
    return StaOk;
}

StaStatus StaGetData(StaHandle handle, std::int16_t variable, std::int32_t caseNumber,
                     double* value) {
    const OpenFile* file = Find(handle);
    if (file == nullptr) {
        return StaErrHandle;
    }
    if (const StaStatus s = CheckVariable(*file, variable); s != StaOk) {
        return s;
    }
    if (const StaStatus s = CheckCase(*file, caseNumber); s != StaOk) {
        return s;
    }
    if (value == nullptr) {
        return Fail(StaErrArgument, "Hiányzik a cella értékének helye (üres mutató).");
    }
    const double cell = file->table->Columns()[static_cast<std::size_t>(variable - 1)]
                            .cells[static_cast<std::size_t>(caseNumber - 1)];
    *value = std::isnan(cell) ? StaEmptyCell : cell;
    return StaOk;
}

std::string StaLastError() {
    return lastError;
}
