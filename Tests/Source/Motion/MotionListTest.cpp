// Motion lists: the evolve timeline, loops, priorities, pruning, events and event scripts that
// stop motions or unload their owner in the middle of the walk.
#include "Tests/Source/Motion/MotionTestMembers.h"

namespace {

constexpr uint32_t kScript = 0x7A0;

TEST_F(MotionTest, BlendInPlayBlendOutTimeline) {
  ASSERT_NE(Load({0x710, 4.0f, 0, 0.0f, 0.0f, 2}), 0u);  // partial: nothing prunes it
  MotionSpec b{0x711, 2.0f, 1, 0.5f};
  ASSERT_NE(Load(b), 0u);
  ASSERT_EQ(Start(0x710), 1);
  ASSERT_EQ(Start(0x711), 1);
  VkiMotionListRec_* r = Records()[1];
  ASSERT_EQ(r->guidMotion, 0x711u);
  struct Row {
    float elapsed, ratio;
    int32_t phase;
  } rows[] = {
      {0.25f, 0.5f, MOTION_PHASE_IN},      {0.5f, 1.0f, MOTION_PHASE_PLAYING},
      {0.75f, 1.0f, MOTION_PHASE_PLAYING}, {1.0f, 1.0f, MOTION_PHASE_PLAYING},
      {1.25f, 1.0f, MOTION_PHASE_PLAYING}, {1.5f, 1.0f, MOTION_PHASE_PLAYING},
      {1.75f, 1.0f, MOTION_PHASE_PLAYING}, {2.0f, 1.0f, MOTION_PHASE_OUT},  // held at its last frame
      {2.0f, 0.5f, MOTION_PHASE_OUT},
  };
  for (const Row& row : rows) {
    Step(0.25f);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_FLOAT_EQ(r->elapsedTime, row.elapsed);
    EXPECT_FLOAT_EQ(r->blendRatio, row.ratio) << row.elapsed;
    EXPECT_EQ(r->blendPhase, row.phase) << row.elapsed;
  }
  EXPECT_FLOAT_EQ(r->rwInterpPtr->currentTime, 2.0f);
  Step(0.25f);  // 2.5 s: blended out
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0]->guidMotion, 0x710u);
}

TEST_F(MotionTest, FirstMotionOfAnEmptyListIsFullyInAtOnce) {
  ASSERT_NE(Load({0x710, 2.0f, 0, 1.0f}), 0u);
  ASSERT_EQ(Start(0x710), 1);
  EXPECT_EQ(list_->blendDuration, 0.0f);
  Step(0.1f);
  EXPECT_EQ(list_->blendRatio, 1.0f);
  EXPECT_EQ(list_->blendPhase, MOTION_PHASE_PLAYING);
  EXPECT_EQ(Start(0x799), 0);  // not loaded: nothing added
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(MotionTest, LoopCounts) {
  ASSERT_NE(Load({0x710, 1.0f, 0, 0.0f, 0.0f, 3}), 0u);
  ASSERT_NE(Load({0x711, 1.0f, 3}), 0u);
  ASSERT_EQ(Start(0x710), 1);
  ASSERT_EQ(Start(0x711), 1);
  VkiMotionListRec_* forever = Records()[0];
  VkiMotionListRec_* three = Records()[1];
  for (int32_t i = 0; i < 11; ++i) Step(0.25f);  // 2.75 s
  EXPECT_EQ(three->loopCount, 1);
  EXPECT_EQ(three->blendPhase, MOTION_PHASE_PLAYING);
  EXPECT_FLOAT_EQ(three->elapsedTime, 0.75f);
  Step(0.25f);  // the end of the third play
  EXPECT_EQ(three->blendPhase, MOTION_PHASE_OUT);
  Step(0.25f);
  ASSERT_EQ(Records().size(), 1u);
  for (int32_t i = 0; i < 40; ++i) Step(0.25f);
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_EQ(forever->loopCount, 0);
  // A step longer than the duration wraps once: elapsed stays beyond it and the interpolator clamps.
  Step(3.5f);
  EXPECT_FLOAT_EQ(forever->elapsedTime, 2.75f);
  EXPECT_FLOAT_EQ(forever->rwInterpPtr->currentTime, 1.0f);
}

TEST_F(MotionTest, EqualPrioritiesKeepStartOrderAndFullBodyMotionsPrune) {
  ASSERT_NE(Load({0x710, 2.0f, 0, 0.0f, 5.0f}), 0u);
  ASSERT_NE(Load({0x711, 2.0f, 0, 0.0f, 2.0f}), 0u);
  ASSERT_NE(Load({0x712, 2.0f, 0, 0.0f, 5.0f}), 0u);
  MotionSpec partial{0x713, 2.0f, 0, 0.0f, 3.0f, 2};
  ASSERT_NE(Load(partial), 0u);
  ASSERT_EQ(Start(0x710), 1);
  ASSERT_EQ(Start(0x711), 1);
  ASSERT_EQ(Start(0x712), 1);
  std::vector<VkiMotionListRec_*> r = Records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0]->guidMotion, 0x711u);
  EXPECT_EQ(r[1]->guidMotion, 0x710u);
  EXPECT_EQ(r[2]->guidMotion, 0x712u);
  ASSERT_EQ(Start(0x713), 1);  // between 2 and 5
  // 0x710 starts fully in (first of the list); the others blend in over 0 s at the first step.
  r[1]->weight = 0.5f;  // neither shown whole: nothing is pruned behind them yet
  r[2]->weight = 0.5f;
  Step(0.1f);
  EXPECT_EQ(Records().size(), 4u);
  r[2]->weight = 1.0f;
  Step(0.1f);
  r = Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]->guidMotion, 0x713u);  // the partial motion stays
  EXPECT_EQ(r[1]->guidMotion, 0x712u);
}

