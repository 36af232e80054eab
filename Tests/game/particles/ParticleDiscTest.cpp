// The particles disc as mkdisc writes it, loaded by the engine: its 36 emitters hold every data-flag
// combination of the record, each once, and the trail emitter holds a colour and a size per particle.
#include <set>

#include "Source/World/WorldLocal.h"
#include "Tests/Source/Particle/ParticleTestFixture.h"

namespace {

class ParticleDiscFixture : public ParticleFixture {
 protected:
  void SetUp() override {
    ParticleFixture::SetUp();
    VkiScriptModuleBoot();
    WorldLoadQuit();
    RtFsHostRootSet(VK_PARTICLES_DISC);
    WorldLoadBoot();
  }
};

TEST_F(ParticleDiscFixture, EveryDataFlagCombinationOnce) {
  std::set<uint32_t> expected;
  const uint32_t maps[] = {0, 0x80, 0x80000};  // none, a 4-frame map, a 1-frame map
  for (uint32_t map : maps) {
    for (uint32_t colour : {0u, 0x2u})
      for (uint32_t rot : {0u, 0x20u}) {
        for (uint32_t size : {0u, 0x4u}) expected.insert(0x01000000u | 0x1u | size | colour | rot | map);
        expected.insert(0x01000000u | 0x8u | colour | rot | map);
      }
  }
  ASSERT_EQ(expected.size(), 36u);
  std::set<uint32_t> found;
  for (uint32_t guid = 0x100; guid < 0x124; ++guid) {
    VkeWorldMbrLoad(guid);
    ParticleObj_* p = P(guid);
    ASSERT_NE(p, nullptr) << std::hex << guid;
    EXPECT_TRUE(found.insert(p->dataFlags).second) << std::hex << guid << " repeats " << p->dataFlags;
    EXPECT_EQ(RpPTankAtomicGetDataFormat(p->rwAtomicPtr), p->dataFlags) << std::hex << guid;
    if (p->dataFlags & 0x80) {
      EXPECT_EQ(p->mapCoordVFrames, 4) << std::hex << guid;
    }
  }
  EXPECT_EQ(found, expected);
  // The records beyond the flags: side arrays of sizes and colours, and a scripted birth area.
  EXPECT_NE(P(0x10d)->sizeArr, nullptr);
  EXPECT_NE(P(0x109)->colorArr, nullptr);
  EXPECT_NE(P(0x103)->velArr, nullptr);
  EXPECT_EQ(P(0x107)->emitArea.type, 3);
  EXPECT_EQ(P(0x10a)->deathspan, 0);
  VkeWorldMbrLoad(0x140);
  ASSERT_NE(P(0x140), nullptr);
  EXPECT_EQ(P(0x140)->dataFlags & 0x6u, 0x6u) << "the trail's callbacks need both";
  EXPECT_EQ(VkeShellShutdownCheck(), 0);
}

}  // namespace
