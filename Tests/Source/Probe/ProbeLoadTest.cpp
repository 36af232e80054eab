// Loading collision meshes from byte fixtures: what each kind consumes, short reads at every array
// boundary, every index the searches follow checked, cycles and deep trees refused, node decoding.
#include <string>

#include "Base/Log.h"
#include "Tests/Source/Probe/ProbeTestFixture.h"

namespace {

constexpr uint32_t kMesh = 0x30;

std::vector<std::string> gErrors;
void ErrorSink(VkLogChannel_, const char* text) {
  gErrors.push_back(text);
}

class ProbeLoad : public ProbeFixture {
 protected:
  void SetUp() override {
    ProbeFixture::SetUp();
    gErrors.clear();
    saved_ = VkLogSinkSet(VK_LOG_ERROR, ErrorSink);
  }
  void TearDown() override {
    VkLogSinkSet(VK_LOG_ERROR, saved_);
    ProbeFixture::TearDown();
  }
  VkLogSink saved_ = nullptr;
};

// One triangle, its root a single leaf.
MbrProbeMesh OneTriangle() {
  MbrProbeMesh mesh;
  mesh.guid = kMesh;
  mesh.center = {0, 0, 0};
  mesh.extent = {2, 2, 2};
  mesh.vertices = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.triangles = {{{0, 1, 2}}};
  mesh.nodeTris = {0};
  MbrProbeNode root;
  root.flag = 1;
  root.ext = {254, 254, 254};
  mesh.nodes = {root};
  return mesh;
}

// A root with two leaves: the left at ext 254 (the parent's half size), the right at 255 (256/255
// of it), offset by whole units.
MbrProbeMesh TwoLevels() {
  MbrProbeMesh mesh = OneTriangle();
  mesh.vertices.push_back({5, 0, 0});
  mesh.vertices.push_back({6, 1, 0});
  mesh.triangles.push_back({{1, 3, 4}});
  mesh.nodeTris = {0, 1};
  mesh.extent = {8, 8, 8};
  MbrProbeNode root, left, right;
  root.flag = PROBE_NODE_LEFT | PROBE_NODE_RIGHT;
  root.ext = {254, 254, 254};
  root.left = 1;
  root.right = 2;
  left.flag = 1;
  left.ext = {254, 254, 254};
  left.center = {-1, 0, 0};
  left.left = 0;
  right.flag = 1;
  right.ext = {255, 255, 255};
  right.center = {3, 1, -2};
  right.left = 1;
  mesh.nodes = {root, left, right};
  return mesh;
}

TEST_F(ProbeLoad, BytesConsumedByEachKind) {
  MbrProbeMesh box = ProbeBoxOnly(kMesh, {1, 2, 3}, {4, 5, 6});
  box.vertCnt = 7;  // a box-only head's counts are not read on
  ASSERT_EQ(LoadBytes(kMesh, ProbeMemberBytes(box)), 5u + 1u + 49u);
  ProbeRec_* rec = ProbeMeshGet(kMesh);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->type, 0);
  EXPECT_EQ(rec->extent.y, 5.0f);
  EXPECT_EQ(rec->vertArr, nullptr);
  VkiWorldMbrUnload(kMesh);

  ASSERT_EQ(LoadBytes(kMesh, ProbeMemberBytes(OneTriangle())), 5u + 1u + 49u + 36u + 6u + 2u + 14u);
  rec = ProbeMeshGet(kMesh);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->type, 1);
  EXPECT_EQ(rec->triCnt, 1);
  EXPECT_EQ(rec->vertArr[2].y, 1.0f);
  VkiWorldMbrUnload(kMesh);

  ASSERT_EQ(LoadBytes(kMesh, ProbeMemberBytes(TwoLevels())),
            5u + 1u + 49u + 5u * 12u + 2u * 6u + 2u * 2u + 3u * 14u);
  rec = ProbeMeshGet(kMesh);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->nodeArr[2].centerZ, -2);
  EXPECT_EQ(rec->nodeArr[2].extX, 255);
  EXPECT_EQ(rec->nodeArr[0].rightChildIndex, 2);
  EXPECT_TRUE(gErrors.empty());
}

