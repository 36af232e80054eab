// 2-D sprites: placement from the record, texture coordinates per frame and flip, the mark
// cascade, scale against the map, the alias globals, and a golden image of anchored, rotated and
// flipped sprites.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwIm2D.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Sprite2d/Sprite2d.h"
#include "Source/Trig/Trig.h"
#include "Tests/Source/Map/MapTestPass.h"
#include "Tests/Support/LuaChunk.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrRenderState.h"
#include "Tools/MbrWriter/MbrSprite2d.h"

namespace {

// Sprites are written as member records in memory, loaded through the world, drawn into a test
// pass and judged by the vertices the draw log caught. SetUp loads the state bundle and two maps
// before any sprite, because a sprite record names them by index in its reference list. Load
// writes and loads a sprite, and Drawn renders it anew on each call, so a test sees the effect of
// the setters it has just run. The sprites share one guid, so a test that loads a second one
// unloads the first.
constexpr uint32_t kMap = 0x500, kMap2 = 0x501, kBundle = 0x502, kSprite = 0x510;

// A 16 x 64 texture of four frames, each 16 x 16 with four coloured quadrants, so flips show.
MbrPiTexture Frames() {
  MbrPiTexture t;
  t.name = "frames";
  t.width = 16;
  t.height = 64;
  t.stride = 64;
  const RwRGBA colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 16; ++x) {
      // Row half times two plus column half picks the quadrant: x = 9, y = 12 gives 1 * 2 + 1 = 3,
      // yellow.
      RwRGBA c = colours[((y % 16) / 8) * 2 + x / 8];
      // Rows 16 to 31 are frame 1. Its colours are inverted, red becoming cyan, so an image tells
      // it from the other frames.
      if (y / 16 == 1) c = {uint8_t(255 - c.red), uint8_t(255 - c.green), uint8_t(255 - c.blue), 255};
      t.pixels.insert(t.pixels.end(), {c.red, c.green, c.blue, c.alpha});
    }
  return t;
}

class Sprite2dTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkeShellClear();
    VkeShellPlatformIdSet(4);
    VkeShellModeSet(SHELL_MODE_RUN);
    ASSERT_EQ(ShellBootRw(), 1);  // the screen is 640 x 480
    VkiWorldMbrDestroyAll();
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiSprite2dModuleBoot();
    MbrMember b(VKE_MODULE_ID_RENDERSTATE);
    MbrRenderStateIo bundle;
    bundle.guid = kBundle;
    bundle.State(2, rwTEXTUREADDRESSCLAMP).State(9, rwFILTERNEAREST);
    MbrRenderStateRecord(b, bundle);
    ASSERT_NE(MemberBytesLoad(kBundle, b.Bytes()), 0u);
    MapLoad(kMap, 4, {Frames()});
    MapLoad(kMap2, 1, {MbrPiTextureSolid("solid", 8, 8, {255, 255, 255, 255})});
    // The log is cleared and switched on last, so nothing logged while the maps load is left in
    // it.
    RwHostDrawLogClear();
    RwHostDrawLogEnable(TRUE);
  }
  void TearDown() override {
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    // Members go while RenderWare is still up; the screen and the shell are closed after them, in
    // the reverse of SetUp.
    VkiWorldMbrDestroyAll();
    ShellScreenDestroy();
    ShellQuitRw();
  }
  void MapLoad(uint32_t guid, int32_t frames, const std::vector<MbrPiTexture>& textures) {
    MbrMember m(VKE_MODULE_ID_MAP);
    MbrMapIo io;
    io.guid = guid;
    io.frames = frames;
    MbrMapRecord(m, io, MbrPiTexDictChunk(textures));
    // A failed assertion returns from this helper only, and SetUp runs on, but gtest skips the
    // test body after a fatal failure in SetUp.
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  // The sprite's reference list: 0 the bundle, 1 the map, 2 the other map.
  uint32_t Load(MbrSprite2dIo io) {
    io.guid = kSprite;
    io.stateId = 0;
    // Here -1 means that the test did not choose a map, and becomes the four-frame map. A test
    // that wants a sprite without a map must therefore pass another index outside the list, such
    // as 7.
    if (io.mapId == -1) io.mapId = 1;
    MbrMember m(VKE_MODULE_ID_SPRITE2D);
    m.RefList({kBundle, kMap, kMap2});
    MbrSprite2dRecord(m, io);
    return MemberBytesLoad(kSprite, m.Bytes());
  }
  // Draw inside a pass and return the strip it logged.
  RwDrawLogVertex Drawn(int i) {
    pass_.Begin();
    // Cleared after the pass has begun, so the one entry expected below can come only from the
    // sprite.
    RwHostDrawLogClear();
    VkeSprite2dRender(kSprite);
    pass_.End();
    EXPECT_EQ(RwHostDrawLogCount(), 1);
    // Without an entry there is no vertex to read; a zeroed one lets the test go on and report its
    // own mismatches.
    if (RwHostDrawLogCount() < 1) return {};
    const RwDrawLogEntry* e = RwHostDrawLogGet(0);
    EXPECT_EQ(e->primType, rwPRIMTYPETRISTRIP);
    EXPECT_EQ(e->numVertices, 4);
    // The vertex is returned by value because the next call clears the log. The strip runs top
    // left, bottom left, top right, bottom right for an unturned sprite.
    return e->vertices[i];
  }
  void ExpectXy(int i, float x, float y) {
    RwDrawLogVertex v = Drawn(i);
    EXPECT_NEAR(v.x, x, 1e-3f) << "vertex " << i;
    EXPECT_NEAR(v.y, y, 1e-3f) << "vertex " << i;
  }

  // Same size as the shell's screen, so anchors and pixels share one set of coordinates. It is
  // constructed with the fixture, before SetUp boots the shell.
  TestPass pass_{640, 480};
};

