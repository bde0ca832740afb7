// The manual's map from help context numbers to topics, as F1 reads it.
#include "HelpContextMap.h"

#include <gtest/gtest.h>

namespace {
// Spaces around number and topic and the carriage return are trimmed, and text from a semicolon on
// is dropped, so " 10 = naplo.htm ; after a topic" gives 10 and naplo.htm. A line lacking a
// number, a topic or the equals sign is skipped without ending the parse.
TEST(HelpContextMap, ReadsNumbersAndTopics) {
    const auto topics = ParseHelpContextMap("; a comment line\n"
                                            "2=egyedi.htm#tablazat\r\n"
                                            " 10 = naplo.htm ; after a topic\n"
                                            "\n"
                                            "x=nem.htm\n"
                                            "11=\n"
                                            "no equals sign\n"
                                            "12=egyedi.htm#meres");
    const std::map<qint32, QString> expected = {
        {2, "egyedi.htm#tablazat"}, {10, "naplo.htm"}, {12, "egyedi.htm#meres"}};
    EXPECT_EQ(topics, expected);
}

// A later line for the same number does not overwrite the first.
TEST(HelpContextMap, FirstTopicOfANumberCounts) {
    const auto topics = ParseHelpContextMap("4=a.htm\n4=b.htm\n");
    EXPECT_EQ(topics.at(4), QStringLiteral("a.htm"));
}

// A help file that cannot be found gives an empty topic, not an error.
TEST(HelpContextMap, MissingFileHasNoTopics) {
    EXPECT_TRUE(HelpContextTopic(QStringLiteral("/nincs/Sugo.chm"), 2).isEmpty());
}
} // namespace
