// The operation table row by row, the sync's steps and flags, and the placement block.
#include <functional>

#include "Base/BeReader.h"
#include "Tests/Source/Transform/TransformTestFixture.h"
#include "Tools/MbrWriter/MbrSpatial.h"

namespace {

using Transform = TransformFixture;

// Three different components, so that swapped axes show up. It serves as position, angles and
// scale alike.
constexpr RwV3d kV{1.0f, 2.0f, 3.0f};
// The identity leaves an orientation as it is, yet an edit with it must still set the flags.
const VkeQuat_ kQ{{0.0f, 0.0f, 0.0f}, 1.0f};

struct OpRow {
  const char* name;
  std::function<void(VkeObjHdrRec_*)> op;
  TransformPre_ pre;
  // The flags the operation itself adds. Bits 1 and 2 mark the frame's position and its rows as
  // due for writing; 4 and 8 mark a world edit of position and orientation, 16 and 32 the same in
  // parent space. A world position edit is thus 1 + 4 = 0x05 and a parent-space turn 2 + 32 =
  // 0x22. Scale has no space of its own and sets only 2.
  uint32_t flags;
};

// Every operation, as the table names its pre-sync and its flags.
std::vector<OpRow> OpRows() {
  using H = VkeObjHdrRec_*;
  const TransformPre_ N = TRANSFORM_PRE_NONE, W = TRANSFORM_PRE_WORLD, P = TRANSFORM_PRE_PARENT;
  // MatrixGet's lambda captures this by value and is mutable, so it writes into its own copy and
  // stays valid after this function returns.
  RwMatrix m{};
  return {
      {"PosWsSet", [](H h) { VkiTransformPosWsSet(h, &kV); }, N, 0x05},
      {"PosWsChg", [](H h) { VkiTransformPosWsChg(h, &kV); }, W, 0x05},
      {"PosWsGet", [](H h) { VkiTransformPosWsGet(h); }, W, 0},
      {"PosPsSet", [](H h) { VkiTransformPosPsSet(h, &kV); }, N, 0x11},
      {"PosPsChg", [](H h) { VkiTransformPosPsChg(h, &kV); }, P, 0x11},
      {"PosPsGet", [](H h) { VkiTransformPosPsGet(h); }, P, 0},
      {"PosOsChg", [](H h) { VkiTransformPosOsChg(h, &kV); }, W, 0x05},
      {"PosOsSet", [](H h) { VkiTransformPosOsSet(h, &kV); }, W, 0x05},
      {"OrientSet", [](H h) { VkiTransformOrientSet(h, &kQ); }, N, 0x0A},
      {"OrientChg", [](H h) { VkiTransformOrientChg(h, &kQ); }, W, 0x0A},
      {"OrientGet", [](H h) { VkiTransformOrientGet(h); }, W, 0},
      {"AngOsSet", [](H h) { VkiTransformAngOsSet(h, &kV); }, W, 0x0A},
      {"AngOsChg", [](H h) { VkiTransformAngOsChg(h, &kV); }, W, 0x0A},
      {"AngOsXSet", [](H h) { VkiTransformAngOsXSet(h, 5.0f); }, W, 0x0A},
      {"AngOsYSet", [](H h) { VkiTransformAngOsYSet(h, 5.0f); }, W, 0x0A},
      {"AngOsZSet", [](H h) { VkiTransformAngOsZSet(h, 5.0f); }, W, 0x0A},
      {"AngOsXChg", [](H h) { VkiTransformAngOsXChg(h, 5.0f); }, W, 0x0A},
      {"AngOsYChg", [](H h) { VkiTransformAngOsYChg(h, 5.0f); }, W, 0x0A},
      {"AngOsZChg", [](H h) { VkiTransformAngOsZChg(h, 5.0f); }, W, 0x0A},
      {"AngWsXSet", [](H h) { VkiTransformAngWsXSet(h, 5.0f); }, N, 0x0A},
      {"AngWsYSet", [](H h) { VkiTransformAngWsYSet(h, 5.0f); }, N, 0x0A},
      {"AngWsZSet", [](H h) { VkiTransformAngWsZSet(h, 5.0f); }, N, 0x0A},
      {"AngWsXChg", [](H h) { VkiTransformAngWsXChg(h, 5.0f); }, W, 0x0A},
      {"AngWsYChg", [](H h) { VkiTransformAngWsYChg(h, 5.0f); }, W, 0x0A},
      {"AngWsZChg", [](H h) { VkiTransformAngWsZChg(h, 5.0f); }, W, 0x0A},
      {"AngWsXGet", [](H h) { VkiTransformAngWsXGet(h); }, W, 0},
      {"AngWsYGet", [](H h) { VkiTransformAngWsYGet(h); }, W, 0},
      {"AngWsZGet", [](H h) { VkiTransformAngWsZGet(h); }, W, 0},
      {"AngWsGet", [](H h) { VkiTransformAngWsGet(h); }, TRANSFORM_PRE_PS_FLAGS, 0},
      {"AngPsSet", [](H h) { VkiTransformAngPsSet(h, &kV); }, P, 0x22},
      {"AngPsXSet", [](H h) { VkiTransformAngPsXSet(h, 5.0f); }, P, 0x22},
      {"AngPsYSet", [](H h) { VkiTransformAngPsYSet(h, 5.0f); }, P, 0x22},
      {"AngPsZSet", [](H h) { VkiTransformAngPsZSet(h, 5.0f); }, P, 0x22},
      {"AngPsXChg", [](H h) { VkiTransformAngPsXChg(h, 5.0f); }, P, 0x22},
      {"AngPsYChg", [](H h) { VkiTransformAngPsYChg(h, 5.0f); }, P, 0x22},
      {"AngPsZChg", [](H h) { VkiTransformAngPsZChg(h, 5.0f); }, P, 0x22},
      {"AngPsXGet", [](H h) { VkiTransformAngPsXGet(h); }, P, 0},
      {"AngPsYGet", [](H h) { VkiTransformAngPsYGet(h); }, P, 0},
      {"AngPsZGet", [](H h) { VkiTransformAngPsZGet(h); }, P, 0},
      {"OrientLookAt",
       [](H h) {
         RwV3d at{40.0f, 30.0f, 20.0f}, mask{1.0f, 1.0f, 0.0f};
         VkiTransformOrientLookAt(h, &at, &mask);
       },
       W, 0x0A},
      {"OrientLookAtAngGet",
       [](H h) {
         RwV3d at{40.0f, 30.0f, 20.0f};
         VkiTransformOrientLookAtAngGet(h, &at);
       },
       W, 0},
      {"ScaleSet", [](H h) { VkiTransformScaleSet(h, &kV); }, N, 0x02},
      {"ScaleChg", [](H h) { VkiTransformScaleChg(h, &kV); }, N, 0x02},
      {"ScaleGet", [](H h) { VkiTransformScaleGet(h); }, N, 0},
      {"MatrixGet", [m](H h) mutable { VkiTransformMatrixGet(h, &m); }, N, 0},
  };
}

// The conversions a row's pre-sync must run on the member in three states: a loaded parent and
// nothing pending; a world edit pending (flag 4); no parent and a parent-space edit pending (16).
// A world edit pending is folded into parent space rather than overwritten.
std::vector<std::string> ExpectedPre(TransformPre_ pre, int state) {
  // Only steps of member 0x10 are expected here. The caller filters out those of its parent.
  std::string p2w = TfStep("p2w", 0x10), w2p = TfStep("w2p", 0x10);
  switch (pre) {
    case TRANSFORM_PRE_NONE:
      // These operations either overwrite a value outright or touch the scale or the frame, so
      // nothing has to be brought up to date first.
      return {};
    case TRANSFORM_PRE_WORLD:
      // One conversion runs in every state. Even with nothing pending the world values are
      // recomposed, because the parent may have moved since. With a world edit pending that would
      // lose the edit, so it goes into parent space instead.
      return {state == 1 ? w2p : p2w};
    case TRANSFORM_PRE_PARENT:
      // Parent-space values are out of date only while a world edit is pending; a moving parent
      // does not change them.
      return state == 1 ? std::vector<std::string>{w2p} : std::vector<std::string>{};
    case TRANSFORM_PRE_PS_FLAGS:
      // Recomposes only when a parent-space edit is pending, so in state 0 the world values are
      // read as they stand.
      return state == 2 ? std::vector<std::string>{p2w} : std::vector<std::string>{};
  }
  return {};
}

TEST_F(Transform, EveryRowRunsItsPreSyncAndSetsItsFlags) {
  std::vector<OpRow> rows = OpRows();
  // Eight families of operations have X, Y and Z forms. Each takes three rows here but one entry
  // in the table, which makes 8 * 2 = 16 extra rows. A new operation without a row here fails this
  // check.
  ASSERT_EQ(rows.size(), static_cast<size_t>(TRANSFORM_OP_QTY) + 16)
      << "axis forms are rows of their own here";
  Placed(0x20);
  // Indexed by state, in the order ExpectedPre describes.
  static const uint32_t kStartFlags[] = {0, 0x04, 0x10};
  for (const OpRow& row : rows) {
    for (int state = 0; state < 3; ++state) {
      VkeObjHdrRec_* hdr = Placed(0x10, {0x20}, state == 2 ? -1 : 0);
      Tf(hdr)->posWs = RwV3d{50.0f, 0.0f, 0.0f};
      // Written directly rather than through a setter, so that exactly this flag is pending.
      Tf(hdr)->syncFlags = kStartFlags[state];
      // Cleared after the member is placed, so that only steps caused by the operation are
      // recorded.
      gTfSeen.clear();
      row.op(hdr);
      std::vector<std::string> seen;
      for (const std::string& s : gTfSeen)
        if (s == TfStep("p2w", 0x10) || s == TfStep("w2p", 0x10)) seen.push_back(s);
      EXPECT_EQ(seen, ExpectedPre(row.pre, state)) << row.name << " in state " << state;
      // A conversion clears the flags of the space it reads from: w2p clears 4 and 8, p2w clears
      // 16 and 32. PosPsChg in state 1 starts with 0x04, loses it to w2p and ends with 0x11.
      // PosWsSet in state 2 converts nothing, so 0x10 stays and the result is 0x15.
      uint32_t left = kStartFlags[state] & ~(seen.empty() ? 0u : (seen[0][0] == 'w' ? 0x0Cu : 0x30u));
      EXPECT_EQ(Flags(hdr), left | row.flags) << row.name << " in state " << state;
      // The next state places a new member under the same identifier, so nothing carries over from
      // this one.
      VkeWorldMbrUnload(0x10);
    }
  }
}

// Two edits, one sync: one frame position, one re-filing, nothing left pending.
TEST_F(Transform, SyncWritesTheFrameAndRefilesOnce) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  RwV3d a{1.0f, 2.0f, 3.0f}, b{4.0f, 5.0f, 6.0f};
  VkiTransformPosWsSet(hdr, &a);
  VkiTransformPosWsSet(hdr, &b);
  EXPECT_TRUE(V3dNear(Frame(hdr).pos, RwV3d{0.0f, 0.0f, 0.0f})) << "setters never touch the frame";
  VkiTransformSync(hdr);
  EXPECT_EQ(Flags(hdr), 0u);
  EXPECT_EQ(Frame(hdr).pos.x, 4.0f);
  EXPECT_EQ(Frame(hdr).pos.z, 6.0f);
  // The log holds a single entry although there were two edits, because setters only raise flags
  // and the sync does the filing.
  EXPECT_EQ(gTfLog, std::vector<std::string>{TfStep("db", 0x10)});
  EXPECT_EQ(Tf(hdr)->posPs.y, 5.0f) << "parent space follows a parentless world edit";
  VkiTransformSync(hdr);
  EXPECT_EQ(gTfLog.size(), 1u) << "nothing pending, nothing re-filed";
}

