// Model members: the bytes a record consumes, the largest sphere, the hierarchy found and typed,
// and the bad records that fail the load.
#include <gtest/gtest.h>

#include <cstring>

#include "Tests/Source/Model/ModelTestMembers.h"

namespace {

// Builds model member files in memory, loads them and checks the resulting model object, or that
// none is left after a failure. The count of bytes consumed is the measure of success: the full
// size for a good file, 0 for a bad one. Good files cover the record layout, the bounding sphere
// and the hierarchy type; the bad ones are made by patching or cutting a good record.
constexpr uint32_t kModel = 0x640, kRig = 0x641;

TEST_F(ModelTest, RecordConsumesItsChunkExactlyAndTheNextRecordParses) {
  MbrData chunk = MbrRwClumpChunk(MbrRwLodAtomic());
  // The distances are out of order on purpose: maxDist must be the largest, 900, and not the last,
  // 300.
  MbrModelIo io = ModelIo(kModel, {100, 900, 300});
  io.rig = kRig;
  MbrMember m(VKE_MODULE_ID_MODEL);
  MbrModelRecord(m, io, chunk);
  MbrRigIo rig;
  rig.guid = kRig;
  rig.nodes.resize(2);
  MbrRigRecord(m, rig);
  MbrData bytes = m.Bytes();
  // After the file's 5 bytes, each record takes 1 + 24; the model adds 4 per distance and its
  // chunk, the rig 64 per node. If the model consumed a wrong length, the rig after it would be
  // misread.
  ASSERT_EQ(bytes.size(), 5u + 1 + 24 + 3 * 4 + chunk.size() + 1 + 24 + 2 * 64);
  EXPECT_EQ(MemberBytesLoad(kModel, bytes), bytes.size());
  const ModelObj_* model = ModelGet(kModel);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->lodCnt, 3);
  EXPECT_EQ(model->switchDistArr[1], 900.0f);
  EXPECT_EQ(model->maxDist, 900.0f);
  EXPECT_EQ(model->guidRig, kRig);
  EXPECT_EQ(VkeRigNodeQtyGet(kRig), 2);
  EXPECT_NE(model->rwClumpPtr, nullptr);
}

TEST_F(ModelTest, TheBundleComesFromTheReferenceListAndNoDistancesGiveMaxDistZero) {
  MbrData bytes = ModelBytes(
      [] {
        MbrModelIo io = ModelIo(kModel);
        io.stateId = 1;
        return io;
      }(),
      MbrRwClumpChunk(MbrRwCube("")), {0x700, 0x701});
  ASSERT_NE(MemberBytesLoad(kModel, bytes), 0u);
  // stateId is an index into the reference list, so 1 picks 0x701. This test loads no such bundle,
  // and the model loads all the same.
  EXPECT_EQ(ModelGet(kModel)->guidState, 0x701u);
  EXPECT_EQ(ModelGet(kModel)->maxDist, 0.0f);
  EXPECT_EQ(ModelGet(kModel)->switchDistArr, nullptr);
}

TEST_F(ModelTest, TheLargestAtomicSphereIsKeptAndATieKeepsTheEarlier) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, RwV3d>> cubes;  // scale, centre
    RwV3d centre;
  } cases[] = {
      {"largest last", {{1, {0, 0, 0}}, {2, {5, 0, 0}}, {3, {0, 7, 0}}}, {0, 7, 0}},
      {"largest first", {{3, {1, 2, 3}}, {2, {5, 0, 0}}}, {1, 2, 3}},
      {"tie", {{1, {0, 0, 0}}, {2, {5, 0, 0}}, {2, {-5, 0, 0}}}, {5, 0, 0}},
  };
  uint32_t guid = kModel;
  // In the tie, the cubes at x = 5 and x = -5 both have scale 2; only a strictly larger sphere
  // replaces the one kept, so 5 stays.
  for (const Case& c : cases) {
    MbrRwClump clump;
    for (const auto& [scale, centre] : c.cubes) {
      clump.geometries.push_back(ScaledCube(scale, centre));
      clump.atomics.push_back(AtomicOn(0, int32_t(clump.geometries.size() - 1)));
    }
    ASSERT_NE(Load(guid, clump), 0u) << c.what;
    const RwSphere& s = ModelGet(guid)->modelSphere;
    EXPECT_EQ(s.center.x, c.centre.x) << c.what;
    EXPECT_EQ(s.center.y, c.centre.y) << c.what;
    EXPECT_EQ(s.center.z, c.centre.z) << c.what;
    EXPECT_GT(s.radius, 0.0f);
    ++guid;
  }
}