TEST_F(MotionTest, VelocityFollowsRatioWeightDirectionAndStep) {
  MotionSpec s{0x710, 2.0f, 0};
  s.velocity = {2, 0, -4};
  ASSERT_NE(Load(s), 0u);
  ASSERT_EQ(Start(0x710), 1);
  list_->weight = 0.5f;
  Step(0.5f);
  EXPECT_FLOAT_EQ(velocity_.x, 0.5f);
  EXPECT_FLOAT_EQ(velocity_.z, -1.0f);
  Step(0.5f, -1.0f);  // backwards: the displacement turns, the interpolator plays from the end
  EXPECT_FLOAT_EQ(velocity_.x, -0.5f);
  EXPECT_FLOAT_EQ(list_->elapsedTime, 1.0f);
  EXPECT_FLOAT_EQ(list_->rwInterpPtr->currentTime, 1.0f);
  Step(0.25f, -1.0f);
  EXPECT_FLOAT_EQ(list_->rwInterpPtr->currentTime, 0.75f);
}

// Event scripts: each call appends "owner:motion" to a Lua table; a C function lets a script stop
// the test's motions or unload the owner.
class MotionEventTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    VkiScriptModuleBoot();
    VkiScriptShellBoot();
    L_ = VkiScriptStateGet();
    self_ = this;
    lua_register(L_, "TestStop", [](lua_State* L) -> int {
      const int what = int(lua_tonumber(L, 1));
      MotionEventTest* t = self_;
      if (what == 1)
        VkiMotionListRecRemove(&t->list_, VkiMotionListFind(t->list_, uint32_t(lua_tonumber(L, 2))));
      if (what == 2) VkiMotionListFree(&t->list_);
      if (what == 3) {
        VkiMotionListFree(&t->list_);
        VkiWorldMbrUnload(kOwner);
      }
      if (what == 4) VkiWorldMbrUnload(uint32_t(lua_tonumber(L, 2)));
      return 0;
    });
    ASSERT_NE(MemberBytesLoad(kScript, LeafBytes(kScript)), 0u);
  }
  void TearDown() override {
    VkiScriptShellQuit();
    MotionTest::TearDown();
  }
  void Script(const std::string& body) {
    const std::string src =
        "calls = {} n = 0 function f07a0(owner, motion) n = n + 1 calls[n] = owner .. ':' .. motion " + body +
        " end";
    ASSERT_EQ(LuaSourceLoad(L_, src, "=test"), 0);
    lua_call(L_, 0, 0);
  }
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    lua_getglobal(L_, "calls");
    for (int i = 1;; ++i) {
      lua_rawgeti(L_, -1, i);
      if (lua_isnil(L_, -1)) break;
      out.push_back(lua_tostring(L_, -1));
      lua_settop(L_, -2);
    }
    lua_settop(L_, 0);
    lua_getglobal(L_, "calls");
    lua_settop(L_, 0);
    const std::string reset = "calls = {} n = 0";
    LuaSourceLoad(L_, reset, "=reset");
    lua_call(L_, 0, 0);
    return out;
  }
  MotionSpec Evented(uint32_t guid, std::vector<float> times, float duration = 2.0f, int32_t loop = 0) {
    MotionSpec s{guid, duration, loop, 0.0f, 0.0f, 2};  // partial: none prunes another
    s.scripts = {kScript};
    for (float t : times) s.events.push_back({t, 1});
    return s;
  }

  lua_State* L_ = nullptr;
  static MotionEventTest* self_;
};
MotionEventTest* MotionEventTest::self_ = nullptr;