// A member naming a visibility set is relisted after it is re-filed.
TEST_F(Transform, MovedMemberOfAVisibilitySetIsRelisted) {
  VkeObjHdrRec_* hdr = Placed(0x10, {0x30});
  // Index 0 into the reference list, so the set is 0x30. It is not loaded in this test; the log
  // shows only that the relisting was asked for, and after the re-filing.
  hdr->guidPvsId = 0;
  VkiTransformPosWsSet(hdr, &kV);
  VkiTransformSync(hdr);
  EXPECT_EQ(gTfLog, (std::vector<std::string>{TfStep("db", 0x10), TfStep("pvsmoved", 0x10)}));
}

TEST_F(Transform, WorldEditWinsOverParentEditWithoutParent) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  RwV3d world{1.0f, 2.0f, 3.0f}, parent{9.0f, 9.0f, 9.0f};
  // The parent-space edit comes first and neither setter converts anything, so both stay pending:
  // 0x11 | 0x05 = 0x15.
  VkiTransformPosPsSet(hdr, &parent);
  VkiTransformPosWsSet(hdr, &world);
  EXPECT_EQ(Flags(hdr), 0x15u);
  VkiTransformSync(hdr);
  EXPECT_TRUE(V3dNear(Tf(hdr)->posWs, world));
  // The pending 9, 9, 9 is dropped: parent space is filled from the world values, not the other
  // way round.
  EXPECT_TRUE(V3dNear(Tf(hdr)->posPs, world));
  EXPECT_TRUE(V3dNear(Frame(hdr).pos, world));
  EXPECT_EQ(Flags(hdr), 0u);
}

