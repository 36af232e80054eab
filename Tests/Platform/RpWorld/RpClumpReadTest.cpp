// Reading and writing clumps, atomics and animations: layouts, refusals, exact consumption.
#include <gtest/gtest.h>

#include <cstring>

#include "Base/Log.h"
#include "RpSceneTest.h"

namespace {

// Turns described clumps, atomics and animations into chunk bytes, reads them, and checks the
// objects that come out. Some tests damage the description or the bytes and expect null, others
// write the object again and compare it with the input. OneGeometry and Triangle supply a small
// valid clump for a test to alter, and the exact flag tells whether the reader stopped right at
// the end of the chunk. Textures have to be made before a clump that names them is read. The
// fixture diverts the error log during each test so that the reason for a refusal can be checked.
class RpClumpReadTest : public RpSceneTest {
 protected:
  void SetUp() override {
    RpSceneTest::SetUp();
    // The lambda captures nothing so that it can serve as a plain callback. It therefore cannot
    // reach the fixture, and the text goes into a static instead.
    previous_ = VkLogSinkSet(VK_LOG_ERROR, [](VkLogChannel_, const char* text) { lastError() = text; });
  }
  void TearDown() override {
    // Puts the earlier sink back, or errors from later tests would still end up in lastError.
    VkLogSinkSet(VK_LOG_ERROR, previous_);
    RpSceneTest::TearDown();
  }
  // The text is not cleared between tests, so a test should provoke its own error before looking
  // at it.
  static std::string& lastError() {
    static std::string text;
    return text;
  }
  VkLogSink previous_ = nullptr;
};

// The single default atomic is there because the tests reach the geometry through FirstAtomic.
MbrRwClump OneGeometry(const MbrRwGeometry& g) {
  MbrRwClump c;
  c.geometries = {g};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

// Four vertices but one triangle, (0, 1, 3), so that an index differs from its position in the
// triangle. The fourth number of a triangle is its material. An entry of -1 in materialEntries
// takes the next new material.
MbrRwGeometry Triangle(uint32_t flags = 0x02) {
  MbrRwGeometry g;
  g.flags = flags;
  g.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  g.triangles = {{0, 1, 3, 0}};
  g.materialEntries = {-1};
  g.materials = {MbrRwMaterial{}};
  return g;
}

TEST_F(RpClumpReadTest, TrianglesStoreTheirVerticesSecondFirstFourth) {
  MbrRwGeometry g = Triangle();
  // Three materials make index 2 valid, and leave the four numbers of the triangle all different,
  // so any swap shows.
  g.materialEntries = {-1, -1, -1};
  g.materials.resize(3);
  g.triangles = {{0, 1, 3, 2}};
  MbrData bytes = MbrRwClumpChunk(OneGeometry(g));
  // Four little-endian 16-bit words: second vertex 1, first vertex 0, material 2, third vertex 3.
  const uint8_t stored[8] = {1, 0, 0, 0, 2, 0, 3, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), stored, stored + 8), bytes.end());
  RpClump* c = ReadClump(bytes);
  ASSERT_NE(c, nullptr);
  const RpTriangle& t = FirstAtomic(c)->geometry->triangles[0];
  EXPECT_EQ(t.vertIndex[0], 0);
  EXPECT_EQ(t.vertIndex[1], 1);
  EXPECT_EQ(t.vertIndex[2], 3);
  EXPECT_EQ(t.matIndex, 2);
  RpClumpDestroy(c);
}

