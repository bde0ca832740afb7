// Reads the manual that the build compiled, as the viewer and the What's-This source will.
#include "ChmArchive.h"
#include "HhcContents.h"
#include "WhatTopicText.h"

#include <gtest/gtest.h>

namespace {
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
    for (const int number : {4, 7, 8, 9, 10, 11, 12, 13, 14}) {
        const auto found = topics.find(number);
        ASSERT_NE(found, topics.end()) << number;
        EXPECT_FALSE(found->second.trimmed().isEmpty()) << number;
    }
}

TEST(ManualChm, EveryContentsEntryLeadsToAPageInside) {
    const auto archive = ChmArchive::Open(kManual);
    ASSERT_TRUE(archive);
    const auto hhc = archive->Read(QStringLiteral("/Sugo.hhc"));
    ASSERT_TRUE(hhc);
    const auto entries = ParseHhcContents(*hhc);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().Local, QStringLiteral("Sugo.htm"));
    for (const ContentsEntry& entry : entries)
        EXPECT_TRUE(archive->Read(u'/' + entry.Local)) << entry.Local.toStdString();
}
} // namespace
