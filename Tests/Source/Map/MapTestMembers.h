// Map member files for the map tests, built with the writer library and loaded from memory.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrRenderState.h"

// Wraps a map record and its texture chunk into the bytes of a member file, and gives map tests a
// fixture that starts from an empty world. References, if there are some, are written ahead of the
// record.
inline MbrData MapMemberBytes(const MbrMapIo& io, const MbrData& chunk, std::vector<uint32_t> refs = {}) {
  MbrMember m(VKE_MODULE_ID_MAP);
  if (!refs.empty()) m.RefList(refs);
  MbrMapRecord(m, io, chunk);
  return m.Bytes();
}

inline MbrMapIo MapIo(uint32_t guid, int32_t frames = 1) {
  MbrMapIo io;
  io.guid = guid;
  io.frames = frames;
  return io;
}

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Members left by an earlier test go before the modules boot again.
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
  }
  void TearDown() override { VkiWorldMbrDestroyAll(); }
};
