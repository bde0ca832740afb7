/*
 * Turns the bytes of a popup file into a map from topic number to text. The bytes are decoded,
 * line ends are reduced to LF, and the lines are walked once: a topic line closes the entry before
 * it and opens the next. Text before the first topic line belongs to no number and is dropped.
 */
#include "WhatTopicText.h"

#include "Windows1250.h"

#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace {
std::optional<int> TopicNumber(QStringView line) {
    static constexpr QStringView kTopic = u".topic";
    if (!line.startsWith(kTopic, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView rest = line.mid(kTopic.size());
    // ".topic 12" gives 12, while ".topic12" and a bare ".topic" give no number.
    if (rest.isEmpty() || !rest.front().isSpace())
        return std::nullopt;
    bool ok = false;
    const int number = rest.trimmed().toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

bool IsTopicLine(QStringView line) {
    return line.startsWith(u".topic", Qt::CaseInsensitive) &&
           (line.size() == 6 || line.at(6).isSpace());
}

QString Trimmed(QStringList lines) {
    while (!lines.isEmpty() && lines.front().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}
} // namespace

QString DecodePopupBytes(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1250(bytes) : text;
}

std::map<int, QString> ParseWhatTopicText(QByteArrayView bytes) {
    QString text = DecodePopupBytes(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CRLF pairs must be gone by now, or each would become two line ends.
    text.replace(u'\r', u'\n');

    std::map<int, QString> topics;
    std::optional<int> current;
    QStringList body;
    const auto finish = [&] {
        if (current)
            topics.emplace(*current, Trimmed(body));
        body.clear();
    };
    for (const QString& line : text.split(u'\n')) {
        if (IsTopicLine(QStringView(line).trimmed())) {
            finish();
            current = TopicNumber(QStringView(line).trimmed());
        } else if (current) {
            body.append(line);
        }
    }
    // No topic line follows the last entry, so it is closed here.
    finish();
    return topics;
}
