// ui layer: the main window Form1, its panels and the file workflows beside them, and the
// dialog seam. Everything runs on the GUI thread. Messages reach the user only through
// UserDialogs; the engine and the data-file library below never show anything.
//
// AppState is the program's shared state: created by main, handed to Form1, built afresh by
// each test. Nothing here is global.
#pragma once

#include "Experiment.h"
#include "HTMLHelp.h"
#include "RowCheck.h"
#include "StaFile.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

enum class OpenFileKind { MeasurementLog, DesignFile };

// The one data file that may be open at a time, shared by both modes.
struct OpenDataFile {
    bool DataFileOpen = false;
    StaHandle DataFileHandle = 0;
    QString DataFileName;
    ::OpenFileKind OpenFileKind = ::OpenFileKind::MeasurementLog;
};

struct AppState {
    ::Experiment Experiment;
    ::OpenDataFile OpenDataFile;
    // Factor j of the open design file is variable j + FactorColumnOffset.
    std::int16_t FactorColumnOffset = 0;
    // Created by the first click of "Súgó"; lives until the program ends.
    std::unique_ptr<HTMLHelp> AppHelp;
    // In a build with student variants: signs every row the program writes for this student.
    std::optional<RowSigner> RowChecks;
    // The What's-This source registered at start-up ("<folder>/Sugo.chm::/WhatTopic.txt").
    QString WhatsThisHelpSource;
};
