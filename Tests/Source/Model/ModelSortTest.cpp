// The depth-sorted pass: opaque near to far, translucent far to near, equal depths in arrival
// order, records never queued twice, destroyed clones leaving the lists, the clone walk of
// VkgModelRender, and golden frames of a sorted pass and a level switch.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwRenderState.h"
#include "Tests/Source/Model/ModelTestMembers.h"

namespace {

// Other tests load or look up kOpaque plus 7, 10 and 20 (0x687, 0x68A, 0x694), so a new offset
// must miss the ids named here; plus 16, for example, would be kBlend.
constexpr uint32_t kOpaque = 0x680, kTranslucent = 0x681, kLod = 0x682, kBlend = 0x690, kSolid = 0x691;

// Draw log shared by the tests. Its pointers are only compared, so entries left by destroyed
// clones do no harm until the next clear.
std::vector<RpAtomic*> gDrawn;
// Stands in for an atomic's render callback: the draw is logged and nothing reaches the raster, so
// tests that need pixels must not install it.
RpAtomic* Record(RpAtomic* atomic) {
  gDrawn.push_back(atomic);
  return atomic;
}

// Each test places clones, queues them with VkiModelRenderSort between PassBegin and PassEnd, and
// lets VkeModelRenderAll drain the queues. Order is then read from gDrawn, and depth from the
// distance left in each atomic record.
class ModelSortTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    gDrawn.clear();
    // The first argument becomes the geometry's "alpha" user data, 0 here and 1 for the
    // translucent cube; it is separate from the colour's own alpha.
    ASSERT_NE(Load(kOpaque, AlphaCube(0, {255, 0, 0, 255})), 0u);
    ASSERT_NE(Load(kTranslucent, AlphaCube(1, {0, 0, 255, 110})), 0u);
    Pass(64);
  }
  // A clone at depth z whose atomic records its draws.
  VkiModelCloneRec_* At(uint32_t model, float z) {
    VkiModelCloneRec_* c = Clone(model);
    ClonePlace(c, {0, 0, z});
    // Only the first atomic is hooked, which is enough for the one-atomic cubes; a clump with more
    // needs its own loop.
    RpAtomicSetRenderCallBack(c->atomicPtr[0].rwAtomicPtr, Record);
    return c;
  }
  static RpAtomic* Of(const VkiModelCloneRec_* c) { return c->atomicPtr[0].rwAtomicPtr; }
};

TEST_F(ModelSortTest, OpaqueNearToFarThenTranslucentFarToNear) {
  // In the mixed case the opaque depths 50 and 1 are drawn as indices 3, 1, then the translucent 5
  // and 60 as 2, 0, giving {3, 1, 2, 0}.
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, float>> sorted;  // model, depth, in sorting order
    std::vector<int> drawn;                          // indices into sorted
  } cases[] = {
      {"opaque", {{kOpaque, 30}, {kOpaque, 10}, {kOpaque, 20}}, {1, 2, 0}},
      {"translucent", {{kTranslucent, 10}, {kTranslucent, 30}, {kTranslucent, 20}}, {1, 2, 0}},
      {"opaque before translucent",
       {{kTranslucent, 5}, {kOpaque, 50}, {kTranslucent, 60}, {kOpaque, 1}},
       {3, 1, 2, 0}},
      {"equal opaque depths arrive in order",
       {{kOpaque, 20}, {kOpaque, 20}, {kOpaque, 10}, {kOpaque, 20}},
       {2, 0, 1, 3}},
      {"equal translucent depths arrive in order",
       {{kTranslucent, 20}, {kTranslucent, 20}, {kTranslucent, 30}},
       {2, 0, 1}},
      {"behind the camera first", {{kOpaque, 3}, {kOpaque, -5}, {kOpaque, 0}}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    std::vector<VkiModelCloneRec_*> clones;
    for (const auto& [model, z] : c.sorted) clones.push_back(At(model, z));
    gDrawn.clear();
    PassBegin();
    for (VkiModelCloneRec_* clone : clones) VkiModelRenderSort(clone);
    VkeModelRenderAll();
    PassEnd();
    std::vector<RpAtomic*> want;
    for (int i : c.drawn) want.push_back(Of(clones[size_t(i)]));
    EXPECT_EQ(gDrawn, want) << c.what;
    // Drawing must empty both lists, or the next case would start with records of clones destroyed
    // below.
    EXPECT_EQ(modelLists.oAtomicListHead, nullptr);
    EXPECT_EQ(modelLists.tAtomicListHead, nullptr);
    EXPECT_EQ(clones[0]->atomicPtr[0].distance, c.sorted[0].second) << c.what;
    for (VkiModelCloneRec_* clone : clones) {
      VkiModelCloneDestroy(clone);
      // Without Forget, TearDown would destroy the same clone a second time.
      Forget(clone);
    }
  }
}

