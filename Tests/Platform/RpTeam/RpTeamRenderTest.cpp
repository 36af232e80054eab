// What a team's render puts in the frame: textures per team and per player (base and dual),
// skinned and bone-following elements, the level fallback, and shadows (their element, the
// fallback to another level, their darkness).
#include <gtest/gtest.h>

#include "Platform/RpHAnim/RpHAnim.h"
#include "RpTeamTestStage.h"
#include "Tests/Platform/RpTeam/RpTeamFigure.h"

namespace {

// Screen columns of x = 3, 0 and -3 on the cubes' front faces (z = -1, 9 from the camera): the
// camera's right axis (+x) shows on the viewer's left.
constexpr RwInt32 kLeft = 11, kMiddle = 32, kRight = 53;

class RpTeamRenderTest : public RpTeamStage {
 protected:
  void SetUp() override {
    RpTeamStage::SetUp();
    Textures({{"base", {250, 0, 0, 255}},
              {"team", {0, 250, 0, 255}},
              {"own", {0, 0, 250, 255}},
              {"decal", {250, 250, 0, 255}},
              {"decal2", {0, 250, 250, 255}}});
    sky_ = RpLightCreate(rpLIGHTAMBIENT);
  }
  void TearDown() override {
    if (team_ != nullptr) RpTeamDestroy(team_);
    team_ = nullptr;
    for (RpHAnimHierarchy* h : hierarchies_) RpHAnimHierarchyDestroy(h);
    RpLightDestroy(sky_);
    RpTeamStage::TearDown();
  }
  void Team(RwUInt32 players, RwUInt32 elements) {
    dictionary_ = RpTeamDictionaryCreate(elements);
    team_ = RpTeamCreate(players, 1);
    ASSERT_NE(team_, nullptr);
    RpTeamSetDictionary(team_, dictionary_);
    RpTeamSetPersistentLights(team_, nullptr, sky_);
  }
  RwTexture* Texture(const char* name) { return RwTexDictionaryFindNamedTexture(dict_, name); }
  RpMaterial* Material(RwUInt32 element, RwUInt32 level = 0) {
    return RpGeometryGetMaterial(
        RpAtomicGetGeometry(RpTeamDictionaryGetLODElement(dictionary_, element, level)), 0);
  }
  // A hierarchy of n nodes on player i's frame, every matrix a translation to `at`.
  RpHAnimHierarchy* Hierarchy(RwInt32 i, RwInt32 n, RwV3d at) {
    RpHAnimHierarchy* h = RpHAnimHierarchyCreate(n, nullptr, nullptr, 0, 36);
    hierarchies_.push_back(h);
    RpHAnimFrameSetHierarchy(RpTeamPlayerGetHierarchyFrame(RpTeamGetPlayer(team_, i)), h);
    for (RwInt32 k = 0; k < n; ++k) {
      RwMatrixSetIdentity(&h->pMatrixArray[k]);
      h->pMatrixArray[k].pos = at;
    }
    return h;
  }
  // Which of red, green, blue dominates the pixel ('-' for the background).
  char Hue(RwInt32 x, RwInt32 y = 32) {
    RwRGBA c = Pixel(x, y);
    if (c.red == 40 && c.green == 40 && c.blue == 60) return '-';
    if (c.red > 100 && c.green > 100) return c.blue > 100 ? 'w' : 'y';
    if (c.green > 100 && c.blue > 100) return 'c';
    return c.red > c.green && c.red > c.blue ? 'r' : c.green > c.blue ? 'g' : 'b';
  }
  std::string Row(RwInt32 y = 32) { return {Hue(kLeft, y), Hue(kMiddle, y), Hue(kRight, y)}; }