TEST_F(RpClumpReadTest, UvSetCountComesFromTheFieldElseTheFlags) {
  struct Case {
    uint32_t flags, field;
    int32_t sets;
  };
  // With the field at 0 the flags decide: 0x06 gives one set and 0x86 two. A field other than 0
  // counts even when the flags, here 0x02, announce no coordinates.
  for (Case k : {Case{0x06, 0, 1}, Case{0x86, 0, 2}, Case{0x02, 1, 1}, Case{0x02, 2, 2}, Case{0x02, 0, 0}}) {
    MbrRwGeometry g = Triangle(k.flags);
    g.texSetsField = int32_t(k.field);
    // Vertex 0 gets v = s, so the v of 1 checked below can only come from the second set.
    for (int32_t s = 0; s < k.sets; ++s) g.uvSets.push_back({{0.5f, float(s)}, {0, 0}, {0, 0}, {0, 0}});
    bool exact = false;
    RpClump* c = ReadClump(MbrRwClumpChunk(OneGeometry(g)), &exact);
    ASSERT_NE(c, nullptr) << k.flags << " " << k.field;
    EXPECT_TRUE(exact);
    const RpGeometry* geo = FirstAtomic(c)->geometry;
    EXPECT_EQ(geo->numTexCoordSets, k.sets);
    if (k.sets == 2) {
      EXPECT_EQ(geo->texCoords[1][0].v, 1.0f);
    }
    RpClumpDestroy(c);
  }
}

TEST_F(RpClumpReadTest, MaterialListBackReferencesShareAMaterial) {
  MbrRwGeometry g = Triangle();
  // A number from 0 up names an earlier entry of this list, not the n-th distinct material. Entry
  // 3 names entry 1, which itself names entry 0, so it ends at the first material and not at the
  // second.
  g.materialEntries = {-1, 0, -1, 1};
  g.materials = {MbrRwMaterial{}, MbrRwMaterial{}};
  g.materials[1].color = {1, 2, 3, 4};
  RpClump* c = ReadClump(MbrRwClumpChunk(OneGeometry(g)));
  ASSERT_NE(c, nullptr);
  const RpGeometry* geo = FirstAtomic(c)->geometry;
  ASSERT_EQ(geo->numMaterials, 4);
  EXPECT_EQ(geo->materials[1], geo->materials[0]);
  EXPECT_EQ(geo->materials[3], geo->materials[0]);
  EXPECT_EQ(geo->materials[2]->color.alpha, 4);
  RpClumpDestroy(c);
  // An entry may only look back: 0 in the first place and 1 in the second name themselves, and -2
  // is neither an index nor the mark for a new material.
  for (std::vector<int32_t> bad : {std::vector<int32_t>{0}, {-1, 1}, {-2}}) {
    g.materialEntries = bad;
    g.materials = {MbrRwMaterial{}};
    EXPECT_EQ(ReadClump(MbrRwClumpChunk(OneGeometry(g))), nullptr);
  }
}

TEST_F(RpClumpReadTest, TexturesAreFoundByNameAndAMissingOneLeavesTheMaterialBare) {
  Textures({{"grass", {0, 200, 0, 255}}});
  MbrRwGeometry g = Triangle();
  g.materialEntries = {-1, -1};
  g.materials = {MbrRwMaterial{}, MbrRwMaterial{}};
  g.materials[0].texture = "grass";
  g.materials[1].texture = "absent";
  RpClump* c = ReadClump(MbrRwClumpChunk(OneGeometry(g)));
  ASSERT_NE(c, nullptr);
  RwTexture* grass = RwTexDictionaryFindNamedTexture(dict_, "grass");
  EXPECT_EQ(RpMaterialGetTexture(FirstAtomic(c)->geometry->materials[0]), grass);
  // One reference belongs to the dictionary and one to the material. The second goes away with the
  // clump, which brings the count back to 1 below.
  EXPECT_EQ(RwTextureGetRefCount(grass), 2);
  EXPECT_EQ(RpMaterialGetTexture(FirstAtomic(c)->geometry->materials[1]), nullptr);
  RpClumpDestroy(c);
  EXPECT_EQ(RwTextureGetRefCount(grass), 1);
}