TEST_F(ModelTest, HierarchyTypeFollowsWhatTheClumpHolds) {
  struct Case {
    const char* what;
    MbrRwClump clump;
    int32_t hierType, flags, nodes;
  } cases[] = {
      {"no hierarchy", MbrRwCube(""), MODEL_HIER_NONE, 0, 0},
      {"three frame-driven nodes", ThreeNodeClump(), MODEL_HIER_FRAMES, 0x3000, 3},
      {"two-bone skin", TwoBoneSkinClump(), MODEL_HIER_SKINNED, 0, 2},
  };
  uint32_t guid = kModel;
  for (const Case& c : cases) {
    ASSERT_NE(Load(guid, c.clump), 0u) << c.what;
    const ModelObj_* model = ModelGet(guid);
    EXPECT_EQ(model->hierType, c.hierType) << c.what;
    RpHAnimHierarchy* h = model->rwHierarchyPtr;
    EXPECT_EQ(h != nullptr, c.nodes > 0) << c.what;
    // Counted up before the continue, so that each case loads under a fresh identifier.
    ++guid;
    if (h == nullptr) continue;
    EXPECT_EQ(h->numNodes, c.nodes) << c.what;
    EXPECT_EQ(RpHAnimHierarchyGetFlags(h), c.flags) << c.what;
    EXPECT_EQ(h->currentAnim->keyFrameTypeID, rpHANIMSTDKEYFRAMETYPEID) << c.what;
    // Found below the root frame, on the frame that roots it.
    EXPECT_EQ(h->parentFrame, RpClumpGetFrame(model->rwClumpPtr)->child) << c.what;
    RpAtomic* a = FirstAtomic(model->rwClumpPtr);
    if (c.hierType == MODEL_HIER_SKINNED) {
      EXPECT_EQ(RpSkinAtomicGetHAnimHierarchy(a), h);
    } else {
      EXPECT_EQ(RpSkinAtomicGetHAnimHierarchy(a), nullptr);
      for (int32_t i = 0; i < h->numNodes; ++i) EXPECT_NE(h->pNodeInfo[i].pFrame, nullptr) << i;
    }
  }
}

// Takes the bytes by value, so the caller's chunk stays good for the other cases. A chunk's type
// sits at offset 0 and its length at offset 4.
MbrData Patched(MbrData bytes, size_t at, uint32_t v) {
  std::memcpy(bytes.data() + at, &v, 4);  // chunk headers are little-endian, as the host
  return bytes;
}

TEST_F(ModelTest, BadRecordsFailTheLoadAndLeaveNothing) {
  MbrData chunk = MbrRwClumpChunk(MbrRwLodAtomic());
  // lodQty overrides the count written to the record without changing the distances that follow;
  // left empty, the two agree.
  auto record = [&](std::optional<int32_t> lodQty, std::vector<float> distances, const MbrData& c) {
    MbrModelIo io = ModelIo(kModel, std::move(distances));
    io.lodQty = lodQty;
    return ModelBytes(io, c);
  };
  MbrData cut = record({}, {1, 2}, chunk);
  // Keeps 20 of the 24 bytes that should follow the record's first, so the record ends early.
  cut.resize(5 + 1 + 20);
  cut[3] = uint8_t(cut.size());
  MbrData longChunk = Patched(chunk, 4, uint32_t(chunk.size()));  // says 12 bytes more than there are
  // For the overflow case, 4 x 0x40000001 is 0x100000004, which 32 bits cut to 4: exactly the size
  // of the one distance supplied, so a wrapped product would look right.
  struct Case {
    const char* what;
    MbrData bytes;
  } cases[] = {
      {"a short record", cut},
      {"a negative lodQty", record(-1, {}, chunk)},
      {"the most negative lodQty", record(INT32_MIN, {}, chunk)},
      {"a lodQty whose 4 x n overflows 32 bits", record(0x40000001, {1}, chunk)},
      {"more distances than the file holds", record(400, {1, 2, 3}, chunk)},
      {"a chunk that is no clump", record({}, {}, Patched(chunk, 0, rwID_ATOMIC))},
      {"a chunk longer than the file", record({}, {}, longChunk)},
      {"a clump that cannot be read", record({}, {}, Patched(chunk, 4, 8))},
      {"no chunk at all", record({}, {1, 2}, {})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemberBytesLoad(kModel, c.bytes), 0u) << c.what;
    EXPECT_EQ(ModelGet(kModel), nullptr) << c.what;
    VkeShellModeSet(SHELL_MODE_RUN);  // each failure asks for a shutdown
  }
  // The same builder with nothing spoiled still loads, so the failures came from the damage and
  // did not block later loads.
  EXPECT_NE(MemberBytesLoad(kModel, record({}, {1}, chunk)), 0u);
}

}  // namespace
