// How the command line reports a failure of the data-file library: its exit status and error
// line are chosen from the failure's kind here and nowhere else.
#pragma once

#include "CliCommand.h"
#include "FileResult.h"

// Writes the failure on the error stream and returns the command's exit status.
int CliDataFileFailure(CliStreams& io, const FileResult& failure);
// The same for the library's last failure.
int CliDataFileFailure(CliStreams& io);