  RpLight* sky_ = nullptr;
  std::vector<RpHAnimHierarchy*> hierarchies_;
};

// The team's texture replaces the material's for every player, a player's own replaces the
// team's for that player only, and a null texture gives back the one below.
TEST_F(RpTeamRenderTest, TeamAndPlayerTexturesShowPerPlayer) {
  Team(3, 1);
  Element(0, 0, rpTEAMELEMENTNODE, MbrRwCubeGeometry("base"));
  Place(0, {3, 2, 0});
  Place(1, {0, 2, 0});
  Place(2, {-3, 2, 0});
  RpMaterial* m = Material(0);
  ASSERT_NE(m, nullptr);
  RwTexture* base = RpMaterialGetTexture(m);
  struct Step {
    const char* what;
    int call;  // 0 team, 1 player 1, 2 player 2
    const char* texture;
    const char* row;
  } steps[] = {
      {"the material's own", -1, nullptr, "rrr"},
      {"the team's", 0, "team", "ggg"},
      {"player 1's own", 1, "own", "gbg"},
      {"player 2's own too", 2, "own", "gbb"},
      {"player 1 back to the team's", 1, nullptr, "ggb"},
      {"the team's cleared", 0, nullptr, "rrb"},
  };
  for (const Step& s : steps) {
    RwTexture* t = s.texture != nullptr ? Texture(s.texture) : nullptr;
    RpTeam* done = team_;
    if (s.call == 0) done = RpTeamMaterialSetTeamTexture(team_, m, t);
    if (s.call > 0) done = RpTeamMaterialSetPlayerTexture(team_, s.call, m, t);
    EXPECT_EQ(done, team_) << s.what;
    ASSERT_NE(Render(), nullptr);
    EXPECT_EQ(Row(), s.row) << s.what;
    EXPECT_EQ(RpMaterialGetTexture(m), base) << s.what << ": the material keeps its own";
  }
  EXPECT_EQ(RpTeamMaterialSetPlayerTexture(team_, 3, m, Texture("own")), nullptr);
  EXPECT_EQ(RpTeamMaterialSetPlayerTexture(team_, -1, m, Texture("own")), nullptr);
  EXPECT_EQ(RpTeamMaterialSetTeamTexture(team_, nullptr, Texture("own")), nullptr);
}

// A player's dual texture replaces the dual-texture effect's second texture for that player; on a
// material without the effect it changes nothing.
TEST_F(RpTeamRenderTest, PlayerDualTextureReplacesTheDecal) {
  Team(3, 1);
  MbrRwGeometry g = MbrRwCubeGeometry("base");
  g.materials[0].effects = 4;
  g.materials[0].dualTexture = "decal";
  g.materials[0].dualSrc = 2;  // one
  g.materials[0].dualDst = 1;  // zero: the decal alone shows
  MbrRwAtomic a;
  a.matfx = true;
  Element(0, 0, rpTEAMELEMENTNODE, g, a);
  Place(0, {3, 2, 0});
  Place(1, {0, 2, 0});
  Place(2, {-3, 2, 0});
  RpMaterial* m = Material(0);
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Row(), "yyy");
  RpTeamMaterialSetPlayerDualTexture(team_, 2, m, Texture("decal2"));
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Row(), "yyc");
  EXPECT_EQ(RpMatFXMaterialGetDualTexture(m), Texture("decal"));
  RpTeamMaterialSetPlayerDualTexture(team_, 2, m, nullptr);
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Row(), "yyy");
}

// A skinned element follows its player's hierarchy (its bone matrices, not the frame); a node
// element stands on its node's matrix, and on the frame for a node the hierarchy lacks. Without a
// hierarchy both stand on the frame.
TEST_F(RpTeamRenderTest, SkinnedAndNodeElementsFollowTheHierarchy) {
  Team(1, 3);
  MbrRwGeometry skinned = MbrRwCubeGeometry("team");
  skinned.hasSkin = true;
  skinned.skin.bones = 2;
  for (size_t v = 0; v < skinned.positions.size(); ++v) {
    skinned.skin.indices.push_back({1, 0, 0, 0});
    skinned.skin.weights.push_back({1, 0, 0, 0});
  }
  skinned.skin.skinToBone.assign(2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  Element(0, 0, rpTEAMELEMENTSKINNED, skinned);
  MbrRwAtomic onNode;
  onNode.teamNode = 1;
  Element(1, 0, rpTEAMELEMENTNODE, MbrRwCubeGeometry("own"), onNode);
  onNode.teamNode = 7;
  Element(2, 0, rpTEAMELEMENTNODE, MbrRwCubeGeometry("base"), onNode);
  Place(0, {0, 2, 0}, 0);
  RpTeamPlayerGetBoundingSphere(RpTeamGetPlayer(team_, 0))->radius = 8.0f;
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Row(), "-g-") << "no hierarchy: the bind pose on the frame";
  RpHAnimHierarchy* h = Hierarchy(0, 2, {0, 2, 0});
  h->pMatrixArray[1].pos = {3, 2, 0};
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Row(), "g--") << "skinned to bone 1";
  RpTeamPlayerSetElement(RpTeamGetPlayer(team_, 0), 0, 1);
  h->pMatrixArray[1].pos = {-3, 2, 0};
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Row(), "--b") << "on node 1";
  RpTeamPlayerSetElement(RpTeamGetPlayer(team_, 0), 0, 2);
  ASSERT_NE(Render(), nullptr);
  EXPECT_EQ(Row(), "-r-") << "node 7 of 2: on the frame";
}

