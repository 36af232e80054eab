// Shared fixture of the engine heap tests: a fresh heap per test, checked when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Source/Shell/ShellMem.h"
#include "Source/Shell/ShellMemLocal.h"
#include "Source/World/World.h"

class ShellMemFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellMemTestReset();
    Owner(0, 0);
  }
  void TearDown() override {
    EXPECT_EQ(ShellMemCheck(), nullptr);
    ShellMemTestReset();
    Owner(0, 0);
  }

  static void Owner(uint32_t guid, uint32_t module) {
    VkiWorldMbrCurGuidSet(guid);
    VkiWorldMbrCurModuleSet(module);
  }
  static ShellMemBlockHdrRec* Hdr(void* p) {
    return reinterpret_cast<ShellMemBlockHdrRec*>(static_cast<uint8_t*>(p) - SHELL_MEM_HDR_SIZE);
  }
  // Offset of a block's header from the window base.
  static uint32_t Ofs(void* p) { return ShellMemOfsOf(Hdr(p)); }
  static ShellMemPoolHdrRec& Pool() { return *shellMemPoolHdrPtr; }
  // Free blocks as (offset, size), in list order.
  static std::vector<std::pair<uint32_t, uint32_t>> FreeList() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (ShellMemOfs cur = Pool().freeListPtr; cur != 0; cur = ShellMemBlockAt(cur)->nextBlockHdrPtr) {
      out.emplace_back(cur, ShellMemBlockAt(cur)->size);
    }
    return out;
  }
};
