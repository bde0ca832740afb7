// The .xlsx and .ods formats as data files: the first worksheet holds the data; a save
// changes only the cells the program wrote and keeps the rest of the workbook.
#pragma once

#include "WholeFileBackend.h"
#include "Workbook.h"

class WorkbookBackend final : public WholeFileBackend {
public:
    static std::unique_ptr<DataFileBackend> Open(const std::string& path, StaFileFormat format,
                                                 StaAccess access, FileResult& error);
    // A new workbook with one sheet; with `atClose` it appears only when closed (refused
    // without `replace` when one exists).
    static std::unique_ptr<DataFileBackend> Create(const std::string& path, StaFileFormat format,
                                                   std::unique_ptr<DataTable> table, bool atClose,
                                                   bool replace, FileResult& error);
    // `error` names the file.
    static StaStatus WriteNew(const DataTable& table, const std::string& path, StaFileFormat format,
                              bool replace, FileResult& error);

    StaFileFormat Format() const override { return format_; }
    std::string Description() const override;

protected:
    StaStatus Load(int fd, FileResult& error) override;
    StaStatus Save(int in, int out, std::string& reason) override;
    void Saved() override {}

private:
    explicit WorkbookBackend(StaFileFormat format)
        : format_(format) {}

    StaFileFormat format_;
    // Owns the descriptor it reads the loaded package from (a duplicate of the lock's), so it
    // still reads the version it came from after a save has replaced the file.
    std::unique_ptr<WorkbookDocument> document_;
};
