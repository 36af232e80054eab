// Motion members: what a record consumes, its getters, the rig it covers and the records refused.
#include "Tests/Source/Motion/MotionTestMembers.h"

namespace {

TEST_F(MotionTest, RecordEventsAndAnimationAreConsumedWhole) {
  MotionSpec s{0x710};
  s.duration = 1.5f, s.loop = 3, s.blend = 0.25f, s.priority = 4.5f, s.rigNodeId = 2, s.nodes = 3;
  s.scripts = {0x7A0, 0x7A1};
  ASSERT_NE(MemberBytesLoad(0x7A0, LeafBytes(0x7A0)), 0u);
  ASSERT_NE(MemberBytesLoad(0x7A1, LeafBytes(0x7A1)), 0u);
  // The second number is a script reference index, counted from 1 because reference 0 is the rig.
  // Index 2 therefore resolves to 0x7A1, the script the second event must hold after the load.
  s.events = {{0.0f, 1}, {1.0f, 2}};
  // A load answers the number of bytes it consumed, so equality with the file's size shows that
  // nothing was left unread.
  ASSERT_EQ(Load(s), MotionBytes(s).size());
  EXPECT_EQ(VkeMotionDurationGet(0x710), 1.5f);
  EXPECT_EQ(VkeMotionBlendDurationGet(0x710), 0.25f);
  EXPECT_EQ(VkeMotionLoopCountGet(0x710), 3);
  EXPECT_EQ(VkeMotionParentNodeGet(0x710), 2);
  EXPECT_EQ(VkeMotionPriorityGet(0x710), 4.5f);
  EXPECT_EQ(VkeMotionRigGuidGet(0x710), kMotionRig);
  const MotionObj_* m = MotionGet(0x710);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->numNodes, 3);
  EXPECT_EQ(m->fullHier, 0);  // 3 of the rig's 4 nodes
  ASSERT_EQ(m->eventQty, 2);
  EXPECT_EQ(m->eventArr[1].time, 1.0f);
  EXPECT_EQ(m->eventArr[1].guidScript, 0x7A1u);
  EXPECT_STREQ(m->name, "motion");

  // The default spec animates 4 nodes, as many as the rig has, so this motion covers the full
  // hierarchy.
  MotionSpec full{0x711};
  ASSERT_NE(Load(full), 0u);
  EXPECT_EQ(MotionGet(0x711)->fullHier, 1);
  // Not loaded: every getter answers 0.
  EXPECT_EQ(VkeMotionDurationGet(0x799), 0.0f);
  EXPECT_EQ(VkeMotionRigGuidGet(0x799), 0u);
  EXPECT_EQ(VkeMotionRigOverrideCheck(kRig), 0);  // a member of another kind
  EXPECT_EQ(VkeMotionLoopCountGet(0x799), 0);
}

TEST_F(MotionTest, NameFillingItsFieldIsBounded) {
  MbrMember m(VKE_MODULE_ID_MOTION);
  m.RefList({kMotionRig});
  MbrMotionIo io;
  io.guid = 0x712;
  io.rigId = 0;
  // 32 characters leave no room in the field for a terminator. Reading the name back as a C string
  // gives exactly 32 only if the loaded motion has a zero after the last one.
  io.name = std::string(32, 'k');
  io.rigOverride = 7;
  MbrMotionRecord(m, io, AnimChunk(1.0f, 4));
  ASSERT_NE(MemberBytesLoad(0x712, m.Bytes()), 0u);
  EXPECT_EQ(std::string(MotionGet(0x712)->name), std::string(32, 'k'));
  EXPECT_EQ(VkeMotionRigOverrideCheck(0x712), 7);
}

TEST_F(MotionTest, BadRecordsFailTheLoadAndLeaveNothing) {
  // Builds a motion that holds no events while its count claims `eventQty` of them, then drops
  // `cut` bytes from the end of the file.
  auto build = [](int32_t eventQty, const MbrData& chunk, size_t cut) {
    MbrMember m(VKE_MODULE_ID_MOTION);
    m.RefList({kMotionRig});
    MbrMotionIo io;
    io.guid = 0x720;
    io.rigId = 0;
    io.eventQty = eventQty;
    MbrMotionRecord(m, io, chunk);
    MbrData bytes = m.Bytes();
    bytes.resize(bytes.size() - cut);
    return bytes;
  };
  MbrData wrongType = AnimChunk(1.0f, 4);
  wrongType[0] = 0x10;  // the chunk header is little-endian: the type becomes 0x10
  struct Case {
    const char* what;
    MbrData bytes;
  } cases[] = {
      {"record cut short", build(0, AnimChunk(1.0f, 4), AnimChunk(1.0f, 4).size() + 20)},
      {"negative event count", build(-1, AnimChunk(1.0f, 4), 0)},
      {"event count beyond the file", build(0x10000000, AnimChunk(1.0f, 4), 0)},
      {"event count overflowing 32 bits", build(0x7FFFFFFF, AnimChunk(1.0f, 4), 0)},
      {"wrong chunk type", build(0, wrongType, 0)},
      {"animation cut short", build(0, AnimChunk(1.0f, 4), 8)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemberBytesLoad(0x720, c.bytes), 0u) << c.what;
    EXPECT_EQ(MotionGet(0x720), nullptr) << c.what;
    // Back to run mode after each refused load, so that the next case starts from the same mode
    // whatever the failure did to it.
    VkeShellModeSet(SHELL_MODE_RUN);
  }
}

}  // namespace
