// What the program wants in the first worksheet's managed area: row 1 the variable names,
// row 1 + k case k, one column per variable; and how a cell already there compares with it.
// Both writers ask this, so .xlsx and .ods decide alike which cells change.
//
// Columns are the sheet's. The loaded variables keep their columns; variables added since
// start `gap` columns further right (past formatted, hidden or merged columns, see
// WorkbookNewColumns.h), and the columns skipped hold nothing.
#pragma once

#include "DataTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class WorkbookTarget {
public:
    WorkbookTarget(const DataTable& table, const std::vector<std::string>& loadedNames,
                   std::int64_t loadedCases, std::int64_t gap = 0, std::string newNameStyle = {})
        : table_(table)
        , loadedNames_(loadedNames)
        , tableVariables_(static_cast<std::int64_t>(table.Columns().size()))
        , loaded_(static_cast<std::int64_t>(loadedNames.size()))
        , gap_(tableVariables_ > loaded_ ? gap : 0)
        , variables_(tableVariables_ + gap_)
        , cases_(table.CaseCount())
        , lastRow_(std::max<std::int64_t>(loadedCases, cases_) + 1)
        , lastColumn_(std::max<std::int64_t>(loaded_, variables_))
        , newNameStyle_(std::move(newNameStyle)) {}

    // The area whose cells may change: rows 1..LastRow, columns 1..LastColumn.
    std::int64_t LastRow() const { return lastRow_; }
    std::int64_t LastColumn() const { return lastColumn_; }
    // The sheet column of the last variable.
    std::int64_t Variables() const { return variables_; }
    // Whether a column holds a variable added since the load, and the style its name cell
    // takes when it has none of its own: that of the header row's last cell.
    bool IsNewColumn(std::int64_t column) const { return column > loaded_ + gap_; }
    const std::string& NewNameStyle() const { return newNameStyle_; }

    const std::string& Name(std::int64_t column) const {
        static const std::string none;
        const std::int64_t v = TableColumn(column);
        return v != 0 ? table_.Columns()[static_cast<std::size_t>(v - 1)].name : none;
    }
    const std::string& LoadedName(std::int64_t column) const {
        static const std::string none;
        return column <= static_cast<std::int64_t>(loadedNames_.size())
                   ? loadedNames_[static_cast<std::size_t>(column - 1)]
                   : none;
    }
    // The wanted value of a data cell (row >= 2); NaN for empty.
    double Value(std::int64_t column, std::int64_t row) const {
        const std::int64_t v = TableColumn(column);
        if (v == 0 || row - 1 > cases_) {
            return std::nan("");
        }
        return table_.Columns()[static_cast<std::size_t>(v - 1)]
            .cells[static_cast<std::size_t>(row - 2)];
    }
    // Whether the cell at (row, column) is to hold something.
    bool HasContent(std::int64_t column, std::int64_t row) const {
        return row == 1 ? !Name(column).empty() : !std::isnan(Value(column, row));
    }
    bool RowHasContent(std::int64_t row) const {
        for (std::int64_t c = 1; c <= variables_; ++c) {
            if (HasContent(c, row)) {
                return true;
            }
        }
        return false;
    }
    // First and last column with content in a row; false when none.
    bool ContentColumns(std::int64_t row, std::int64_t& first, std::int64_t& last) const {
        first = 0;
        last = 0;
        for (std::int64_t c = 1; c <= variables_; ++c) {
            if (HasContent(c, row)) {
                first = first == 0 ? c : first;
                last = c;
            }
        }
        return first != 0;
    }
    // Whether a data cell that reads as `loaded` already holds the wanted value: the same
    // bits, or both empty.
    bool Unchanged(std::int64_t column, std::int64_t row, double loaded) const {
        return SameValue(loaded, Value(column, row));
    }
    bool NameUnchanged(std::int64_t column) const { return LoadedName(column) == Name(column); }

    static bool SameValue(double a, double b) {
        if (std::isnan(a) || std::isnan(b)) {
            return std::isnan(a) && std::isnan(b);
        }
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

private:
    // The table's variable in a sheet column; 0 for none.
    std::int64_t TableColumn(std::int64_t column) const {
        if (column <= loaded_) {
            return column <= tableVariables_ ? column : 0;
        }
        if (column <= loaded_ + gap_ || column > variables_) {
            return 0;
        }
        return column - gap_;
    }

    const DataTable& table_;
    const std::vector<std::string>& loadedNames_;
    std::int64_t tableVariables_;
    std::int64_t loaded_;
    std::int64_t gap_;
    std::int64_t variables_;
    std::int64_t cases_;
    std::int64_t lastRow_;
    std::int64_t lastColumn_;
    std::string newNameStyle_;
};
