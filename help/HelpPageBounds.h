// Bounds on one help page, checked before the page is shown: the text document lays out
// nested tables and blocks recursively (about 25 nested tables froze the window, 5,000 crashed
// it), and every picture of a page is decoded and held while it is shown. A page beyond a
// bound is replaced by a page that says so.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

struct HelpPageBounds {
    // Tables inside tables.
    static constexpr int MaxTableDepth = 8;
    // Lists, quotations and divisions inside one another (tables counted as well).
    static constexpr int MaxBlockDepth = 64;
    // The pictures of one page together, each within the bound of one picture: pixels (about
    // two of the largest pictures, 128 MB decoded), and stored bytes.
    static constexpr qint64 MaxPagePixels = 32'000'000;
    static constexpr qint64 MaxPageImageBytes = 16LL * 1024 * 1024;
};

// Why a page cannot be shown because of its nesting (Hungarian), or empty.
QString HelpPageNestingRefusal(QStringView html);

// The picture sources of a page (<img src="...">), each once, as written.
QStringList HelpPageImageSources(QStringView html);

// The page shown instead of a page beyond a bound; `reason` is plain text.
QString HelpPageRefusedPage(const QString& reason);
