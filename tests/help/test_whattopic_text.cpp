/*
 * Table test for ParseWhatTopicText, which turns the bytes of a popup file into a map from topic
 * number to text. Each row gives raw bytes and the whole expected map, so an extra topic fails as
 * surely as a missing one.
 */
#include "WhatTopicText.h"

#include <gtest/gtest.h>

namespace {
struct ParseCase {
    const char* Label;
    QByteArray Bytes;
    std::map<int, QString> Expected;
};

// "Súgó ő" in the two encodings a popup file may come in.
const QByteArray kUtf8Word = QByteArray("S\xC3\xBAg\xC3\xB3 \xC5\x91");
// These bytes are not valid UTF-8, which lets a parser tell the encoding without a mark at the
// start of the file.
const QByteArray kCp1250Word = QByteArray("S\xFAg\xF3 \xF5");
const QString kWord = QStringLiteral("Súgó ő");

class WhatTopicParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(WhatTopicParse, GivesTheTextOfEachNumber) {
    EXPECT_EQ(ParseWhatTopicText(GetParam().Bytes), GetParam().Expected);
}

// Blank lines around a text are dropped and those inside it kept, and CR, LF and CRLF all end a
// line. A bad topic line also discards the lines after it up to the next good one, so they are not
// added to the topic before; 99999999999 does not fit an int and counts as bad. In the last row
// the length 12 is given because the text holds a zero byte: 9 bytes for the topic line with its
// line break, then 3 for the text.
INSTANTIATE_TEST_SUITE_P(
    Files, WhatTopicParse,
    ::testing::Values(
        ParseCase{"Empty", "", {}},
        ParseCase{"TextBeforeAnyTopicIsIgnored", "stray\n.topic 1\na\n", {{1, "a"}}},
        ParseCase{
            "TwoTopicsLf", ".topic 4\nfirst\n.topic 7\nsecond\n", {{4, "first"}, {7, "second"}}},
        ParseCase{"Crlf",
                  ".topic 4\r\nfirst\r\n\r\n.topic 7\r\nsecond\r\n",
                  {{4, "first"}, {7, "second"}}},
        ParseCase{"LoneCr", ".topic 4\rfirst\r", {{4, "first"}}},
        ParseCase{
            "MultiLineKeepsInnerBlank", ".topic 2\n\nline1\n\nline2\n\n", {{2, "line1\n\nline2"}}},
        ParseCase{"Utf8Bom", "\xEF\xBB\xBF.topic 5\n" + kUtf8Word, {{5, kWord}}},
        ParseCase{"Utf8NoBom", ".topic 5\n" + kUtf8Word, {{5, kWord}}},
        ParseCase{"Windows1250", ".topic 5\n" + kCp1250Word, {{5, kWord}}},
        ParseCase{"UnassignedWindows1250Byte", ".topic 5\n\x81", {{5, QString(QChar(0xFFFD))}}},
        ParseCase{"UpperCaseKeywordAndSpaces", "  .TOPIC   12  \nx", {{12, "x"}}},
        ParseCase{"NegativeNumber", ".topic -3\nx", {{-3, "x"}}},
        ParseCase{"MalformedNumberDropsItsText", ".topic x1\nlost\n.topic 3\nkept", {{3, "kept"}}},
        ParseCase{"MissingNumber", ".topic\nlost\n.topic 3\nkept", {{3, "kept"}}},
        ParseCase{"OverflowingNumber", ".topic 99999999999\nlost", {}},
        ParseCase{"KeywordGluedToNumber", ".topic3\nlost", {}},
        ParseCase{"TopicWithoutText", ".topic 8\n.topic 9\nx", {{8, ""}, {9, "x"}}},
        ParseCase{"FirstOfDuplicatesWins", ".topic 1\na\n.topic 1\nb", {{1, "a"}}},
        ParseCase{"NulBytes",
                  QByteArray(".topic 1\na\0b", 12),
                  {{1, QStringLiteral("a") + QChar(0) + "b"}}}),
    [](const auto& info) { return std::string(info.param.Label); });
} // namespace