TEST_F(RpClumpReadTest, MaterialEffectsReadTheirSlotPairs) {
  Textures({{"dual", {255, 255, 255, 255}}});
  for (int32_t effect = 0; effect <= 6; ++effect) {
    MbrRwGeometry g = Triangle();
    g.materials[0].effects = effect;
    // Set for each effect, although only 4 and 6 carry a dual texture; for the others the material
    // must come back without one.
    g.materials[0].dualTexture = "dual";
    RpClump* c = ReadClump(MbrRwClumpChunk(OneGeometry(g)));
    ASSERT_NE(c, nullptr) << effect;
    const RpMaterial* m = FirstAtomic(c)->geometry->materials[0];
    EXPECT_EQ(RpMatFXMaterialGetEffects(m), effect);
    bool dual = effect == 4 || effect == 6;
    EXPECT_EQ(RpMatFXMaterialGetDualTexture(m) != nullptr, dual) << effect;
    if (dual) {
      EXPECT_EQ(RpMatFXMaterialGetData(m)->dualSrcBlend, 2);
    }
    RpClumpDestroy(c);
  }
}

TEST_F(RpClumpReadTest, MaterialEffectsWithTheWrongSlotTypeAreRefused) {
  MbrRwGeometry g = Triangle();
  g.materials[0].effects = 6;
  MbrData bytes = MbrRwClumpChunk(OneGeometry(g));
  // The first slot's type word of effect 6 is 5; make it 4.
  const uint8_t pattern[12] = {0x20, 1, 0, 0};
  auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 2);
  ASSERT_NE(at, bytes.end());
  // The search finds the bytes 20 01, the low half of the chunk type 0x120. Past the 12-byte chunk
  // header and the 4-byte effect number comes the type of the first slot. The check for 5 confirms
  // that the match was the right place before the byte is changed.
  size_t slot = size_t(at - bytes.begin()) + 12 + 4;
  ASSERT_EQ(bytes[slot], 5);
  bytes[slot] = 4;
  EXPECT_EQ(ReadClump(bytes), nullptr);
}

// Takes a plain function pointer, so callers put + before a lambda to convert it. In a braced list
// this also gives the lambdas one common type.
RpClump* ReadArmWith(void (*change)(MbrRwSkin&)) {
  MbrRwClump arm = MbrRwArm();
  change(arm.geometries[0].skin);
  return ReadClump(MbrRwClumpChunk(arm));
}

TEST_F(RpClumpReadTest, SkinsReadInBothLayoutsAlike) {
  for (auto change : {+[](MbrRwSkin&) {}, +[](MbrRwSkin& s) { s.splitData = true; },
                      +[](MbrRwSkin& s) { s.oldLayout = true; }}) {
    bool exact = false;
    RpClump* c = ReadArmWith(change);
    ASSERT_NE(c, nullptr);
    (void)exact;
    const RpSkin* skin = RpSkinGeometryGetSkin(FirstAtomic(c)->geometry);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(RpSkinGetNumBones(skin), 3);
    EXPECT_EQ(RpSkinGetSkinToBoneMatrices(skin)[2].pos.x, -4.0f);
    // The indices are packed one to a byte, lowest first: 0x0100 is bone 0, then bone 1. Each has
    // half the weight.
    EXPECT_EQ(RpSkinGetVertexBoneIndices(skin)[8], 0x0100u);  // ring 2: bones 0 and 1
    EXPECT_EQ(RpSkinGetVertexBoneWeights(skin)[8].w1, 0.5f);
    EXPECT_EQ(RpSkinAtomicGetType(FirstAtomic(c)), rpSKINTYPEGENERIC);
    RpClumpDestroy(c);
  }
}

TEST_F(RpClumpReadTest, SkinBonesPastTheBoneCountOrTheHierarchyAreRefused) {
  // With three bones the valid indices are 0 to 2, so 3 is the first one out of range.
  EXPECT_EQ(ReadArmWith(+[](MbrRwSkin& s) { s.indices[0][0] = 3; }), nullptr);
  EXPECT_NE(lastError().find("0x"), std::string::npos);
  MbrRwClump arm = MbrRwArm();
  arm.frames[1].nodes.pop_back();  // a two-node hierarchy for three bones
  // The chain now ends one node sooner, so its new last node gets the closing flag, which leaves
  // the bone count as the thing to refuse.
  arm.frames[1].nodes.back().second = 1;
  EXPECT_EQ(ReadClump(MbrRwClumpChunk(arm)), nullptr);
}

