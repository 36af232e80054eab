// Script member records: chunks read from member streams, run once, and the member they register.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Source/Common/BeReader.h"
#include "Source/Common/Log.h"
#include "Source/File/File.h"
#include "Source/Shell/Shell.h"
#include "Tests/Source/Script/ScriptTestFixture.h"
#include "Tests/Support/MemberBytes.h"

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
  MemberBytes m;
  m.U8(VKE_MODULE_ID_SCRIPT).U8(id).U32(guid).S32(-1).U32(chunkSize).Append(chunk);
  return m.Member(VKE_MODULE_ID_SCRIPT);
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
  MemberBytes m;
  m.U8(VKE_MODULE_ID_SCRIPT).U8(2).U32(0x44).S32(-1).U32(0);
  EXPECT_GT(MemberBytesLoad(0x44, m.Member(VKE_MODULE_ID_SCRIPT)), 0u);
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
