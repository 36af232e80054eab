// The world and what is placed in it, lights, clumps, atomics, materials and clones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwMemory.h"
#include "RpSceneTest.h"

namespace {

// Builds small scenes through the scene API and checks who holds what: which world an object
// belongs to, which pointers are cleared when one side is destroyed, and what a clone shares with
// its source. Each test makes its own objects and destroys them itself, because a world detaches
// its contents and leaves them alive. The later tests read clumps from bytes built in memory, so
// that skins, bones and allocation hints go through the real reader.
class RpWorldTest : public RpSceneTest {
 protected:
  RpWorld* NewWorld() {
    // The corners are given upper first, then lower, which is the order RwBBox keeps them in.
    RwBBox box = {{100000, 100000, 100000}, {-100000, -100000, -100000}};
    return RpWorldCreate(&box);
  }
};

TEST_F(RpWorldTest, AddsMoveBetweenWorldsAndRemovingTheAbsentDoesNothing) {
  RpWorld* a = NewWorld();
  RpWorld* b = NewWorld();
  RwCamera* camera = RwCameraCreate();
  RpLight* light = RpLightCreate(rpLIGHTAMBIENT);
  RpClump* clump = RpClumpCreate();
  ASSERT_EQ(RpWorldAddCamera(a, camera), a);
  ASSERT_EQ(RpWorldAddLight(a, light), a);
  ASSERT_EQ(RpWorldAddClump(a, clump), a);
  // Removal names a world, so it has to compare that world with the light's own. Unlinking without
  // the comparison would take the light out of a through a call on b.
  EXPECT_EQ(RpWorldRemoveLight(b, light), b);  // not in b: nothing happens
  EXPECT_EQ(RpLightGetWorld(light), a);
  // Neither object was removed from a first. The add has to unlink it from the old world itself,
  // which the counts 0 and 1 below confirm.
  ASSERT_EQ(RpWorldAddLight(b, light), b);
  ASSERT_EQ(RpWorldAddCamera(b, camera), b);
  EXPECT_EQ(RpWorldGetNumLights(a), 0);
  EXPECT_EQ(RpWorldGetNumLights(b), 1);
  EXPECT_EQ(RpCameraGetWorld(camera), b);
  EXPECT_EQ(RpWorldRemoveClump(a, clump), a);
  EXPECT_EQ(RpClumpGetWorld(clump), nullptr);
  EXPECT_EQ(RpWorldGetNumClumps(a), 0);
  RpClumpDestroy(clump);
  // The light is still in b here, so its destruction must unlink it, or b would keep a dangling
  // entry and a count of 1.
  RpLightDestroy(light);
  EXPECT_EQ(RpWorldGetNumLights(b), 0);
  RwCameraDestroy(camera);  // leaves its world on the way
  RpWorldDestroy(a);
  RpWorldDestroy(b);
}

TEST_F(RpWorldTest, DestroyingTheWorldDetachesWhatIsLeft) {
  RpWorld* w = NewWorld();
  RwCamera* camera = RwCameraCreate();
  RpLight* light = RpLightCreate(rpLIGHTPOINT);
  RpClump* clump = RpClumpCreate();
  RpAtomic* atomic = RpAtomicCreate();
  RpWorldAddCamera(w, camera);
  RpWorldAddLight(w, light);
  RpWorldAddClump(w, clump);
  RpWorldAddAtomic(w, atomic);
  // The engine keeps its own pointer to the current world. It has to be dropped along with the
  // world, or later code would follow it into freed memory.
  EXPECT_EQ(RwEngineInstance->curWorld, w);
  ASSERT_TRUE(RpWorldDestroy(w));
  EXPECT_EQ(RwEngineInstance->curWorld, nullptr);
  EXPECT_EQ(RpCameraGetWorld(camera), nullptr);
  EXPECT_EQ(RpLightGetWorld(light), nullptr);
  EXPECT_EQ(RpClumpGetWorld(clump), nullptr);
  EXPECT_EQ(RpAtomicGetWorld(atomic), nullptr);
  // The four objects outlived the world and are destroyed afterwards. Each must have lost its
  // world pointer by now, because its destruction would otherwise try to unlink it from a freed
  // world.
  RpAtomicDestroy(atomic);
  RpClumpDestroy(clump);
  RpLightDestroy(light);
  RwCameraDestroy(camera);
}

TEST_F(RpWorldTest, FallibleCallsFailCleanly) {
  RpWorld* w = NewWorld();
  RpLight* light = RpLightCreate(rpLIGHTDIRECTIONAL);
  RpClump* clump = RpClumpCreate();
  RwCamera* camera = RwCameraCreate();
  RpAtomic* atomic = RpAtomicCreate();
  // Failures are armed by function name, all four before the first call, so each one has to wait
  // for its own function. The objects were created earlier, while creation still worked.
  for (const char* name : {"RpWorldAddCamera", "RpWorldAddLight", "RpWorldAddClump", "RpWorldAddAtomic"})
    RwHostFailNext(name);
  EXPECT_EQ(RpWorldAddCamera(w, camera), nullptr);
  EXPECT_EQ(RpWorldAddLight(w, light), nullptr);
  EXPECT_EQ(RpWorldAddClump(w, clump), nullptr);
  EXPECT_EQ(RpWorldAddAtomic(w, atomic), nullptr);
  // A failed add must leave no half-made link: the light has no world and the world's clump count
  // has not moved.
  EXPECT_EQ(RpLightGetWorld(light), nullptr);
  EXPECT_EQ(RpWorldGetNumClumps(w), 0);
  RwBBox box = {};
  for (const char* name : {"RpWorldCreate", "RpLightCreate", "RpClumpCreate", "RpAtomicCreate"})
    RwHostFailNext(name);
  EXPECT_EQ(RpWorldCreate(&box), nullptr);
  EXPECT_EQ(RpLightCreate(rpLIGHTAMBIENT), nullptr);
  EXPECT_EQ(RpClumpCreate(), nullptr);
  EXPECT_EQ(RpAtomicCreate(), nullptr);
  EXPECT_EQ(RpLightCreate(0x33), nullptr);  // no such type
  RpAtomicDestroy(atomic);
  RwCameraDestroy(camera);
  RpClumpDestroy(clump);
  RpLightDestroy(light);
  RpWorldDestroy(w);
}

TEST_F(RpWorldTest, LightsKeepTypeColourRadiusFlagsAndFrame) {
  RpLight* l = RpLightCreate(rpLIGHTPOINT);
  RwFrame* f = RwFrameCreate();
  // These values, and 12.5 below, are exact in binary floating point, so plain equality is enough.
  RwRGBAReal c = {0.25f, 0.5f, 0.75f, 1.0f};
  RpLightSetColor(l, &c);
  RpLightSetRadius(l, 12.5f);
  RpLightSetFlags(l, 0);
  RpLightSetFrame(l, f);
  EXPECT_EQ(RpLightGetType(l), rpLIGHTPOINT);
  EXPECT_EQ(RpLightGetColor(l)->green, 0.5f);
  EXPECT_EQ(RpLightGetRadius(l), 12.5f);
  EXPECT_EQ(RpLightGetFlags(l), 0u);
  EXPECT_EQ(RpLightGetFrame(l), f);
  // The frame goes before the light that uses it. The light must be told, or its frame pointer
  // would dangle.
  RwFrameDestroy(f);  // the light is left without a frame
  EXPECT_EQ(RpLightGetFrame(l), nullptr);
  RpLightDestroy(l);
}

// Appends each atomic to the vector passed as data, which records the order as well as the number.
// Returning the atomic keeps the walk going.
RpAtomic* Count(RpAtomic* a, void* data) {
  static_cast<std::vector<RpAtomic*>*>(data)->push_back(a);
  return a;
}

// The returned pointer is already dead and serves only as a non-null "carry on". A walk that uses
// this callback must fetch the next link before the call and must not look into the result.
RpAtomic* DestroyEach(RpAtomic* a, void*) {
  RpAtomicDestroy(a);
  return a;
}

TEST_F(RpWorldTest, ClumpWalksAtomicsInOrderEvenWhileTheyAreDestroyed) {
  RwV3d at = {1, 2, 3};
  RpClump* c = RpClumpCreateSpace(&at, 500.0f);
  ASSERT_NE(RpClumpGetFrame(c), nullptr);
  // The creation point {1, 2, 3} ends up as the position of the clump's own frame, so y reads back
  // as 2.
  EXPECT_EQ(RwFrameGetLTM(RpClumpGetFrame(c))->pos.y, 2.0f);
  RpAtomic* a[3] = {RpAtomicCreate(), RpAtomicCreate(), RpAtomicCreate()};
  for (RpAtomic* x : a) RpClumpAddAtomic(c, x);
  std::vector<RpAtomic*> seen;
  RpClumpForAllAtomics(c, Count, &seen);
  EXPECT_EQ(seen, (std::vector<RpAtomic*>{a[0], a[1], a[2]}));
  RpClumpForAllAtomics(c, DestroyEach, nullptr);
  // Destroying an atomic also takes it out of its clump, so the count drops from 3 to 0 and the
  // clump's own destruction has no atomics left to free.
  EXPECT_EQ(RpClumpGetNumAtomics(c), 0);
  RpClumpDestroy(c);
}

TEST_F(RpWorldTest, AtomicSpheresNeedFrameAndGeometryAndFollowTheFrame) {
  RpClump* clump = ReadClump(MbrRwClumpChunk(MbrRwCube("")));
  ASSERT_NE(clump, nullptr);
  RpAtomic* a = FirstAtomic(clump);
  EXPECT_TRUE(RpAtomicIsBoundingSphereStale(a));
  // The sphere of a freshly read atomic is stale until this resync computes it from the geometry
  // and clears the mark.
  _rpAtomicResyncInterpolatedSphere(a);
  EXPECT_FALSE(RpAtomicIsBoundingSphereStale(a));
  // A corner one unit away on each axis lies sqrt(1 + 1 + 1), about 1.732, from the centre.
  EXPECT_FLOAT_EQ(RpAtomicGetBoundingSphere(a)->radius, std::sqrt(3.0f));
  RwV3d move = {5, 0, 0};
  // The clump's frame is moved, not the atomic's. The world sphere must pick the move up through
  // the frame hierarchy, and since REPLACE discards the old matrix, x is exactly 5.
  RwFrameTranslate(RpClumpGetFrame(clump), &move, rwCOMBINEREPLACE);
  const RwSphere* s = RpAtomicGetWorldBoundingSphere(a);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->center.x, 5.0f);
  RpAtomic* lone = RpAtomicCreate();
  EXPECT_EQ(RpAtomicGetWorldBoundingSphere(lone), nullptr);
  // The lone atomic gains geometry but still no frame, so the two conditions for a world sphere
  // are tested one at a time. Instancing, by contrast, succeeds without a frame.
  RpAtomicSetGeometry(lone, RpAtomicGetGeometry(a), 0);
  EXPECT_EQ(RpAtomicGetWorldBoundingSphere(lone), nullptr);  // no frame yet
  EXPECT_EQ(RpAtomicInstance(lone), lone);
  RpAtomicDestroy(lone);
  RpClumpDestroy(clump);
}