TEST_F(RpClumpReadTest, HierarchyChunksSitOnTheirFrames) {
  MbrData bytes = MbrRwClumpChunk(MbrRwArm());
  RpClump* c = ReadClump(bytes);
  ASSERT_NE(c, nullptr);
  RwFrame* root = RpClumpGetFrame(c);
  RwFrame* bone0 = root->child;
  // A frame without a hierarchy chunk reports -1, the same value that RpHAnimIDGetIndex gives for
  // an unknown id.
  EXPECT_EQ(RpHAnimFrameGetID(root), -1);
  EXPECT_EQ(RpHAnimFrameGetID(bone0), 1);
  EXPECT_EQ(RpHAnimFrameGetID(bone0->child->child), 3);
  RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(bone0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->numNodes, 3);
  EXPECT_EQ(h->pNodeInfo[2].flags, rpHANIMPOPPARENTMATRIX);
  EXPECT_EQ(RpHAnimIDGetIndex(h, 3), 2);
  EXPECT_EQ(RpHAnimIDGetIndex(h, 7), -1);
  EXPECT_EQ(h->currentAnim->maxKeyFrameSize, 36);
  EXPECT_EQ(RpHAnimFrameGetHierarchy(bone0->child), nullptr);
  // The root's chunk is 20 + 12 x 3 bytes, every other bone's 12.
  const uint8_t root56[8] = {0x1E, 1, 0, 0, 56, 0, 0, 0};
  const uint8_t bone12[8] = {0x1E, 1, 0, 0, 12, 0, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), root56, root56 + 8), bytes.end());
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), bone12, bone12 + 8), bytes.end());
  RpClumpDestroy(c);
}

TEST_F(RpClumpReadTest, NativeDataAndOverrunningChildrenAreRefusedButConsumed) {
  MbrData native = MbrRwClumpChunk(OneGeometry(Triangle(0x01000002)));
  bool exact = false;
  EXPECT_EQ(ReadClump(native, &exact), nullptr);
  // Even a refused clump is read to its end, so a caller can go on with the next chunk in the
  // stream.
  EXPECT_TRUE(exact);
  EXPECT_NE(lastError().find("native"), std::string::npos);
  MbrData bytes = MbrRwClumpChunk(MbrRwCube(""));
  // The frame list's header follows the clump Struct (12 + 12 + 12 bytes in): its length grows.
  ASSERT_EQ(bytes[36], 0x0E);
  // Byte 40 is the low byte of the frame list's length, which now runs past the clump that holds
  // it. The reader must still stop where the clump ends and not where the child claims to.
  bytes[40] = 0xFF;
  EXPECT_EQ(ReadClump(bytes, &exact), nullptr);
  EXPECT_TRUE(exact);
}

TEST_F(RpClumpReadTest, UnknownExtensionsAreSkipped) {
  MbrRwGeometry cube = MbrRwCubeGeometry("");
  MbrRwChunk ext(0x03);
  // Its body is 4 + 1 = 5 bytes, so the skip has to follow the stated length without rounding. The
  // 0x120 chunk after it turns effects on, which the test can see only if reading went on at the
  // right byte.
  ext.Child(MbrRwChunk(0x253F2FE).U32(7).U8(1));  // a vendor's private chunk, odd length
  ext.Child(MbrRwChunk(0x120).U32(1));
  MbrRwChunk atomic(0x14);
  atomic.Child(MbrRwChunk(0x01).S32(0).S32(0).U32(5).U32(0)).Child(MbrRwGeometryChunk(cube)).Child(ext);
  bool exact = false;
  RpAtomic* a = ReadChunk<RpAtomic>(atomic.Bytes(), RpAtomicStreamRead, &exact);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(exact);
  EXPECT_TRUE(RpMatFXAtomicQueryEffects(a));
  // The frame index in the struct has no frame list to refer to when an atomic is read alone.
  EXPECT_EQ(RpAtomicGetFrame(a), nullptr);
  EXPECT_EQ(a->geometry->numTriangles, 12);
  RpAtomicDestroy(a);
}

