// Events: firing order, ring rotation, automatic firing, unsubscribing and scripts that change
// things while an event fires.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Os/OsTime.h"
#include "Source/Clock/Clock.h"
#include "Source/Event/Event.h"
#include "Source/Event/EventLocal.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Shell/Shell.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCore.h"

namespace {

// No member is loaded under the two script guids; the tests only look for them in the recorded
// calls.
constexpr uint32_t kEvent = 0x100, kPre = 0x1A0, kPost = 0x1B0;

using Call = std::tuple<uint32_t, uint32_t, uint32_t>;  // script, event, subscriber
// Calls in the order they were made. Pre and post scripts are recorded with subscriber 0.
std::vector<Call> gCalls;
// Stands in for the body of a script: a test sets it to unload members while the firing is still
// going on.
std::function<void(const Call&)> gOnCall;

// Installed as the call-out hook, so it runs in place of the script. The call is stored before
// gOnCall runs, and gOnCall gets a reference into gCalls, so it must not add to or clear that
// vector while it still uses the reference.
void Record(uint32_t script, uint32_t event, uint32_t subscriber) {
  gCalls.emplace_back(script, event, subscriber);
  if (gOnCall) gOnCall(gCalls.back());
}

// Gives each subscriber its own script guid, 0x13 giving 0x313, so a recorded call shows whether
// script and subscriber were paired correctly.
uint32_t ScriptOf(uint32_t subscriber) {
  return 0x300 + subscriber;
}

// The script ids are positions in the member's reference list, not guids: 0 and 1 pick kPre and
// kPost from the list that LoadEvent writes.
MbrEventIo EventIo(int32_t fireQty, int32_t cycleAmt, int32_t autofire = 0, float interval = 0.0f) {
  MbrEventIo io;
  io.guid = kEvent;
  io.autofire = autofire;
  io.interval = interval;
  io.preScriptId = 0;
  io.postScriptId = 1;
  io.fireQty = fireQty;
  io.cycleAmt = cycleAmt;
  return io;
}

// The order of the reference list must match the script ids set in EventIo. The guid comes from
// io, so a test can load a second event by changing that field.
void LoadEvent(const MbrEventIo& io) {
  MbrMember m(VKE_MODULE_ID_EVENT);
  m.RefList({kPre, kPost});
  MbrEventRecord(m, io);
  ASSERT_NE(MemberBytesLoad(io.guid, m.Bytes()), 0u);
}

// A subscriber: a type member whose reference list holds its script, subscribing in its own file
// to each listed event.
uint32_t LoadSubscriber(uint32_t guid, std::vector<uint32_t> events = {kEvent}) {
  MbrMember m(VKE_MODULE_ID_RTTI);
  std::vector<uint32_t> refs = {ScriptOf(guid)};
  std::vector<std::pair<int32_t, int32_t>> subs;
  // Slot 0 holds the script, so events start at slot 1. The size is taken before the push, which
  // makes it the slot the event is about to get: for two events the pairs are (1, 0) and (2, 0).
  for (uint32_t e : events) {
    subs.emplace_back(static_cast<int32_t>(refs.size()), 0);
    refs.push_back(e);
  }
  m.RefList(refs);
  MbrRttiRecord(m, guid, -1);
  MbrEventSubscriptions(m, guid, subs);
  return MemberBytesLoad(guid, m.Bytes());
}

// Leaves out the pre and post calls, so tests of ring order compare subscribers alone.
std::vector<uint32_t> Subscribers() {
  std::vector<uint32_t> out;
  for (auto& [script, event, sub] : gCalls) {
    if (sub != 0) out.push_back(sub);
  }
  return out;
}

class EventTest : public ::testing::Test {
 protected:
  // gCalls and gOnCall are globals that outlive a test, so they are reset along with the world.
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiRttiModuleBoot();
    VkiEventModuleBoot();
    EventCallOutHookSet(Record);
    gCalls.clear();
    gOnCall = nullptr;
  }
  // The hook stays set while the world is destroyed, so gOnCall is emptied first; a call made
  // during the teardown would then only be recorded.
  void TearDown() override {
    gOnCall = nullptr;
    VkiWorldMbrDestroyAll();
    EventCallOutHookSet(nullptr);
  }
};

