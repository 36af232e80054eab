// A headless 640 x 480 frame of the scene: 24 skinned, animated, lit and textured figures of about
// 1,500 triangles each on a 2,048-triangle ground.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwPng.h"
#include "Platform/Rw/RwPlugin.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTexture.h"
#include "Tools/MbrWriter/MbrScene.h"

namespace {

// Builds a scene in memory, times whole frames of it and then tears the engine down. The figure,
// the ground and the swaying motion are made as chunk bytes and turned into objects by the stream
// readers, so the textures the materials name have to be in the current dictionary first. The
// figure is cloned 24 times, and the clones' hierarchies all play one shared animation. Each timed
// iteration clears the rasters, poses and draws every figure, then draws the ground.
constexpr int kSides = 16, kSegments = 47, kBones = 16;  // 16 x 47 x 2 = 1,504 triangles

std::array<float, 16> Translation(float x, float y, float z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// A tube standing along +y, skinned to a chain of bones 0.25 apart.
MbrRwClump Figure() {
  MbrRwClump c;
  float step = 4.0f / kSegments, boneStep = 4.0f / kBones;
  for (int b = 0; b < kBones; ++b) {
    MbrRwFrame f;
    f.parent = b;
    f.nodeId = b + 1;
    if (b > 0) f.matrix[10] = boneStep;
    c.frames.push_back(f);
  }
  c.frames[1].hierarchy = true;
  // The bones form one unbranched chain, so only the last node carries a 1.
  for (int b = 0; b < kBones; ++b) c.frames[1].nodes.push_back({b + 1, b == kBones - 1 ? 1 : 0});
  MbrRwGeometry g;
  g.flags = 0x76;
  g.uvSets.resize(1);
  g.hasSkin = true;
  g.skin.bones = kBones;
  // Bone b rests at y = 0.25 * b, so the matrix moves a vertex down by that much, into the bone's
  // own space, before the animated bone matrix carries it back out.
  for (int b = 0; b < kBones; ++b) g.skin.skinToBone.push_back(Translation(0, -boneStep * float(b), 0));
  for (int r = 0; r <= kSegments; ++r) {
    float y = step * float(r);
    // The clamp matters at the top: ring 47 has y = 4, and 4 / 0.25 = 16 is one past the last
    // bone. Ring 10 has y = 0.85, which gives bone 3.
    int bone = std::min(kBones - 1, int(y / boneStep));
    for (int s = 0; s < kSides; ++s) {
      float a = 6.2831853f * float(s) / kSides, radius = 0.3f + 0.1f * std::sin(y * 2);
      g.positions.push_back({radius * std::cos(a), y, radius * std::sin(a)});
      g.normals.push_back({std::cos(a), 0, std::sin(a)});
      g.uvSets[0].push_back({float(s) / kSides, y / 4});
      // The second influence is the next bone up, which softens the bend at each joint. On the
      // last bone both entries are 15, and the weights still add up to 1.
      g.skin.indices.push_back({uint8_t(bone), uint8_t(std::min(kBones - 1, bone + 1)), 0, 0});
      g.skin.weights.push_back({0.75f, 0.25f, 0, 0});
    }
  }
  for (int r = 0; r < kSegments; ++r) {
    for (int s = 0; s < kSides; ++s) {
      // The modulo joins the last side to the first, so a ring needs no extra vertices. The
      // highest index is 48 * 16 - 1 = 767, well within 16 bits.
      uint16_t a = uint16_t(r * kSides + s), b = uint16_t(r * kSides + (s + 1) % kSides);
      // For the first quad the triangles are 0, 16, 1 and 1, 16, 17. Their edge order makes both
      // face outwards, which matters because the scene culls back faces.
      g.triangles.push_back({a, uint16_t(a + kSides), b, 0});
      g.triangles.push_back({b, uint16_t(a + kSides), uint16_t(b + kSides), 0});
    }
  }
  // Centred at half the tube's height. The farthest rest-pose vertex is at most sqrt(2 * 2 + 0.4 *
  // 0.4) = 2.04 away, inside the 2.2 radius.
  g.sphere = {0, 2, 0, 2.2f};
  g.materialEntries = {-1};
  MbrRwMaterial m;
  m.texture = "cloth";
  g.materials = {m};
  c.geometries = {g};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

// Every bone swaying about z over two seconds.
MbrData Sway() {
  std::vector<std::vector<MbrRwKey>> keys(kBones);
  for (int b = 0; b < kBones; ++b) {
    // The keys carry each bone's offset from its parent, so these values have to match the frame
    // offsets in Figure() or the skin would stretch.
    float t = b == 0 ? 0 : 4.0f / kBones;
    for (int k = 0; k <= 4; ++k) {
      // The angles run 0, 0.12, 0, -0.12, 0 at half-second steps. The first and last keys agree,
      // so wrapping the time at two seconds shows no jump. The quaternion takes half the angle.
      float angle = 0.12f * std::sin(float(k) * 1.5707963f), s = std::sin(angle / 2), w = std::cos(angle / 2);
      keys[size_t(b)].push_back({0.5f * float(k), {0, 0, s, w}, {0, t, 0}});
    }
  }
  return MbrRwAnimationChunk(2.0f, keys);
}

// The stream reads straight from the by-value bytes, which therefore have to live until it is
// closed. The reader's result is passed on unchecked.
template <typename T, typename Reader>
T* Read(MbrData bytes, Reader reader) {
  RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  T* out = reader(s);
  RwStreamClose(s, nullptr);
  return out;
}

// Squares are 8 texels wide: texel (8, 0) gives 1 + 0, which is odd, and takes a, while (0, 0)
// takes b. The name has to equal the one in the material.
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

struct Figure_ {
  RpClump* clump;
  RpHAnimHierarchy* hierarchy;
};

// The whole engine is set up and torn down on each call, because the benchmark library may call
// this several times while it settles on an iteration count. Plugins are attached after the engine
// is initialised and before it is opened, since they extend objects whose layout is fixed by then.
void SceneFrame(benchmark::State& state) {
  RwEngineInit(nullptr, 1, 0);
  RpWorldPluginAttach(), RtAnimInitialize(), RpSkinPluginAttach(), RpMatFXPluginAttach();
  RpHAnimPluginAttach(), RpLODAtomicPluginAttach(), RpUserDataPluginAttach();
  RwEngineOpen(nullptr);
  RwEngineStart();
  RwTexDictionary* dict = RwTexDictionaryCreate();
  RwTexDictionaryAddTexture(dict, Checker("cloth", {200, 60, 40, 255}, {240, 220, 200, 255}));
  RwTexDictionaryAddTexture(dict, Checker("grass", {40, 140, 40, 255}, {60, 170, 60, 255}));
  RwTexDictionarySetCurrent(dict);
  RwBBox box = {{1e5f, 1e5f, 1e5f}, {-1e5f, -1e5f, -1e5f}};
  RpWorld* world = RpWorldCreate(&box);
  RwRaster* colour = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
  RwRaster* depth = RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER);
  RwCamera* camera = RwCameraCreate();
  RwFrame* eye = RwFrameCreate();
  RwV3d axis = {1, 0, 0}, at = {0, 6, -16};
  RwFrameRotate(eye, &axis, 20, rwCOMBINEREPLACE);
  // Applied after the rotation, so the position is in world axes: the eye sits at (0, 6, -16) and
  // looks along +z, tilted 20 degrees down.
  RwFrameTranslate(eye, &at, rwCOMBINEPOSTCONCAT);
  RwCameraSetFrame(camera, eye);
  RwCameraSetRaster(camera, colour);
  RwCameraSetZRaster(camera, depth);
  RwCameraSetFarClipPlane(camera, 100);
  // 0.6 to 0.45 is the 4:3 ratio of the 640 x 480 raster, which keeps pixels square.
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
  RpWorldAddLight(world, ambient);
  RpWorldAddLight(world, sun);
  RpClump* ground = Read<RpClump>(MbrRwClumpChunk(MbrRwGround(32, "grass")), RpClumpStreamRead);
  RpClump* figure = Read<RpClump>(MbrRwClumpChunk(Figure()), RpClumpStreamRead);
  RtAnimAnimation* sway = Read<RtAnimAnimation>(Sway(), RtAnimAnimationStreamRead);
  std::vector<Figure_> figures;
  for (int i = 0; i < 24; ++i) {
    RpClump* c = RpClumpClone(figure);
    // Figure() puts the hierarchy on the frame below the clump's root, hence the child. Each
    // clone's skin is bound to its own hierarchy so the figures can be posed separately.
    RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(RpClumpGetFrame(c)->child);
    RpSkinAtomicSetHAnimHierarchy(c->atomics, h);
    RpHAnimHierarchySetFlags(h, 0);
    RtAnimInterpolatorSetCurrentAnim(h->currentAnim, sway);
    // Six columns and four rows, 4 units apart: i = 8 is column 2, row 1, at x = -2, z = -2. Later
    // rows lie farther from the camera, which gives the near-to-far draw order.
    RwV3d place = {-10.0f + float(i % 6) * 4, 0, -6.0f + float(i / 6) * 4};
    RwFrameTranslate(RpClumpGetFrame(c), &place, rwCOMBINEREPLACE);
    RpWorldAddClump(world, c);
    figures.push_back({c, h});
  }
  RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
  RwRGBA sky = {90, 120, 180, 255};
  float t = 0;
  int64_t triangles = 0, skinned = 0;
  for (auto _ : state) {
    RwCameraClear(camera, &sky, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraBeginUpdate(camera);
    // Opaque work near to far: the figures hide part of the ground from the depth test.
    for (size_t i = 0; i < figures.size(); ++i) {
      // Figures are a tenth of a second apart, wrapped into the animation's length: at t = 0
      // figure 23 is at 2.3, so 0.3. Time, then matrices, then render: swapping these would draw
      // an old pose.
      RtAnimInterpolatorSetCurrentTime(figures[i].hierarchy->currentAnim,
                                       std::fmod(t + 0.1f * float(i), 2.0f));
      RpHAnimHierarchyUpdateMatrices(figures[i].hierarchy);
      RpClumpRender(figures[i].clump);
    }
    RpClumpRender(ground);
    RwCameraEndUpdate(camera);
    t = std::fmod(t + 0.033f, 2.0f);
    // 38,144 triangles submitted per frame, counted before any culling.
    triangles += 2048 + 24 * 1504;
    skinned += 24 * (kSegments + 1) * kSides;
  }
  state.counters["triangles/s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
  state.counters["skinned vertices/s"] = benchmark::Counter(double(skinned), benchmark::Counter::kIsRate);
  // Runs after the timed loop, so saving the last frame does not affect the result. Alpha is
  // forced to 255.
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
  // The clones go before the animation their interpolators point at, and the engine calls at the
  // end undo the start-up in reverse order.
  for (Figure_& f : figures) {
    RpHAnimHierarchyDestroy(f.hierarchy);
    RpClumpDestroy(f.clump);
  }
  RpClumpDestroy(figure);
  RpClumpDestroy(ground);
  RtAnimAnimationDestroy(sway);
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
BENCHMARK(SceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
