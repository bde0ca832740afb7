/*
 * Gives callers that count variables and cases in 64 bits a checked way into one open data file.
 * Cell access first tests the numbers, then narrows them and calls the handle-based functions; a
 * failure returns false, or a negative count, and leaves its text in error_. Commit or Abandon
 * ends the work and sets handle_ to 0, after which the other calls have no file to act on.
 */
#include "StaDesignData.h"

#include "StaFormat.h"

#include <cstdint>
#include <limits>

bool StaDesignData::Failed() {
    // Must run straight after the failed call: the text comes from one shared slot that the next
    // failure overwrites. The constant false lets callers end a condition with "|| Failed()".
    error_ = StaLastError();
    return false;
}

// The library numbers variables and cases with narrower types; a wider number must not wrap.
bool StaDesignData::CheckCell(std::int64_t variable, std::int64_t caseNumber) {
    if (variable >= 1 && variable <= StaMaxVariables && caseNumber >= 1 &&
        caseNumber <= std::numeric_limits<std::int32_t>::max()) {
        return true;
    }
    return RefuseCell(variable, caseNumber);
}

bool StaDesignData::RefuseCell(std::int64_t variable, std::int64_t caseNumber) {
    // When both numbers are wrong, only the variable is reported.
    if (variable < 1 || variable > StaMaxVariables) {
        error_ = "A változó sorszáma (" + std::to_string(variable) +
                 ") kívül esik a megengedett tartományon (1–" + std::to_string(StaMaxVariables) +
                 ").";
    } else {
        error_ = "Az eset sorszáma (" + std::to_string(caseNumber) +
                 ") kívül esik a megengedett tartományon.";
    }
    return false;
}

std::int64_t StaDesignData::VariableCount() {
    const std::int16_t count = StaGetNVars(handle_);
    if (count < 0) {
        Failed();
    }
    return count;
}

std::int64_t StaDesignData::CaseCount() {
    const std::int32_t count = StaGetNCases(handle_);
    if (count < 0) {
        Failed();
    }
    return count;
}

bool StaDesignData::ReadCell(std::int64_t variable, std::int64_t caseNumber, double& value) {
    if (!CheckCell(variable, caseNumber)) {
        return false;
    }
    return StaGetData(handle_, static_cast<std::int16_t>(variable),
                      static_cast<std::int32_t>(caseNumber), &value) == StaOk ||
           Failed();
}

bool StaDesignData::WriteCell(std::int64_t variable, std::int64_t caseNumber, double value) {
    if (!CheckCell(variable, caseNumber)) {
        return false;
    }
    return StaSetData(handle_, static_cast<std::int16_t>(variable),
                      static_cast<std::int32_t>(caseNumber), value) == StaOk ||
           Failed();
}

bool StaDesignData::AddVariable(const std::string& name) {
    const std::int16_t count = StaGetNVars(handle_);
    if (count < 0) {
        return Failed();
    }
    if (count >= StaMaxVariables) {
        error_ = "Az adatfájlban már " + std::to_string(count) +
                 " változó van, ennél több nem lehet benne, ezért a(z) „" + name +
                 "” változó nem adható hozzá.";
        return false;
    }
    // StaAddVars inserts after the given position, so passing count appends: with 4 variables the
    // new one becomes number 5 and takes the name.
    const auto added = static_cast<std::int16_t>(count + 1);
    return (StaAddVars(handle_, count, 1) == StaOk &&
            StaSetVarName(handle_, added, name.c_str()) == StaOk) ||
           Failed();
}

bool StaDesignData::Commit() {
    // Cleared first because StaCloseFile drops the file even when saving fails; a later Abandon
    // then finds 0 and does nothing.
    const StaHandle handle = handle_;
    handle_ = 0;
    return StaCloseFile(handle) == StaOk || Failed();
}

void StaDesignData::Abandon() {
    const StaHandle handle = handle_;
    handle_ = 0;
    if (handle != 0) {
        StaAbandonFile(handle);
    }
}