TEST_F(EventTest, FiresPreThenSubscribersNewestFirstThenPost) {
  // A fire quantity of 0 calls every subscriber once, and a cycle amount of 0 leaves the ring's
  // start where it is.
  LoadEvent(EventIo(0, 0));
  for (uint32_t s : {0x11u, 0x12u, 0x13u}) ASSERT_NE(LoadSubscriber(s), 0u);
  VkeEventFire(kEvent);
  std::vector<Call> expected = {{kPre, kEvent, 0},
                                {ScriptOf(0x13), kEvent, 0x13},
                                {ScriptOf(0x12), kEvent, 0x12},
                                {ScriptOf(0x11), kEvent, 0x11},
                                {kPost, kEvent, 0}};
  EXPECT_EQ(gCalls, expected);
}

TEST_F(EventTest, RingRotationTable) {
  // fireQty is the number of calls per firing, and cycleAmt is how far the start moves afterwards.
  // With 5 calls on a ring of two, the first firing gives 12 11 12 11 12, then the start moves one
  // step and the second gives 11 12 11 12 11. A step of -1 goes from 0x13 back round to 0x11.
  struct Case {
    int32_t fireQty, cycleAmt, subscribers, firings;
    std::vector<uint32_t> order;
  } cases[] = {
      {1, 1, 3, 4, {0x13, 0x12, 0x11, 0x13}},
      {5, 1, 2, 2, {0x12, 0x11, 0x12, 0x11, 0x12, 0x11, 0x12, 0x11, 0x12, 0x11}},
      {1, -1, 3, 3, {0x13, 0x11, 0x12}},
      {1, 4, 3, 2, {0x13, 0x12}},  // 4 steps round a ring of 3 is one step
  };
  for (const Case& c : cases) {
    // Each case needs a fresh ring, since rotation and subscribers would carry over from the case
    // before.
    VkiWorldMbrDestroyAll();
    gCalls.clear();
    LoadEvent(EventIo(c.fireQty, c.cycleAmt));
    for (int32_t i = 0; i < c.subscribers; ++i) ASSERT_NE(LoadSubscriber(0x11 + i), 0u);
    for (int32_t f = 0; f < c.firings; ++f) VkeEventFire(kEvent);
    EXPECT_EQ(Subscribers(), c.order) << c.fireQty << "/" << c.cycleAmt;
  }
}

TEST_F(EventTest, AutomaticFiringFollowsGameTime) {
  VkiClockModuleBoot();
  const OSTime frame = OSMicrosecondsToTicks(100000);
  VkiClockModuleTimestepProfile(2);  // without an average every frame counts as 0
  // These frames give the clock's average real timesteps to work with before any case starts
  // counting.
  for (int i = 0; i < 3; ++i) {
    OSHostTimeAdvance(frame);
    VkeClockModuleRefresh();
  }
  // Twelve frames make 1.2 s, so an interval of 0.5 s fits twice. An interval of 0 or less fires
  // on every frame. Autofire values 0 and 2 do not fire by themselves.
  struct Case {
    int32_t autofire;
    float interval;
    int fires;  // over 12 frames of 0.1 s
  } cases[] = {{1, 0.5f, 2}, {1, 0.0f, 12}, {1, -1.0f, 12}, {2, 0.0f, 0}, {0, 0.5f, 0}};
  for (const Case& c : cases) {
    VkiWorldMbrDestroyAll();
    gCalls.clear();
    LoadEvent(EventIo(0, 0, c.autofire, c.interval));
    VkeEventIntervalReset(kEvent);
    for (int i = 0; i < 12; ++i) {
      // The order matters: host time moves, the clock picks it up, and then the events look at the
      // clock.
      OSHostTimeAdvance(frame);
      VkeClockModuleRefresh();
      VkiEventRefresh();
    }
    // The event has no subscribers, so one firing records exactly two calls, pre and post.
    EXPECT_EQ(static_cast<int>(gCalls.size()) / 2, c.fires) << c.autofire << " " << c.interval;
  }
  // The event of the last case is still loaded. It now gets an interval shorter than one frame and
  // automatic firing, so the suspended game clock is what keeps it quiet.
  VkeClockGameSuspend();
  gCalls.clear();
  VkeEventIntervalSet(kEvent, 0.05f);
  VkeEventIntervalReset(kEvent);
  VkeEventAutoFireEnable(kEvent);
  for (int i = 0; i < 5; ++i) {
    OSHostTimeAdvance(frame);
    VkeClockModuleRefresh();
    VkiEventRefresh();
  }
  EXPECT_TRUE(gCalls.empty());
  // Resumed so that later tests do not start with a stopped game clock.
  VkeClockGameResume();
}

