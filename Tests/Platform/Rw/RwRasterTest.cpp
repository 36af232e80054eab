// Rasters: handles, views, locks and the pixel and palette encodings.
#include <gtest/gtest.h>

#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"

namespace {

// Checks how rasters are identified, created, viewed, locked and stored. A handle is a number that
// can be resolved back to its raster, and it must stop resolving once the raster is gone, even if
// a new one is created. The layout tests write through the pixel functions and then read the
// locked bytes directly, which pins down the memory format as well as the round trip. Successful
// locks are matched by unlocks before a raster is destroyed.
TEST(RwRasterTest, HandlesResolveUntilTheRasterIsDestroyed) {
  RwRaster* a = RwRasterCreate(4, 4, 0, rwRASTERTYPETEXTURE);
  RwRaster* b = RwRasterCreate(4, 4, 0, rwRASTERTYPETEXTURE);
  ASSERT_TRUE(a && b);
  RwUInt32 ha = RwRasterGetHandle(a);
  EXPECT_NE(ha, 0u);
  EXPECT_NE(ha, RwRasterGetHandle(b));
  EXPECT_EQ(RwRasterFromHandle(ha), a);
  RwRasterDestroy(a);
  EXPECT_EQ(RwRasterFromHandle(ha), nullptr);
  // Created after the first was destroyed, so it may well reuse the same memory; the handle must
  // differ even then.
  RwRaster* c = RwRasterCreate(4, 4, 0, rwRASTERTYPETEXTURE);
  EXPECT_NE(RwRasterGetHandle(c), ha);  // a new raster never answers to the old handle
  EXPECT_EQ(RwRasterFromHandle(0), nullptr);
  RwRasterDestroy(b);
  RwRasterDestroy(c);
}

TEST(RwRasterTest, CreateChecksSizesDepthsAndFormats) {
  // A requested depth of 0 leaves the choice to the raster type and format. The two output values
  // are not looked at when creation is expected to fail.
  struct Case {
    RwInt32 w, h, depth, flags;
    bool ok;
    RwInt32 depthOut, formatOut;
  } cases[] = {
      {640, 480, 0, rwRASTERTYPECAMERA, true, 32, rwRASTERFORMAT8888},
      {640, 480, 0, rwRASTERTYPEZBUFFER, true, 32, rwRASTERFORMAT32},
      {0, 0, 0, rwRASTERTYPECAMERA, true, 32, rwRASTERFORMAT8888},
      {16, 16, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT565, true, 16, rwRASTERFORMAT565},
      {16, 16, 8, rwRASTERTYPETEXTURE, true, 8, rwRASTERFORMATPAL8 | rwRASTERFORMAT8888},
      {16, 16, 4, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL4 | rwRASTERFORMAT1555, true, 4,
       rwRASTERFORMATPAL4 | rwRASTERFORMAT1555},
      {-1, 4, 0, rwRASTERTYPETEXTURE, false, 0, 0},
      {4, 4, 12, rwRASTERTYPETEXTURE, false, 0, 0},
      {4, 4, 16, rwRASTERTYPEZBUFFER, false, 0, 0},
  };
  for (const Case& c : cases) {
    RwRaster* r = RwRasterCreate(c.w, c.h, c.depth, c.flags);
    EXPECT_EQ(r != nullptr, c.ok) << c.w << "x" << c.h << " depth " << c.depth << " flags " << c.flags;
    if (r == nullptr) continue;
    EXPECT_EQ(RwRasterGetDepth(r), c.depthOut);
    EXPECT_EQ(RwRasterGetFormat(r), c.formatOut);
    RwRasterDestroy(r);
  }
}

TEST(RwRasterTest, SubRasterIsAViewOntoTheParentsRectangle) {
  RwRaster* parent = RwRasterCreate(16, 8, 0, rwRASTERTYPECAMERA);
  RwRaster* sub = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA);
  // The parent is 16 x 8. The cases are zero width, negative height, negative x, a right edge at
  // 13 + 4 = 17 and a bottom edge at 5 + 4 = 9.
  RwRect bad[] = {{0, 0, 0, 4}, {0, 0, 4, -1}, {-1, 0, 4, 4}, {13, 0, 4, 4}, {0, 5, 4, 4}};
  for (RwRect& r : bad) EXPECT_EQ(RwRasterSubRaster(sub, parent, &r), nullptr);
  RwRect rect = {4, 2, 8, 4};
  ASSERT_EQ(RwRasterSubRaster(sub, parent, &rect), sub);
  EXPECT_EQ(RwRasterGetWidth(sub), 8);
  // The view keeps the parent's stride, because its rows lie inside the parent's memory.
  EXPECT_EQ(RwRasterGetStride(sub), RwRasterGetStride(parent));
  RwUInt8* p = RwRasterLock(parent, 0, rwRASTERLOCKREAD);
  RwUInt8* s = RwRasterLock(sub, 0, rwRASTERLOCKREADWRITE);
  // Two rows down plus 4 pixels of 4 bytes each: the view points into the parent and holds no
  // copy.
  EXPECT_EQ(s, p + 2 * RwRasterGetStride(parent) + 4 * 4);
  EXPECT_NE(RwRasterLock(sub, 0, rwRASTERLOCKREAD), nullptr);  // twice is allowed
  EXPECT_EQ(RwRasterLock(sub, 1, rwRASTERLOCKREAD), nullptr);  // level 0 only
  // Two unlocks for the two locks that succeeded; the refused lock on level 1 needs none.
  RwRasterUnlock(sub);
  RwRasterUnlock(sub);
  RwRasterUnlock(parent);
  RwRasterDestroy(sub);
  RwRasterDestroy(parent);
}