TEST_F(Sprite2dTest, AFullScreenSpriteCoversTheScreen) {
  MbrSprite2dIo io;
  io.sizeOption = 1;
  io.posOption = 0;
  // A load returns the bytes it consumed, here 79: 5 of header, 17 of list with three 4-byte
  // references, and 57 of record.
  ASSERT_EQ(Load(io), 5u + 1u + 4u + 3u * 4u + 1u + 56u);  // header, reference list, record
  EXPECT_EQ(VkeSprite2dPosGet(kSprite)->x, 320.0f);
  EXPECT_EQ(VkeSprite2dPosGet(kSprite)->y, 240.0f);
  // The position is the centre and the hot spot the sprite's middle, so the left edge is 320 - 640
  // / 2 = 0.
  ExpectXy(0, 0, 0);
  ExpectXy(3, 640, 480);
  EXPECT_EQ(Drawn(0).z, RwIm2DGetNearScreenZ());
  EXPECT_EQ(pass_.Pixel(639, 479).red, 255);  // frame 0's bottom-right quadrant is yellow
}

TEST_F(Sprite2dTest, AnchorsSizesAndTheCustomOptions) {
  struct {
    int32_t posOption;
    float x, y;
  } anchors[] = {{0, 320, 240}, {1, 320, 0}, {2, 320, 480}, {3, 0, 240}, {4, 640, 240}, {5, 0, 0},
                 {6, 640, 0},   {7, 0, 480}, {8, 640, 480}, {9, 12, 34}, {-1, 12, 34}};
  // Options 0 to 8 are points of the 640 x 480 screen; 9 and -1 both fall to the custom position.
  // Size option 7 likewise gives the custom size, as option 2 does in other tests.
  for (auto& a : anchors) {
    VkiWorldMbrUnload(kSprite);
    MbrSprite2dIo io;
    io.posOption = a.posOption;
    io.cstmPos = {12, 34};
    io.sizeOption = 7;
    io.cstmSize = {20, 10};
    ASSERT_NE(Load(io), 0u);
    EXPECT_EQ(VkeSprite2dPosGet(kSprite)->x, a.x) << a.posOption;
    EXPECT_EQ(VkeSprite2dPosGet(kSprite)->y, a.y) << a.posOption;
    EXPECT_EQ(VkeSprite2dSizeGet(kSprite)->x, 20.0f);
  }
  VkiWorldMbrUnload(kSprite);
  ASSERT_NE(Load(MbrSprite2dIo{}), 0u);
  EXPECT_EQ(VkeSprite2dSizeGet(kSprite)->x, 16.0f) << "option 0: the map's frame size";
  // The texture is 64 high and holds four frames, so one frame is 64 / 4 = 16.
  EXPECT_EQ(VkeSprite2dSizeGet(kSprite)->y, 16.0f);
  VkiWorldMbrUnload(kSprite);
  MbrSprite2dIo noMap;
  noMap.mapId = 7;  // outside the reference list
  // A map index outside the list does not fail the load: the sprite exists, with size 0, and its
  // render logs nothing.
  ASSERT_NE(Load(noMap), 0u);
  EXPECT_EQ(VkeSprite2dSizeGet(kSprite)->x, 0.0f);
  pass_.Begin();
  RwHostDrawLogClear();
  VkeSprite2dRender(kSprite);
  pass_.End();
  EXPECT_EQ(RwHostDrawLogCount(), 0) << "no map, no draw";
}

