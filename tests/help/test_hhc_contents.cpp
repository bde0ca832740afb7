/*
 * Feeds small sitemaps to ParseHhcContents as raw bytes and compares the resulting entries by
 * name, target, depth and order. A table of cases covers nesting, loose markup and incomplete
 * objects. A generated sitemap then goes past MaxContentsDepth to test the limit on depth.
 */
#include "HhcContents.h"

#include <gtest/gtest.h>

namespace {
struct HhcCase {
    const char* Label;
    QByteArray Bytes;
    std::vector<ContentsEntry> Expected;
};

ContentsEntry Entry(const char* name, const char* local, int depth) {
    return ContentsEntry{QString::fromUtf8(name), QString::fromUtf8(local), depth};
}

class HhcParse : public ::testing::TestWithParam<HhcCase> {};

TEST_P(HhcParse, GivesEntriesWithTheirDepth) {
    EXPECT_EQ(ParseHhcContents(GetParam().Bytes), GetParam().Expected);
}

// Depth is the number of open lists less one, but at least 0: in "Nested", A stands in one list
// and gets 0, B in two and gets 1. An object gives an entry only if it is closed and has a name;
// without a Local its target stays empty.
INSTANTIATE_TEST_SUITE_P(
    Sitemaps, HhcParse,
    ::testing::Values(
        HhcCase{"Empty", "", {}},
        HhcCase{"Nested",
                "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
                "<param name=\"Local\" value=\"a.htm\"></OBJECT><UL><LI><OBJECT>"
                "<param name=\"Name\" value=\"B\"><param name=\"Local\" value=\"b.htm\">"
                "</OBJECT></UL></UL>",
                {Entry("A", "a.htm", 0), Entry("B", "b.htm", 1)}},
        HhcCase{"LowerCaseAndSingleQuotes",
                "<ul><li><object><PARAM NAME='name' VALUE='Á'><param name=local value=x.htm>"
                "</object></ul>",
                {Entry("Á", "x.htm", 0)}},
        HhcCase{"NamelessObjectSkipped",
                "<UL><OBJECT><param name=\"Local\" value=\"a.htm\"></OBJECT></UL>",
                {}},
        HhcCase{"UnclosedObjectDropped", "<UL><OBJECT><param name=\"Name\" value=\"A\">", {}},
        HhcCase{"ExtraClosingListsDoNotGoNegative",
                "</UL></UL><OBJECT><param name=\"Name\" value=\"A\"></OBJECT>",
                {Entry("A", "", 0)}}),
    [](const auto& info) { return std::string(info.param.Label); });
} // namespace

namespace {
// Entries nested deeper than any manual stand at the bound, so that a hostile file cannot nest
// the viewer's tree (and the stack that walks it) without limit.
TEST(HhcDepth, DeepNestingStopsAtTheBound) {
    // Goes ten levels past the bound, so both sides of it are reached.
    const int levels = MaxContentsDepth + 10;
    QByteArray hhc;
    for (int i = 0; i < levels; ++i)
        hhc += "<UL><LI><OBJECT><param name=\"Name\" value=\"L\"></OBJECT>";
    const auto entries = ParseHhcContents(hhc);
    // Stops the test here on a mismatch, since the loop below would read past the end of a shorter
    // list. It also shows that entries past the bound are kept.
    ASSERT_EQ(entries.size(), std::size_t(levels));
    for (int i = 0; i < levels; ++i)
        EXPECT_EQ(entries[std::size_t(i)].Depth, std::min(i, MaxContentsDepth)) << i;
}
} // namespace
