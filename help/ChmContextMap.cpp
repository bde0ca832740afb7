/*
 * Turns a help context number into a page of the archive in two steps: the number is looked up in
 * the binary map to get a stored path, then that path is matched against the files present.
 */
#include "ChmContextMap.h"

#include <QtEndian>

#include <algorithm>

namespace {
qint32 ReadInt32(QByteArrayView bytes, qsizetype at) {
    return qFromLittleEndian<qint32>(bytes.data() + at);
}
} // namespace

QString FindChmContextTopic(QByteArrayView ivb, QByteArrayView strings, qint32 contextId) {
    if (ivb.size() < 4)
        return QString();
    // The first number is the length of the pairs that follow, in bytes.
    const qsizetype declared = ReadInt32(ivb, 0);
    // The declared length is held to the bytes present: 20 bytes declaring 100 give end = 20, so
    // pairs are read at 4 and 12. The size check above keeps the upper bound from going negative.
    const qsizetype end = 4 + std::clamp<qsizetype>(declared, 0, ivb.size() - 4);
    for (qsizetype at = 4; at + 8 <= end; at += 8) {
        const qint32 offset = ReadInt32(ivb, at + 4);
        if (ReadInt32(ivb, at) != contextId || offset < 0 || offset >= strings.size())
            continue;
        const QByteArrayView rest = strings.sliced(offset);
        const qsizetype nul = rest.indexOf('\0');
        // Text without a NUL runs to the end of the strings; an empty one lets a later pair
        // answer.
        const QByteArrayView text = nul < 0 ? rest : rest.first(nul);
        if (!text.isEmpty())
            return QString::fromUtf8(text);
    }
    return QString();
}

QString ContextTopicInFiles(const QString& stored, const QStringList& files) {
    // A topic may name a place in its page after "#".
    const qsizetype hash = stored.indexOf(u'#');
    const QString fragment = hash < 0 ? QString() : stored.mid(hash);
    QString path = hash < 0 ? stored : stored.left(hash);
    path.replace(u'\\', u'/');
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    const auto held = [&files](const QString& candidate) {
        return files.contains(candidate, Qt::CaseInsensitive);
    };
    // Drops one leading folder per round: "/src/help/a.htm", then "/help/a.htm", then "/a.htm".
    for (qsizetype slash = 0; slash >= 0; slash = path.indexOf(u'/', slash + 1)) {
        const QString candidate = path.mid(slash);
        if (held(candidate))
            return candidate + fragment;
    }
    return QString();
}
