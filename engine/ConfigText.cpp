/*
 * Builds the id-to-text table from its source and answers lookups in it. Parse goes line by line,
 * takes the id up to the first space and hands the rest to ReadQuoted; the first bad line ends it
 * with a ConfigError, so no partly read table is returned. Text reports an absent id as an empty
 * optional, and Require turns that into an exception.
 */
#include "ConfigText.h"

#include <QStringList>

ConfigError::ConfigError(int id, const QString& message)
    : std::runtime_error(message.toStdString())
    , id_(id)
    , message_(message) {}

ConfigTextTable::ConfigTextTable(std::map<int, QString> texts)
    : texts_(std::move(texts)) {}

namespace {

ConfigError MalformedLine(int lineNumber) {
    return ConfigError(-1, QStringLiteral("A konfigurációs táblázat %1. sora hibás: "
                                          "azonosító és idézőjelek közötti szöveg kell.")
                               .arg(lineNumber));
}

// Reads `"text"` starting at `pos`; a doubled quote is one quote. Returns the end position.
qsizetype ReadQuoted(const QString& line, qsizetype pos, QString& text) {
    if (pos >= line.size() || line[pos] != u'"') {
        return -1;
    }
    // For "a""b" read from position 0, the pair at 2 and 3 adds one quote, the quote at 5 closes
    // the text, and the result is 6, one past it.
    for (++pos; pos < line.size(); ++pos) {
        if (line[pos] != u'"') {
            text += line[pos];
        } else if (pos + 1 < line.size() && line[pos + 1] == u'"') {
            text += u'"';
            ++pos;
        } else {
            return pos + 1;
        }
    }
    // The line ended without a closing quote. Like the missing opening quote, this gives -1, which
    // can't equal a line's length, so Parse needs only one test.
    return -1;
}

} // namespace

ConfigTextTable ConfigTextTable::Parse(const QString& source) {
    std::map<int, QString> texts;
    std::map<int, int> firstLines;
    const QStringList lines = source.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        // Exactly one space parts id and text: after a second space ReadQuoted would not find its
        // opening quote, and a tab is no separator here.
        const qsizetype space = line.indexOf(u' ');
        bool ok = false;
        const int id = line.left(space).toInt(&ok);
        // Without a space, left(-1) gives the whole line, so a bare "12" converts well and has to
        // be refused by the test on the space.
        if (space < 0 || !ok) {
            throw MalformedLine(static_cast<int>(n) + 1);
        }
        QString text;
        const qsizetype end = ReadQuoted(line, space + 1, text);
        // The closing quote must be the last character of the trimmed line; a remark after it
        // makes the line malformed.
        if (end != line.size()) {
            throw MalformedLine(static_cast<int>(n) + 1);
        }
        // Checked before the insertion, because emplace would silently keep the first text and
        // drop the second.
        if (const auto first = firstLines.find(id); first != firstLines.end()) {
            throw ConfigError(-1, QStringLiteral("A konfigurációs táblázatban a(z) %1. számú "
                                                 "szöveg kétszer szerepel: a(z) %2. és a(z) %3. "
                                                 "sorban.")
                                      .arg(id)
                                      .arg(first->second)
                                      .arg(n + 1));
        }
        firstLines.emplace(id, static_cast<int>(n) + 1);
        texts.emplace(id, text);
    }
    return ConfigTextTable(std::move(texts));
}

std::optional<QString> ConfigTextTable::Text(int id) const {
    const auto it = texts_.find(id);
    if (it == texts_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<int> ConfigTextTable::Ids() const {
    std::vector<int> ids;
    for (const auto& entry : texts_) {
        ids.push_back(entry.first);
    }
    return ids;
}

QString ConfigTextTable::Require(int id) const {
    // An empty text is still a text and is returned; only an absent id throws.
    if (auto text = Text(id)) {
        return *text;
    }
    throw ConfigError(id, QStringLiteral("A(z) %1. számú konfigurációs szöveg hiányzik.").arg(id));
}
