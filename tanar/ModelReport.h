// The hidden model as the instructor reads it (Hungarian text) and as scripts read it (JSON).
#pragma once

#include "HiddenModel.h"
#include "ModelOptimum.h"
#include "NumberStyle.h"

#include <QJsonObject>
#include <QStringList>

QString FactorName(int factor); // "x1"

// "12·x1² − 3·x1·x2 + 0,5·x2 + 7", the variables named in order.
QString PolynomialText(const QuadraticForm& q, const QStringList& names, const NumberStyle& number);
// "x1 = 240; x2 = 210"
QString SettingText(const QStringList& names, const Eigen::VectorXd& values,
                    const NumberStyle& number);
// {"x1": 240, "x2": 210}
QJsonObject SettingJson(const QStringList& names, const Eigen::VectorXd& values);
// A number for JSON; null where it is no number.
QJsonValue JsonNumber(double value);

QStringList ModelFactorNames(const HiddenModel& model);
// Factor `factor`'s name or unit from the table, null when the table gives none.
QJsonValue LabelJson(const HiddenModel& model, int factor, QString FactorLabel::*part);
QString TransformText(Transform transform); // "y = 1 / (M + zaj) (reciprok)"
QString StationaryKindText(StationaryKind kind);

QString ModelText(const HiddenModel& model, const ModelOptimum& optimum, const NumberStyle& number);
QJsonObject ModelJson(const HiddenModel& model, const ModelOptimum& optimum);
