// Rigs: what a record consumes, its node records and bounded names, the getters on any index,
// refused counts and the animation hierarchy built from the rig.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Source/Rig/Rig.h"
#include "Source/Rig/RigLocal.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrRig.h"

namespace {

// Rig files are built in memory from a described chain of nodes, loaded as world members, then
// read back through the getters, the raw rig object and the hierarchy made from it. Chain computes
// the node fields from the node's index, so a shifted or swapped field shows up as a wrong number.
// Tests make bad files by changing the description before RigBytes or the bytes after it.
constexpr uint32_t kRig = 0x620;

// n nodes in a chain: node i has id 100 + i, mirror n - 1 - i, parent i - 1, offset (i, 2i, 3i),
// hierarchy id 10 + i; the last node pops, the first pushes.
MbrRigIo Chain(uint32_t guid, int32_t n) {
  MbrRigIo io;
  io.guid = guid;
  io.rootScale = {1.5f, 2, 2.5f};
  for (int32_t i = 0; i < n; ++i) {
    MbrRigNode node;
    node.name = "bone" + std::to_string(i);
    node.nodeId = 100 + i;
    node.mirror = n - 1 - i;
    node.parent = i - 1;
    node.offset = {float(i), float(2 * i), float(3 * i)};
    // The last node is tested first, so a chain of one node gets the pop flag and not the push
    // flag.
    node.flags = i == n - 1 ? rpHANIMPOPPARENTMATRIX : i == 0 ? rpHANIMPUSHPARENTMATRIX : 0;
    // Hierarchy ids start at 10 and node ids at 100, so mixing up the two cannot go unnoticed.
    node.hierarchyId = 10 + i;
    io.nodes.push_back(node);
  }
  return io;
}

MbrData RigBytes(const MbrRigIo& io) {
  MbrMember m(VKE_MODULE_ID_RIG);
  MbrRigRecord(m, io);
  return m.Bytes();
}

class RigTest : public ::testing::Test {
 protected:
  // The engine must be up before the world is emptied and the rig module boots. Run mode is set
  // again here because a failed load asks for a shutdown.
  void SetUp() override {
    VkeShellClear();
    VkeShellModeSet(SHELL_MODE_RUN);
    ASSERT_EQ(ShellBootRw(), 1);
    VkiWorldMbrDestroyAll();
    VkiRigModuleBoot();
  }
  // Members are destroyed while the engine is still running, and the screen goes before the engine
  // quits.
  void TearDown() override {
    VkiWorldMbrDestroyAll();
    ShellScreenDestroy();
    ShellQuitRw();
  }
};

TEST_F(RigTest, TwentyNodesConsume1304BytesAndTheNextRecordParses) {
  MbrMember m(VKE_MODULE_ID_RIG);
  MbrRigRecord(m, Chain(kRig, 20));
  MbrRigRecord(m, Chain(kRig + 1, 3));
  MbrData bytes = m.Bytes();
  // A record takes 24 bytes plus 64 for each node, so 20 nodes give 1304 and 3 give 216. Each
  // record adds 1 byte and the file 5, 1527 in all.
  EXPECT_EQ(bytes.size(), 5u + 1 + 1304 + 1 + 24 + 3 * 64);
  EXPECT_EQ(MemberBytesLoad(kRig, bytes), bytes.size());
  EXPECT_EQ(VkeRigNodeQtyGet(kRig), 20);
  EXPECT_EQ(VkeRigNodeQtyGet(kRig + 1), 3);
  // Node 0 mirrors node 2 in the short chain but node 19 in the long one, so this also shows that
  // the second rig was read.
  EXPECT_EQ(VkeRigNodeIdMirrorGet(kRig + 1, 0), 2);
  ASSERT_NE(VkeRigRootScaleGet(kRig + 1), nullptr);
  EXPECT_EQ(VkeRigRootScaleGet(kRig + 1)->z, 2.5f);
}

TEST_F(RigTest, NodeRecordsKeepEveryFieldAndANameWithoutTerminatorStopsAtItsField) {
  MbrRigIo io = Chain(kRig, 3);
  io.nodes[1].name = std::string(32, 'x');  // fills the field, no NUL
  io.nodes[2].name = "";
  ASSERT_NE(MemberBytesLoad(kRig, RigBytes(io)), 0u);
  const RigObj_* rig = RigGet(kRig);
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->nodeArr[0].nameLen, 5);
  EXPECT_STREQ(rig->nodeArr[0].name, "bone0");
  EXPECT_EQ(rig->nodeArr[1].nameLen, 32);
  // The name is compared by its length because a full field has no terminator to end a C string
  // comparison.
  EXPECT_EQ(std::string(rig->nodeArr[1].name, size_t(rig->nodeArr[1].nameLen)), std::string(32, 'x'));
  EXPECT_EQ(rig->nodeArr[2].nameLen, 0);
  for (int32_t i = 0; i < 3; ++i) {
    const RigNodeRec_& n = rig->nodeArr[i];
    EXPECT_EQ(n.nodeId, 100 + i);
    EXPECT_EQ(n.parentId, i - 1);
    EXPECT_EQ(n.nodeMirrorId, 2 - i);
    EXPECT_EQ(n.boneOffset.y, float(2 * i));
    // Hierarchy ids and flags are kept in arrays beside the node records, under the same index.
    EXPECT_EQ(rig->nodeIds[i], 10 + i);
  }
  EXPECT_EQ(rig->rigFlags[0], uint32_t(rpHANIMPUSHPARENTMATRIX));
  EXPECT_EQ(rig->rigFlags[2], uint32_t(rpHANIMPOPPARENTMATRIX));
}

