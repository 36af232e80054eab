// The member registry: counting, the destroy order, re-entry, groups, teardown and the walks.
#include "Base/Log.h"
#include "Tests/Source/World/WorldTestFixture.h"

namespace {

using WorldMbr = WorldFixture;

TEST_F(WorldMbr, RegistrationCountsOneAndRaisesLastGuid) {
  FakeMbrMake(0x20);
  VkeObjHdrRec_* hdr = FakeMbrMake(0x10);
  EXPECT_EQ(hdr->refCount, 1);
  // The field holds the highest registered identifier, not the latest: registering 0x10 after 0x20
  // leaves it at 0x20.
  EXPECT_EQ(worldObj.lastMbrGuid, 0x20u);
  EXPECT_EQ(VkiWorldMbrGet(0x10), hdr);
  // 0x8010 would land on slot 0x10 if the lookup kept just the low 15 bits, so this shows that a
  // large identifier is rejected rather than wrapped.
  EXPECT_EQ(VkiWorldMbrGet(0x10 + 0x8000), nullptr);
}

TEST_F(WorldMbr, LoadTwiceUnloadOnceKeepsOneThenDestroysAtOnce) {
  FakeMbrMake(5);
  // Registration already counted one, so the count runs 2 here, 1 after the first unload and 0
  // after the second. The destroy happens inside that last call; no refresh is needed.
  VkeWorldMbrLoad(5);
  VkeWorldMbrUnload(5);
  EXPECT_EQ(VkeWorldMbrRefCountGet(5), 1);
  VkeWorldMbrUnload(5);
  EXPECT_EQ(VkiWorldMbrGet(5), nullptr);
  EXPECT_EQ(VkeWorldMbrRefCountGet(5), 0);
  EXPECT_EQ(worldObj.lastMbrGuid, 0u);
}

// B's whole destroy runs inside A's release step, before A's slot clears.
TEST_F(WorldMbr, DestroyingReleasesReferencesInsideTheReleaseStep) {
  FakeMbrMake(0xB);
  // Registration does not count the list's entries. B still has the single count from its own
  // registration, which A's entry now stands for, so releasing A's list takes B to 0. The leading
  // 0 is an empty entry and leaves no step in the log.
  FakeMbrMake(0xA, {0, 0xB});
  worldObj.mbrLoadEventGuid = 0x77;
  // FakeUnload calls this after logging "free" and before freeing the member. A's own free step
  // has finished by the time B gets here, so the hook may compare A's slot with null but must not
  // read through the pointer.
  gUnloadHook = [](uint32_t guid) {
    if (guid == 0xB && VkiWorldMbrGet(0xA) != nullptr) gWorldLog.push_back("a-still-registered");
  };
  VkeWorldMbrUnload(0xA);
  std::vector<std::string> expected = Log({{"fire", 0x77},
                                           {"unhook", 0xA},
                                           {"globals", 0xA},
                                           {"free", 0xA},
                                           {"fire", 0x77},
                                           {"unhook", 0xB},
                                           {"globals", 0xB},
                                           {"free", 0xB}});
  // Added by hand because Log builds just "name:hex" entries. It comes last since the hook runs
  // after B's "free" entry is written.
  expected.push_back("a-still-registered");
  EXPECT_EQ(gWorldLog, expected);
  EXPECT_EQ(VkiWorldMbrGet(0xA), nullptr);
  EXPECT_EQ(VkiWorldMbrGet(0xB), nullptr);
}

TEST_F(WorldMbr, SubscriptionsAreDroppedBeforeTheUnloadCallback) {
  VkeObjHdrRec_* hdr = FakeMbrMake(3);
  hdr->eventArr = static_cast<VkeEventMbrRec_*>(std::calloc(1, sizeof(VkeEventMbrRec_)));  // names no event
  // A non-zero quantity is what brings the "events" step into the log; the fakes in the other
  // tests have no subscriptions and show none.
  hdr->eventQty = 1;
  VkeWorldMbrUnload(3);
  EXPECT_EQ(gWorldLog, Log({{"unhook", 3}, {"globals", 3}, {"events", 3}, {"free", 3}}));
}

// Through the recording default or, once member scripts land, the member's own hook.
TEST_F(WorldMbr, UnloadHookUnloadingItsOwnMemberDestroysItOnce) {
  FakeMbrMake(4);
  // WorldTestTrace calls this hook after logging the step, while the outer unload is still
  // running. The nested unload names the same member, whose count has already been used up, and
  // must not start a second destroy: each step is expected once.
  gWorldStepHook = [](WorldTestCall_ call, uint32_t guid) {
    if (call == WORLD_TEST_SCRIPT_UNLOAD_HOOK) VkeWorldMbrUnload(guid);
  };
  lua_State* L = VkiScriptStateGet();
  lua_newtable(L);
  lua_setglobal(L, "t0004");
  // The same re-entry by the script route. The function name carries the member's identifier as
  // four hex digits, so member 4 gives f0004.
  lua_register(L, "f0004_unload", [](lua_State*) {
    VkeWorldMbrUnload(4);
    return 0;
  });
  VkeWorldMbrUnload(4);
  EXPECT_EQ(gWorldLog, Log({{"unhook", 4}, {"globals", 4}, {"free", 4}}));
}

TEST_F(WorldMbr, RuntimeCycleDestroysEachMemberOnce) {
  // The list holds one empty entry so that slot 0 exists; the cycle can be closed only once both
  // members are registered.
  VkeObjHdrRec_* a = FakeMbrMake(1, {0});
  VkeObjHdrRec_* b = FakeMbrMake(2, {0});
  VkiWorldMbrRefGuidSet(a, 0, 2);
  VkiWorldMbrRefGuidSet(b, 0, 1);
  EXPECT_EQ(VkeWorldMbrRefCountGet(1), 2);
  VkeWorldMbrUnload(1);  // the first holders let go; the cycle keeps both
  VkeWorldMbrUnload(2);
  EXPECT_EQ(VkeWorldMbrRefCountGet(1), 1);
  gWorldLog.clear();
  // Drops the count that member 2's entry stands for. Member 1 goes to 0 and releases 2, which
  // goes to 0 and releases 1 in turn, while 1 is still being destroyed. That last release must not
  // destroy 1 again.
  VkeWorldMbrUnload(1);
  EXPECT_EQ(gWorldLog,
            Log({{"unhook", 1}, {"globals", 1}, {"free", 1}, {"unhook", 2}, {"globals", 2}, {"free", 2}}));
  EXPECT_EQ(worldObj.lastMbrGuid, 0u);
}

TEST_F(WorldMbr, RefGuidSetSwapsReferencesAndIgnoresBadSlots) {
  FakeMbrMake(7);
  FakeMbrMake(8);
  VkeObjHdrRec_* holder = FakeMbrMake(9, {7});
  VkeWorldMbrLoad(7);  // holder's entry is counted
  // Storing the same identifier has to balance out: 7 has one count from registration and one from
  // the load, and stays at 2. Storing 8 afterwards gives one back for 7, leaving 1, and takes one
  // for 8, making 2.
  VkiWorldMbrRefGuidSet(holder, 0, 7);
  EXPECT_EQ(VkeWorldMbrRefCountGet(7), 2);
  VkiWorldMbrRefGuidSet(holder, 0, 8);
  EXPECT_EQ(VkeWorldMbrRefCountGet(7), 1);
  EXPECT_EQ(VkeWorldMbrRefCountGet(8), 2);
  EXPECT_EQ(VkiWorldMbrRefGuidGet(holder, 0), 8u);
  // The holder has a single entry, so -1 and 1 are the nearest indexes outside it. A refused store
  // must not take a reference either, which is why 7 is still at 1 after the loop.
  for (int32_t index : {-1, 1}) {
    VkiWorldMbrRefGuidSet(holder, index, 7);
    EXPECT_EQ(VkiWorldMbrRefGuidGet(holder, index), 0u);
  }
  EXPECT_EQ(VkeWorldMbrRefCountGet(7), 1);
}

TEST_F(WorldMbr, LastGuidFallsToTheNextOccupiedSlot) {
  FakeMbrMake(5);
  FakeMbrMake(0x300);
  // Removing the highest member makes the registry look downwards across the empty slots from
  // 0x2FF to 5; with nothing left the value becomes 0.
  VkeWorldMbrUnload(0x300);
  EXPECT_EQ(worldObj.lastMbrGuid, 5u);
  VkeWorldMbrUnload(5);
  EXPECT_EQ(worldObj.lastMbrGuid, 0u);
}

// Z's only reference comes from group 1: it stays at count 0 until the rolling index reaches it.
TEST_F(WorldMbr, GroupUnloadLeavesOtherGroupsForTheRollingCollection) {
  FakeMbrMake(0x40);
  VkeWorldMemGroupSet(1);
  // This entry takes over the one count 0x40 got from its registration, made before group 1 was
  // selected.
  FakeMbrMake(0x10, {0x40});
  FakeMbrMake(0x11);
  VkeWorldMemGroupSet(0);
  VkeWorldMemGroupUnload(1);
  // The group's hooks all run first, then each member is destroyed in full. The destroy runs the
  // hook step again, so "unhook" appears twice for each member.
  EXPECT_EQ(gWorldLog, Log({{"unhook", 0x10},
                            {"unhook", 0x11},
                            {"unhook", 0x10},
                            {"globals", 0x10},
                            {"free", 0x10},
                            {"unhook", 0x11},
                            {"globals", 0x11},
                            {"free", 0x11}}));
  ASSERT_NE(VkiWorldMbrGet(0x40), nullptr);
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x40), 0);
  // A refresh moves the index on before it looks at the slot. From 0x3E the first refresh reaches
  // 0x3F and leaves 0x40 alone; the second reaches 0x40 and collects it.
  WorldMbrRollingIndexSet(0x3E);
  VkiWorldRefresh();
  EXPECT_NE(VkiWorldMbrGet(0x40), nullptr);
  VkiWorldRefresh();
  EXPECT_EQ(VkiWorldMbrGet(0x40), nullptr);
}

