// Textures and dictionaries: reference counts, moves, visits, and the 0x23 chunk round trip.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/RtPITexD/RtPITexD.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTexture.h"

namespace {

// Drives textures, texture dictionaries and the platform-independent dictionary chunk through
// their public calls. Named supplies textures, and Pattern fills rasters with values that differ
// from pixel to pixel. RoundTrip then writes a dictionary into a byte vector and reads it back, so
// a test can compare both copies or damage the bytes in between. Bytes, Image and ReadFixture
// build chunks by hand for layouts the writer is not asked to produce, and pass them through the
// same RoundTrip::Read. The last test registers a texture plugin, whose slot exists only in
// textures created after the registration.
RwTexture* Named(const char* name, RwRaster* raster = nullptr) {
  if (raster == nullptr) raster = RwRasterCreate(2, 2, 0, rwRASTERTYPETEXTURE);
  return RwTextureSetName(RwTextureCreate(raster), name);
}

TEST(RwTextureTest, ReferencesKeepATextureAndItsRasterAlive) {
  RwTexDictionary* dict = RwTexDictionaryCreate();
  // The current dictionary is global state, so it is saved here and put back at the end for the
  // tests that follow.
  RwTexDictionary* old = RwTexDictionaryGetCurrent();
  RwTexDictionarySetCurrent(dict);
  RwTexture* t = Named("grass");
  // The raster is remembered by handle, not by pointer: after the last reference goes, a pointer
  // would dangle, while looking up the handle gives null.
  RwUInt32 raster = RwRasterGetHandle(RwTextureGetRaster(t));
  RwTexDictionaryAddTexture(dict, t);
  RwTexture* found = RwTextureRead("grass", nullptr);  // the look-up of clump reads takes a reference
  ASSERT_EQ(found, t);
  // One reference from creation and one from the read. Adding to the dictionary takes over the
  // creator's reference and does not count again.
  EXPECT_EQ(RwTextureGetRefCount(t), 2);
  EXPECT_EQ(RwTextureRead("sand", nullptr), nullptr);
  RwTexDictionaryDestroy(dict);  // the dictionary lets go; the reader's reference remains
  EXPECT_EQ(RwTexDictionaryGetCurrent(), nullptr);
  EXPECT_EQ(RwTextureGetDictionary(t), nullptr);
  EXPECT_NE(RwRasterFromHandle(raster), nullptr);
  RwTextureDestroy(t);
  EXPECT_EQ(RwRasterFromHandle(raster), nullptr);
  RwTexDictionarySetCurrent(old);
}

// The low byte is the filter, the next four bits are U and the four after them are V; a V of 0
// takes the value of U. So 0x3201 gives 1, 2, 3, while 0x0306 gives filter 6, U 3 and V 3. In
// 0x10004 the bit above V must not leak into any field.
TEST(RwTextureTest, FilterAndAddressingWordSplitsWithVFallingBackToU) {
  struct Case {
    RwUInt32 word, filter, u, v;
  } cases[] = {{0x1102, 2, 1, 1}, {0x3201, 1, 2, 3}, {0x0306, 6, 3, 3}, {0x10004, 4, 0, 0}};
  RwTexture* t = Named("w");
  for (const Case& c : cases) {
    RwTextureSetFilterAddressing(t, c.word);
    EXPECT_EQ(RwTextureGetFilterMode(t), c.filter) << std::hex << c.word;
    EXPECT_EQ(RwTextureGetAddressingU(t), c.u) << std::hex << c.word;
    EXPECT_EQ(RwTextureGetAddressingV(t), c.v) << std::hex << c.word;
  }
  RwTextureDestroy(t);
}

TEST(RwTextureTest, AddMovesBetweenDictionariesAndVisitsSurviveMoves) {
  RwTexDictionary* a = RwTexDictionaryCreate();
  RwTexDictionary* b = RwTexDictionaryCreate();
  for (const char* n : {"one", "two", "three"}) RwTexDictionaryAddTexture(a, Named(n));
  struct Move {
    RwTexDictionary* to;
    std::vector<std::string> seen;
  } move{b, {}};
  // The callback takes the visited texture out of the list being walked, so the walk must not
  // depend on that texture's link once the callback has run. Adding returns the texture, and this
  // non-null result keeps the visit going.
  RwTexDictionaryForAllTextures(
      a,
      [](RwTexture* t, void* data) {
        Move* m = static_cast<Move*>(data);
        m->seen.push_back(RwTextureGetName(t));
        return RwTexDictionaryAddTexture(m->to, t);
      },
      &move);
  EXPECT_EQ(move.seen, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(RwTexDictionaryCount(a), 0);
  EXPECT_EQ(RwTexDictionaryCount(b), 3);
  int visited = 0;
  // The pointer made from 1 is just a non-null "go on" marker and is not to be dereferenced. The
  // counter reaches 2 on the second texture, and the null returned there leaves the third
  // unvisited.
  RwTexDictionaryForAllTextures(
      b, [](RwTexture*, void* n) { return ++*static_cast<int*>(n) == 2 ? nullptr : (RwTexture*)1; },
      &visited);
  EXPECT_EQ(visited, 2);  // a null return ends the visit
  RwTexDictionaryDestroy(a);
  RwTexDictionaryDestroy(b);
}

// A dictionary written to memory and read back, with the bytes consumed.
struct RoundTrip {
  // Holds the outer 12-byte chunk header as well as the body, so offsets into it count from the
  // header's first byte.
  std::vector<RwUInt8> bytes;
  // Gives null if the header cannot be read, if the chunk has another type or if the body fails to
  // parse. The caller owns the dictionary returned. `consumed` is set in each of these cases.
  RwTexDictionary* Read(RwUInt32* consumed) {
    RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RwChunkHeaderInfo info;
    RwTexDictionary* d = nullptr;
    if (RwStreamReadChunkHeaderInfo(s, &info) && info.type == rwID_PITEXDICTIONARY) {
      d = RtPITexDictionaryStreamReadChunk(s, info.length);
    }
    // Closing the memory stream reports through `end` how far it got, which shows whether the
    // reader stopped exactly at the chunk's end.
    RwMemory end{nullptr, 0};
    RwStreamClose(s, &end);
    *consumed = end.length;
    return d;
  }
  // Returns void because ASSERT_NE can only be used in a void function; a failure there ends
  // Write, not the test that called it.
  void Write(RwTexDictionary* dict) {
    // The stream writes into this fixed block, so the vector gets its full size first: 12 bytes of
    // chunk header plus the body size the library computes.
    bytes.assign(12 + RtPITexDictionaryStreamGetSize(dict), 0);
    RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &mem);
    ASSERT_NE(RtPITexDictionaryStreamWrite(dict, s), nullptr);
    RwStreamClose(s, nullptr);
  }
};

RwRaster* Pattern(RwInt32 w, RwInt32 h, RwInt32 depth, RwInt32 format) {
  RwRaster* r = RwRasterCreate(w, h, depth, rwRASTERTYPETEXTURE | format);
  if (depth <= 8) {
    RwUInt8* pal = RwRasterLockPalette(r, rwRASTERLOCKWRITE);
    // Red repeats every 16 entries, as i * 16 wraps in a byte, but green falls by one per entry
    // and keeps all 256 entries apart.
    for (int i = 0; i < (1 << depth); ++i) {
      RwPaletteEntryEncode(pal + i * RwPaletteEntrySize(format), format,
                           {RwUInt8(i * 16), RwUInt8(255 - i), RwUInt8(i * 3), 255});
    }
    RwRasterUnlockPalette(r);
  }
  for (RwInt32 y = 0; y < h; ++y) {
    for (RwInt32 x = 0; x < w; ++x) {
      // Palette rasters store indices, wrapped to the palette's size: pixel (4, 2) gives 34, which
      // stays 34 at depth 8 and becomes 2 at depth 4.
      if (depth <= 8)
        RwRasterIndexSet(r, x, y, (x * 7 + y * 3) % (1 << depth));
      else
        RwRasterPixelSet(r, x, y, {RwUInt8(x * 40), RwUInt8(y * 50), RwUInt8(x * y), RwUInt8(255 - x)});
    }
  }
  return r;
}

TEST(RtPITexDTest, EveryDepthAndFormatSurvivesTheRoundTripExactly) {
  // The odd width makes rows end off a boundary: 15 bytes at depth 24, and two and a half bytes at
  // depth 4.
  struct Case {
    RwInt32 w, h, depth, format;
  } cases[] = {
      {5, 3, 32, rwRASTERFORMAT8888},
      {5, 3, 24, rwRASTERFORMAT888},
      {5, 3, 16, rwRASTERFORMAT565},
      {5, 3, 16, rwRASTERFORMAT1555},
      {5, 3, 16, rwRASTERFORMAT555},
      {5, 3, 8, rwRASTERFORMATPAL8 | rwRASTERFORMAT8888},
      {5, 3, 8, rwRASTERFORMATPAL8 | rwRASTERFORMAT4444},
      {5, 3, 4, rwRASTERFORMATPAL4 | rwRASTERFORMAT565},
      {6, 2, 4, rwRASTERFORMATPAL4 | rwRASTERFORMAT888},
  };
  for (const Case& c : cases) {
    RwTexDictionary* dict = RwTexDictionaryCreate();
    RwTexture* t = Named("tex", Pattern(c.w, c.h, c.depth, c.format));
    RwTextureSetFilterAddressing(t, 0x3201);
    RwTexDictionaryAddTexture(dict, t);
    RoundTrip trip;
    trip.Write(dict);
    RwUInt32 consumed = 0;
    RwTexDictionary* back = trip.Read(&consumed);
    ASSERT_NE(back, nullptr) << c.depth << " " << c.format;
    EXPECT_EQ(consumed, trip.bytes.size());
    RwTexture* u = RwTexDictionaryFindNamedTexture(back, "tex");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(RwTextureGetFilterAddressing(u), 0x3201u);
    RwRaster* a = RwTextureGetRaster(t);
    RwRaster* b = RwTextureGetRaster(u);
    EXPECT_EQ(RwRasterGetDepth(b), c.depth);
    EXPECT_EQ(RwRasterGetFormat(b), RwRasterGetFormat(a));
    for (RwInt32 y = 0; y < c.h; ++y) {
      for (RwInt32 x = 0; x < c.w; ++x) {
        // Both sides are decoded from rasters, so precision lost when Pattern encoded into a
        // 16-bit format is the same in each; only a change made by the stream shows up.
        EXPECT_EQ(RwRGBAPack(RwRasterPixelGet(a, x, y)), RwRGBAPack(RwRasterPixelGet(b, x, y)))
            << "depth " << c.depth << " format " << c.format << " at " << x << "," << y;
      }
    }
    RwTexDictionaryDestroy(dict);
    RwTexDictionaryDestroy(back);
  }
}

TEST(RtPITexDTest, DamagedOrTruncatedChunksFailCleanlyAndTrailingBytesAreSkipped) {
  RwTexDictionary* dict = RwTexDictionaryCreate();
  RwTexDictionaryAddTexture(dict, Named("a", Pattern(4, 4, 8, rwRASTERFORMATPAL8 | rwRASTERFORMAT8888)));
  RwTexDictionaryAddTexture(dict, Named("b", Pattern(3, 3, 32, rwRASTERFORMAT8888)));
  RoundTrip trip;
  trip.Write(dict);
  RwUInt32 consumed;
  // Starts at 12 so that the outer header stays whole and still claims the full length while the
  // body runs out. Steps of 7 make the cuts fall inside headers, fields, pixels and palettes
  // alike.
  for (size_t cut = 12; cut < trip.bytes.size(); cut += 7) {
    RoundTrip shorter{std::vector<RwUInt8>(trip.bytes.begin(), trip.bytes.begin() + long(cut))};
    EXPECT_EQ(shorter.Read(&consumed), nullptr) << cut;
  }
  // A length that claims four more bytes than the body uses: they are skipped, not parsed.
  RoundTrip longer{trip.bytes};
  longer.bytes.insert(longer.bytes.end(), {1, 2, 3, 4});
  // Byte 4 is the low byte of the outer length. Nothing carries into byte 5, so this holds only
  // while the low byte is below 252.
  longer.bytes[4] += 4;
  RwTexDictionary* back = longer.Read(&consumed);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(consumed, longer.bytes.size());
  EXPECT_EQ(RwTexDictionaryCount(back), 2);
  RwTexDictionaryDestroy(back);
  // An image whose stride claims more than the chunk holds.
  RoundTrip bad{trip.bytes};
  // The terms add up to 56: 12 for the outer header, 4 for the two leading 16-bit words, 4 for the
  // image count, 12 each for the image and struct headers, and 12 for width, height and depth.
  bad.bytes[4 + 12 + 4 + 12 + 12 + 12] = 0xFF;  // the first image's stride, low byte
  EXPECT_EQ(bad.Read(&consumed), nullptr);
  RwTexDictionaryDestroy(dict);
}

}  // namespace

