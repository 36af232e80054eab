// Visibility sets: loading and refused records, nearest nodes, the sorted lists, relisting a moved
// member, the root operations and the globals.
#include "Tests/Source/Pvs/PvsTestFixture.h"
#include "Tools/MbrWriter/MbrCore.h"

namespace {

constexpr uint32_t kA = 0x310, kB = 0x311, kC = 0x312;

TEST_F(PvsFixture, LoadsItsNodesAndRows) {
  ASSERT_EQ(SetLoad(FourNodes()), 5u + 1u + 12u + 16u * 4u + 4u * 5u);
  PvsRec_* set = Set();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->nodeQty, 4);
  EXPECT_EQ(set->nodeDataPtr[1].center.x, 8.0f);
  EXPECT_EQ(PvsRowLen(set, 0), 3);
  EXPECT_EQ(PvsRowLen(set, 3), 0);
  EXPECT_EQ(VkePvsRootNodeGet(kSet), 0);
  EXPECT_EQ(VkePvsRootPosGet(kSet)->x, 0.0f);
  // A set without nodes loads; every node question about it answers none.
  MbrPvsIo empty;
  empty.guid = 0x301;
  ASSERT_NE(SetLoad(empty), 0u);
  const RwV3d origin = {0, 0, 0};
  EXPECT_EQ(VkePvsNodeNearestFind(0x301, &origin), 255);
  EXPECT_EQ(VkePvsRootPosSet(0x301, &origin), 255);
}

TEST_F(PvsFixture, MalformedRecordsAreRefusedNamingTheMember) {
  struct {
    const char* what;
    MbrPvsIo io;
    const char* fault;
  } table[] = {
      {"negative count", {kSet, -1, {}, {}, 0xFFFFFFFE, true}, "node count"},
      {"count above 255", {kSet, -1, {}, {}, 256, true}, "node count"},
      {"count past the file", {kSet, -1, {{0, 0, 0, 1}}, {{0}}, 3, true}, "past the member file"},
      {"row without its end",
       {kSet, -1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {{0, 1, 0}, {1, 0}}, -1, true},
       "end marker"},
      {"no end anywhere", {kSet, -1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {{0}, {1}}, -1, false}, ""},
      {"entry out of range",
       {kSet, -1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {{0, 2}, {1}}, -1, true},
       "out of range"},
  };
  for (auto& row : table) {
    VkiWorldMbrDestroyAll();
    gPvsErrors.clear();
    EXPECT_EQ(SetLoad(row.io), 0u) << row.what;
    EXPECT_EQ(VkiWorldMbrGet(kSet), nullptr) << row.what;
    bool named = false;
    for (const std::string& e : gPvsErrors)
      named = named ||
              (e.find("visibility set 0300") != std::string::npos && e.find(row.fault) != std::string::npos);
    EXPECT_TRUE(named) << row.what;
    VkeShellModeSet(SHELL_MODE_RUN);  // the failed load asked for shutdown
  }
  // A head cut short.
  MbrMember m(VKE_MODULE_ID_PVS);
  m.Record(VKE_MODULE_ID_PVS).U32(kSet).S32(-1);
  EXPECT_EQ(MemberBytesLoad(kSet, m.Bytes()), 0u);
  VkeShellModeSet(SHELL_MODE_RUN);
}

TEST_F(PvsFixture, NearestNodes) {
  ASSERT_NE(SetLoad(FourNodes()), 0u);
  struct {
    RwV3d pos;
    int32_t within;  // -1: over all nodes
    int32_t want;
  } table[] = {
      {{6, 3, 0}, -1, 1},     // inside 0 and 1: the nearer centre, though node 2's centre is nearer still
      {{50, 0, 0}, -1, 1},    // inside none: the nearest centre
      {{4, 0, 0}, -1, 0},     // equally inside 0 and 1: the first
      {{5, 0.5f, 0}, -1, 2},  // inside all three: node 2's centre is nearest
      {{99, 0, 0}, -1, 3},        {{99, 0, 0}, 1, 1},                      // only what node 1 sees
      {{6, 3, 0}, 1, 1},          {{-3, 0, 0}, 1, 0}, {{99, 0, 0}, 3, 3},  // an empty row gives its own node
      {{0, 0, 0}, 4, 255},                                                 // node 4 is no node
      {{0, 0, 0}, -1 - 256, 255},
  };
  for (auto& row : table) {
    const int32_t got = row.within == -1
                            ? VkePvsNodeNearestFind(kSet, &row.pos)
                            : VkePvsNodeNearestInSetFind(kSet, row.within < -1 ? -1 : row.within, &row.pos);
    EXPECT_EQ(got, row.want) << row.pos.x << "," << row.pos.y << " within " << row.within;
  }
  EXPECT_EQ(VkePvsNodeNearestFind(kSet, nullptr), 255);
  EXPECT_EQ(VkePvsNodeNearestFind(0x399, &table[0].pos), 255);
}

