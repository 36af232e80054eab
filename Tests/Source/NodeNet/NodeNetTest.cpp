// Node networks: loading and its refusals, name matching, scoring, routing, nearest node and
// path, and the find-all call-out, also when its script unloads the network.
#include <gtest/gtest.h>

#include <string>

#include "Base/BeReader.h"
#include "Base/Log.h"
#include "Source/NodeNet/NodeNet.h"
#include "Source/Shell/Shell.h"
#include "Tests/Source/Script/ScriptTestFixture.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrNodeNet.h"

namespace {

// 96 in decimal, the form in which the Lua sources below name the network.
constexpr uint32_t kNet = 0x60;

// Nodes 1-4 on the X axis (node 0 the placeholder); path 1 is long (1-4), paths 2 and 3 short.
// POI 0 is in class 1 too, so the searches meet it first.
MbrNodeNetIo Fixture() {
  MbrNodeNetIo io;
  io.guid = kNet;
  // Each node is a position and a radius. The radius equals the node's number, so a getter that
  // reads the wrong node shows up at once.
  io.nodes = {{{0, 0, 0}, 0}, {{0, 0, 0}, 1}, {{100, 0, 0}, 2}, {{10, 0, 0}, 3}, {{12, 0, 5}, 4}};
  // End A, end B and length; path 0 is a placeholder like node 0, which leaves 0 free to mean no
  // path.
  io.paths = {{0, 0, 0}, {1, 2, 100}, {3, 4, 5}, {2, 3, 90}};
  io.classes = {"none", "spot", "spotlight"};
  // Name, class, node and bias. POI numbers start at 0 with no placeholder, so an answer of 0 from
  // a search can mean either POI 0 or nothing found.
  io.pois = {{"zero", 1, 4, 9}, {"far", 1, 3, 5}, {"near", 1, 1, 1}, {"dull", 2, 2, 0}};
  return io;
}

MbrData NetBytes(const MbrNodeNetIo& io) {
  MbrMember m(VKE_MODULE_ID_NODENET);
  MbrNodeNetRecord(m, io);
  return m.Bytes();
}

int gErrors = 0;
void CountingSink(VkLogChannel_, const char*) {
  ++gErrors;
}

class NodeNetTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiNodeNetModuleBoot();
    VkiNodeNetModuleRegister();
    gErrors = 0;
    // The earlier sink is kept so that TearDown can put it back.
    saved_ = VkLogSinkSet(VK_LOG_ERROR, CountingSink);
  }
  void TearDown() override {
    VkLogSinkSet(VK_LOG_ERROR, saved_);
    VkiWorldMbrDestroyAll();
    ScriptFixture::TearDown();
  }
  // Answers the bytes consumed, or 0 when the record is refused.
  uint32_t Load(const MbrNodeNetIo& io) { return MemberBytesLoad(io.guid, NetBytes(io)); }

  VkLogSink saved_ = nullptr;
};

TEST_F(NodeNetTest, LoadsEveryArrayAndConsumesTheWholeRecord) {
  MbrNodeNetIo io = Fixture();
  // Record: 24 head + 16 x 5 nodes + 12 x 4 paths + 32 x 3 classes + 44 x 4 POIs + 2 x 4^2 table.
  EXPECT_EQ(Load(io), 5u + 1u + 24u + 80u + 48u + 96u + 176u + 32u);
  EXPECT_EQ(VkeNodeNetNodeQtyGet(kNet), 5);
  EXPECT_EQ(VkeNodeNetNodePosGet(kNet, 3)->x, 10.0f);
  EXPECT_EQ(VkeNodeNetNodeRadiusGet(kNet, 4), 4.0f);
  EXPECT_EQ(VkeNodeNetPathEndBNodeIdGet(kNet, 2), 4);
  EXPECT_EQ(VkeNodeNetPathLengthGet(kNet, 3), 90.0f);
  EXPECT_EQ(VkeNodeNetClassQtyGet(kNet), 3);
  EXPECT_EQ(VkeNodeNetPoiNodeIdGet(kNet, 1), 3);
  // Out of range and missing networks give zeros.
  EXPECT_EQ(VkeNodeNetNodePosGet(kNet, 5), nullptr);
  EXPECT_EQ(VkeNodeNetNodeRadiusGet(kNet, -1), 0.0f);
  // The four POIs are numbered 0 to 3, so 4 is the first number out of range.
  EXPECT_EQ(VkeNodeNetPoiClassIdGet(kNet, 4), 0);
  EXPECT_EQ(VkeNodeNetNodeQtyGet(0x61), 0);
  EXPECT_EQ(VkeNodeNetNodePosGet(0x61, 1), nullptr);
  // Asking for something out of range is answered quietly: none of the calls above logs an error.
  EXPECT_EQ(gErrors, 0);
}

