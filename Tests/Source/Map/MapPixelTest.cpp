// Map pixel operations: the codecs (checked against the renderer's own decoder), clipping,
// palette compaction and building, fill, colour swap, palette overflow, and a golden grid of maps
// of every depth and encoding after a blit, a fill and a swap.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"
#include "Source/Map/MapPixelLocal.h"
#include "Source/Script/Script.h"
#include "Tests/Source/Map/MapTestMembers.h"
#include "Tests/Source/Map/MapTestPass.h"
#include "Tests/Support/LuaChunk.h"

namespace {

// A texture of the given depth and format with a pattern: paletted ones use entry (x + y) % n of
// an n-colour palette, direct ones a colour per pixel.
MbrPiTexture Pattern(int32_t w, int32_t h, int32_t depth, int32_t format) {
  MbrPiTexture t;
  t.name = "p" + std::to_string(depth) + "_" + std::to_string(format);
  t.width = w;
  t.height = h;
  t.depth = depth;
  t.format = format;
  t.filterAddressing = 0x1101;  // nearest, wrap
  // The casts wrap at 256: red repeats every 32 columns and blue every 64, so a row wider than 64
  // pixels repeats whole colours.
  auto colourAt = [](int32_t x, int32_t y) {
    return RwRGBA{uint8_t(x * 8), uint8_t(y * 8), uint8_t(255 - x * 4), uint8_t(255 - y * 2)};
  };
  if (depth <= 8) {
    int32_t n = 1 << depth;
    // Four-bit rows round up to whole bytes, so a width of 5 takes 3 bytes.
    t.stride = depth == 8 ? w : (w + 1) / 2;
    t.pixels.assign(size_t(t.stride) * h, 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t i = uint8_t((x + y) % n);
        // At four bits the even column goes in the high nibble and the odd one in the low, so row
        // 0 starts 0x01, 0x23. The OR relies on the pixels having been zeroed above.
        if (depth == 8)
          t.pixels[y * t.stride + x] = i;
        else
          t.pixels[y * t.stride + x / 2] |= (x & 1) ? i : uint8_t(i << 4);
      }
    // Red wraps after 16 entries and green after 32, so a 16-entry palette has distinct colours
    // while a 256-entry one repeats from entry 32 on.
    for (int32_t i = 0; i < n; ++i)
      t.palette.push_back(RwRGBA{uint8_t(i * 16), uint8_t(255 - i * 8), 64, 255});
  } else {
    t.stride = w * depth / 8;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        RwRGBA c = colourAt(x, y);
        if (depth == 32) {
          t.pixels.insert(t.pixels.end(), {c.red, c.green, c.blue, c.alpha});
        } else if (depth == 24) {
          t.pixels.insert(t.pixels.end(), {c.red, c.green, c.blue});
        } else {
          RwUInt16 word = RwPixelEncode16(c, format);
          // Sixteen-bit pixels are stored high byte first: 0xF800 becomes F8, 00.
          t.pixels.insert(t.pixels.end(), {uint8_t(word >> 8), uint8_t(word)});
        }
      }
  }
  return t;
}

class MapPixelTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // The swap list belongs to no single map, so pairs added by an earlier test would otherwise
    // apply in this one.
    VkeMapColSwapListReset();
  }
  void Load(uint32_t guid, const MbrPiTexture& t) {
    // With one texture in the dictionary, that texture is also the last, and so the one the map
    // takes.
    ASSERT_NE(MemberBytesLoad(guid, MapMemberBytes(MapIo(guid), MbrPiTexDictChunk({t}))), 0u) << t.name;
  }
  static RwRaster* Raster(uint32_t guid) { return VkiMapRasterGet(guid); }
  // Reads through the renderer's raster access and not through the map operations, so the check
  // does not depend on the code under test.
  static RwRGBA Px(uint32_t guid, int32_t x, int32_t y) { return RwRasterPixelGet(Raster(guid), x, y); }
  static int32_t Index(uint32_t guid, int32_t x, int32_t y) { return RwRasterIndexGet(Raster(guid), x, y); }
  // Packs red, green, blue and alpha into one number, so a colour is compared in a single check
  // that includes alpha.
  static uint32_t Word(RwRGBA c) {
    return (uint32_t(c.red) << 24) | (c.green << 16) | (c.blue << 8) | c.alpha;
  }
};

