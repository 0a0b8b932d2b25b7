/*
 * Checks what a label shows of its tagged text and how its measured size reaches the layout. Small
 * node trees are built by hand, rebuilt where layout groups take part, and then read back. Sizes
 * are compared by ratio, so the font's exact metrics do not matter.
 */
#include <gtest/gtest.h>

#include "engine/ContentSizeFitter.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Text.h"

using namespace engine;

TEST(Text, RichTagsAreNotShownAndUnknownTagsStayAsText) {
    Node root("Root");
    Node& n = root.AddChild("Label");
    // The blanks on both sides of the sprite tag come out as one: "red" is followed by a single
    // blank and "5".
    auto& t = n.AddComponent<Text>("<b>Bold</b> and <color=#FF0000>red</color> <sprite=coin> 5 <i>x</i>", 30);
    EXPECT_EQ(t.PlainText(), "Bold and red 5 <i>x</i>");
    t.SetText("Ё\nЖ");
    EXPECT_EQ(t.PlainText(), "Ё\nЖ");
}

TEST(Text, PreferredSizeDrivesAFitterAndFollowsTextChanges) {
    Node root("Root");
    root.SetRootRect({720, 1280});
    Node& row = root.AddChild("Row");
    row.AddComponent<HorizontalLayoutGroup>();
    row.AddComponent<ContentSizeFitter>(ContentSizeFitter::FitMode::PreferredSize,
                                        ContentSizeFitter::FitMode::PreferredSize);
    Node& label = row.AddChild("Label");
    auto& text = label.AddComponent<Text>("Hi", 32);
    text.SetWrap(false);
    label.AddComponent<ContentSizeFitter>(ContentSizeFitter::FitMode::PreferredSize,
                                          ContentSizeFitter::FitMode::PreferredSize);
    LayoutGroup::ForceRebuild(root);
    float shortWidth = row.Size().x;
    EXPECT_GT(shortWidth, 10.f);
    text.SetText("A much longer greeting");
    LayoutGroup::ForceRebuild(root);
    // 22 characters against 2, so a factor of 3 leaves ample room for narrow letters.
    EXPECT_GT(row.Size().x, shortWidth * 3);
    EXPECT_NEAR(row.Size().y, label.Size().y, 0.5f);
}

TEST(Text, AHyphenInsideAWordIsAPlaceTheLineMayBreak) {
    Node root("Root");
    root.SetRootRect({720, 1280});
    Node& n = root.AddChild("Label");
    auto& t = n.AddComponent<Text>("Видео-подсказка", 28);
    EXPECT_EQ(t.PlainText(), "Видео-подсказка"); // no blank appears at the break point
    n.SetSize({2000, 200});
    const float oneLine = t.PreferredSize().y;
    n.SetSize({150, 200});
    // A factor of 1.5 lies between one line and two, whatever the exact line spacing.
    EXPECT_GT(t.PreferredSize().y, oneLine * 1.5f); // two lines in a narrow button
}