TEST_F(NodeNetTest, BadRecordsAreRefusedAndLeaveNothing) {
  struct Case {
    const char* what;
    void (*spoil)(MbrNodeNetIo&);
  } cases[] = {
      {"path end beyond the nodes", [](MbrNodeNetIo& io) { io.paths[2].nodeB = 5; }},
      {"negative path end", [](MbrNodeNetIo& io) { io.paths[1].nodeA = -1; }},
      {"POI node beyond the nodes", [](MbrNodeNetIo& io) { io.pois[3].nodeIndex = 7; }},
      {"more nodes than the file holds", [](MbrNodeNetIo& io) { io.nodeQtyOverride = 6; }},
      {"a node count whose table overflows 32 bits",
       [](MbrNodeNetIo& io) { io.nodeQtyOverride = 0x7FFFFFFF; }},
      {"more paths than the file holds", [](MbrNodeNetIo& io) { io.pathQtyOverride = 9; }},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case, so that a record carries one fault only and the refusal can
    // be put down to it.
    MbrNodeNetIo io = Fixture();
    c.spoil(io);
    EXPECT_EQ(Load(io), 0u) << c.what;
    EXPECT_EQ(VkiWorldMbrGet(kNet), nullptr) << c.what;
  }
  // Negative counts, and a record cut short inside its table.
  MbrMember m(VKE_MODULE_ID_NODENET);
  // After the identifier and a -1 come the four counts: nodes, paths, classes and POIs. Here the
  // node count is -2 and the others are 0.
  m.Record(VKE_MODULE_ID_NODENET).U32(kNet).S32(-1).S32(-2).S32(0).S32(0).S32(0);
  EXPECT_EQ(MemberBytesLoad(kNet, m.Bytes()), 0u);
  MbrData cut = NetBytes(Fixture());
  // The routing table comes last and has 2-byte entries, so losing 3 bytes takes its last entry
  // and half of the one before.
  cut.resize(cut.size() - 3);
  BeStoreU32(cut.data(), static_cast<uint32_t>(cut.size()));  // the size field counts the cut file
  EXPECT_EQ(MemberBytesLoad(kNet, cut), 0u);
  EXPECT_EQ(VkiWorldMbrGet(kNet), nullptr);
}

// The table has (nodes - 1) squared entries, since the placeholder takes no part in routing. With
// 0 nodes that is (-1) squared, one entry of 2 bytes, which the loader must still consume.
TEST_F(NodeNetTest, NoNodesKeepsItsOneEntryTable) {
  MbrNodeNetIo io;
  io.guid = kNet;
  EXPECT_EQ(Load(io), 5u + 1u + 24u + 2u);
  EXPECT_EQ(VkeNodeNetPathNextGet(kNet, 1, 1), 0);
  RwV3d origin{0, 0, 0};
  EXPECT_EQ(VkeNodeNetWpNodeIdSearchNearest(kNet, &origin), 0);
}