TEST_F(Sprite2dTest, TextureCoordinatesFollowFrameAndFlips) {
  ASSERT_NE(Load(MbrSprite2dIo{}), 0u);
  VkeSprite2dFrameSet(kSprite, 1);
  // Frame f of n spans v from f / n to (f + 1) / n, so frame 1 of 4 runs from 0.25 to 0.5.
  EXPECT_EQ(Drawn(0).v, 0.25f);
  EXPECT_EQ(Drawn(1).v, 0.5f);
  EXPECT_EQ(Drawn(2).u, 1.0f);
  VkeSprite2dFlipVerticalSet(kSprite, true);
  // A vertical flip swaps v between top and bottom and leaves the vertex positions to the corners
  // they had.
  EXPECT_EQ(Drawn(0).v, 0.5f);
  EXPECT_EQ(Drawn(1).v, 0.25f);
  VkeSprite2dFlipHorizontalSet(kSprite, true);
  EXPECT_EQ(Drawn(0).u, 1.0f);
  EXPECT_EQ(Drawn(3).u, 0.0f);
  VkeSprite2dFlipVerticalSet(kSprite, false);
  VkeSprite2dFrameSet(kSprite, 5);  // past the count: stored, drawn beyond 1
  EXPECT_EQ(VkeSprite2dFrameGet(kSprite), 5);
  // The setter does not clamp: frame 5 of 4 ends at (5 + 1) / 4 = 1.5.
  EXPECT_EQ(Drawn(1).v, 1.5f);
  // A new map starts at frame 0 with its own count.
  VkeSprite2dMapSet(kSprite, kMap2);
  EXPECT_EQ(VkeSprite2dFrameGet(kSprite), 0);
  EXPECT_EQ(Drawn(1).v, 1.0f);
  // Setting a map also rewrites the sprite's own reference list, where slot 1 named the first map.
  EXPECT_EQ(VkiWorldMbrRefGuidGet(VkiWorldMbrGet(kSprite), 1), kMap2);
}

