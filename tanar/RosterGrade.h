// A class graded against its roster in a build with student variants: each file's student is
// found from its rows' check values (the roster identifier whose check values match the most
// rows), and the file is graded against that student's own variant of the model.
#pragma once

#include "ConfigText.h"
#include "Grade.h"
#include "IntegrityChecks.h"
#include "Roster.h"
#include "RowCheck.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <span>
#include <vector>

struct StudentModel {
    HiddenModel Model; // the student's variant
    ModelOptimum Optimum;
    RowSigner Signer;
};

struct RosterFile {
    Grade Graded;        // against the student's variant; the error alone when unmatched
    int Student = -1;    // index into the roster; -1 when the file matches nobody
    int MatchedRows = 0; // rows whose check value is the student's
    bool HasCheckColumn = false;
    QString NoMatch; // Hungarian: why the file matches no student (when readable)
};

struct RosterGrading {
    std::vector<RosterStudent> Roster;
    std::vector<std::shared_ptr<const StudentModel>> Models; // per roster student; null: no file
    std::vector<RosterFile> Files;                           // in the order given
    std::vector<int> Missing; // roster students without a file, in roster order
};

RosterGrading GradeRoster(const ConfigTextTable& table, std::span<const unsigned char> buildKey,
                          const std::vector<RosterStudent>& roster, const QStringList& files,
                          std::optional<int> firstFactor);

// The class's integrity checks: each matched file against its student's model and check
// values; shared results across the whole class.
ClassIntegrity RosterIntegrity(const RosterGrading& grading, const NumberStyle& number);
