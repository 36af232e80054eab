// Skies: the key pair and the channel blend as tables, loading and its failures, the parts found
// by their textures' names, the time of day driving the lights and the sun, the wind, the draw
// order and the sun seen where the last evolve put it, and the globals.
#include <cstring>
#include <string>

#include "Base/Log.h"
#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Tests/Source/Sky/SkyTestFixture.h"

namespace {

std::string gLogged;
void LogCapture(VkLogChannel_, const char* text) {
  gLogged += text;
}

SkyTimeDefRec_ Key(float t) {
  SkyTimeDefRec_ k{};
  k.time = t;
  return k;
}

TEST(SkyKeys, PairAroundTheTimeOfDay) {
  const SkyTimeDefRec_ two[] = {Key(0.25f), Key(0.75f)};
  struct Case {
    float tod;
    int32_t prev, next;
    float a, span, b;
  } cases[] = {
      {0.5f, 0, 1, 0.25f, 0.5f, 0.5f},
      {0.9f, 1, 0, 0.15f, 0.5f, 0.3f},  // past the last key: over midnight to the first
      {0.1f, 1, 0, 0.35f, 0.5f, 0.7f},  // before the first key: from the last
      {0.25f, 0, 1, 0.0f, 0.5f, 0.0f},  // on a key: that key whole
      {0.75f, 1, 0, 0.0f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    SkyKeyPair_ k = SkyKeyPairGet(two, 2, c.tod);
    EXPECT_EQ(k.prev, c.prev) << c.tod;
    EXPECT_EQ(k.next, c.next) << c.tod;
    EXPECT_NEAR(k.a, c.a, 1e-6f) << c.tod;
    EXPECT_NEAR(k.span, c.span, 1e-6f) << c.tod;
    EXPECT_NEAR(k.b, c.b, 1e-6f) << c.tod;
  }
  const SkyTimeDefRec_ one[] = {Key(0.4f)};
  for (float tod : {0.0f, 0.4f, 0.99f}) {
    SkyKeyPair_ k = SkyKeyPairGet(one, 1, tod);
    EXPECT_EQ(k.prev, 0);
    EXPECT_EQ(k.next, 0);
    EXPECT_EQ(k.b, 1.0f);
  }
}

// Keys sharing a time span nothing: the blend stays on the earlier key, with no division by 0.
TEST(SkyKeys, EqualTimesBlendNothingOfTheNext) {
  const SkyTimeDefRec_ same[] = {Key(0.5f), Key(0.5f)};
  for (float tod : {0.1f, 0.5f, 0.7f}) {
    SkyKeyPair_ k = SkyKeyPairGet(same, 2, tod);
    EXPECT_EQ(k.span, 0.0f) << tod;
    EXPECT_EQ(k.b, 0.0f) << tod;
    EXPECT_EQ(SkyChannelBlend(200, 100, k.b), 200) << tod;
  }
}

TEST(SkyKeys, ChannelBlendTruncatesEachProduct) {
  struct Case {
    uint8_t prev, next;
    float b;
    uint8_t out;
  } cases[] = {
      {200, 100, 0.5f, 150}, {255, 0, 0.3f, 178}, {0, 255, 0.3f, 76},  {255, 255, 0.5f, 254},  // 127 + 127
      {10, 20, 0.0f, 10},    {10, 20, 1.0f, 20},  {0, 255, 1.5f, 126},  // 382, its low 8 bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkyChannelBlend(c.prev, c.next, c.b), c.out) << int(c.prev) << " " << c.b;
}

class SkyTest : public SkyFixture {};

TEST_F(SkyTest, LoadFindsTheFourPartsAndConsumesItsChunk) {
  // A record after the sky's parses only when the sky consumed exactly its own bytes.
  MbrMember m(VKE_MODULE_ID_SKY);
  m.RefList(SkyRefs());
  MbrSkyRecord(m, SkyIo(), MbrRwClumpChunk(MbrSkyClump(kStarMap, kSunMap, kCloudMap)));
  MbrLightIo light;
  light.guid = 0x0a03;
  MbrLightRecord(m, light);
  MbrData bytes = m.Bytes();
  EXPECT_EQ(MemberBytesLoad(kSky, bytes), bytes.size());
  EXPECT_NE(VkiLightPtrGet(0x0a03), nullptr);
  SkyRec_* sky = SkyGet(kSky);
  ASSERT_NE(sky, nullptr);
  RpAtomic* atomics[4];
  int32_t n = 0;
  for (RpAtomic* a = sky->rwClumpPtr->atomics; a != nullptr && n < 4; a = a->next) atomics[n++] = a;
  ASSERT_EQ(n, 4);
  EXPECT_EQ(sky->skyAtomicPtr, atomics[0]);
  EXPECT_EQ(sky->starAtomicPtr, atomics[1]);
  EXPECT_EQ(sky->sunAtomicPtr, atomics[2]);
  EXPECT_EQ(sky->cloudAtomicPtr, atomics[3]);
  EXPECT_EQ(sky->sunMatrixPtr, RwFrameGetMatrix(RpAtomicGetFrame(atomics[2])));
  ASSERT_NE(sky->cloudMatrixPtr, nullptr);
  EXPECT_EQ(RpMatFXMaterialGetData(sky->cloudMatPtr)->baseTransform, sky->cloudMatrixPtr);
  EXPECT_EQ(RpMatFXMaterialGetData(sky->cloudMatPtr)->dualTransform, nullptr);
  EXPECT_EQ(sky->skyGuidState, kDomeState);
  EXPECT_EQ(sky->starGuidState, kStarState);
  EXPECT_EQ(sky->guidMapWeatherId, 0);
  EXPECT_EQ(sky->timeDefArr[3].skyColor.alpha, 200);
  // Black and transparent until the first evolve.
  for (RpMaterial* m : {sky->skyMatPtr, sky->sunMatPtr, sky->cloudMatPtr}) {
    const RwRGBA* c = RpMaterialGetColor(m);
    EXPECT_EQ(c->red | c->green | c->blue | c->alpha, 0);
  }
}

// Each row leaves one map out of its slot (or names another member): that part is not found, the
// rest are; a texture named after no map is ignored, and an untextured material makes the dome.
TEST_F(SkyTest, PartsFollowTheMapSlots) {
  struct Case {
    const char* what;
    std::vector<uint32_t> refs;
    bool star, sun, cloud;
  } cases[] = {
      {"all", SkyRefs(), true, true, true},
      {"no star map", {0, kSunMap, kCloudMap, kAmb, kDir}, false, true, true},
      {"no sun map", {kStarMap, 0, kCloudMap, kAmb, kDir}, true, false, true},
      {"clouds named the sun", {kStarMap, kSunMap, kSunMap, kAmb, kDir}, true, true, false},
  };
  for (const Case& c : cases) {
    ASSERT_NE(SkyLoad(SkyIo(), MbrSkyClump(kStarMap, kSunMap, kCloudMap), c.refs), 0u) << c.what;
    SkyRec_* sky = SkyGet(kSky);
    EXPECT_NE(sky->skyAtomicPtr, nullptr) << c.what;
    EXPECT_EQ(sky->starAtomicPtr != nullptr, c.star) << c.what;
    EXPECT_EQ(sky->sunAtomicPtr != nullptr, c.sun) << c.what;
    EXPECT_EQ(sky->sunMatrixPtr != nullptr, c.sun) << c.what;
    EXPECT_EQ(sky->cloudAtomicPtr != nullptr, c.cloud) << c.what;
    EXPECT_EQ(sky->cloudMatrixPtr != nullptr, c.cloud) << c.what;
    TimeSet(12);
    VkeSkyEvolve(kSky);  // missing parts do nothing
    VkeCameraRenderBegin(kCam);
    VkeSkyRender(kSky);
    VkeCameraRenderEnd(kCam);
    VkiWorldMbrUnload(kSky);
    ASSERT_EQ(SkyGet(kSky), nullptr);
  }
}

// Two cloud layers: the later takes the part and the matrix, and the earlier material is left
// naming no matrix (its own was destroyed). Two domes: the later one is the dome.
TEST_F(SkyTest, ALaterMatchReplacesAnEarlierOne) {
  ASSERT_NE(CameraLoad(ScreenCamera(kCam, 0)), 0u);
  MbrRwClump c = MbrSkyClump(kStarMap, kSunMap, kCloudMap);
  c.atomics.push_back(c.atomics[3]);
  c.atomics.push_back(c.atomics[0]);
  MbrRwClump copy = c;
  copy.geometries.push_back(c.geometries[3]);
  copy.geometries.push_back(c.geometries[0]);
  copy.atomics[4].geometry = 4;
  copy.atomics[5].geometry = 5;
  ASSERT_NE(SkyLoad(SkyIo(), copy), 0u);
  SkyRec_* sky = SkyGet(kSky);
  RpAtomic* a = sky->rwClumpPtr->atomics;
  RpAtomic* byIndex[6];
  for (int i = 0; i < 6; ++i, a = a->next) byIndex[i] = a;
  EXPECT_EQ(sky->cloudAtomicPtr, byIndex[4]);
  EXPECT_EQ(sky->skyAtomicPtr, byIndex[5]);
  RpMaterial* earlier = RpGeometryGetMaterial(RpAtomicGetGeometry(byIndex[3]), 0);
  EXPECT_EQ(RpMatFXMaterialGetData(earlier)->baseTransform, nullptr);
  EXPECT_EQ(RpMatFXMaterialGetData(sky->cloudMatPtr)->baseTransform, sky->cloudMatrixPtr);
  RwHostDrawLogEnable(TRUE);
  VkeCameraRenderBegin(kCam);
  for (RpAtomic* x : byIndex) SkySysAtomicDraw(x);  // the earlier layer draws untransformed
  VkeCameraRenderEnd(kCam);
}

TEST_F(SkyTest, BadRecordsFailNamingTheMember) {
  const MbrData chunk = MbrRwClumpChunk(MbrSkyClump(kStarMap, kSunMap, kCloudMap));
  MbrRwClump frameless;
  frameless.frames.clear();
  struct Case {
    const char* what;
    MbrData bytes;
    const char* says;
  } cases[] = {
      {"short", {}, "cut short"},
      {"no keys", {}, "no time-of-day keys"},
      {"negative keys", {}, "no time-of-day keys"},
      {"keys past the file", {}, "do not fit"},
      {"a key cut short", {}, "do not fit"},
      {"a texture dictionary for a clump", {}, "no clump chunk"},
      {"a clump past the file", {}, "runs past the end"},
      {"a clump without a frame", {}, "cannot be read, or has no frame"},
  };
  {
    MbrMember m(VKE_MODULE_ID_SKY);
    m.RefList(SkyRefs());
    m.Record(VKE_MODULE_ID_SKY).U32(kSky).S32(-1).S32(0);
    cases[0].bytes = m.Bytes();
  }
  MbrSkyIo io = SkyIo();
  io.keyQty = 0;
  cases[1].bytes = SkyBytes(io, chunk);
  io.keyQty = -3;
  cases[2].bytes = SkyBytes(io, chunk);
  io.keyQty = 0x7FFFFFFF;
  cases[3].bytes = SkyBytes(io, {});
  io.keyQty = 5;  // four keys written, the chunk too short to stand for the fifth
  cases[4].bytes = SkyBytes(io, MbrData(10, 0));
  io.keyQty.reset();
  cases[5].bytes = SkyBytes(io, MbrPiTexDictChunk({}));
  MbrData cut = chunk;
  cut.resize(cut.size() - 40);
  cases[6].bytes = SkyBytes(io, cut);
  cases[7].bytes = SkyBytes(io, MbrRwClumpChunk(frameless));
  VkLogSink old = VkLogSinkSet(VK_LOG_ERROR, LogCapture);
  for (const Case& c : cases) {
    gLogged.clear();
    EXPECT_EQ(MemberBytesLoad(kSky, c.bytes), 0u) << c.what;
    EXPECT_EQ(SkyGet(kSky), nullptr) << c.what;
    EXPECT_NE(gLogged.find("sky 0400"), std::string::npos) << c.what << ": " << gLogged;
    EXPECT_NE(gLogged.find(c.says), std::string::npos) << c.what << ": " << gLogged;
  }
  VkLogSinkSet(VK_LOG_ERROR, old);
}

// On a 24-hour clock: the directional light's pitch and the sun on its circle of 40000.
TEST_F(SkyTest, TimeOfDayTurnsTheLightAndMovesTheSun) {
  ASSERT_NE(SkyLoad(), 0u);
  SkyRec_* sky = SkyGet(kSky);
  struct Case {
    uint8_t hour;
    RwV3d sun;
    RwV3d lightAt;  // the direction the light shines
  } cases[] = {
      {6, {0, 0, -40000}, {0, 0, 1}},
      {0, {0, -40000, 0}, {0, 1, 0}},
      {12, {0, 40000, 0}, {0, -1, 0}},
      {18, {0, 0, 40000}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    TimeSet(c.hour);
    VkeSkyEvolve(kSky);
    const RwV3d& p = sky->sunMatrixPtr->pos;
    EXPECT_NEAR(p.x, c.sun.x, 0.01f) << int(c.hour);
    EXPECT_NEAR(p.y, c.sun.y, 0.01f) << int(c.hour);
    EXPECT_NEAR(p.z, c.sun.z, 0.01f) << int(c.hour);
    const RwMatrix* m = RwFrameGetLTM(RpLightGetFrame(VkiLightPtrGet(kDir)));
    EXPECT_NEAR(m->at.x, c.lightAt.x, 1e-5f) << int(c.hour);
    EXPECT_NEAR(m->at.y, c.lightAt.y, 1e-5f) << int(c.hour);
    EXPECT_NEAR(m->at.z, c.lightAt.z, 1e-5f) << int(c.hour);
    // The sun faces the centre: its own z axis points back along its place.
    const RwV3d& at = sky->sunMatrixPtr->at;
    EXPECT_NEAR(at.x * p.x + at.y * p.y + at.z * p.z, -40000.0f, 0.1f) << int(c.hour);
  }
  TimeSet(6);
  VkeSkyEvolve(kSky);
  EXPECT_NEAR(VkeTransformAngWsXGet(kDir), 0.0f, 1e-4f);
}

// Colours at a key are that key's; the lights take alpha 255, the dome the key's alpha, the sun
// and clouds 255. Between keys the channels blend.
TEST_F(SkyTest, KeysColourTheLightsAndTheParts) {
  ASSERT_NE(SkyLoad(), 0u);
  SkyRec_* sky = SkyGet(kSky);
  TimeSet(18);
  VkeSkyEvolve(kSky);
  const RwRGBA* amb = VkeLightColorGet(kAmb);
  EXPECT_EQ(amb->red, 80);
  EXPECT_EQ(amb->alpha, 255);
  EXPECT_EQ(VkeLightColorGet(kDir)->green, 110);
  EXPECT_EQ(VkeLightColorGet(kDir)->alpha, 255);
  EXPECT_EQ(VkeSkyColorGet(kSky)->alpha, 200);
  EXPECT_EQ(RpMaterialGetColor(sky->skyMatPtr)->red, 190);
  EXPECT_EQ(RpMaterialGetColor(sky->sunMatPtr)->blue, 50);
  EXPECT_EQ(RpMaterialGetColor(sky->sunMatPtr)->alpha, 255);
  EXPECT_EQ(VkeSkyCloudColorGet(kSky)->green, 150);
  EXPECT_EQ(RpMaterialGetColor(sky->cloudMatPtr)->alpha, 255);
  TimeSet(3);  // half way from midnight to dawn: 20 and 90 give 10 + 45
  VkeSkyEvolve(kSky);
  EXPECT_EQ(VkeLightColorGet(kAmb)->red, 55);
  EXPECT_EQ(VkeSkyColorGet(kSky)->alpha, 147);  // 35 + 112
  // With one key every colour is that key's, whatever the time.
  VkiWorldMbrUnload(kSky);
  ASSERT_NE(SkyLoad(SkyIo({SkyKeys()[2]})), 0u);
  for (uint8_t h : {1, 9, 23}) {
    TimeSet(h);
    VkeSkyEvolve(kSky);
    EXPECT_EQ(VkeLightColorGet(kAmb)->blue, 120);
    EXPECT_EQ(VkeSkyColorGet(kSky)->blue, 230);
  }
}

TEST_F(SkyTest, WindSpeedLimitsAndTheCloudStep) {
  ASSERT_NE(SkyLoad(), 0u);
  SkyRec_* sky = SkyGet(kSky);
  struct Case {
    float in, out;
  } cases[] = {{7000, 6000}, {6000, 6000}, {12.5f, 12.5f}, {-5, 0}, {0, 0}, {std::nanf(""), 0}};
  for (const Case& c : cases) {
    sky->windMove = {1, 2, 3};
    VkeSkyWindSpeedSet(kSky, c.in);
    EXPECT_EQ(VkeSkyWindSpeedGet(kSky), c.out) << c.in;
    EXPECT_EQ(sky->windMove.x == 0.0f, c.out == 0.0f) << c.in;
  }
  VkeSkyEvolve(kSky);  // the step since load goes into the matrix; measure from here
  RwV3d start = sky->cloudMatrixPtr->pos;
  VkeSkyWindSpeedSet(kSky, 1000);
  VkeSkyWindDirSet(kSky, 0);
  Tick(1000000);
  VkeSkyEvolve(kSky);
  EXPECT_NEAR(sky->windMove.x, -0.0025f, 1e-7f);
  EXPECT_NEAR(sky->windMove.y, 0.0f, 1e-7f);
  EXPECT_NEAR(sky->cloudMatrixPtr->pos.x - start.x, -0.0025f, 1e-6f);
  EXPECT_NEAR(sky->cloudMatrixPtr->pos.y - start.y, 0.0f, 1e-6f);
  // A quarter turn sends the step along v; the translations add up.
  VkeSkyWindDirSet(kSky, 90);
  EXPECT_EQ(VkeSkyWindDirGet(kSky), 90.0f);
  Tick(2000000);
  VkeSkyEvolve(kSky);
  EXPECT_NEAR(sky->windMove.x, 0.0f, 1e-6f);
  EXPECT_NEAR(sky->windMove.y, -0.005f, 1e-6f);
  EXPECT_NEAR(sky->cloudMatrixPtr->pos.y - start.y, -0.005f, 1e-6f);
}

TEST_F(SkyTest, ReferenceSlotsAndColoursBySetters) {
  ASSERT_NE(SkyLoad(), 0u);
  EXPECT_EQ(VkeSkyLightAmbGet(kSky), kAmb);
  EXPECT_EQ(VkeSkyLightDirGet(kSky), kDir);
  EXPECT_EQ(VkeSkySunMapGet(kSky), kSunMap);
  EXPECT_EQ(VkeSkyWeatherMapGet(kSky), kStarMap);  // slot 0
  VkeSkyLightAmbSet(kSky, kDir);
  EXPECT_EQ(VkeSkyLightAmbGet(kSky), kDir);
  VkeSkyWeatherMapSet(kSky, kCloudMap);
  EXPECT_EQ(VkeSkyWeatherMapGet(kSky), kCloudMap);
  EXPECT_NE(VkiWorldMbrGet(kStarMap), nullptr);  // still held by the test's own load
  RwRGBA c = {1, 2, 3, 4};
  VkeSkyColorSet(kSky, &c);
  EXPECT_EQ(RpMaterialGetColor(SkyGet(kSky)->skyMatPtr)->alpha, 4);
  VkeSkyCloudColorSet(kSky, &c);
  EXPECT_EQ(RpMaterialGetColor(SkyGet(kSky)->cloudMatPtr)->blue, 3);
  EXPECT_EQ(VkeSkyCloudColorGet(kSky)->red, 1);
  // A missing sky: zeros, nulls and nothing changed.
  const uint32_t none = 0x7abc;
  EXPECT_EQ(VkeSkyColorGet(none), nullptr);
  EXPECT_EQ(VkeSkyCloudColorGet(none), nullptr);
  EXPECT_EQ(VkeSkyLightAmbGet(none), 0u);
  EXPECT_EQ(VkeSkyWeatherMapGet(none), 0u);
  EXPECT_EQ(VkeSkyWindSpeedGet(none), 0.0f);
  EXPECT_EQ(VkeSkyWindDirGet(none), 0.0f);
  VkeSkyColorSet(none, &c);
  VkeSkyWindSpeedSet(none, 3);
  VkeSkyEvolve(none);
  VkeSkyRender(none);
  VkeSkyEvolve(kAmb);  // a member of another kind is no sky
  EXPECT_EQ(VkeSkyColorGet(kAmb), nullptr);
}

// The parts draw stars, dome, sun, clouds, each after its bundle, at the camera's x and z; the
// sun drawn after each evolve stands where that evolve put it, and the light comes back.
TEST_F(SkyTest, DrawOrderFollowsTheCameraAndSeesTheLatestSun) {
  MbrCameraIo cam = ScreenCamera(kCam, 0);
  cam.spatial.pos = {30, 7, -12};
  ASSERT_NE(CameraLoad(cam), 0u);
  ASSERT_NE(SkyLoad(), 0u);
  SkyRec_* sky = SkyGet(kSky);
  RwHostDrawLogEnable(TRUE);
  for (uint8_t h : {6, 12, 9}) {
    TimeSet(h);
    VkeSkyEvolve(kSky);
    RwMatrix lightBefore = *RwFrameGetLTM(RpLightGetFrame(VkiLightPtrGet(kDir)));
    RwHostDrawLogClear();
    VkeCameraRenderBegin(kCam);
    VkeSkyRender(kSky);
    VkeCameraRenderEnd(kCam);
    const void* order[4] = {sky->starAtomicPtr, sky->skyAtomicPtr, sky->sunAtomicPtr, sky->cloudAtomicPtr};
    int32_t next = 0;
    const RwDrawLogEntry* sunDraw = nullptr;
    for (RwInt32 i = 0; i < RwHostDrawLogCount(); ++i) {
      const RwDrawLogEntry* e = RwHostDrawLogGet(i);
      if (e->atomic == nullptr) continue;
      if (next < 4 && e->atomic != order[next]) ++next;
      ASSERT_LT(next, 4);
      EXPECT_EQ(e->atomic, order[next]) << i;
      if (e->atomic == sky->sunAtomicPtr) sunDraw = e;
      if (e->atomic == sky->skyAtomicPtr) {
        EXPECT_EQ(e->states[rwRENDERSTATESRCBLEND], uint32_t(rwBLENDSRCALPHA));
      }
      if (e->atomic == sky->sunAtomicPtr) {
        EXPECT_EQ(e->states[rwRENDERSTATEDESTBLEND], uint32_t(rwBLENDONE));
      }
    }
    EXPECT_EQ(next, 3) << int(h);
    ASSERT_NE(sunDraw, nullptr) << int(h);
    const RwV3d& want = sky->sunMatrixPtr->pos;
    EXPECT_NEAR(sunDraw->matrix.pos.x, 30.0f + want.x, 0.01f) << int(h);
    EXPECT_NEAR(sunDraw->matrix.pos.y, want.y, 0.01f) << int(h);
    EXPECT_NEAR(sunDraw->matrix.pos.z, -12.0f + want.z, 0.01f) << int(h);
    const RwMatrix* lightAfter = RwFrameGetLTM(RpLightGetFrame(VkiLightPtrGet(kDir)));
    EXPECT_NEAR(lightAfter->at.y, lightBefore.at.y, 1e-4f);
    EXPECT_NEAR(lightAfter->at.z, lightBefore.at.z, 1e-4f);
  }
  RwV3d framePos = RwFrameGetLTM(sky->rwFramePtr)->pos;
  EXPECT_EQ(framePos.x, 30.0f);
  EXPECT_EQ(framePos.y, 0.0f);
  EXPECT_EQ(framePos.z, -12.0f);
}

TEST_F(SkyTest, EveryGlobalRegisters) {
  VkiSkyModuleRegister();
  lua_State* L = VkiScriptStateGet();
  const char* names[] = {"Evolve",        "Render",       "ColorGet",      "ColorSet",      "CloudColorGet",
                         "CloudColorSet", "LightAmbGet",  "LightAmbSet",   "LightDirGet",   "LightDirSet",
                         "SunMapGet",     "SunMapSet",    "WeatherMapGet", "WeatherMapSet", "WindDirGet",
                         "WindDirSet",    "WindSpeedGet", "WindSpeedSet"};
  ASSERT_EQ(sizeof names / sizeof names[0], 18u);
  for (const char* n : names) {
    lua_getglobal(L, (std::string("VkgSky") + n).c_str());
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    lua_settop(L, 0);
  }
}

}  // namespace
