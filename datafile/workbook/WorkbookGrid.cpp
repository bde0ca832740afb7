/*
 * Collects a sheet's cells column by column and hands them over as a table. SetName and SetValue
 * both go through Reach, which checks the bounds, widens the used range and grows the one column
 * concerned, so columns may differ in length until TakeTable pads them. heldCells_ follows the
 * capacity of the columns, and the memory checks in Reach and TakeTable build on it. TakeTable
 * comes last, because it moves the names and cells out.
 */
#include "WorkbookGrid.h"

#include "StaFormat.h"
#include "WorkbookLimits.h"
#include "WorkbookNumbers.h"

#include <algorithm>
#include <new>

WorkbookGrid::WorkbookGrid(std::int64_t expectedRows)
    : expectedRows_(std::clamp<std::int64_t>(expectedRows, 0, WorkbookMaxRows)) {}

WorkbookGridStatus WorkbookGrid::CanReach(std::int64_t column, std::int64_t row) const {
    if (column < 1 || column > WorkbookMaxColumns || row < 1 || row > WorkbookMaxRows) {
        return WorkbookGridStatus::TooLarge;
    }
    const std::int64_t columns = std::max(maxColumn_, column);
    // The header row holds no case, hence the minus one. The test uses the whole rectangle, not
    // the cells set: 1000 columns with 25 000 cases give exactly 25 000 000 and pass, one more
    // case does not.
    const std::int64_t cases = std::max(maxRow_, row) - 1;
    if (columns * cases > WorkbookMaxCells) {
        return WorkbookGridStatus::TooManyCells;
    }
    return WorkbookGridStatus::Ok;
}

WorkbookGridStatus WorkbookGrid::Reach(std::int64_t column, std::int64_t row) {
    if (const WorkbookGridStatus status = CanReach(column, row); status != WorkbookGridStatus::Ok) {
        return status;
    }
    try {
        if (static_cast<std::int64_t>(columns_.size()) < column) {
            columns_.resize(static_cast<std::size_t>(column));
            names_.resize(static_cast<std::size_t>(column));
        }
        maxColumn_ = std::max(maxColumn_, column);
        maxRow_ = std::max(maxRow_, row);
        if (row < 2) {
            return WorkbookGridStatus::Ok;
        }
        std::vector<double>& cells = columns_[static_cast<std::size_t>(column - 1)];
        const auto needed = static_cast<std::size_t>(row - 1);
        if (cells.size() >= needed) {
            return WorkbookGridStatus::Ok;
        }
        if (cells.capacity() < needed) {
            // The new capacity is the largest of double the old one, 1024, the expected cases and
            // what this row needs. With 5001 expected rows, the first value in row 2 reserves 5000
            // cells at once, and later rows up to 5001 need no further growth.
            std::size_t capacity = std::max<std::size_t>(cells.capacity() * 2, 1024);
            if (expectedRows_ > 1 && capacity < static_cast<std::size_t>(expectedRows_ - 1)) {
                capacity = static_cast<std::size_t>(expectedRows_ - 1);
            }
            capacity = std::max(capacity, needed);
            // Asked only when a column grows its storage, which doubles: the question costs a
            // system call.
            if (!StaFitsInMemory((heldCells_ + capacity - cells.capacity()) * sizeof(double))) {
                return WorkbookGridStatus::TooLarge;
            }
            heldCells_ += capacity - cells.capacity();
            cells.reserve(capacity);
        }
        // Rows skipped since the column's last value become empty cells here; SetValue then
        // overwrites the last one.
        cells.resize(needed, StaEmptyCell);
    } catch (const std::bad_alloc&) {
        return WorkbookGridStatus::OutOfMemory;
    }
    return WorkbookGridStatus::Ok;
}

WorkbookGridStatus WorkbookGrid::SetName(std::int64_t column, std::string name) {
    const WorkbookGridStatus status = Reach(column, 1);
    if (status == WorkbookGridStatus::Ok) {
        names_[static_cast<std::size_t>(column - 1)] = std::move(name);
    }
    return status;
}

WorkbookGridStatus WorkbookGrid::SetValue(std::int64_t column, std::int64_t row, double value) {
    const WorkbookGridStatus status = Reach(column, row);
    if (status == WorkbookGridStatus::Ok) {
        // Row 2 is index 0, so the row must be at least 2; Reach makes no cell for row 1.
        columns_[static_cast<std::size_t>(column - 1)][static_cast<std::size_t>(row - 2)] = value;
    }
    return status;
}

WorkbookGridStatus WorkbookGrid::TakeTable(std::unique_ptr<DataTable>& table) {
    const auto cases = static_cast<std::size_t>(CaseCount());
    const auto variables = static_cast<std::size_t>(maxColumn_);
    if (variables > static_cast<std::size_t>(StaMaxVariables)) {
        return WorkbookGridStatus::TooLarge;
    }
    // Counts the cells that short columns still need for padding to the full number of cases. With
    // 5000 cases, a column of capacity 1024 adds 3976.
    std::uint64_t missing = 0;
    for (std::size_t c = 0; c < variables; ++c) {
        missing += cases - std::min(cases, columns_[c].capacity());
    }
    if (!StaFitsInMemory((heldCells_ + missing) * sizeof(double))) {
        return WorkbookGridStatus::TooLarge;
    }
    try {
        auto loaded = std::make_unique<DataTable>(StaDefaultBlockCases);
        const auto blocks = static_cast<std::size_t>(loaded->BlockCountFor(CaseCount()));
        std::vector<DataColumn>& out = loaded->Columns();
        out.resize(variables);
        for (std::size_t c = 0; c < variables; ++c) {
            // Every column must end with the same length, whatever its last row with content was.
            columns_[c].resize(cases, StaEmptyCell);
            out[c].name = std::move(names_[c]);
            // Storage ids run from 1 in column order, and the first unused one is passed to
            // SetLoadedShape below.
            out[c].storageId = static_cast<std::int64_t>(c) + 1;
            out[c].cells = std::move(columns_[c]);
            out[c].dirtyBlocks.assign(blocks, false);
        }
        loaded->SetLoadedShape(static_cast<std::int32_t>(cases),
                               static_cast<std::int64_t>(variables) + 1);
        loaded->MarkClean();
        // The caller's table is replaced only after everything has succeeded, so a failure leaves
        // it as it was.
        table = std::move(loaded);
    } catch (const std::bad_alloc&) {
        return WorkbookGridStatus::OutOfMemory;
    }
    columns_.clear();
    names_.clear();
    return WorkbookGridStatus::Ok;
}
