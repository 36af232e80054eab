// RpTeamRender at 640 x 480: two teams of 12 posed, skinned players (a tube of 1,008 triangles on
// 20 bones at level 0), lit by their persistent lights, each casting its shadow (the same tube at
// shadow level 5) onto the ground. The clear is not timed; renderer allocations per render are
// counted once the work arrays have grown.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpTeam/RpTeam.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwPng.h"
#include "Platform/Rw/RwPlugin.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTexture.h"
#include "Tools/MbrWriter/MbrScene.h"

namespace {

constexpr int kSides = 24, kSegments = 21, kBones = 20;  // 24 x 21 x 2 = 1,008 triangles
constexpr int kPlayers = 12;

std::array<float, 16> Translation(float x, float y, float z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// A tube standing along +y, skinned to a chain of 20 bones 0.1 apart, on a clump whose frame 1
// carries the hierarchy.
MbrRwClump Figure() {
  MbrRwClump c;
  float height = 2.0f, step = height / kSegments, boneStep = height / kBones;
  for (int b = 0; b < kBones; ++b) {
    MbrRwFrame f;
    f.parent = b;
    f.nodeId = b + 1;
    if (b > 0) f.matrix[10] = boneStep;
    c.frames.push_back(f);
  }
  c.frames[1].hierarchy = true;
  for (int b = 0; b < kBones; ++b) c.frames[1].nodes.push_back({b + 1, b == kBones - 1 ? 1 : 0});
  MbrRwGeometry g;
  g.flags = 0x76;
  g.uvSets.resize(1);
  g.hasSkin = true;
  g.skin.bones = kBones;
  for (int b = 0; b < kBones; ++b) g.skin.skinToBone.push_back(Translation(0, -boneStep * float(b), 0));
  for (int r = 0; r <= kSegments; ++r) {
    float y = step * float(r);
    int bone = std::min(kBones - 1, int(y / boneStep));
    for (int s = 0; s < kSides; ++s) {
      float a = 6.2831853f * float(s) / kSides, radius = 0.3f + 0.08f * std::sin(y * 3);
      g.positions.push_back({radius * std::cos(a), y, radius * std::sin(a)});
      g.normals.push_back({std::cos(a), 0, std::sin(a)});
      g.uvSets[0].push_back({float(s) / kSides, y / height});
      g.skin.indices.push_back({uint8_t(bone), uint8_t(std::min(kBones - 1, bone + 1)), 0, 0});
      g.skin.weights.push_back({0.75f, 0.25f, 0, 0});
    }
  }
  for (int r = 0; r < kSegments; ++r) {
    for (int s = 0; s < kSides; ++s) {
      uint16_t a = uint16_t(r * kSides + s), b = uint16_t(r * kSides + (s + 1) % kSides);
      g.triangles.push_back({a, uint16_t(a + kSides), b, 0});
      g.triangles.push_back({b, uint16_t(a + kSides), uint16_t(b + kSides), 0});
    }
  }
  g.sphere = {0, 1, 0, 1.2f};
  g.materialEntries = {-1};
  MbrRwMaterial m;
  m.texture = "cloth";
  g.materials = {m};
  c.geometries = {g};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

// Every bone leaning a little about z: a pose.
MbrData Lean() {
  std::vector<std::vector<MbrRwKey>> keys(kBones);
  for (int b = 0; b < kBones; ++b) {
    float t = b == 0 ? 0 : 2.0f / kBones, angle = 0.04f, s = std::sin(angle / 2), w = std::cos(angle / 2);
    keys[size_t(b)].push_back({0.0f, {0, 0, s, w}, {0, t, 0}});
    keys[size_t(b)].push_back({1.0f, {0, 0, s, w}, {0, t, 0}});
  }
  return MbrRwAnimationChunk(1.0f, keys);
}

template <typename T, typename Reader>
T* Read(MbrData bytes, Reader reader) {
  RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  T* out = reader(s);
  RwStreamClose(s, nullptr);
  return out;
}

RwTexture* Checker(const char* name, RwRGBA a, RwRGBA b) {
  RwRaster* r = RwRasterCreate(64, 64, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  for (RwInt32 y = 0; y < 64; ++y) {
    for (RwInt32 x = 0; x < 64; ++x) RwRasterPixelSet(r, x, y, ((x / 8 + y / 8) & 1) ? a : b);
  }
  RwTexture* t = RwTextureCreate(r);
  RwTextureSetName(t, name);
  RwTextureSetFilterAddressing(t, 0x1102);
  return t;
}

// Renderer allocations, counted around the timed renders.
RwMemoryFunctions gPlain;
int64_t gAllocations = 0;
void* CountMalloc(size_t size, RwUInt32 hint) {
  ++gAllocations;
  return gPlain.rwmalloc(size, hint);
}
void* CountRealloc(void* mem, size_t size, RwUInt32 hint) {
  ++gAllocations;
  return gPlain.rwrealloc(mem, size, hint);
}
void* CountCalloc(size_t n, size_t size, RwUInt32 hint) {
  ++gAllocations;
  return gPlain.rwcalloc(n, size, hint);
}

struct Team {
  RpTeam* team;
  std::vector<RwFrame*> frames;
  std::vector<RpHAnimHierarchy*> hierarchies;
};

void TeamsRender(benchmark::State& state) {
  RwEngineInit(nullptr, 1, 0);
  RpWorldPluginAttach(), RtAnimInitialize(), RpSkinPluginAttach(), RpMatFXPluginAttach();
  RpHAnimPluginAttach(), RpTeamPluginAttach(), RpLODAtomicPluginAttach(), RpUserDataPluginAttach();
  RwEngineOpen(nullptr);
  RwEngineStart();
  RwTexDictionary* dict = RwTexDictionaryCreate();
  RwTexture* home = Checker("cloth", {200, 60, 40, 255}, {240, 220, 200, 255});
  RwTexture* away = Checker("away", {40, 60, 200, 255}, {220, 220, 240, 255});
  RwTexDictionaryAddTexture(dict, home);
  RwTexDictionaryAddTexture(dict, away);
  RwTexDictionarySetCurrent(dict);
  RwBBox box = {{1e5f, 1e5f, 1e5f}, {-1e5f, -1e5f, -1e5f}};
  RpWorld* world = RpWorldCreate(&box);
  RwRaster* colour = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
  RwRaster* depth = RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER);
  RwCamera* camera = RwCameraCreate();
  RwFrame* eye = RwFrameCreate();
  RwV3d axis = {1, 0, 0}, at = {0, 7, -16};
  RwFrameRotate(eye, &axis, 22, rwCOMBINEREPLACE);
  RwFrameTranslate(eye, &at, rwCOMBINEPOSTCONCAT);
  RwCameraSetFrame(camera, eye);
  RwCameraSetRaster(camera, colour);
  RwCameraSetZRaster(camera, depth);
  RwCameraSetFarClipPlane(camera, 100);
  RwV2d window = {0.6f, 0.45f};
  RwCameraSetViewWindow(camera, &window);
  RpWorldAddCamera(world, camera);
  RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
  RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
  RwFrame* sunFrame = RwFrameCreate();
  RwV3d tilt = {1, 0.3f, 0};
  RwFrameRotate(sunFrame, &tilt, 60, rwCOMBINEREPLACE);
  RpLightSetFrame(sun, sunFrame);
  RwRGBAReal dim = {0.35f, 0.35f, 0.4f, 1}, bright = {0.8f, 0.8f, 0.7f, 1};
  RpLightSetColor(ambient, &dim);
  RpLightSetColor(sun, &bright);

  RpClump* figure = Read<RpClump>(MbrRwClumpChunk(Figure()), RpClumpStreamRead);
  RpHAnimHierarchy* rig = RpHAnimFrameGetHierarchy(RpClumpGetFrame(figure)->child);
  RtAnimAnimation* lean = Read<RtAnimAnimation>(Lean(), RtAnimAnimationStreamRead);
  RpTeamDictionary* dictionary = RpTeamDictionaryCreate(1);
  RpMatFXAtomicEnableEffects(figure->atomics);
  RpTeamDictionarySetLODElement(dictionary, figure->atomics, rpTEAMELEMENTSKINNED, 0, 0);
  RpTeamDictionarySetLODElement(dictionary, figure->atomics, rpTEAMELEMENTSKINNED, rpTEAMELEMENTLODSHADOW1,
                                0);
  RpMaterial* cloth =
      RpGeometryGetMaterial(RpAtomicGetGeometry(RpTeamDictionaryGetElement(dictionary, 0)), 0);

  RpTeamShadows shadows = {};
  shadows.number = 1;
  shadows.shadowLOD = rpTEAMELEMENTLODSHADOW1;
  shadows.shadowValues[0] = 0.85f;
  shadows.shadowFrames[0] = RwFrameCreate();
  shadows.shadowPlane = RwFrameCreate();
  RwV3d lightAt = {8, 30, -6}, up = {0, 1, 0};
  RwFrameTranslate(shadows.shadowFrames[0], &lightAt, rwCOMBINEREPLACE);
  RwFrameTranslate(shadows.shadowPlane, &up, rwCOMBINEREPLACE);

  Team teams[2];
  for (int t = 0; t < 2; ++t) {
    RpTeam* team = RpTeamCreate(kPlayers, 1);
    teams[t].team = team;
    RpTeamSetDictionary(team, dictionary);
    RpTeamSetPersistentLights(team, sun, ambient);
    RpTeamSetShadows(team, &shadows);
    if (t == 1) RpTeamMaterialSetTeamTexture(team, cloth, away);
    for (int i = 0; i < kPlayers; ++i) {
      RwFrame* f = RwFrameCreate();
      RwV3d place = {-11.0f + float(i % 6) * 4.4f + float(t) * 2.2f, 0,
                     -5.0f + float(i / 6) * 3 + float(t) * 6};
      RwFrameTranslate(f, &place, rwCOMBINEREPLACE);
      RpHAnimHierarchy* h = RpHAnimHierarchyCreateFromHierarchy(rig, 0, 36);
      RpHAnimFrameSetHierarchy(f, h);
      RtAnimInterpolatorSetCurrentAnim(h->currentAnim, lean);
      RtAnimInterpolatorSetCurrentTime(h->currentAnim, 0.5f);
      RpHAnimHierarchyUpdateMatrices(h);
      RpTeamPlayer* p = RpTeamGetPlayer(team, i);
      RpTeamPlayerSetHierarchyFrame(p, f);
      RpTeamPlayerSetElement(p, 0, 0);
      RpTeamPlayerSetActivity(p, TRUE);
      RpTeamPlayerSetShadows(p, TRUE);
      *RpTeamPlayerGetBoundingSphere(p) = {{0, 1, 0}, 1.4f};
      teams[t].frames.push_back(f);
      teams[t].hierarchies.push_back(h);
    }
  }
  RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
  RwRGBA grass = {60, 150, 60, 255};
  gPlain = *RwOsGetMemoryInterface();
  int64_t renders = 0, allocations = 0;
  bool warm = false;
  for (auto _ : state) {
    state.PauseTiming();
    RwCameraClear(camera, &grass, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraBeginUpdate(camera);
    if (warm) {
      RwMemoryFunctions* m = RwOsGetMemoryInterface();
      m->rwmalloc = CountMalloc, m->rwrealloc = CountRealloc, m->rwcalloc = CountCalloc;
    }
    gAllocations = 0;
    state.ResumeTiming();
    RpTeamRender(teams[0].team, 15);
    RpTeamRender(teams[1].team, 15);
    state.PauseTiming();
    *RwOsGetMemoryInterface() = gPlain;
    if (warm) allocations += gAllocations, ++renders;
    warm = true;
    RwCameraEndUpdate(camera);
    state.ResumeTiming();
  }
  state.counters["allocations/render"] = renders > 0 ? double(allocations) / double(renders) : 0.0;
  if (const char* out = std::getenv("VK_BENCH_PNG")) {
    std::vector<RwUInt8> rgba;
    for (RwInt32 y = 0; y < 480; ++y) {
      for (RwInt32 x = 0; x < 640; ++x) {
        RwRGBA c = RwRasterPixelGet(colour, x, y);
        rgba.insert(rgba.end(), {c.red, c.green, c.blue, 255});
      }
    }
    RwPngWrite(out, rgba.data(), 640, 480, 3);
  }
  for (Team& t : teams) {
    RpTeamDestroy(t.team);
    for (RpHAnimHierarchy* h : t.hierarchies) RpHAnimHierarchyDestroy(h);
    for (RwFrame* f : t.frames) RwFrameDestroy(f);
  }
  RwFrameDestroy(shadows.shadowFrames[0]);
  RwFrameDestroy(shadows.shadowPlane);
  RpTeamDictionaryDestroy(dictionary);
  RpClumpDestroy(figure);
  RtAnimAnimationDestroy(lean);
  RpLightDestroy(ambient);
  RpLightDestroy(sun);
  RwFrameDestroy(sunFrame);
  RwCameraDestroy(camera);
  RwFrameDestroy(eye);
  RwRasterDestroy(colour);
  RwRasterDestroy(depth);
  RpWorldDestroy(world);
  RwTexDictionaryDestroy(dict);
  RwEngineStop();
  RwEngineClose();
  RwEngineTerm();
}
BENCHMARK(TeamsRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
