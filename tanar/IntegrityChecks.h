// Signs that a handed-in file did not come from this build's program, checked for every file
// of a class: a factor value outside the key's ranges (another experiment, or a forgotten
// --config), a result further from the noise-free model than the noise can ever reach, results
// with far less scatter than the noise (values typed in without noise), and result values
// shared by two files (each run draws its own noise, so shared values mean a copy).
#pragma once

#include "Grade.h"
#include "HiddenModel.h"
#include "NumberStyle.h"
#include "RowCheckFile.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <span>
#include <vector>

struct FileIntegrity {
    QString File;
    int OutOfRange = 0;                       // rows with a factor value outside its range
    QString FirstOutOfRange;                  // "x2 = 600 (210..490)"
    int BeyondNoiseBound = 0;                 // rows whose residual exceeds the noise's hard bound
    double ResidualRms = 0;                   // of the linearised residuals; NaN when not computed
    bool TooLittleNoise = false;              // the scatter is far below the noise's
    std::optional<RowCheckOutcome> RowChecks; // in a build with student variants
    std::vector<QString> Findings;            // Hungarian, one sentence each
};

struct SharedResults {
    QString First;
    QString Second;
    int Count = 0; // result values that the two files share
};

struct ClassIntegrity {
    std::vector<FileIntegrity> Files; // per graded file, in the order given
    std::vector<SharedResults> Copies;
};

// The results of fewer rows than this say nothing about the noise's scatter.
inline constexpr int MinRowsForScatter = 5;
// Residuals whose root mean square is below this share of the noise's standard deviation.
inline constexpr double TooLittleNoiseShare = 0.1;
// Two files sharing this many result values are taken for copies: one shared value may be
// chance where the noise takes finitely many values.
inline constexpr int SharedValuesForCopy = 2;

ClassIntegrity CheckIntegrity(const HiddenModel& model, const std::vector<Grade>& grades,
                              const NumberStyle& number);
// The same where each file has a model of its own (a student's variant), one per grade.
ClassIntegrity CheckIntegrity(std::span<const HiddenModel* const> models,
                              const std::vector<Grade>& grades, const NumberStyle& number);

// Every row's check value, in a build with student variants; a failure becomes a finding.
void AddRowChecks(ClassIntegrity& integrity, const std::vector<Grade>& grades, int factorCount,
                  const RowSigner& signer);
// The same with each file's own student's signer, one per grade; null for none.
void AddRowChecks(ClassIntegrity& integrity, const std::vector<Grade>& grades, int factorCount,
                  std::span<const RowSigner* const> signers);

// The text block after the report, and the JSON member "integritas".
QString IntegrityText(const ClassIntegrity& integrity);
QJsonObject IntegrityJson(const ClassIntegrity& integrity);
