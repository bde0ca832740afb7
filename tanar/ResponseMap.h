// The picture for a student's feedback: a contour map of the true response (without noise) over
// the two model factors, with the student's design points, the true best setting and the one
// the student's model predicts. With one model factor it is the response curve instead. Drawn
// with QPainter, so it needs no display (the offscreen platform).
#pragma once

#include "Grade.h"
#include "ModelOptimum.h"

#include <QSize>
#include <QString>

#include <optional>

class QPainter;

struct ResponseMapInput {
    const HiddenModel* Model = nullptr;
    const ModelOptimum* Optimum = nullptr;
    const Grade* Student = nullptr; // optional: the map of the model alone without it
    bool DecimalComma = true;
};

inline constexpr QSize DefaultMapSize{900, 700};

void PaintResponseMap(QPainter& painter, QSize size, const ResponseMapInput& input);

// Writes a .png or .svg picture, chosen by the name's extension, replacing the file only once
// it is complete. Returns a Hungarian error text on failure.
std::optional<QString> WriteResponseMap(const QString& path, QSize size,
                                        const ResponseMapInput& input);
