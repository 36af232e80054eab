// The step's script call-outs driven through script members and the real call-out path: the
// sub-step, birth-position, position, size and colour scripts; a failing script (logged with its
// member, the step carries on) and a script that unloads its emitter in the middle of the step.
#include <cstdio>
#include <string>
#include <vector>

#include "Base/Log.h"
#include "Lua/lua.h"
#include "Tests/Source/Particle/ParticleTestFixture.h"
#include "Tests/Support/LuaChunk.h"

namespace {

constexpr int64_t kMs = 1000;
constexpr uint32_t kScript = 0x3F1;  // the emitter's one script, reference slot 0

std::vector<std::string> gErrors;

// Three births in the first step, with a colour and a size per particle so those call-outs run.
MbrParticleIo CallOutEmitterBase() {
  MbrParticleIo io;
  io.guid = 0x300;  // the fixture's emitter
  io.qtyTotal = 3;
  io.qtyActive = 3;
  io.emitQty = 3;
  io.lifespan = 10.0f;
  io.clrDeath = {0, 0, 0, 0};
  io.sizeDeath = {4, 4};
  return io;
}

class ParticleScriptFixture : public ParticleFixture {
 protected:
  void SetUp() override {
    ParticleFixture::SetUp();
    VkiScriptModuleBoot();
    VkiWorldModuleRegister();
    VkiTransformModuleRegister();
    VkiParticleModuleRegister();
    gErrors.clear();
    oldSink_ = VkLogSinkSet(VK_LOG_ERROR, [](VkLogChannel_, const char* text) { gErrors.push_back(text); });
    Lua("n = 0; calls = {}");
  }
  void TearDown() override {
    VkLogSinkSet(VK_LOG_ERROR, oldSink_);
    ParticleFixture::TearDown();
  }

  static void Lua(const std::string& source) {
    lua_State* L = VkiScriptStateGet();
    ASSERT_EQ(LuaSourceLoad(L, source, "=test"), 0) << source;
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
  }
  // A script member whose entry function (f03f1 for kScript) has this body and these parameters.
  static void ScriptLoad(const std::string& params, const std::string& body, uint32_t guid = kScript) {
    char name[8];
    std::snprintf(name, sizeof name, "f%04x", guid);
    const std::string source = "function " + std::string(name) + "(" + params + ") " + body + " end";
    MbrMember m(VKE_MODULE_ID_SCRIPT);
    m.Record(VKE_MODULE_ID_SCRIPT)
        .U8(1)
        .U32(guid)
        .S32(-1)
        .U32(uint32_t(source.size()))
        .Append(std::vector<uint8_t>(source.begin(), source.end()));
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  // The numbers the script recorded, one row per call (strings as 1000 + their first letter).
  static std::vector<std::vector<double>> Calls() {
    lua_State* L = VkiScriptStateGet();
    std::vector<std::vector<double>> out;
    lua_getglobal(L, "calls");
    for (int i = 1;; ++i) {
      lua_rawgeti(L, -1, i);
      if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      std::vector<double> row;
      for (int k = 1;; ++k) {
        lua_rawgeti(L, -1, k);
        if (lua_isnil(L, -1)) {
          lua_pop(L, 1);
          break;
        }
        row.push_back(lua_type(L, -1) == LUA_TSTRING ? 1000.0 + lua_tostring(L, -1)[0] : lua_tonumber(L, -1));
        lua_pop(L, 1);
      }
      out.push_back(row);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    Lua("n = 0; calls = {}");
    return out;
  }
  static int ErrorsNaming(const char* what) {
    int k = 0;
    for (const std::string& e : gErrors) k += e.find(what) != std::string::npos ? 1 : 0;
    return k;
  }

 private:
  VkLogSink oldSink_ = nullptr;
};

// Each birth of a backlog runs the sub-step script after its move, so a script that shifts the
// emitter shifts that birth and every later one; a backlog below one runs it once for the rest.
TEST_F(ParticleScriptFixture, SubStepScriptRunsBeforeEachBirth) {
  ScriptLoad("g, dt", "n = n + 1; calls[n] = {g, dt}; VkgTransformPosWsChg(g, 0, 5, 0)");
  MbrParticleIo io = Emitter();
  io.emitVel = {100, 0, 0};
  io.lifespan = 10.0f;
  io.emitQty = 0;
  io.emitEvolveScriptId = 0;
  ASSERT_NE(Load(io, {kScript}), 0u);
  Step(0);
  Calls();
  ParticleObj_* p = P();
  p->emitQtyTank = 3.7f;
  p->emitQtyLeft = 10.0f;
  p->delayLeft = 100.0f;
  const float y0 = VkeTransformPosWsGet(kEmitter)->y;
  Step(30 * kMs);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 3u);
  for (const auto& c : calls) {
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], double(kEmitter));
    EXPECT_NEAR(c[1], 0.01, 1e-6);
  }
  ASSERT_EQ(Live(), 3);
  for (int i = 0; i < 3; ++i) {
    const RwV3d* pos = TankField<RwV3d>(rpPTANKLFLAGPOSITION, i);
    EXPECT_NEAR(pos->x, 1.0f * float(i + 1), 1e-4f) << "birth " << i;
    EXPECT_EQ(pos->y, y0 + 5.0f * float(i + 1)) << "birth " << i << " follows its own sub-step script";
  }
  p->emitQtyTank = 0.25f;
  p->emitQtyLeft = 0.0f;
  Step(100 * kMs);
  const auto rest = Calls();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_NEAR(rest[0][1], 0.075, 1e-6) << "the step's remaining fraction";
  EXPECT_EQ(VkeTransformPosWsGet(kEmitter)->y, y0 + 20.0f);
  EXPECT_TRUE(gErrors.empty()) << gErrors.front();
}

