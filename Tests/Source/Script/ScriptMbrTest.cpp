// Script member records: chunks read from member streams, run once, and the member they register.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Base/BeReader.h"
#include "Base/Log.h"
#include "Source/File/File.h"
#include "Source/Shell/Shell.h"
#include "Source/Script/ScriptLocal.h"
#include "Tests/Source/Script/ScriptTestFixture.h"
#include "Tests/Support/LuaChunk.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrWriter.h"

namespace {

std::vector<std::string> gErrors;
void ErrorSink(VkLogChannel_, const char* text) {
  gErrors.push_back(text);
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A member file whose main object is one script record.
std::vector<uint8_t> ScriptMember(uint8_t id, uint32_t guid, const std::vector<uint8_t>& chunk,
                                  uint32_t chunkSize) {
  MbrMember m(VKE_MODULE_ID_SCRIPT);
  m.Record(VKE_MODULE_ID_SCRIPT).U8(id).U32(guid).S32(-1).U32(chunkSize).Append(chunk);
  return m.Bytes();
}
std::vector<uint8_t> ScriptMember(uint8_t id, uint32_t guid, const std::vector<uint8_t>& chunk) {
  return ScriptMember(id, guid, chunk, static_cast<uint32_t>(chunk.size()));
}

class ScriptMbrFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiScriptModuleBoot();
    gErrors.clear();
    savedSink_ = VkLogSinkSet(VK_LOG_ERROR, ErrorSink);
  }
  void TearDown() override {
    VkiWorldMbrDestroyAll();
    VkLogSinkSet(VK_LOG_ERROR, savedSink_);
    VkeShellModeSet(SHELL_MODE_RUN);
    ScriptFixture::TearDown();
  }
  VkLogSink savedSink_ = nullptr;
};

const char* const kEntry = "t0042 = {66, 'ball'} function f0042(n) return n * 2 end";

TEST_F(ScriptMbrFixture, ChunkAndMemberThenTheEntryFunctionAnswers) {
  std::vector<uint8_t> file = ScriptMember(1, 0x42, Bytes(kEntry));
  EXPECT_EQ(MemberBytesLoad(0x42, file), file.size());
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(0x42);
  ASSERT_NE(hdr, nullptr);
  EXPECT_EQ(hdr->module, VKE_MODULE_ID_SCRIPT);
  int32_t doubled = 0;
  VkiScriptCallOut(0x42, 1, "i>i", 21, &doubled);
  EXPECT_EQ(doubled, 42);
  EXPECT_EQ(gErrors, std::vector<std::string>{});
}

TEST_F(ScriptMbrFixture, ChunkOnlyRegistersNoMember) {
  std::vector<uint8_t> file = ScriptMember(0, 0x43, Bytes("chunkRan = true"));
  MemberBytesLoad(0x43, file);
  EXPECT_EQ(VkiWorldMbrGet(0x43), nullptr);
  EXPECT_FALSE(GlobalIsNil("chunkRan"));
}

TEST_F(ScriptMbrFixture, MemberOnlyRunsNoChunk) {
  MbrMember m(VKE_MODULE_ID_SCRIPT);
  m.Record(VKE_MODULE_ID_SCRIPT).U8(2).U32(0x44).S32(-1).U32(0);
  EXPECT_GT(MemberBytesLoad(0x44, m.Bytes()), 0u);
  EXPECT_NE(VkiWorldMbrGet(0x44), nullptr);
}

// Bad records fail the load without reading past the file; no member is left behind.
TEST_F(ScriptMbrFixture, BadRecordsFail) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  const std::vector<uint8_t> chunk = Bytes(kEntry);
  std::vector<uint8_t> shortHeader = ScriptMember(1, 0x45, {});
  shortHeader.resize(shortHeader.size() - 6);
  BeStoreU32(shortHeader.data(), static_cast<uint32_t>(shortHeader.size()));
  const Case cases[] = {
      {"syntax error", ScriptMember(1, 0x45, Bytes("function ("))},
      {"chunk beyond the file", ScriptMember(1, 0x45, chunk, static_cast<uint32_t>(chunk.size()) + 1000)},
      {"huge chunk size", ScriptMember(1, 0x45, chunk, 0xFFFFFFF0u)},
      {"unknown id", ScriptMember(3, 0x45, chunk)},
      {"short record", shortHeader},
  };
  for (const Case& c : cases) {
    VkeShellModeSet(SHELL_MODE_RUN);
    EXPECT_EQ(MemberBytesLoad(0x45, c.file), 0u) << c.what;
    EXPECT_EQ(VkiWorldMbrGet(0x45), nullptr) << c.what;
  }
}

