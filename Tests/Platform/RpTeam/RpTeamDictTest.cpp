// The team dictionary stand-in: the levels it refuses, the copies it keeps and what its chunk
// reader skips.
#include <gtest/gtest.h>

#include "Platform/RpTeam/RpTeam.h"
#include "Tests/Platform/RpWorld/RpSceneTest.h"
#include "Tools/MbrWriter/MbrTeam.h"

namespace {

class RpTeamDictTest : public RpSceneTest {
 protected:
  RpTeamDictionary* Read(const MbrData& chunk) {
    MbrData bytes = chunk;
    RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RwChunkHeaderInfo info;
    RpTeamDictionary* d = nullptr;
    if (RwStreamReadChunkHeaderInfo(s, &info) && info.type == rwID_TEAMDICTIONARY)
      d = RpTeamDictionaryStreamRead(s, info.length);
    RwStreamClose(s, nullptr);
    return d;
  }
  RpAtomic* Cube() {
    MbrData bytes = MbrRwAtomicChunk(MbrRwCubeGeometry(""), MbrRwAtomic{});
    RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
    RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
    RpAtomic* a = RpAtomicStreamRead(s);
    RwStreamClose(s, nullptr);
    return a;
  }
};

TEST_F(RpTeamDictTest, SetLODElementRefusesWhatTheDictionaryCannotHold) {
  RpTeamDictionary* d = RpTeamDictionaryCreate(2);
  ASSERT_NE(d, nullptr);
  RpAtomic* a = Cube();
  ASSERT_NE(a, nullptr);
  struct Case {
    const char* what;
    RwUInt32 type, level, index;
    bool ok;
  } cases[] = {
      {"skinned level 0", 2, 0, 0, true},
      {"node shadow level 6", 1, 6, 1, true},
      {"level 7", 2, 7, 0, false},
      {"type 0", 0, 1, 0, false},
      {"type 3", 3, 1, 0, false},
      {"index at the count", 2, 0, 2, false},
      {"index -1", 2, 0, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RpTeamDictionarySetLODElement(d, a, c.type, c.level, c.index) != nullptr, c.ok) << c.what;
    EXPECT_EQ(RpTeamDictionarySetLODElement(d, nullptr, c.type, c.level, c.index) != nullptr, c.ok) << c.what;
    EXPECT_EQ(RpTeamDictionarySetLODElement(d, a, c.type, c.level, c.index) != nullptr, c.ok) << c.what;
  }
  // The kit's copy shares the geometry and so its materials; the caller's atomic may go at once.
  RpAtomic* copy = RpTeamDictionaryGetElement(d, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, a);
  EXPECT_EQ(RpAtomicGetGeometry(copy), RpAtomicGetGeometry(a));
  RpAtomicDestroy(a);
  EXPECT_EQ(RpGeometryGetNumMaterials(RpAtomicGetGeometry(copy)), 1);
  EXPECT_EQ(RpTeamDictionaryGetLODElementType(d, 1, 6), 1u);
  // Null empties the level.
  EXPECT_NE(RpTeamDictionarySetLODElement(d, nullptr, 1, 6, 1), nullptr);
  EXPECT_EQ(RpTeamDictionaryGetLODElement(d, 1, 6), nullptr);
  EXPECT_EQ(RpTeamDictionaryGetLODElementType(d, 1, 6), 0u);
  EXPECT_EQ(RpTeamDictionaryGetElement(nullptr, 0), nullptr);
  EXPECT_TRUE(RpTeamDictionaryDestroy(d));
}

// Chunks after the atomics (an Extension with a chunk of a later layout) are skipped; the node
// chunk travels with the atomic and with its copies.
TEST_F(RpTeamDictTest, ChunkRoundTripsAndSkipsWhatFollowsTheAtomics) {
  std::vector<MbrTeamElement> e(2);
  e[1].levels[3].type = 1;
  e[1].levels[3].geometry = MbrRwCubeGeometry("");
  e[1].levels[3].atomic.teamNode = 9;
  MbrData chunk = MbrTeamDictChunk(3, e);
  // An unknown chunk inside the Extension: its length grows, and the outer length with it.
  MbrData extra = MbrRwChunk(0x7777).U32(1).U32(2).Bytes();
  chunk.insert(chunk.end(), extra.begin(), extra.end());
  auto addU32 = [&](size_t at, uint32_t n) {
    uint32_t v = uint32_t(chunk[at]) | uint32_t(chunk[at + 1]) << 8 | uint32_t(chunk[at + 2]) << 16 |
                 uint32_t(chunk[at + 3]) << 24;
    v += n;
    for (int i = 0; i < 4; ++i) chunk[at + i] = uint8_t(v >> (8 * i));
  };
  addU32(4, uint32_t(extra.size()));
  addU32(chunk.size() - extra.size() - 12 + 4, uint32_t(extra.size()));
  RpTeamDictionary* d = Read(chunk);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->numElements, 3u);
  RpAtomic* a = RpTeamDictionaryGetLODElement(d, 1, 3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(RpTeamAtomicGetNode(a), 9);
  RpAtomic* clone = RpAtomicClone(a);
  EXPECT_EQ(RpTeamAtomicGetNode(clone), 9);
  RpAtomicDestroy(clone);
  EXPECT_EQ(RpTeamDictionaryGetElement(d, 0), nullptr);
  RpTeamDictionaryDestroy(d);
  // A truncated body fails and leaves nothing behind.
  MbrData cut = MbrTeamDictChunk(3, e);
  cut.resize(cut.size() - 20);
  EXPECT_EQ(Read(cut), nullptr);
}

}  // namespace