TEST_F(WorldMbr, RollingIndexWrapsFromTheTopToOne) {
  // The count is written directly because an unload that reached 0 would destroy the member at
  // once, leaving nothing for the rolling index to find. After 0x7FFF the next slot is 1, since 0
  // names no member.
  FakeMbrMake(1)->refCount = 0;
  WorldMbrRollingIndexSet(0x7FFF);
  VkiWorldRefresh();
  EXPECT_EQ(VkiWorldMbrGet(1), nullptr);
}

// Every hook first, then member 1, then the rest in identifier order; no release cascades.
TEST_F(WorldMbr, DestroyAllRunsHooksThenMemberOneThenAscending) {
  // Registered out of order so that the expected sequence can come only from the identifiers. If
  // releases cascaded, destroying 1 would take 7 with it ahead of 2, and 3 would release a member
  // already gone.
  FakeMbrMake(7);
  FakeMbrMake(2);
  FakeMbrMake(1, {7});
  FakeMbrMake(3, {2});
  VkiWorldMbrDestroyAll();
  EXPECT_EQ(gWorldLog, Log({{"unhook", 1},
                            {"unhook", 2},
                            {"unhook", 3},
                            {"unhook", 7},
                            {"unhook", 1},
                            {"globals", 1},
                            {"free", 1},
                            {"unhook", 2},
                            {"globals", 2},
                            {"free", 2},
                            {"unhook", 3},
                            {"globals", 3},
                            {"free", 3},
                            {"unhook", 7},
                            {"globals", 7},
                            {"free", 7}}));
  EXPECT_EQ(worldObj.lastMbrGuid, 0u);
}

