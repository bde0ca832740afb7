// Reads a whole .sta file back through the data-file library, for checking what a workflow
// left on disk.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct StaContents {
    bool Opened = false;
    QStringList VariableNames;
    std::vector<std::vector<double>> Cases; // Cases[case][variable], both from 0
};

StaContents ReadStaFile(const QString& path);
// The cases as number texts, the way the window shows values: a logged result compares with
// the text of Text4, which shows it to 15 significant digits.
QList<QStringList> CasesAsText(const StaContents& contents);
// One record as logged: the factor values, then the result as Text4 showed it.
QStringList RecordText(const std::vector<double>& factorValues, const QString& shownResult);
QByteArray FileBytes(const QString& path);
// Creates a file with `cases` rows of `variables` values (row r, variable v holds r*10 + v).
bool WriteStaFile(const QString& path, int variables, int cases);
