// Teams over the real shell screen and renderer world, from writer-made member streams: a
// dictionary of three elements, a three-node rig, two motions, two players and a team of three
// slots with slot 1 empty, its level-of-detail script a Lua function. The kit's call log records
// what the engine asks of the team plugin.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpTeam/RpTeam.h"
#include "Source/Motion/Motion.h"
#include "Source/Rig/Rig.h"
#include "Source/Team/Team.h"
#include "Source/Team/TeamLocal.h"
#include "Source/TeamDict/TeamDict.h"
#include "Source/TeamElem/TeamElem.h"
#include "Source/TeamPlyr/TeamPlyr.h"
#include "Source/TeamPlyr/TeamPlyrLocal.h"
#include "Tests/Source/Camera/CameraTestFixture.h"
#include "Tests/Support/LuaChunk.h"
#include "Tools/MbrWriter/MbrMotion.h"
#include "Tools/MbrWriter/MbrRig.h"
#include "Tools/MbrWriter/MbrTeam.h"

namespace teamtest {

// Builds for a test a running shell with a camera and the members a team needs, then offers static
// helpers to load a team or a light, run a script, render and look at the result. Objects are made
// from byte streams, so the engine's own parsers take part. Maps are loaded before the dictionary
// that uses their textures, and the dictionary is made current because the radius helper reads the
// current one. The loaders for players, motions, teams and lights return the loader's result,
// where 0 means failure. The team and the lights are left to the test.
constexpr uint32_t kDict = 0x0E00, kElemBody = 0x0E01, kElemHat = 0x0E02, kElemBig = 0x0E03,
                   kElemDual = 0x0E04, kElemMissing = 0x0EFF;
constexpr uint32_t kRig = 0x0E10, kMotionA = 0x0E20, kMotionB = 0x0E21, kNoMotion = 0x0E2F;
constexpr uint32_t kP0 = 0x0E30, kP2 = 0x0E32, kP3 = 0x0E33, kTeam = 0x0E40, kLod = 0x0E50;
constexpr uint32_t kCam = 0x0E80, kDirLight = 0x0E60, kAmbLight = 0x0E61, kHomeMap = 0x0E70,
                   kAwayMap = 0x0E71;

// The kit's log lines that start with `prefix`.
inline std::vector<std::string> Log(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : RpTeamHostLog())
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

// Node -1 stands for no node, as for the skinned elements; a node element names the rig node it
// follows.
inline MbrTeamLevel Level(uint32_t type, MbrRwGeometry g, int32_t node = -1) {
  MbrTeamLevel l;
  l.type = type;
  l.geometry = std::move(g);
  l.atomic.matfx = true;
  l.atomic.teamNode = node;
  return l;
}

// A cube of half-size s textured "home".
inline MbrRwGeometry Cube(float s) {
  // The positions and the radius in the sphere's fourth value are scaled together, since tests
  // compare the kit's spheres with these radii. Cube(3.0f) has six times the radius of Cube(0.5f).
  MbrRwGeometry g = MbrRwCubeGeometry("home");
  for (RwV3d& p : g.positions) p = {p.x * s, p.y * s, p.z * s};
  g.sphere[3] *= s;
  return g;
}

class TeamFixture : public CameraFixture {
 protected:
  void SetUp() override {
    // The base runs first, because the registrations below need a script state to put their
    // globals in.
    CameraFixture::SetUp();
    VkiRigModuleBoot();
    VkiMotionModuleBoot();
    VkiTeamDictModuleBoot();
    VkiTeamElemModuleBoot();
    VkiTeamModuleBoot();
    VkiTeamPlyrModuleBoot();
    VkiWorldModuleRegister();
    VkiTeamModuleRegister();
    VkiTeamPlyrModuleRegister();
    VkiTeamDictModuleRegister();
    RpTeamHostLogEnable(TRUE);
    RpTeamHostLogClear();
    MapLoad(kHomeMap, "home", {200, 40, 40, 255});
    MapLoad(kAwayMap, "away", {40, 40, 200, 255});
    // Elements 0 body (skinned, with a shadow level), 1 hat (follows node 2), 2 a big cube, 3 a
    // cube whose second material shows "away" with "home" as its dual texture.
    std::vector<MbrTeamElement> e(4);
    MbrRwGeometry dual = Cube(0.5f);
    MbrRwMaterial decal;
    decal.texture = "away";
    decal.effects = rpMATFXEFFECTDUAL;
    decal.dualTexture = "home";
    dual.materials.push_back(decal);
    // In RenderWare's material list -1 marks a material of its own, not a repeat of an earlier
    // one. The entries must stay in step with the materials.
    dual.materialEntries.push_back(-1);
    // The second half of the triangles moves to the decal, or the new material would belong to no
    // triangle. For 12 triangles that is 6 to 11.
    for (size_t i = dual.triangles.size() / 2; i < dual.triangles.size(); ++i) dual.triangles[i].material = 1;
    e[3].levels[0] = Level(rpTEAMELEMENTSKINNED, dual);
    e[0].levels[0] = Level(rpTEAMELEMENTSKINNED, Cube(0.5f));
    e[0].levels[5] = Level(rpTEAMELEMENTSKINNED, Cube(0.5f));
    e[1].levels[0] = Level(rpTEAMELEMENTNODE, Cube(0.25f), 2);
    e[2].levels[0] = Level(rpTEAMELEMENTSKINNED, Cube(3.0f));
    MbrMember d(VKE_MODULE_ID_TEAMDICT);
    MbrTeamDictIo dio;
    dio.guid = kDict;
    dio.maxElemQty = 4;
    // The order gives the element indices: kElemBody is 0, kElemHat 1, kElemBig 2, kElemDual 3.
    // kElemMissing is left out so that a lookup can fail.
    dio.elemGuids = {kElemBody, kElemHat, kElemBig, kElemDual};
    MbrTeamDictRecord(d, dio, MbrTeamDictChunk(4, e));
    ASSERT_NE(MemberBytesLoad(kDict, d.Bytes()), 0u);
    VkeTeamDictCurrentSet(kDict);
    MbrMember r(VKE_MODULE_ID_RIG);
    MbrRigIo rio;
    rio.guid = kRig;
    rio.nodes = {{"root", 1, 0, -1, {0, 0, 0}, 2, 1},
                 {"spine", 2, 1, 0, {0, 1, 0}, 0, 2},
                 {"head", 3, 2, 1, {0, 1, 0}, 1, 3}};
    MbrRigRecord(r, rio);
    ASSERT_NE(MemberBytesLoad(kRig, r.Bytes()), 0u);
    ASSERT_NE(MotionLoad(kMotionA, 1.0f), 0u);
    ASSERT_NE(MotionLoad(kMotionB, 2.0f), 0u);
    ASSERT_NE(PlayerLoad(kP0, {kElemBody, kElemMissing, kElemHat}), 0u);
    ASSERT_NE(PlayerLoad(kP2, {kElemHat}), 0u);
    // The function's name is kLod written as four hexadecimal digits. It reads lodLevel when
    // called, so a test can change the level without a new function, and it keeps the identifiers
    // it was given in lodCalls.
    Lua("lodN = 0; lodCalls = {}; lodLevel = 3; "
        "function f0e50(p) lodN = lodN + 1; lodCalls[lodN] = p; return lodLevel end");
    ASSERT_NE(CameraLoad(ScreenCamera(kCam, 0)), 0u);
    VkeCameraClipNearSet(kCam, 0.5f);
    VkeCameraClipFarSet(kCam, 1000);
  }
  void TearDown() override {
    // Logging stops before the base tears down, so what is destroyed there adds no lines for the
    // next test.
    RpTeamHostLogEnable(FALSE);
    RpTeamHostLogClear();
    CameraFixture::TearDown();
  }