TEST_F(WorldMbr, LoadScriptMayDeclineAReferenceButIsNotAskedForGroups) {
  FakeMbrMake(0x21);
  FakeMbrMake(0x22, {}, VKE_MODULE_ID_GROUP);
  worldObj.mbrLoadScriptGuid = 0x99;
  // The script gets the member's identifier as its first argument, and returning false refuses the
  // reference. So 0x21 stays at 1, while the group member 0x22 goes to 2 without an "ask" entry.
  ScriptEntrySet(0x99, [](lua_State* L) {
    gWorldLog.push_back(WorldLogHex("ask", static_cast<uint32_t>(lua_tonumber(L, 1))));
    lua_pushboolean(L, 0);
    return 1;
  });
  VkeWorldMbrLoad(0x21);
  VkeWorldMbrLoad(0x22);
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x21), 1);
  EXPECT_EQ(VkeWorldMbrRefCountGet(0x22), 2);
  EXPECT_EQ(gWorldLog, Log({{"ask", 0x21}}));
}

TEST_F(WorldMbr, IdentifiersOutOfRangeAreIgnored) {
  // 0x7FFF is the last usable slot, so 0x8000 is the first value past it. 0xFFFFFFFF would be -1
  // if treated as signed, and 0 means no member.
  VkeWorldMbrLoad(0x8000);
  VkeWorldMbrUnload(0xFFFFFFFF);
  VkeWorldMbrLoad(0);
  EXPECT_EQ(VkeShellShutdownCheck(), 0);  // no load was attempted
  EXPECT_EQ(VkeWorldMbrTypeGet(0x8001), 0);
}

