// Evolution steps on a game clock the tests set, with suite 0 seeded: emission and its backlog,
// lifecycles, removal, random draws per birth, the default callbacks on strided arrays, re-entry
// and the draw.
#include <cmath>

#include "Source/Camera/CameraLocal.h"
#include "Tests/Source/Particle/ParticleTestFixture.h"
#include "Tools/MbrWriter/MbrCamera.h"

namespace {

constexpr int64_t kMs = 1000;

TEST_F(ParticleFixture, ClockJumpsAgeAndFeedNothing) {
  MbrParticleIo io = Emitter();
  io.emitQty = 10;
  io.emitDuration = 2.0f;
  io.lifespan = 10.0f;
  ASSERT_NE(Load(io), 0u);
  Step(0);  // the jump from the start of time: nothing passes
  EXPECT_EQ(P()->emitQtyTank, 0.0f);
  EXPECT_EQ(P()->emitQtyLeft, 10.0f) << "the burst starts";
  // 0.1 s steps: +0.5 a step, a birth every second step.
  Step(100 * kMs);
  EXPECT_EQ(P()->emitQtyTank, 0.5f);
  EXPECT_EQ(Live(), 0);
  Step(100 * kMs);
  EXPECT_EQ(Live(), 1);
  EXPECT_EQ(P()->emitQtyTank, 0.0f);
  Step(100 * kMs);
  Step(100 * kMs);
  EXPECT_EQ(Live(), 2);
  const float age = P()->coreArr[0].age;
  const float tank = P()->emitQtyTank;
  Step(1500 * kMs);
  EXPECT_EQ(P()->coreArr[0].age, age) << "a step over a second ages nothing";
  EXPECT_EQ(P()->emitQtyTank, tank);
  GameTimeSet(GameTime() - 50 * kMs);
  VkeParticleEvolve(kEmitter);
  EXPECT_EQ(P()->coreArr[0].age, age) << "nor does a clock that went back";
}

TEST_F(ParticleFixture, BacklogSubStepsMoveTheEmitterBeforeEachBirth) {
  MbrParticleIo io = Emitter();
  io.emitVel = {100, 0, 0};
  io.lifespan = 10.0f;
  io.emitQty = 0;
  ASSERT_NE(Load(io), 0u);
  Step(0);
  ParticleObj_* p = P();
  p->emitQtyTank = 3.7f;
  p->emitQtyLeft = 10.0f;
  p->delayLeft = 100.0f;
  Step(30 * kMs);
  ASSERT_EQ(Live(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(TankField<RwV3d>(rpPTANKLFLAGPOSITION, i)->x, 1.0f * float(i + 1), 1e-4f) << "birth " << i;
  EXPECT_NEAR(p->emitQtyTank, 0.7f, 1e-6f);
  EXPECT_NEAR(VkeTransformPosWsGet(kEmitter)->x, 3.0f, 1e-4f);
  // A backlog below one: a single move of the remaining fraction of the step.
  p->emitQtyTank = 0.25f;
  p->emitQtyLeft = 0.0f;
  Step(100 * kMs);
  EXPECT_NEAR(VkeTransformPosWsGet(kEmitter)->x, 3.0f + 100.0f * 0.75f * 0.1f, 1e-3f);
  EXPECT_EQ(Live(), 3);
}

TEST_F(ParticleFixture, Lifecycles) {
  // One-shot with 3: three births, and when the third dies the emitter stops and empties.
  MbrParticleIo io = Emitter();
  io.deathspan = 0;
  io.qtyActive = 3;
  io.emitQty = 3;
  io.lifespan = 1.0f;
  ASSERT_NE(Load(io), 0u);
  Step(0);
  EXPECT_EQ(Live(), 3);
  Step(600 * kMs);
  EXPECT_EQ(Live(), 3) << "no more births for a one-shot";
  EXPECT_EQ(P()->oneshotEmitQty, 3);
  Step(600 * kMs);
  EXPECT_EQ(P()->status, 0u);
  EXPECT_EQ(Live(), 0);
  EXPECT_EQ(P()->oneshotKillQty, 2);
  EXPECT_EQ(RpPTankHostLockedGet(Tank()), 0u) << "unlocked when it ends";

  // Never die: births up to the cap, kept past their lifespan.
  VkiWorldMbrDestroyAll();
  io.deathspan = 2;
  io.qtyTotal = 8;
  io.qtyActive = 4;
  io.emitQty = 6;  // a backlog above the capacity would be fatal
  io.lifespan = 0.5f;
  ASSERT_NE(Load(io), 0u);
  for (int i = 0; i < 5; ++i) Step(900 * kMs);
  EXPECT_EQ(Live(), 4);
  EXPECT_GT(P()->coreArr[0].age, 3.0f);

  // No birth.
  VkiWorldMbrDestroyAll();
  io.deathspan = 3;
  ASSERT_NE(Load(io), 0u);
  Step(0);
  Step(100 * kMs);
  EXPECT_EQ(Live(), 0);
}

TEST_F(ParticleFixture, RemovalMovesTheLastSlotIntoTheFreedOne) {
  MbrParticleIo io = Emitter();
  io.qtyActive = 4;
  io.emitQty = 4;
  io.emitDelay = 100.0f;
  io.lifespan = 1.0f;
  io.clrBirthVary = {1, 0, 0, 0};  // a colour record per particle
  io.velBirthVary = {1, 0, 0};     // a velocity record
  io.sizeBirthVary = {1, 0};       // a size record
  io.angRotConst = 1.0f;           // a rotation record
  ASSERT_NE(Load(io), 0u);
  Step(0);
  ASSERT_EQ(Live(), 4);
  ParticleObj_* p = P();
  for (int i = 0; i < 4; ++i) {
    *TankField<RwV3d>(rpPTANKLFLAGPOSITION, i) = {float(i), 0, 0};
    p->colorArr[i].birth.red = uint8_t(10 + i);
    p->velArr[i].birth.z = float(20 + i);
    p->sizeArr[i].birth.x = float(30 + i);
    p->angRotArr[i].angle = float(40 + i);
    p->coreArr[i].age = 0.1f * float(i);
  }
  p->coreArr[1].age = 5.0f;
  p->velArr[3] = {{0, 0, 0}, {0, 0, 0}};
  Step(10 * kMs);
  ASSERT_EQ(Live(), 3);
  EXPECT_NEAR(p->coreArr[1].age, 0.31f, 1e-6f);
  EXPECT_EQ(TankField<RwV3d>(rpPTANKLFLAGPOSITION, 1)->x, 3.0f);
  EXPECT_EQ(p->colorArr[1].birth.red, 13);
  EXPECT_EQ(p->sizeArr[1].birth.x, 33.0f);
  EXPECT_EQ(p->angRotArr[1].angle, 43.0f + 0.01f);
}

// The number of suite-0 draws one birth takes, by what the emitter holds per particle.
TEST_F(ParticleFixture, RandomDrawsPerBirth) {
  struct Row {
    const char* name;
    void (*edit)(MbrParticleIo&);
    int draws;
  } table[] = {
      {"box", [](MbrParticleIo&) {}, 3},
      {"cylinder", [](MbrParticleIo& io) { io.emitAreaType = 1; }, 3},
      {"sphere", [](MbrParticleIo& io) { io.emitAreaType = 2; }, 3},
      {"script area without a script", [](MbrParticleIo& io) { io.emitAreaType = 3; }, 0},
      {"unknown area", [](MbrParticleIo& io) { io.emitAreaType = 9; }, 0},
      {"box with a colour record", [](MbrParticleIo& io) { io.clrDeathVary.red = 1; }, 3},
      {"box with a size record", [](MbrParticleIo& io) { io.sizeBirthVary.x = 1; }, 7},
      {"box with a velocity record", [](MbrParticleIo& io) { io.velDeathVary.x = 1; }, 9},
      {"velocity and sway on x and z",
       [](MbrParticleIo& io) {
         io.velDeathVary.x = 1;
         io.sway = {1, 0, 1};
       },
       11},
      {"sway without a velocity record",
       [](MbrParticleIo& io) {
         io.sway = {1, 1, 1};
       },
       3},
      {"box with a rotation record", [](MbrParticleIo& io) { io.angBirth = 1; }, 5},
      {"matrix mode: no size draws",
       [](MbrParticleIo& io) {
         io.hasMatrix = 1;
         io.sizeBirthVary.x = 1;
       },
       3},
      {"all of them",
       [](MbrParticleIo& io) {
         io.sizeBirthVary.x = 1;
         io.velBirthVary.y = 1;
         io.sway = {0, 1, 0};
         io.angRotVary = 1;
       },
       3 + 4 + 6 + 1 + 2},
  };
  for (const Row& row : table) {
    VkiWorldMbrDestroyAll();
    MbrParticleIo io = Emitter();
    io.qtyActive = 1;
    io.emitQty = 1;
    row.edit(io);
    ASSERT_NE(Load(io), 0u) << row.name;
    VkiNumRandSeedSet(0, 99);
    Step(0);
    ASSERT_EQ(Live(), 1) << row.name;
    const float next = VkeNumRandRealGet();
    VkiNumRandSeedSet(0, 99);
    for (int k = 0; k < row.draws; ++k) VkeNumRandRealGet();
    EXPECT_EQ(VkeNumRandRealGet(), next) << row.name;
  }
}

TEST_F(ParticleFixture, CullBoxDropsBoxBirthsInsideIt) {
  MbrParticleIo io = Emitter();
  io.qtyActive = 1;
  io.emitQty = 1;
  io.lifespan = 2.0f;
  io.spatial.pos = {5, 7, 5};
  ASSERT_NE(Load(io), 0u);
  P()->cullEnableFlag = 1;
  P()->cullPosMin = {0, 0, 0};
  P()->cullPosMax = {10, 0, 10};  // y is not tested
  Step(0);
  ASSERT_EQ(Live(), 1);
  EXPECT_EQ(TankField<RwV3d>(rpPTANKLFLAGPOSITION, 0)->y, 0.0f);
  EXPECT_EQ(P()->coreArr[0].age, 2.0f);
  const RwV3d outside = {50, 7, 50};
  VkeTransformPosWsSet(kEmitter, &outside);
  Step(10 * kMs);
  EXPECT_EQ(P()->coreArr[0].age, 0.0f) << "it died and a new one was born in its slot";
  EXPECT_EQ(TankField<RwV3d>(rpPTANKLFLAGPOSITION, 0)->x, 50.0f);
}

// Callbacks run straight on interleaved arrays: a stride larger than the field.
struct Slot {
  RwV3d pos;
  RwRGBA color;
  RwV2d size;
  float rot;
  VkeParticleMapCoordsUvRec_ uv[2];
};

TEST_F(ParticleFixture, UvFramesAndRotationOnStridedArrays) {
  Slot slots[3] = {};
  VkeParticleCoreRec_ ages[3] = {{0.35f}, {-1.0f}, {1.0f}};
  VkeParticleMapCoordsRec_ coords = {};
  struct {
    int32_t vFrames;
    float u0, v0, u1, v1;  // slot 0 (age 0.35)
  } table[] = {{4, 0, 0.75f, 1, 1}, {0, 0, 0, 1, 1}, {2, 0, 0.5f, 1, 1}};
  for (auto& row : table) {
    VkeParticleUvCbRec_ rec = {1,    3,    ages,  0, &slots[0].uv[0], &coords, int32_t(sizeof(Slot)),
                               1.0f, 1.0f, 10.0f, 1, row.vFrames,     nullptr};
    ParticleCbUvEvolve(&rec);
    EXPECT_EQ(slots[0].uv[0].u, row.u0) << row.vFrames;
    EXPECT_EQ(slots[0].uv[0].v, row.v0) << row.vFrames;
    EXPECT_EQ(slots[0].uv[1].u, row.u1) << row.vFrames;
    EXPECT_EQ(slots[0].uv[1].v, row.v1) << row.vFrames;
    EXPECT_EQ(slots[1].uv[0].v, 0.0f) << "a negative age plays frame 0";
  }
  VkeParticleRot2dRec_ rot[3] = {{350, 20}, {5, -10}, {10, 5}};
  VkeParticleRotate2dCbRec_ r = {1, 3, &slots[0].rot, rot, int32_t(sizeof(Slot)), nullptr};
  ParticleCbRot2dEvolve(&r);
  EXPECT_EQ(slots[0].rot, 10.0f);
  EXPECT_EQ(slots[1].rot, 355.0f);
  EXPECT_EQ(slots[2].rot, 15.0f);
  EXPECT_EQ(slots[2].pos.x, 0.0f) << "nothing written outside the field";
}

TEST_F(ParticleFixture, ColourSizeAndPositionOnStridedArrays) {
  ASSERT_NE(Load(Emitter()), 0u);  // the default callbacks look their emitter up
  P()->gravity = 1.0f;
  Slot slots[3] = {};
  VkeParticleCoreRec_ ages[3] = {{0.0f}, {0.5f}, {2.0f}};
  VkeParticleClrRec_ colour = {{0, 100, 200, 255}, {100, 100, 250, 0}};
  VkeParticleClrCbRec_ c = {kEmitter, 3,    ages,   &slots[0].color, &colour, nullptr, int32_t(sizeof(Slot)),
                            1.0f,     1.0f, nullptr};
  ParticleCbClrEvolve(&c);
  EXPECT_EQ(slots[1].color.red, 50);
  EXPECT_EQ(slots[1].color.blue, 225);
  EXPECT_EQ(slots[1].color.alpha, 127) << "truncated toward zero";
  EXPECT_EQ(slots[2].color.red, 200) << "past the lifespan the colour goes on";
  EXPECT_EQ(slots[2].color.blue, 300 - 256) << "and wraps to 8 bits";
  VkeParticleSizeRec_ size = {{10, 20}, {0, 40}};
  VkeParticleSizeCbRec_ s = {kEmitter, 3,    ages,   &slots[0].size, &size, nullptr, int32_t(sizeof(Slot)),
                             1.0f,     1.0f, nullptr};
  ParticleCbSizeEvolve(&s);
  EXPECT_EQ(slots[1].size.x, 5.0f);
  EXPECT_EQ(slots[1].size.y, 30.0f);
  // Position: no velocity array, so the shared record's death y falls by the gravity per particle.
  VkeParticleVelRec_ vel = {{2, 0, 0}, {2, 0, 0}};
  VkeParticlePosCbRec_ pr = {kEmitter, 3,    ages, &slots[0].pos, &vel, nullptr, int32_t(sizeof(Slot)),
                             1.0f,     1.0f, 0.5f, {1, 1, 1},     {},   nullptr};
  ParticleCbPosEvolve(&pr);
  EXPECT_EQ(vel.death.y, -3.0f);
  EXPECT_EQ(slots[0].pos.x, 1.0f);
  EXPECT_EQ(slots[0].pos.y, 0.0f);
  EXPECT_EQ(slots[1].pos.y, 0.5f * (0.0f + (-2.0f) * 0.5f));
  // The sphere of the box from the emit position over the three particles.
  EXPECT_EQ(pr.sphere.radius, 0.5f * (1.0f - slots[2].pos.y > 1.0f ? 1.0f - slots[2].pos.y : 1.0f));
  EXPECT_EQ(slots[0].color.red, 0) << "the colour of slot 0 is untouched by the position step";
}

// A replaced callback that evolves, draws and unloads its own emitter inside the step.
uint32_t gReentryCalls = 0;
void UnloadingColour(VkeParticleClrCbRec_* rec) {
  ++gReentryCalls;
  VkeParticleEvolve(rec->guidParticle);  // does nothing: already in its step
  VkeParticleRender(rec->guidParticle);
  VkiWorldMbrUnload(rec->guidParticle);
  VkeParticleEvolve(rec->guidParticle);  // gone
}

TEST_F(ParticleFixture, AStepSurvivesItsEmitterUnloadedByACallback) {
  MbrParticleIo io = Emitter();
  io.clrDeath = {0, 0, 0, 0};
  io.sizeDeath = {3, 3};
  io.emitQty = 4;
  ASSERT_NE(Load(io), 0u);
  const VkeParticleCbSetRec_ cb = {UnloadingColour, nullptr, nullptr, nullptr, nullptr};
  VkeParticleCbSet(kEmitter, &cb);
  gReentryCalls = 0;
  Step(0);
  EXPECT_EQ(gReentryCalls, 1u);
  EXPECT_EQ(P(), nullptr);
  Step(10 * kMs);  // the sanitizers report a use of the freed emitter
}

TEST_F(ParticleFixture, MendsUnderTheSanitizers) {
  // An active count above the capacity is clamped at load: births stop at the capacity.
  MbrParticleIo io = Emitter();
  io.qtyTotal = 4;
  io.qtyActive = 50;
  io.emitQty = 4;
  ASSERT_NE(Load(io), 0u);
  EXPECT_EQ(P()->activeQty, 4);
  Step(0);
  EXPECT_EQ(Live(), 4);
  // Births also end at the capacity when a script raised the cap past it.
  P()->activeQty = 40;
  P()->emitQtyTank = 3.0f;
  P()->coreArr[0].age = 100.0f;
  Step(10 * kMs);
  EXPECT_LE(Live(), 4);
  // A backlog above the capacity stops the step, with the tank unlocked.
  P()->emitQtyTank = 100.0f;
  Step(10 * kMs);
  EXPECT_EQ(VkeShellShutdownCheck(), 1);
  EXPECT_EQ(RpPTankHostLockedGet(Tank()), 0u);
  VkeShellModeSet(SHELL_MODE_RUN);

  // A map that is not loaded sets no frames; the two-coordinate step still runs.
  VkiWorldMbrDestroyAll();
  ASSERT_NE(MapLoad(0x310, 4, 10), 0u);
  io = Emitter();
  io.mapId = 1;
  io.emitQty = 2;
  ASSERT_NE(Load(io, {0x310, 0x310}), 0u);
  ASSERT_EQ(P()->dataFlags & 0x80, 0x80u);
  VkeParticleMapSet(kEmitter, 0x7777);
  EXPECT_EQ(P()->mapCoordVFrames, 0);
  Step(0);
  Step(100 * kMs);
  EXPECT_EQ(TankField<VkeParticleMapCoordsUvRec_>(rpPTANKLFLAGVTX2TEXCOORDS, 0)[1].v, 1.0f);
}

TEST_F(ParticleFixture, MatrixModeStartsNewbornsInTheBirthArea) {
  MbrParticleIo io = Emitter();
  io.hasMatrix = 1;
  io.qtyActive = 4;
  io.emitQty = 4;
  io.sizeBirth = {2, 3};
  io.spatial.pos = {10, 20, 30};
  ASSERT_NE(Load(io), 0u);
  Step(0);
  ASSERT_EQ(Live(), 4);
  EXPECT_EQ(TankField<RwV3d>(rpPTANKLFLAGPOSITION, 0), nullptr) << "no position property";
  const RwMatrix* m0 = TankField<RwMatrix>(rpPTANKLFLAGMATRIX, 0);
  EXPECT_EQ(m0->pos.x, 10.0f);
  EXPECT_EQ(m0->pos.z, 30.0f);
  EXPECT_EQ(m0->right.x, 2.0f);
  EXPECT_EQ(m0->up.z, 3.0f) << "slot 0: width along right, height along at";
  const RwMatrix* m1 = TankField<RwMatrix>(rpPTANKLFLAGMATRIX, 1);
  EXPECT_EQ(m1->right.y, 2.0f);
  const RwMatrix* m2 = TankField<RwMatrix>(rpPTANKLFLAGMATRIX, 2);
  EXPECT_EQ(m2->up.y, 2.0f) << "slot 2: both by the width";
}

class ParticleDrawFixture : public ParticleFixture {
 protected:
  static constexpr uint32_t kCam = 0x320;
  void CameraAt(RwV3d pos) {
    MbrMember m(VKE_MODULE_ID_CAMERA);
    MbrCameraIo io;
    io.guid = kCam;
    io.spatial.pos = pos;
    MbrCameraRecord(m, io);
    ASSERT_NE(MemberBytesLoad(kCam, m.Bytes()), 0u);
  }
  int32_t DrawCount() {
    RwHostDrawLogClear();
    RwHostDrawLogEnable(TRUE);
    VkeCameraRenderBegin(kCam);
    VkeParticleRender(kEmitter);
    VkeCameraRenderEnd(kCam);
    RwHostDrawLogEnable(FALSE);
    int32_t n = 0;
    for (int32_t i = 0; i < RwHostDrawLogCount(); ++i) n += RwHostDrawLogGet(i)->atomic == Tank() ? 1 : 0;
    return n;
  }
};

TEST_F(ParticleDrawFixture, TheSphereTestDecidesTheDraw) {
  MbrParticleIo io = Emitter();
  io.emitQty = 3;
  io.spatial.pos = {0, 0, 100};
  ASSERT_NE(Load(io), 0u);
  Step(0);
  Step(10 * kMs);
  CameraAt({0, 0, 0});  // looks along +z at the emitter
  EXPECT_EQ(DrawCount(), 1);
  const RwDrawLogEntry* e = RwHostDrawLogGet(RwHostDrawLogCount() - 1);
  EXPECT_EQ(e->numVertices, Live() * 6) << "two triangles per particle";
  // Behind the camera and outside its box: culled.
  P()->status = 1;
  ParticleSysSphereSet(P(), {{0, 0, -100}, 1});
  EXPECT_EQ(DrawCount(), 0);
  // Behind the camera but the camera stands inside the sphere's box: drawn without the test.
  ParticleSysSphereSet(P(), {{0, 0, -100}, 150});
  EXPECT_EQ(DrawCount(), 1);
  VkeParticleStatusActiveClear(kEmitter);
  EXPECT_EQ(DrawCount(), 0) << "a stopped emitter draws nothing";
  VkeParticleRender(kEmitter);  // outside any camera pass: nothing
}

}  // namespace
