// Team dictionaries and team elements: what records consume, the append order of elements, the
// records that add nothing, the material searches and the records that fail.
#include "Tests/Source/TeamDict/TeamDictTest.h"

#include "Lua/lua.h"

#include <string>

#include "Source/Script/Script.h"

namespace {

// Loads dictionaries and element records from streams and compares the engine's list of
// identifiers with the kit dictionary beside it. A dictionary record brings identifiers and a
// chunk with the geometry; an element record makes no member but adds to whichever dictionary is
// current, at the next index. The current dictionary is shared state kept as an identifier, so it
// can be set before its dictionary is loaded and remains after that is gone. Tests that add
// elements or search materials therefore set it first.
constexpr uint32_t kDict = 0x910, kOtherDict = 0x911, kElemA = 0x920, kElemB = 0x921;

// maxElemQty 8, three elements present: 0 a two-material skinned cube with a shadow level, 1 a
// cube following node 4, 2 a plain skinned cube.
MbrData DictChunk() {
  std::vector<MbrTeamElement> e(3);
  e[0].levels[0] = Level(rpTEAMELEMENTSKINNED, TwoMaterialCube());
  e[0].levels[5] = Level(rpTEAMELEMENTSKINNED);
  e[1].levels[0] = Level(rpTEAMELEMENTNODE, MbrRwCubeGeometry(""), 4);
  e[2].levels[0] = Level(rpTEAMELEMENTSKINNED);
  return MbrTeamDictChunk(8, e);
}

// The chunk is the same whatever the arguments: eight slots, three filled. maxQty and present
// shape only the identifier list, which counts up from 0x800, so the list and the chunk can be
// made to differ.
void DictRecord(MbrMember& m, uint32_t guid = kDict, uint32_t maxQty = 8, uint32_t present = 3) {
  MbrTeamDictIo io;
  io.guid = guid;
  io.maxElemQty = maxQty;
  for (uint32_t i = 0; i < present; ++i) io.elemGuids.push_back(0x800 + i);
  MbrTeamDictRecord(m, io, DictChunk());
}

MbrData DictMember(uint32_t maxQty = 8, uint32_t present = 3) {
  MbrMember m(VKE_MODULE_ID_TEAMDICT);
  DictRecord(m, kDict, maxQty, present);
  return m.Bytes();
}

MbrData ElemMember(uint32_t guid, const std::vector<uint32_t>& levels, uint32_t type = rpTEAMELEMENTSKINNED) {
  MbrMember m(VKE_MODULE_ID_TEAMELEM);
  std::vector<MbrTeamElemEntry> entries;
  for (uint32_t l : levels) entries.push_back({type, l, ElemAtomic()});
  MbrTeamElemRecord(m, guid, entries);
  return m.Bytes();
}

// Dereferences the lookup, so kDict must be loaded when this is called.
const RpTeamDictionary* Kit() {
  return TeamDictGet(kDict)->rwTeamDictPtr;
}

TEST_F(TeamDictTest, DictionaryConsumesItsRecordAndChunkAndKeepsEachLevel) {
  MbrData chunk = DictChunk();
  MbrMember m(VKE_MODULE_ID_TEAMDICT);
  DictRecord(m);
  // A second record behind it parses only if the first consumed exactly its bytes.
  DictRecord(m, kOtherDict, 4, 1);
  MbrData bytes = m.Bytes();
  // Five bytes open the stream, and a record has 1 + 20 fixed bytes. With three identifiers in the
  // first and one in the second that is 5 + 42 + 12 + 4 = 63 bytes beside the two chunks.
  ASSERT_EQ(bytes.size(), 5 + 2 * (1 + 20) + 4 * 3 + 4 + 2 * chunk.size());
  EXPECT_EQ(MemberBytesLoad(kDict, bytes), bytes.size());
  const TeamDictObj_* d = TeamDictGet(kDict);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->maxElemQty, 8u);
  EXPECT_EQ(d->elemCount, 3u);
  EXPECT_EQ(d->elemGuidListPtr[2], 0x802u);
  EXPECT_EQ(d->elemGuidListPtr[3], 0u);
  ASSERT_NE(TeamDictGet(kOtherDict), nullptr);
  const RpTeamDictionary* kit = Kit();
  // The kit counts slots, filled or not, while the engine's elemCount of 3 counts those in use.
  EXPECT_EQ(kit->numElements, 8u);
  // Type 2 is the skinned kind and type 1 the kind that follows a node; a slot without geometry
  // reads as type 0 and gives a null element.
  struct Case {
    uint32_t elem, level, type;
    bool filled;
  } cases[] = {{0, 0, 2, true}, {0, 5, 2, true},  {0, 1, 0, false}, {1, 0, 1, true},
               {2, 0, 2, true}, {3, 0, 0, false}, {7, 6, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(RpTeamDictionaryGetLODElementType(kit, c.elem, c.level), c.type) << c.elem << "/" << c.level;
    EXPECT_EQ(RpTeamDictionaryGetLODElement(kit, c.elem, c.level) != nullptr, c.filled) << c.elem;
  }
  EXPECT_EQ(RpTeamAtomicGetNode(RpTeamDictionaryGetElement(kit, 1)), 4);
  EXPECT_EQ(RpTeamAtomicGetNode(RpTeamDictionaryGetElement(kit, 0)), -1);
  EXPECT_EQ(RpTeamDictionaryGetElement(kit, 0xFFFFFFFFu), nullptr);
  // The dictionary's textures are the maps' own.
  RpGeometry* g = RpAtomicGetGeometry(RpTeamDictionaryGetElement(kit, 0));
  EXPECT_EQ(RpMaterialGetTexture(RpGeometryGetMaterial(g, 0)), VkiMapTextureGet(kRedMap));
  EXPECT_EQ(RpMatFXMaterialGetDualTexture(RpGeometryGetMaterial(g, 1)), VkiMapTextureGet(kRedMap));
}

TEST_F(TeamDictTest, ElementsAppendInLoadOrderOneAdvancePerRecord) {
  // The current dictionary is set before it exists, so that the element records later in the same
  // stream find it as soon as the first record has made it.
  VkeTeamDictCurrentSet(kDict);
  MbrMember m(VKE_MODULE_ID_TEAMDICT);
  DictRecord(m);
  MbrTeamElemRecord(m, kElemA, {{rpTEAMELEMENTSKINNED, 0, ElemAtomic()}});
  MbrTeamElemRecord(m, kElemB,
                    {{rpTEAMELEMENTSKINNED, 0, ElemAtomic()},
                     {rpTEAMELEMENTNODE, 1, ElemAtomic(MbrRwCubeGeometry(""), 2)},
                     {rpTEAMELEMENTSKINNED, 5, ElemAtomic()}});
  MbrData bytes = m.Bytes();
  EXPECT_EQ(MemberBytesLoad(kDict, bytes), bytes.size());
  const TeamDictObj_* d = TeamDictGet(kDict);
  // The dictionary starts with 3. The first element record takes index 3, the second takes index 4
  // for its three entries together, which leaves the count at 5.
  EXPECT_EQ(d->elemCount, 5u);
  EXPECT_EQ(VkiTeamDictElemNextGet(), 5u);
  EXPECT_EQ(VkiTeamDictElemIdGet(kElemA), 3u);
  EXPECT_EQ(VkiTeamDictElemIdGet(kElemB), 4u);
  EXPECT_EQ(VkiTeamDictElemIdGet(0x801), 1u);
  EXPECT_EQ(VkiTeamDictElemIdGet(0x777), TEAMDICT_NO_ELEMENT);
  EXPECT_EQ(VkiWorldMbrGet(kElemA), nullptr);  // elements are no members
  const RpTeamDictionary* kit = Kit();
  for (uint32_t level : {0u, 1u, 5u})
    EXPECT_NE(RpTeamDictionaryGetLODElement(kit, 4, level), nullptr) << level;
  EXPECT_EQ(RpTeamDictionaryGetLODElement(kit, 4, 2), nullptr);
  EXPECT_EQ(RpTeamDictionaryGetLODElementType(kit, 4, 1), uint32_t(rpTEAMELEMENTNODE));
  EXPECT_EQ(RpTeamAtomicGetNode(RpTeamDictionaryGetLODElement(kit, 4, 1)), 2);
  EXPECT_EQ(RpTeamDictionaryGetLODElement(kit, 5, 0), nullptr);
}

// Each record is read whole and consumed; nothing of the dictionary changes.
TEST_F(TeamDictTest, ElementRecordsThatAddNothingAreStillConsumed) {
  struct Case {
    const char* what;
    // Full means present equals maxQty: the next index, 3, is no longer below the limit of 3. In
    // the other two cases there is room, but no dictionary to add to.
    uint32_t maxQty, present, current;
  } cases[] = {
      {"full dictionary", 3, 3, kDict},
      {"no current dictionary", 8, 3, 0},
      {"current dictionary not loaded", 8, 3, 0x999},
  };
  for (const Case& c : cases) {
    ASSERT_NE(MemberBytesLoad(kDict, DictMember(c.maxQty, c.present)), 0u) << c.what;
    VkeTeamDictCurrentSet(c.current);
    MbrData e = ElemMember(kElemA, {0, 5});
    EXPECT_EQ(MemberBytesLoad(kElemA, e), e.size()) << c.what;
    const TeamDictObj_* d = TeamDictGet(kDict);
    EXPECT_EQ(d->elemCount, c.present) << c.what;
    for (uint32_t i = c.present; i < d->maxElemQty; ++i) EXPECT_EQ(d->elemGuidListPtr[i], 0u) << c.what;
    EXPECT_EQ(RpTeamDictionaryGetElement(Kit(), c.present), nullptr) << c.what;
    EXPECT_EQ(VkiTeamDictElemIdGet(kElemA), TEAMDICT_NO_ELEMENT) << c.what;
    // The next case loads the same identifier with other sizes, so the world is emptied first.
    VkiWorldMbrDestroyAll();
  }
}

// A level above 6 or a type the kit refuses adds nothing of that entry; the record's other
// entries are added and the record still advances the count once.
TEST_F(TeamDictTest, EntriesTheKitRefusesAddNothingButTheirBytesCount) {
  ASSERT_NE(MemberBytesLoad(kDict, DictMember()), 0u);
  VkeTeamDictCurrentSet(kDict);
  MbrMember m(VKE_MODULE_ID_TEAMELEM);
  // Levels run from 0 to 6, so 7 is refused, and 0xFFFFFFFF shows that a level is not taken for a
  // negative number below the limit. Type 3 is refused too. Only the last entry, level 2, is
  // added, at index 3.
  MbrTeamElemRecord(m, kElemA,
                    {{rpTEAMELEMENTSKINNED, 7, ElemAtomic()},
                     {3, 1, ElemAtomic()},
                     {rpTEAMELEMENTSKINNED, 0xFFFFFFFFu, ElemAtomic()},
                     {rpTEAMELEMENTSKINNED, 2, ElemAtomic()}});
  MbrData e = m.Bytes();
  EXPECT_EQ(MemberBytesLoad(kElemA, e), e.size());
  EXPECT_EQ(TeamDictGet(kDict)->elemCount, 4u);
  EXPECT_EQ(VkiTeamDictElemIdGet(kElemA), 3u);
  EXPECT_EQ(RpTeamDictionaryGetLODElement(Kit(), 3, 1), nullptr);
  EXPECT_NE(RpTeamDictionaryGetLODElement(Kit(), 3, 2), nullptr);
  // A record whose every entry is refused still takes its index (its identifier is not listed).
  MbrData refused = ElemMember(kElemB, {9});
  EXPECT_EQ(MemberBytesLoad(kElemB, refused), refused.size());
  // The count goes from 4 to 5 although no geometry was stored: index 4 is used up, and looking up
  // the identifier finds no element.
  EXPECT_EQ(TeamDictGet(kDict)->elemCount, 5u);
  EXPECT_EQ(VkiTeamDictElemIdGet(kElemB), TEAMDICT_NO_ELEMENT);
}

TEST_F(TeamDictTest, MaterialSearchesCompareTheMapsTextures) {
  ASSERT_NE(MemberBytesLoad(kDict, DictMember()), 0u);
  VkeTeamDictCurrentSet(kDict);
  // Element 0 has two materials: the first shows red, the second blue with red as its dual
  // texture. Red is thus found as a base on the first and as a dual on the second, while blue is
  // found as a base alone.
  RpGeometry* g = RpAtomicGetGeometry(RpTeamDictionaryGetElement(Kit(), 0));
  RpMaterial* plain = RpGeometryGetMaterial(g, 0);
  RpMaterial* dual = RpGeometryGetMaterial(g, 1);
  struct Case {
    const char* what;
    RpMaterial* (*search)(uint32_t, uint32_t);
    uint32_t elem, map;
    RpMaterial* expect;
  } cases[] = {
      {"base red: the first match", VkiTeamDictElemBaseMaterialGet, 0, kRedMap, plain},
      {"base blue", VkiTeamDictElemBaseMaterialGet, 0, kBlueMap, dual},
      {"dual red: only dual-texture materials", VkiTeamDictElemDualMaterialGet, 0, kRedMap, dual},
      {"dual blue", VkiTeamDictElemDualMaterialGet, 0, kBlueMap, nullptr},
      {"map without texture", VkiTeamDictElemBaseMaterialGet, 0, kBareMap, nullptr},
      {"map not loaded", VkiTeamDictElemDualMaterialGet, 0, 0x990, nullptr},
      {"element without level 0", VkiTeamDictElemBaseMaterialGet, 3, kRedMap, nullptr},
      {"no element", VkiTeamDictElemBaseMaterialGet, TEAMDICT_NO_ELEMENT, kRedMap, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.search(c.elem, c.map), c.expect) << c.what;
  // With an identifier that is not loaded as current the search finds nothing, although kDict
  // itself is still loaded.
  VkeTeamDictCurrentSet(0x999);
  EXPECT_EQ(VkiTeamDictElemBaseMaterialGet(0, kRedMap), nullptr);
  EXPECT_EQ(VkiTeamDictRwDictionaryGet(), nullptr);
}

// Unloading leaves the identifier current: every operation then finds nothing until the member
// is loaded again.
TEST_F(TeamDictTest, TheCurrentIdentifierOutlivesItsDictionary) {
  VkeTeamDictCurrentSet(kDict);
  EXPECT_EQ(VkeTeamDictCurrentGet(), kDict);
  ASSERT_NE(MemberBytesLoad(kDict, DictMember()), 0u);
  EXPECT_EQ(VkiTeamDictRwDictionaryGet(), Kit());
  EXPECT_EQ(VkiTeamDictElemNextGet(), 3u);
  VkiWorldMbrUnload(kDict);
  EXPECT_EQ(VkeTeamDictCurrentGet(), kDict);
  EXPECT_EQ(VkiTeamDictElemNextGet(), 0u);
  EXPECT_EQ(VkiTeamDictElemIdGet(0x800), TEAMDICT_NO_ELEMENT);
  EXPECT_EQ(VkiTeamDictRwDictionaryGet(), nullptr);
  // No dictionary stands behind the current identifier, so these two calls and the record after
  // them change nothing. The reload then gives 3 as the next index, which shows that no advance
  // was carried over.
  VkiTeamDictElemNextInc();
  VkiTeamDictElemAdd(nullptr, 2, 0, 0, kElemA);
  MbrData e = ElemMember(kElemA, {0});
  EXPECT_EQ(MemberBytesLoad(kElemA, e), e.size());
  ASSERT_NE(MemberBytesLoad(kDict, DictMember()), 0u);
  EXPECT_EQ(VkiTeamDictElemNextGet(), 3u);
}

// Each bad record fails the load and registers nothing (the sanitizer build checks that nothing
// it made is left behind).
TEST_F(TeamDictTest, MalformedRecordsFailTheLoad) {
  // Starts from a well-formed record and lets the patch spoil one thing, in the identifiers or in
  // the chunk, so that a failure has a single cause.
  auto dictWith = [](auto patch) {
    MbrData chunk = DictChunk();
    MbrTeamDictIo io;
    io.guid = kDict;
    io.maxElemQty = 8;
    io.elemGuids = {0x800, 0x801, 0x802};
    patch(io, chunk);
    MbrMember m(VKE_MODULE_ID_TEAMDICT);
    MbrTeamDictRecord(m, io, chunk);
    return m.Bytes();
  };
  auto setU32 = [](MbrData& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = uint8_t(v >> (8 * i));
  };
  // The chunk's level types are four bytes each, seven to an element, starting at offset 36.
  // Element 3, level 0 is at 36 + 4 * 7 * 3 = 120; it has no geometry, so type 2 there promises an
  // atomic that does not follow.
  struct Case {
    const char* what;
    MbrData bytes;
  } cases[] = {
      {"more identifiers than slots", dictWith([](MbrTeamDictIo& io, MbrData&) { io.maxElemQty = 2; })},
      {"a clump where the dictionary belongs",
       dictWith([](MbrTeamDictIo&, MbrData& c) { c = MbrRwClumpChunk(MbrRwCube("")); })},
      {"a foreign marker", dictWith([&](MbrTeamDictIo&, MbrData& c) { setU32(c, 24, 0x12345678); })},
      {"a later version", dictWith([&](MbrTeamDictIo&, MbrData& c) { setU32(c, 28, 2); })},
      {"a level type of 3", dictWith([&](MbrTeamDictIo&, MbrData& c) { setU32(c, 36, 3); })},
      {"a filled level without its atomic",
       dictWith([&](MbrTeamDictIo&, MbrData& c) { setU32(c, 36 + 4 * 7 * 3, 2); })},
      {"a chunk length past its record's size", dictWith([&](MbrTeamDictIo&, MbrData& c) {
         c.insert(c.end(), {0, 0, 0, 0});
       })},
      {"the chunk cut short",
       [&] {
         MbrData d = dictWith([](MbrTeamDictIo&, MbrData&) {});
         d.resize(d.size() - 40);
         setU32(d, 0, 0);
         // The member size in the first four bytes is big-endian, unlike the chunk's values. It is
         // set to the shortened length, so the load fails in the chunk and not on a size that
         // disagrees.
         for (int i = 0; i < 4; ++i) d[3 - i] = uint8_t(d.size() >> (8 * i));
         return d;
       }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemberBytesLoad(kDict, c.bytes), 0u) << c.what;
    EXPECT_EQ(TeamDictGet(kDict), nullptr) << c.what;
    VkeShellModeSet(SHELL_MODE_RUN);  // a failed load asks the shell to stop
  }
  // A team element whose chunk is not an atomic, or whose atomic is cut short.
  ASSERT_NE(MemberBytesLoad(kDict, DictMember()), 0u);
  VkeTeamDictCurrentSet(kDict);
  MbrMember wrong(VKE_MODULE_ID_TEAMELEM);
  MbrTeamElemRecord(wrong, kElemA, {{2, 0, MbrRwClumpChunk(MbrRwCube(""))}});
  EXPECT_EQ(MemberBytesLoad(kElemA, wrong.Bytes()), 0u);
  VkeShellModeSet(SHELL_MODE_RUN);
  MbrData shortAtomic = ElemAtomic();
  shortAtomic.resize(shortAtomic.size() - 8);
  MbrMember cut(VKE_MODULE_ID_TEAMELEM);
  MbrTeamElemRecord(cut, kElemA, {{2, 0, shortAtomic}});
  EXPECT_EQ(MemberBytesLoad(kElemA, cut.Bytes()), 0u);
  EXPECT_EQ(TeamDictGet(kDict)->elemCount, 3u);
}

TEST_F(TeamDictTest, BothGlobalsRegister) {
  // The script shell must be up before the module registers its two functions in it.
  VkiScriptModuleBoot();
  VkiScriptShellBoot();
  VkiTeamDictModuleRegister();
  lua_State* L = VkiScriptStateGet();
  for (const char* n : {"VkgTeamDictCurrentGet", "VkgTeamDictCurrentSet"}) {
    lua_getglobal(L, n);
    EXPECT_TRUE(lua_iscfunction(L, -1)) << n;
    lua_settop(L, 0);
  }
  VkiScriptShellQuit();
}

}  // namespace
