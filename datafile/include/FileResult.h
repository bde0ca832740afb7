// What an operation of the data-file library reports: success, or the kind of failure and a
// Hungarian sentence for the user that names the file as the caller gave it. Callers choose
// their own wording from the kind; the sentence is the library's detail.
#pragma once

#include <string>
#include <utility>

enum class FileProblem {
    None,
    Missing,           // the file, or the folder it should go into, does not exist
    NotRegular,        // a folder, device, FIFO, socket, or a symbolic link that leads nowhere
    OpenHere,          // this program already has the file open
    InUse,             // another program, our other process among them, holds the file
    OpenInSpreadsheet, // a spreadsheet program has the file open (FileResult::program)
    Exists,            // the file exists and the caller asked not to replace it
    NotDataFile,       // not a data file of a format we read
    NewerFormat,       // written by a newer version of the program
    Damaged,           // a data file, but damaged or cut short
    NoPermission,      // the file or its folder may not be read or written
    ReadOnly,          // the folder or the disk is read-only, or the file was opened for reading
    DiskFull,          // the disk, the quota or the largest file size is reached
    TooLong,           // the path is longer than the file system or SQLite accepts
    OutOfMemory,       // not enough memory for the file's content
    Refused,           // a call the library refuses: unknown handle, number out of range ...
    Failed,            // any other failure: an I/O error ...
};

struct FileResult {
    FileResult() = default;
    FileResult(FileProblem problem_, std::string message_, std::string program_ = {})
        : problem(problem_)
        , message(std::move(message_))
        , program(std::move(program_)) {}

    FileProblem problem = FileProblem::None;
    std::string message;
    std::string program; // OpenInSpreadsheet: "LibreOffice" or "Excel"

    bool Ok() const { return problem == FileProblem::None; }
};

// The word with its Hungarian definite article: "az Excel", "a LibreOffice".
std::string WithArticle(const std::string& word);
