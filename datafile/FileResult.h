// What a file operation of this folder reports: success, or the kind of failure and a Hungarian
// sentence for the user that names the file as the caller gave it.
#pragma once

#include <string>

enum class FileProblem {
    None,
    Missing,      // the file, or the folder it should go into, does not exist
    NotRegular,   // a folder, device, FIFO, socket, or a symbolic link that leads nowhere
    InUse,        // another program, or another open of this one, holds the file
    Exists,       // the file exists and the caller asked not to replace it
    NoPermission, // the file or its folder may not be read or written
    TooLong,      // the path is longer than the file system or SQLite accepts
    Failed,       // any other failure: full disk, I/O error, out of memory ...
};

struct FileResult {
    FileProblem problem = FileProblem::None;
    std::string message;

    bool Ok() const { return problem == FileProblem::None; }
};
