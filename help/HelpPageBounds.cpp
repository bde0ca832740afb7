/*
 * Scans a page's HTML with regular expressions, without building a document, to judge its nesting,
 * list its pictures and make the page shown in place of a refused one. The functions share no
 * state and leave it to the caller to act on their results.
 */
#include "HelpPageBounds.h"

#include <QRegularExpression>
#include <QSet>

QString HelpPageNestingRefusal(QStringView html) {
    static const QRegularExpression tag(
        QStringLiteral(R"(<\s*(/?)\s*(table|ul|ol|dl|blockquote|div)\b[^>]*?(/?)>)"),
        QRegularExpression::CaseInsensitiveOption);
    int tables = 0;
    int blocks = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.capturedView(3).isEmpty()) {
            continue; // <div/> opens nothing
        }
        const bool closing = !m.capturedView(1).isEmpty();
        const bool table = m.capturedView(2).compare(u"table", Qt::CaseInsensitive) == 0;
        const int step = closing ? -1 : 1;
        // A stray closing tag stops at zero, so it cannot offset later opening tags: "</div><div>"
        // counts 1, not 0.
        blocks = std::max(0, blocks + step);
        if (table) {
            tables = std::max(0, tables + step);
        }
        // Eight nested tables pass and the ninth is refused; each table has also added to the
        // block count.
        if (tables > HelpPageBounds::MaxTableDepth) {
            return QStringLiteral("Ezen az oldalon több mint %1 táblázat van egymásba ágyazva.")
                .arg(HelpPageBounds::MaxTableDepth);
        }
        if (blocks > HelpPageBounds::MaxBlockDepth) {
            return QStringLiteral("Ezen az oldalon több mint %1 lista, idézet vagy blokk van "
                                  "egymásba ágyazva.")
                .arg(HelpPageBounds::MaxBlockDepth);
        }
    }
    return {};
}

QStringList HelpPageImageSources(QStringView html) {
    static const QRegularExpression img(
        QStringLiteral(R"re(<\s*img\b[^>]*?\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList sources;
    QSet<QString> seen;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // At most one of the three groups holds text: the double-quoted, single-quoted or bare
        // value.
        QString source = m.captured(1);
        if (source.isEmpty()) {
            source = m.captured(2);
        }
        if (source.isEmpty()) {
            source = m.captured(3);
        }
        // The set finds repeats quickly while the list keeps the page's order.
        if (!source.isEmpty() && !seen.contains(source)) {
            seen.insert(source);
            sources << source;
        }
    }
    return sources;
}

// The reason is escaped, so a "<" in it shows as a character and opens no tag.
QString HelpPageRefusedPage(const QString& reason) {
    return QStringLiteral("<html><head><title>Az oldal nem jeleníthető meg</title></head><body>"
                          "<p>Ez a súgóoldal nem jeleníthető meg. %1</p></body></html>")
        .arg(reason.toHtmlEscaped());
}
