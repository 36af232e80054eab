// A stage for the team tests: a world with a camera at (0, 2, -10) looking along +z over 64 x 64
// rasters, a dictionary of cube elements, and a team whose players stand on frames of their own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/RpTeam/RpTeam.h"
#include "Platform/Rw/RwCamera.h"
#include "Tests/Platform/RpWorld/RpSceneTest.h"
#include "Tools/MbrWriter/MbrScene.h"

class RpTeamStage : public RpSceneTest {
 protected:
  void SetUp() override {
    RpSceneTest::SetUp();
    RwBBox box = {{1e5f, 1e5f, 1e5f}, {-1e5f, -1e5f, -1e5f}};
    world_ = RpWorldCreate(&box);
    colour_ = RwRasterCreate(kSize, kSize, 0, rwRASTERTYPECAMERA);
    depth_ = RwRasterCreate(kSize, kSize, 0, rwRASTERTYPEZBUFFER);
    cameraFrame_ = RwFrameCreate();
    camera_ = RwCameraCreate();
    RwV3d at = {0, 2, -10};
    RwFrameTranslate(cameraFrame_, &at, rwCOMBINEREPLACE);
    RwCameraSetFrame(camera_, cameraFrame_);
    RwCameraSetRaster(camera_, colour_);
    RwCameraSetZRaster(camera_, depth_);
    RwCameraSetFarClipPlane(camera_, 60.0f);
    RwCameraSetNearClipPlane(camera_, 0.5f);
    RwV2d window = {0.5f, 0.5f};
    RwCameraSetViewWindow(camera_, &window);
    RpWorldAddCamera(world_, camera_);
    RpTeamHostLogClear();
  }
  void TearDown() override {
    if (team_ != nullptr) RpTeamDestroy(team_);
    if (dictionary_ != nullptr) RpTeamDictionaryDestroy(dictionary_);
    for (RwFrame* f : frames_) RwFrameDestroy(f);
    RwCameraDestroy(camera_);
    RwFrameDestroy(cameraFrame_);
    RwRasterDestroy(colour_);
    RwRasterDestroy(depth_);
    RpWorldDestroy(world_);
    RpTeamHostLogEnable(FALSE);
    RpTeamHostLogClear();
    RpSceneTest::TearDown();
  }

  static RpAtomic* ReadAtomic(const MbrRwGeometry& g, const MbrRwAtomic& a = MbrRwAtomic{}) {
    MbrData bytes = MbrRwAtomicChunk(g, a);
    RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RpAtomic* atomic = RpAtomicStreamRead(s);
    RwStreamClose(s, nullptr);
    return atomic;
  }
  // Element `index` gets the atomic at `level` (the dictionary keeps its own copy).
  void Element(RwUInt32 index, RwUInt32 level, RwUInt32 type, const MbrRwGeometry& g,
               const MbrRwAtomic& a = MbrRwAtomic{}) {
    RpAtomic* atomic = ReadAtomic(g, a);
    ASSERT_NE(atomic, nullptr);
    RpMatFXAtomicEnableEffects(atomic);
    ASSERT_NE(RpTeamDictionarySetLODElement(dictionary_, atomic, type, level, index), nullptr);
    RpAtomicDestroy(atomic);
  }
  RwFrame* Frame(RwV3d at) {
    RwFrame* f = RwFrameCreate();
    RwFrameTranslate(f, &at, rwCOMBINEREPLACE);
    frames_.push_back(f);
    return f;
  }
  // Player i active on a frame at `at`, a sphere of radius 2 and element `element` in slot 0.
  void Place(RwInt32 i, RwV3d at, RwInt32 element = 0) {
    RpTeamPlayer* p = RpTeamGetPlayer(team_, i);
    ASSERT_NE(p, nullptr);
    RpTeamPlayerSetHierarchyFrame(p, Frame(at));
    RpTeamPlayerSetElement(p, 0, element);
    RpTeamPlayerSetActivity(p, TRUE);
    RpTeamPlayerGetBoundingSphere(p)->radius = 2.0f;
  }
  void Begin() {
    RwRGBA grey = {40, 40, 60, 255};
    RwCameraClear(camera_, &grey, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraBeginUpdate(camera_);
  }
  void End() { RwCameraEndUpdate(camera_); }
  RpTeam* Render(RwUInt32 flags = 15) {
    Begin();
    RpTeam* out = RpTeamRender(team_, flags);
    End();
    return out;
  }
  RwRGBA Pixel(RwInt32 x, RwInt32 y) { return RwRasterPixelGet(colour_, x, y); }
  // The log lines that start with prefix, in order.
  static std::vector<std::string> Lines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : RpTeamHostLog()) {
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    }
    return out;
  }

  static constexpr RwInt32 kSize = 64;
  RpWorld* world_ = nullptr;
  RwRaster *colour_ = nullptr, *depth_ = nullptr;
  RwFrame* cameraFrame_ = nullptr;
  RwCamera* camera_ = nullptr;
  RpTeamDictionary* dictionary_ = nullptr;
  RpTeam* team_ = nullptr;
  std::vector<RwFrame*> frames_;
};
