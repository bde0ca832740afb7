/*
 * Lays out help text in lines of limited width. WrapHelpText collects words into a line and writes
 * it out when the next word would not fit; HelpEntry uses it for the description and then sets the
 * name into the first line's indent. Widths are counted on QString, so an accented Hungarian
 * letter that takes two bytes in UTF-8 counts as one.
 */
#include "HelpText.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

std::string WrapHelpText(std::string_view text, int indent, int firstIndent, int width) {
    if (firstIndent < 0) {
        firstIndent = indent;
    }
    static const QRegularExpression paragraphBreak("\n[ \t]*\n");
    static const QRegularExpression blanks("\\s+");
    QString wrapped;
    bool firstLine = true;
    const QStringList paragraphs =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).split(paragraphBreak);
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) {
            wrapped += "\n";
        }
        QString line;
        // Reads firstLine at each call, so the indent changes as soon as endLine has written the
        // first line.
        auto lineIndent = [&] { return firstLine ? firstIndent : indent; };
        auto endLine = [&] {
            wrapped += QString(lineIndent(), ' ') + line + "\n";
            firstLine = false;
            line.clear();
        };
        for (const QString& word : paragraphs[p].split(blanks, Qt::SkipEmptyParts)) {
            // The 1 is the space before the word. With indent 4 and 70 characters in the line, a
            // word of 4 just fits in 79 and one of 5 starts a new line. An empty line takes any
            // word, so an overlong one stays whole.
            if (!line.isEmpty() && lineIndent() + line.size() + 1 + word.size() > width) {
                endLine();
            }
            line += (line.isEmpty() ? "" : " ") + word;
        }
        if (!line.isEmpty()) {
            endLine();
        }
    }
    return wrapped.toStdString();
}

std::string HelpEntry(std::string_view name, std::string_view description, int nameWidth) {
    const QString shownName = "  " + QString::fromUtf8(name.data(), qsizetype(name.size()));
    // Two spaces before the name and at least one after it: a width of 22 puts the description at
    // column 25. A name of 22 characters still fits; one of 23 gets its own line.
    const int column = nameWidth + 3;
    if (shownName.size() + 1 > column) {
        return shownName.toStdString() + "\n" + WrapHelpText(description, column);
    }
    // The first line's indent makes room for the name, which then takes its place.
    const std::string body = WrapHelpText(description, column);
    // An empty description wraps to nothing, and substr below would throw on a body shorter than
    // the column.
    if (body.size() <= std::size_t(column)) {
        return shownName.toStdString() + "\n";
    }
    // The bytes cut off are all indent spaces, so no multi-byte letter is split.
    return shownName.leftJustified(column).toStdString() + body.substr(std::size_t(column));
}
