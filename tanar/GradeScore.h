// The grade's score: where the true response at the predicted setting lies between the worst
// and the best response in the factor box, so that 0 is the worst setting there is and 1 the
// best, whatever the response's own zero.
#pragma once

#include "Grade.h"

// (y(predicted) − y_min) / (y_best − y_min); NaN without a true response at the prediction,
// without a best (an unbounded reciprocal), or for a response that is the same everywhere.
double ScoreInBox(const Grade& grade, const ModelOptimum& optimum);

// Why there is no score, in Hungarian; empty when there is one.
QString NoScoreReason(const Grade& grade, const ModelOptimum& optimum);