TEST_F(PvsFixture, ListsKeepPriorityOrderNewestFirstAmongEquals) {
  ASSERT_NE(SetLoad(FourNodes()), 0u);
  Placed(VKE_MODULE_ID_ACTOR, kA, {0, 0, 0});
  VkePvsNodeMbrAdd(kSet, 0, kA, 1.0f, 10);
  VkePvsNodeMbrAdd(kSet, 0, kA, 3.0f, 30);
  VkePvsNodeMbrAdd(kSet, 0, kA, 2.0f, 20);
  VkePvsNodeMbrAdd(kSet, 0, kA, 2.0f, 21);
  EXPECT_EQ(List(0), (std::vector<int32_t>{10, 21, 20, 30}));
  // Nothing is listed for a member the world does not hold, an invalid node or a missing set.
  VkePvsNodeMbrAdd(kSet, 0, 0x399, 0.0f, 99);
  VkePvsNodeMbrAdd(kSet, 4, kA, 0.0f, 99);
  VkePvsNodeMbrAdd(kSet, -1, kA, 0.0f, 99);
  VkePvsNodeMbrAdd(0x399, 0, kA, 0.0f, 99);
  EXPECT_EQ(List(0).size(), 4u);
  // Deletions take the first listing only; the member's node is left alone.
  VkiWorldMbrGet(kA)->pvsNode = 0;
  VkePvsNodeMbrDel(kSet, 0, kA);
  EXPECT_EQ(List(0), (std::vector<int32_t>{21, 20, 30}));
  VkePvsNodeMbrAdd(kSet, 1, kA, 0.0f, 40);
  VkePvsMbrDel(kSet, kA);
  EXPECT_EQ(List(0), (std::vector<int32_t>{20, 30}));
  EXPECT_TRUE(List(1).empty());
  EXPECT_EQ(VkePvsMbrNodeGet(kA), 0);
  VkiPvsMbrDelAll(kSet, kA);
  EXPECT_TRUE(List(0).empty());
}

TEST_F(PvsFixture, MovesKeepTheListingAndFollowTheNode) {
  ASSERT_NE(SetLoad(FourNodes()), 0u);
  Placed(VKE_MODULE_ID_ACTOR, kA, {0, 0, 0}, 7.0f);
  Placed(VKE_MODULE_ID_ACTOR, kB, {0, 0, 0}, 8.0f);
  VkeObjHdrRec_* a = VkiWorldMbrGet(kA);
  VkeObjHdrRec_* b = VkiWorldMbrGet(kB);
  EXPECT_EQ(VkePvsMbrPvsGet(kA), kSet);
  EXPECT_EQ(VkePvsMbrNodeGet(kA), 255);
  // Listed nowhere: moving lists nothing.
  VkiTransformGet(a)->posWs = {8, 0, 0};
  VkiPvsMbrMoved(a);
  EXPECT_EQ(a->pvsNode, 255);
  EXPECT_TRUE(List(1).empty());
  // Listed in its node: the same priority and user data in the new node.
  VkePvsNodeMbrAdd(kSet, 0, kA, 1.5f, 77);
  VkePvsNodeMbrNodeSet(0x399, 0, kA);
  VkiPvsMbrMoved(a);
  EXPECT_EQ(a->pvsNode, 1);
  EXPECT_TRUE(List(0).empty());
  ASSERT_EQ(List(1), (std::vector<int32_t>{77}));
  EXPECT_EQ(Set()->mbrListArr[1]->priority, 1.5f);
  // Node 3 is not in node 1's row, so a move there stays in what node 1 sees.
  VkiTransformGet(a)->posWs = {100, 0, 0};
  VkiPvsMbrMoved(a);
  EXPECT_EQ(a->pvsNode, 1);
  // Recorded in a node without a listing: listed afresh with its own priority and user data 0.
  b->pvsNode = 0;
  VkiTransformGet(b)->posWs = {9, 0, 0};
  VkiPvsMbrMoved(b);
  EXPECT_EQ(b->pvsNode, 1);
  ASSERT_EQ(List(1).size(), 2u);
  EXPECT_EQ(Set()->mbrListArr[1]->nextMbrPtr->guidObj, kB);
  EXPECT_EQ(Set()->mbrListArr[1]->nextMbrPtr->priority, 8.0f);
  EXPECT_EQ(Set()->mbrListArr[1]->nextMbrPtr->userData, 0);
  // The script-facing move: a listing in the old node is needed, and both nodes valid.
  VkePvsNodeMbrChg(kSet, 1, 2, kA);
  EXPECT_EQ(a->pvsNode, 2);
  EXPECT_EQ(List(2), (std::vector<int32_t>{77}));
  VkePvsNodeMbrChg(kSet, 1, 2, kA);  // no listing of kA left in node 1
  VkePvsNodeMbrChg(kSet, 2, 4, kA);
  EXPECT_EQ(a->pvsNode, 2);
  EXPECT_EQ(List(2), (std::vector<int32_t>{77}));
}

