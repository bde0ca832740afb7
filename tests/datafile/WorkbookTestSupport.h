// Helpers for the workbook tests: fixtures, tables built from columns, loading and saving
// files, and the entries of a zip package as they are stored.
#pragma once

#include "DataTable.h"
#include "StaTestFiles.h"
#include "Workbook.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

std::string FixturePath(const std::string& name);

struct LoadedWorkbook {
    StaStatus status = StaErrIo;
    std::string error;
    std::unique_ptr<WorkbookDocument> document;
    std::unique_ptr<DataTable> table;
};

LoadedWorkbook LoadWorkbook(const std::string& path);
LoadedWorkbook LoadWorkbookBytes(const QByteArray& bytes, const std::string& label);
// Saves to `path` through a plain file; the status, with the reason in `reason`.
StaStatus SaveWorkbook(WorkbookDocument& document, const DataTable& table, const std::string& path,
                       std::string& reason);

// Saves a loaded workbook's table to `path` and loads the file back; a failed save gives its
// status with the reason as the error.
LoadedWorkbook SaveAndReload(LoadedWorkbook& loaded, const std::string& path);

// A table with the given names and columns (all columns as long as the first).
std::unique_ptr<DataTable> MakeTable(const std::vector<std::string>& names,
                                     const std::vector<std::vector<double>>& columns);

// Adds a variable at the end with the given name and cells (NaN where `cells` is short).
void AddVariable(DataTable& table, const std::string& name, const std::vector<double>& cells);
// Adds cases at the end, each a row of values (NaN where a row is short).
void AddCases(DataTable& table, const std::vector<std::vector<double>>& rows);

// Same names, shape and cell bits (NaN equal to NaN).
::testing::AssertionResult SameTable(const DataTable& expected, const DataTable& actual);

inline bool SameBits(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct ZipEntry {
    QString name;
    int method = 0;
    quint32 crc = 0;
    QByteArray raw;  // the stored (compressed) bytes
    QByteArray data; // the content
};

// Every entry of a zip file, in the order the archive lists them.
std::vector<ZipEntry> ReadZip(const std::string& path);
const ZipEntry* FindEntry(const std::vector<ZipEntry>& entries, const QString& name);

// Writes a zip package of the given parts, in order; "mimetype" is stored, the rest deflated.
void WritePackage(const std::string& path,
                  const std::vector<std::pair<QString, QByteArray>>& parts);

// The parts of a small .xlsx package around the given worksheet XML; with `sharedStrings`, a
// shared-string part; with `calcChain`, a calculation chain; `workbookPr` goes into the
// workbook (for example "<workbookPr date1904=\"1\"/>").
std::vector<std::pair<QString, QByteArray>> XlsxParts(const QByteArray& sheet,
                                                      const QByteArray& sharedStrings = {},
                                                      const QByteArray& calcChain = {},
                                                      const QByteArray& workbookPr = {});
// The parts of a small .ods package with the given <office:spreadsheet> content.
std::vector<std::pair<QString, QByteArray>> OdsParts(const QByteArray& spreadsheet);

// A worksheet of Excel's kind, X and Y = 2·X in three rows: shared formulas, spans, and the
// calculation chain that goes with it.
QByteArray SharedFormulaSheet();
QByteArray CalcChain();