// A chunk that does not load says which member's it is.
TEST_F(ScriptMbrFixture, ChunkThatDoesNotLoadNamesItsMember) {
  MemberBytesLoad(0x46, ScriptMember(1, 0x46, Bytes("function (")));
  ASSERT_FALSE(gErrors.empty());
  EXPECT_EQ(gErrors[0].rfind("script 0046: its chunk does not load: ", 0), 0u) << gErrors[0];
}

// A console-format binary chunk larger than one block; it uses the table library, which a state
// without libraries lacks, so its run-time error is logged (at its own source line) and the record
// still loads.
TEST_F(ScriptMbrFixture, BinaryChunkReadInBlocks) {
  std::ifstream in(VK_SHARED_DIR "/lua50/chunks/generated/tables.be32f.luac", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::vector<uint8_t> chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(chunk.size(), 256u);
  std::vector<uint8_t> file = ScriptMember(1, 0x46, chunk);
  EXPECT_EQ(MemberBytesLoad(0x46, file), file.size());
  EXPECT_NE(VkiWorldMbrGet(0x46), nullptr);
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_NE(gErrors[0].find("tables.lua:4:"), std::string::npos) << gErrors[0];
}

// A chunk that ends before its recorded size, and a record read without a script state: either way
// the stream moves on to 13 + chunkSize, so the next record is read where it starts.
TEST_F(ScriptMbrFixture, ChunkSizeIsAccountedWhateverTheLoaderTakes) {
  std::vector<uint8_t> chunk = LuaChunkCompile("padded = 1", "@0047:padded.lua");
  ASSERT_FALSE(chunk.empty());
  std::vector<uint8_t> padded = chunk;
  padded.resize(chunk.size() + 300, 0xEE);  // the loader stops at the chunk's end
  MbrMember m(VKE_MODULE_ID_SCRIPT);
  m.Record(VKE_MODULE_ID_SCRIPT).U8(0).U32(0x47).S32(-1).U32(uint32_t(padded.size())).Append(padded);
  m.Record(VKE_MODULE_ID_SCRIPT).U8(2).U32(0x47).S32(-1).U32(0);
  std::vector<uint8_t> file = m.Bytes();
  EXPECT_EQ(MemberBytesLoad(0x47, file), file.size());
  EXPECT_NE(VkiWorldMbrGet(0x47), nullptr);
  VkiWorldMbrDestroyAll();

  VkiScriptShellQuit();  // no state: the chunk is skipped, the member still registers
  std::vector<uint8_t> plain = ScriptMember(1, 0x48, chunk);
  EXPECT_EQ(MemberBytesLoad(0x48, plain), plain.size());
  EXPECT_NE(VkiWorldMbrGet(0x48), nullptr);
  VkiScriptShellBoot();
}

TEST_F(ScriptMbrFixture, HostScriptFile) {
  FileHostSandboxSet(::testing::TempDir().c_str());
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/ok.lua") << "fileRan = 1";
  std::ofstream(dir + "/bad.lua") << "local x x()";
  std::ofstream(dir + "/syntax.lua") << "if then";
  EXPECT_EQ(VkeScriptFileRun("ok.lua"), 1);
  EXPECT_FALSE(GlobalIsNil("fileRan"));
  EXPECT_EQ(VkeScriptFileRun("bad.lua"), 0);
  EXPECT_EQ(VkeScriptFileRun("syntax.lua"), 0);
  EXPECT_EQ(VkeScriptFileRun("missing.lua"), 0);
  EXPECT_EQ(VkeScriptFileRun(""), 0);
  EXPECT_EQ(Run("return 1"), 1);
  FileHostSandboxSet(nullptr);
}

}  // namespace

