// The pages handed back to students after the deadline: one self-contained HTML page per graded
// file (the map embedded, the design points, the fitted and true coefficients, the verdict) and
// an index page with the class table, all in Hungarian. Painting the map needs a GUI
// application (the offscreen platform is enough).
#pragma once

#include "Grade.h"

#include <QSize>

#include <optional>

struct StudentReportPage {
    QString File; // the student's file
    QString Page; // the page written, relative to the folder
};

struct StudentReportResult {
    std::vector<StudentReportPage> Pages;
    std::optional<QString> Error; // Hungarian: what could not be written
};

// Writes the pages into `dir` (created when missing): "index.html" and one page per file that
// could be graded, named by as much of the file's path as tells it apart.
StudentReportResult WriteStudentReports(const QString& dir, const HiddenModel& model,
                                        const ModelOptimum& optimum,
                                        const std::vector<Grade>& grades, bool decimalComma,
                                        QSize mapSize);