TEST(RwRasterTest, SixteenBitEncodingsRoundTheWayThePixelOperationsExpect) {
  struct Case {
    RwInt32 format;
    RwUInt16 word;
    RwRGBA color;
  } decode[] = {
      {0x200, 0xF800, {255, 0, 0, 255}}, {0x100, 0x7F00, {255, 0, 0, 255}},
      {0x300, 0x3F00, {255, 0, 0, 109}}, {0xA00, 0xFC00, {255, 0, 0, 255}},  // bit 15 is ignored
      {0x100, 0x801F, {0, 0, 255, 255}},
  };
  // With the top bit clear, as in 0x3F00, the next three bits are the alpha: 3 of 7, and 3 * 255 /
  // 7 gives 109. With it set, as in 0x801F, the colour is opaque and has five bits per component.
  for (const Case& c : decode) {
    RwRGBA got = RwPixelDecode16(c.word, c.format);
    EXPECT_EQ(RwRGBAPack(got), RwRGBAPack(c.color)) << std::hex << c.word;
  }
  EXPECT_EQ(RwPixelEncode16({255, 0, 0, 255}, 0x200), 0xF800);
  // The top four bits are a clear form bit and three bits of alpha: 223 / 32 gives 6. From 224 on
  // the result would be 7, full alpha, so the opaque form with its finer colours is used.
  EXPECT_EQ(RwPixelEncode16({255, 0, 0, 223}, 0x100) >> 12, 6);          // translucent form
  EXPECT_EQ(RwPixelEncode16({255, 0, 0, 224}, 0x100) & 0x8000, 0x8000);  // opaque form
  EXPECT_EQ(RwPixelEncode16({255, 255, 255, 255}, 0xA00), 0x7FFF);
}

TEST(RwRasterTest, EachDepthStoresItsDocumentedLayout) {
  RwRGBA c = {0x12, 0x34, 0x56, 0x78};
  RwRaster* r32 = RwRasterCreate(2, 1, 32, rwRASTERTYPETEXTURE);
  // The second pixel is written, not the first, so the byte offset checked below also proves the
  // pixel size: 4 here, 3 at 24 bits and 2 at 16 bits.
  RwRasterPixelSet(r32, 1, 0, c);
  const RwUInt8* p = RwRasterLock(r32, 0, rwRASTERLOCKREAD);
  EXPECT_EQ(p[4], 0x12);
  EXPECT_EQ(p[7], 0x78);
  RwRaster* r24 = RwRasterCreate(2, 1, 24, rwRASTERTYPETEXTURE);
  RwRasterPixelSet(r24, 1, 0, c);
  p = RwRasterLock(r24, 0, rwRASTERLOCKREAD);
  EXPECT_EQ(p[3], 0x12);
  EXPECT_EQ(p[5], 0x56);
  // No alpha is stored at this depth, so the 0x78 written is lost and the pixel reads back opaque.
  EXPECT_EQ(RwRasterPixelGet(r24, 1, 0).alpha, 255);
  RwRaster* r16 = RwRasterCreate(2, 1, 16, rwRASTERTYPETEXTURE | rwRASTERFORMAT565);
  RwRasterPixelSet(r16, 1, 0, {255, 0, 0, 255});
  p = RwRasterLock(r16, 0, rwRASTERLOCKREAD);
  EXPECT_EQ(p[2], 0xF8);  // big-endian word
  EXPECT_EQ(p[3], 0x00);
  RwRaster* r4 = RwRasterCreate(3, 1, 4, rwRASTERTYPETEXTURE | rwRASTERFORMATPAL4 | rwRASTERFORMAT8888);
  RwUInt8* pal = RwRasterLockPalette(r4, rwRASTERLOCKWRITE);
  // Entries take 4 bytes in this format, so entry 5 starts at byte 20 with its red component.
  pal[5 * 4] = 200;
  RwRasterUnlockPalette(r4);
  RwRasterIndexSet(r4, 0, 0, 5);
  // Shares a byte with the pixel before it, so this write must leave the other four bits alone.
  RwRasterIndexSet(r4, 1, 0, 9);
  p = RwRasterLock(r4, 0, rwRASTERLOCKREAD);
  EXPECT_EQ(p[0], 0x59);  // the even x in the high nibble
  EXPECT_EQ(RwRasterPixelGet(r4, 0, 0).red, 200);
  // Each of the four was locked once above, so one unlock each balances them.
  for (RwRaster* r : {r32, r24, r16, r4}) {
    RwRasterUnlock(r);
    RwRasterDestroy(r);
  }
}

}  // namespace