TEST_F(ModelSortTest, DepthIsAlongTheViewFromWorldMatrices) {
  VkiModelCloneRec_* c = At(kOpaque, 0);
  // Off-axis on purpose: the straight-line distance would be about 51.4, while the depth along +z
  // is exactly 12.
  ClonePlace(c, {30, -40, 12});
  PassBegin();
  VkiModelRenderSort(c);
  EXPECT_EQ(c->atomicPtr[0].distance, 12.0f);
  VkeModelRenderAll();
  PassEnd();
}

TEST_F(ModelSortTest, ACloneSortedTwiceInOnePassIsDrawnOnce) {
  VkiModelCloneRec_* a = At(kOpaque, 10);
  VkiModelCloneRec_* b = At(kTranslucent, 20);
  PassBegin();
  for (int i = 0; i < 3; ++i) {
    VkiModelRenderSort(a);
    VkiModelRenderSort(b);
  }
  ClonePlace(a, {0, 0, 90});  // moved after its first sort: it keeps its place
  VkiModelRenderSort(a);
  VkeModelRenderAll();
  // Seven sort calls leave two draws.
  EXPECT_EQ(gDrawn, (std::vector<RpAtomic*>{Of(a), Of(b)}));
  EXPECT_EQ(a->atomicPtr[0].distance, 10.0f);
  // Once drawn, the records queue again.
  gDrawn.clear();
  // The arrival order is reversed this time, yet the opaque clone still comes first, even at depth
  // 90 against the translucent one's 20.
  VkiModelRenderSort(b);
  VkiModelRenderSort(a);
  VkeModelRenderAll();
  PassEnd();
  EXPECT_EQ(gDrawn, (std::vector<RpAtomic*>{Of(a), Of(b)}));
  EXPECT_EQ(a->atomicPtr[0].distance, 90.0f);
}

TEST_F(ModelSortTest, ADestroyedQueuedCloneLeavesBothLists) {
  VkiModelCloneRec_* near = At(kOpaque, 5);
  VkiModelCloneRec_* mid = At(kOpaque, 10);
  VkiModelCloneRec_* far = At(kOpaque, 15);
  VkiModelCloneRec_* glass = At(kTranslucent, 12);
  VkiModelCloneRec_* glass2 = At(kTranslucent, 8);
  PassBegin();
  for (VkiModelCloneRec_* c : {near, mid, far, glass, glass2}) VkiModelRenderSort(c);
  for (VkiModelCloneRec_* c : {near, glass}) {  // the head of one list, inside the other
    VkiModelCloneDestroy(c);
    Forget(c);
  }
  VkeModelRenderAll();
  PassEnd();
  // The survivors stay linked after the removals. glass2 is the nearest at 8 but comes last
  // because it is translucent.
  EXPECT_EQ(gDrawn, (std::vector<RpAtomic*>{Of(mid), Of(far), Of(glass2)}));
}

TEST_F(ModelSortTest, NothingIsQueuedOrDrawnWithoutACamera) {
  VkiModelCloneRec_* a = At(kOpaque, 10);
  // SetUp has created a camera, but no PassBegin has run, so no camera update is open.
  VkiModelRenderSort(a);
  EXPECT_EQ(modelLists.oAtomicListHead, nullptr);
  VkeModelRenderAll();
  VkiModelRender(a);
  EXPECT_TRUE(gDrawn.empty());
}

// An atomic taken off its frame has no depth: it is left out, and the clone's others still queue.
TEST_F(ModelSortTest, AnAtomicWithoutAFrameIsLeftOut) {
  MbrRwClump two = AlphaCube(0, {255, 0, 0, 255});
  MbrRwFrame side;
  side.parent = 0;
  // Elements 9 to 11 of the matrix hold the position, so this puts the second atomic at z = 4, the
  // distance expected below, as the clone itself is never moved.
  side.matrix[11] = 4;
  two.frames.push_back(side);
  two.atomics.push_back(AtomicOn(1, 0));
  ASSERT_NE(Load(kOpaque + 20, two), 0u);
  VkiModelCloneRec_* c = Clone(kOpaque + 20);
  ASSERT_EQ(c->atomicCnt, 2);
  // The frame is kept so that it can be put back at the end, before TearDown destroys the clone.
  RwFrame* first = RpAtomicGetFrame(c->atomicPtr[0].rwAtomicPtr);
  RpAtomicSetFrame(c->atomicPtr[0].rwAtomicPtr, nullptr);
  for (int i = 0; i < 2; ++i) RpAtomicSetRenderCallBack(c->atomicPtr[i].rwAtomicPtr, Record);
  PassBegin();
  VkiModelRenderSort(c);
  VkeModelRenderAll();
  PassEnd();
  EXPECT_EQ(gDrawn, (std::vector<RpAtomic*>{c->atomicPtr[1].rwAtomicPtr}));
  EXPECT_EQ(c->atomicPtr[1].distance, 4.0f);
  RpAtomicSetFrame(c->atomicPtr[0].rwAtomicPtr, first);
}

