// Texts that come from a path, a file or the user are shown as plain text. Where a Qt widget
// guesses the format (tooltips, What's-This), such a text goes in already converted to rich
// text that shows it literally.
#pragma once

#include <QString>

// `text` as rich text that shows exactly `text`: markup escaped, line breaks kept, long lines
// wrapped (What's-This popups).
QString PlainTextAsRichText(const QString& text);
// The same on one line, as a tooltip shows a path or a name.
QString PlainTextToolTip(const QString& text);