// Records the material before deciding, so the one that ends the walk is in the list too: sizes 1
// and 2 are reached, and null is returned at 2.
RpMaterial* Collect(RpMaterial* m, void* data) {
  auto* v = static_cast<std::vector<RpMaterial*>*>(data);
  v->push_back(m);
  return v->size() < 2 ? m : nullptr;  // stops after two
}

TEST_F(RpWorldTest, MaterialWalkStopsOnNullAndTexturesAreCounted) {
  Textures({{"a", {255, 0, 0, 255}}, {"b", {0, 255, 0, 255}}});
  RwTexture* a = RwTexDictionaryFindNamedTexture(dict_, "a");
  RwTexture* b = RwTexDictionaryFindNamedTexture(dict_, "b");
  RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
  RpMaterial* m[3] = {RpMaterialCreate(), RpMaterialCreate(), RpMaterialCreate()};
  for (RpMaterial* x : m) {
    RpGeometryAddMaterial(g, x);
    // Gives up the creator's reference once the geometry holds its own. The pointers in m stay
    // usable until the geometry is destroyed.
    RpMaterialDestroy(x);
  }
  std::vector<RpMaterial*> seen;
  RpGeometryForAllMaterials(g, Collect, &seen);
  EXPECT_EQ(seen.size(), 2u);
  RpMaterialSetTexture(m[0], a);
  // One reference belongs to the dictionary and one to the material. Switching to b must release
  // a, back to 1, and setting null must release b in the same way.
  EXPECT_EQ(RwTextureGetRefCount(a), 2);
  RpMaterialSetTexture(m[0], b);
  EXPECT_EQ(RwTextureGetRefCount(a), 1);
  RpMaterialSetTexture(m[0], nullptr);
  EXPECT_EQ(RwTextureGetRefCount(b), 1);
  RpGeometryDestroy(g);
}

