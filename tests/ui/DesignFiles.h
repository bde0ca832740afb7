// Design files for the series tests, written through the data-file library.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One row of cells per case; the names give the variable count.
bool WriteDesignFile(const QString& path, const QStringList& names,
                     const std::vector<std::vector<double>>& rows);
