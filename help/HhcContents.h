#pragma once
// The table of contents of a compiled help file, read from its .hhc sitemap: a flat list of
// entries with their nesting depth. Pure and tolerant: bad markup gives fewer entries.

#include <QByteArray>
#include <QString>

#include <vector>

struct ContentsEntry {
    QString Name;
    QString Local;
    int Depth = 0;
    bool operator==(const ContentsEntry&) const = default;
};

std::vector<ContentsEntry> ParseHhcContents(const QByteArray& hhc);