TEST_F(RigTest, GettersOnAnyIndexAndOnARigThatIsNotLoaded) {
  ASSERT_NE(MemberBytesLoad(kRig, RigBytes(Chain(kRig, 20))), 0u);
  // On a loaded rig, a mirror lookup outside the nodes returns the index unchanged, as 20 does for
  // 20 nodes. On a rig that is not loaded it returns 0. The offset is null in both situations.
  struct Case {
    uint32_t guid;
    int32_t index;
    int32_t mirror;
    bool offset;
  } cases[] = {
      {kRig, 0, 19, true},
      {kRig, 19, 0, true},
      {kRig, 7, 12, true},
      {kRig, 20, 20, false},
      {kRig, 25, 25, false},
      {kRig, -1, -1, false},
      {kRig, INT32_MIN, INT32_MIN, false},
      {kRig + 9, 3, 0, false},
      {0, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VkeRigNodeIdMirrorGet(c.guid, c.index), c.mirror) << c.guid << " " << c.index;
    RwV3d* offset = VkeRigNodeOffsetGet(c.guid, c.index);
    EXPECT_EQ(offset != nullptr, c.offset) << c.guid << " " << c.index;
    if (offset != nullptr) {
      EXPECT_EQ(offset->z, float(3 * c.index));
    }
  }
  EXPECT_EQ(VkeRigNodeQtyGet(kRig + 9), 0);
  EXPECT_EQ(VkeRigRootScaleGet(kRig + 9), nullptr);
  EXPECT_EQ(VkiRigHierarchyCreate(kRig + 9), nullptr);
}

TEST_F(RigTest, BadCountsAndShortFilesFailBeforeAnythingIsMade) {
  // No nodes at all is a rig of its own.
  EXPECT_EQ(MemberBytesLoad(kRig + 2, RigBytes(Chain(kRig + 2, 0))), 5u + 1 + 24);
  EXPECT_EQ(VkeRigNodeQtyGet(kRig + 2), 0);
  EXPECT_NE(VkeRigRootScaleGet(kRig + 2), nullptr);
  // Each failed load asks for a shutdown; the next case runs as if the game went on.
  struct Case {
    const char* what;
    // The count put in the record and the nodes really written are set apart. For 0x04000001, 64
    // times the count wraps to 64 in 32 bits, which the 128 bytes of two nodes would satisfy, so
    // the size check must not wrap.
    int32_t stated, written;
  } cases[] = {
      {"negative", -1, 0},
      {"most negative", INT32_MIN, 0},
      {"overflowing 64 x n in 32 bits", 0x04000001, 2},
      {"huge", INT32_MAX, 2},
      {"more than the file holds", 5, 4},
  };
  for (const Case& c : cases) {
    MbrRigIo io = Chain(kRig, c.written);
    io.nodeQty = c.stated;
    EXPECT_EQ(MemberBytesLoad(kRig, RigBytes(io)), 0u) << c.what;
    // A refused record must leave no rig behind, not even one with part of its nodes.
    EXPECT_EQ(VkeRigNodeQtyGet(kRig), 0) << c.what;
    VkeShellModeSet(SHELL_MODE_RUN);
  }
  MbrData cut = RigBytes(Chain(kRig, 0));
  cut.resize(cut.size() - 4);  // the head without its count
  // The length byte follows the cut, from 30 to 26, so the missing count is what makes the load
  // fail.
  cut[3] = uint8_t(cut.size());
  EXPECT_EQ(MemberBytesLoad(kRig, cut), 0u);
}

TEST_F(RigTest, HierarchyHasTheRigsIdsAndFlagsAndTheCallerOwnsIt) {
  ASSERT_NE(MemberBytesLoad(kRig, RigBytes(Chain(kRig, 20))), 0u);
  RpHAnimHierarchy* h = VkiRigHierarchyCreate(kRig);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->numNodes, 20);
  EXPECT_EQ(RpHAnimHierarchyGetFlags(h), 0);
  ASSERT_NE(h->currentAnim, nullptr);
  EXPECT_EQ(h->currentAnim->numNodes, 20);
  EXPECT_GE(h->currentAnim->maxKeyFrameSize, 36);
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(h->pNodeInfo[i].nodeID, 10 + i);
    EXPECT_EQ(h->pNodeInfo[i].flags, i == 19 ? rpHANIMPOPPARENTMATRIX : i == 0 ? rpHANIMPUSHPARENTMATRIX : 0);
    EXPECT_EQ(RpHAnimIDGetIndex(h, 10 + i), i);
  }
  // Id 9 lies just below the first id in use, so the lookup reports no match instead of a nearby
  // node.
  EXPECT_EQ(RpHAnimIDGetIndex(h, 9), -1);
  // The hierarchy outlives the rig.
  VkiWorldMbrUnload(kRig);
  EXPECT_EQ(VkeRigNodeQtyGet(kRig), 0);
  // Node 5 still has id 15 after the unload, so the hierarchy keeps its own copy of the ids and
  // must be destroyed separately.
  EXPECT_EQ(h->pNodeInfo[5].nodeID, 15);
  RpHAnimHierarchyDestroy(h);
}

}  // namespace
