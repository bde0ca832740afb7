/*
 * Loads the popup texts from a help archive in the constructor; afterwards Text answers from the
 * parsed map alone. Each step that fails returns early and leaves the map empty.
 */
#include "WhatsThisSource.h"

#include "ChmArchive.h"
#include "HelpPaths.h"
#include "ProgramFiles.h"
#include "WhatTopicText.h"

QString WhatsThisSourceFor(const QString& programFolder) {
    return JoinHelpPath(ProgramHelpFolder(programFolder),
                        QStringLiteral("Sugo.chm::/WhatTopic.txt"));
}

WhatsThisSource::WhatsThisSource(const QString& source) {
    const qsizetype split = source.indexOf(QStringLiteral("::"));
    if (split < 0)
        return;
    const std::optional<ChmArchive> archive = ChmArchive::Open(source.left(split));
    if (!archive)
        return;
    QString inner = source.mid(split + 2);
    // "x.chm::a.txt" and "x.chm::/a.txt" therefore read the same entry.
    if (!inner.startsWith(u'/'))
        inner.prepend(u'/');
    if (const auto bytes = archive->Read(inner))
        topics_ = ParseWhatTopicText(*bytes);
}

QString WhatsThisSource::Text(int number) const {
    const auto found = topics_.find(number);
    return found == topics_.end() ? QString() : found->second;
}
