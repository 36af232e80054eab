// A sky over the real shell screen: three maps whose textures are named after their members, an
// ambient and a directional light, a bundle per part, a camera member and a plain lit ball, all
// from writer-made member streams, on the deterministic game clock.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwFrame.h"
#include "Source/Model/Model.h"
#include "Source/Rig/Rig.h"
#include "Source/Sky/Sky.h"
#include "Source/Sky/SkyLocal.h"
#include "Source/World/WorldLocal.h"
#include "Tests/Source/Camera/CameraTestFixture.h"
#include "Tools/MbrWriter/MbrModel.h"
#include "Tools/MbrWriter/MbrSky.h"

constexpr uint32_t kSky = 0x0400, kStarMap = 0x1a2b, kSunMap = 0x1a2c, kCloudMap = 0x1a2d;
constexpr uint32_t kAmb = 0x0a01, kDir = 0x0a02, kCam = 0x0a10, kBall = 0x0a20;
constexpr uint32_t kStarState = 0x0b01, kDomeState = 0x0b02, kSunState = 0x0b03, kCloudState = 0x0b04,
                   kSolidState = 0x0b05;

// The sky's reference list: the weather-map pair works on slot 0, here the star map.
inline std::vector<uint32_t> SkyRefs() {
  return {kStarMap, kSunMap, kCloudMap, kAmb, kDir, kDomeState, kSunState, kCloudState, kStarState};
}

// Midnight, dawn, noon and dusk.
inline std::vector<MbrSkyKey> SkyKeys() {
  return {
      {0.0f, {20, 20, 45, 255}, {40, 40, 90, 255}, {255, 120, 60, 255}, {10, 12, 40, 70}, {60, 60, 80, 255}},
      {0.25f,
       {90, 70, 70, 255},
       {255, 150, 90, 255},
       {255, 170, 80, 255},
       {230, 140, 90, 225},
       {255, 190, 160, 255}},
      {0.5f,
       {110, 110, 120, 255},
       {255, 250, 235, 255},
       {255, 255, 230, 255},
       {80, 140, 230, 255},
       {250, 250, 255, 255}},
      {0.75f,
       {80, 60, 80, 255},
       {230, 110, 80, 255},
       {255, 110, 50, 255},
       {190, 90, 110, 200},
       {240, 150, 140, 255}},
  };
}

inline MbrSkyIo SkyIo(std::vector<MbrSkyKey> keys = SkyKeys()) {
  MbrSkyIo io;
  io.guid = kSky;
  io.mapStarId = 0, io.mapSunId = 1, io.mapCloudId = 2, io.lightAmbId = 3, io.lightDirId = 4;
  io.skyStateId = 5, io.sunStateId = 6, io.cloudStateId = 7, io.starStateId = 8;
  io.keys = std::move(keys);
  return io;
}

inline MbrData SkyBytes(const MbrSkyIo& io, const MbrData& chunk, std::vector<uint32_t> refs = SkyRefs()) {
  MbrMember m(VKE_MODULE_ID_SKY);
  if (!refs.empty()) m.RefList(refs);
  MbrSkyRecord(m, io, chunk);
  return m.Bytes();
}

