// What `run` and `check` share: the experiment's configuration, the design file and where its
// factors stand.
#pragma once

#include "CliCommand.h"
#include "Experiment.h"
#include "StaFile.h"

#include <QStringList>

#include <optional>

// An open design file with its factor column offset; closes it unchanged unless released.
class OpenDesign {
public:
    OpenDesign() = default;
    ~OpenDesign();
    OpenDesign(const OpenDesign&) = delete;
    OpenDesign& operator=(const OpenDesign&) = delete;

    StaHandle Handle() const { return handle_; }
    std::int16_t FactorColumnOffset() const { return offset_; }
    // -q: no summary after success.
    bool Quiet() const { return quiet_; }
    // The student's identifier in a build with student variants; empty otherwise.
    const QString& StudentId() const { return studentId_; }
    // The caller takes over closing the file.
    StaHandle Release();

    // Parses "SUBCOMMAND DESIGN.sta [--first-factor N] [-q]", loads the configuration into
    // `experiment`, opens the design (for reading only when `readOnly`) and resolves where its
    // factors stand. A command that `needsSeriesMode` is refused before the file is touched
    // when the configuration switches the series mode off. Returns an exit code when the
    // command is done already (help shown, or a failure reported on io.err).
    std::optional<int> Open(const QStringList& arguments, const char* usage,
                            const char* description, bool needsSeriesMode, Experiment& experiment,
                            CliStreams& io, bool readOnly = false);

private:
    StaHandle handle_ = 0;
    std::int16_t offset_ = 0;
    bool quiet_ = false;
    QString studentId_;
};
