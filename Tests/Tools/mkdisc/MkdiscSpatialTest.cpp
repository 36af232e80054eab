// The "spatial" object of placed kinds' records: every key optional, defaults that place nothing,
// reference indices checked against the member's references.
#include <gtest/gtest.h>

#include "Tools/mkdisc/Mkdisc.h"

namespace {

// A test-only placed kind: identifier, type reference, then the block from "spatial".
void TestPlaced(MbrMember& m, const json& r, const MkdiscContext&) {
  // Expected writes the same fields in the same order by hand, so a change to this layout has to
  // be made there too.
  MbrSpatialWrite(m.Record(16).U32(MkdiscGuid(r.at("guid"), "test-placed")).S32(-1), MkdiscSpatial(r));
}
// A namespace-scope object, so the kind is registered before the first test asks for it by name.
const MkdiscKindReg kTestPlaced("test-placed", TestPlaced);

// Both arguments are raw JSON text. A non-empty refs must bring its own trailing comma, and an
// empty spatial leaves the key out altogether instead of writing an empty object.
MbrData Member(const std::string& refs, const std::string& spatial) {
  std::string text = R"({"main": 16, )" + refs + R"("records": [{"kind": "test-placed", "guid": "0041")" +
                     (spatial.empty() ? "" : ", \"spatial\": " + spatial) + "}]}";
  return MkdiscMemberBytes(json::parse(text), MkdiscContext{});
}

// The member as it should come out, built without the JSON path. 0x41 is the "0041" that Member
// gives its record, and an empty list writes no reference block, just as Member then has no "refs"
// key.
MbrData Expected(const std::vector<uint32_t>& refs, const MbrSpatialIo& io) {
  MbrMember m(16);
  if (!refs.empty()) m.RefList(refs);
  MbrSpatialWrite(m.Record(16).U32(0x41).S32(-1), io);
  return m.Bytes();
}

TEST(MkdiscSpatial, DefaultsPlaceAtTheOriginWithNoParentMeshOrSet) {
  MbrSpatialIo io;
  EXPECT_EQ(io.parentId, -1) << "index 0 would name the first reference as parent";
  EXPECT_EQ(io.boneId, 0);
  EXPECT_EQ(io.scale.y, 1.0f);
  EXPECT_EQ(Member("", ""), Expected({}, io));
  MbrBytes block;
  MbrSpatialWrite(block, io);
  EXPECT_EQ(block.Size(), kMbrSpatialSize);
}

// Parent, bvh and pvs name references 0, 1 and 2, so two swapped fields would change the bytes.
// The bone is 3 with just three references present, so it is not held to their range.
TEST(MkdiscSpatial, EveryKeyReachesTheBlock) {
  MbrSpatialIo want;
  want.parentId = 0;
  want.boneId = 3;
  want.pos = {1.0f, 2.0f, 3.0f};
  want.orient = {0.0f, 90.0f, 0.0f};
  want.scale = {2.0f, 2.0f, 2.0f};
  want.bvhId = 1;
  want.pvsId = 2;
  want.pvsPriority = 0.5f;
  EXPECT_EQ(Member(R"("refs": ["0040", "0042", "0043"], )",
                   R"({"parent": 0, "bone": 3, "pos": [1, 2, 3], "orient": [0, 90, 0], "scale": [2, 2, 2],
                       "bvh": 1, "pvs": 2, "pvsPriority": 0.5})"),
            Expected({0x40, 0x42, 0x43}, want));
}

TEST(MkdiscSpatial, MistakesAreRefused) {
  EXPECT_THROW(Member("", R"({"parent": 0})"), MkdiscError) << "no reference to be the parent";
  // With one reference, index 0 is the last valid one and 1 is just past it.
  EXPECT_THROW(Member(R"("refs": ["0040"], )", R"({"pvs": 1})"), MkdiscError);
  EXPECT_THROW(Member("", R"({"pos": [1, 2]})"), MkdiscError);
  EXPECT_THROW(Member("", "[1, 2, 3]"), MkdiscError);
}

}  // namespace
