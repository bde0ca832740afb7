/*
 * Turns a grade and the true optimum into a score, or into the reason there is none; both
 * functions must test the same conditions.
 */
#include "GradeScore.h"

#include <cmath>
#include <limits>

double ScoreInBox(const Grade& grade, const ModelOptimum& optimum) {
    const double span = optimum.BestResponse - optimum.WorstResponse;
    // Written as !(span > 0) so that a NaN span is caught too, which span <= 0 would let through.
    if (!grade.HasPrediction || !grade.HasTrueResponse || !optimum.Bounded || !(span > 0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return (grade.TrueResponse - optimum.WorstResponse) / span;
}

QString NoScoreReason(const Grade& grade, const ModelOptimum& optimum) {
    if (!grade.HasPrediction) {
        return grade.NoPrediction;
    }
    if (!grade.HasTrueResponse) {
        return grade.NoTrueResponse;
    }
    if (!optimum.Bounded) {
        return QStringLiteral("a valódi válasznak nincs legnagyobb értéke a tartományban");
    }
    if (!(optimum.BestResponse > optimum.WorstResponse)) {
        return QStringLiteral("a valódi válasz a tartományban mindenütt ugyanaz");
    }
    return {};
}