TEST_F(RpClumpReadTest, LightsUserDataAndLevelsComeWithTheClump) {
  MbrRwClump c = MbrRwLodAtomic();
  c.geometries[0].userData = {{"other", {5}}, {"alpha", {1, 9}}};
  // The first number is the frame index. Frame 0 is the clump's own, as checked below.
  c.lights = {MbrRwLight{0, 0x80, 1, 40.0f, 0.5f, 0.25f, 1.0f}};
  RpClump* clump = ReadClump(MbrRwClumpChunk(c));
  ASSERT_NE(clump, nullptr);
  ASSERT_EQ(clump->numLights, 1);
  EXPECT_EQ(RpLightGetType(clump->lights[0]), rpLIGHTPOINT);
  EXPECT_EQ(RpLightGetRadius(clump->lights[0]), 40.0f);
  EXPECT_EQ(RpLightGetFrame(clump->lights[0]), RpClumpGetFrame(clump));
  const RpGeometry* g = FirstAtomic(clump)->geometry;
  ASSERT_EQ(RpGeometryGetUserDataArrayCount(g), 2);
  const RpUserDataArray* alpha = RpGeometryGetUserDataArray(g, 1);
  EXPECT_STREQ(RpUserDataArrayGetName(alpha), "alpha");
  EXPECT_EQ(RpUserDataArrayGetInt(alpha, 0), 1);
  // The array has two values; an index past them yields 0.
  EXPECT_EQ(RpUserDataArrayGetInt(alpha, 5), 0);
  RpAtomic* a = FirstAtomic(clump);
  EXPECT_EQ(RpLODAtomicGetNumLevels(a), 3);
  EXPECT_EQ(RpLODAtomicGetGeometry(a, 2)->materials[0]->color.blue, 255);
  RpClumpDestroy(clump);
}

// What the tools write, the reader takes and the writer gives back byte for byte.
TEST_F(RpClumpReadTest, WrittenChunksReadBackEqual) {
  // The texture has to exist: a material whose texture is missing is left bare, and its name could
  // not be written back.
  Textures({{"grass", {0, 200, 0, 255}}});
  MbrRwClump lod = MbrRwLodAtomic();
  lod.geometries[1].userData = {{"alpha", {1}}};
  lod.lights = {MbrRwLight{0, 2, 1, 0, 0.5f, 0.5f, 0.5f}};
  MbrRwClump cube = MbrRwCube("grass");
  cube.geometries[0].materials[0].effects = 4;
  cube.geometries[0].materials[0].dualTexture = "grass";
  cube.atomics[0].matfx = true;
  // The sources cover a skin with its hierarchy, a dual texture effect, plain textured ground, and
  // levels with user data and a light.
  for (const MbrRwClump& source : {MbrRwArm(), cube, MbrRwGround(4, "grass"), lod}) {
    MbrData bytes = MbrRwClumpChunk(source);
    bool exact = false;
    RpClump* c = ReadClump(bytes, &exact);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(exact);
    std::vector<uint8_t> written =
        WriteChunk([&](RwStream* s) { return RpClumpStreamWrite(c, s) != nullptr; });
    // The size must be right before writing, since a chunk header carries its length ahead of the
    // content.
    EXPECT_EQ(ChunkLength(written), RpClumpStreamGetSize(c));
    EXPECT_EQ(written, bytes);
    RpClumpDestroy(c);
  }
}

TEST_F(RpClumpReadTest, LoneAtomicsReadBackEqualAndClonesShareTheirGeometry) {
  MbrRwAtomic atomic;
  atomic.matfx = true;
  MbrData bytes = MbrRwAtomicChunk(MbrRwCubeGeometry(""), atomic);
  bool exact = false;
  RpAtomic* a = ReadChunk<RpAtomic>(bytes, RpAtomicStreamRead, &exact);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(exact);
  EXPECT_EQ(WriteChunk([&](RwStream* s) { return RpAtomicStreamWrite(a, s) != nullptr; }), bytes);
  RpAtomic* copy = RpAtomicClone(a);
  EXPECT_EQ(RpAtomicGetGeometry(copy), RpAtomicGetGeometry(a));  // geometry and materials shared
  EXPECT_TRUE(RpMatFXAtomicQueryEffects(copy));
  // Destroying the original drops only its own hold on the shared geometry.
  RpAtomicDestroy(a);
  EXPECT_EQ(RpAtomicGetGeometry(copy)->numTriangles, 12);  // the copy keeps it alive
  RpAtomicDestroy(copy);
}