// The script area: the script's offset for slot n, turned by the emitter's orientation; a script
// that returns no offset or fails leaves the birth at the emitter.
TEST_F(ParticleScriptFixture, BirthPositionScriptPlacesEachSlot) {
  struct Row {
    const char* name;
    const char* body;
    bool offset;
    int errors;
  } table[] = {
      {"an offset per slot", "n = n + 1; calls[n] = {g, slot}; return 10 + slot, 2, 3", true, 0},
      {"no offset", "n = n + 1; calls[n] = {g, slot}", false, 0},
      {"a failing script", "n = n + 1; calls[n] = {g, slot}; return noArea.x", false, 3},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    VkiWorldMbrDestroyAll();
    gErrors.clear();
    ScriptLoad("g, slot", row.body);
    MbrParticleIo io = Emitter();
    io.emitAreaType = 3;
    io.emitScriptId = 0;
    io.emitQty = 3;
    io.spatial.pos = {100, 0, 0};
    io.spatial.orient = {0, 180, 0};  // turns an offset to (-x, y, -z)
    ASSERT_NE(Load(io, {kScript}), 0u);
    Step(0);
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[i], (std::vector<double>{double(kEmitter), double(i)}));
    ASSERT_EQ(Live(), 3) << "the births go on";
    for (int i = 0; i < 3; ++i) {
      const RwV3d* pos = TankField<RwV3d>(rpPTANKLFLAGPOSITION, i);
      EXPECT_NEAR(pos->x, row.offset ? 100.0f - float(10 + i) : 100.0f, 1e-4f) << i;
      EXPECT_NEAR(pos->y, row.offset ? 2.0f : 0.0f, 1e-4f) << i;
      EXPECT_NEAR(pos->z, row.offset ? -3.0f : 0.0f, 1e-4f) << i;
    }
    EXPECT_EQ(ErrorsNaming("script error in member 03f1"), row.errors);
    EXPECT_EQ(ErrorsNaming("noArea"), row.errors) << "the script's own message";
  }
}