TEST_F(MapPixelTest, CodecsAgreeWithTheRenderersDecoder) {
  struct {
    uint16_t word;
    int32_t format;
    RwRGBA want;
  } table[] = {{0xF800, 0x200, {255, 0, 0, 255}}, {0x7F00, 0x100, {255, 0, 0, 255}},
               {0x3F00, 0x100, {255, 0, 0, 109}}, {0x8000 | 0x7C00, 0x300, {255, 0, 0, 255}},
               {0x7C00, 0xA00, {255, 0, 0, 255}}, {0x0842, 0x200, {8, 8, 16, 255}}};
  // Two rows show how narrow fields widen. Alpha 3 of 7 in 0x3F00 becomes 109. In 0x0842 red 1 and
  // blue 2 of 31 become 8 and 16, while green has six bits, so its 2 of 63 becomes 8.
  for (auto& row : table) {
    RwRGBA c;
    ASSERT_TRUE(MapPixelDecode16(row.word, row.format, &c));
    EXPECT_EQ(Word(c), Word(row.want)) << std::hex << row.word;
  }
  struct {
    RwRGBA colour;
    int32_t format;
    uint16_t want;
  } writes[] = {{{255, 0, 0, 255}, 0x200, 0xF800},
                {{255, 0, 0, 223}, 0x100, 0x6F00},
                {{255, 0, 0, 224}, 0x100, 0xFC00},
                {{255, 255, 255, 0}, 0xA00, 0x7FFF},
                {{0x11, 0x22, 0x33, 0x44}, 0x300, 0x2123}};
  // In formats 0x100 and 0x300 the alpha picks the layout. 223 >> 5 is 6, so the word has three
  // alpha bits and four per colour: 0x6F00. 224 >> 5 is 7, which counts as opaque and gives the
  // top bit and five per colour: 0xFC00. Format 0xA00 drops alpha, so white with alpha 0 is
  // 0x7FFF.
  for (auto& row : writes) {
    uint16_t w = 0;
    ASSERT_TRUE(MapPixelEncode16(row.colour, row.format, &w));
    EXPECT_EQ(w, row.want) << std::hex << row.format;
  }
  RwRGBA c;
  EXPECT_FALSE(MapPixelDecode16(0x1234, 0x400, &c)) << "other encodings convert nothing";
  // Every word of every encoding decodes as the renderer draws it.
  for (int32_t format : {0x100, 0x200, 0x300, 0xA00})
    for (uint32_t w = 0; w < 0x10000; ++w) {
      // Assertions end the test at the first bad word, where expectations could print up to 65536
      // failures for each format.
      ASSERT_TRUE(MapPixelDecode16(uint16_t(w), format, &c));
      ASSERT_EQ(Word(c), Word(RwPixelDecode16(uint16_t(w), format))) << std::hex << format << " " << w;
    }
}

TEST_F(MapPixelTest, BlitAndFillClipToBothMaps) {
  Load(0x600, Pattern(32, 16, 32, 0));
  Load(0x601, MbrPiTextureSolid("dst", 32, 16, {0, 0, 0, 255}));
  RwRect rect = {10, 10, 20, 5};
  // Source x -4 cuts four columns from the left and moves the destination start from 10 to 14 to
  // match. The source then has 16 columns left, so x 14 to 29 are written.
  VkeMapRectBlt(0x600, -4, 0, 0x601, &rect, 0);
  // 16 columns from source x 0 to x 14: the first lands at 14, nothing left of it changes.
  EXPECT_EQ(Word(Px(0x601, 14, 10)), Word(Px(0x600, 0, 0)));
  EXPECT_EQ(Word(Px(0x601, 29, 14)), Word(Px(0x600, 15, 4)));
  EXPECT_EQ(Word(Px(0x601, 13, 10)), Word(RwRGBA{0, 0, 0, 255}));
  EXPECT_EQ(Word(Px(0x601, 30, 10)), Word(RwRGBA{0, 0, 0, 255}));
  EXPECT_EQ(Word(Px(0x601, 14, 15)), Word(RwRGBA{0, 0, 0, 255})) << "the source's height ends it";
  // Five of the ten columns lie left of the map, so the fill covers x 0 to 4 and y 0 to 9.
  RwRect fill = {-5, 0, 10, 10};
  RwRGBA red = {255, 0, 0, 255};
  VkeMapRectColFill(0x601, &fill, &red, 0);
  EXPECT_EQ(Px(0x601, 4, 9).red, 255);
  EXPECT_EQ(Px(0x601, 5, 0).red, 0);
  EXPECT_EQ(Px(0x601, 0, 10).red, 0);
  // Empty results touch nothing.
  RwRGBA green = {0, 255, 0, 255};
  // In order: wholly left of the map, starting at its right edge, zero width, and starting at its
  // bottom edge.
  for (RwRect r : {RwRect{-10, 0, 10, 4}, RwRect{32, 0, 4, 4}, RwRect{0, 0, 0, 4}, RwRect{3, 16, 4, 4}})
    VkeMapRectColFill(0x601, &r, &green, 0);
  RwRect whole = {0, 0, 32, 16};
  // Source x 40 lies beyond the 32-pixel source, so no columns are left to copy.
  VkeMapRectBlt(0x600, 40, 0, 0x601, &whole, 0);
  // Green 255 can come only from the fills above: the copied pattern reaches at most 15 * 8 = 120,
  // and the red and black pixels have none.
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 32; ++x) ASSERT_NE(Px(0x601, x, y).green, 255) << x << "," << y;
  // An identifier with no map behind it must make either call return without touching anything.
  VkeMapRectColFill(0x7777, &whole, &green, 0);
  VkeMapRectBlt(0x7777, 0, 0, 0x601, &whole, 0);
}