TEST_F(RpClumpReadTest, EveryTruncationOfTheArmFailsCleanly) {
  MbrData bytes = MbrRwClumpChunk(MbrRwArm());
  // Runs from the empty stream up to one byte short of the whole. Each cut is copied into a buffer
  // of just that length, so that the data really ends there.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
    RwMemory mem{cut.data(), static_cast<RwUInt32>(cut.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    EXPECT_EQ(RpClumpStreamRead(s), nullptr) << n;
    RwStreamClose(s, nullptr);
  }
}

TEST_F(RpClumpReadTest, AnimationsLinkEachKeyToItsNode) {
  bool exact = false;
  RtAnimAnimation* a = ReadAnimation(MbrRwArmAnimation(), &exact);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(exact);
  EXPECT_EQ(RtAnimAnimationGetNumNodes(a), 3);
  EXPECT_EQ(RtAnimAnimationGetDuration(a), 1.0f);
  EXPECT_EQ(a->numFrames, 6);
  // Three nodes with two keys each: the first keys fill places 0 to 2 and the second ones 3 to 5.
  EXPECT_EQ(a->pFrames[4].prevFrame, &a->pFrames[1]);  // node 1's second key
  std::vector<uint8_t> written =
      WriteChunk([&](RwStream* s) { return RtAnimAnimationStreamWrite(a, s) != nullptr; });
  EXPECT_EQ(written, MbrRwArmAnimation());
  RtAnimAnimationDestroy(a);
}

// A key is placed by the time of the key before it, because that is when playback begins to need
// it. Node 0's key at 2 follows one at 0.5, so it comes after node 1's key at 2, which follows one
// at 0. Sorting by the key's own time and then by node would swap these two.
TEST_F(RpClumpReadTest, AnimationKeysArriveInPreviousTimeThenNodeOrder) {
  std::vector<std::vector<MbrRwKey>> keys = {
      {{0, {0, 0, 0, 1}, {0, 0, 0}}, {0.5f, {0, 0, 0, 1}, {1, 0, 0}}, {2, {0, 0, 0, 1}, {2, 0, 0}}},
      {{0, {0, 0, 0, 1}, {0, 0, 0}}, {2, {0, 0, 0, 1}, {0, 4, 0}}},
  };
  MbrData bytes = MbrRwAnimationChunk(2.0f, keys);
  RtAnimAnimation* a = ReadAnimation(bytes);
  ASSERT_NE(a, nullptr);
  // 0: n0@0, 1: n1@0, 2: n0@0.5 (prev 0), 3: n1@2 (prev 0), 4: n0@2 (prev 0.5).
  const float times[5] = {0, 0, 0.5f, 2, 2};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(a->pFrames[k].time, times[k]) << k;
  EXPECT_EQ(a->pFrames[4].prevFrame, &a->pFrames[2]);
  RtAnimAnimationDestroy(a);
  EXPECT_EQ(ReadAnimation(MbrRwAnimationChunk(2.0f, keys, 2)), nullptr);  // another scheme
  // The offset skips 12 bytes of chunk header, 20 of animation header and four 36-byte keys, then
  // goes to byte 32 of the last key, where its link starts. Links are byte offsets, so 180 / 36 =
  // 5 lies beyond the last key, number 4, while a link has to point backwards.
  bytes[20 + 12 + 4 * 36 + 32] = 0xB4;  // the last key names a later key (offset 180)
  EXPECT_EQ(ReadAnimation(bytes), nullptr);
}

}  // namespace