// Position, size and colour scripts on the interleaved tank: each particle's own age and birth
// values go in, its result lands in its own record, in that order of the three; the position
// results make the draw sphere.
TEST_F(ParticleScriptFixture, EvolveScriptsWriteEachParticle) {
  ScriptLoad("g, life, age, a, b, c, d",
             "n = n + 1; "
             "if d then calls[n] = {'c', g, life, age}; return c, b, a, age * 100 + life end "
             "if c then calls[n] = {'p', g, life, age}; return a + 1, b, age * 8 end "
             "calls[n] = {'s', g, life, age}; return a + age * 4, b * 2");
  MbrParticleIo io = Emitter();
  io.qtyTotal = 3;
  io.qtyActive = 3;
  io.emitQty = 3;
  io.deathspan = 2;  // never die: the ages stay as set
  io.lifespan = 2.0f;
  io.clrBirth = {10, 20, 30, 40};
  io.clrDeath = {0, 0, 0, 0};
  io.sizeBirth = {8, 6};
  io.sizeDeath = {1, 1};
  io.clrEvolveScriptId = 0;
  io.sizeEvolveScriptId = 0;
  io.posEvolveScriptId = 0;
  ASSERT_NE(Load(io, {kScript}), 0u);
  ASSERT_EQ(P()->dataFlags & 0x7u, 0x7u);
  Step(0);
  ASSERT_EQ(Live(), 3);
  Calls();
  for (int i = 0; i < 3; ++i) P()->coreArr[i].age = 0.25f * float(i + 1);
  Step(0);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 9u);
  const char order[] = "pppsssccc";
  for (size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(calls[k][0], 1000.0 + order[k]) << "call " << k;
    EXPECT_EQ(calls[k][1], double(kEmitter));
    EXPECT_EQ(calls[k][2], 2.0);
    EXPECT_EQ(calls[k][3], 0.25 * double(k % 3 + 1)) << "call " << k;
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const float age = 0.25f * float(i + 1);
    const RwV3d* pos = TankField<RwV3d>(rpPTANKLFLAGPOSITION, i);
    EXPECT_EQ(pos->x, 2.0f) << "one unit a step from where the particle was";
    EXPECT_EQ(pos->z, age * 8.0f);
    const RwV2d* size = TankField<RwV2d>(rpPTANKLFLAGSIZE, i);
    EXPECT_EQ(size->x, 8.0f + age * 4.0f) << "from the birth size";
    EXPECT_EQ(size->y, 12.0f);
    const RwRGBA* c = TankField<RwRGBA>(rpPTANKLFLAGCOLOR, i);
    EXPECT_EQ(c->red, 30);
    EXPECT_EQ(c->green, 20);
    EXPECT_EQ(c->blue, 10);
    EXPECT_EQ(c->alpha, uint8_t(age * 100.0f + 2.0f));
  }
  const RwSphere s = ParticleSysSphereGet(P());
  EXPECT_EQ(s.center.x, 1.0f);
  EXPECT_EQ(s.center.z, 3.0f);
  EXPECT_EQ(s.radius, 3.0f) << "the box from the emitter over the scripted positions";
  EXPECT_TRUE(gErrors.empty()) << gErrors.front();

  // Matrix mode: the position script moves each matrix's position row.
  VkiWorldMbrDestroyAll();
  ScriptLoad("g, life, age, x, y, z", "return x + 5, y - 1, z");
  io = Emitter();
  io.hasMatrix = 1;
  io.qtyActive = 2;
  io.emitQty = 2;
  io.posEvolveScriptId = 0;
  io.spatial.pos = {10, 20, 30};
  ASSERT_NE(Load(io, {kScript}), 0u);
  Step(0);
  ASSERT_EQ(Live(), 2);
  for (int i = 0; i < 2; ++i) {
    const RwMatrix* m = TankField<RwMatrix>(rpPTANKLFLAGMATRIX, i);
    EXPECT_EQ(m->pos.x, 15.0f) << i;
    EXPECT_EQ(m->pos.y, 19.0f) << i;
    EXPECT_EQ(m->pos.z, 30.0f) << i;
  }
}

