// The .csv format as a data file: read with its dialect (CsvReader.h), saved whole in the same
// dialect with every unchanged field's text kept (CsvWriter.h). A new file is written in the
// dialect a Hungarian spreadsheet opens right by double-click.
#pragma once

#include "CsvReader.h"
#include "WholeFileBackend.h"

class CsvBackend final : public WholeFileBackend {
public:
    static std::unique_ptr<DataFileBackend> Open(const std::string& path, StaAccess access,
                                                 FileResult& error);
    // A new file, in the dialect a Hungarian spreadsheet opens by double-click; with
    // `atClose` it appears only when closed (refused without `replace` when one exists).
    static std::unique_ptr<DataFileBackend> Create(const std::string& path,
                                                   std::unique_ptr<DataTable> table, bool atClose,
                                                   bool replace, FileResult& error);
    // `dialect` null: the plain dialect. `error` names the file.
    static StaStatus WriteNew(const DataTable& table, const std::string& path,
                              const CsvDialect* dialect, bool replace, FileResult& error);

    StaFileFormat Format() const override { return StaFileFormat::Csv; }
    std::string Description() const override;
    std::string ReadingNote() const override;

protected:
    StaStatus Load(int fd, FileResult& error) override;
    StaStatus Save(int in, int out, std::string& reason) override;
    void Saved() override;

private:
    CsvBackend() = default;

    CsvOriginal original_;
    bool encodingGuessed_ = false;
};