TEST_F(EventTest, DestroyingSubscribersEmptiesTheRing) {
  LoadEvent(EventIo(0, 0));
  ASSERT_NE(LoadSubscriber(0x11), 0u);
  ASSERT_NE(LoadSubscriber(0x12), 0u);
  // 0x12 is the newest subscriber and so the start of the ring; its removal must hand the start on
  // to 0x11.
  VkiWorldMbrUnload(0x12);
  VkeEventFire(kEvent);
  EXPECT_EQ(Subscribers(), std::vector<uint32_t>{0x11});
  VkiWorldMbrUnload(0x11);
  EventObj_* event = EventGet(kEvent);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->mbrListPtr, nullptr);
  EXPECT_EQ(event->mbrQty, 0);
  // With no subscribers the fire quantity stays 0, whatever is asked for.
  VkeEventFireQtySet(kEvent, 10);
  EXPECT_EQ(event->fireQty, 0);
}

TEST_F(EventTest, BadSubscriptionBlocksFailAndLeaveRingsAsTheyWere) {
  LoadEvent(EventIo(0, 0));
  ASSERT_NE(LoadSubscriber(0x11), 0u);
  // The second event of the block is not loaded.
  EXPECT_EQ(LoadSubscriber(0x12, {kEvent, 0x7F0}), 0u);
  VkeShellModeSet(SHELL_MODE_RUN);
  // The block's first entry, for kEvent, was valid, yet it must not stay in the ring once the
  // second one fails.
  EXPECT_EQ(EventGet(kEvent)->mbrQty, 1);
  uint32_t guid = 0x20;
  // The record is written field by field so that its count can disagree with the single pair that
  // follows. Each try uses a new guid.
  for (int32_t qty : {0, -1, 0x10000000}) {
    MbrMember m(VKE_MODULE_ID_RTTI);
    m.RefList({kEvent});
    MbrRttiRecord(m, guid, -1);
    m.Record(VKE_MODULE_ID_EVENT).U8(1).U32(guid).S32(qty).S32(0).S32(0);
    EXPECT_EQ(MemberBytesLoad(guid, m.Bytes()), 0u) << qty;
    VkeShellModeSet(SHELL_MODE_RUN);
    ++guid;
  }
  gCalls.clear();
  VkeEventFire(kEvent);
  EXPECT_EQ(Subscribers(), std::vector<uint32_t>{0x11});
}

TEST_F(EventTest, TwoBlocksForOneSubscriberMerge) {
  LoadEvent(EventIo(0, 0));
  MbrEventIo second = EventIo(0, 0);
  second.guid = 0x101;
  LoadEvent(second);
  MbrMember m(VKE_MODULE_ID_RTTI);
  m.RefList({ScriptOf(0x11), kEvent, 0x101});
  MbrRttiRecord(m, 0x11, -1);
  // Slot 1 is kEvent and slot 2 is 0x101. The two blocks hold one and two entries, three in all,
  // so kEvent calls 0x11 twice and 0x101 calls it once.
  MbrEventSubscriptions(m, 0x11, {{1, 0}});
  MbrEventSubscriptions(m, 0x11, {{2, 0}, {1, 0}});
  ASSERT_NE(MemberBytesLoad(0x11, m.Bytes()), 0u);
  EXPECT_EQ(VkiWorldMbrGet(0x11)->eventQty, 3);
  VkeEventFire(kEvent);
  VkeEventFire(0x101);
  EXPECT_EQ(Subscribers(), (std::vector<uint32_t>{0x11, 0x11, 0x11}));
  // One unload must take out the entries of both blocks, including the two that sit in the same
  // ring.
  VkiWorldMbrUnload(0x11);
  EXPECT_EQ(EventGet(kEvent)->mbrQty, 0);
  EXPECT_EQ(EventGet(0x101)->mbrQty, 0);
}