TEST_F(MotionEventTest, EventWindowsAreInclusiveAtBothEnds) {
  Script("");
  ASSERT_NE(Load(Evented(0x710, {0.0f, 1.0f, 1.5f})), 0u);
  ASSERT_EQ(Start(0x710), 1);
  Step(0.5f);  // [0, 0.5]
  EXPECT_EQ(Calls(), std::vector<std::string>{"2032:1808"});
  Step(0.5f);  // [0.5, 1.0]
  EXPECT_EQ(Calls(), std::vector<std::string>{"2032:1808"});
  Step(0.4f);  // [1.0, 1.4]: the 1.0 event again
  EXPECT_EQ(Calls().size(), 1u);
  Step(0.1f);  // [1.4, 1.5]
  EXPECT_EQ(Calls().size(), 1u);
  Step(0.5f);  // [1.5, 2.0], then the wrap fires [0, 0]
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(MotionEventTest, NegativeSpeedFollowsElapsedTime) {
  Script("");
  ASSERT_NE(Load(Evented(0x710, {0.25f, 1.75f})), 0u);
  ASSERT_EQ(Start(0x710), 1);
  list_->speed = -1.0f;
  Step(0.5f);
  EXPECT_EQ(Calls().size(), 1u);  // 0.25 on the elapsed time, though the pose shows 1.5
  EXPECT_FLOAT_EQ(list_->rwInterpPtr->currentTime, 1.5f);
}

TEST_F(MotionEventTest, ScriptsThatStopMotionsOrUnloadTheOwnerMidWalk) {
  struct Case {
    const char* what;
    std::string body;
    size_t left;  // records alive after the step (the owner's list)
    size_t calls;
  } cases[] = {
      {"stops its own motion", "if motion == 1808 then TestStop(1, motion) end", 2, 3},
      {"stops the next motion", "if motion == 1808 then TestStop(1, 1809) end", 2, 2},
      {"stops all", "TestStop(2)", 0, 1},
      {"unloads the owner", "TestStop(3)", 0, 1},
      {"unloads the motion", "if motion == 1808 then TestStop(4, motion) end", 2, 3},
  };
  for (const Case& c : cases) {
    Script(c.body);
    ASSERT_NE(MemberBytesLoad(kOwner, LeafBytes(kOwner)), 0u);
    for (uint32_t g : {0x710u, 0x711u, 0x712u}) {
      if (MotionGet(g) == nullptr) {
        ASSERT_NE(Load(Evented(g, {0.0f})), 0u);
      }
      ASSERT_EQ(Start(g), 1);
    }
    ASSERT_EQ(Records().size(), 3u);
    Owner()->ts.usec += 100000;
    VkeObjHdrRec_* owner = Owner();
    velocity_ = {7, 7, 7};
    VkiMotionListEvolve(&list_, owner, 1.0f, &velocity_);
    EXPECT_EQ(Calls().size(), c.calls) << c.what;
    EXPECT_EQ(Records().size(), c.left) << c.what;
    if (VkiWorldMbrGet(kOwner) == nullptr) {
      EXPECT_EQ(velocity_.x, 7.0f) << c.what;
    }
    VkiMotionListFree(&list_);
  }
}

}  // namespace
