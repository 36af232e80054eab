// Golden frames on the deterministic game clock: a box emitter fading and growing through a
// 4-frame map, a rotating emitter, and a matrix-mode emitter showing its three quad planes.
#include <string>

#include "Tests/Source/Particle/ParticleTestFixture.h"
#include "Tests/Support/GoldenPng.h"
#include "Tools/MbrWriter/MbrCamera.h"

namespace {

constexpr uint32_t kCam = 0x320, kMap = 0x330;

// SetUp loads the camera and the map that the tests share. Each test then adjusts the base
// emitter, loads it, lets Run advance and draw it, and compares the raster with a stored picture.
class ParticleGoldenFixture : public ParticleFixture {
 protected:
  void SetUp() override {
    ParticleFixture::SetUp();
    MbrMember m(VKE_MODULE_ID_CAMERA);
    MbrCameraIo io;
    io.guid = kCam;
    io.bgColor = {10, 20, 40, 255};
    MbrCameraRecord(m, io);
    // A load that returns 0 has failed; the fatal check ends SetUp, and the test body is then not
    // run.
    ASSERT_NE(MemberBytesLoad(kCam, m.Bytes()), 0u);
    // Four frames stacked down the map: white, green, cyan and magenta.
    const RwRGBA frames[4] = {
        {255, 255, 255, 255}, {80, 255, 80, 255}, {80, 255, 255, 255}, {255, 80, 255, 255}};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Each 8 x 8 frame gets a transparent one-pixel border around a 6 x 6 opaque centre, so
        // neighbouring frames in the strip are kept apart.
        const bool edge = x == 0 || x == 7 || y % 8 == 0 || y % 8 == 7;
        RwRGBA c = frames[y / 8];
        rgba.insert(rgba.end(), {c.red, c.green, c.blue, uint8_t(edge ? 0 : 255)});
      }
    }
    MbrPiTexture t;
    ASSERT_EQ(MbrPiTextureFromRgba(&t, "frames", 8, 32, rgba, 32, 0), "");
    t.filterAddressing = 0x1101;  // nearest
    MbrMember map(VKE_MODULE_ID_MAP);
    MbrMapIo mio;
    mio.guid = kMap;
    // Four frames at 4 a second make one full cycle last a second.
    mio.frames = 4;
    mio.fps = 4;
    MbrMapRecord(map, mio, MbrPiTexDictChunk({t}));
    ASSERT_NE(MemberBytesLoad(kMap, map.Bytes()), 0u);
  }
  // Only the state after the last step is drawn. The steps are fixed at 33333 microseconds, so the
  // same count gives the same game time on any machine.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Step(33333);
    // Clearing first keeps the picture free of anything left in the raster by an earlier draw.
    VkeCameraClear(kCam, true, true);
    VkeCameraRenderBegin(kCam);
    VkeParticleRender(kEmitter);
    VkeCameraRenderEnd(kCam);
  }
  static ::testing::AssertionResult Golden(const char* name) {
    return GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Source/Particle/golden/" + name,
                          GoldenRasterRgba(VkiShellScreenRasterImageGet()), 640, 480);
  }
};

TEST_F(ParticleGoldenFixture, BoxEmitterThroughAFourFrameMap) {
  MbrParticleIo io = Emitter();
  io.qtyTotal = 300;
  io.qtyActive = 300;
  io.spatial.pos = {0, 0, 200};
  io.emitExtent = {300, 200, 20};
  io.lifespan = 2.0f;
  io.emitQty = 150;
  io.emitDuration = 1.0f;
  io.clrBirth = {255, 255, 120, 255};
  io.clrDeath = {255, 40, 40, 0};
  io.sizeBirth = {8, 8};
  io.sizeDeath = {30, 30};
  io.velBirth = {0, 30, 0};
  io.velDeath = {0, -10, 0};
  // This is a position in the reference list handed to Load, not a member id: 1 picks the second
  // entry.
  io.mapId = 1;
  ASSERT_NE(Load(io, {kMap, kMap}), 0u);
  // The whole flag word is compared, so a missing or an extra particle field fails here before the
  // picture is looked at.
  ASSERT_EQ(P()->dataFlags, 0x01000000u | 0x1u | 0x2u | 0x4u | 0x80u);
  // 45 steps are just under 1.5 seconds, so the oldest particles are still short of the 2-second
  // lifespan and the map is in its second cycle.
  Run(45);
  EXPECT_TRUE(Golden("box_map.png"));
}

TEST_F(ParticleGoldenFixture, RotatingEmitter) {
  MbrParticleIo io = Emitter();
  io.qtyTotal = 60;
  io.qtyActive = 60;
  io.spatial.pos = {0, 0, 200};
  io.emitAreaType = 2;
  io.emitExtent = {260, 180, 10};
  io.lifespan = 3.0f;
  io.emitQty = 60;
  io.clrBirth = {120, 200, 255, 255};
  io.clrDeath = {255, 255, 255, 128};
  // Unequal sides make the turn visible, and equal birth and death sizes leave the quad's shape
  // constant while it rotates.
  io.sizeBirth = {24, 12};
  io.sizeDeath = {24, 12};
  io.angBirthVary = 90;
  io.angRotConst = 300;  // 3 degrees a step
  io.angRotVary = 200;
  ASSERT_NE(Load(io), 0u);
  ASSERT_NE(P()->dataFlags & 0x20u, 0u);
  // At the constant rate alone, 20 steps turn a quad by 60 degrees.
  Run(20);
  EXPECT_TRUE(Golden("rotating.png"));
}

TEST_F(ParticleGoldenFixture, MatrixModeEmitter) {
  MbrParticleIo io = Emitter();
  io.qtyTotal = 24;
  io.qtyActive = 24;
  io.hasMatrix = 1;
  io.spatial.pos = {-120, -40, 220};
  io.spatial.orient = {30, 40, 0};
  // With no velocity of its own the emitter stays put, so the spread comes from the particles'
  // equal birth and death velocities.
  io.emitVel = {0, 0, 0};
  io.lifespan = 10.0f;
  io.emitQty = 24;
  io.emitDuration = 1.0f;
  io.clrBirth = {255, 180, 60, 200};
  io.clrDeath = {60, 180, 255, 200};
  io.sizeBirth = {30, 20};
  io.velBirth = {6, 2, 0};
  io.velDeath = {6, 2, 0};
  ASSERT_NE(Load(io), 0u);
  // 30 steps are just under a second, about the emission time and a tenth of the lifespan, so the
  // colours are still close to their birth values.
  Run(30);
  EXPECT_TRUE(Golden("matrix.png"));
}

}  // namespace
