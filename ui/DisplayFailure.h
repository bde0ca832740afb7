// While the window program connects to its display, a failure there (no display, a display
// that refuses the connection, no usable platform plugin) would make Qt abort. This guard turns
// it into what the man page promises: a Hungarian message on standard error and status 1.
#pragma once

inline constexpr int DisplayFailureExitStatus = 1;

class DisplayFailureGuard {
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};
