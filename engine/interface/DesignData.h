// The design data that the series loops work on, as the engine needs it: variables (columns)
// and cases (rows), both numbered from 1, each cell a double or empty (read as NaN). The engine
// defines this interface and knows nothing of files; the data-file layer implements it over an
// open data file, and tests implement it with a fake. Standard C++ only, so that the data-file
// layer can include it without the engine or Qt.
//
// A failing call returns false (or a negative count) and LastError() then says why, in
// Hungarian (UTF-8). Commit and Abandon both end the use of the data: afterwards only
// LastError() may be called.
#pragma once

#include <cstdint>
#include <string>

class DesignData {
public:
    virtual ~DesignData() = default;

    // Negative when the count cannot be read.
    virtual std::int64_t VariableCount() = 0;
    virtual std::int64_t CaseCount() = 0;

    virtual bool ReadCell(std::int64_t variable, std::int64_t caseNumber, double& value) = 0;
    virtual bool WriteCell(std::int64_t variable, std::int64_t caseNumber, double value) = 0;
    // Appends one variable of that name after the last one; its cells are empty. Refused when
    // the data holds as many variables as its format allows.
    virtual bool AddVariable(const std::string& name) = 0;

    // Keeps every change and releases the data. When it fails the data keeps what it held
    // before the changes, and it is released all the same.
    virtual bool Commit() = 0;
    // Drops every uncommitted change and releases the data, which stays exactly as it was.
    // Cannot fail.
    virtual void Abandon() = 0;

    virtual std::string LastError() const = 0;
};