TEST_F(WorldMbr, TypeChecksFollowTheModule) {
  struct Case {
    uint8_t module;
    int32_t evolve, render;
  } cases[] = {{VKE_MODULE_ID_ACTOR, 1, 1},   {VKE_MODULE_ID_PARTICLE, 1, 1}, {VKE_MODULE_ID_SKY, 1, 1},
               {VKE_MODULE_ID_TERRAIN, 1, 1}, {VKE_MODULE_ID_MAP, 0, 1},      {VKE_MODULE_ID_PRIM, 0, 1},
               {VKE_MODULE_ID_TEXT, 0, 1},    {VKE_MODULE_ID_CAMERA, 0, 0}};
  uint32_t guid = 0x100;
  for (const Case& c : cases) {
    // The increment comes first, so the eight cases use 0x101 to 0x108 and no case replaces an
    // earlier member.
    FakeMbrMake(++guid, {}, c.module);
    // The cast makes a failure print the module as a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(VkeWorldMbrTypeCanEvolveCk(guid), c.evolve) << int(c.module);
    EXPECT_EQ(VkeWorldMbrTypeCanRenderCk(guid), c.render) << int(c.module);
    EXPECT_EQ(VkeWorldMbrTypeGet(guid), c.module);
  }
  EXPECT_EQ(VkeWorldMbrTypeCanRenderCk(0x7000), 0);
}

// ===================== Text forms

TEST(WorldGuidText, WritesFourLowercaseDigitsOfTheLowHalf) {
  EXPECT_STREQ(VkeWorldMbrGuidToStr(0x1A2B), "1a2b");
  // Only the low 16 bits are written, so 0x12345 loses its leading 1.
  EXPECT_STREQ(VkeWorldMbrGuidToStr(0x12345), "2345");
  EXPECT_STREQ(VkeWorldMbrGuidToStr(7), "0007");
}