// A clone's materials are its own (one actor's opacity stays there); its vertices are shared.
TEST_F(RpWorldTest, ClonesShareVerticesButOwnMaterialsAndHierarchy) {
  RpClump* arm = ReadClump(MbrRwClumpChunk(MbrRwArm()));
  ASSERT_NE(arm, nullptr);
  RpClump* copy = RpClumpClone(arm);
  ASSERT_NE(copy, nullptr);
  RpAtomic *a = FirstAtomic(arm), *b = FirstAtomic(copy);
  // Compares the pointers, not the contents: both clumps use the very same vertex array.
  EXPECT_EQ(a->geometry->morphTarget.verts, b->geometry->morphTarget.verts);
  RwRGBA faded = {230, 180, 60, 100};
  // Fades the copy to alpha 100. The original must still read 255, which fails if the clone merely
  // refers to the same material.
  RpMaterialSetColor(RpGeometryGetMaterial(b->geometry, 0), &faded);
  EXPECT_EQ(RpMaterialGetColor(RpGeometryGetMaterial(a->geometry, 0))->alpha, 255);
  RwFrame* bone = RpClumpGetFrame(arm)->child;
  RwFrame* copyBone = RpClumpGetFrame(copy)->child;
  RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(bone);
  RpHAnimHierarchy* hc = RpHAnimFrameGetHierarchy(copyBone);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(hc, nullptr);
  EXPECT_NE(h, hc);
  EXPECT_EQ(RpHAnimFrameGetID(copyBone->child), 2);
  // The node table holds frame pointers, so copying it as it stands would leave the clone's bones
  // driving the original's frames. Entry 2 must be the frame two levels below the clone's own
  // bone.
  EXPECT_EQ(hc->pNodeInfo[2].pFrame, copyBone->child->child);
  RpSkinAtomicSetHAnimHierarchy(a, h);
  // A second clone is needed because the first was made before the hierarchy was attached to the
  // skin. The new clump is kept only through its atomic, hence RpAtomicGetClump when it is
  // destroyed.
  RpAtomic* c2 = FirstAtomic(RpClumpClone(arm));
  EXPECT_NE(RpSkinAtomicGetHAnimHierarchy(c2), h);  // follows the clone's own hierarchy
  EXPECT_EQ(RpSkinAtomicGetType(c2), rpSKINTYPEGENERIC);
  RpClumpDestroy(RpAtomicGetClump(c2));
  RpClumpDestroy(copy);
  RpClumpDestroy(arm);
}