TEST_F(NodeNetTest, NamesMatchByPrefixAndAreReadOnlyWithinTheirField) {
  MbrNodeNetIo io = Fixture();
  // POI 2 stands at node 1. Were a stored name accepted as a prefix of the one asked for, this
  // blank one would match "nowhere" and give 1 instead of 0.
  io.pois[2].name = "";
  ASSERT_NE(Load(io), 0u);
  // The name asked for must be a prefix of the stored one, and the first match wins: "sp" fits
  // classes 1 and 2 and gives 1. The search starts at class 1, which is why the empty name gives 1
  // and not 0.
  struct {
    const char* name;
    int32_t cls;
  } table[] = {{"spot", 1}, {"sp", 1}, {"spotlight", 2}, {"x", 0}, {"", 1}, {"none", 0}};
  for (auto& row : table) EXPECT_EQ(VkeNodeNetClassIdLookup(kNet, row.name), row.cls) << row.name;
  EXPECT_EQ(VkeNodeNetPoiFindByName(kNet, "far"), 3) << "the POI's node, not the POI";
  EXPECT_EQ(VkeNodeNetPoiFindByName(kNet, "z"), 4);
  EXPECT_EQ(VkeNodeNetPoiFindByName(kNet, "nowhere"), 0);
  EXPECT_EQ(VkeNodeNetPoiFindByName(kNet, nullptr), 0);

  // A name field of 32 characters without a zero byte is cut at 32, never read past.
  VkiWorldMbrDestroyAll();
  MbrMember m(VKE_MODULE_ID_NODENET);
  std::string full(32, 'a');
  // Written by hand to control the name bytes: 2 nodes, 1 path, 2 classes and no POIs. The nodes,
  // the path, two 32-byte names and a single table entry follow, as (2 - 1) squared is 1.
  MbrBytes& r = m.Record(VKE_MODULE_ID_NODENET).U32(kNet).S32(-1).S32(2).S32(1).S32(2).S32(0);
  r.V3d({0, 0, 0}).F32(0).V3d({1, 0, 0}).F32(0).S32(0).S32(0).F32(0);
  r.Append(full.data(), 32).Append(full.data(), 32).U16(0);
  ASSERT_NE(MemberBytesLoad(kNet, m.Bytes()), 0u);
  // Class 0 bears the same name, but the search begins after it.
  EXPECT_EQ(VkeNodeNetClassIdLookup(kNet, full.c_str()), 1);
  EXPECT_EQ(VkeNodeNetClassIdLookup(kNet, (full + "tail").c_str()), 1) << "compared up to 32 characters";
}

TEST_F(NodeNetTest, BestNearestStrongestAndRadiusSearches) {
  ASSERT_NE(Load(Fixture()), 0u);
  // Distance here is the sum of the differences along the axes: node 4 at (12, 0, 5) is 12 + 5 =
  // 17 from the origin, where a straight line would give 13.
  RwV3d origin{0, 0, 0};
  // Scores: POI 0 at node 4 (distance 17): 9/17; POI 1 at node 3 (10): 0.5; POI 2 on the position
  // (distance 0 counts as 1): 1.0.
  EXPECT_EQ(VkeNodeNetPoiFindBestByClassId(kNet, &origin, 1), 2);
  EXPECT_EQ(VkeNodeNetPoiFindBestByClassName(kNet, &origin, "spot"), 2);
  EXPECT_EQ(VkeNodeNetPoiFindBestByClassId(kNet, &origin, 2), 0) << "bias 0 never wins";
  EXPECT_EQ(VkeNodeNetPoiFindBestByClassName(kNet, &origin, "x"), 0);
  EXPECT_EQ(VkeNodeNetPoiFindStrongestByClassId(kNet, 1), 0) << "POI 0 has the largest bias";
  // "spotl" is a prefix of "spotlight" alone, so it selects class 2, whose one POI has bias 0.
  EXPECT_EQ(VkeNodeNetPoiFindStrongestByClassName(kNet, "spotl"), 0) << "bias 0 is not positive";
  // Node 3 is 1 away, node 4 is 1 in x and 5 in z, and node 1 is 11 away, so POI 1 at node 3 is
  // the nearest.
  RwV3d nearNode3{11, 0, 0};
  EXPECT_EQ(VkeNodeNetPoiFindNearestByClassId(kNet, &nearNode3, 1), 1);
  RwV3d atNode4{12, 0, 5};
  EXPECT_EQ(VkeNodeNetPoiFindNearestByClassId(kNet, &atNode4, 1), 1)
      << "a POI 0 found first is replaced by any later one of the class";
  // Node 3 differs by 1 in x, inside 1.5, while node 4 is 5 off in z. With a radius of 1.0 the
  // same difference of 1 is no longer less than the radius.
  EXPECT_EQ(VkeNodeNetPoiFindByRadiusAndClassId(kNet, &nearNode3, 1.5f, 1), 1);
  EXPECT_EQ(VkeNodeNetPoiFindByRadiusAndClassId(kNet, &nearNode3, 1.0f, 1), 0) << "the box is strict";
  EXPECT_EQ(VkeNodeNetPoiFindByRadiusAndClassName(kNet, &nearNode3, 1.5f, "spot"), 1);
  // A bias may go negative, which takes POI 2 out of the running; restoring it brings back the 1
  // that was loaded from the record.
  VkeNodeNetPoiBiasSet(kNet, 2, -3.0f);
  EXPECT_EQ(VkeNodeNetPoiBiasGet(kNet, 2), -3.0f);
  EXPECT_EQ(VkeNodeNetPoiFindBestByClassId(kNet, &origin, 1), 0) << "9/17 beats 0.5";
  VkeNodeNetPoiBiasRestore(kNet, 2);
  EXPECT_EQ(VkeNodeNetPoiBiasGet(kNet, 2), 1.0f);
}

