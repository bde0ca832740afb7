/*
 * Turns a help context number into a topic by reading a text map stored inside the compiled help
 * file. HelpContextTopic opens the archive and parses the whole map on every call, so nothing is
 * kept between lookups.
 */
#include "HelpContextMap.h"

#include "ChmArchive.h"

#include <QStringList>

std::map<qint32, QString> ParseHelpContextMap(QByteArrayView bytes) {
    std::map<qint32, QString> topics;
    const QString text = QString::fromUtf8(bytes);
    for (const QString& line : text.split(u'\n')) {
        // A line "12 = a.htm ; note" gives 12 and "a.htm"; trimming also drops the carriage return
        // of a Windows line end.
        const QString entry = line.section(u';', 0, 0).trimmed();
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            continue;
        bool ok = false;
        const qint32 number = entry.left(equals).trimmed().toInt(&ok);
        const QString topic = entry.mid(equals + 1).trimmed();
        // When a number is repeated, emplace keeps its first topic.
        if (ok && !topic.isEmpty())
            topics.emplace(number, topic);
    }
    return topics;
}

QString HelpContextTopic(const QString& chmFile, qint32 contextId) {
    const std::optional<ChmArchive> archive = ChmArchive::Open(chmFile);
    if (!archive)
        return QString();
    const auto bytes = archive->Read(QStringLiteral("/HelpContext.txt"));
    if (!bytes)
        return QString();
    const auto topics = ParseHelpContextMap(*bytes);
    const auto found = topics.find(contextId);
    return found == topics.end() ? QString() : found->second;
}