TEST_F(Sprite2dTest, MarksCascadeAndSurviveAFailedDraw) {
  MbrSprite2dIo io;
  io.sizeOption = 2;
  io.cstmSize = {40, 20};
  io.posOption = 9;
  io.cstmPos = {100, 100};
  ASSERT_NE(Load(io), 0u);
  // The middle hot spot puts the corner at 100 - 40 / 2 = 80 and 100 - 20 / 2 = 90.
  ExpectXy(0, 80, 90);
  // A position alone moves the vertices; colour and coordinates stay as built.
  RwRGBA red = {255, 0, 0, 255};
  RwDrawLogVertex before = Drawn(2);
  RwV2d pos = {200, 50};
  VkeSprite2dPosSet(kSprite, &pos);
  RwDrawLogVertex after = Drawn(2);
  // Differences are compared, so the check holds whichever corner vertex 2 is: 200 - 100 and 50 -
  // 100.
  EXPECT_EQ(after.x - before.x, 100.0f);
  EXPECT_EQ(after.y - before.y, -50.0f);
  EXPECT_EQ(after.u, before.u);
  EXPECT_EQ(after.color.red, before.color.red);
  // A rect with hot spot (0, 0) puts the top-left corner at (x, y).
  RwV2d corner = {0, 0};
  VkeSprite2dHotSpotSet(kSprite, &corner);
  RwRect rect = {10, 20, 30, 40};
  VkeSprite2dRectSet(kSprite, &rect);
  ExpectXy(0, 10, 20);
  // The far corner is the rect's origin plus its size: 10 + 30 and 20 + 40.
  ExpectXy(3, 40, 60);
  // Rotation: a quarter turn of the corner offset (30, 40) about the position, as the trigonometry
  // module turns points.
  VkeSprite2dAngleSet(kSprite, 90.0f);
  RwDrawLogVertex v3 = Drawn(3);
  RwV2d turned = {30, 40};
  VkeTrig2dRot(&turned, 90.0f);
  EXPECT_NEAR(v3.x, 10.0f + turned.x, 1e-3f);
  EXPECT_NEAR(v3.y, 20.0f + turned.y, 1e-3f);
  // Pins the direction of the turn: the old y offset of 40 becomes the x offset, so the corner
  // lands at x = 50.
  EXPECT_NEAR(turned.x, 40.0f, 1e-3f);
  // Disabled drawing keeps the marks: the colour set meanwhile shows at the next draw.
  VkeSprite2dRenderDisable(kSprite);
  VkeSprite2dColorSet(kSprite, &red);
  pass_.Begin();
  RwHostDrawLogClear();
  VkeSprite2dRender(kSprite);
  pass_.End();
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  VkeSprite2dRenderEnable(kSprite);
  EXPECT_EQ(Drawn(0).color.green, 0);
  EXPECT_EQ(VkeSprite2dColorGet(kSprite)->red, 255);
}

TEST_F(Sprite2dTest, ScaleAgainstTheMapsFrameSize) {
  ASSERT_NE(Load(MbrSprite2dIo{}), 0u);
  RwV2d two = {2, 0.5f};
  VkeSprite2dScaleSet(kSprite, &two);
  // Scale multiplies the map's 16 x 16 frame: 16 * 2 = 32 and 16 * 0.5 = 8.
  EXPECT_EQ(VkeSprite2dSizeGet(kSprite)->x, 32.0f);
  EXPECT_EQ(VkeSprite2dSizeGet(kSprite)->y, 8.0f);
  EXPECT_EQ(VkeSprite2dScaleGet(kSprite)->x, 2.0f);
  // For a guid that is not loaded the getters differ: the scale comes back as a pointer to zeros,
  // the position as null and the angle as 0.
  EXPECT_EQ(VkeSprite2dScaleGet(0x7777)->x, 0.0f);
  EXPECT_EQ(VkeSprite2dPosGet(0x7777), nullptr);
  EXPECT_EQ(VkeSprite2dAngleGet(0x7777), 0.0f);
}

TEST_F(Sprite2dTest, ShortRecordsFailTheLoad) {
  MbrMember m(VKE_MODULE_ID_SPRITE2D);
  // Three 4-byte fields stand where a whole record has 56 bytes. The load must return 0 and leave
  // no member under the guid.
  m.Record(VKE_MODULE_ID_SPRITE2D).U32(kSprite).S32(-1).S32(-1);
  EXPECT_EQ(MemberBytesLoad(kSprite, m.Bytes()), 0u);
  EXPECT_EQ(VkiWorldMbrGet(kSprite), nullptr);
}

