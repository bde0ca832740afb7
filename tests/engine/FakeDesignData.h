#pragma once

#include "DesignData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Design data in memory that can be told to fail at one point, and that records how it was
// given up. Columns are variables; every column holds one cell per case.
class FakeDesignData final : public DesignData {
public:
    enum class Failure { None, CaseCount, VariableCount, Read, Write, AddVariable, Commit };

    FakeDesignData(std::vector<std::string> names, const std::vector<std::vector<double>>& rows)
        : names_(std::move(names))
        , columns_(names_.size()) {
        for (const auto& row : rows) {
            for (std::size_t v = 0; v < columns_.size(); ++v) {
                columns_[v].push_back(row[v]);
            }
        }
        cases_ = static_cast<std::int64_t>(rows.size());
    }

    // Fails the given call; Read and Write fail at `failingCase` only.
    void FailAt(Failure failure, std::int64_t failingCase = 0) {
        failure_ = failure;
        failingCase_ = failingCase;
    }
    // Pretends to hold this many variables in all (for counts past 16 bits).
    void ReportVariableCount(std::int64_t count) { reportedVariables_ = count; }

    std::int64_t VariableCount() override {
        Use();
        if (failure_ == Failure::VariableCount) {
            Fail();
            return -1;
        }
        return reportedVariables_ > 0 ? reportedVariables_
                                      : static_cast<std::int64_t>(columns_.size());
    }
    std::int64_t CaseCount() override {
        Use();
        if (failure_ == Failure::CaseCount) {
            Fail();
            return -1;
        }
        return cases_;
    }
    bool ReadCell(std::int64_t variable, std::int64_t caseNumber, double& value) override {
        Use();
        if (failure_ == Failure::Read && caseNumber == failingCase_) {
            return Fail();
        }
        value = Cell(variable, caseNumber);
        return true;
    }
    bool WriteCell(std::int64_t variable, std::int64_t caseNumber, double value) override {
        Use();
        writtenVariables.push_back(variable);
        if (failure_ == Failure::Write && caseNumber == failingCase_) {
            return Fail();
        }
        Cell(variable, caseNumber) = value;
        return true;
    }
    bool AddVariable(const std::string& name) override {
        Use();
        if (failure_ == Failure::AddVariable) {
            return Fail();
        }
        names_.push_back(name);
        columns_.emplace_back(static_cast<std::size_t>(cases_), std::nan(""));
        if (reportedVariables_ > 0) {
            ++reportedVariables_;
        }
        return true;
    }
    bool Commit() override {
        Use();
        ++commits;
        released = true;
        return failure_ != Failure::Commit || Fail();
    }
    void Abandon() override {
        Use();
        ++abandons;
        released = true;
    }
    std::string LastError() const override { return error_; }

    const std::vector<std::string>& Names() const { return names_; }
    // The last column: where the run writes its results (unless a count was pretended).
    const std::vector<double>& LastColumn() const { return columns_.back(); }

    int commits = 0;
    int abandons = 0;
    bool released = false;
    bool usedAfterRelease = false;
    std::vector<std::int64_t> writtenVariables;

    static constexpr const char* FailureText = "a próbafájl szándékosan hibát jelzett";

private:
    bool Fail() {
        error_ = FailureText;
        return false;
    }
    void Use() { usedAfterRelease = usedAfterRelease || released; }
    // Variables past the real columns (a pretended count) all map to the last column.
    double& Cell(std::int64_t variable, std::int64_t caseNumber) {
        const auto v = std::min(static_cast<std::size_t>(variable - 1), columns_.size() - 1);
        return columns_[v].at(static_cast<std::size_t>(caseNumber - 1));
    }

    std::vector<std::string> names_;
    std::vector<std::vector<double>> columns_;
    std::int64_t cases_ = 0;
    std::int64_t reportedVariables_ = 0;
    Failure failure_ = Failure::None;
    std::int64_t failingCase_ = 0;
    std::string error_;
};
