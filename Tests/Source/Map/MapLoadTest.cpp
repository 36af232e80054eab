// Map members: loading from the embedded dictionary, the map dictionary, failures, destruction and
// raster replacement.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwTexture.h"
#include "Tests/Source/Map/MapTestMembers.h"

namespace {

// Packs small texture dictionaries into map member records, loads them through the shared member
// loader and checks what the map getters, the map dictionary and the live raster count report
// afterwards. A successful load returns the full member size and moves the textures into the
// module's dictionary; a refused one returns 0 and leaves both counts as they were. The tests
// share that dictionary and the shell's run mode, so one that provokes a shutdown request puts the
// mode back before it loads again. Raster tests follow ownership by handle: a handle that resolves
// to null means the raster is gone.
TEST_F(MapTest, LoadTakesSizeFramesAndTheLastTexture) {
  struct Case {
    int32_t height, frames;
    float sizeY;
    // Frames divide the height in whole pixels: 256 over 4 gives 64, and 10 over 3 gives 3 with
    // the remainder dropped. A frame count of 0 or below counts as one frame of full height.
    int32_t frameQty;
  } cases[] = {{256, 4, 64, 4}, {256, 0, 256, 1}, {256, -3, 256, 1}, {10, 3, 3, 3}};
  uint32_t guid = 0x300;
  for (const Case& c : cases) {
    // The texture name carries the identifier, as "t768" for 0x300, because all four textures end
    // up in the same dictionary, where look-ups go by name.
    MbrData chunk =
        MbrPiTexDictChunk({MbrPiTextureSolid("t" + std::to_string(guid), 64, c.height, {1, 2, 3, 4})});
    MbrMapIo io = MapIo(guid, c.frames);
    io.fps = 12;
    EXPECT_EQ(MemberBytesLoad(guid, MapMemberBytes(io, chunk)), 5u + 1 + 28 + chunk.size()) << c.frames;
    ASSERT_NE(VkeMapSizeGet(guid), nullptr);
    EXPECT_EQ(VkeMapSizeGet(guid)->x, 64.0f);
    EXPECT_EQ(VkeMapSizeGet(guid)->y, c.sizeY) << c.frames;
    EXPECT_EQ(VkeMapFrameQtyGet(guid), c.frameQty);
    EXPECT_EQ(VkeMapFpsGet(guid), 12);
    EXPECT_EQ(VkeMapDepthGet(guid), 32);
    ++guid;
  }
}

TEST_F(MapTest, DepthFollowsTheImageWithPalettesForFourAndEightBits) {
  uint32_t guid = 0x380;
  for (int32_t depth : {4, 8, 16, 24, 32}) {
    MbrPiTexture t;
    t.name = "depth" + std::to_string(depth);
    t.width = t.height = 4;
    t.depth = depth;
    // For the 4-pixel width this gives 2, 4, 8, 12 and 16 bytes a row from depth 4 up to 32.
    t.stride = depth == 4 ? 2 : 4 * depth / 8;  // depth 4: two indices per byte
    // The fill byte 0x11 is index 1 twice at depth 4 and index 17 at depth 8, so it stays inside
    // the 16 or 256 palette entries added below.
    t.pixels.assign(size_t(t.stride) * 4, 0x11);
    if (depth <= 8) t.palette.assign(size_t(1) << depth, RwRGBA{0, 0, 255, 255});
    ASSERT_NE(MemberBytesLoad(guid, MapMemberBytes(MapIo(guid), MbrPiTexDictChunk({t}))), 0u) << depth;
    EXPECT_EQ(VkeMapDepthGet(guid), depth);
    EXPECT_EQ(VkeMapSizeGet(guid)->x, 4.0f) << depth;
    ++guid;
  }
}

TEST_F(MapTest, TexturesMoveIntoTheMapDictionaryAndTheLastIsTheMaps) {
  RwTexDictionary* dict = VkiMapDictGet();
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(RwTexDictionaryGetCurrent(), dict);
  // Counts are compared with this starting value, so textures already in the dictionary do not
  // matter.
  RwInt32 before = RwTexDictionaryCount(dict);
  MbrData chunk = MbrPiTexDictChunk(
      {MbrPiTextureSolid("grass", 4, 4, {0, 255, 0, 255}), MbrPiTextureSolid("sky", 8, 2, {0, 0, 255, 255})});
  ASSERT_NE(MemberBytesLoad(0x310, MapMemberBytes(MapIo(0x310), chunk)), 0u);
  RwTexture* texture = VkiMapTextureGet(0x310);
  ASSERT_NE(texture, nullptr);
  EXPECT_STREQ(RwTextureGetName(texture), "sky");
  EXPECT_EQ(VkiMapRasterGet(0x310), RwTextureGetRaster(texture));
  EXPECT_EQ(VkeMapSizeGet(0x310)->x, 8.0f);
  EXPECT_EQ(RwTexDictionaryCount(dict), before + 2);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(dict, "grass") != nullptr, true);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(dict, "sky"), texture);

  // Destroying the map takes its own texture out; the other stays for later look-ups by name.
  VkiWorldMbrUnload(0x310);
  EXPECT_EQ(RwTexDictionaryCount(dict), before + 1);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(dict, "sky"), nullptr);
  EXPECT_NE(RwTexDictionaryFindNamedTexture(dict, "grass"), nullptr);
  // Unloading the map left "grass" without an owner that would free it, so the test destroys it
  // here.
  RwTextureDestroy(RwTexDictionaryFindNamedTexture(dict, "grass"));
}

