// Motion event scripts that unload actors while VkgModelRender walks the model's clones, evolving
// and drawing each clone's actor: the walk never touches a freed clone or actor.
#include <string>
#include <vector>

#include "Lua/lua.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/Script.h"
#include "Tests/Source/Actor/ActorTestFixture.h"
#include "Tests/Support/LuaChunk.h"
#include "Tools/MbrWriter/MbrCore.h"

namespace {

constexpr uint32_t kScript = 0x7A0, kMotion = 0x782;
constexpr uint32_t kActors[] = {0x770, 0x771, 0x772};

// A motion whose event at 0 calls the script member.
MbrData EventedMotionBytes() {
  std::vector<std::vector<MbrRwKey>> keys(3,
                                          {{0.0f, {0, 0, 0, 1}, {0, 0, 0}}, {1.0f, {0, 0, 0, 1}, {1, 0, 0}}});
  MbrMember m(VKE_MODULE_ID_MOTION);
  m.RefList({kScript});
  MbrMotionIo io;
  io.guid = kMotion;
  io.rigNodeId = 1;
  io.events = {{0.0f, 0}};
  MbrMotionRecord(m, io, MbrRwAnimationChunk(1.0f, keys));
  return m.Bytes();
}

MbrData LeafBytes(uint32_t guid) {
  MbrMember m(VKE_MODULE_ID_RTTI);
  MbrRttiRecord(m, guid, -1);
  return m.Bytes();
}

class ActorScriptTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    VkiRttiModuleBoot();
    VkiScriptModuleBoot();
    VkiScriptShellBoot();
    L_ = VkiScriptStateGet();
    ASSERT_NE(L_, nullptr);
    lua_register(L_, "TestUnload", [](lua_State* L) -> int {
      VkiWorldMbrUnload(uint32_t(lua_tonumber(L, 1)));
      return 0;
    });
    ASSERT_NE(MemberBytesLoad(kScript, LeafBytes(kScript)), 0u);
    ASSERT_NE(MemberBytesLoad(kMotion, EventedMotionBytes()), 0u);
  }
  void TearDown() override {
    VkiScriptShellQuit();
    ActorTest::TearDown();
  }
  // The event script: records its actor, then runs `body` (owner is the actor's identifier).
  void Script(const std::string& body) {
    const std::string src =
        "calls = '' function f07a0(owner, motion) calls = calls .. owner .. ' ' " + body + " end";
    ASSERT_EQ(LuaSourceLoad(L_, src, "=test"), 0);
    lua_call(L_, 0, 0);
  }
  std::string Calls() {
    lua_getglobal(L_, "calls");
    std::string out = lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "";
    lua_settop(L_, 0);
    return out;
  }
  std::string Alive() {
    std::string out;
    for (uint32_t g : kActors)
      if (ActorGet(g) != nullptr) out += std::to_string(g) + " ";
    return out;
  }

  lua_State* L_ = nullptr;
};

// Clones are walked newest first: actors 1906 (0x772), 1905, then 1904.
TEST_F(ActorScriptTest, UnloadsFromEventScriptsInsideModelRender) {
  struct Case {
    const char* what;
    std::string body;
    std::string calls;  // the actors whose events ran, in walk order
    std::string alive;  // the actors left
    bool modelLeft;
  } cases[] = {
      {"each unloads its own actor", "TestUnload(owner)", "1906 1905 1904 ", "", true},
      {"the first unloads the next one: the walk ends there", "if owner == 1906 then TestUnload(1905) end",
       "1906 ", "1904 1906 ", true},
      {"the second unloads the one already drawn", "if owner == 1905 then TestUnload(1906) end",
       "1906 1905 1904 ", "1904 1905 ", true},
      {"the first unloads every actor", "TestUnload(1904) TestUnload(1905) TestUnload(1906)", "1906 ", "",
       true},
      {"the first unloads the model: the actors' references hold it",
       "if owner == 1906 then TestUnload(1888) end", "1906 1905 1904 ", "1904 1905 1906 ", true},
      {"the first lets the model go while two clones remain",
       "if owner == 1906 then TestUnload(1888) TestUnload(1888) TestUnload(1888) TestUnload(1906) end",
       "1906 ", "1904 1905 ", false},
  };
  static_assert(kModel == 1888);
  Pass(64);
  for (const Case& c : cases) {
    if (ModelGet(kModel) == nullptr) {
      ASSERT_NE(Load(kModel, MbrRwArm()), 0u);
    }
    for (uint32_t g : kActors) {
      if (ActorGet(g) == nullptr) {
        ASSERT_NE(Actor(g), nullptr) << c.what;
      }
      VkeActorMotionStopAll(g);
      VkeActorMotionStart(g, kMotion);
    }
    Script(c.body);
    PassBegin();
    VkeModelRender(kModel);
    PassEnd();
    EXPECT_EQ(Calls(), c.calls) << c.what;
    EXPECT_EQ(Alive(), c.alive) << c.what;
    EXPECT_EQ(ModelGet(kModel) != nullptr, c.modelLeft) << c.what;
    // Actors of an unloaded model keep their own clones until they go.
    for (uint32_t g : kActors) VkiWorldMbrUnload(g);
  }
}

}  // namespace
