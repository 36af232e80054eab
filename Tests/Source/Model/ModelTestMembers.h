// Model and rig members for the model tests, built with the writer and loaded from memory, and a
// camera pass in a lit world at the origin looking along +z.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpLODAtomic/RpLODAtomic.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Source/Map/Map.h"
#include "Source/Model/Model.h"
#include "Source/Model/ModelLocal.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rig/Rig.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/World/World.h"
#include "Tests/Support/GoldenPng.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrModel.h"
#include "Tools/MbrWriter/MbrRenderState.h"
#include "Tools/MbrWriter/MbrRig.h"
#include "Tools/MbrWriter/MbrScene.h"

inline MbrRwAtomic AtomicOn(int32_t frame, int32_t geometry) {
  MbrRwAtomic a;
  a.frame = frame;
  a.geometry = geometry;
  return a;
}

inline MbrData ModelBytes(const MbrModelIo& io, const MbrData& chunk, std::vector<uint32_t> refs = {}) {
  MbrMember m(VKE_MODULE_ID_MODEL);
  if (!refs.empty()) m.RefList(refs);
  MbrModelRecord(m, io, chunk);
  return m.Bytes();
}

inline MbrModelIo ModelIo(uint32_t guid, std::vector<float> distances = {}) {
  MbrModelIo io;
  io.guid = guid;
  io.distances = std::move(distances);
  return io;
}

// A cube geometry scaled by s about the origin and moved by o (its sphere left stale for the
// reader to compute).
inline MbrRwGeometry ScaledCube(float s, RwV3d o, RwRGBA color = {255, 255, 255, 255}) {
  MbrRwGeometry g = MbrRwCubeGeometry("", color);
  for (RwV3d& p : g.positions) p = {p.x * s + o.x, p.y * s + o.y, p.z * s + o.z};
  g.sphere = {o.x, o.y, o.z, 1.7320508f * s};
  return g;
}

