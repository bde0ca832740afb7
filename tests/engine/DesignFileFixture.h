/*
 * Builds small design files through the library's own create, name, set and close calls, and reads
 * a file back as raw bytes so that a test can compare it before and after a run.
 */
#pragma once

#include "StaFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes a design file of the given rows (one vector of cells per case) and names.
inline std::string WriteDesign(const QTemporaryDir& dir, const char* fileName,
                               const std::vector<std::string>& names,
                               const std::vector<std::vector<double>>& rows) {
    const std::string path = dir.filePath(fileName).toStdString();
    const StaHandle h = StaCreateFile(static_cast<std::int16_t>(names.size()),
                                      static_cast<std::int32_t>(rows.size()), path.c_str());
    EXPECT_NE(h, 0) << StaLastError();
    for (std::size_t v = 0; v < names.size(); ++v) {
        // The file calls number variables and cases from 1, so rows[0][0] becomes variable 1 of
        // case 1.
        EXPECT_EQ(StaSetVarName(h, static_cast<std::int16_t>(v + 1), names[v].c_str()), StaOk);
    }
    for (std::size_t c = 0; c < rows.size(); ++c) {
        // Goes by the row's own length: a row shorter than `names` leaves its last cells as
        // StaCreateFile made them.
        for (std::size_t v = 0; v < rows[c].size(); ++v) {
            EXPECT_EQ(StaSetData(h, static_cast<std::int16_t>(v + 1),
                                 static_cast<std::int32_t>(c + 1), rows[c][v]),
                      StaOk);
        }
    }
    EXPECT_EQ(StaCloseFile(h), StaOk);
    return path;
}

inline QByteArray FileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}
