// Graded result files as the instructor reads them (Hungarian text, one section per file and a
// class summary) and as scripts read them (JSON).
#pragma once

#include "Grade.h"
#include "NumberStyle.h"

#include <QJsonObject>

QString GradeText(const HiddenModel& model, const ModelOptimum& optimum,
                  const std::vector<Grade>& grades, const NumberStyle& number);
// One file's section of the text: the fit, its coefficients and aliases, the prediction.
QString GradeSectionText(const HiddenModel& model, const ModelOptimum& optimum, const Grade& grade,
                         const NumberStyle& number);
QJsonObject GradeJson(const HiddenModel& model, const ModelOptimum& optimum,
                      const std::vector<Grade>& grades);

// Whether the true coefficient lies in the fitted one's 95% confidence interval.
bool WithinInterval(const QuadraticFit& fit, const FittedTerm& term, double trueValue);
// The true response at the predicted best as a share of the best there is (NaN when the two
// do not have the same sign).
double ShareOfBest(const Grade& grade, const ModelOptimum& optimum);