// The orientation and scale go into the frame around the position it already holds.
TEST_F(Transform, OrientationAndScaleRebuildTheFrameRows) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  // Written straight into the frame, with no position edit pending and posWs still elsewhere. A
  // sync that wrote the position anyway would lose it.
  Frame(hdr).pos = RwV3d{7.0f, 8.0f, 9.0f};
  VkiTransformAngWsYSet(hdr, 90.0f);
  RwV3d scale{2.0f, 3.0f, 4.0f};
  VkiTransformScaleSet(hdr, &scale);
  VkiTransformSync(hdr);
  // Each row is the turned axis times its own scale component. A yaw of 90 degrees takes X to -Z
  // and Z to X, so right is -Z times 2, up is Y times 3 and at is X times 4.
  EXPECT_TRUE(V3dNear(Frame(hdr).right, RwV3d{0.0f, 0.0f, -2.0f}));
  EXPECT_TRUE(V3dNear(Frame(hdr).up, RwV3d{0.0f, 3.0f, 0.0f}));
  EXPECT_TRUE(V3dNear(Frame(hdr).at, RwV3d{4.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(V3dNear(Frame(hdr).pos, RwV3d{7.0f, 8.0f, 9.0f}));
  EXPECT_TRUE(gTfLog.empty()) << "no position edit, no re-filing";
  RwMatrix copy;
  // The fill pattern makes any byte the copy leaves out differ from the frame.
  std::memset(&copy, 0xAB, sizeof copy);
  VkiTransformMatrixGet(hdr, &copy);
  EXPECT_EQ(std::memcmp(&copy, &Frame(hdr), sizeof copy), 0) << "all 64 bytes, flags and padding included";
}

TEST_F(Transform, ScaleLimitsAndFramelessMembers) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  RwV3d down{-5.0f, 0.0f, 0.0f}, neg{-5.0f, 1.0f, 1.0f};
  // The sum on X is 1 - 5 = -4, which the change raises to its lower limit of 0.01. The setter
  // below has no such limit and stores -5 as given.
  VkiTransformScaleChg(hdr, &down);
  EXPECT_TRUE(V3dNear(*VkiTransformScaleGet(hdr), RwV3d{0.01f, 1.0f, 1.0f}, 0.0f));
  VkiTransformScaleSet(hdr, &neg);
  EXPECT_EQ(VkiTransformScaleGet(hdr)->x, -5.0f);

  // The last argument leaves the member without a frame, so its sync has nothing to write and must
  // neither convert nor re-file.
  VkeObjHdrRec_* area = Placed(0x11, {}, -1, VKE_MODULE_ID_AREA, false);
  VkiTransformPosWsSet(area, &kV);
  VkiTransformAngWsXSet(area, 30.0f);
  VkiTransformSync(area);
  EXPECT_EQ(Flags(area), 0u);
  EXPECT_TRUE(gTfLog.empty());
  EXPECT_TRUE(V3dNear(Tf(area)->posWs, kV)) << "world values stay usable";
  EXPECT_TRUE(V3dNear(Tf(area)->posPs, RwV3d{0.0f, 0.0f, 0.0f})) << "only the flags are cleared";
}

// Init reads the frame back: a frame another module moved becomes the member's world placement.
TEST_F(Transform, InitReadsTheFrameBack) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  RwMatrix turned = *VkeQuatConvertToMatrix(&kQ);
  VkeQuat_ yaw = TfAxisAngle({0.0f, 1.0f, 0.0f}, 40.0f);
  turned = *VkeQuatConvertToMatrix(&yaw);
  turned.pos = RwV3d{3.0f, 4.0f, 5.0f};
  // Assigned past the setters, so the member's own values know nothing of the move until Init
  // reads it.
  Frame(hdr) = turned;
  // All six flags are raised to show that Init drops pending edits instead of applying them over
  // what it read.
  Tf(hdr)->syncFlags = 0x3F;
  VkiTransformInit(hdr);
  EXPECT_EQ(Flags(hdr), 0u);
  EXPECT_TRUE(V3dNear(Tf(hdr)->posWs, turned.pos));
  EXPECT_TRUE(QuatNear(Tf(hdr)->orientWs, yaw));
}

