// One student's result file graded against the hidden model: the full quadratic fitted on the
// response brought back through the transform where that makes the noise additive, each
// coefficient next to the true one, and the optimum the student's model predicts.
#pragma once

#include "HiddenModel.h"
#include "ModelOptimum.h"
#include "QuadraticFit.h"
#include "StudentFile.h"

#include <optional>

// The scale the model is fitted on, per transform.
struct FitScale {
    QString Description; // Hungarian: what is fitted and why
    double (*Linearise)(double response);
    double (*Response)(double fitted); // NaN where the fitted value gives no response
    bool ResponseIncreases;            // with the fitted value
};

FitScale FitScaleFor(int transformKind);

// The true coefficient of each term on the fitted scale, in coded units of every factor.
std::vector<double> TrueCoefficients(const HiddenModel& model, const std::vector<FitTerm>& terms);

struct Grade {
    QString File;
    QString Error; // Hungarian; when set, nothing else is
    StudentData Data;
    QuadraticFit Fit;
    std::vector<double> TrueCoefficients; // per Fit.Terms

    bool HasPrediction = false;
    QString NoPrediction;           // why not, when there is none
    Eigen::VectorXd PredictedCoded; // every factor
    Eigen::VectorXd PredictedNatural;
    double PredictedResponse = 0; // what the student's model says there
    double TrueResponse = 0;      // the hidden model there, without noise
    bool PredictionExact = true;
    double DistanceCoded = 0; // to the true best setting, over the model factors
};

Grade GradeStudentFile(const HiddenModel& model, const ModelOptimum& optimum, const QString& path,
                       std::optional<int> firstFactor);
