// The "spatial" object of placed kinds' records: every key optional, defaults that place nothing.
#include <gtest/gtest.h>

#include "Tools/mkdisc/Mkdisc.h"

namespace {

MbrData Block(const MbrSpatialIo& io) {
  MbrBytes b;
  MbrSpatialWrite(b, io);
  return b.Data();
}

TEST(MkdiscSpatial, DefaultsPlaceAtTheOriginWithNoParentMeshOrSet) {
  MbrSpatialIo io = MkdiscSpatial(json::parse(R"({"kind": "light"})"));
  EXPECT_EQ(io.parentId, -1) << "index 0 would name the first reference as parent";
  EXPECT_EQ(io.boneId, 0);
  EXPECT_EQ(io.bvhId, -1);
  EXPECT_EQ(io.pvsId, -1);
  EXPECT_EQ(io.scale.x, 1.0f);
  EXPECT_EQ(io.scale.z, 1.0f);
  EXPECT_EQ(Block(io).size(), kMbrSpatialSize);
}

TEST(MkdiscSpatial, EveryKeyReachesTheBlock) {
  MbrSpatialIo io = MkdiscSpatial(json::parse(R"({"spatial": {"parent": 0, "bone": 3, "pos": [1, 2, 3],
      "orient": [0, 90, 0], "scale": [2, 2, 2], "bvh": 1, "pvs": 2, "pvsPriority": 0.5}})"));
  MbrSpatialIo want;
  want.parentId = 0;
  want.boneId = 3;
  want.pos = {1.0f, 2.0f, 3.0f};
  want.orient = {0.0f, 90.0f, 0.0f};
  want.scale = {2.0f, 2.0f, 2.0f};
  want.bvhId = 1;
  want.pvsId = 2;
  want.pvsPriority = 0.5f;
  EXPECT_EQ(Block(io), Block(want));
  EXPECT_THROW(MkdiscSpatial(json::parse(R"({"spatial": {"pos": [1, 2]}})")), MkdiscError);
  EXPECT_THROW(MkdiscSpatial(json::parse(R"({"spatial": [1, 2, 3]})")), MkdiscError);
}

}  // namespace