namespace {

// Little-endian fixture bytes for dictionaries written by other tools.
struct Bytes {
  std::vector<RwUInt8> b;
  // Shifting puts the low byte first on any host: 0x1102 becomes 02 11 00 00.
  Bytes& U32(RwUInt32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(RwUInt8(v >> (8 * i)));
    return *this;
  }
  Bytes& U16(RwUInt32 v) {
    b.push_back(RwUInt8(v));
    b.push_back(RwUInt8(v >> 8));
    return *this;
  }
  Bytes& Raw(std::initializer_list<RwUInt8> v) {
    b.insert(b.end(), v);
    return *this;
  }
  Bytes& Fill(size_t n, RwUInt8 v) {
    b.insert(b.end(), n, v);
    return *this;
  }
  // The size goes in front of the body, so `body` must be complete before the call. It must also
  // be another object than this one, which grows as the header is appended.
  Bytes& Chunk(RwUInt32 type, const Bytes& body) {
    U32(type).U32(RwUInt32(body.b.size())).U32(0x1C020000u);
    b.insert(b.end(), body.b.begin(), body.b.end());
    return *this;
  }
};

// Only the four size words sit in a struct chunk; pixels and palette follow it loose, inside the
// outer image chunk. Palette entry i has red i * 10, which lets a test tell from a colour which
// index was used.
Bytes Image(RwInt32 w, RwInt32 h, RwInt32 depth, RwInt32 stride, const Bytes& pixels,
            RwInt32 paletteEntries) {
  Bytes st, img;
  st.U32(RwUInt32(w)).U32(RwUInt32(h)).U32(RwUInt32(depth)).U32(RwUInt32(stride));
  img.Chunk(0x01, st);
  img.b.insert(img.b.end(), pixels.b.begin(), pixels.b.end());
  for (RwInt32 i = 0; i < paletteEntries; ++i) img.Raw({RwUInt8(i * 10), RwUInt8(i), 0, 255});
  return Bytes().Chunk(0x18, img);
}

// Expects the whole chunk to be consumed, even when the dictionary comes back null.
RwTexDictionary* ReadFixture(const Bytes& body, RwUInt32* consumed) {
  RoundTrip trip;
  trip.bytes = Bytes().Chunk(0x23, body).b;
  RwTexDictionary* d = trip.Read(consumed);
  EXPECT_EQ(*consumed, trip.bytes.size());
  return d;
}

TEST(RtPITexDTest, LegacyFormatWithOneIndexPerByteAndPaddedRows) {
  Bytes body;
  // One texture; the second word is 0 here and 1 in the fixture of the next test, whose layout
  // differs.
  body.U16(1).U16(0);
  Bytes name;
  // The name fills a fixed field of 32 bytes, 3 letters and 29 zeros, and has no chunk header of
  // its own.
  name.Raw({'o', 'l', 'd'}).Fill(29, 0);
  body.b.insert(body.b.end(), name.b.begin(), name.b.end());
  body.Fill(32, 0).U32(1).U32(0);
  Bytes pixels;
  pixels.Raw({1, 2, 3, 0xCD, 4, 5, 15, 0xCD});  // 3 x 2, one index per byte, rows padded to 4
  Bytes image = Image(3, 2, 4, 4, pixels, 16);
  body.b.insert(body.b.end(), image.b.begin(), image.b.end());
  RwUInt32 consumed = 0;
  RwTexDictionary* d = ReadFixture(body, &consumed);
  ASSERT_NE(d, nullptr);
  RwRaster* r = RwTextureGetRaster(RwTexDictionaryFindNamedTexture(d, "old"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RwRasterGetDepth(r), 4);
  EXPECT_EQ(RwRasterIndexGet(r, 2, 0), 3);
  // The second row starts at byte 4. Reading the rows as if packed would start it at the 0xCD
  // filler and miss the 15.
  EXPECT_EQ(RwRasterIndexGet(r, 2, 1), 15);
  EXPECT_EQ(RwRasterPixelGet(r, 0, 1).red, 40);  // palette entry 4
  RwTexDictionaryDestroy(d);
}

TEST(RtPITexDTest, CurrentFormatKeepsLevelZeroOfAWideStrideAndSkipsUnknownChunks) {
  Bytes texture, st, ext;
  st.U32(0x1102);
  texture.Chunk(0x01, st)
      .Chunk(0x02, Bytes().Raw({'w', 'i', 'd', 'e', 0, 0, 0, 0}))
      .Chunk(0x02, Bytes().Fill(4, 0));
  ext.Chunk(0x0253F2FE, Bytes().Raw({9, 9, 9}));  // a vendor's private plugin: skipped
  texture.Chunk(0x03, ext);
  Bytes level0, level1;
  level0.Raw({10, 20, 30, 40, 50, 60, 70, 80}).Fill(8, 0xEE);  // 2 x 1 at depth 32, stride 16
  level1.Raw({1, 2, 3, 4});
  Bytes body;
  // One texture with two images. Both must be read past to reach the texture chunk behind them,
  // though only the first is kept.
  body.U16(1).U16(1).U32(2);
  Bytes i0 = Image(2, 1, 32, 16, level0, 0), i1 = Image(1, 1, 32, 4, level1, 0);
  body.b.insert(body.b.end(), i0.b.begin(), i0.b.end());
  body.b.insert(body.b.end(), i1.b.begin(), i1.b.end());
  body.Chunk(0x06, texture);
  RwUInt32 consumed = 0;
  RwTexDictionary* d = ReadFixture(body, &consumed);
  ASSERT_NE(d, nullptr);
  RwTexture* t = RwTexDictionaryFindNamedTexture(d, "wide");
  ASSERT_NE(t, nullptr);
  RwRaster* r = RwTextureGetRaster(t);
  EXPECT_EQ(RwRasterGetWidth(r), 2);
  EXPECT_EQ(RwRasterGetFormat(r), rwRASTERFORMAT8888);
  // Pixel 1 begins at byte 4 of the row, so it holds 50, 60, 70, 80; the 0xEE bytes beyond the 8
  // used ones must not appear.
  EXPECT_EQ(RwRGBAPack(RwRasterPixelGet(r, 1, 0)), RwRGBAPack({50, 60, 70, 80}));
  RwTexDictionaryDestroy(d);
}

}  // namespace

namespace {

constexpr RwUInt32 kTestPluginId = 0x7E77;
// Byte offset of the plugin's slot inside a texture, negative until registration succeeds. It
// outlives the test, so a repeated run in one process reuses the slot.
RwInt32 gTagOffset = -1;

RwStream* ReadTag(RwStream* s, RwInt32 length, void* object, RwInt32 offset, RwInt32) {
  // A null return tells the stream code that the plugin's read failed; a length other than 4 is
  // refused before anything is copied into the slot.
  return length == 4 && RwStreamRead(s, static_cast<RwUInt8*>(object) + offset, 4) == 4 ? s : nullptr;
}
RwStream* WriteTag(RwStream* s, RwInt32, const void* object, RwInt32 offset, RwInt32) {
  return RwStreamWrite(s, static_cast<const RwUInt8*>(object) + offset, 4);
}
RwInt32 TagSize(const void*, RwInt32, RwInt32) {
  return 4;
}

TEST(RtPITexDTest, TexturePluginDataTravelsInTheTextureExtension) {
  if (gTagOffset < 0) gTagOffset = RwTextureRegisterPlugin(4, kTestPluginId, nullptr, nullptr, nullptr);
  if (gTagOffset < 0) GTEST_SKIP() << "textures of other tests are alive: no late registration";
  // The callbacks are attached before the dictionary is written, since size, write and read each
  // go through them.
  RwTextureRegisterPluginStream(kTestPluginId, ReadTag, WriteTag, TagSize);
  RwTexDictionary* dict = RwTexDictionaryCreate();
  RwTexture* t = Named("tagged", Pattern(2, 2, 32, rwRASTERFORMAT8888));
  *reinterpret_cast<RwUInt32*>(reinterpret_cast<RwUInt8*>(t) + gTagOffset) = 0x12345678;
  RwTexDictionaryAddTexture(dict, t);
  RoundTrip trip;
  trip.Write(dict);
  RwUInt32 consumed = 0;
  RwTexDictionary* back = trip.Read(&consumed);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(consumed, trip.bytes.size());
  RwTexture* u = RwTexDictionaryFindNamedTexture(back, "tagged");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(*reinterpret_cast<RwUInt32*>(reinterpret_cast<RwUInt8*>(u) + gTagOffset), 0x12345678u);
  RwTexDictionaryDestroy(dict);
  RwTexDictionaryDestroy(back);
}

}  // namespace