TEST_F(MapTest, BootTakesTheCurrentDictionaryOrMakesOne) {
  RwTexDictionary* current = RwTexDictionaryGetCurrent();
  VkiMapModuleBoot();
  EXPECT_EQ(VkiMapDictGet(), current);
  // With the current dictionary gone, the next boot has nothing to adopt and must create one and
  // make it current.
  RwTexDictionaryDestroy(current);
  ASSERT_EQ(RwTexDictionaryGetCurrent(), nullptr);
  VkiMapModuleBoot();
  ASSERT_NE(VkiMapDictGet(), nullptr);
  EXPECT_EQ(RwTexDictionaryGetCurrent(), VkiMapDictGet());
  MbrData chunk = MbrPiTexDictChunk({MbrPiTextureSolid("fresh", 2, 2, {1, 1, 1, 255})});
  ASSERT_NE(MemberBytesLoad(0x350, MapMemberBytes(MapIo(0x350), chunk)), 0u);
  // The load shows that the new dictionary is really in use: the texture found in it by name is
  // the very one the map holds.
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(VkiMapDictGet(), "fresh"), VkiMapTextureGet(0x350));
}

TEST_F(MapTest, EmptyDictionaryLoadsAMapThatDrawsNothingAndDestroysCleanly) {
  // Taken before the load, so the check after the unload shows that the raster handed over in
  // between was freed too.
  RwInt32 rasters = RwRasterHostLiveCount();
  MbrData chunk = MbrPiTexDictChunk({});
  ASSERT_EQ(MemberBytesLoad(0x320, MapMemberBytes(MapIo(0x320), chunk)), 5u + 1 + 28 + chunk.size());
  EXPECT_EQ(VkiMapTextureGet(0x320), nullptr);
  EXPECT_EQ(VkiMapRasterGet(0x320), nullptr);
  // Without a raster there is no depth to report, hence 0; once a raster is set below, the same
  // getter gives 32.
  EXPECT_EQ(VkeMapDepthGet(0x320), 0);
  // Both draw calls must return quietly without a raster; the shutdown check at the end shows that
  // neither counted as an error.
  VkeMapRender(0x320);
  RwRect rect = {0, 0, 1, 1};
  VkeMapRectRender(0x320, &rect);
  // A raster handed to a map without a texture stays the map's and goes with it.
  VkiMapRasterSet(0x320, RwRasterCreate(4, 4, 0, rwRASTERTYPECAMERATEXTURE));
  EXPECT_NE(VkiMapRasterGet(0x320), nullptr);
  EXPECT_EQ(VkeMapDepthGet(0x320), 32);
  VkiWorldMbrUnload(0x320);
  EXPECT_EQ(RwRasterHostLiveCount(), rasters);
  EXPECT_EQ(VkeShellShutdownCheck(), 0);
}

