// The way out of the program, shared by "Kilép" and the window's close button: an open
// measurement log is closed properly, an open design file is closed unchanged, and the
// program ends. It runs once, however many ways ask for it.
#pragma once

#include <functional>

struct AppState;
class MeasurementLog;

class ExitSequence {
public:
    // `endProgram` ends the program; tests pass one that only records the call.
    ExitSequence(AppState& state, MeasurementLog& log, std::function<void()> endProgram);

    void Run();
    bool HasRun() const { return hasRun_; }

private:
    AppState& state_;
    MeasurementLog& log_;
    std::function<void()> endProgram_;
    bool hasRun_ = false;
};
