// A card module over the stand-in's images in a folder of the test's own, with one card member
// (folder "vksave", sub-files "options" 4000 and "season" 2000, an icon of 1024 bytes).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Card/Card.h"
#include "Platform/Card/CardHost.h"
#include "Source/Card/Card.h"
#include "Source/Card/CardLocal.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCard.h"

constexpr uint32_t kCardMain = 0x500, kCardIcon = 0x501;

// The icon's bytes: 0, 1, 2, ... so that a misplaced copy shows.
inline std::vector<uint8_t> CardIconBytes(size_t n) {
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
  return data;
}

inline MbrCardMainIo CardMainIo() {
  MbrCardMainIo io;
  io.guid = kCardMain;
  io.folderName = "vksave";
  io.title1 = "Season saves";
  io.title2 = "Options and season";
  io.subFiles = {{"options", 4000}, {"season", 2000}};
  io.iconId = 0;
  return io;
}

// Loads a main and an icon member from one stream; true when every byte was taken.
inline bool CardMembersLoad(const MbrCardMainIo& main, size_t iconBytes = 1024) {
  MbrMember m(VKE_MODULE_ID_CARD);
  m.RefList({main.guid + 1});
  MbrCardIconIo icon;
  icon.guid = main.guid + 1;
  icon.bannerFormat = 0x102;
  icon.iconFormat = 5;
  icon.iconSpeed = 3;
  icon.data = CardIconBytes(iconBytes);
  MbrCardIconRecord(m, icon);
  MbrCardMainRecord(m, main);
  MbrData bytes = m.Bytes();
  return MemberBytesLoad(main.guid, bytes) == bytes.size();
}

class CardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vkcard-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    CARDHostDirSet(dir_.c_str());
    CARDHostSerialSeedSet(1);
    CARDHostSectorsPerPollSet(1);
    CARDHostFaultsClear();
    CardSysBusyGet() = CardSysBusyRec_{100, 10};
    VkeShellClear();  // a refused record asks for shutdown, which later loads would see
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiWorldMbrDestroyAll();
    VkiCardModuleBoot();
    ASSERT_TRUE(CardMembersLoad(CardMainIo()));
  }
  void TearDown() override {
    VkiWorldMbrDestroyAll();
    VkiCardModuleQuit();
    CARDHostFaultsClear();
    CARDHostDirSet(nullptr);
    CardSysBusyGet() = CardSysBusyRec_{};
    std::filesystem::remove_all(dir_);
  }

  // Refreshes until `done` answers 1 (at most `limit` refreshes); the refreshes it took, or -1.
  static int Until(int32_t (*done)(), int limit = 200) {
    for (int i = 1; i <= limit; ++i) {
      VkeCardSysRefresh();
      if (done()) return i;
    }
    return -1;
  }
  // A whole access of the slot; the state it ended in.
  static int32_t Access(int32_t slot = 0) {
    if (!VkeCardSysSlotAccessBegin(slot)) return -1;
    Until(VkeCardSysSlotAccessedChk);
    return mCardState;
  }
  // Access, prepare, the values, begin, refreshes to the end: the result.
  static int32_t Save(uint32_t a, const char* s, const char* sub = "options") {
    if (Access() != CARD_STATE_READY || !VkeCardSysWritePrepare()) return -1;
    VkeCardBufferWriteUInt32(a);
    VkeCardBufferWriteStr(s);
    if (!VkeCardSysWriteBegin(kCardMain, sub, 0)) return -2;
    Until(VkeCardSysWriteEndChk);
    return mCardResult;
  }
  // Access and read: the result; the values through a and s when it succeeded.
  static int32_t Load(uint32_t* a, std::string* s, const char* sub = "options") {
    if (Access() != CARD_STATE_READY) return -1;
    if (!VkeCardSysReadBegin(kCardMain, sub)) return -2;
    Until(VkeCardSysReadEndChk);
    if (mCardResult == CARD_OK && mCardState == CARD_STATE_READ_DONE) {
      *a = VkeCardBufferReadUInt32();
      *s = VkeCardBufferReadStr();
    }
    return mCardResult;
  }
  std::string Slot(int32_t n) const { return dir_ + "/slot" + std::to_string(n) + ".card"; }

  std::string dir_;
};
