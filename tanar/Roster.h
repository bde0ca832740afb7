// The class roster the instructor grades against in a build with student variants: a CSV file
// (UTF-8, with or without a byte order mark, `,` or `;` between fields) whose first row is a
// header and whose every other row holds a student's identifier and name.
#pragma once

#include <QString>

#include <vector>

struct RosterStudent {
    QString Id;   // normalised: capitals
    QString Name; // as written, trimmed
    int Line = 0; // in the file, from 1
};

struct RosterResult {
    std::vector<RosterStudent> Students;
    QString Error; // Hungarian, naming the file and, where there is one, the line
};

RosterResult ReadRoster(const QString& path);
// The same from the file's bytes; `shownPath` names it in messages.
RosterResult ParseRoster(const QByteArray& bytes, const QString& shownPath);
