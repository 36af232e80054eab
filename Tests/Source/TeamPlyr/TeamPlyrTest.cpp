// Team players: the motion operations (the first entry, or every entry for the mirror flag), evolve
// with and without skeletons, the bone getters, bone parenting, part changes and the per-player
// textures on bad slots.
#include "Tests/Source/Team/TeamTestFixture.h"

namespace {

using namespace teamtest;

// Drives team players by GUID through the public calls, then reads the outcome from the player
// record, its motion list, the bone getters or the log of RpTeam calls. Motion entries live on the
// player and work without a team, while bones, kit elements and player textures need the team
// loaded and initialised first. Some tests make a call before that step on purpose, to show that
// it is merely stored or has no effect. Where the log is checked, it is cleared after the setup so
// that it holds just the calls under test.
class TeamPlyrTest : public TeamFixture {
 protected:
  // Collects the entries in list order. The pointers still belong to the player's list, so after a
  // stop they must be collected again before one is read.
  static std::vector<VkiMotionListRec_*> Entries(uint32_t guid) {
    std::vector<VkiMotionListRec_*> out;
    for (VkiMotionListRec_* r = VkiMotionListFirst(Player(guid)->motionListPtr); r != nullptr;
         r = VkiMotionListNext(r))
      out.push_back(r);
    return out;
  }
};

TEST_F(TeamPlyrTest, MotionOperationsTouchTheFirstEntryAndMirrorTouchesEvery) {
  // Known values for the current GUID and module let the checks show that a start leaves them as
  // they were, even when the motion cannot be found and no entry is added.
  VkiWorldMbrCurGuidSet(0x0123);
  VkiWorldMbrCurModuleSet(VKE_MODULE_ID_SCRIPT);
  VkeTeamPlyrMotionStart(kP0, kNoMotion);
  EXPECT_EQ(Player(kP0)->motionListPtr, nullptr);
  EXPECT_EQ(VkiWorldMbrCurGuidGet(), 0x0123u);
  EXPECT_EQ(VkiWorldMbrCurModuleGet(), uint32_t(VKE_MODULE_ID_SCRIPT));
  // Starting a motion twice adds a second entry instead of reusing the first: the list now holds
  // two for A and one for B, which is what lets the test tell the first entry from every entry.
  VkeTeamPlyrMotionStart(kP0, kMotionA);
  VkeTeamPlyrMotionStart(kP0, kMotionB);
  VkeTeamPlyrMotionStart(kP0, kMotionA);
  EXPECT_EQ(VkiWorldMbrCurGuidGet(), 0x0123u);
  std::vector<VkiMotionListRec_*> e = Entries(kP0);
  ASSERT_EQ(e.size(), 3u);
  VkiMotionListRec_* firstA = VkiMotionListFind(Player(kP0)->motionListPtr, kMotionA);
  // The order matters. Each valid time or weight is set before the values out of range, so the
  // final 0.5 and 0.25 prove that 1.5, -0.1 and the weight of 1.5 were ignored rather than
  // clamped. The speed of 9 for a missing player must reach no entry here.
  struct Case {
    const char* what;
    void (*act)();
  } cases[] = {
      {"mirror", [] { VkeTeamPlyrMotionMirroredSet(kP0, kMotionA, true); }},
      {"speed", [] { VkeTeamPlyrMotionSpeedSet(kP0, kMotionA, 2.0f); }},
      {"time", [] { VkeTeamPlyrMotionTimeSet(kP0, kMotionA, 0.5f); }},
      {"time beyond the duration", [] { VkeTeamPlyrMotionTimeSet(kP0, kMotionA, 1.5f); }},
      {"negative time", [] { VkeTeamPlyrMotionTimeSet(kP0, kMotionA, -0.1f); }},
      {"weight", [] { VkeTeamPlyrMotionWeightSet(kP0, kMotionA, 0.25f); }},
      {"weight above 1", [] { VkeTeamPlyrMotionWeightSet(kP0, kMotionA, 1.5f); }},
      {"missing player", [] { VkeTeamPlyrMotionSpeedSet(0x0EEE, kMotionA, 9.0f); }},
  };
  for (const Case& c : cases) c.act();
  for (VkiMotionListRec_* r : e) {
    // The second A entry is mirrored but keeps speed 1, time 0 and weight 1, and the B entry keeps
    // all its defaults.
    const bool isA = r->guidMotion == kMotionA, first = r == firstA;
    EXPECT_EQ(r->mirror, isA ? 1 : 0);
    EXPECT_EQ(r->speed, first ? 2.0f : 1.0f);
    EXPECT_EQ(r->elapsedTime, first ? 0.5f : 0.0f);
    EXPECT_EQ(r->weight, first ? 0.25f : 1.0f);
  }
  // One stop removes a single A entry, the first, so three entries become two. The old pointer is
  // compared below but no longer read.
  VkeTeamPlyrMotionStop(kP0, kMotionA);
  e = Entries(kP0);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_TRUE(std::none_of(e.begin(), e.end(), [&](VkiMotionListRec_* r) { return r == firstA; }));
  VkeTeamPlyrMotionStopAll(kP0);
  EXPECT_EQ(Player(kP0)->motionListPtr, nullptr);
}

// A player with motions and no skeletons evolves them without blending; once initialised the
// blend poses its bones, and after uninitialisation the bones are gone again.
TEST_F(TeamPlyrTest, EvolveBlendsOnlyWithBothSkeletons) {
  VkeTeamPlyrMotionStart(kP0, kMotionA);
  // Moves the clock on so that the evolve has time to add; the entry's elapsed time must grow even
  // though there is no skeleton to pose.
  Tick(500000);
  VkeTeamPlyrEvolve(kP0);
  ASSERT_EQ(Entries(kP0).size(), 1u);
  EXPECT_GT(Entries(kP0)[0]->elapsedTime, 0.0f);
  EXPECT_EQ(VkeTeamPlyrBonePosGet(kP0, 0), nullptr);
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);
  VkeTeamPlyrMotionStart(kP0, kMotionB);
  VkeTeamPlyrMotionTimeSet(kP0, kMotionB, 1.0f);  // halfway: every node 0.25 up
  VkeTeamPlyrEvolve(kP0);
  // Bone 2 is the third node of the chain, so the lifts of its parents add to its own: 0.25 + 0.25
  // + 0.25 = 0.75. Its z stays at 10, untouched by the motion.
  const RwV3d* head = VkeTeamPlyrBonePosGet(kP0, 2);
  ASSERT_NE(head, nullptr);
  EXPECT_NEAR(head->y, 0.75f, 1e-4f) << "three nodes each 0.25 up";
  EXPECT_NEAR(head->z, 10.0f, 1e-4f);
  VkeTeamUnInitialize(kTeam);
  // With the team gone the player can still take a motion and evolve it, but no pose may come
  // back.
  VkeTeamPlyrMotionStart(kP0, kMotionA);
  VkeTeamPlyrEvolve(kP0);
  EXPECT_EQ(VkeTeamPlyrBonePosGet(kP0, 2), nullptr);
}