TEST_F(PvsFixture, TheSetOfAMemberIsOnlyALoadedSet) {
  ASSERT_NE(SetLoad(FourNodes()), 0u);
  MbrMember rtti(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(rtti, 0x3A0, -1);
  ASSERT_NE(MemberBytesLoad(0x3A0, rtti.Bytes()), 0u);
  // An actor whose visibility-set slot names a type member has no set.
  MbrMember m(VKE_MODULE_ID_ACTOR);
  m.RefList({0x3A0});
  MbrSpatialIo sp;
  sp.pvsId = 0;
  MbrSpatialWrite(m.Record(VKE_MODULE_ID_ACTOR).U32(kC).S32(-1), sp);
  ASSERT_NE(MemberBytesLoad(kC, m.Bytes()), 0u);
  EXPECT_EQ(VkePvsMbrPvsGet(kC), 0u);
  EXPECT_EQ(VkePvsMbrPvsGet(0x399), 0u);
  EXPECT_EQ(VkePvsMbrNodeGet(0x399), 255);
  VkiWorldMbrGet(kC)->pvsNode = 0;
  VkiTransformGet(VkiWorldMbrGet(kC))->posWs = {8, 0, 0};
  VkiPvsMbrMoved(VkiWorldMbrGet(kC));
  EXPECT_EQ(VkiWorldMbrGet(kC)->pvsNode, 0);
  // A camera's identifier is no set for the set operations.
  VkePvsNodeMbrAdd(0x3A0, 0, kC, 0.0f, 0);
  EXPECT_EQ(VkePvsRootNodeGet(0x3A0), 255);
}

TEST_F(PvsFixture, RootOperations) {
  ASSERT_NE(SetLoad(FourNodes()), 0u);
  EXPECT_EQ(VkePvsRootNodeSet(kSet, 1)->x, 8.0f);
  EXPECT_EQ(VkePvsRootNodeGet(kSet), 1);
  const RwV3d p = {7, 1, 0};
  EXPECT_EQ(VkePvsRootPosSet(kSet, &p), 1);
  EXPECT_EQ(VkePvsRootPosGet(kSet)->y, 1.0f);
  EXPECT_EQ(VkePvsRootNodeSet(kSet, 1)->y, 1.0f) << "the same node keeps the position";
  const RwV3d q = {99, 0, 0};
  EXPECT_EQ(VkePvsRootInSetPosSet(kSet, 0, &q), 1) << "node 3 is not seen from node 0";
  EXPECT_EQ(VkePvsRootPosGet(kSet)->x, 99.0f);
  EXPECT_EQ(VkePvsRootNodeSet(kSet, 4), nullptr);
  EXPECT_EQ(VkePvsRootInSetPosSet(kSet, 4, &q), 255);
  EXPECT_EQ(VkePvsRootPosSet(0x399, &q), 255);
  EXPECT_EQ(VkePvsRootPosGet(0x399), nullptr);
}

TEST_F(PvsFixture, EveryGlobalRegisters) {
  lua_State* L = VkiScriptStateGet();
  const char* names[] = {"MbrDel",
                         "MbrNodeGet",
                         "MbrPvsGet",
                         "NodeMbrAdd",
                         "NodeMbrChg",
                         "NodeMbrDel",
                         "NodeMbrNodeSet",
                         "NodeNearestFind",
                         "NodeNearestInSetFind",
                         "Render",
                         "RootNodeGet",
                         "RootNodeSet",
                         "RootPosGet",
                         "RootPosSet",
                         "RootInSetPosSet",
                         "NodeForAllLinkedFwd",
                         "NodeForAllLinkedBwd",
                         "NodeForAllLinkedVisFwd",
                         "NodeForAllLinkedVisBwd",
                         "NodeForAllLinkedRadiusVisFwd",
                         "NodeForAllSelectRightVisFwd",
                         "NodeForAllSelectLeftVisFwd",
                         "NodeForAllSelectClosestToEdgeRightVisFwd",
                         "NodeForAllSelectClosestToEdgeLeftVisFwd",
                         "NodeForAllSelectClosestVisFwd",
                         "NodeForAllSelectRelToAngleVisFwd"};
  ASSERT_EQ(sizeof names / sizeof names[0], 26u);
  for (const char* n : names) {
    lua_pushstring(L, (std::string("VkgPvs") + n).c_str());
    lua_gettable(L, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    lua_settop(L, 0);
  }
  EXPECT_TRUE(gPvsErrors.empty()) << gPvsErrors.front();
}

}  // namespace
