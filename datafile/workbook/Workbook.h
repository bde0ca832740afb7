// Spreadsheet workbooks as data files: the first worksheet of an .xlsx or .ods package read
// into a DataTable, and saved back so that only the cells the program changed change.
//
// The sheet: row 1 holds the variable names, each following row one case. Variables are the
// columns up to the last with content in any row, cases the rows up to the last with content;
// formatting alone does not make a cell count. A cell reads as a number when it holds one: a
// number, the cached number of a formula, a boolean (1 or 0), a date (its serial day number,
// as the workbook counts days) or an .ods time (in days). Text, errors, formulas without a
// cached number and empty cells read as empty (NaN). A header cell gives its text as the
// name; a number in a header gives its shortest decimal text.
//
// Saving streams the loaded package again: every part but the first worksheet is copied as its
// compressed bytes; in the worksheet, a cell is rewritten only when what it reads as differs
// from the table, and then keeps its formatting. Formulas, other sheets, styles, charts,
// comments and document properties stay. Names the program sets are written as text cells,
// numbers as their shortest text that reads back bit for bit; an infinite value, which no
// spreadsheet holds, is written as the error "#NUM!" and reads back as empty. Empty trailing
// cases and variables are not stored (the sheet has nothing to show for them).
//
// Files are read and written only through devices the caller gives: the caller opens, locks,
// fsyncs and renames. Not thread-safe; one document is used from one thread at a time.
//
// A data-file backend uses it so (errors checked at every step; `lock` is the FileLock that
// holds the open file, `save` a SafeSave with an unnamed temporary):
//
//   WorkbookFdDevice probe(lock.Descriptor());          // WorkbookDetect.h: Xlsx or Ods
//   probe.open(QIODevice::ReadOnly);
//   if (WorkbookDetect(probe).kind == WorkbookKind::Xlsx) ...
//   int sourceFd = dup(lock.Descriptor());              // the document's own descriptor
//   auto source = std::make_unique<WorkbookFdDevice>(sourceFd);
//   source->open(QIODevice::ReadOnly);
//   WorkbookLoad(std::move(source), path, document, table, error);
//   ... the program changes *table ...
//   save.BeginReplacing(lock);
//   WorkbookFdDevice out(save.Descriptor());
//   out.open(QIODevice::WriteOnly);
//   WorkbookSave(*document, *table, out, reason);
//   save.Commit();                                      // or let `save` abandon the temporary
//   ... more changes and saves through the same document and sourceFd ...
//   document.reset(); close(sourceFd);                  // when the file is closed
//
// The source descriptor: the document reads the loaded file again at every save, and refuses
// to save (StaErrIo) when its worksheet is no longer the one loaded. A Commit of
// BeginReplacing closes the lock's old descriptor, so the document must not read through
// that one: give it a duplicate that lives as long as the document (the lock is an
// open-file-description lock, so closing the duplicate keeps it; the device reads with pread
// and never moves the shared offset). Later saves keep reading the replaced file through it,
// which is what they need: the table still holds every change since the load. A new
// workbook (WorkbookCreate) keeps its empty package in memory and needs no descriptor: fill
// a table of your own and save it with SafeSave::Begin the same way, as often as needed.
#pragma once

#include "DataTable.h"
#include "StaFile.h"

#include <QIODevice>

#include <memory>
#include <string>

enum class WorkbookFormat { Xlsx, Ods };

// A loaded or new workbook: its package and what saving needs to know about it.
class WorkbookDocument {
public:
    struct State;
    explicit WorkbookDocument(std::unique_ptr<State> state);
    ~WorkbookDocument();
    WorkbookDocument(const WorkbookDocument&) = delete;
    WorkbookDocument& operator=(const WorkbookDocument&) = delete;

    WorkbookFormat Format() const;
    // The tab name of the sheet that holds the data (UTF-8).
    std::string SheetName() const;
    // What kind of .xlsx package it is: a macro-enabled workbook (.xlsm) or a template
    // (.xltx, .xltm). Both false for an .ods.
    bool MacroEnabled() const;
    bool IsTemplate() const;

    State& Internal() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

// Loads the first worksheet. `source` is open for reading and seekable (a WorkbookFdDevice
// over the caller's descriptor, a QFile, a QBuffer); the document keeps it and reads it again
// at every save, so it must stay readable as long as the document lives, also after the file
// was replaced on disk. `label` (the path) names the file in messages. On failure `error` is
// a Hungarian sentence for the user: StaErrIo for a file that is not a workbook we read, is
// damaged or cannot be read; StaErrMemory when its cells do not fit in memory.
StaStatus WorkbookLoad(std::unique_ptr<QIODevice> source, const std::string& label,
                       std::unique_ptr<WorkbookDocument>& document,
                       std::unique_ptr<DataTable>& table, FileResult& error);
// The same with the message alone, for the tests and fuzz targets.
StaStatus WorkbookLoad(std::unique_ptr<QIODevice> source, const std::string& label,
                       std::unique_ptr<WorkbookDocument>& document,
                       std::unique_ptr<DataTable>& table, std::string& error);

// A new workbook with one empty sheet ("Munka1"), to be filled through a table and saved.
// Null only when memory runs out.
std::unique_ptr<WorkbookDocument> WorkbookCreate(WorkbookFormat format);

// Writes the complete package with the table's names and cells into `out` (open for writing,
// seekable, empty). The document does not change, so a save may be repeated after the
// table changes again. On failure `reason` says why, in Hungarian, to follow a sentence such
// as "A mentés nem sikerült: " (StaErrIo; StaErrRange when the table is larger than a
// worksheet holds: 1,048,576 rows with the names, 16,384 columns).
StaStatus WorkbookSave(WorkbookDocument& document, const DataTable& table, QIODevice& out,
                       std::string& reason);
