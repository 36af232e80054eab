// Test helpers for the scene objects: a started engine with the scene plugins attached, chunk
// bytes read from memory, and a dictionary of solid textures made current.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpLODAtomic/RpLODAtomic.h"
#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpUserData/RpUserData.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwPlugin.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTexture.h"
#include "Tools/MbrWriter/MbrScene.h"

class RpSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RwEngineInit(nullptr, 1, 0));
    ASSERT_TRUE(RpWorldPluginAttach() && RtAnimInitialize() && RpSkinPluginAttach() &&
                RpMatFXPluginAttach() && RpHAnimPluginAttach() && RpLODAtomicPluginAttach() &&
                RpUserDataPluginAttach());
    ASSERT_TRUE(RwEngineOpen(nullptr));
    ASSERT_TRUE(RwEngineStart());
  }
  void TearDown() override {
    if (dict_ != nullptr) RwTexDictionaryDestroy(dict_);
    RwEngineStop();
    RwEngineClose();
    RwEngineTerm();
  }

  // A current dictionary holding one 4 x 4 texture of each (name, colour).
  void Textures(const std::vector<std::pair<const char*, RwRGBA>>& textures) {
    dict_ = RwTexDictionaryCreate();
    for (const auto& [name, colour] : textures) {
      RwRaster* r = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
      for (RwInt32 y = 0; y < 4; ++y) {
        for (RwInt32 x = 0; x < 4; ++x) {
          RwRGBA c = colour;
          if ((x + y) % 2) c = {RwUInt8(c.red / 2), RwUInt8(c.green / 2), RwUInt8(c.blue / 2), c.alpha};
          RwRasterPixelSet(r, x, y, c);
        }
      }
      RwTexture* t = RwTextureCreate(r);
      RwTextureSetName(t, name);
      RwTextureSetFilterAddressing(t, 0x1102);  // linear, wrap: what the chunk writers put
      RwTexDictionaryAddTexture(dict_, t);      // the dictionary holds the texture's reference
    }
    RwTexDictionarySetCurrent(dict_);
  }

  RwTexDictionary* dict_ = nullptr;
};

// Reads a chunk with the given reader from bytes followed by a 4-byte sentinel; *exact tells
// whether the reader stopped right before the sentinel.
template <typename T, typename Reader>
T* ReadChunk(std::vector<uint8_t> bytes, Reader reader, bool* exact = nullptr) {
  for (uint8_t b : {0xA5, 0x5A, 0xC3, 0x3C}) bytes.push_back(b);
  RwMemory mem{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  T* out = reader(s);
  uint8_t tail[4] = {0, 0, 0, 0};
  bool at = RwStreamRead(s, tail, 4) == 4 && tail[0] == 0xA5 && tail[3] == 0x3C;
  if (exact != nullptr) *exact = at;
  RwStreamClose(s, nullptr);
  return out;
}

inline RpClump* ReadClump(const std::vector<uint8_t>& bytes, bool* exact = nullptr) {
  return ReadChunk<RpClump>(bytes, RpClumpStreamRead, exact);
}

inline RtAnimAnimation* ReadAnimation(const std::vector<uint8_t>& bytes, bool* exact = nullptr) {
  return ReadChunk<RtAnimAnimation>(bytes, RtAnimAnimationStreamRead, exact);
}

// Everything the writer put on a memory stream.
template <typename Writer>
std::vector<uint8_t> WriteChunk(Writer writer) {
  std::vector<uint8_t> buffer(1 << 20);
  RwMemory mem{buffer.data(), static_cast<RwUInt32>(buffer.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &mem);
  bool ok = writer(s);
  RwStreamClose(s, &mem);
  if (!ok) return {};
  buffer.resize(mem.length);
  return buffer;
}

// The length word of a chunk's header.
inline uint32_t ChunkLength(const std::vector<uint8_t>& b) {
  return b.size() < 12 ? 0
                       : uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
}

inline RpAtomic* FirstAtomic(RpClump* clump) {
  return clump != nullptr ? clump->atomics : nullptr;
}