TEST_F(MapTest, BadRecordsFailAndLeaveTheDictionaryAsItWas) {
  MbrData good = MbrPiTexDictChunk({MbrPiTextureSolid("bad", 4, 4, {9, 9, 9, 255})});
  MbrData wrongType = good;
  // The chunk starts with a 12-byte header of type, length and version, four bytes each and low
  // byte first. Offset 0 is therefore the type, offset 4 the length, and offset 12 the first byte
  // of the body.
  wrongType[0] = 0x16;
  MbrData longer = good;  // claims 4 bytes more than the member file holds
  longer[4] += 4;
  MbrData corrupt = good;
  corrupt[12] = 0xFF;  // texture count 255: the body ends first
  MbrData cut = MapMemberBytes(MapIo(0x330), good);
  // Keeps 20 of the 28 record bytes that come before the chunk.
  cut.resize(5 + 1 + 20);
  // The size stored in the member is set to the new 26 bytes, so the load fails on the short
  // record and not on a size that disagrees with the data.
  cut[3] = static_cast<uint8_t>(cut.size());
  struct Case {
    const char* what;
    MbrData bytes;
  } cases[] = {{"wrong chunk type", MapMemberBytes(MapIo(0x330), wrongType)},
               {"chunk longer than the file", MapMemberBytes(MapIo(0x330), longer)},
               {"corrupt dictionary", MapMemberBytes(MapIo(0x330), corrupt)},
               {"short record", cut}};
  // Both counts are taken once for all the cases, so a texture or raster leaked by one case would
  // also fail those after it.
  RwInt32 count = RwTexDictionaryCount(VkiMapDictGet());
  RwInt32 rasters = RwRasterHostLiveCount();
  for (const Case& c : cases) {
    // The same identifier serves every case, which works only because a failed load leaves no
    // member registered under it.
    EXPECT_EQ(MemberBytesLoad(0x330, c.bytes), 0u) << c.what;
    EXPECT_EQ(VkiWorldMbrGet(0x330), nullptr) << c.what;
    EXPECT_EQ(RwTexDictionaryCount(VkiMapDictGet()), count) << c.what;
    EXPECT_EQ(RwRasterHostLiveCount(), rasters) << c.what;
  }
}

TEST_F(MapTest, RasterSetReplacesTheRasterForMapsOnly) {
  MbrData chunk = MbrPiTexDictChunk({MbrPiTextureSolid("swap", 4, 4, {9, 9, 9, 255})});
  ASSERT_NE(MemberBytesLoad(0x340, MapMemberBytes(MapIo(0x340), chunk)), 0u);
  // Kept as a handle because the raster is about to be destroyed: a handle can still be looked up
  // then, while a pointer would dangle.
  uint32_t old = VkeMapRasterGet(0x340);
  RwRaster* target = RwRasterCreate(4, 4, 0, rwRASTERTYPECAMERATEXTURE);
  VkiMapRasterSet(0x340, target);
  EXPECT_EQ(RwRasterFromHandle(old), nullptr);  // nobody held it
  EXPECT_EQ(VkiMapRasterGet(0x340), target);
  // The map's texture must follow the change as well, or drawing through the texture would use the
  // destroyed raster.
  EXPECT_EQ(RwTextureGetRaster(VkiMapTextureGet(0x340)), target);
  VkiMapRasterSet(0x340, target);  // the raster it has: nothing is destroyed
  EXPECT_EQ(VkiMapRasterGet(0x340), target);

  // A held raster outlives its replacement until the holder lets go.
  uint32_t held = RwRasterGetHandle(target);
  VkiMapRasterHold(held);
  RwRaster* second = RwRasterCreate(4, 4, 0, rwRASTERTYPECAMERATEXTURE);
  VkiMapRasterSet(0x340, second);
  EXPECT_EQ(RwRasterFromHandle(held), target);
  // The map moved on to the second raster while this one was held, so letting go is what destroys
  // it.
  VkiMapRasterRelease(held);
  EXPECT_EQ(RwRasterFromHandle(held), nullptr);

  // A held raster given back to the map after its replacement is the map's again.
  RwRaster* third = RwRasterCreate(4, 4, 0, rwRASTERTYPECAMERATEXTURE);
  uint32_t back = RwRasterGetHandle(second);
  VkiMapRasterHold(back);
  VkiMapRasterSet(0x340, third);
  // Puts the held raster back in the map. The release that follows must then leave it alive, since
  // the map uses it again; destroying it there would leave the map with a dead raster.
  VkiMapRasterSet(0x340, second);
  VkiMapRasterRelease(back);
  EXPECT_EQ(RwRasterFromHandle(back), second);
  EXPECT_EQ(VkiMapRasterGet(0x340), second);

  // Identifiers that are not loaded maps give nothing and take nothing.
  MbrMember b(VKE_MODULE_ID_RENDERSTATE);
  MbrRenderStateIo io;
  io.guid = 0x341;
  MbrRenderStateRecord(b, io);
  ASSERT_NE(MemberBytesLoad(0x341, b.Bytes()), 0u);
  // Three ways of not being a map: a loaded member of another kind, an identifier with nothing
  // loaded, and 0.
  for (uint32_t guid : {0x341u, 0x3FFu, 0u}) {
    EXPECT_EQ(VkiMapRasterGet(guid), nullptr) << guid;
    EXPECT_EQ(VkeMapRasterGet(guid), 0u) << guid;
    EXPECT_EQ(VkiMapTextureGet(guid), nullptr) << guid;
    EXPECT_EQ(VkeMapSizeGet(guid), nullptr) << guid;
    VkiMapRasterSet(guid, second);
  }
  EXPECT_EQ(VkeShellShutdownCheck(), 0);
}