TEST_F(NodeNetTest, RoutingAndNearestNodeAndPath) {
  MbrNodeNetIo io = Fixture();
  // One row of four per starting node, 1 to 4, with a column per destination. The entry for a to b
  // is at (a - 1) x 4 + (b - 1), so 4 to 1 is entry 12, path 2. The diagonal is 0, as no path is
  // needed.
  io.next = {0, 1, 3, 3, 1, 0, 3, 3, 3, 3, 0, 2, 2, 2, 2, 0};
  // Entry 1 is the route from node 1 to node 2; the paths are numbered 0 to 3.
  io.next[1] = 9;  // a stored path number past the paths gives none
  ASSERT_NE(Load(io), 0u);
  EXPECT_EQ(VkeNodeNetPathNextGet(kNet, 1, 2), 0);
  EXPECT_EQ(VkeNodeNetPathNextGet(kNet, 1, 3), 3);
  EXPECT_EQ(VkeNodeNetPathNextGet(kNet, 4, 1), 2);
  EXPECT_EQ(VkeNodeNetPathNextGet(kNet, 3, 3), 0);
  EXPECT_EQ(VkeNodeNetPathNextGet(kNet, 0, 3), 0);
  EXPECT_EQ(VkeNodeNetPathNextGet(kNet, 1, 5), 0);
  // The node of a POI found by name routes straight on.
  EXPECT_EQ(VkeNodeNetPathNextGet(kNet, VkeNodeNetPoiFindByName(kNet, "near"), 4), 3);
  RwV3d beside{80, 0, 1};
  EXPECT_EQ(VkeNodeNetWpNodeIdSearchNearest(kNet, &beside), 2);
  // Six units beside long path 1, and 1.4 from node 4, the end of short path 2, whose foot falls
  // outside it.
  RwV3d nearEnd{13, 0, 6};
  // Path 3 runs along the same line from x = 10 to 100 and is also 6 away, so this also fixes the
  // tie: the lower number stays.
  EXPECT_EQ(VkeNodeNetWpPathIdSearchNearest(kNet, &nearEnd), 1);
  // The midpoint of path 2, at distance 0 from it, while paths 1 and 3 pass 2.5 away.
  RwV3d onShort{11, 0, 2.5f};
  EXPECT_EQ(VkeNodeNetWpPathIdSearchNearest(kNet, &onShort), 2);
  // Nodes 0 and 1 both lie at the origin, so only skipping the placeholder gives 1.
  RwV3d origin{0, 0, 0};
  EXPECT_EQ(VkeNodeNetWpNodeIdSearchNearest(kNet, &origin), 1) << "node 0 is never the nearest";
}