// Holds the real memory functions. The counters forward to it, so it must be filled before they
// are installed.
RwMemoryFunctions gRwMemory;
int gAllocs = 0;
void* CountMalloc(size_t size, RwUInt32 hint) {
  ++gAllocs;
  return gRwMemory.rwmalloc(size, hint);
}
void* CountRealloc(void* mem, size_t size, RwUInt32 hint) {
  ++gAllocs;
  return gRwMemory.rwrealloc(mem, size, hint);
}
void* CountCalloc(size_t n, size_t size, RwUInt32 hint) {
  ++gAllocs;
  return gRwMemory.rwcalloc(n, size, hint);
}

// Frame after frame, sorting and drawing (lit, blended, through the level-of-detail hook) takes
// no memory.
TEST_F(ModelSortTest, TheSortedPassAllocatesNothingPerFrame) {
  ASSERT_NE(Load(kLod, MbrRwLodAtomic(), {8, 12, 16}), 0u);
  std::vector<VkiModelCloneRec_*> clones;
  for (int i = 0; i < 9; ++i) {
    VkiModelCloneRec_* c = Clone(i % 3 == 0 ? kOpaque : i % 3 == 1 ? kTranslucent : kLod);
    // Depths run from 6 to 14 on a 3 by 3 grid, with the level-of-detail clones at 8, 11 and 14.
    ClonePlace(c, {float(i % 3) - 1, float(i / 3) - 1, 6 + float(i)});
    clones.push_back(c);
  }
  auto frame = [&] {
    for (VkiModelCloneRec_* c : clones) VkiModelRenderSort(c);
    VkeModelRenderAll();
  };
  PassBegin();
  frame();  // the first draws may size the renderer's buffers
  PassEnd();
  gRwMemory = *RwOsGetMemoryInterface();
  // The live table is edited in place. The free function stays as it was, which works because the
  // counters still allocate through the original functions.
  RwMemoryFunctions* live = RwOsGetMemoryInterface();
  live->rwmalloc = CountMalloc;
  live->rwrealloc = CountRealloc;
  live->rwcalloc = CountCalloc;
  gAllocs = 0;
  for (int f = 0; f < 3; ++f) {
    PassBegin();
    for (VkiModelCloneRec_* c : clones) {
      // Moving the clones makes every frame recompute depths. The level-of-detail clone at 11 goes
      // to 11.5, 12 and 12.5, past its switch distance of 12.
      RwV3d step = {0, 0, 0.5f};
      RwFrameTranslate(RpClumpGetFrame(c->rwClumpPtr), &step, rwCOMBINEPOSTCONCAT);
    }
    frame();
    PassEnd();
  }
  *live = gRwMemory;
  EXPECT_EQ(gAllocs, 0);
}

// The actor calls of VkgModelRender, swapped for a recorder that can destroy clones as a motion
// event's script would.
std::vector<uint32_t> gActorCalls;
// Clone that Evolve destroys when it sees actor 1. It is cleared afterwards so that this happens
// once, and null means record only.
VkiModelCloneRec_* gDoomed = nullptr;
ModelTest* gTest = nullptr;
void Evolve(uint32_t actor) {
  gActorCalls.push_back(actor);
  if (gDoomed != nullptr && actor == 1) {
    VkiModelCloneDestroy(gDoomed);
    gTest->Forget(gDoomed);
    gDoomed = nullptr;
  }
}
void Render(uint32_t actor) {
  // The 0x100 bit marks a render call, so actor 3 logs 3 and then 0x103; test actor ids must stay
  // below 0x100.
  gActorCalls.push_back(actor | 0x100);
}
const ModelActorOps_ kRecorder = {Evolve, Render};

