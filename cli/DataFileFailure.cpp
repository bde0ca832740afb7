#include "DataFileFailure.h"

#include "CliMessages.h"
#include "StaFile.h"

int CliDataFileFailure(CliStreams& io, const FileResult& failure) {
    // Every kind is a file the command could not read or write: the same exit status, and the
    // library's sentence, which names the file and the reason. A kind that needs words of the
    // command line's own gets them here.
    return CliFail(io, CliFileError, {failure.message});
}

int CliDataFileFailure(CliStreams& io) {
    return CliDataFileFailure(io, StaLastFailure());
}
