// The ball trail: the walk, fall-off and slot rules on plain strided arrays, then trails bound to
// real emitters and driven through the globals.
#include <cmath>
#include <cstring>
#include <string>

#include "Lua/lua.h"
#include "Source/Common/Main.h"
#include "Tests/Source/Particle/ParticleTestFixture.h"
#include "Tests/Support/GoldenPng.h"
#include "Tools/MbrWriter/MbrCamera.h"

namespace {

constexpr uint32_t kTrailEmitter = 0x400;

// Tank positions with other fields in between, as the tank interleaves them.
struct Slot {
  RwV3d pos;
  RwRGBA color;
  RwV2d size;
};

class BallTrailFixture : public ParticleFixture {
 protected:
  // The record is global and outlives a test, so it is cleared here to drop the slots, histories
  // and counts an earlier test left.
  void SetUp() override {
    ParticleFixture::SetUp();
    std::memset(&kivMainRec, 0, sizeof kivMainRec);
  }
  void TearDown() override {
    // The walk test switches to platform 3; putting 4 back here covers a test that ends early.
    VkeShellPlatformIdSet(4);
    ParticleFixture::TearDown();
  }
  // Slot 0's history from segment lengths along x, newest first.
  static void History(std::initializer_list<float> segments) {
    // Binds slot 0 and lays the points out along negative x. Segments {10, 10, 3} give x = 0, -10,
    // -20, -23.
    KivMainBallTrailRec_& t = kivMainRec.ballTrailArr[0];
    t.guidBallTrail = kTrailEmitter;
    float x = 0.0f;
    int k = 0;
    t.posArr[0] = {0, 0, 0};
    for (float len : segments) {
      if (k + 1 >= KIV_BALL_TRAIL_POS_QTY) break;
      x -= len;
      t.posArr[++k] = {x, 0, 0};
    }
    // The rest of the history repeats the last point, so the segments after the given ones have
    // length zero.
    for (int i = k + 1; i < KIV_BALL_TRAIL_POS_QTY; ++i) t.posArr[i] = t.posArr[k];
  }
  // Calls the position callback directly with a hand-made record, so no emitter has to be loaded.
  // It returns the count the callback left in slot 0 and keeps the bounding sphere of the latest
  // walk for the test to read.
  static int32_t Walk(Slot* slots, int32_t live) {
    VkeParticleVelRec_ vel = {};
    VkeParticlePosCbRec_ rec = {
        kTrailEmitter, live, nullptr, &slots[0].pos, &vel, nullptr, int32_t(sizeof(Slot)),
        1.0f,          1.0f, 0.0f,    {0, 0, 0},     {},   nullptr};
    MainBallTrailCbPosEvolve(&rec);
    sphere = rec.sphere;
    return kivMainRec.ballTrailArr[0].usedCnt;
  }
  static inline RwSphere sphere;
};

// Each segment is filled from its own start, and the remainder is not carried over: 12 / 2.5 gives
// 4 particles, and nine segments of 10 give 9 x 4 = 36. A segment that is too short ends the walk,
// so in "10, 10, then 3" the last 10 is never reached and 8 remain. Platform 3 skips the two
// newest segments, 7 x 4 = 28, and the live count caps the total.
TEST_F(BallTrailFixture, TheWalkPlacesAParticleEvery2AndAHalfUnits) {
  struct {
    const char* name;
    std::initializer_list<float> segments;
    int32_t live;
    int32_t platform;
    int32_t used;
  } table[] = {
      {"nine segments of 10", {10, 10, 10, 10, 10, 10, 10, 10, 10}, 64, 4, 36},
      {"a first segment of 4.9", {4.9f, 10, 10}, 64, 4, 0},
      {"10, 10, then 3", {10, 10, 3, 10}, 64, 4, 8},
      {"a live count of 5", {10, 10, 10}, 5, 4, 5},
      {"platform 3 starts at segment 2", {10, 10, 10, 10, 10, 10, 10, 10, 10}, 64, 3, 28},
      {"a segment of 12 places 4", {12}, 64, 4, 4},
  };
  for (auto& row : table) {
    Slot slots[64] = {};
    History(row.segments);
    VkeShellPlatformIdSet(row.platform);
    EXPECT_EQ(Walk(slots, row.live), row.used) << row.name;
  }
  VkeShellPlatformIdSet(4);
  Slot slots[64] = {};
  // A marker in the first slot past the 36 used, to show that the walk leaves it alone.
  slots[36].pos = {7, 7, 7};
  History({10, 10, 10, 10, 10, 10, 10, 10, 10});
  ASSERT_EQ(Walk(slots, 64), 36);
  EXPECT_EQ(slots[0].pos.x, 0.0f);
  EXPECT_EQ(slots[1].pos.x, -2.5f);
  EXPECT_EQ(slots[3].pos.x, -7.5f);
  EXPECT_EQ(slots[4].pos.x, -10.0f) << "the next segment starts at its own origin";
  // Slot 35 is the fourth particle of the ninth segment: -80 - 3 x 2.5.
  EXPECT_EQ(slots[35].pos.x, -87.5f);
  EXPECT_EQ(slots[36].pos.x, 7.0f) << "slots past the trail keep their positions";
  EXPECT_EQ(slots[0].color.alpha, 0) << "and the other fields of a slot are not written";
  // The sphere spans the placed particles, from 0 to -87.5, so its centre and radius are half of
  // that.
  EXPECT_EQ(sphere.radius, 43.75f);
  EXPECT_EQ(sphere.center.x, -43.75f);
}

TEST_F(BallTrailFixture, FallOffAlongTheTrail) {
  kivMainRec.ballTrailArr[0].guidBallTrail = kTrailEmitter;
  // The colour and size callbacks take the trail's length from this count, which the position
  // callback sets, so in a frame the positions have to be evolved first.
  kivMainRec.ballTrailArr[0].usedCnt = 5;
  Slot slots[7] = {};
  VkeParticleClrCbRec_ c = {kTrailEmitter,         7,    nullptr, &slots[0].color, nullptr, nullptr,
                            int32_t(sizeof(Slot)), 1.0f, 1.0f,    nullptr};
  VkeParticleSizeCbRec_ s = {kTrailEmitter,         7,    nullptr, &slots[0].size, nullptr, nullptr,
                             int32_t(sizeof(Slot)), 1.0f, 1.0f,    nullptr};
  MainBallTrailCbClrEvolve(&c);
  MainBallTrailCbSizeEvolve(&s);
  // With five of seven used, alpha drops by 11 and size by 2.8 per particle. The two live
  // particles past the trail get zero, which hides them wherever their old positions are.
  const uint8_t alpha[7] = {56, 45, 34, 23, 12, 0, 0};
  const float size[7] = {18.0f, 15.2f, 12.4f, 9.6f, 6.8f, 0.0f, 0.0f};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(slots[i].color.alpha, alpha[i]) << i;
    EXPECT_EQ(slots[i].color.red, 255) << i;
    EXPECT_FLOAT_EQ(slots[i].size.x, size[i]) << i;
    EXPECT_EQ(slots[i].size.y, slots[i].size.x) << i;
  }
  kivMainRec.ballTrailArr[0].usedCnt = 0;
  MainBallTrailCbClrEvolve(&c);
  MainBallTrailCbSizeEvolve(&s);
  EXPECT_EQ(slots[0].color.alpha, 0);
  EXPECT_EQ(slots[0].size.x, 0.0f);
  // An emitter of no slot: nothing is written.
  slots[0].size.x = 3.0f;
  // No slot is bound to this id, so the lookup fails and the 3.0 stays.
  s.guidParticle = 0x401;
  MainBallTrailCbSizeEvolve(&s);
  EXPECT_EQ(slots[0].size.x, 3.0f);
}

