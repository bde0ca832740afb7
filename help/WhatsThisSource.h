#pragma once
// The program's What's-This help source: a text-popup file inside a compiled help file,
// named as "<help file>::/<popup file>". Main registers
// WhatsThisSourceFor(program folder) = "<folder>/Sugo.chm::/WhatTopic.txt", where <folder>
// is the one that holds the manual (ProgramHelpFolder).

#include <QString>

#include <map>

QString WhatsThisSourceFor(const QString& programFolder);

class WhatsThisSource {
public:
    // Reads the popup file at once; a missing or damaged file leaves the source empty.
    explicit WhatsThisSource(const QString& source);

    bool IsEmpty() const { return topics_.empty(); }
    // The popup text of a What's-This number; empty when there is none.
    QString Text(int number) const;

private:
    std::map<int, QString> topics_;
};