TEST_F(ModelSortTest, ModelRenderEvolvesThenRendersEachActorNewestFirst) {
  ModelActorOpsSet(&kRecorder);
  gTest = this;
  gActorCalls.clear();
  VkiModelCloneRec_* clones[3];
  for (uint32_t i = 0; i < 3; ++i) {
    clones[i] = Clone(kOpaque);
    clones[i]->guidActor = i + 1;
  }
  VkeModelRender(kOpaque);
  EXPECT_EQ(gActorCalls, (std::vector<uint32_t>{3, 0x103, 2, 0x102, 1, 0x101}));
  // Actor 3's evolve destroys the next clone (actor 2's): the walk stops where it can no longer go.
  gActorCalls.clear();
  gDoomed = clones[1];
  // The newest clone is visited first, so giving it id 1 triggers the destruction on the first
  // call. The oldest becomes 5 so that it no longer shares that id.
  clones[2]->guidActor = 1;
  clones[0]->guidActor = 5;
  VkeModelRender(kOpaque);
  // The current actor is still rendered after its evolve. Actor 5 is alive but not reached in this
  // walk, although the next check shows the list itself was relinked around the destroyed clone.
  EXPECT_EQ(gActorCalls, (std::vector<uint32_t>{1, 0x101}));
  EXPECT_EQ(clones[2]->nextClonePtr, clones[0]);
  gActorCalls.clear();
  VkeModelRender(kOpaque + 7);
  EXPECT_TRUE(gActorCalls.empty());
  // The recorder is global state and gTest points at this fixture, so it must not stay installed
  // after the test.
  ModelActorOpsSet(nullptr);
}

// Returns void because ASSERT_NE needs it; a failure leaves only this helper, not the calling
// test.
void BundleLoad(uint32_t guid, bool blend) {
  MbrMember m(VKE_MODULE_ID_RENDERSTATE);
  MbrRenderStateIo io;
  io.guid = guid;
  // With blending on, a source alpha of 110 weighs the source by about 0.43 and the image behind
  // by 0.57, and depth is not written. Otherwise the source replaces the image and writes depth.
  io.State(rwRENDERSTATEVERTEXALPHAENABLE, blend ? 1 : 0)
      .State(rwRENDERSTATESRCBLEND, blend ? rwBLENDSRCALPHA : rwBLENDONE)
      .State(rwRENDERSTATEDESTBLEND, blend ? rwBLENDINVSRCALPHA : rwBLENDZERO)
      .State(rwRENDERSTATEZWRITEENABLE, blend ? 0 : 1);
  MbrRenderStateRecord(m, io);
  ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
}

// Three clones at three depths, the translucent one nearest and over the opaque pair, queued in
// the worst order; then clones of a three-level atomic crossing their switch distances.
TEST_F(ModelSortTest, GoldenSortedPassAndLevelSwitch) {
  BundleLoad(kBlend, true);
  BundleLoad(kSolid, false);
  ASSERT_NE(Load(kOpaque + 10, AlphaCube(0, {0, 220, 0, 255})), 0u);
  VkiModelCloneRec_* red = Clone(kOpaque);
  VkiModelCloneRec_* green = Clone(kOpaque + 10);
  VkiModelCloneRec_* glass = Clone(kTranslucent);
  ClonePlace(red, {-0.8f, 0.3f, 9});
  ClonePlace(green, {1.2f, -0.4f, 13});
  ClonePlace(glass, {0.2f, 0, 6});
  red->atomicPtr[0].guidState = green->atomicPtr[0].guidState = kSolid;
  glass->atomicPtr[0].guidState = kBlend;
  PassBegin();
  // The expected drawing order is red at 9, green at 13, then glass at 6, so the glass blends over
  // both.
  for (VkiModelCloneRec_* c : {glass, green, red}) VkiModelRenderSort(c);
  VkeModelRenderAll();
  PassEnd();
  EXPECT_TRUE(Golden("sorted_pass"));

  ASSERT_NE(Load(kLod, MbrRwLodAtomic(), {8, 12, 16}), 0u);
  PassBegin();
  // With switch distances 8, 12 and 16, depths 7, 11 and 15 fall in levels 0, 1 and 2. The
  // straight-line distances, about 7.8, 11 and 15.7, fall in the same bands, so the sideways
  // offsets change no level.
  const RwV3d at[3] = {{-3.2f, 1.5f, 7}, {0, 0, 11}, {4, -2.5f, 15}};
  RwInt32 levels[3];
  std::vector<VkiModelCloneRec_*> lods;
  for (const RwV3d& p : at) {
    VkiModelCloneRec_* c = Clone(kLod);
    ClonePlace(c, p);
    c->atomicPtr[0].guidState = kSolid;
    VkiModelRenderSort(c);
    lods.push_back(c);
  }
  VkeModelRenderAll();
  PassEnd();
  // Levels are read after the draw because the level is chosen while the atomic renders.
  for (int i = 0; i < 3; ++i) levels[i] = RpLODAtomicGetCurrentLOD(FirstAtomic(lods[size_t(i)]->rwClumpPtr));
  EXPECT_EQ(levels[0], 0);
  EXPECT_EQ(levels[1], 1);
  EXPECT_EQ(levels[2], 2);
  EXPECT_TRUE(Golden("lod_switch"));
}

}  // namespace
