/*
 * Reads a contents sitemap in one pass over its tags, without building a tree. List tags move a
 * depth counter, an opening object tag starts a fresh entry at that depth, its parameters fill in
 * name and target, and the closing tag stores it. Other tags and the text between tags are
 * ignored, and the result keeps the file's order.
 */
#include "HhcContents.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace {
QRegularExpression AttributePattern(const QString& name) {
    return QRegularExpression(name +
                                  QStringLiteral(R"re(\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
                              QRegularExpression::CaseInsensitiveOption);
}

QString Attribute(const QString& tagBody, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(tagBody);
    if (!match.hasMatch())
        return QString();
    // The start is -1 for an alternative that took no part, which tells it from an empty quoted
    // value.
    for (int group = 1; group <= 3; ++group) {
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    }
    return QString();
}
} // namespace

std::vector<ContentsEntry> ParseHhcContents(const QByteArray& hhc) {
    // Follows the encoding that the markup declares, and falls back to UTF-8 when Qt has no
    // decoder for it.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(hhc);
    const QString text = decoder.isValid() ? decoder.decode(hhc) : QString::fromUtf8(hhc);

    static const QRegularExpression tagPattern(QStringLiteral(R"(<\s*(/?)\s*(\w+)([^>]*)>)"));
    // Compiled once: a long contents file has a pair of parameters per entry.
    static const QRegularExpression namePattern = AttributePattern(QStringLiteral("name"));
    static const QRegularExpression valuePattern = AttributePattern(QStringLiteral("value"));
    std::vector<ContentsEntry> entries;
    int depth = 0;
    bool inObject = false;
    ContentsEntry current;
    for (const QRegularExpressionMatch& tag : tagPattern.globalMatch(text)) {
        const bool closing = !tag.capturedView(1).isEmpty();
        const QString name = tag.captured(2).toLower();
        if (name == u"ul") {
            depth = closing ? std::max(0, depth - 1) : depth + 1;
        } else if (name == u"object") {
            if (!closing) {
                inObject = true;
                current = ContentsEntry{};
                // Entries of the outermost list get 0; at a list depth of 40 the value 39 is cut
                // to 32.
                current.Depth = std::clamp(depth - 1, 0, MaxContentsDepth);
            } else if (inObject) {
                inObject = false;
                // An object without a name parameter adds no entry.
                if (!current.Name.isEmpty())
                    entries.push_back(current);
            }
        } else if (name == u"param" && inObject) {
            const QString body = tag.captured(3);
            const QString param = Attribute(body, namePattern).toLower();
            if (param == u"name")
                current.Name = Attribute(body, valuePattern);
            else if (param == u"local")
                current.Local = Attribute(body, valuePattern);
        }
    }
    return entries;
}
