// The engine's DesignData over an open data file: what the series loops need, on a handle of
// this library. It does not own the handle until Commit or Abandon, which close it.
#pragma once

#include "DesignData.h"
#include "StaFile.h"

class StaDesignData final : public DesignData {
public:
    explicit StaDesignData(StaHandle handle)
        : handle_(handle) {}

    std::int64_t VariableCount() override;
    std::int64_t CaseCount() override;
    bool ReadCell(std::int64_t variable, std::int64_t caseNumber, double& value) override;
    bool WriteCell(std::int64_t variable, std::int64_t caseNumber, double value) override;
    bool AddVariable(const std::string& name) override;
    bool Commit() override;
    void Abandon() override;
    std::string LastError() const override { return error_; }

private:
    [[gnu::cold]] bool Failed();
    bool CheckCell(std::int64_t variable, std::int64_t caseNumber);
    [[gnu::cold]] bool RefuseCell(std::int64_t variable, std::int64_t caseNumber);

    StaHandle handle_;
    std::string error_;
};
