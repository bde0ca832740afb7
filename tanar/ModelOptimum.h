// Where the hidden model is stationary and where, within the factor box, its response after
// the transform is largest.
#pragma once

#include "HiddenModel.h"

#include <optional>

struct ModelOptimum {
    StationaryPoint Stationary;                       // coded units of the model factors
    std::optional<Eigen::VectorXd> StationaryNatural; // natural units
    bool StationaryInside = false;

    // False when the response has no largest value in the box: the reciprocal of a model
    // value that passes through 0 there grows without bound.
    bool Bounded = true;
    Eigen::VectorXd BestCoded; // the best setting of the model factors
    Eigen::VectorXd BestNatural;
    double BestModelValue = 0;
    double BestResponse = 0; // the transformed model value there, without noise
    // The worst response in the box, the bottom of the grader's score scale.
    Eigen::VectorXd WorstCoded;
    double WorstResponse = 0;
};

ModelOptimum FindModelOptimum(const HiddenModel& model);

// Every factor's natural value: the model factors at `natural` (ordered as ModelFactors), the
// others at their starting values.
std::vector<double> FullSetting(const HiddenModel& model, const Eigen::VectorXd& natural);