TEST_F(TeamPlyrTest, BoneGettersAnswerOnlyInsideTheSkeleton) {
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);
  VkeObjHdrRec_* hdr = &Player(kP0)->objHdrRec;
  // Bones 0 to 2 exist, so 3 is the first index past the end. The largest and smallest 32-bit
  // values would expose a bounds check that overflows or tests one side only.
  struct Case {
    int32_t bone;
    bool found;
  } cases[] = {{-1, false}, {0, true},           {2, true},
               {3, false},  {0x7FFFFFFF, false}, {int32_t(0x80000000), false}};
  for (const Case& c : cases) {
    EXPECT_EQ(VkeTeamPlyrBonePosGet(kP0, c.bone) != nullptr, c.found) << c.bone;
    EXPECT_EQ(VkiTeamPlyrHierarchyMatrixGet(hdr, c.bone) != nullptr, c.found) << c.bone;
  }
  // The header passed in may belong to any kind of member, so a team's header must give null
  // rather than be read as a player's.
  EXPECT_EQ(VkiTeamPlyrHierarchyMatrixGet(&TeamGet(kTeam)->objHdrRec, 0), nullptr) << "another kind";
  EXPECT_EQ(VkiTeamPlyrHierarchyMatrixGet(nullptr, 0), nullptr);
  EXPECT_EQ(VkeTeamPlyrBonePosGet(0x0EEE, 0), nullptr);
}