// A level without an atomic draws the nearest filled one, finer first.
TEST_F(RpTeamRenderTest, EmptyLevelsFallBackFinerFirst) {
  Team(1, 1);
  Element(0, 1, rpTEAMELEMENTNODE, MbrRwCubeGeometry("base"));
  Element(0, 3, rpTEAMELEMENTNODE, MbrRwCubeGeometry("team"));
  Place(0, {0, 2, 0});
  const struct {
    RwInt32 level;
    char hue;
  } cases[] = {{0, 'r'}, {1, 'r'}, {2, 'r'}, {3, 'g'}, {4, 'g'}};
  for (const auto& c : cases) {
    RpTeamPlayerSetCurrentLOD(RpTeamGetPlayer(team_, 0), c.level);
    ASSERT_NE(Render(), nullptr);
    EXPECT_EQ(Hue(kMiddle), c.hue) << "level " << c.level;
  }
}

// Shadows: the shadow level's element flattened onto y = 0 from the light, the colour under it
// times 1 - shadowValues[0]; without that level the other shadow level, then the drawn level.
TEST_F(RpTeamRenderTest, ShadowsUseTheirLevelOrFallBack) {
  auto Box = [](RwReal sx) {
    MbrRwGeometry g = MbrRwCubeGeometry("");
    for (RwV3d& p : g.positions) p.x *= sx;
    return g;
  };
  struct Case {
    const char* what;
    RwReal level5, level6;  // box widths, 0 for none
    RwUInt32 shadowLOD;
    RwInt32 width;  // dark pixels across the shadow's row, about
  } cases[] = {
      {"level 5", 0.5f, 2.5f, 5, 8},
      {"level 6", 0.5f, 2.5f, 6, 38},
      {"no level 5: level 6", 0, 2.5f, 5, 38},
      {"no shadow level: the drawn one", 0, 0, 5, 15},
  };
  for (const Case& c : cases) {
    Team(1, 1);
    Element(0, 0, rpTEAMELEMENTNODE, MbrRwCubeGeometry(""));
    if (c.level5 > 0) Element(0, 5, rpTEAMELEMENTNODE, Box(c.level5));
    if (c.level6 > 0) Element(0, 6, rpTEAMELEMENTNODE, Box(c.level6));
    Place(0, {0, 2, 0});
    RpTeamShadows shadows = {};
    shadows.number = 1;
    shadows.shadowLOD = c.shadowLOD;
    shadows.shadowValues[0] = 0.85f;
    shadows.shadowFrames[0] = Frame({0, 20, 0});
    shadows.shadowPlane = Frame({0, 1, 0});
    RpTeamSetShadows(team_, &shadows);
    RpTeamPlayerSetShadows(RpTeamGetPlayer(team_, 0), TRUE);
    ASSERT_NE(Render(), nullptr);
    RwInt32 dark = 0;
    for (RwInt32 x = 0; x < kSize; ++x) {
      RwRGBA p = Pixel(x, 45);
      if (p.blue < 60) {
        ++dark;
        EXPECT_EQ(p.blue, 9) << c.what << ": 60 x 0.15";
        EXPECT_EQ(p.red, 6) << c.what << ": 40 x 0.15";
      }
    }
    EXPECT_NEAR(dark, c.width, 2) << c.what;
    // Flags without bit 1 draw no shadow.
    ASSERT_NE(Render(1), nullptr);
    EXPECT_EQ(Pixel(kMiddle, 45).blue, 60) << c.what;
    RpTeamSetShadows(team_, nullptr);
    RpTeamDestroy(team_);
    team_ = nullptr;
    RpTeamDictionaryDestroy(dictionary_);
    dictionary_ = nullptr;
  }
}

