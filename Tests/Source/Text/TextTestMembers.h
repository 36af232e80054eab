// Fonts, dictionaries and texts for the text tests: member files on a temporary disc built with
// the writer library, a map of the glyph atlas, and the modules booted over it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/RtFs/RtFsHost.h"
#include "Source/Dict/Dict.h"
#include "Source/Font/Font.h"
#include "Source/Map/Map.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Rtti/Rtti.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Text/TextLocal.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrCore.h"
#include "Tools/MbrWriter/MbrMap.h"
#include "Tools/MbrWriter/MbrDict.h"
#include "Tools/MbrWriter/MbrFont.h"
#include "Tools/MbrWriter/MbrText.h"

constexpr uint32_t kAtlasMap = 0x500;

// 96 glyphs (characters 32 to 127), advance 10, quads (0,0) (3,0) (3,5) (0,5) unscaled; one
// custom style of line height 18 at glyph 0, the blank space.
inline MbrFontIo TestFontIo(uint32_t guid, uint32_t langId) {
  MbrFontIo io;
  io.guid = guid;
  io.langId = langId;
  io.mapId = 0;
  io.glyphSize = 12;
  io.styles = {{1, 0, 18.0f}};
  for (int i = 0; i < 96; ++i) {
    MbrFontGlyph g;
    const RwV2d corner[4] = {{0, 0}, {3, 0}, {3, 5}, {0, 5}};
    for (int k = 0; k < 4; ++k) {
      g.vert[k] = corner[k];
      g.uv[k] = {float(i) / 96.0f + corner[k].x / 1000.0f, corner[k].y / 1000.0f};
    }
    g.advance = 10.0f;
    io.glyphs.push_back(g);
  }
  return io;
}

inline MbrMember TestFontMember(const MbrFontIo& io, std::vector<uint32_t> refs = {kAtlasMap}) {
  MbrMember m(VKE_MODULE_ID_FONT);
  m.RefList(refs);
  MbrFontRecord(m, io);
  return m;
}

// A dictionary member: each language block given as plain-text strings in style 0.
inline MbrMember TestDictMember(uint32_t guid,
                                const std::vector<std::pair<uint32_t, std::vector<std::string>>>& langs,
                                std::vector<uint32_t> refs = {}) {
  std::vector<MbrDictLang> blocks;
  for (const auto& [langId, strings] : langs) {
    MbrDictLang lang;
    lang.langId = langId;
    for (const std::string& s : strings) MbrDictLangString(lang, s, 0);
    blocks.push_back(lang);
  }
  MbrMember m(VKE_MODULE_ID_DICT);
  if (!refs.empty()) m.RefList(refs);
  MbrDictRecord(m, guid, -1, blocks);
  return m;
}

// A text whose dictionary is entry 0 of its reference list (none when dict is 0).
inline MbrMember TestTextMember(MbrTextIo io, uint32_t dict) {
  MbrMember m(VKE_MODULE_ID_TEXT);
  if (dict != 0) {
    m.RefList({dict});
    io.dictId = 0;
  }
  MbrTextRecord(m, io);
  return m;
}

inline MbrMember TestAtlasMember() {
  MbrMember m(VKE_MODULE_ID_MAP);
  MbrMapIo io;
  io.guid = kAtlasMap;
  MbrMapRecord(m, io, MbrPiTexDictChunk({MbrPiTextureSolid("atlas", 16, 16, {255, 255, 255, 255})}));
  return m;
}

// A disc folder that the tests write member files into, and the modules booted over it.
class TextDiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two runs of one test (the suite runs twice) out of each other's folder.
    dir_ = ::testing::TempDir() + "text_disc_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(getpid());
    std::filesystem::remove_all(dir_);
    disc_ = std::make_unique<MbrDisc>(dir_, false);
    ASSERT_TRUE(disc_->Member(kAtlasMap, TestAtlasMember()));
    VkeShellModeSet(SHELL_MODE_RUN);
    RtFsHostRootSet(dir_.c_str());
    VkeShellPlatformIdSet(4);  // without PATH.DAT member paths start with the platform name
    VkiWorldModuleBoot();
    VkiRttiModuleBoot();
    VkiMapModuleBoot();
    VkiRenderStateModuleBoot();
    VkiFontModuleBoot();
    VkiDictModuleBoot();
    VkiTextModuleBoot();
  }
  void TearDown() override {
    VkiWorldMbrDestroyAll();
    VkiWorldModuleQuit();
    RtFsHostRootSet(nullptr);
    VkeShellModeSet(SHELL_MODE_RUN);
    std::filesystem::remove_all(dir_);
  }
  void Put(uint32_t guid, const MbrMember& m) { ASSERT_TRUE(disc_->Member(guid, m)); }
  static VkiTextRec_* Text(uint32_t guid) { return TextGet(guid); }
  static bool Loaded(uint32_t guid) { return VkiWorldMbrGet(guid) != nullptr; }

  std::string dir_;
  std::unique_ptr<MbrDisc> disc_;
};