TEST_F(ProbeLoad, AShortReadAtEveryArrayBoundaryFails) {
  std::vector<uint8_t> full = ProbeMemberBytes(TwoLevels());
  const size_t record = 5 + 1;  // member header, then the record's module byte
  // The head, the head and vertices, ... and one byte short of the last node.
  for (size_t cut : {size_t{0}, size_t{48}, size_t{49}, size_t{49 + 60}, size_t{49 + 60 + 12},
                     size_t{49 + 60 + 12 + 4}, size_t{49 + 60 + 12 + 4 + 41}}) {
    MbrMember m(VKE_MODULE_ID_PROBE);
    m.Record(VKE_MODULE_ID_PROBE).Append(full.data() + record, cut);
    EXPECT_EQ(LoadBytes(kMesh, m.Bytes()), 0u) << cut;
    EXPECT_EQ(VkiWorldMbrGet(kMesh), nullptr) << cut;
  }
}

// Each fault the searches would read out of bounds by, or loop on, refuses the record with a
// logged error naming the mesh and the fault.
TEST_F(ProbeLoad, BadCountsIndicesAndTreesAreRefused) {
  struct Case {
    const char* what;
    void (*spoil)(MbrProbeMesh&);
    const char* fault;
  } cases[] = {
      {"negative vertex count", [](MbrProbeMesh& m) { m.vertCnt = -2; }, "a negative count"},
      {"negative node count", [](MbrProbeMesh& m) { m.nodeCnt = -5; }, "a negative count"},
      {"counts beyond the file", [](MbrProbeMesh& m) { m.triCnt = 100000; }, "run past"},
      {"vertex index", [](MbrProbeMesh& m) { m.triangles[1][2] = 5; }, "vertex out of range"},
      {"triangle list entry", [](MbrProbeMesh& m) { m.nodeTris[1] = 2; }, "triangle out of range"},
      {"leaf past the list", [](MbrProbeMesh& m) { m.nodes[2].flag = 2; }, "past its triangle list"},
      {"left child", [](MbrProbeMesh& m) { m.nodes[0].left = 3; }, "left child is out of range"},
      {"right child", [](MbrProbeMesh& m) { m.nodes[0].right = 300; }, "right child is out of range"},
      {"child cycle", [](MbrProbeMesh& m) { m.nodes[0].right = 0; }, "reached twice"},
      {"shared child", [](MbrProbeMesh& m) { m.nodes[0].right = 1; }, "reached twice"},
      {"no tree", [](MbrProbeMesh& m) { m.nodes.clear(); }, "without a box tree"},
  };
  for (const Case& c : cases) {
    gErrors.clear();
    MbrProbeMesh mesh = TwoLevels();
    c.spoil(mesh);
    EXPECT_EQ(LoadBytes(kMesh, ProbeMemberBytes(mesh)), 0u) << c.what;
    EXPECT_EQ(VkiWorldMbrGet(kMesh), nullptr) << c.what;
    ASSERT_FALSE(gErrors.empty()) << c.what;
    EXPECT_NE(gErrors[0].find("collision mesh 0030"), std::string::npos) << gErrors[0];
    EXPECT_NE(gErrors[0].find(c.fault), std::string::npos) << c.what << ": " << gErrors[0];
  }
  // A child bit that is clear is not followed, so its index is not checked.
  MbrProbeMesh mesh = TwoLevels();
  mesh.nodes[0].flag = PROBE_NODE_LEFT;
  mesh.nodes[0].right = 999;
  gErrors.clear();
  EXPECT_NE(LoadBytes(kMesh, ProbeMemberBytes(mesh)), 0u) << (gErrors.empty() ? "" : gErrors[0]);
}