// A ball of radius r, lit, white, wound clockwise seen from outside.
inline MbrRwClump SkyTestBall(float r) {
  MbrRwGeometry g;
  g.flags = 0x72;
  constexpr int32_t rings = 12, segments = 24;
  constexpr float pi = 3.14159265f;
  for (int32_t i = 0; i <= rings; ++i) {
    float th = pi * float(i) / rings;
    for (int32_t s = 0; s <= segments; ++s) {
      float ph = 2 * pi * float(s) / segments;
      RwV3d n = {std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
      g.normals.push_back(n);
      g.positions.push_back({n.x * r, n.y * r, n.z * r});
    }
  }
  for (int32_t i = 0; i < rings; ++i) {
    for (int32_t s = 0; s < segments; ++s) {
      auto a = uint16_t(i * (segments + 1) + s), b = uint16_t(a + 1), c = uint16_t(a + segments + 1),
           d = uint16_t(c + 1);
      g.triangles.push_back({a, c, b, 0});
      g.triangles.push_back({b, c, d, 0});
    }
  }
  g.sphere = {0, 0, 0, r};
  g.materialEntries = {-1};
  g.materials = {MbrRwMaterial{}};
  MbrRwClump c;
  c.geometries = {g};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

class SkyFixture : public CameraFixture {
 protected:
  // True: the members come from the disc mkdisc builds from disc/sky.json (its sky is SkyIo()
  // with a wind, over the same clump, keys and bundles), else from writer-made streams.
  virtual bool FromDisc() const { return false; }
  void SetUp() override {
    CameraFixture::SetUp();
    VkiRigModuleBoot();
    VkiModelModuleBoot();
    VkiSkyModuleBoot();
    if (FromDisc()) {
      // The disc's file system opened anew on the sky disc, its path table read; the sky's own
      // load brings its maps, lights and bundles along.
      WorldLoadQuit();
      RtFsHostRootSet(VK_SKY_DISC);
      WorldLoadBoot();
      VkeWorldMbrLoad(kSky);
      VkeWorldMbrLoad(kSolidState);
      ASSERT_NE(SkyGet(kSky), nullptr);
      return;
    }
    MapLoad(kStarMap, MbrSkyStarTexture(kStarMap));
    MapLoad(kSunMap, MbrSkySunTexture(kSunMap));
    MapLoad(kCloudMap, MbrSkyCloudTexture(kCloudMap));
    LightLoad(kAmb, 0);
    LightLoad(kDir, 1);
    // Parts: no depth, both sides; the dome, sun and clouds blend by alpha (the sun adds).
    BundleLoad(kStarState, {{6, 0}, {8, 0}, {12, 0}, {18, 1}});
    BundleLoad(kDomeState, {{6, 0}, {8, 0}, {10, 5}, {11, 6}, {12, 1}, {18, 1}});
    BundleLoad(kSunState, {{6, 0}, {8, 0}, {10, 5}, {11, 2}, {12, 1}, {18, 1}});
    BundleLoad(kCloudState, {{6, 0}, {8, 0}, {10, 5}, {11, 6}, {12, 1}, {18, 1}});
    BundleLoad(kSolidState, {{6, 1}, {8, 1}, {12, 0}, {18, 2}});
  }
  void TearDown() override {
    if (ball_ != nullptr) VkiModelCloneDestroy(ball_);
    ball_ = nullptr;
    CameraFixture::TearDown();
  }

  static void MapLoad(uint32_t guid, const MbrPiTexture& t) {
    MbrMember m(VKE_MODULE_ID_MAP);
    MbrMapIo io;
    io.guid = guid;
    MbrMapRecord(m, io, MbrPiTexDictChunk({t}));
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  static void LightLoad(uint32_t guid, int32_t type) {
    MbrMember m(VKE_MODULE_ID_LIGHT);
    MbrLightIo io;
    io.guid = guid;
    io.type = type;
    MbrLightRecord(m, io);
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  static void BundleLoad(uint32_t guid, std::vector<std::pair<int32_t, uint32_t>> states) {
    MbrMember m(VKE_MODULE_ID_RENDERSTATE);
    MbrRenderStateIo io;
    io.guid = guid;
    for (auto [i, v] : states) io.State(i, v);
    MbrRenderStateRecord(m, io);
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  static uint32_t SkyLoad(const MbrSkyIo& io = SkyIo(),
                          const MbrRwClump& clump = MbrSkyClump(kStarMap, kSunMap, kCloudMap),
                          std::vector<uint32_t> refs = SkyRefs()) {
    return MemberBytesLoad(io.guid, SkyBytes(io, MbrRwClumpChunk(clump), std::move(refs)));
  }
  static void TimeSet(uint8_t h, uint8_t m = 0) {
    VkeClockHmscRec_ t = {h, m, 0, 0};
    VkeClockGameHmscSet(&t);
  }

  // The camera a little above the ground looking along -z, tilted up, and the ball in front.
  void SceneMake() {
    MbrCameraIo cam = ScreenCamera(kCam, 0);
    cam.spatial.pos = {0, 1, 0};
    cam.spatial.orient = {15, 180, 0};
    ASSERT_NE(CameraLoad(cam), 0u);
    VkeCameraClipNearSet(kCam, 0.5f);
    MbrMember m(VKE_MODULE_ID_MODEL);
    MbrModelIo io;
    io.guid = kBall;
    MbrModelRecord(m, io, MbrRwClumpChunk(SkyTestBall(1.2f)));
    ASSERT_NE(MemberBytesLoad(kBall, m.Bytes()), 0u);
    ball_ = VkiModelCloneCreate(kBall);
    ASSERT_NE(ball_, nullptr);
    RwV3d at = {-2.2f, 0.2f, -6.0f};
    RwFrameTranslate(RpClumpGetFrame(ball_->rwClumpPtr), &at, rwCOMBINEREPLACE);
  }
  void FrameDraw(uint32_t sky) {
    VkeCameraClear(kCam, true, true);
    VkeCameraRenderBegin(kCam);
    VkeSkyRender(sky);
    VkeRenderStateSet(kSolidState);
    VkiModelRender(ball_);
    VkeCameraRenderEnd(kCam);
  }
  static ::testing::AssertionResult Golden(const char* name) {
    return GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Source/Sky/golden/" + name + ".png",
                          GoldenRasterRgba(VkiShellScreenRasterImageGet()), 640, 480);
  }

  VkiModelCloneRec_* ball_ = nullptr;
};