// {====================================================================== placement block

TEST(TransformSpatial, BlockDecodesFieldByField) {
  // The values can be held exactly as floats, so the comparisons below allow no tolerance.
  MbrSpatialIo io;
  io.parentId = 2;
  io.boneId = 7;
  io.pos = {1.5f, -2.0f, 3.25f};
  io.orient = {10.0f, 20.0f, 30.0f};
  io.scale = {1.0f, 2.0f, 0.5f};
  io.bvhId = 3;
  io.pvsId = -1;
  io.pvsPriority = 0.75f;
  MbrBytes b;
  b.U8(0xEE);  // the block sits unaligned in its record
  MbrSpatialWrite(b, io);
  ASSERT_EQ(b.Size(), 1 + VKI_SPATIAL_IO_SIZE);
  VkiSpatialIoRec rec;
  VkiSpatialIoDecode(b.Data().data() + 1, &rec);
  EXPECT_EQ(rec.guidParentId, 2);
  EXPECT_EQ(rec.parentBoneId, 7);
  EXPECT_TRUE(V3dNear(rec.pos, io.pos, 0.0f));
  EXPECT_TRUE(V3dNear(rec.orient, io.orient, 0.0f));
  EXPECT_TRUE(V3dNear(rec.scale, io.scale, 0.0f));
  EXPECT_EQ(rec.guidBvhId, 3);
  EXPECT_EQ(rec.guidPvsId, -1);
  EXPECT_EQ(rec.pvsPriority, 0.75f);

  BeReader whole(b.Data().data() + 1, VKI_SPATIAL_IO_SIZE);
  EXPECT_TRUE(VkiSpatialIoRead(whole, &rec));
  EXPECT_EQ(rec.parentBoneId, 7);
  // One byte short is enough to fail. The record still holds 7 from the read before, so the 0
  // checked below shows that a failed read resets the field rather than leaving the old value.
  BeReader shortBlock(b.Data().data() + 1, VKI_SPATIAL_IO_SIZE - 1);
  EXPECT_FALSE(VkiSpatialIoRead(shortBlock, &rec));
  EXPECT_EQ(rec.parentBoneId, 0);
}