TEST_F(EventTest, ScriptsThatDestroyThingsMidFiring) {
  LoadEvent(EventIo(0, 1));
  for (uint32_t s : {0x11u, 0x12u, 0x13u}) ASSERT_NE(LoadSubscriber(s), 0u);
  // 0x13 is called first and destroys 0x12: the walk stops, the post script still runs.
  gOnCall = [](const Call& c) {
    if (std::get<2>(c) == 0x13) VkiWorldMbrUnload(0x12);
  };
  // 0x11 is still subscribed but is not reached, because the ring changed under the walk.
  VkeEventFire(kEvent);
  EXPECT_EQ(Subscribers(), std::vector<uint32_t>{0x13});
  EXPECT_EQ(std::get<0>(gCalls.back()), kPost);
  // A subscriber's script that destroys the event ends the firing there.
  gCalls.clear();
  gOnCall = [](const Call& c) {
    // The pre script has subscriber 0 and is let through, so the event goes away in the middle of
    // the ring. One unload may not drop every reference, hence the repeated calls; the lookup
    // after the firing proves it is gone.
    if (std::get<2>(c) != 0) VkiWorldMemGroupDestroy(0), VkiWorldMbrUnload(kEvent), VkiWorldMbrUnload(kEvent);
  };
  VkeEventFire(kEvent);
  EXPECT_EQ(EventGet(kEvent), nullptr);
  EXPECT_NE(std::get<0>(gCalls.back()), kPost);
}

TEST_F(EventTest, UnsubscribingFromAnotherEventMidFiringKeepsTheWalkGoing) {
  LoadEvent(EventIo(0, 0));
  MbrEventIo other = EventIo(0, 0);
  other.guid = 0x101;
  LoadEvent(other);
  for (uint32_t s : {0x11u, 0x12u, 0x13u}) ASSERT_NE(LoadSubscriber(s), 0u);
  ASSERT_NE(LoadSubscriber(0x21, {0x101}), 0u);
  // 0x21 listens only to the other event: its ring changes, this one's does not.
  gOnCall = [](const Call& c) {
    if (std::get<2>(c) == 0x13) VkiWorldMbrUnload(0x21);
  };
  // Unlike a removal from the ring being walked, this one must not cut the firing short.
  VkeEventFire(kEvent);
  EXPECT_EQ(Subscribers(), (std::vector<uint32_t>{0x13, 0x12, 0x11}));
  EXPECT_EQ(EventGet(0x101)->mbrQty, 0);
}

TEST_F(EventTest, ReloadedEventIsNotTouchedBySubscribersOfTheOldOne) {
  LoadEvent(EventIo(0, 0));
  ASSERT_NE(LoadSubscriber(0x11), 0u);
  while (EventGet(kEvent) != nullptr) VkiWorldMbrUnload(kEvent);  // drop every reference
  // Same guid, new object: anything 0x11 still held from the first event would now be stale.
  LoadEvent(EventIo(0, 0));
  ASSERT_NE(LoadSubscriber(0x12), 0u);
  VkiWorldMbrUnload(0x11);  // its entry was detached when the first event went
  // If unloading 0x11 had also counted against the new event, this would be 0.
  EXPECT_EQ(EventGet(kEvent)->mbrQty, 1);
  VkeEventFire(kEvent);
  EXPECT_EQ(Subscribers(), std::vector<uint32_t>{0x12});
}

}  // namespace