TEST_F(MapPixelTest, PalettesAreCompactedFromTheOffsetInFirstAppearanceOrder) {
  MbrPiTexture src = Pattern(4, 1, 8, 0x2000 | 0x500);
  // Index 7 appears twice to show that it gets one entry. Index 9 lies outside the three-pixel
  // rectangle, so it must not take one.
  src.pixels = {7, 3, 7, 9};
  Load(0x610, src);
  Load(0x611, Pattern(4, 4, 8, 0x2000 | 0x100));
  RwRect rect = {0, 0, 3, 1};
  // 272 modulo 256 is 16, so the first new colour, entry 7, lands at 16 and the next, entry 3, at
  // 17.
  VkeMapRectBlt(0x610, 0, 0, 0x611, &rect, 16 + 256);  // the offset is taken modulo 256
  EXPECT_EQ(Index(0x611, 0, 0), 16);
  EXPECT_EQ(Index(0x611, 1, 0), 17);
  EXPECT_EQ(Index(0x611, 2, 0), 16);
  // Entries here take two bytes each, so entry 16 is at byte 32 and entry 17 at byte 34.
  const RwUInt8* pal = RwRasterLockPalette(Raster(0x611), rwRASTERLOCKREAD);
  // Entries 16 and 17 hold source entries 7 and 3, in the destination's RGB5A3.
  RwRGBA want7 = MapPixelQuantise(src.palette[7], 0x100), want3 = MapPixelQuantise(src.palette[3], 0x100);
  EXPECT_EQ(Word(RwPaletteEntryDecode(pal + 32, 0x2100)), Word(want7));
  EXPECT_EQ(Word(RwPaletteEntryDecode(pal + 34, 0x2100)), Word(want3));
  RwRasterUnlockPalette(Raster(0x611));
}

TEST_F(MapPixelTest, DirectIntoPalettedAndBack) {
  MbrPiTexture direct = Pattern(4, 1, 32, 0);
  // Four pixels with three colours, the first one repeated. From offset 2 they become indices 2,
  // 3, 2, 4.
  direct.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 9, 9, 9, 9};
  Load(0x620, direct);
  Load(0x621, Pattern(8, 2, 4, 0x4000 | 0x500));
  Load(0x622, MbrPiTextureSolid("back", 4, 1, {0, 0, 0, 0}));
  RwRect rect = {2, 1, 4, 1};
  // Nibbles outside the rectangle keep their indices.
  int32_t before1 = Index(0x621, 1, 1), before6 = Index(0x621, 6, 1), above = Index(0x621, 2, 0);
  VkeMapRectBlt(0x620, 0, 0, 0x621, &rect, 2);
  EXPECT_EQ(Index(0x621, 2, 1), 2);
  EXPECT_EQ(Index(0x621, 3, 1), 3);
  EXPECT_EQ(Index(0x621, 4, 1), 2);
  EXPECT_EQ(Index(0x621, 5, 1), 4);
  EXPECT_EQ(Index(0x621, 1, 1), before1);
  EXPECT_EQ(Index(0x621, 6, 1), before6);
  EXPECT_EQ(Index(0x621, 2, 0), above);
  RwRect back = {0, 0, 4, 1};
  // The copy back gives exact colours, alpha included, because this palette stores four full bytes
  // per entry and so nothing was rounded on the way in.
  VkeMapRectBlt(0x621, 2, 1, 0x622, &back, 0);
  for (int32_t x = 0; x < 4; ++x)
    EXPECT_EQ(Word(Px(0x622, x, 0)), Word(Px(0x620, x, 0))) << "the colours came back, pixel " << x;
}