TEST(WorldGuidText, ReadsFourCharactersByTheTableRule) {
  struct Case {
    const char* text;
    // Letters beyond f do not make the conversion fail: each Q reads as 1 and each z as 0. Reading
    // stops after four characters, so the 5 in "12345" is ignored.
    uint32_t guid;
  } cases[] = {{"1a2b", 0x1A2B}, {"1A2B", 0x1A2B},  {"QQQQ", 0x1111}, {"zzzz", 0},
               {"ffff", 0xFFFF}, {"12345", 0x1234}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(VkeWorldMbrStrToGuid(c.text), c.guid) << c.text;
  EXPECT_EQ(VkeWorldMbrStrToGuid(nullptr), 0u);
}

// Read from the end of a page: the two characters are all that may be touched.
TEST(WorldGuidText, ShortStringIsNotReadPastItsEnd) {
  // The block holds exactly '1', 'f' and the terminator, so reading a fourth character would leave
  // the allocation. Missing digits count as zeros on the right, giving 0x1F00 and not 0x001F.
  auto* text = static_cast<char*>(std::malloc(3));
  std::memcpy(text, "1f", 3);
  EXPECT_EQ(VkeWorldMbrStrToGuid(text), 0x1F00u);
  std::free(text);
}

// ===================== Adjacent actors

TEST_F(WorldMbr, AdjacentActorsWrapAndSkipOtherKinds) {
  FakeMbrMake(5, {}, VKE_MODULE_ID_ACTOR);
  FakeMbrMake(6, {}, VKE_MODULE_ID_CAMERA);
  // With a single actor the walk passes the camera at 6, goes right round and comes back to its
  // start.
  EXPECT_EQ(VkeWorldTransformableMbrNextGet(5), 5u);
  EXPECT_EQ(VkeWorldTransformableMbrPrevGet(5), 5u);
  FakeMbrMake(0x7FFF, {}, VKE_MODULE_ID_ACTOR);
  EXPECT_EQ(VkeWorldTransformableMbrNextGet(0x7FFF), 5u);
  EXPECT_EQ(VkeWorldTransformableMbrNextGet(5), 0x7FFFu);
  EXPECT_EQ(VkeWorldTransformableMbrPrevGet(5), 0x7FFFu);
  EXPECT_EQ(VkeWorldTransformableMbrPrevGet(0), 0x7FFFu);
  // A start outside the registry acts like one before the first slot going forwards and past the
  // last going backwards, so the results are the lowest and highest actors.
  EXPECT_EQ(VkeWorldTransformableMbrNextGet(0x9000), 5u);
  EXPECT_EQ(VkeWorldTransformableMbrPrevGet(0x9000), 0x7FFFu);
}

TEST_F(WorldMbr, AdjacentWalksEndWithNoActorLoaded) {
  FakeMbrMake(6, {}, VKE_MODULE_ID_CAMERA);
  // Without an actor the search has to stop after one round and hand back its argument unchanged,
  // even when that is a camera or out of range.
  for (uint32_t start : {0u, 6u, 0x9000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(VkeWorldTransformableMbrNextGet(start), start);
    EXPECT_EQ(VkeWorldTransformableMbrPrevGet(start), start);
  }
}

}  // namespace

namespace {

// Kept at namespace scope because the log sink below is a lambda without captures and can reach
// nothing local.
std::vector<std::string> gErrors;

TEST_F(WorldMbr, RegistersEveryGlobalWithASignatureItsFunctionFits) {
  VkLogSink old =
      VkLogSinkSet(VK_LOG_ERROR, [](VkLogChannel_, const char* text) { gErrors.push_back(text); });
  VkiWorldModuleRegister();
  // The old sink goes back before anything is checked, so errors logged later do not end up in
  // gErrors.
  VkLogSinkSet(VK_LOG_ERROR, old);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(gErrors.empty()) << gErrors.front();
  const char* const names[] = {"VkgWorldMbrLoad",
                               "VkgWorldMbrUnload",
                               "VkgWorldMbrRefCountGet",
                               "VkgWorldMbrTypeGet",
                               "VkgWorldMbrTypeCanEvolveCk",
                               "VkgWorldMbrTypeCanRenderCk",
                               "VkgWorldMbrGuidToStr",
                               "VkgWorldMbrStrToGuid",
                               "VkgWorldMbrGuidToNum",
                               "VkgWorldMbrNumToGuid",
                               "VkgWorldTransformableMbrNextGet",
                               "VkgWorldTransformableMbrPrevGet",
                               "VkgWorldMemGroupGet",
                               "VkgWorldMemGroupSet",
                               "VkgWorldMemGroupUnload",
                               "VkgWorldRefresh",
                               "VkgWorldMbrLoadEventSet",
                               "VkgWorldMbrLoadCallbackScriptGet",
                               "VkgWorldMbrLoadCallbackScriptSet",
                               "VkgWorldMbrLoadErrorCallbackScriptSet",
                               "VkgWorldMbrLoadErrorDiscNoneCheck",
                               "VkgWorldMbrLoadErrorDiscRetryCheck",
                               "VkgWorldMbrLoadErrorDiscTrayOpenCheck",
                               "VkgWorldMbrLoadErrorDiscWrongCheck",
                               "VkgWorldMbrLoadErrorFatalCheck",
                               "VkgWorldDbCreate",
                               "VkgWorldDbDestroy",
                               "VkgWorldDbDestroyAll"};
  lua_State* L = VkiScriptStateGet();
  for (const char* name : names) {
    lua_getglobal(L, name);
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION) << name;
    // Empties the stack so that values do not pile up from one name to the next.
    lua_settop(L, 0);
  }
}

}  // namespace