// Placement stores the indices as they are and leaves a world edit for the loader's sync.
TEST_F(Transform, PlacementAppliesTheBlock) {
  VkeObjHdrRec_* hdr = Placed(0x10);
  // In order: parent index, bone, position, orientation in degrees, scale, bvh index,
  // visibility-set index and priority.
  VkiSpatialIoRec io{1, 4, {1.0f, 2.0f, 3.0f}, {0.0f, 90.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, 5, 6, 0.5f};
  VkiTransformSpatialApply(hdr, &io);
  // This member has no references, so indices 1, 5 and 6 point at nothing. They are stored all the
  // same, without being looked up.
  EXPECT_EQ(hdr->guidPvsId, 6);
  EXPECT_EQ(hdr->pvsPriority, 0.5f);
  EXPECT_EQ(hdr->pvsNode, VKE_PVS_NODE_NONE);
  EXPECT_EQ(Tf(hdr)->guidParentId, 1);
  EXPECT_EQ(Tf(hdr)->parentBoneId, 4);
  EXPECT_EQ(Tf(hdr)->guidBvhId, 5);
  EXPECT_TRUE(V3dNear(Tf(hdr)->posWs, io.pos, 0.0f));
  EXPECT_TRUE(V3dNear(Tf(hdr)->scale, io.scale, 0.0f));
  // The block's angles have become a quaternion: a yaw of 90 degrees turns the member's Z axis to
  // world X.
  EXPECT_TRUE(V3dNear(TfTurn(Tf(hdr)->orientWs, {0.0f, 0.0f, 1.0f}), RwV3d{1.0f, 0.0f, 0.0f}));
  // Only the two frame bits are compared; position and orientation both wait for the sync to write
  // them.
  EXPECT_EQ(Flags(hdr) & 0x03, 0x03u) << "the loader's sync writes both";
}

// }======================================================================

}  // namespace