TEST_F(MapPixelTest, PaletteOverflowWritesNothingOutside) {
  // Five colours from offset 14 of a 16-entry palette: entries 14 and 15 only.
  MbrPiTexture src = Pattern(5, 1, 32, 0);
  Load(0x630, src);
  Load(0x631, Pattern(8, 1, 4, 0x4000 | 0x500));
  const RwUInt8* pal = RwRasterLockPalette(Raster(0x631), rwRASTERLOCKREAD);
  RwRasterUnlockPalette(Raster(0x631));
  // Copies the palette's 16 entries of four bytes each, since the blit changes the palette in
  // place.
  std::vector<uint8_t> before(pal, pal + 16 * 4);
  RwRect rect = {0, 0, 5, 1};
  // The five pixels want entries 14 to 18. Only 14 and 15 exist, so the other three colours are
  // dropped, while their pixels still get an index cut to four bits.
  VkeMapRectBlt(0x630, 0, 0, 0x631, &rect, 14);
  pal = RwRasterLockPalette(Raster(0x631), rwRASTERLOCKREAD);
  EXPECT_EQ(Word(RwPaletteEntryDecode(pal + 14 * 4, 0x4500)), Word(Px(0x630, 0, 0)));
  EXPECT_EQ(Word(RwPaletteEntryDecode(pal + 15 * 4, 0x4500)), Word(Px(0x630, 1, 0)));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 14 * 4, pal)) << "entries below the offset";
  RwRasterUnlockPalette(Raster(0x631));
  EXPECT_EQ(Index(0x631, 2, 0), 0) << "index 16 keeps its low nibble";
  // 300 distinct colours into an 8-bit map: the palette holds 256, the rest take the last entry.
  Load(0x632, Pattern(300, 1, 32, 0));
  // The pattern repeats its colours after 64 columns, so each pixel is overwritten with its own x
  // split over red and green: 299 becomes red 43, green 1.
  for (int32_t x = 0; x < 300; ++x)
    RwRasterPixelSet(Raster(0x632), x, 0, {uint8_t(x), uint8_t(x >> 8), 0, 255});
  Load(0x633, Pattern(300, 1, 8, 0x2000 | 0x500));
  RwRect wide = {0, 0, 300, 1};
  VkeMapRectBlt(0x632, 0, 0, 0x633, &wide, 0);
  EXPECT_EQ(Index(0x633, 255, 0), 255);
  // Columns 256 to 299 find the palette full and share index 255. Unlike the four-bit case above,
  // the index does not wrap round to 0.
  EXPECT_EQ(Index(0x633, 299, 0), 255);
  EXPECT_EQ(Word(Px(0x633, 254, 0)), Word(RwRGBA{254, 0, 0, 255}));
}

TEST_F(MapPixelTest, ColourSwapByPaletteOrByPixel) {
  // A paletted map changes palette entries, so the same entry changes outside the rectangle too.
  Load(0x640, Pattern(8, 8, 4, 0x4000 | 0x500));
  // Pixel (3, 0) uses entry (3 + 0) % 16 = 3 and lies inside the rectangle, which is what brings
  // that entry into the swap.
  RwRGBA entry3 = Px(0x640, 3, 0), to = {1, 2, 3, 255};
  int32_t x3 = 0, y3 = 3;  // (0, 3) uses entry 3 as well, outside the rectangle below
  ASSERT_EQ(Word(Px(0x640, x3, y3)), Word(entry3));
  VkeMapColSwapListAdd(&entry3, &to);
  RwRect rect = {2, 0, 4, 2};
  VkeMapRectColSwap(0x640, &rect, false);
  EXPECT_EQ(Word(Px(0x640, 3, 0)), Word(to));
  EXPECT_EQ(Word(Px(0x640, x3, y3)), Word(to));
  // 565: the from-colour matches the decoded pixel after quantising; alpha is ignored on request.
  Load(0x641, Pattern(4, 4, 16, 0x200));
  RwRGBA pixel = Px(0x641, 1, 1);
  // Sets the low bits that 565 drops: three for red and blue, two for green. Red 8 becomes 15,
  // which still quantises to 8, so only alpha keeps this colour from matching.
  RwRGBA from = {uint8_t(pixel.red | 7), uint8_t(pixel.green | 3), uint8_t(pixel.blue | 7), 17};
  RwRGBA white = {255, 255, 255, 255};
  VkeMapColSwapListReset();
  VkeMapColSwapListAdd(&from, &white);
  RwRect all = {0, 0, 4, 4};
  VkeMapRectColSwap(0x641, &all, false);
  EXPECT_NE(Word(Px(0x641, 1, 1)), Word(white)) << "alpha 17 differs from 255";
  VkeMapRectColSwap(0x641, &all, true);
  EXPECT_EQ(Word(Px(0x641, 1, 1)), Word(white));
  // A full list ignores further pairs.
  VkeMapColSwapListReset();
  RwRGBA none = {9, 9, 9, 9};
  // Fills all 256 places with pairs that turn a colour into itself, so they change nothing even
  // where they match. The pair added next is the 257th and has to be dropped.
  for (int32_t i = 0; i < 256; ++i) VkeMapColSwapListAdd(&none, &none);
  RwRGBA p2 = Px(0x641, 2, 2);
  VkeMapColSwapListAdd(&p2, &white);
  VkeMapRectColSwap(0x641, &all, true);
  EXPECT_NE(Word(Px(0x641, 2, 2)), Word(white));
}

