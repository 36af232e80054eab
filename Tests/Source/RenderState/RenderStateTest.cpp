// Render-state bundles: what each apply sends, the last-applied mark, fog-density and raster
// handles, and input outside the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwRenderState.h"
#include "Tests/Source/Map/MapTestMembers.h"

namespace {

// A logging hook in the device's render-state slot records each state and value it is handed, then
// forwards the pair, so tests can compare exact send lists. The fixture loads a map and a set of
// bundles before a test and empties the log; Sends runs one step on an empty log and returns what
// it produced. The log is shared, and the last-applied mark outlives a single apply, so the order
// of steps inside a test is part of what it checks.
struct Sent {
  RwInt32 state;
  RwUInt32 value;
  bool operator==(const Sent&) const = default;
};
std::vector<Sent> gSent;

RwBool LoggedSet(RwInt32 state, RwUInt32 value) {
  gSent.push_back({state, value});
  return RwRenderStateSet(state, value);
}

constexpr uint32_t kMap = 0x200;
// New identifiers must avoid 0x1FF, which tests use as a bundle that is not loaded, and 0x120,
// 0x121, 0x130 and 0x140, which tests load themselves.
constexpr uint32_t kA = 0x101, kB = 0x102, kEmpty = 0x103, kBit0 = 0x104, kHigh = 0x105;
constexpr uint32_t kFogF = 0x106, kFogG = 0x107, kRefBad = 0x108, kRefOther = 0x109, kLone = 0x10A;

class RenderStateTest : public MapTest {
 protected:
  // The hook goes in after the base set-up and before the loads, so the final clear drops anything
  // logged while loading. The map is loaded before the bundles because bundle A takes its raster
  // from it.
  void SetUp() override {
    MapTest::SetUp();
    saved_ = RwEngineInstance->dOpenDevice.fpRenderStateSet;
    RwEngineInstance->dOpenDevice.fpRenderStateSet = LoggedSet;
    LoadMap();
    LoadBundles();
    gSent.clear();
  }
  // The saved function goes back before the base teardown, so nothing sent from there on reaches
  // the log.
  void TearDown() override {
    RwEngineInstance->dOpenDevice.fpRenderStateSet = saved_;
    MapTest::TearDown();
  }

  static void LoadMap() {
    MbrData chunk = MbrPiTexDictChunk({MbrPiTextureSolid("wall", 4, 4, {255, 0, 0, 255})});
    ASSERT_NE(MemberBytesLoad(kMap, MapMemberBytes(MapIo(kMap), chunk)), 0u);
  }

  // One file: the map and bundle A in its reference list, then every bundle record.
  static void LoadBundles() {
    MbrMember other(VKE_MODULE_ID_RENDERSTATE);
    MbrRenderStateIo lone;
    lone.guid = kLone;
    MbrRenderStateRecord(other, lone);
    ASSERT_NE(MemberBytesLoad(kLone, other.Bytes()), 0u);
    MbrMember m(VKE_MODULE_ID_RENDERSTATE);
    // Position matters: index 0 is the map and index 1 the lone bundle loaded above. MapRef(0)
    // therefore finds a map, MapRef(1) a loaded member of the wrong kind, and MapRef(7) lies past
    // both entries.
    m.RefList({kMap, kLone});
    MbrRenderStateIo a;
    a.guid = kA;
    // State 6 carries the value 0 to show that the mask, not a non-zero value, decides what is
    // sent.
    a.State(2, rwTEXTUREADDRESSCLAMP).State(6, 0).State(18, rwCULLMODECULLBACK).State(28, 7).MapRef(0);
    MbrRenderStateIo b;
    b.guid = kB;
    b.State(9, rwFILTERNEAREST);
    MbrRenderStateIo empty, bit0, high, fogF, fogG, refBad, refOther;
    empty.guid = kEmpty;
    bit0.guid = kBit0;
    bit0.State(0, 5);
    high.guid = kHigh;
    // The shift sets bits 29 to 63 on top of the bit for state 3, so only one of the marked states
    // has an index the apply accepts.
    high.State(3, rwTEXTUREADDRESSMIRROR).mask |= ~uint64_t{0} << 29;
    fogF.guid = kFogF;
    fogF.FogDensity(0.25f);
    fogG.guid = kFogG;
    fogG.FogDensity(0.5f);
    refBad.guid = kRefBad;
    refBad.MapRef(7);
    refOther.guid = kRefOther;
    refOther.MapRef(1);  // names a bundle, not a map
    for (const MbrRenderStateIo* io : {&a, &b, &empty, &bit0, &high, &fogF, &fogG, &refBad, &refOther}) {
      MbrRenderStateRecord(m, *io);
    }
    MbrData bytes = m.Bytes();
    // Comparing with the full size, not just with non-zero, proves that all nine records were
    // consumed.
    ASSERT_EQ(MemberBytesLoad(kA, bytes), bytes.size());
  }