// A light hung on bone 2 of a player follows the bone.
TEST_F(TeamPlyrTest, AMemberParentedToABoneFollowsIt) {
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);
  VkeTeamPlyrMotionStart(kP0, kMotionB);
  VkeTeamPlyrMotionTimeSet(kP0, kMotionB, 1.0f);
  VkeTeamPlyrEvolve(kP0);
  MbrLightIo light;
  light.guid = kDirLight;
  light.type = 2;
  // The parent is an index into the reference list, not a GUID: entry 1 of {0, kP0} is the player.
  light.spatial.parentId = 1;
  light.spatial.boneId = 2;
  MbrMember m(VKE_MODULE_ID_LIGHT);
  m.RefList({0, kP0});
  MbrLightRecord(m, light);
  ASSERT_NE(MemberBytesLoad(kDirLight, m.Bytes()), 0u);
  // A zero offset in parent space makes the light's world position equal the bone's own, so the
  // expected values are those of the posed bone: 0.75 up at z 10.
  const RwV3d onTheBone = {0, 0, 0};
  VkeTransformPosPsSet(kDirLight, &onTheBone);
  const RwV3d* pos = VkeTransformPosWsGet(kDirLight);
  ASSERT_NE(pos, nullptr);
  EXPECT_NEAR(pos->y, 0.75f, 1e-4f);
  EXPECT_NEAR(pos->z, 10.0f, 1e-4f);
}

TEST_F(TeamPlyrTest, PartChangesKeepTheSlotBoundsAndAMissingElementIsNone) {
  VkeTeamPlyrPartSet(kP0, 1, kElemBig);  // no team yet: only stored
  EXPECT_EQ(Player(kP0)->elemListPtr[1], kElemBig);
  // Both calls must leave the player's slots alone; 0xFFFFFFFF would turn into -1 if it were taken
  // as a signed index.
  VkeTeamPlyrPartSet(kP0, 3, kElemBig);  // outside the slots
  VkeTeamPlyrPartSet(kP0, 0xFFFFFFFFu, kElemBig);
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);
  // Read after initialisation, when the kit has its sphere, as the value both later part changes
  // must preserve.
  const float before = RpTeamPlayerGetBoundingSphere(Kit(0))->radius;
  VkeTeamPlyrPartSet(kP0, 0, kElemMissing);
  EXPECT_EQ(RpTeamPlayerGetElement(Kit(0), 0), -1);
  EXPECT_EQ(RpTeamPlayerGetBoundingSphere(Kit(0))->radius, before) << "no element, no sphere";
  VkeTeamPlyrPartSet(kP0, 0, kElemHat);  // smaller: the sphere stays
  EXPECT_EQ(RpTeamPlayerGetElement(Kit(0), 0), 1);
  EXPECT_EQ(RpTeamPlayerGetBoundingSphere(Kit(0))->radius, before);
}