TEST_F(BallTrailFixture, SlotRules) {
  // Every cleared slot holds 0, so a plain comparison would match slot 0. An id of 0 means unbound
  // and must not be found.
  EXPECT_EQ(MainBallTrailElemIndexGet(0), -1);
  EXPECT_EQ(MainBallTrailElemIndexGet(kTrailEmitter), -1);
  kivMainRec.ballTrailArr[2].guidBallTrail = kTrailEmitter;
  kivMainRec.ballTrailArr[3].guidBallTrail = kTrailEmitter;
  EXPECT_EQ(MainBallTrailElemIndexGet(kTrailEmitter), 2) << "the lowest slot first";
  // An evolve on an unbound slot, or on slot 4, changes nothing (not even the history).
  const RwV3d ball = {1, 2, 3};
  VkgKivMainBallTrailEvolve(0, &ball);
  VkgKivMainBallTrailEvolve(4, &ball);
  VkgKivMainBallTrailSync(4);
  VkgKivMainBallTrailInit(4, kTrailEmitter);
  EXPECT_EQ(kivMainRec.ballTrailArr[0].posArr[0].x, 0.0f);
  // A bound emitter that is not loaded: evolve and sync do nothing either.
  VkgKivMainBallTrailEvolve(2, &ball);
  // The slot is bound by hand, but no emitter with that id was loaded in this test.
  EXPECT_EQ(kivMainRec.ballTrailArr[2].posArr[0].x, 0.0f);
}