// The script setters re-point the slot the record names, so the next step runs the new script;
// an emitter whose record names no slot for that script keeps running none.
TEST_F(ParticleScriptFixture, ScriptSettersRepointTheRecordsSlot) {
  ScriptLoad("g, life, age, r, gr, b, a", "n = n + 1; calls[n] = {1}; return 1, 1, 1, 1");
  ScriptLoad("g, life, age, r, gr, b, a", "n = n + 1; calls[n] = {2}; return 2, 2, 2, 2", 0x3F2);
  MbrParticleIo io = CallOutEmitterBase();
  io.clrEvolveScriptId = 0;
  ASSERT_NE(Load(io, {kScript}), 0u);
  Step(0);
  EXPECT_EQ(Calls(), (std::vector<std::vector<double>>(3, {1.0})));
  Lua("VkgParticleColorEvolveScriptSet(768, 1010)");
  Step(10 * kMs);
  EXPECT_EQ(Calls(), (std::vector<std::vector<double>>(3, {2.0})));
  EXPECT_EQ(TankField<RwRGBA>(rpPTANKLFLAGCOLOR, 2)->red, 2);
  EXPECT_EQ(VkeWorldMbrRefCountGet(kScript), 1) << "the old script's reference is given back";
  // No slot in the record: the setter has nowhere to put the script.
  VkiWorldMbrDestroyAll();
  ScriptLoad("g, life, age, r, gr, b, a", "n = n + 1; calls[n] = {2}; return 2, 2, 2, 2", 0x3F2);
  ASSERT_NE(Load(CallOutEmitterBase()), 0u);
  Lua("VkgParticleColorEvolveScriptSet(768, 1010)");
  Step(0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(TankField<RwRGBA>(rpPTANKLFLAGCOLOR, 0)->red, 255) << "the default colour step";
  EXPECT_TRUE(gErrors.empty()) << gErrors.front();
}

struct CallOutRow {
  const char* name;
  const char* params;
  void (*set)(MbrParticleIo&);
};

// One emitter for each call-out, its script in slot 0.
const CallOutRow kCallOuts[] = {
    {"sub-step", "g, dt", [](MbrParticleIo& io) { io.emitEvolveScriptId = 0; }},
    {"birth position", "g, slot",
     [](MbrParticleIo& io) {
       io.emitAreaType = 3;
       io.emitScriptId = 0;
     }},
    {"position", "g, life, age, x, y, z", [](MbrParticleIo& io) { io.posEvolveScriptId = 0; }},
    {"size", "g, life, age, x, y", [](MbrParticleIo& io) { io.sizeEvolveScriptId = 0; }},
    {"colour", "g, life, age, r, gr, b, a", [](MbrParticleIo& io) { io.clrEvolveScriptId = 0; }},
};

MbrParticleIo CallOutEmitter(const CallOutRow& row) {
  MbrParticleIo io = CallOutEmitterBase();
  row.set(io);
  return io;
}

// A failing script is logged with its member at every call; the step finishes its births and the
// later callbacks, and the next step runs as well.
TEST_F(ParticleScriptFixture, AFailingScriptIsLoggedAndTheStepGoesOn) {
  for (const CallOutRow& row : kCallOuts) {
    SCOPED_TRACE(row.name);
    VkiWorldMbrDestroyAll();
    gErrors.clear();
    ScriptLoad(row.params, "n = n + 1; calls[n] = {n}; return broken.x");
    Calls();
    ASSERT_NE(Load(CallOutEmitter(row), {kScript}), 0u);
    Step(0);
    ASSERT_NE(P(), nullptr);
    EXPECT_EQ(Live(), 3);
    const int calls = int(Calls().size());
    EXPECT_GE(calls, 1);
    EXPECT_EQ(ErrorsNaming("script error in member 03f1"), calls);
    EXPECT_EQ(ErrorsNaming("broken"), calls) << gErrors.front();
    // The default colour step still ran after a failing position or size script.
    if (std::string(row.name) != "colour") {
      EXPECT_EQ(TankField<RwRGBA>(rpPTANKLFLAGCOLOR, 0)->red, 255) << "the colour callback ran";
    }
    Step(10 * kMs);
    EXPECT_NE(P(), nullptr);
    EXPECT_EQ(Live(), 3);
  }
}

// A script that evolves and draws its own emitter (nothing: it is in its step) and then unloads
// it: the step ends after that call-out and frees the emitter; under the sanitizers nothing uses
// it afterwards, and the script member it referenced stays loaded.
TEST_F(ParticleScriptFixture, AScriptThatUnloadsItsEmitterEndsTheStep) {
  for (const CallOutRow& row : kCallOuts) {
    SCOPED_TRACE(row.name);
    VkiWorldMbrDestroyAll();
    gErrors.clear();
    ScriptLoad(
        row.params,
        "n = n + 1; calls[n] = {VkgParticleLiveQtyGet(g)}; VkgParticleEvolve(g); VkgParticleRender(g); "
        "VkgWorldMbrUnload(g); VkgParticleEvolve(g); VkgParticleStatusActiveSet(g)");
    ASSERT_NE(Load(CallOutEmitter(row), {kScript}), 0u);
    Step(0);
    EXPECT_EQ(Calls().size(), 1u) << "no inner step ran the script again, and none ran after the unload";
    EXPECT_EQ(P(), nullptr);
    EXPECT_EQ(VkiWorldMbrGet(kEmitter), nullptr);
    ASSERT_NE(VkiWorldMbrGet(kScript), nullptr);
    EXPECT_TRUE(gErrors.empty()) << gErrors.front();
    Step(10 * kMs);
    EXPECT_TRUE(Calls().empty());
  }
}

}  // namespace
