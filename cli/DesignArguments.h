// What `run` and `check` share: the experiment's configuration, the design file and where its
// factors stand.
#pragma once

#include "CliCommand.h"
#include "Experiment.h"
#include "FactorColumns.h"
#include "StaFile.h"

#include <QStringList>

#include <optional>

// An open design file with its factor columns; closes it unchanged unless released.
class OpenDesign {
public:
    StaHandle Handle() const { return file_.Get(); }
    // Where the factors stand: by their names x1..xn where the file names them all, else by
    // position.
    const FactorColumns& Columns() const { return columns_; }
    // -q: no summary after success.
    bool Quiet() const { return quiet_; }
    // The student's identifier in a build with student variants; empty otherwise.
    const QString& StudentId() const { return studentId_; }
    // The caller takes over closing the file.
    StaHandle Release() { return file_.Release(); }

    // Parses "SUBCOMMAND DESIGN.sta [--first-factor N] [-q]", loads the configuration into
    // `experiment`, opens the design (for reading only when `readOnly`) and resolves where its
    // factors stand. A command that `needsSeriesMode` is refused before the file is touched
    // when the configuration switches the series mode off. Returns an exit code when the
    // command is done already (help shown, or a failure reported on io.err).
    std::optional<int> Open(const QStringList& arguments, const char* usage,
                            const char* description, bool needsSeriesMode, Experiment& experiment,
                            CliStreams& io, bool readOnly = false);

private:
    StaFileHandle file_; // only read: given up without a commit unless released
    FactorColumns columns_;
    bool quiet_ = false;
    QString studentId_;
};
