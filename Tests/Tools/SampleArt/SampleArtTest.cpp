// The sample's generated art through the engine's own loaders: the textures as a map, the meshes
// and the figure with its rig as models, a keyed motion posing the figure, and the scene drawn by a
// camera member into a golden frame.
#include <string>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpLODAtomic/RpLODAtomic.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Source/Model/Model.h"
#include "Source/Model/ModelLocal.h"
#include "Source/Rig/Rig.h"
#include "Tests/Source/Camera/CameraTestFixture.h"
#include "Tools/MbrWriter/MbrModel.h"
#include "Tools/MbrWriter/MbrRig.h"
#include "Tools/SampleArt/SampleArt.h"
#include "Tools/SampleArt/SampleArtMovie.h"

namespace {

constexpr uint32_t kMap = 0x400, kCam = 0x401, kField = 0x410, kBall = 0x411, kGate = 0x412, kSky = 0x413,
                   kFigure = 0x414, kRig = 0x415, kFigureAway = 0x416, kLight = 0x420;

class SampleArtTest : public CameraFixture {
 protected:
  void SetUp() override {
    CameraFixture::SetUp();
    VkiRigModuleBoot();
    VkiModelModuleBoot();
  }
  void TearDown() override {
    for (VkiModelCloneRec_* c : clones_) VkiModelCloneDestroy(c);
    for (RtAnimAnimation* a : motions_) RtAnimAnimationDestroy(a);
    CameraFixture::TearDown();
  }
  static void MapLoad() {
    std::vector<MbrPiTexture> textures;
    for (const char* name : {"field", "ball", "gate", "sky", "kitHome", "kitAway"}) {
      SampleArtImage img = SampleArtTexture(name);
      MbrPiTexture t;
      ASSERT_EQ(MbrPiTextureFromRgba(&t, name, img.width, img.height, img.rgba, 32, 0x500), "");
      textures.push_back(t);
    }
    MbrMember m(VKE_MODULE_ID_MAP);
    MbrMapIo io;
    io.guid = kMap;
    MbrMapRecord(m, io, MbrPiTexDictChunk(textures));
    ASSERT_NE(MemberBytesLoad(kMap, m.Bytes()), 0u);
  }
  static uint32_t ModelLoad(uint32_t guid, const MbrRwClump& clump, uint32_t rig = 0,
                            std::vector<float> distances = {}) {
    MbrMember m(VKE_MODULE_ID_MODEL);
    if (rig != 0) MbrRigRecord(m, SampleArtFigureRig(rig));
    MbrModelIo io;
    io.guid = guid;
    io.rig = rig;
    io.distances = std::move(distances);
    MbrModelRecord(m, io, MbrRwClumpChunk(clump));
    return MemberBytesLoad(guid, m.Bytes());
  }
  VkiModelCloneRec_* Place(uint32_t guid, RwV3d pos, float turn = 0) {
    VkiModelCloneRec_* c = VkiModelCloneCreate(guid);
    if (c == nullptr) return nullptr;
    clones_.push_back(c);
    RwFrame* f = RpClumpGetFrame(c->rwClumpPtr);
    RwV3d up = {0, 1, 0};
    RwFrameRotate(f, &up, turn, rwCOMBINEREPLACE);
    RwFrameTranslate(f, &pos, rwCOMBINEPOSTCONCAT);
    return c;
  }
  RtAnimAnimation* Motion(const std::string& name) {
    MbrData bytes = SampleArtMotion(name);
    RwMemory mem = {bytes.data(), RwUInt32(bytes.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RtAnimAnimation* a = s != nullptr ? RtAnimAnimationStreamRead(s) : nullptr;
    if (s != nullptr) RwStreamClose(s, nullptr);
    if (a != nullptr) motions_.push_back(a);
    return a;
  }
  // The figure's shown skeleton posed by a motion at `time`.
  static void Pose(VkiModelCloneRec_* c, RtAnimAnimation* motion, float time) {
    RpHAnimHierarchy* h = c->rwVisibleHierarchyPtr;
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(RtAnimInterpolatorSetCurrentAnim(h->currentAnim, motion));
    ASSERT_TRUE(RtAnimInterpolatorSetCurrentTime(h->currentAnim, time));
    ASSERT_TRUE(RpHAnimHierarchyUpdateMatrices(h));
  }

  std::vector<VkiModelCloneRec_*> clones_;
  std::vector<RtAnimAnimation*> motions_;
};

TEST_F(SampleArtTest, EveryMeshLoadsAsAModelAndTheFigureAsASkinnedModelWithItsRig) {
  MapLoad();
  ASSERT_NE(ModelLoad(kField, SampleArtField(16, 4)), 0u);
  ASSERT_NE(ModelLoad(kBall, SampleArtBall()), 0u);
  ASSERT_NE(ModelLoad(kGate, SampleArtGate()), 0u);
  ASSERT_NE(ModelLoad(kSky, SampleArtSky()), 0u);
  ASSERT_NE(ModelLoad(kFigure, SampleArtFigure("kitHome"), kRig, {10, 25, 60}), 0u);
  EXPECT_EQ(VkeRigNodeQtyGet(kRig), 7);
  const ModelObj_* figure = ModelGet(kFigure);
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->hierType, MODEL_HIER_SKINNED);
  EXPECT_EQ(figure->lodCnt, 3);
  // The rig's skeleton and the model's agree node for node, so motions keyed on one drive the other.
  RpHAnimHierarchy* fromRig = VkiRigHierarchyCreate(kRig);
  ASSERT_NE(fromRig, nullptr);
  ASSERT_EQ(fromRig->numNodes, figure->rwHierarchyPtr->numNodes);
  for (int32_t i = 0; i < fromRig->numNodes; ++i) {
    EXPECT_EQ(RpHAnimIDGetIndex(figure->rwHierarchyPtr, fromRig->pNodeInfo[i].nodeID), i);
    EXPECT_EQ(fromRig->pNodeInfo[i].flags, figure->rwHierarchyPtr->pNodeInfo[i].flags) << i;
  }
  RpHAnimHierarchyDestroy(fromRig);
  // Every material found its texture in the map loaded before it.
  for (uint32_t guid : {kField, kBall, kGate, kSky, kFigure}) {
    VkiModelCloneRec_* c = Place(guid, {0, 0, 0});
    ASSERT_NE(c, nullptr) << guid;
    RpGeometry* g = RpAtomicGetGeometry(c->atomicPtr[0].rwAtomicPtr);
    for (RwInt32 m = 0; m < RpGeometryGetNumMaterials(g); ++m) {
      RpMaterial* mat = RpGeometryGetMaterial(g, m);
      if (mat->texture == nullptr) continue;
      EXPECT_NE(RwTextureGetRaster(mat->texture), nullptr) << guid;
    }
  }
  for (const char* name : {"idle", "run", "strike"}) EXPECT_NE(Motion(name), nullptr) << name;
  EXPECT_THROW(SampleArtMotion("dance"), std::invalid_argument);
  EXPECT_THROW(SampleArtTexture("stone"), std::invalid_argument);
}

// The field under the sky, a gate at the far end, the ball, and two figures: the near one mid-run,
// the far one striking, each choosing its level of detail by depth.
TEST_F(SampleArtTest, GoldenSceneThroughACameraMember) {
  MapLoad();
  ASSERT_NE(ModelLoad(kField, SampleArtField(16, 4)), 0u);
  ASSERT_NE(ModelLoad(kBall, SampleArtBall()), 0u);
  ASSERT_NE(ModelLoad(kGate, SampleArtGate()), 0u);
  ASSERT_NE(ModelLoad(kSky, SampleArtSky()), 0u);
  ASSERT_NE(ModelLoad(kFigure, SampleArtFigure("kitHome"), kRig, {10, 25, 60}), 0u);
  ASSERT_NE(ModelLoad(kFigureAway, SampleArtFigure("kitAway"), kRig + 0x10, {10, 25, 60}), 0u);
  for (int32_t type : {0, 1}) {  // an ambient light and a low sun
    MbrLightIo light;
    light.guid = kLight + uint32_t(type);
    light.type = type;
    light.color = type == 0 ? RwRGBA{90, 90, 100, 255} : RwRGBA{230, 220, 200, 255};
    light.spatial.orient = {40, 30, 0};
    MbrMember m(VKE_MODULE_ID_LIGHT);
    MbrLightRecord(m, light);
    ASSERT_NE(MemberBytesLoad(light.guid, m.Bytes()), 0u);
  }
  MbrCameraIo cam = ScreenCamera(kCam, 0);
  cam.spatial.pos = {0, 4, -12};
  cam.spatial.orient = {12, 0, 0};
  cam.bgColor = {0, 0, 0, 255};
  ASSERT_NE(CameraLoad(cam), 0u);
  VkeCameraClipNearSet(kCam, 0.5f);
  VkeCameraClipFarSet(kCam, 1000);

  std::vector<VkiModelCloneRec_*> drawn;
  drawn.push_back(Place(kSky, {0, 0, 0}));
  drawn.push_back(Place(kField, {0, 0, 0}));
  drawn.push_back(Place(kGate, {0, 0, 20}));
  drawn.push_back(Place(kBall, {1.2f, 0.5f, -3}));
  VkiModelCloneRec_* runner = Place(kFigure, {-1.5f, 0, -4}, 30);
  VkiModelCloneRec_* striker = Place(kFigureAway, {2, 0, 8}, 200);
  for (VkiModelCloneRec_* c : drawn) ASSERT_NE(c, nullptr);
  ASSERT_NE(runner, nullptr);
  ASSERT_NE(striker, nullptr);
  RtAnimAnimation* run = Motion("run");
  RtAnimAnimation* strike = Motion("strike");
  ASSERT_NE(run, nullptr);
  ASSERT_NE(strike, nullptr);
  Pose(runner, run, 0.15f);
  Pose(striker, strike, 0.3f);
  drawn.push_back(runner);
  drawn.push_back(striker);

  VkeCameraClear(kCam, true, true);
  VkeCameraRenderBegin(kCam);
  for (VkiModelCloneRec_* c : drawn) VkiModelRenderSort(c);
  VkeModelRenderAll();
  VkeCameraRenderEnd(kCam);
  EXPECT_EQ(RpLODAtomicGetCurrentLOD(runner->atomicPtr[0].rwAtomicPtr), 0);
  EXPECT_EQ(RpLODAtomicGetCurrentLOD(striker->atomicPtr[0].rwAtomicPtr), 1);
  EXPECT_TRUE(GoldenPngMatch(std::string(VK_SOURCE_DIR) + "/Tests/Tools/SampleArt/golden/scene.png",
                             GoldenRasterRgba(VkiShellScreenRasterImageGet()), 640, 480));
}

// A sectioned field is the whole field cut along its cell lines: the same quads, each section's
// own bounding sphere around its centre, the texture running on across the cuts.
TEST(SampleArtFieldTest, SectionsCutTheSameFieldApart) {
  const MbrRwClump whole = SampleArtField(8, 2);
  const MbrRwClump cut = SampleArtField(8, 2, 2);
  ASSERT_EQ(whole.atomics.size(), 1u);
  ASSERT_EQ(cut.atomics.size(), 4u);
  size_t triangles = 0;
  for (size_t i = 0; i < cut.atomics.size(); ++i) {
    const MbrRwGeometry& g = cut.geometries[size_t(cut.atomics[i].geometry)];
    triangles += g.triangles.size();
    // Section i runs x from (i % 2) * 8 - 8 and z from (i / 2) * 8 - 8, 8 units a side.
    EXPECT_EQ(g.sphere[0], float(i % 2) * 8 - 4) << i;
    EXPECT_EQ(g.sphere[2], float(i / 2) * 8 - 4) << i;
    EXPECT_EQ(g.positions.front().x, float(i % 2) * 8 - 8) << i;
    EXPECT_EQ(g.uvSets[0].back()[0], float(i % 2 + 1) / 2) << i;
  }
  EXPECT_EQ(triangles, whole.geometries[0].triangles.size());
  for (int32_t sections : {0, 3})
    EXPECT_THROW(SampleArtField(8, 2, sections), std::invalid_argument) << sections;
}

// The intro's frames are whole-number pictures: the title band fills from the left and the ball
// rolls across; any other movie name is refused.
TEST(SampleArtMovieTest, TheIntroIsDrawnFrameByFrame) {
  const MbrMovieSpec intro = SampleArtMovie("intro");
  EXPECT_EQ(intro.frames, 45);
  EXPECT_EQ(intro.width, 80);
  ASSERT_TRUE(intro.pixel);
  const RwRGBA band = {240, 140, 24, 255}, night = {24, 40, 72, 255};
  auto same = [](RwRGBA a, RwRGBA b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; };
  EXPECT_TRUE(same(intro.pixel(0, 0, 2), band));
  EXPECT_TRUE(same(intro.pixel(0, 79, 2), night));
  EXPECT_TRUE(same(intro.pixel(44, 79, 2), band));
  const RwRGBA white = {250, 250, 250, 255};
  EXPECT_TRUE(same(intro.pixel(0, 7, 44), white) || same(intro.pixel(0, 6, 45), white));
  EXPECT_FALSE(same(intro.pixel(44, 7, 44), white));
  EXPECT_THROW(SampleArtMovie("outro"), std::invalid_argument);
}

// The card's banner and icon: 96 x 32 then 32 x 32 texels of two bytes, every one opaque 5-5-5.
TEST(SampleArtCardIconTest, BannerThenIconAllOpaque) {
  const std::vector<uint8_t> data = SampleArtCardIcon();
  ASSERT_EQ(data.size(), size_t(96 * 32 + 32 * 32) * 2);
  for (size_t i = 0; i < data.size(); i += 2) ASSERT_NE(data[i] & 0x80, 0) << i;
  // The icon's centre is the ball, white: 0x7FFF in 5-5-5 before the top bit.
  const size_t centre = size_t(96 * 32 + 16 * 32 + 17) * 2;
  EXPECT_EQ(data[centre], 0xFF);
  EXPECT_EQ(data[centre + 1], 0xFF);
}

}  // namespace