TEST_F(TeamPlyrTest, PlayerTexturesNeedAnElementInAnExistingSlot) {
  ASSERT_NE(TeamLoad(), 0u);
  // Has to return quietly without a team. Its effect is not checked, since the log is cleared
  // further down.
  VkeTeamPlyrMapSet(kP0, 0, kHomeMap, kAwayMap);  // no team
  VkeTeamInitialize(kTeam);
  RpTeamHostLogClear();
  // Three slots out of range, then slot 1, which holds no element, and last slot 0 with a map its
  // element does not use. The short log prefix covers base and dual calls alike.
  struct Case {
    int32_t slot;
    uint32_t defaultMap;
  } nothing[] = {{-1, kHomeMap}, {3, kHomeMap}, {0x7FFFFFFF, kHomeMap}, {1, kHomeMap}, {0, kAwayMap}};
  for (const Case& c : nothing) {
    VkeTeamPlyrMapSet(kP0, c.slot, c.defaultMap, kAwayMap);
    VkeTeamPlyrMapDecalSet(kP0, c.slot, c.defaultMap, kAwayMap);
  }
  EXPECT_TRUE(Log("RpTeamMaterial").empty());
  VkeTeamPlyrMapSet(kP0, 0, kHomeMap, kAwayMap);
  // A replacement map of 0 takes the player's texture away again: the second logged call ends in 0
  // where the first names a texture.
  VkeTeamPlyrMapSet(kP0, 0, kHomeMap, 0);
  EXPECT_EQ(Log("RpTeamMaterialSetPlayerTexture"),
            (std::vector<std::string>{"RpTeamMaterialSetPlayerTexture #1 p0 m1 t1",
                                      "RpTeamMaterialSetPlayerTexture #1 p0 m1 0"}));
}

// The decal searches only dual-texture materials and compares their second texture.
TEST_F(TeamPlyrTest, DecalTexturesFindTheDualMaterialBySecondTexture) {
  ASSERT_NE(TeamLoad(), 0u);
  VkeTeamInitialize(kTeam);
  VkeTeamPlyrPartSet(kP2, 0, kElemDual);
  RpTeamHostLogClear();
  VkeTeamPlyrMapDecalSet(kP2, 0, kAwayMap, kHomeMap);  // "away" is a base texture only: nothing
  EXPECT_TRUE(Log("RpTeamMaterial").empty());
  VkeTeamPlyrMapDecalSet(kP2, 0, kHomeMap, kAwayMap);
  VkeTeamPlyrMapSet(kP2, 0, kAwayMap, kHomeMap);  // the same material by its base texture
  const std::vector<std::string> calls = Log("RpTeamMaterial");
  ASSERT_EQ(calls.size(), 2u);
  // A find limited to position 0 works as a test of the prefix, leaving the texture number at the
  // end open.
  EXPECT_EQ(calls[0].rfind("RpTeamMaterialSetPlayerDualTexture #1 p2 m1 t", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1].rfind("RpTeamMaterialSetPlayerTexture #1 p2 m1 t", 0), 0u) << calls[1];
}

TEST_F(TeamPlyrTest, AMissingRigLeavesThatPlayerOutAndInitialisationGoesOn) {
  ASSERT_NE(PlayerLoad(kP3, {kElemBody}, {0, 0, 10}, 0x0EEE), 0u);
  MbrTeamIo io = TeamIo();
  // The player whose rig GUID matches no member stands in the middle, so kP2 after it shows that
  // the loop over the players carried on. Its place in this list, 1, is also its kit index below.
  io.players = {kP0, kP3, kP2};
  ASSERT_NE(TeamLoad(io), 0u);
  VkeTeamInitialize(kTeam);
  const TeamPlyrObj_* p = Player(kP3);
  EXPECT_EQ(p->teamPtr, Team());
  EXPECT_EQ(p->rwVisibleHierarchyPtr, nullptr);
  EXPECT_EQ(p->transformRec.rwFramePtr, nullptr);
  // Without a skeleton the kit player is inactive, yet its element is still assigned and its team
  // pointer is set, so uninitialising has to clear that pointer as for the others.
  EXPECT_FALSE(RpTeamPlayerGetActivity(Kit(1)));
  EXPECT_EQ(RpTeamPlayerGetElement(Kit(1), 0), 0);
  EXPECT_NE(Player(kP2)->rwVisibleHierarchyPtr, nullptr) << "the next player is set up";
  VkeTeamPlyrMotionStart(kP3, kMotionA);
  VkeTeamPlyrEvolve(kP3);
  EXPECT_EQ(VkeTeamPlyrBonePosGet(kP3, 0), nullptr);
  VkeTeamUnInitialize(kTeam);
  EXPECT_EQ(Player(kP3)->teamPtr, nullptr);
}

}  // namespace