TEST_F(ProbeLoad, ATreeDeeperThanTheBoundIsRefused) {
  for (int32_t depth : {64, 65}) {
    gErrors.clear();
    MbrProbeMesh mesh = OneTriangle();
    mesh.nodes.clear();
    for (int32_t i = 0; i < depth - 1; ++i) {
      MbrProbeNode n;
      n.flag = PROBE_NODE_LEFT;
      n.ext = {254, 254, 254};
      n.left = static_cast<uint16_t>(i + 1);
      mesh.nodes.push_back(n);
    }
    MbrProbeNode leaf;
    leaf.flag = 1;
    leaf.ext = {254, 254, 254};
    mesh.nodes.push_back(leaf);
    bool loaded = LoadBytes(kMesh, ProbeMemberBytes(mesh)) != 0;
    EXPECT_EQ(loaded, depth == 64) << depth;
    if (!loaded) {
      EXPECT_NE(gErrors.at(0).find("too deep"), std::string::npos);
    }
    VkiWorldMbrUnload(kMesh);
  }
}

TEST_F(ProbeLoad, NodeBoxesDecodeFromTheDecodedParent) {
  MbrProbeMesh mesh = TwoLevels();
  RwV3d rootC, rootE, c, e;
  const RwV3d center{0.5f, 0, 0}, extent{10, 20, 0.75f};
  ProbeNodeRec_ root{0xC0, 254, 255, 127, 1, 0, 0, 1, 2};
  ProbeNodeBoxDecode(&root, &center, &extent, &rootC, &rootE);
  EXPECT_EQ(rootE.x, 10.0f) << "ext 254 keeps the parent's half size";
  EXPECT_EQ(rootE.y, 20.0f * (256.0f * 0.003921568859368563f)) << "255 makes it 256/255 of it";
  EXPECT_EQ(rootE.z, 0.75f * (128.0f * 0.003921568859368563f));
  EXPECT_EQ(rootC.x, 1.5f);
  ProbeNodeRec_ child{1, 127, 254, 254, -2, 3, 0, 0, 0};
  ProbeNodeBoxDecode(&child, &rootC, &rootE, &c, &e);
  EXPECT_EQ(c.x, -0.5f);
  EXPECT_EQ(c.y, 3.0f);
  EXPECT_EQ(e.x, rootE.x * (128.0f * 0.003921568859368563f));
  EXPECT_EQ(e.y, rootE.y);
  // The drawing's boxes use ext / 255.
  ProbeNodeBoxDecodeDrawn(&root, &center, &extent, &rootC, &rootE);
  EXPECT_EQ(rootE.x, 10.0f * (254.0f * 0.003921568859368563f));
  (void)mesh;
}

TEST_F(ProbeLoad, AnUnloadedMeshGivesItsUsersNoBox) {
  ASSERT_TRUE(Load(ProbeTriAtZ(kMesh, 5.0f)));
  VkeObjHdrRec_* area = Place(0x40, kMesh);
  ASSERT_NE(area, nullptr);
  VkeBBox_ box;
  ASSERT_EQ(VkiProbeAabbGet(area, &box), &box);
  EXPECT_EQ(box.sup.z, 5.0f);
  EXPECT_EQ(box.inf.x, -2.0f);
  // A reference to a member of any other kind is no mesh.
  MbrMember other(VKE_MODULE_ID_AREA);
  MbrAreaRecord(other, 0x41, -1, MbrSpatialIo{});
  ASSERT_NE(LoadBytes(0x41, other.Bytes()), 0u);
  EXPECT_EQ(Place(0x42, 0x41) != nullptr, true);
  EXPECT_EQ(VkiProbeAabbGet(VkiWorldMbrGet(0x42), &box), nullptr);
  EXPECT_EQ(VkiProbeAabbGet(VkiWorldMbrGet(kMesh), &box), nullptr) << "a mesh itself is no placed member";
}

}  // namespace
