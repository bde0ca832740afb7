// One student's result file graded against the hidden model: the full quadratic fitted on the
// response brought back through the transform where that makes the noise additive, each
// coefficient next to the true one, and the optimum the student's model predicts.
#pragma once

#include "AliasSets.h"
#include "FactorDetermination.h"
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

FitScale FitScaleFor(Transform transform);

// The true coefficient of each term on the fitted scale, in coded units of every factor.
std::vector<double> TrueCoefficients(const HiddenModel& model, const std::vector<FitTerm>& terms);

struct Grade {
    QString File;
    QString Plot;            // the picture drawn of it, when one was
    QString Error;           // Hungarian; when set, nothing else is
    bool Unreadable = false; // the error is that the file could not be read
    QString StudentId;       // graded against a roster: whose file it is
    QString StudentName;
    StudentData Data;
    QuadraticFit Fit;
    std::vector<double> TrueCoefficients; // per Fit.Terms
    AliasAnalysis Aliases;
    // Per Fit.Terms: what each estimate stands for, its true coefficient plus those of its
    // aliases; the term's own true coefficient where it cannot be estimated.
    std::vector<double> ExpectedCoefficients;

    std::vector<FactorDetermination> Factors; // what the fit can say of each factor

    bool HasPrediction = false;
    QString NoPrediction; // why not, when there is none
    // Every factor; NaN for a factor the fit cannot place and the student set to several levels.
    Eigen::VectorXd PredictedCoded;
    Eigen::VectorXd PredictedNatural;
    double PredictedResponse = 0; // what the grader's fit says there
    bool PredictionExact = true;

    bool HasTrueResponse = false;
    QString NoTrueResponse;  // why not: a model factor without a value
    double TrueResponse = 0; // the hidden model there, without noise

    // To the true best setting, over the model factors the fit places (1-based, in
    // DistanceFactors): in coded units, and in fractions of each factor's range.
    bool HasDistance = false;
    QString NoDistance;
    std::vector<int> DistanceFactors;
    double DistanceCoded = 0;
    double DistanceRange = 0;
};

Grade GradeStudentFile(const HiddenModel& model, const ModelOptimum& optimum, const QString& path,
                       std::optional<int> firstFactor);
