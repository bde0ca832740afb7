#include "DataFileFailure.h"

#include "CliMessages.h"
#include "StaFile.h"

int CliDataFileFailure(CliStreams& io, const FileResult& failure) {
    switch (failure.problem) {
    case FileProblem::None:
        return CliSuccess;
    default:
        // Every kind is a file the command could not read or write; the library's sentence
        // names the file and the reason.
        return CliFail(io, CliFileError, {failure.message});
    }
}

int CliDataFileFailure(CliStreams& io) {
    return CliDataFileFailure(io, StaLastFailure());
}