// The owner destroys the hierarchy first, then the clump, which must not touch it again.
TEST_F(RpWorldTest, ClumpDestroyLeavesAHierarchyDestroyedFirst) {
  RpClump* arm = ReadClump(MbrRwClumpChunk(MbrRwArm()));
  ASSERT_NE(arm, nullptr);
  RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(RpClumpGetFrame(arm)->child);
  // Makes the hierarchy known from two places, the bone frame and the skinned atomic. Destroying
  // it has to clear both, which the two null checks below look at before the clump goes.
  RpSkinAtomicSetHAnimHierarchy(FirstAtomic(arm), h);
  ASSERT_TRUE(RpHAnimHierarchyDestroy(h));
  EXPECT_EQ(RpSkinAtomicGetHAnimHierarchy(FirstAtomic(arm)), nullptr);
  EXPECT_EQ(RpHAnimFrameGetHierarchy(RpClumpGetFrame(arm)->child), nullptr);
  EXPECT_TRUE(RpClumpDestroy(arm));
}

}  // namespace

namespace {

// The hooks below are plain function pointers, so their lambdas cannot capture a local vector.
// This static one gives them a place to write to.
std::vector<RwUInt32>& Hints() {
  static std::vector<RwUInt32> hints;
  return hints;
}

// Every allocation of a clump read names its object kind (a chunk id the engine heap routes:
// hierarchies go with animations, skins with their geometry) and an object lifetime, or a
// function lifetime for scratch.
TEST_F(RpWorldTest, AllocationsCarryTheirChunkIdAndLifetime) {
  // The bytes are built before the hooks go in, so that only the reader's allocations are
  // recorded.
  MbrData bytes = MbrRwClumpChunk(MbrRwArm());
  RwMemoryFunctions saved = *RwOsGetMemoryInterface();
  // The three allocation hooks still hand out real memory. rwfree is not replaced, so it must
  // accept blocks from the standard heap, including those freed after the interface is restored.
  RwOsGetMemoryInterface()->rwmalloc = [](size_t n, RwUInt32 hint) {
    Hints().push_back(hint);
    return std::malloc(n);
  };
  RwOsGetMemoryInterface()->rwcalloc = [](size_t n, size_t s, RwUInt32 hint) {
    Hints().push_back(hint);
    return std::calloc(n, s);
  };
  RwOsGetMemoryInterface()->rwrealloc = [](void* p, size_t n, RwUInt32 hint) {
    Hints().push_back(hint);
    return std::realloc(p, n);
  };
  RpClump* c = ReadClump(bytes);
  *RwOsGetMemoryInterface() = saved;
  // The saved interface is put back before this check, because a failed ASSERT leaves the test at
  // once and would otherwise leave the hooks in place.
  ASSERT_NE(c, nullptr);
  std::vector<RwUInt32> kinds;
  for (RwUInt32 h : Hints()) {
    // A hint packs a lifetime and an object kind into one word, and the masks separate them.
    // Scratch blocks with function lifetime are excused from the kind check.
    RwUInt32 duration = h & rwMEMHINTDUR_MASK;
    EXPECT_TRUE(duration == rwMEMHINTDUR_EVENT || duration == rwMEMHINTDUR_FUNCTION) << std::hex << h;
    if (duration == rwMEMHINTDUR_EVENT) kinds.push_back(h & rwMEMHINT_OBJECT_MASK);
  }
  // Each kind must turn up at least once; order and number do not matter.
  for (RwUInt32 kind : {0x0Eu, 0x0Fu, 0x07u, 0x08u, 0x10u, 0x14u, 0x1Bu}) {
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << std::hex << kind;
  }
  RpClumpDestroy(c);
}

TEST_F(RpWorldTest, ASkinIsPosedOnlyByAHierarchyWithItsBones) {
  RpClump* arm = ReadClump(MbrRwClumpChunk(MbrRwArm()));
  ASSERT_NE(arm, nullptr);
  RwInt32 ids[2] = {1, 2};
  // Two nodes are too few for the arm, whose hierarchy has a node at index 2. The skin must refuse
  // it and stay without a hierarchy, so the test still has to destroy this one itself.
  RpHAnimHierarchy* small = RpHAnimHierarchyCreate(2, nullptr, ids, 0, 36);
  EXPECT_EQ(RpSkinAtomicSetHAnimHierarchy(FirstAtomic(arm), small), nullptr);
  EXPECT_EQ(RpSkinAtomicGetHAnimHierarchy(FirstAtomic(arm)), nullptr);
  RpHAnimHierarchyDestroy(small);
  RpClumpDestroy(arm);
}

}  // namespace