namespace {

// {====================================================================== member globals
TEST_F(ScriptMbrFixture, HookRunsOnceWithTheMemberTable) {
  Run("t0050 = {80} runs = 0 function f0050_load(t) runs = runs + 1 seen = t[1] end");
  ScriptMbrHookRun(0x50, "_load");
  ScriptMbrHookRun(0x50, "_load");
  ASSERT_EQ(Run("return runs, seen, f0050_load"), 3);
  EXPECT_EQ(Number(1), 1);
  EXPECT_EQ(Number(2), 80);
  EXPECT_TRUE(lua_isnil(L, 3));
}

TEST_F(ScriptMbrFixture, HookWithoutTableStaysDefined) {
  Run("runs = 0 function f0051_unload() runs = runs + 1 end");
  lua_settop(L, 0);
  ScriptMbrHookRun(0x51, "_unload");
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_FALSE(GlobalIsNil("f0051_unload"));
  Run("t0051 = {}");
  ScriptMbrHookRun(0x51, "_unload");
  EXPECT_TRUE(GlobalIsNil("f0051_unload"));
}

TEST_F(ScriptMbrFixture, FailingHookIsLoggedAndCleared) {
  Run("t0052 = {} function f0052_load() local x x() end");
  ScriptMbrHookRun(0x52, "_load");
  EXPECT_EQ(gErrors.size(), 1u);
  EXPECT_TRUE(GlobalIsNil("f0052_load"));
}

TEST_F(ScriptMbrFixture, DestroyClearsTheMemberGlobals) {
  Run("t0053 = {83, 'ball'} f0053 = function() end ball = 1 ballTable = {} other = 2\n"
      "t0054 = {84, 12} f0054 = 5");
  for (const char* name : {"12", "12Table"}) {  // named by a number's text: not a script identifier
    lua_pushstring(L, name);
    lua_pushnumber(L, 1);
    lua_settable(L, LUA_GLOBALSINDEX);
  }
  lua_settop(L, 0);
  ScriptMbrGlobalsClear(0x53);
  ScriptMbrGlobalsClear(0x54);
  ScriptMbrGlobalsClear(0x55);  // nothing defined
  EXPECT_EQ(lua_gettop(L), 0);
  for (const char* name : {"t0053", "f0053", "ball", "ballTable", "t0054", "12", "12Table"}) {
    EXPECT_TRUE(GlobalIsNil(name)) << name;
  }
  EXPECT_FALSE(GlobalIsNil("other"));
  EXPECT_FALSE(GlobalIsNil("f0054"));  // not a function
}

TEST_F(ScriptMbrFixture, LongNamesAreClearedToo) {
  std::string name(200, 'n');
  Run(("t0056 = {86, '" + name + "'} " + name + " = 1 " + name + "Table = 2").c_str());
  ScriptMbrGlobalsClear(0x56);
  EXPECT_TRUE(GlobalIsNil("t0056"));
  EXPECT_TRUE(GlobalIsNil(name.c_str()));
  EXPECT_TRUE(GlobalIsNil((name + "Table").c_str()));
}

// A hook that unloads its own member runs once: it is out of the globals before it runs.
TEST_F(ScriptMbrFixture, HookIsClearedBeforeItRuns) {
  Run("t0057 = {87} runs = 0 function f0057_unload(t) runs = runs + 1 VkgTestRerun() end");
  lua_pushstring(L, "VkgTestRerun");
  lua_pushcfunction(L, [](lua_State*) {
    ScriptMbrHookRun(0x57, "_unload");
    return 0;
  });
  lua_settable(L, LUA_GLOBALSINDEX);
  ScriptMbrHookRun(0x57, "_unload");
  ASSERT_EQ(Run("return runs"), 1);
  EXPECT_EQ(Number(1), 1);
}
// }======================================================================

}  // namespace