// Whether a level's mesh is closed decides whether its shadow may skip the triangles facing away
// from the light (an open one would show holes): welded by position, every edge in two triangles.
TEST_F(RpTeamRenderTest, ClosedMeshesAreFoundWhenALevelIsSet) {
  MbrRwGeometry cube = MbrRwCubeGeometry("");
  MbrRwGeometry noLid = cube;
  noLid.triangles.erase(noLid.triangles.begin() + 4, noLid.triangles.begin() + 6);
  MbrRwGeometry split = cube;  // one face moved off the others: its edges touch nothing
  for (int k = 0; k < 4; ++k) split.positions[size_t(k)].x += 0.5f;
  const struct {
    const char* what;
    MbrRwGeometry geometry;
    RwUInt8 closed;
  } cases[] = {
      {"a cube of split faces", cube, 1},
      {"a cube without one face", noLid, 0},
      {"a face moved apart", split, 0},
      {"an open tube", TeamFigure(6, 3, 2, "").geometries[0], 0},
      {"a tube with closed ends", TeamFigure(6, 3, 2, "", true).geometries[0], 1},
  };
  dictionary_ = RpTeamDictionaryCreate(1);
  for (const auto& c : cases) {
    Element(0, 5, rpTEAMELEMENTNODE, c.geometry);
    EXPECT_EQ(dictionary_->elements[0].closed[5], c.closed) << c.what;
  }
  RpTeamDictionarySetLODElement(dictionary_, nullptr, rpTEAMELEMENTNODE, 5, 0);
  EXPECT_EQ(dictionary_->elements[0].closed[5], 0);
}

RwMemoryFunctions gPlain;
int gAllocations = 0;
void* CountMalloc(size_t size, RwUInt32 hint) {
  ++gAllocations;
  return gPlain.rwmalloc(size, hint);
}
void* CountRealloc(void* mem, size_t size, RwUInt32 hint) {
  ++gAllocations;
  return gPlain.rwrealloc(mem, size, hint);
}
void* CountCalloc(size_t n, size_t size, RwUInt32 hint) {
  ++gAllocations;
  return gPlain.rwcalloc(n, size, hint);
}

// Once its work arrays and the shadow mask exist, a render allocates nothing; the mask goes with
// the last team.
TEST_F(RpTeamRenderTest, RenderAllocatesNothingOnceWarmAndTheMaskGoesWithTheLastTeam) {
  RwInt32 rasters = RwRasterHostLiveCount();
  Team(2, 1);
  Element(0, 0, rpTEAMELEMENTNODE, MbrRwCubeGeometry("base"));
  Place(0, {3, 2, 0});
  Place(1, {-3, 2, 0});
  RpTeamShadows shadows = {};
  shadows.number = 1;
  shadows.shadowLOD = rpTEAMELEMENTLODSHADOW1;
  shadows.shadowValues[0] = 0.5f;
  shadows.shadowFrames[0] = Frame({0, 20, 0});
  shadows.shadowPlane = Frame({0, 1, 0});
  RpTeamSetShadows(team_, &shadows);
  RpTeamPlayerSetShadows(RpTeamGetPlayer(team_, 0), TRUE);
  RpTeamPlayerSetShadows(RpTeamGetPlayer(team_, 1), TRUE);
  RpTeamMaterialSetPlayerTexture(team_, 1, Material(0), Texture("own"));
  ASSERT_NE(Render(), nullptr);
  gPlain = *RwOsGetMemoryInterface();
  RwMemoryFunctions* m = RwOsGetMemoryInterface();
  m->rwmalloc = CountMalloc, m->rwrealloc = CountRealloc, m->rwcalloc = CountCalloc;
  gAllocations = 0;
  Begin();
  RpTeam* drawn = RpTeamRender(team_, 15);
  End();
  *RwOsGetMemoryInterface() = gPlain;
  EXPECT_EQ(drawn, team_);
  EXPECT_EQ(gAllocations, 0);
  EXPECT_EQ(RwRasterHostLiveCount(), rasters + 1) << "the mask";
  RpTeamSetShadows(team_, nullptr);
  RpTeamDestroy(team_);
  team_ = nullptr;
  EXPECT_EQ(RwRasterHostLiveCount(), rasters);
}

}  // namespace
