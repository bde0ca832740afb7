// What `run` and `check` share: the experiment's configuration, the design file and where its
// factors stand.
#pragma once

#include "CliCommand.h"
#include "Experiment.h"
#include "StaFile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <optional>

QCommandLineOption FirstFactorOption();

// An open design file with its factor column offset; closes the file unless released.
class OpenDesign {
public:
    OpenDesign() = default;
    ~OpenDesign();
    OpenDesign(const OpenDesign&) = delete;
    OpenDesign& operator=(const OpenDesign&) = delete;

    StaHandle Handle() const { return handle_; }
    std::int16_t FactorColumnOffset() const { return offset_; }
    // The caller takes over closing the file.
    StaHandle Release();

    // Loads the configuration into `experiment`, opens the file of the first positional
    // argument and resolves --first-factor. Reports a failure on io.err and returns its code.
    std::optional<int> Open(const QCommandLineParser& parser, const QCommandLineOption& first,
                            Experiment& experiment, CliStreams& io);

private:
    StaHandle handle_ = 0;
    std::int16_t offset_ = 0;
};
