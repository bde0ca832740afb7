// Reads the manual that the build compiled, as the viewer and the What's-This source will.
#include "ChmArchive.h"
#include "HelpContextMap.h"
#include "HhcContents.h"
#include "WhatTopicText.h"

#include <gtest/gtest.h>

namespace {
// The build has to define this macro as a string literal with the manual's path, and the manual
// must have been compiled before these tests run.
const QString kManual = QStringLiteral(MERESSZIM_HELP_FILE);

TEST(ManualChm, HoldsTheStartTopic) {
    const auto archive = ChmArchive::Open(kManual);
    ASSERT_TRUE(archive);
    const auto page = archive->Read(QStringLiteral("/Sugo.htm"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->contains("<title>"));
}

TEST(ManualChm, PopupFileHasATextForEveryWhatsThisNumber) {
    const auto archive = ChmArchive::Open(kManual);
    ASSERT_TRUE(archive);
    const auto popups = archive->Read(QStringLiteral("/WhatTopic.txt"));
    ASSERT_TRUE(popups);
    const auto topics = ParseWhatTopicText(*popups);
    // ManualTopics() in test_whatsthis_installer.cpp uses the same numbers; keep the two lists
    // alike when a control gets a new one.
    for (const int number : {4, 7, 8, 9, 10, 11, 12, 13, 14}) {
        const auto found = topics.find(number);
        ASSERT_NE(found, topics.end()) << number;
        EXPECT_FALSE(found->second.trimmed().isEmpty()) << number;
    }
}

// F1: every help context number of the window's controls names a page inside, and the place
// in it that the topic names after "#".
TEST(ManualChm, EveryHelpContextNumberLeadsToAPlaceInside) {
    const auto archive = ChmArchive::Open(kManual);
    ASSERT_TRUE(archive);
    for (const qint32 number : {2, 4, 6, 8, 9, 10, 12, 13}) {
        const QString topic = HelpContextTopic(kManual, number);
        ASSERT_FALSE(topic.isEmpty()) << number;
        // For "a.htm#b" the page is "a.htm" and the place "b". Without a "#" the second section is
        // empty and only the page is looked up.
        const QString page = topic.section(u'#', 0, 0);
        const QString place = topic.section(u'#', 1);
        const auto html = archive->Read(u'/' + page);
        ASSERT_TRUE(html) << topic.toStdString();
        if (!place.isEmpty()) {
            // Looks for the exact bytes name="place", so an anchor written with id= or with single
            // quotes does not count.
            EXPECT_TRUE(html->contains("name=\"" + place.toUtf8() + '"')) << topic.toStdString();
        }
    }
    // A number that is not mapped gives an empty topic, which callers can test for.
    EXPECT_TRUE(HelpContextTopic(kManual, 99).isEmpty());
}

TEST(ManualChm, EveryContentsEntryLeadsToAPageInside) {
    const auto archive = ChmArchive::Open(kManual);
    ASSERT_TRUE(archive);
    const auto hhc = archive->Read(QStringLiteral("/Sugo.hhc"));
    ASSERT_TRUE(hhc);
    const auto entries = ParseHhcContents(*hhc);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().Local, QStringLiteral("Sugo.htm"));
    // Local goes in whole behind the slash, so an entry is expected to name a page and no place
    // after "#".
    for (const ContentsEntry& entry : entries)
        EXPECT_TRUE(archive->Read(u'/' + entry.Local)) << entry.Local.toStdString();
}
} // namespace