TEST_F(BallTrailFixture, ATrailFollowsTheBallThroughItsEmitter) {
  MbrParticleIo io = Emitter();
  io.guid = kTrailEmitter;
  // Four more than the 36 a full history uses, so that particle 36 can be checked as unused but
  // live.
  io.qtyTotal = 40;
  io.qtyActive = 40;
  io.emitQty = 40;
  io.lifespan = 100.0f;
  io.clrDeath = {0, 0, 0, 0};  // a colour and a size per particle, so the trail's callbacks run
  io.sizeDeath = {2, 2};
  ASSERT_NE(Load(io), 0u);
  VkgKivMainBallTrailInit(1, kTrailEmitter);
  // Init replaces the position callback of the loaded emitter but leaves the texture coordinate
  // one as it was.
  EXPECT_EQ(P(kTrailEmitter)->posCbPtr, &MainBallTrailCbPosEvolve);
  EXPECT_EQ(P(kTrailEmitter)->uvCbPtr, &ParticleCbUvEvolve);
  // Ten positions 10 apart make nine segments, the same shape as the first row of the walk table.
  // The newest, 90, is at the front and the first, 0, has moved back to index 9.
  for (int i = 0; i < 10; ++i) {
    const RwV3d ball = {10.0f * float(i), 0, 5};
    GameTimeSet(GameTime() + 33333);
    VkgKivMainBallTrailEvolve(1, &ball);
  }
  EXPECT_EQ(VkeTransformPosWsGet(kTrailEmitter)->x, 90.0f);
  EXPECT_EQ(kivMainRec.ballTrailArr[1].posArr[9].x, 0.0f);
  EXPECT_EQ(kivMainRec.ballTrailArr[1].usedCnt, 36);
  // Particle 1 lies one step of 2.5 behind the ball at 90.
  EXPECT_EQ(TankField<RwV3d>(rpPTANKLFLAGPOSITION, 1, kTrailEmitter)->x, 87.5f);
  EXPECT_EQ(TankField<RwRGBA>(rpPTANKLFLAGCOLOR, 0, kTrailEmitter)->alpha, 56);
  EXPECT_EQ(TankField<RwRGBA>(rpPTANKLFLAGCOLOR, 36, kTrailEmitter)->alpha, 0);
  EXPECT_EQ(TankField<RwV2d>(rpPTANKLFLAGSIZE, 0, kTrailEmitter)->x, 18.0f);
  // Sync collapses the history: the next evolve at the same place keeps the trail empty.
  VkgKivMainBallTrailSync(1);
  // Every point is now the ball's position, so all segments have length zero and the next walk
  // stops at once. Without a sync, a ball that is moved elsewhere would draw a trail across the
  // jump.
  EXPECT_EQ(kivMainRec.ballTrailArr[1].posArr[9].x, 90.0f);
  const RwV3d same = {90, 0, 5};
  GameTimeSet(GameTime() + 33333);
  VkgKivMainBallTrailEvolve(1, &same);
  EXPECT_EQ(kivMainRec.ballTrailArr[1].usedCnt, 0);
  EXPECT_EQ(TankField<RwRGBA>(rpPTANKLFLAGCOLOR, 0, kTrailEmitter)->alpha, 0);
}

// A ball thrown in an arc across the view, the trail drawn behind it.
TEST_F(BallTrailFixture, GoldenTrailBehindAnArc) {
  MbrMember cam(VKE_MODULE_ID_CAMERA);
  MbrCameraIo c;
  c.guid = 0x420;
  c.bgColor = {20, 60, 30, 255};
  MbrCameraRecord(cam, c);
  ASSERT_NE(MemberBytesLoad(0x420, cam.Bytes()), 0u);
  MbrParticleIo io = Emitter();
  io.guid = kTrailEmitter;
  io.qtyTotal = 48;
  io.qtyActive = 48;
  io.emitQty = 48;
  io.lifespan = 100.0f;
  io.clrDeath = {0, 0, 0, 0};
  io.sizeDeath = {2, 2};
  ASSERT_NE(Load(io), 0u);
  VkgKivMainBallTrailInit(0, kTrailEmitter);
  for (int i = 0; i < 24; ++i) {
    const float t = float(i) / 23.0f;
    // x runs from -220 to 220 while y rises from -120 to -30 at the middle and falls back. Steps
    // are at least 440 / 23, about 19 units, so every segment is long enough to hold particles.
    const RwV3d ball = {-220.0f + 440.0f * t, -120.0f + 360.0f * t * (1.0f - t), 300.0f};
    GameTimeSet(GameTime() + 33333);
    VkgKivMainBallTrailEvolve(0, &ball);
  }
  // The clear comes before the render pair, and the picture is taken from the screen raster after
  // the pair has ended.
  VkeCameraClear(0x420, true, true);
  VkeCameraRenderBegin(0x420);
  VkeParticleRender(kTrailEmitter);
  VkeCameraRenderEnd(0x420);
  // A loose bound that tells an empty or broken trail from a mere difference in the picture, which
  // the golden image checks in full.
  EXPECT_GT(kivMainRec.ballTrailArr[0].usedCnt, 20);
  EXPECT_TRUE(GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/game/golden/ball_trail.png",
                             GoldenRasterRgba(VkiShellScreenRasterImageGet()), 640, 480));
}

TEST_F(BallTrailFixture, TheBootRegistersTheThreeGlobals) {
  MainBallTrailBoot();
  lua_State* L = VkiScriptStateGet();
  for (const char* n : {"VkgKivMainBallTrailInit", "VkgKivMainBallTrailEvolve", "VkgKivMainBallTrailSync"}) {
    lua_getglobal(L, n);
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    // Empties the stack after each lookup, so no value is left behind in the state the engine's
    // scripts share.
    lua_settop(L, 0);
  }
}

}  // namespace
