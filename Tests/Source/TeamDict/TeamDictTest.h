// Team dictionary and team element members for the tests, built with the writer and loaded from
// memory, beside two textured maps and one without a texture.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpTeam/RpTeam.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Source/Map/Map.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/TeamDict/TeamDict.h"
#include "Source/TeamDict/TeamDictLocal.h"
#include "Source/TeamElem/TeamElem.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrScene.h"
#include "Tools/MbrWriter/MbrTeam.h"

// Builds the parts of team dictionaries and elements in memory and gives tests a running engine to
// load them into. The free functions return writer structures or a finished chunk and touch no
// engine state, so a test can still alter a geometry or level before writing it. The fixture
// starts the shell, RenderWare and the modules in that order, then loads the three maps under
// these GUIDs, so members loaded later can refer to them.
constexpr uint32_t kRedMap = 0x900, kBlueMap = 0x901, kBareMap = 0x902;

// Sixteen pixels of four bytes make 64 bytes, which matches the stride of 16 times the height of
// 4.
inline MbrPiTexture SolidTexture(const char* name, RwRGBA c) {
  MbrPiTexture t;
  t.name = name;
  t.width = t.height = 4;
  t.stride = 16;
  for (int i = 0; i < 16; ++i) t.pixels.insert(t.pixels.end(), {c.red, c.green, c.blue, c.alpha});
  return t;
}

// A cube whose faces use two materials: 0 plain "red", 1 "blue" with "red" as its dual texture.
inline MbrRwGeometry TwoMaterialCube() {
  MbrRwGeometry g = MbrRwCubeGeometry("red");
  MbrRwMaterial dual;
  dual.texture = "blue";
  dual.effects = rpMATFXEFFECTDUAL;
  dual.dualTexture = "red";
  g.materials.push_back(dual);
  g.materialEntries.push_back(-1);
  // The second half of the triangles moves to the new material: of 12, those from 6 to 11.
  for (size_t i = g.triangles.size() / 2; i < g.triangles.size(); ++i) g.triangles[i].material = 1;
  return g;
}

inline MbrTeamLevel Level(uint32_t type, MbrRwGeometry g = MbrRwCubeGeometry(""), int32_t node = -1) {
  MbrTeamLevel l;
  l.type = type;
  l.geometry = std::move(g);
  l.atomic.matfx = true;
  l.atomic.teamNode = node;
  return l;
}

inline MbrData ElemAtomic(MbrRwGeometry g = MbrRwCubeGeometry(""), int32_t node = -1) {
  MbrRwAtomic a;
  a.matfx = true;
  a.teamNode = node;
  return MbrRwAtomicChunk(g, a);
}

class TeamDictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkeShellClear();
    VkeShellModeSet(SHELL_MODE_RUN);
    ASSERT_EQ(ShellBootRw(), 1);
    // Clears members an earlier test may have left before the modules start.
    VkiWorldMbrDestroyAll();
    VkiMapModuleBoot();
    VkiTeamDictModuleBoot();
    VkiTeamElemModuleBoot();
    const std::pair<uint32_t, std::vector<MbrPiTexture>> maps[] = {
        {kRedMap, {SolidTexture("red", {255, 0, 0, 255})}},
        {kBlueMap, {SolidTexture("blue", {0, 0, 255, 255})}},
        {kBareMap, {}}};
    for (const auto& [guid, textures] : maps) {
      MbrMember m(VKE_MODULE_ID_MAP);
      MbrMapIo io;
      io.guid = guid;
      MbrMapRecord(m, io, MbrPiTexDictChunk(textures));
      ASSERT_NE(MemberBytesLoad(guid, m.Bytes()), 0u);
    }
  }
  void TearDown() override {
    // Members go first, while the RenderWare session they were loaded in is still open.
    VkiWorldMbrDestroyAll();
    ShellScreenDestroy();
    ShellQuitRw();
  }
};