// Each "VkgSprite..." alias runs its "VkgSprite2d..." twin; the flips have no alias.
TEST_F(Sprite2dTest, AliasesBehaveAsTheirTwins) {
  // The Lua state has to exist before the module can register its globals in it. The fixture does
  // not boot it, so this test also shuts it down.
  VkiScriptShellBoot();
  VkiSprite2dModuleRegister();
  ASSERT_NE(Load(MbrSprite2dIo{}), 0u);
  lua_State* L = VkiScriptStateGet();
  const char* twins[] = {"AngleGet",     "AngleSet", "ColorGet",   "ColorSet",   "FilterModeGet",
                         "FrameGet",     "FrameSet", "HotSpotGet", "HotSpotSet", "MapSet",
                         "PosGet",       "PosSet",   "RectSet",    "Render",     "RenderDisable",
                         "RenderEnable", "ScaleGet", "ScaleSet",   "SizeGet",    "SizeSet"};
  for (const char* t : twins) {
    lua_getglobal(L, (std::string("VkgSprite2d") + t).c_str());
    lua_getglobal(L, (std::string("VkgSprite") + t).c_str());
    EXPECT_TRUE(lua_iscfunction(L, -1)) << t;
    EXPECT_TRUE(lua_iscfunction(L, -2)) << t;
    // Emptying the stack keeps -1 on the alias and -2 on its twin in the next round.
    lua_settop(L, 0);
  }
  for (const char* flip : {"FlipHorizontalSet", "FlipVerticalSet"}) {
    lua_getglobal(L, (std::string("VkgSprite2d") + flip).c_str());
    lua_getglobal(L, (std::string("VkgSprite") + flip).c_str());
    EXPECT_TRUE(lua_iscfunction(L, -2)) << flip;
    EXPECT_TRUE(lua_isnil(L, -1)) << flip;
    lua_settop(L, 0);
  }
  // 1296 is 0x510, the sprite's guid. Values set through the aliases are read back mostly through
  // the twins, which shows that both names reach the same sprite.
  const char* script =
      "VkgSpriteAngleSet(1296, 30) VkgSpritePosSet(1296, 7, 8) "
      "local x, y = VkgSprite2dPosGet(1296) return VkgSprite2dAngleGet(1296), x, y, VkgSpriteFrameGet(1296)";
  ASSERT_EQ(LuaSourceLoad(L, script, "=test"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 4, 0), 0) << lua_tostring(L, -1);
  EXPECT_EQ(lua_tonumber(L, 1), 30.0f);
  EXPECT_EQ(lua_tonumber(L, 2), 7.0f);
  EXPECT_EQ(lua_tonumber(L, 3), 8.0f);
  EXPECT_EQ(lua_tonumber(L, 4), 0.0f);
  lua_settop(L, 0);
  VkiScriptShellQuit();
}

// Nine sprites, one per anchor, each 64 x 48 with its hot spot at the anchor's own corner or edge
// so it stays on screen; some rotated, flipped or on another frame.
TEST_F(Sprite2dTest, GoldenAnchorsRotationsAndFlips) {
  // Indexed by position option: option 8 anchors at (640, 480), so hot spot (1, 1) makes the
  // sprite extend up and left from there.
  const RwV2d hot[9] = {{0.5f, 0.5f}, {0.5f, 0}, {0.5f, 1}, {0, 0.5f}, {1, 0.5f},
                        {0, 0},       {1, 0},    {0, 1},    {1, 1}};
  // One pass spans all nine sprites, so their pixels gather in one image though the member is
  // unloaded and loaded again in between. Drawn would open a pass for each.
  pass_.Begin();
  for (int32_t anchor = 0; anchor < 9; ++anchor) {
    VkiWorldMbrUnload(kSprite);
    MbrSprite2dIo io;
    io.posOption = anchor;
    io.sizeOption = 2;
    io.cstmSize = {64, 48};
    io.hotSpot = hot[anchor];
    // Blue rises by 15 per anchor, up to 128 + 8 * 15 = 248, which still fits a byte, and gives
    // each sprite its own tint.
    io.color = {255, 255, uint8_t(128 + anchor * 15), 255};
    ASSERT_NE(Load(io), 0u);
    if (anchor == 0) VkeSprite2dAngleSet(kSprite, 30.0f);
    if (anchor % 3 == 1) VkeSprite2dFlipHorizontalSet(kSprite, true);
    if (anchor % 3 == 2) VkeSprite2dFlipVerticalSet(kSprite, true);
    if (anchor >= 5) VkeSprite2dFrameSet(kSprite, 1);
    VkeSprite2dRender(kSprite);
  }
  pass_.End();
  EXPECT_TRUE(GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Source/Sprite2d/golden/sprites.png",
                             GoldenRasterRgba(pass_.Image()), 640, 480));
}

}  // namespace
