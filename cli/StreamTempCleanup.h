// The temporary folder of "-" (StandardStreamFiles.h) removed also when a signal ends the
// program: Ctrl-C (SIGINT), SIGTERM, SIGHUP, and SIGPIPE when the reader of standard output
// goes away (`| head`). The handler empties the folder with async-signal-safe calls only, then
// ends the program by the same signal, as the shell expects. On Windows the console's Ctrl-C,
// Ctrl-Break and closing events do the same; a reader that goes away there makes a write fail
// instead, and the folder is removed on the normal way out.
#pragma once

#include <string>

class StreamTempCleanup {
public:
    // Handlers stay installed for the life of the object; one at a time.
    explicit StreamTempCleanup(const std::string& folder);
    ~StreamTempCleanup();
    StreamTempCleanup(const StreamTempCleanup&) = delete;
    StreamTempCleanup& operator=(const StreamTempCleanup&) = delete;
};