  static void MapLoad(uint32_t guid, const char* texture, RwRGBA c) {
    MbrPiTexture t;
    t.name = texture;
    t.width = t.height = 4;
    t.stride = 16;
    for (int i = 0; i < 16; ++i) t.pixels.insert(t.pixels.end(), {c.red, c.green, c.blue, c.alpha});
    MbrMember m(VKE_MODULE_ID_MAP);
    MbrMapIo io;
    io.guid = guid;
    MbrMapRecord(m, io, MbrPiTexDictChunk({t}));
    ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
  }
  // Two keys on each of the rig's three nodes.
  static uint32_t MotionLoad(uint32_t guid, float duration) {
    // Three copies of one track of two keys: the rotation stays the identity while y goes from 0
    // at time 0 to 0.5 at the end.
    std::vector<std::vector<MbrRwKey>> keys(
        3, {{0.0f, {0, 0, 0, 1}, {0, 0, 0}}, {duration, {0, 0, 0, 1}, {0, 0.5f, 0}}});
    MbrMember m(VKE_MODULE_ID_MOTION);
    m.RefList({kRig});
    MbrMotionIo io;
    io.guid = guid;
    io.rigId = 0;
    io.rigNodeId = 1;
    MbrMotionRecord(m, io, MbrRwAnimationChunk(duration, keys));
    return MemberBytesLoad(guid, m.Bytes());
  }
  static uint32_t PlayerLoad(uint32_t guid, std::vector<uint32_t> elements, RwV3d pos = {0, 0, 10},
                             uint32_t rig = kRig) {
    MbrMember m(VKE_MODULE_ID_TEAMPLYR);
    MbrTeamPlyrIo io;
    io.guid = guid;
    io.spatial.pos = pos;
    // The size is read before the move below, which leaves the list in an unspecified state.
    io.maxElemCount = uint32_t(elements.size());
    io.elements = std::move(elements);
    io.rig = rig;
    MbrTeamPlyrRecord(m, io);
    return MemberBytesLoad(guid, m.Bytes());
  }
  static MbrTeamIo TeamIo() {
    MbrTeamIo io;
    io.guid = kTeam;
    io.teamDict = kDict;
    io.dirLight = kDirLight;
    io.ambLight = kAmbLight;
    io.lodScript = kLod;
    io.hasShadow = 1;
    io.teamSize = 3;
    io.players = {kP0, 0, kP2};
    return io;
  }
  static uint32_t TeamLoad(const MbrTeamIo& io = TeamIo()) {
    MbrMember m(VKE_MODULE_ID_TEAM);
    MbrTeamRecord(m, io);
    return MemberBytesLoad(io.guid, m.Bytes());
  }
  static uint32_t LightLoad(uint32_t guid, int32_t type, RwV3d pos) {
    MbrLightIo light;
    light.guid = guid;
    light.type = type;
    light.spatial.pos = pos;
    light.spatial.orient = {40, 30, 0};
    MbrMember m(VKE_MODULE_ID_LIGHT);
    MbrLightRecord(m, light);
    return MemberBytesLoad(guid, m.Bytes());
  }
  static void Lua(const std::string& source) {
    lua_State* L = VkiScriptStateGet();
    ASSERT_EQ(LuaSourceLoad(L, source, "=test"), 0) << source;
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
  }
  // Returns a value, so it can use EXPECT but not ASSERT. An expression that is nil gives 0,
  // because lua_tonumber turns what is no number into 0.
  static double LuaNumber(const std::string& expr) {
    lua_State* L = VkiScriptStateGet();
    EXPECT_EQ(LuaSourceLoad(L, "return " + expr, "=test"), 0);
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
  }
  // One render of the team inside a pass of the camera.
  static void Render(uint32_t team = kTeam) {
    VkeCameraRenderBegin(kCam);
    VkeTeamRender(team);
    VkeCameraRenderEnd(kCam);
  }
  // Null while the team is not loaded or not initialised. Once initialised it also answers for an
  // empty slot, whose kit player exists.
  static RpTeamPlayer* Kit(int32_t slot) {
    TeamObj_* t = TeamGet(kTeam);
    return t != nullptr && t->rwTeamPtr != nullptr ? RpTeamGetPlayer(t->rwTeamPtr, slot) : nullptr;
  }
  // Looks in the current dictionary and dereferences the element, so the index must be a filled
  // one, here 0 to 3.
  static float ElemRadius(uint32_t index) {
    return RpAtomicGetBoundingSphere(RpTeamDictionaryGetElement(VkiTeamDictRwDictionaryGet(), index))->radius;
  }
  static TeamObj_* Team() { return TeamGet(kTeam); }
  static TeamPlyrObj_* Player(uint32_t guid) { return TeamPlyrGet(guid); }
};

}  // namespace teamtest