TEST_F(MapTest, RendererRefusalsRequestShutdown) {
  MbrData chunk = MbrPiTexDictChunk({MbrPiTextureSolid("refuse", 2, 2, {1, 1, 1, 255})});
  ASSERT_NE(MemberBytesLoad(0x370, MapMemberBytes(MapIo(0x370), chunk)), 0u);
  // Each round makes one renderer call fail during the replacement. The map must still end up with
  // the new raster, and the failure shows only as a shutdown request.
  for (const char* refusal : {"RwRasterDestroy", "RwTextureSetRaster"}) {
    SCOPED_TRACE(refusal);
    // The round before left a shutdown request behind; without this reset the check below would
    // pass even if nothing failed.
    VkeShellModeSet(SHELL_MODE_RUN);
    uint32_t old = VkeMapRasterGet(0x370);
    RwRaster* next = RwRasterCreate(2, 2, 0, rwRASTERTYPECAMERATEXTURE);
    RwHostFailNext(refusal);
    VkiMapRasterSet(0x370, next);
    // Disarms the failure in case the replacement never made that call, so it cannot strike a
    // later one.
    RwHostFailClear();
    EXPECT_EQ(VkeShellShutdownCheck(), 1);
    EXPECT_EQ(VkiMapRasterGet(0x370), next);
    if (RwRaster* kept = RwRasterFromHandle(old)) RwRasterDestroy(kept);  // the one the renderer refused
  }
  VkeShellModeSet(SHELL_MODE_RUN);
  VkiWorldMbrUnload(0x370);  // the dictionary's end would take the map's texture with it

  // Without a dictionary to move textures into, boot requests shutdown and maps do not load.
  RwTexDictionaryDestroy(VkiMapDictGet());
  // Boot creates a dictionary only when there is no current one, so the destroy above is needed
  // for this failure to be reached.
  RwHostFailNext("RwTexDictionaryCreate");
  VkiMapModuleBoot();
  RwHostFailClear();
  EXPECT_EQ(VkeShellShutdownCheck(), 1);
  EXPECT_EQ(VkiMapDictGet(), nullptr);
  VkeShellModeSet(SHELL_MODE_RUN);
  EXPECT_EQ(MemberBytesLoad(0x371, MapMemberBytes(MapIo(0x371), chunk)), 0u);
  // Booting again with nothing set to fail recovers, so the earlier failure is not permanent.
  VkiMapModuleBoot();
  EXPECT_NE(VkiMapDictGet(), nullptr);
}

}  // namespace