// A one-atomic cube clump whose geometry says whether it is translucent.
inline MbrRwClump AlphaCube(int32_t alpha, RwRGBA color) {
  MbrRwClump c;
  c.geometries = {MbrRwCubeGeometry("", color)};
  if (alpha >= 0) c.geometries[0].userData = {{"alpha", {alpha}}};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

// Frames 0 the root, 1 to 3 nodes 1 to 3 in a chain (the hierarchy on frame 1); a cube on each
// node frame. Frame-driven: no skin.
inline MbrRwClump ThreeNodeClump() {
  MbrRwClump c;
  MbrRwFrame n1, n2, n3;
  n1.parent = 0, n1.nodeId = 1, n1.hierarchy = true;
  n1.nodes = {{1, 0}, {2, 0}, {3, 1}};
  n2.parent = 1, n2.nodeId = 2, n2.matrix[9] = 2;
  n3.parent = 2, n3.nodeId = 3, n3.matrix[9] = 2;
  c.frames = {MbrRwFrame{}, n1, n2, n3};
  c.geometries = {MbrRwCubeGeometry("", {200, 200, 200, 255})};
  for (int32_t f = 1; f <= 3; ++f) {
    MbrRwAtomic a;
    a.frame = f;
    c.atomics.push_back(a);
  }
  return c;
}

// A cube skinned to two bones (the upper half to bone 1), the hierarchy on frame 1.
inline MbrRwClump TwoBoneSkinClump() {
  MbrRwClump c;
  MbrRwFrame b0, b1;
  b0.parent = 0, b0.nodeId = 1, b0.hierarchy = true;
  b0.nodes = {{1, 0}, {2, 1}};
  b1.parent = 1, b1.nodeId = 2, b1.matrix[10] = 1;
  c.frames = {MbrRwFrame{}, b0, b1};
  MbrRwGeometry g = MbrRwCubeGeometry("", {90, 200, 90, 255});
  g.hasSkin = true;
  g.skin.bones = 2;
  const std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  g.skin.skinToBone = {identity, identity};
  for (const RwV3d& p : g.positions) {
    g.skin.indices.push_back({uint8_t(p.y > 0 ? 1 : 0), 0, 0, 0});
    g.skin.weights.push_back({1, 0, 0, 0});
  }
  c.geometries = {g};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

inline RpAtomic* FirstAtomic(RpClump* clump) {
  return clump != nullptr ? clump->atomics : nullptr;
}

inline void ClonePlace(VkiModelCloneRec_* clone, RwV3d pos) {
  RwFrameTranslate(RpClumpGetFrame(clone->rwClumpPtr), &pos, rwCOMBINEREPLACE);
}

class ModelTest : public ::testing::Test {
 public:
  // Clones are destroyed at the end of the test unless the test destroys them first (Forget).
  void Forget(VkiModelCloneRec_* clone) { std::erase(clones_, clone); }

 protected:
  void SetUp() override {
    VkeShellClear();
    VkeShellModeSet(SHELL_MODE_RUN);
    ASSERT_EQ(ShellBootRw(), 1);
    VkiWorldMbrDestroyAll();
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiRigModuleBoot();
    VkiModelModuleBoot();
  }
  void TearDown() override {
    PassEnd();
    for (VkiModelCloneRec_* c : clones_) VkiModelCloneDestroy(c);
    clones_.clear();
    VkiWorldMbrDestroyAll();
    PassFree();
    ShellScreenDestroy();
    ShellQuitRw();
  }

  uint32_t Load(uint32_t guid, const MbrRwClump& clump, std::vector<float> distances = {}) {
    return MemberBytesLoad(guid, ModelBytes(ModelIo(guid, std::move(distances)), MbrRwClumpChunk(clump)));
  }
  VkiModelCloneRec_* Clone(uint32_t guid) {
    VkiModelCloneRec_* c = VkiModelCloneCreate(guid);
    if (c != nullptr) clones_.push_back(c);
    return c;
  }

  // The camera at the origin looking along +z over size x size rasters, in a world with an
  // ambient and a directional light.
  void Pass(RwInt32 size, RwReal far = 2000) {
    RwBBox box = {{1e5f, 1e5f, 1e5f}, {-1e5f, -1e5f, -1e5f}};
    world_ = RpWorldCreate(&box);
    image_ = RwRasterCreate(size, size, 0, rwRASTERTYPECAMERA);
    depth_ = RwRasterCreate(size, size, 0, rwRASTERTYPEZBUFFER);
    frame_ = RwFrameCreate();
    camera_ = RwCameraCreate();
    RwCameraSetFrame(camera_, frame_);
    RwCameraSetRaster(camera_, image_);
    RwCameraSetZRaster(camera_, depth_);
    RwCameraSetNearClipPlane(camera_, 0.5f);
    RwCameraSetFarClipPlane(camera_, far);
    RwV2d window = {0.5f, 0.5f};
    RwCameraSetViewWindow(camera_, &window);
    RpWorldAddCamera(world_, camera_);
    ambient_ = RpLightCreate(rpLIGHTAMBIENT);
    RwRGBAReal grey = {0.45f, 0.45f, 0.45f, 1};
    RpLightSetColor(ambient_, &grey);
    RpLightSetFrame(ambient_, RwFrameCreate());
    RpWorldAddLight(world_, ambient_);
    sun_ = RpLightCreate(rpLIGHTDIRECTIONAL);
    RwRGBAReal white = {0.6f, 0.6f, 0.6f, 1};
    RpLightSetColor(sun_, &white);
    RwFrame* sunFrame = RwFrameCreate();
    RwV3d axis = {1, 1, 0};
    RwFrameRotate(sunFrame, &axis, 40, rwCOMBINEREPLACE);
    RpLightSetFrame(sun_, sunFrame);
    RpWorldAddLight(world_, sun_);
  }
  void PassBegin() {
    RwRGBA grey = {40, 40, 60, 255};
    RwCameraClear(camera_, &grey, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraBeginUpdate(camera_);
    VkiRenderStateReset();
    open_ = true;
  }
  void PassEnd() {
    if (open_) RwCameraEndUpdate(camera_);
    open_ = false;
  }
  ::testing::AssertionResult Golden(const char* name) {
    std::string path = std::string(VK_SOURCE_DIR) + "/Tests/Source/Model/golden/" + name + ".png";
    return GoldenPngMatch(path, GoldenRasterRgba(image_), RwRasterGetWidth(image_),
                          RwRasterGetHeight(image_));
  }

  std::vector<VkiModelCloneRec_*> clones_;

 private:
  void PassFree() {
    if (camera_ == nullptr) return;
    for (RpLight* l : {ambient_, sun_}) {
      RwFrame* f = RpLightGetFrame(l);
      RpLightDestroy(l);
      RwFrameDestroy(f);
    }
    RwCameraDestroy(camera_);
    RwFrameDestroy(frame_);
    RwRasterDestroy(image_);
    RwRasterDestroy(depth_);
    RpWorldDestroy(world_);
    camera_ = nullptr;
  }
  RpWorld* world_ = nullptr;
  RwRaster *image_ = nullptr, *depth_ = nullptr;
  RwFrame* frame_ = nullptr;
  RwCamera* camera_ = nullptr;
  RpLight *ambient_ = nullptr, *sun_ = nullptr;
  bool open_ = false;
};
