// A class graded against its roster as the instructor reads it (each file's section under its
// student, then the roster with every student's file and score, the students without a file
// and the files that match nobody) and as scripts read it (JSON).
#pragma once

#include "NumberStyle.h"
#include "RosterGrade.h"

#include <QJsonObject>

QString RosterText(const RosterGrading& grading, const NumberStyle& number);
QJsonObject RosterJson(const RosterGrading& grading);
