/*
 * Builds what the command line says on its error stream. CliFail and CliNote put the program's
 * name before the text that CliSentences joins from parts, each made a sentence by CliSentence,
 * and differ only in what they return. Both read the name through io.program, so that pointer must
 * be set before the first message. The echo functions make outside text fit to stand inside such a
 * part.
 */
#include "CliMessages.h"

#include "FileMessages.h"

#include <QLocale>
#include <QString>

#include <cmath>

namespace {

std::string Prefix(const CliStreams& io) {
    return std::string(io.program->name) + ": ";
}

bool EndsSentence(std::string_view text) {
    // A closing bracket counts as an end, so a hint such as "(Segítség: ...)" gets no full stop
    // after it. A closing quote counts only with a full stop inside it.
    for (const std::string_view end : {".", "!", "?", "…", ")", ".”"}) {
        if (text.ends_with(end)) {
            return true;
        }
    }
    return false;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    // A clause from an older message ("; a fájl nem változott") becomes a sentence of its own.
    while (!text.empty() && (text.front() == ' ' || text.front() == ';')) {
        text.remove_prefix(1);
    }
    // Runs after the trailing blanks are gone, so "kész; " loses its semicolon too and ends as
    // "kész".
    while (!text.empty() && text.back() == ';') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

} // namespace

std::string CliSentence(std::string_view text) {
    std::string sentence = Trimmed(text);
    // Leaves before whole.front() below, which needs at least one character; CliSentences skips
    // the empty result.
    if (sentence.empty()) {
        return sentence;
    }
    // The first letter may be a Hungarian one of two bytes ("érték" → "Érték").
    const QString whole = QString::fromStdString(sentence);
    // A letter outside the basic plane takes two UTF-16 units, and cutting between them would
    // spoil it.
    const qsizetype first = whole.front().isHighSurrogate() ? 2 : 1;
    sentence = (whole.left(first).toUpper() + whole.mid(first)).toStdString();
    if (!EndsSentence(sentence)) {
        sentence += '.';
    }
    return sentence;
}

std::string CliSentences(std::initializer_list<std::string_view> parts) {
    std::string line;
    for (const std::string_view part : parts) {
        const std::string sentence = CliSentence(part);
        if (sentence.empty()) {
            continue;
        }
        line += (line.empty() ? "" : " ") + sentence;
    }
    return line;
}

int CliFail(CliStreams& io, int status, std::initializer_list<std::string_view> sentences) {
    io.err << Prefix(io) << CliSentences(sentences) << "\n";
    io.err.flush();
    return status;
}

bool CliNote(CliStreams& io, std::initializer_list<std::string_view> sentences) {
    io.err << Prefix(io) << CliSentences(sentences) << "\n";
    // Flushed before the stream is tested, so that a write that fails only when the buffer is
    // emptied still gives false.
    io.err.flush();
    return !io.err.fail();
}

std::string CliNumber(double value) {
    if (std::isnan(value)) {
        return "üres";
    }
    // A fixed locale, not the default one, keeps the decimal comma on every system.
    QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    hungarian.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is shown as "0,3".
    return hungarian.toString(value, 'g', 15).toStdString();
}

std::string CliEcho(std::string_view text, std::size_t maxCharacters) {
    // Cut first on whole characters, so that an escape is never cut in half.
    const std::string bytes(text);
    std::size_t end = 0;
    std::size_t characters = 0;
    while (end < bytes.size() && characters < maxCharacters) {
        const std::size_t length = FileMessage::Utf8Length(bytes, end);
        // A length of 0 still moves one byte on and counts as a character, so the loop ends on any
        // input.
        end += length == 0 ? 1 : length;
        ++characters;
    }
    std::string shown = FileMessage::Readable(bytes.substr(0, end));
    // Text of exactly maxCharacters characters has no bytes left here and gets no "…".
    if (end < bytes.size()) {
        shown += "…";
    }
    return shown;
}

std::string CliQuoted(std::string_view text) {
    return "„" + CliEcho(text) + "”";
}

std::string CliQuotedPath(const std::string& path) {
    return FileMessage::Quoted(path);
}
