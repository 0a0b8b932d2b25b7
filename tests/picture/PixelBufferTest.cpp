// The cover's pixel array: open-count rules, the two setters' addressing, recounting a
// restored state, and the mapping of cover rows (bottom up) to texture rows (top down).
#include <gtest/gtest.h>

#include "CoverTestSupport.h"
#include "picture/PixelBuffer.h"

using cover_test::MakeBuffer;
using cover_test::OpaqueTexture;

TEST(PixelBuffer, FreshCoverIsClosedEvenWhereTheArtworkIsTransparent) {
    PixelBuffer b;
    b.Setup(OpaqueTexture(8, 4, 0)); // fully transparent artwork
    EXPECT_EQ(b.Width(), 8);
    EXPECT_EQ(b.Height(), 4);
    EXPECT_EQ(b.OpenCount(), 0);
    EXPECT_FLOAT_EQ(b.OpenArea(), 0.f);
    // Writing 0 over an already transparent pixel is no newly opened pixel.
    b.SetPixelAlpha(1, 1, 0);
    EXPECT_EQ(b.OpenCount(), 0);
    // A restored state counts every alpha-0 pixel.
    ASSERT_TRUE(b.SetPixels(b.Pixels()));
    EXPECT_EQ(b.OpenCount(), 32);
}

TEST(PixelBuffer, OpenCountFollowsEveryWrite) {
    PixelBuffer b = MakeBuffer(10, 10);
    b.SetPixelAlpha(3, 4, 0);
    b.SetPixelAlpha(3, 4, 0);
    EXPECT_EQ(b.OpenCount(), 1); // twice to 0 counts once
    b.SetPixelAlpha(3, 4, 5);
    EXPECT_EQ(b.OpenCount(), 0); // raised by the plain setter: no longer open
    b.SetPixelAlpha(3, 4, 0);
    b.TrySetPixelMinAlpha(3, 4, 200); // the lowering setter never raises
    EXPECT_EQ(b.GetPixelAlpha(3, 4), 0);
    EXPECT_EQ(b.OpenCount(), 1);
    b.TrySetPixelMinAlpha(5, 5, 1); // lowered but not open
    EXPECT_EQ(b.GetPixelAlpha(5, 5), 1);
    EXPECT_EQ(b.OpenCount(), 1);
    EXPECT_FLOAT_EQ(b.OpenArea(), 0.01f);
}

TEST(PixelBuffer, PlainSetterWrapsByLinearIndexAndLowerSetterClips) {
    PixelBuffer b = MakeBuffer(10, 10);
    b.SetPixelAlpha(12, 3, 0); // past the row end: row 4, column 2
    EXPECT_EQ(b.GetPixelAlpha(2, 4), 0);
    b.SetPixelAlpha(-1, 0, 7); // index -1: redirected to index 0
    EXPECT_EQ(b.GetPixelAlpha(0, 0), 7);
    b.SetPixelAlpha(0, 10, 9); // index 100: redirected to index 0
    EXPECT_EQ(b.GetPixelAlpha(0, 0), 9);
    EXPECT_EQ(b.OpenCount(), 1);

    PixelBuffer c = MakeBuffer(10, 10);
    for (auto [x, y] : {std::pair{-1, 0}, {10, 0}, {0, -1}, {0, 10}, {12, 3}}) c.TrySetPixelMinAlpha(x, y, 0);
    EXPECT_EQ(c.OpenCount(), 0);
    EXPECT_EQ(cover_test::FirstDifference(c, MakeBuffer(10, 10)), -1);
}

TEST(PixelBuffer, SetPixelsRefusesAnotherSize) {
    PixelBuffer b = MakeBuffer(4, 4);
    std::vector<uint8_t> wrong(4 * 4 * 4 - 4, 0);
    EXPECT_FALSE(b.SetPixels(wrong));
    EXPECT_FALSE(b.SetPixelsTopDown(wrong));
    EXPECT_EQ(b.OpenCount(), 0);
    PixelBuffer empty;
    EXPECT_FALSE(empty.SetPixels({}));
    EXPECT_FLOAT_EQ(empty.OpenArea(), 0.f); // no division by zero before the first Setup
    empty.SetPixelAlpha(0, 0, 0);           // no cover yet: ignored
    empty.UpdateTexture();
}

TEST(PixelBuffer, CoverRowsMapToTextureRowsTopDownAndOnlyChangedRowsUpload) {
    auto tex = OpaqueTexture(6, 5);
    PixelBuffer b;
    b.Setup(tex);
    // Cover row 0 is the bottom row: the texture's last row. The colour bytes came along.
    EXPECT_EQ(b.Pixels()[0 * 4 + 1], tex->Pixels()[(4 * 6 + 0) * 4 + 1]);
    tex->ClearDirty();

    b.UpdateTexture();
    EXPECT_FALSE(tex->IsDirty()); // nothing written, nothing to upload

    b.SetPixelAlpha(2, 0, 0);  // bottom row
    b.SetPixelAlpha(4, 1, 10); // next one up
    EXPECT_EQ(tex->Pixels()[(4 * 6 + 2) * 4 + 3], 255); // not copied before the upload
    b.UpdateTexture();
    ASSERT_TRUE(tex->IsDirty());
    EXPECT_EQ(tex->DirtyFirstRow(), 3);
    EXPECT_EQ(tex->DirtyLastRow(), 4);
    EXPECT_EQ(tex->Pixels()[(4 * 6 + 2) * 4 + 3], 0);
    EXPECT_EQ(tex->Pixels()[(3 * 6 + 4) * 4 + 3], 10);
    EXPECT_GT(b.DirtyRowLow(), b.DirtyRowHigh()); // cleared

    // A write in the middle marks just its own row, wherever earlier uploads were.
    b.SetPixelAlpha(1, 2, 0);
    EXPECT_EQ(b.DirtyRowLow(), 2);
    EXPECT_EQ(b.DirtyRowHigh(), 2);
    tex->ClearDirty();
    b.UpdateTexture();
    EXPECT_EQ(tex->DirtyFirstRow(), 2);
    EXPECT_EQ(tex->DirtyLastRow(), 2);

    // SetPixelsTopDown takes texture order: its first row is the cover's top row.
    std::vector<uint8_t> top(tex->PixelVector());
    top[3] = 0; // texture (0, 0): cover (0, 4)
    ASSERT_TRUE(b.SetPixelsTopDown(top));
    EXPECT_EQ(b.GetPixelAlpha(0, 4), 0);
    EXPECT_EQ(b.OpenCount(), 3);
}
