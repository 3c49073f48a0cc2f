// The translation-information sink: the object keeps its text with or without
// a window, the window receives each item, and child labels carry the level.
#include "translate/TranslateServices.h"
#include "translate/tree/Leaf.h"

#include "support/RecordingConverters.h"

#include <gtest/gtest.h>

TEST(TransInfo, ObjectKeepsTheTextWithoutAWindow)
{
    Leaf leaf;
    addTranslationInfoItem(nullptr, &leaf, "1[音符：ド] ○", 3);
    EXPECT_EQ(leaf.getText(), "1[音符：ド] ○");
    // With no parent, no object and no window the call has nowhere to store the text and must
    // simply return.
    addTranslationInfoItem(nullptr, nullptr, "no object", 1);
}

TEST(TransInfo, WindowReceivesEveryItem)
{
    // From here on a window exists, so each call below reaches it as well as the leaf.
    RecordingTranslationInfo window;
    Leaf parent;
    Leaf child;
    addTranslationInfoItem(nullptr, &parent, "top", 1);
    addTranslationInfoItem(&parent, &child, "child", 3);
    ASSERT_EQ(window.items.size(), 2U);
    EXPECT_EQ(window.items[1].parent, &parent);
    EXPECT_EQ(window.items[1].leaf, &child);
    EXPECT_EQ(window.items[1].level, 3);
    EXPECT_EQ(child.getText(), "child");
}

TEST(TransInfo, LevelSuffixOnlyOnChildEntries)
{
    // The suffix needs both flags, as the next two lines show by turning off one at a time.
    EXPECT_EQ(TransInfoSink::itemLabel("text", 3, true, true), "text(L3)");
    EXPECT_EQ(TransInfoSink::itemLabel("text", 3, false, true), "text");
    EXPECT_EQ(TransInfoSink::itemLabel("text", 3, true, false), "text");
    // The level is cut to a signed byte before it is printed: 0x180 keeps only 0x80, which reads
    // as -128.
    EXPECT_EQ(TransInfoSink::itemLabel("text", 0x180, true, true), "text(L-128)");
}

TEST(TransInfo, LevelIsZeroWithoutSettings)
{
    EXPECT_EQ(translationMessageLevel(), 0);
    // While this object lives, the level is read from it instead of falling back to 0.
    RecordingEditorSettings settings;
    settings.messageLevel = 9;
    EXPECT_EQ(translationMessageLevel(), 9);
}