  static std::vector<Sent> Sends(const std::function<void()>& step) {
    gSent.clear();
    step();
    return gSent;
  }
  // What bundle A sends apart from its raster, whose handle is known only at run time. Indices 18
  // and 28 of the record appear here under the numbers they are sent as, 20 and 30.
  static std::vector<Sent> AllOfA() {
    return {{2, rwTEXTUREADDRESSCLAMP}, {6, 0}, {20, rwCULLMODECULLBACK}, {30, 7}};
  }

 private:
  RwBool (*saved_)(RwInt32, RwUInt32) = nullptr;
};

TEST_F(RenderStateTest, LoadKeepsTheRecordAndConsumesItsBytes) {
  MbrMember m(VKE_MODULE_ID_RENDERSTATE);
  MbrRenderStateIo io;
  io.guid = 0x120;
  io.State(10, rwBLENDONE);
  MbrRenderStateRecord(m, io);
  MbrData bytes = m.Bytes();
  EXPECT_EQ(MemberBytesLoad(0x120, bytes), 5u + 1 + 132);
  EXPECT_EQ(VkeRenderStateValueGet(0x120, 10), uint32_t{rwBLENDONE});
  bytes.resize(bytes.size() - 4);  // a short record fails the load
  // The stated length is lowered with the buffer, from 138 to 134, so the load fails on the record
  // being too short and not on a length that disagrees with the file.
  bytes[3] -= 4;
  EXPECT_EQ(MemberBytesLoad(0x121, bytes), 0u);
}

// The rows run in order and share the mark, so each expectation depends on the row before. For
// example, kEmpty sends nothing but replaces kA as the mark, which is why the next apply of kA
// sends its full list again. Moving or removing a row can change later results.
TEST_F(RenderStateTest, ApplySendsExactlyTheMaskedStatesOnceUntilTheMarkClears) {
  uint32_t raster = VkeMapRasterGet(kMap);
  std::vector<Sent> fullA = {{1, raster}};
  for (const Sent& s : AllOfA()) fullA.push_back(s);
  std::sort(fullA.begin(), fullA.end(), [](const Sent& x, const Sent& y) { return x.state < y.state; });

  struct Case {
    const char* what;
    std::function<void()> before;
    uint32_t apply;
    std::vector<Sent> expected;
  } cases[] = {
      {"first apply, ascending, 18 as 20 and 28 as 30", [] {}, kA, fullA},
      {"the same bundle again", [] {}, kA, {}},
      {"after an immediate set", [] { VkeRenderStateCurrSet(3, 1); }, kA, fullA},
      {"another bundle changed", [] { VkeRenderStateValueSet(kB, 9, rwFILTERLINEAR); }, kA, {}},
      {"this bundle set to its present value", [] { VkeRenderStateValueSet(kA, 6, 0); }, kA, {}},
      {"an unloaded bundle keeps the mark", [] { VkeRenderStateSet(0x1FF); }, kA, {}},
      {"0 keeps the mark", [] { VkeRenderStateSet(0); }, kA, {}},
      {"after a reset (camera render begin)", [] { VkiRenderStateReset(); }, kA, fullA},
      {"mask 0 sends nothing", [] {}, kEmpty, {}},
      {"but becomes the mark", [] {}, kA, fullA},
      {"bit 0 alone sends nothing", [] {}, kBit0, {}},
      {"mask bits 29-63 are ignored", [] {}, kHigh, {{3, rwTEXTUREADDRESSMIRROR}}},
  };
  for (const Case& c : cases) {
    c.before();
    EXPECT_EQ(Sends([&] { VkeRenderStateSet(c.apply); }), c.expected) << c.what;
  }
  // The last row left kHigh as the mark, so without the change this apply would send nothing.
  // Compare the row that sets kA's state 6 to the 0 it already has, where the mark survives.
  VkeRenderStateValueSet(kHigh, 3, rwTEXTUREADDRESSWRAP);  // a change of the last-applied bundle
  EXPECT_EQ(Sends([] { VkeRenderStateSet(kHigh); }), (std::vector<Sent>{{3, rwTEXTUREADDRESSWRAP}}));
}

// The mark is an identifier, not the contents behind it, and unloading does not clear it. The
// reloaded 0x130 is therefore taken as already applied until kB has taken over the mark.
TEST_F(RenderStateTest, ABundleReloadedUnderTheLastAppliedIdentifierIsSkippedOnce) {
  MbrMember m(VKE_MODULE_ID_RENDERSTATE);
  MbrRenderStateIo io;
  io.guid = 0x130;
  io.State(12, 1);
  MbrRenderStateRecord(m, io);
  ASSERT_NE(MemberBytesLoad(0x130, m.Bytes()), 0u);
  EXPECT_EQ(Sends([] { VkeRenderStateSet(0x130); }), (std::vector<Sent>{{12, 1}}));
  VkiWorldMbrUnload(0x130);
  ASSERT_NE(MemberBytesLoad(0x130, m.Bytes()), 0u);
  EXPECT_EQ(Sends([] { VkeRenderStateSet(0x130); }), std::vector<Sent>{});
  VkeRenderStateSet(kB);
  EXPECT_EQ(Sends([] { VkeRenderStateSet(0x130); }), (std::vector<Sent>{{12, 1}}));
}

TEST_F(RenderStateTest, FogDensityHandleChangesOnlyWithTheDensity) {
  // State 17 holds a handle to a stored float, not the density itself, so the checks compare
  // handles for identity and resolve them for the value.
  uint32_t f = VkeRenderStateValueGet(kFogF, 17), g = VkeRenderStateValueGet(kFogG, 17);
  ASSERT_NE(f, 0u);
  ASSERT_NE(f, g);
  EXPECT_EQ(*RwRenderStateFloatSlotResolve(f), 0.25f);
  EXPECT_EQ(Sends([] { VkeRenderStateSet(kFogF); }), (std::vector<Sent>{{17, f}}));

  VkeRenderStateValueSet(kFogF, 17, f);  // its own density: no change, the mark stays
  EXPECT_EQ(VkeRenderStateValueGet(kFogF, 17), f);
  EXPECT_EQ(Sends([] { VkeRenderStateSet(kFogF); }), std::vector<Sent>{});

  // The handle g only names a density to copy: the bundle takes 0.5 and gives out a new handle of
  // its own. That counts as a change, so the next apply sends again.
  VkeRenderStateValueSet(kFogF, 17, g);
  uint32_t f2 = VkeRenderStateValueGet(kFogF, 17);
  EXPECT_NE(f2, f);
  EXPECT_EQ(*RwRenderStateFloatSlotResolve(f2), 0.5f);
  EXPECT_EQ(*RwRenderStateFloatSlotResolve(f),
            0.5f);  // both slots: a handle sent earlier reads the new value
  EXPECT_EQ(Sends([] { VkeRenderStateSet(kFogF); }), (std::vector<Sent>{{17, f2}}));

  VkeRenderStateValueSet(kFogF, 17, g);  // the same density again keeps the handle
  EXPECT_EQ(VkeRenderStateValueGet(kFogF, 17), f2);
  // A value that resolves to no density leaves the bundle as it was, and an immediate set of it
  // sends nothing. Zero is treated like any other unknown handle.
  for (uint32_t unknown : {0u, 0xDEADBEEFu, 12345u}) {
    VkeRenderStateValueSet(kFogF, 17, unknown);
    EXPECT_EQ(VkeRenderStateValueGet(kFogF, 17), f2) << unknown;
    EXPECT_EQ(Sends([&] { VkeRenderStateCurrSet(17, unknown); }), std::vector<Sent>{}) << unknown;
  }
}

// Scripts hold densities as numbers of 24 significant bits: handles must survive that trip, however
// often bundles come and go.
TEST_F(RenderStateTest, FogDensityHandlesStayExactAsScriptNumbers) {
  MbrMember m(VKE_MODULE_ID_RENDERSTATE);
  MbrRenderStateIo io;
  io.guid = 0x140;
  io.FogDensity(0.75f);
  MbrRenderStateRecord(m, io);
  for (int round = 0; round < 100; ++round) {
    ASSERT_NE(MemberBytesLoad(0x140, m.Bytes()), 0u);
    uint32_t h = VkeRenderStateValueGet(0x140, 17);
    // A float cannot hold every integer above 2^24: 16777217 would come back as 16777216 and name
    // another slot or none. Repeated loading and unloading checks that handles do not grow into
    // that range.
    ASSERT_EQ(static_cast<uint32_t>(static_cast<float>(h)), h) << round;
    VkeRenderStateValueSet(kFogF, 17, static_cast<uint32_t>(static_cast<float>(h)));
    VkiWorldMbrUnload(0x140);
  }
  // The bundle that supplied the density is unloaded by now, so kFogF must be reading its own
  // copy.
  EXPECT_EQ(*RwRenderStateFloatSlotResolve(VkeRenderStateValueGet(kFogF, 17)), 0.75f);
}

TEST_F(RenderStateTest, MapRasterIsTakenOnceAndHeldAcrossAReplacement) {
  uint32_t old = VkeMapRasterGet(kMap);
  ASSERT_NE(old, 0u);
  EXPECT_EQ(VkeRenderStateValueGet(kA, 1), old);
  EXPECT_EQ(VkeRenderStateValueGet(kRefBad, 1), 0u);    // index outside the reference list
  EXPECT_EQ(VkeRenderStateValueGet(kRefOther, 1), 0u);  // a member that is not a map

  RwRaster* target = RwRasterCreate(4, 4, 0, rwRASTERTYPECAMERATEXTURE);
  VkiMapRasterSet(kMap, target);
  EXPECT_EQ(VkeMapRasterGet(kMap), RwRasterGetHandle(target));
  ASSERT_NE(RwRasterFromHandle(old), nullptr);  // bundle A still holds it
  // Clearing the mark makes sure the apply really sends. The raster is element 0 because states go
  // out in ascending order and its state is 1.
  VkiRenderStateReset();
  EXPECT_EQ(Sends([] { VkeRenderStateSet(kA); })[0], (Sent{1, old}));
  // The map gave up the old raster when it was replaced, so bundle A's hold is the only one left
  // to release.
  VkiWorldMbrUnload(kA);
  EXPECT_EQ(RwRasterFromHandle(old), nullptr);  // the last holder let go
}

TEST_F(RenderStateTest, RasterValuesResolveThroughHandles) {
  RwRaster* r = RwRasterCreate(2, 2, 0, rwRASTERTYPETEXTURE);
  uint32_t h = RwRasterGetHandle(r);
  VkeRenderStateValueSet(kA, 1, h);
  EXPECT_EQ(VkeRenderStateValueGet(kA, 1), h);
  // An unknown handle is turned into 0 when it is set. A raster destroyed after a valid set is a
  // different case, found only when the bundle is applied.
  VkeRenderStateValueSet(kA, 1, 0xDEADBEEF);  // not a raster: no texture
  EXPECT_EQ(VkeRenderStateValueGet(kA, 1), 0u);
  VkeRenderStateValueSet(kA, 1, h);
  RwRasterDestroy(r);
  // Bundle A now names a destroyed raster: it goes out as untextured. So does an immediate set.
  EXPECT_EQ(Sends([] { VkeRenderStateSet(kA); })[0], (Sent{1, 0}));
  EXPECT_EQ(Sends([&] { VkeRenderStateCurrSet(1, h); }), (std::vector<Sent>{{1, 0}}));
}

TEST_F(RenderStateTest, IndicesOutsideTheTablesAreIgnored) {
  for (int32_t index : {-1, 29, 31, 1000, INT32_MIN}) {
    EXPECT_EQ(Sends([&] { VkeRenderStateCurrSet(index, 1); }), std::vector<Sent>{}) << index;
    // The bundle is loaded, so the 0 read back comes from the index being refused, not from a
    // missing bundle.
    VkeRenderStateValueSet(kA, index, 1);
    EXPECT_EQ(VkeRenderStateValueGet(kA, index), 0u) << index;
  }
  EXPECT_EQ(VkeRenderStateValueGet(0x1FF, 2), 0u);  // not loaded
  // State 2 is set just before the loop so that index 2 shows the getter giving no value even for
  // a state that was just sent.
  VkeRenderStateCurrSet(2, rwTEXTUREADDRESSWRAP);
  for (int32_t index = -2; index < 32; ++index) {
    EXPECT_EQ(VkeRenderStateCurrGet(index), RENDERSTATE_VALUE_NONE) << index;
  }
}

}  // namespace
