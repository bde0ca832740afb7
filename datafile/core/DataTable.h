// The cells of an open data file, held in memory one column per variable, with a note of
// which blocks of cases changed since the last commit so that a commit writes only those.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

inline constexpr double StaEmptyCell = std::numeric_limits<double>::quiet_NaN();

struct DataColumn {
    std::string name;
    std::int64_t storageId = 0;    // key of the column's blocks in the file; never reused
    std::vector<double> cells;     // one per case; NaN is an empty cell
    std::vector<bool> dirtyBlocks; // one per block of cases
};

enum class DataGrowth { Ok, TooLarge, OutOfMemory };

class DataTable {
public:
    explicit DataTable(std::int32_t blockCases)
        : blockCases_(blockCases) {}

    std::int32_t BlockCases() const { return blockCases_; }
    std::int32_t CaseCount() const { return caseCount_; }
    std::int64_t BlockCount() const { return BlockCountFor(caseCount_); }
    std::int64_t BlockCountFor(std::int64_t cases) const {
        return (cases + blockCases_ - 1) / blockCases_;
    }

    std::vector<DataColumn>& Columns() { return columns_; }
    const std::vector<DataColumn>& Columns() const { return columns_; }

    // Whether the cell layout or the list of variables changed since the last commit.
    bool VariablesDirty() const { return variablesDirty_; }
    bool CaseCountDirty() const { return caseCount_ != committedCaseCount_; }
    std::int32_t CommittedCaseCount() const { return committedCaseCount_; }
    bool AnyDirty() const;

    // The state right after loading or committing: nothing to write.
    void MarkClean();

    // Used only while loading: the file's committed shape.
    void SetLoadedShape(std::int32_t caseCount, std::int64_t nextStorageId);

    // Inserts `count` empty variables after variable `after` (0 = at the front), named
    // "VAR" followed by their new number. The caller checks the ranges.
    DataGrowth InsertColumns(std::size_t after, std::size_t count);
    // Inserts `count` empty cases after case `after`; all columns grow or none does.
    DataGrowth InsertCases(std::int32_t after, std::int32_t count);
    // Removes cases first..last (1-based, inclusive).
    void DeleteCases(std::int32_t first, std::int32_t last);

    void SetCell(std::size_t column, std::int32_t caseIndex, double value) {
        DataColumn& c = columns_[column];
        c.cells[static_cast<std::size_t>(caseIndex)] = value;
        c.dirtyBlocks[static_cast<std::size_t>(caseIndex / blockCases_)] = true;
    }
    void RenameColumn(std::size_t column, std::string name);

    // Where each case stood when the file was last read or saved (0-based), -1 for a case
    // added since; kept up to date by InsertCases and DeleteCases once tracking is on. The
    // formats that rewrite a whole file use it to keep the text of unchanged rows.
    // False when there is no memory for it.
    bool TrackCaseOrigins();
    const std::vector<std::int32_t>& CaseOrigins() const { return caseOrigins_; }

    // The columns of the file as it was last read or saved: storage ids up to this count.
    std::int64_t OriginalColumnCount() const { return originalColumns_; }
    void SetOriginalColumnCount(std::int64_t count) { originalColumns_ = count; }
    // For the formats that rewrite a whole file, after a save: the saved file is the original
    // now, its columns numbered 1..n by storage id and its cases by position.
    bool RenumberAsSaved();

private:
    // Cases from `caseIndex` (0-based) on have moved: their blocks must all be rewritten.
    void MarkDirtyFrom(std::int64_t caseIndex);

    std::int32_t blockCases_;
    std::int32_t caseCount_ = 0;
    std::int32_t committedCaseCount_ = 0;
    std::int64_t nextStorageId_ = 1;
    bool variablesDirty_ = false;
    bool trackOrigins_ = false;
    std::int64_t originalColumns_ = 0;
    std::vector<DataColumn> columns_;
    std::vector<std::int32_t> caseOrigins_;
};

// Whether `bytes` more bytes of cells can be held at all: more than the machine's physical
// memory would only end in the system killing the program.
bool StaFitsInMemory(std::uint64_t bytes);
