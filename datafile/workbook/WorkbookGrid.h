// The first worksheet's cells as they are read, growing as rows arrive: row 1 gives the
// variable names, each later row one case. Only cells with content (a value, a formula or a
// text) count toward the variables and cases; formatting alone does not.
#pragma once

#include "DataTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// TooManyCells: the used range would go beyond WorkbookMaxCells (WorkbookLimits.h).
enum class WorkbookGridStatus { Ok, TooLarge, TooManyCells, OutOfMemory };

class WorkbookGrid {
public:
    // `expectedRows` (from the sheet's own note of its size) only sizes the first allocation.
    explicit WorkbookGrid(std::int64_t expectedRows = 0);

    // Row 1: the name of a column (the cell has content).
    WorkbookGridStatus SetName(std::int64_t column, std::string name);
    // Row 2 on: a cell with content; NaN for text, errors and the like.
    WorkbookGridStatus SetValue(std::int64_t column, std::int64_t row, double value);
    // Whether cells up to `column` and `row` would keep the used range within its bound, asked
    // before a repeated row sets them one by one.
    WorkbookGridStatus CanReach(std::int64_t column, std::int64_t row) const;

    std::int64_t ColumnCount() const { return maxColumn_; }
    std::int64_t CaseCount() const { return maxRow_ > 1 ? maxRow_ - 1 : 0; }
    const std::vector<std::string>& Names() const { return names_; }

    // Moves the cells into a table: one variable per column up to the last with content,
    // one case per row up to the last with content. Empty names for columns without one.
    WorkbookGridStatus TakeTable(std::unique_ptr<DataTable>& table);

private:
    WorkbookGridStatus Reach(std::int64_t column, std::int64_t row);

    std::int64_t expectedRows_;
    std::int64_t maxColumn_ = 0;
    std::int64_t maxRow_ = 0;
    std::uint64_t heldCells_ = 0;
    std::vector<std::string> names_;
    std::vector<std::vector<double>> columns_;
};