TEST_F(MapPixelTest, GlobalsReachTheOperations) {
  // The script state must exist before the map module registers its globals in it.
  VkiScriptShellBoot();
  VkiMapModuleRegister();
  Load(0x650, MbrPiTextureSolid("s", 4, 4, {0, 0, 0, 255}));
  lua_State* L = VkiScriptStateGet();
  // Map 1616 is 0x650. The fill colours a 2 by 2 square at (1, 1), the swap changes only its pixel
  // (2, 2), and the blit copies (1, 1), which still has the fill colour, to (0, 0).
  const char* script =
      "VkgMapRectColFill(1616, 1, 1, 2, 2, 200, 100, 50, 255, 0) "
      "VkgMapColSwapListAdd(200, 100, 50, 255, 7, 7, 7, 255) VkgMapRectColSwap(1616, 2, 2, 1, 1, false) "
      "VkgMapColSwapListReset() VkgMapRectBlt(1616, 1, 1, 1616, 0, 0, 1, 1, 0)";
  ASSERT_EQ(LuaSourceLoad(L, script, "=test"), 0);
  // A failed call leaves its message on top of the stack, which is what gets printed.
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
  EXPECT_EQ(Word(Px(0x650, 1, 1)), Word(RwRGBA{200, 100, 50, 255}));
  EXPECT_EQ(Word(Px(0x650, 2, 2)), Word(RwRGBA{7, 7, 7, 255}));
  EXPECT_EQ(Word(Px(0x650, 0, 0)), Word(RwRGBA{200, 100, 50, 255})) << "a blit of a map onto itself";
  VkiScriptShellQuit();
}

// Seven maps, one per depth and encoding, each given a blit from a patterned map, a fill and a
// swap, then drawn side by side.
TEST_F(MapPixelTest, GoldenGridOfEveryDepthAndEncoding) {
  struct {
    int32_t depth, format;
  } kinds[] = {{4, 0x4000 | 0x500}, {8, 0x2000 | 0x100}, {16, 0x200}, {16, 0xA00},
               {16, 0x300},         {24, 0x600},         {32, 0}};
  Load(0x660, Pattern(16, 16, 32, 0));
  RwRGBA fillColour = {255, 255, 255, 255}, swapTo = {255, 0, 255, 255};
  // Seven maps drawn 32 pixels wide fill the 224-pixel width exactly.
  TestPass pass(224, 64);
  pass.Begin();
  uint32_t guid = 0x661;
  for (auto& k : kinds) {
    Load(guid, Pattern(16, 16, k.depth, k.format));
    RwRect blt = {8, 0, 8, 8};
    // Copies the source's lower left 8 by 8 block to the upper right. Its 64 colours do not fit
    // the four-bit map, which has only entries 4 to 15 from this offset, so the picture covers
    // palette overflow too.
    VkeMapRectBlt(0x660, 0, 8, guid, &blt, 4);
    RwRect fill = {0, 12, 6, 4};
    VkeMapRectColFill(guid, &fill, &fillColour, 1);
    // Read after the blit and the fill, and as the map decodes it, so the swap has a match in each
    // format whatever rounding it applies.
    RwRGBA corner = Px(guid, 0, 0);
    // Without the reset, the corner colours of the maps before would be swapped in this one as
    // well.
    VkeMapColSwapListReset();
    VkeMapColSwapListAdd(&corner, &swapTo);
    RwRect swap = {0, 0, 4, 4};
    VkeMapRectColSwap(guid, &swap, false);
    // Each map gets its own 32-pixel column and is drawn at twice its size; the last starts at 6 *
    // 32 = 192.
    RwRect place = {int32_t(guid - 0x661) * 32, 16, 32, 32};
    VkeMapRectFit(guid, &place);
    VkeMapRender(guid);
    ++guid;
  }
  pass.End();
  pass.ExpectGolden("map_pixels");
}

}  // namespace
