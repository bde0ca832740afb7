#pragma once
// The table of contents of a compiled help file, read from its .hhc sitemap: a flat list of
// entries with their nesting depth. Pure and tolerant: bad markup gives fewer entries. The
// depth is bounded, so that no hostile file can nest the viewer's tree deeper than any real
// manual does: entries below MaxContentsDepth stand at that depth.

#include <QByteArray>
#include <QString>

#include <vector>

struct ContentsEntry {
    QString Name;
    QString Local;
    int Depth = 0;
    bool operator==(const ContentsEntry&) const = default;
};

inline constexpr int MaxContentsDepth = 32;

std::vector<ContentsEntry> ParseHhcContents(const QByteArray& hhc);