TEST_F(NodeNetTest, FindAllCallsTheScriptPerPoiAndStopsWhenTheNetworkGoes) {
  ASSERT_NE(Load(Fixture()), 0u);
  // Script 0x70 is called as the global f0070. It receives the identifier passed to the search,
  // 0x33 or 51, and the POI's number.
  Run("seen = '' f0070 = function(g, i) seen = seen .. g .. ':' .. i .. ' ' end");
  // Nodes 1, 3 and 4 are within 7 of this point, differing by at most 6 on an axis. Node 2 is 94
  // away in x, which leaves POI 3 out.
  RwV3d pos{6, 0, 2};
  VkeNodeNetPoiFindAllByPosAndRadius(kNet, &pos, 7.0f, 0x33, 0x70);
  ASSERT_EQ(Run("return seen"), 1);
  EXPECT_STREQ(lua_tostring(L, 1), "51:0 51:1 51:2 ");
  // A script that unloads the network mid-walk ends it.
  Run("seen = '' f0070 = function(g, i) seen = seen .. i VkgWorldMbrUnload(96) end");
  // Lua looks up VkgWorldMbrUnload when f0070 runs, not when it is defined, so registering it here
  // is early enough.
  VkiWorldModuleRegister();
  VkeNodeNetPoiFindAllByPosAndRadius(kNet, &pos, 7.0f, 0x33, 0x70);
  ASSERT_EQ(Run("return seen"), 1);
  EXPECT_STREQ(lua_tostring(L, 1), "0");
  EXPECT_EQ(VkiWorldMbrGet(kNet), nullptr);
}

TEST_F(NodeNetTest, EveryGlobalRegisters) {
  const char* names[] = {"NodeQtyGet",
                         "NodePosGet",
                         "NodeRadiusGet",
                         "PathEndANodeIdGet",
                         "PathEndBNodeIdGet",
                         "PathLengthGet",
                         "PathNextGet",
                         "ClassQtyGet",
                         "ClassIdLookup",
                         "PoiClassIdGet",
                         "PoiNodeIdGet",
                         "PoiBiasGet",
                         "PoiBiasSet",
                         "PoiBiasRestore",
                         "PoiFindByName",
                         "PoiFindBestByClassId",
                         "PoiFindBestByClassName",
                         "PoiFindNearestByClassId",
                         "PoiFindNearestByClassName",
                         "PoiFindStrongestByClassId",
                         "PoiFindStrongestByClassName",
                         "PoiFindRadiusByClassId",
                         "PoiFindByRadiusAndClassName",
                         "PoiFindAllByPosAndRadius",
                         "WpNodeIdSearchNearest",
                         "WpPathIdSearchNearest"};
  // Keeps the list at its full count, so that a name dropped by accident is noticed.
  EXPECT_EQ(sizeof names / sizeof names[0], 26u);
  for (const char* name : names)
    EXPECT_FALSE(GlobalIsNil((std::string("VkgNodeNet") + name).c_str())) << name;
  EXPECT_EQ(gErrors, 0);
  ASSERT_NE(Load(Fixture()), 0u);
  // A position crosses into Lua as three separate numbers, both as results and as arguments. The
  // radius search repeats the one made from C++ above, around (11, 0, 0) with radius 1.5 and class
  // 1, and must find POI 1 again. Its global is spelled PoiFindRadiusByClassId, unlike the C++
  // function.
  ASSERT_EQ(Run("local x, y, z = VkgNodeNetNodePosGet(96, 3) "
                "return x, VkgNodeNetPoiFindRadiusByClassId(96, 11, 0, 0, 1.5, 1)"),
            2);
  EXPECT_EQ(Number(1), 10.0f);
  EXPECT_EQ(Number(2), 1.0f);
}

}  // namespace
