// The audio module: member records of every kind, the engine's open and close, the disc-error
// halt, and the script globals.
#include <cstring>
#include <string>

#include "Base/Log.h"
#include "Lua/lua.h"
#include "Source/Script/Script.h"
#include "Tests/Source/Audio/AudioTestSupport.h"

namespace {

std::vector<std::pair<AudioExternCall_, uint32_t>> gCalls;
void Trace(AudioExternCall_ call, uint32_t arg) {
  gCalls.emplace_back(call, arg);
}

std::vector<std::string> gErrors;
void ErrorSink(VkLogChannel_, const char* text) {
  gErrors.push_back(text);
}

class AudioModuleTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    gCalls.clear();
    gErrors.clear();
    saved_ = AudioExternTraceSet(Trace);
    savedSink_ = VkLogSinkSet(VK_LOG_ERROR, ErrorSink);
  }
  void TearDown() override {
    AudioExternTraceSet(saved_);
    VkLogSinkSet(VK_LOG_ERROR, savedSink_);
    AudioTest::TearDown();
  }
  AudioExternTraceFn saved_ = nullptr;
  VkLogSink savedSink_ = nullptr;
};

MbrData KindBytes(uint8_t type, uint32_t guid, const std::vector<uint8_t>& kindData = {}) {
  MbrMember m(VKE_MODULE_ID_AUDIO);
  MbrAudioRecord(m, type, guid, -1).Append(kindData.data(), kindData.size());
  return m.Bytes();
}

TEST_F(AudioModuleTest, ATypeOfThreeOrMoreRegistersAMemberWithNoKindData) {
  for (uint8_t type : {uint8_t(3), uint8_t(200)}) {
    uint32_t guid = 0x500 + type;
    EXPECT_EQ(MemberBytesLoad(guid, KindBytes(type, guid)), 5u + 1 + 9) << int(type);
    AudioRec_* a = AudioGet(guid);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->typeFlag, type);
    EXPECT_EQ(a->objHdrRec.module, VKE_MODULE_ID_AUDIO);
    VkiWorldMbrUnload(guid);
    EXPECT_EQ(AudioGet(guid), nullptr);
  }
}

TEST_F(AudioModuleTest, SongsAndStreamsFailTheirLoadNamingTheMemberForNow) {
  EXPECT_EQ(MemberBytesLoad(0x520, KindBytes(0, 0x520, std::vector<uint8_t>(40, 0))), 0u);
  EXPECT_EQ(MemberBytesLoad(0x521, KindBytes(2, 0x521, std::vector<uint8_t>(40, 0))), 0u);
  EXPECT_EQ(AudioGet(0x520), nullptr);
  EXPECT_EQ(AudioGet(0x521), nullptr);
  std::string all;
  for (const std::string& e : gErrors) all += e;
  EXPECT_NE(all.find("0x0520"), std::string::npos) << all;
  EXPECT_NE(all.find("0x0521"), std::string::npos) << all;
}

TEST_F(AudioModuleTest, OpeningAndClosingAreIdempotentAndInOrder) {
  EXPECT_FALSE(AudioEngineIsOpen());
  VkeAudioEngineClose();
  EXPECT_TRUE(gCalls.empty());
  VkeAudioEngineInit();
  VkeAudioEngineInit();
  EXPECT_TRUE(AudioEngineIsOpen());
  EXPECT_EQ(AXHostIsOpen(), 1);
  EXPECT_EQ(AXGetMode(), AX_MODE_DPL2);
  EXPECT_EQ(mSongSlotCount, 1u);
  EXPECT_EQ(mAudioStreamCnt, 4u);
  EXPECT_EQ(mAudioStreamBuffCnt, 8u);
  using C = std::pair<AudioExternCall_, uint32_t>;
  EXPECT_EQ(gCalls, (std::vector<C>{{AUDIO_EXTERN_STREAM_KERNEL_START, 0}}));
  EXPECT_NE(mSongPlayerArr, nullptr);
  gCalls.clear();
  VkeAudioEngineClose();
  VkeAudioEngineClose();
  EXPECT_EQ(AXHostIsOpen(), 0);
  EXPECT_EQ(mSongPlayerArr, nullptr);
  EXPECT_EQ(gCalls, (std::vector<C>{{AUDIO_EXTERN_STREAM_KERNEL_SHUTDOWN, 0}}));
  // The module's quit closes an open engine.
  VkeAudioEngineInit();
  VkiAudioModuleQuit();
  EXPECT_FALSE(AudioEngineIsOpen());
  VkiAudioModuleBoot();
}

TEST_F(AudioModuleTest, AfterACloseAndReopenAnOldPlayIdIsInvalid) {
  AudioAramRangeInit(kWaveAram, kWaveAram + 0x10000);
  MbrSoundIo io;
  io.guid = 0x530;
  io.playMode = 1;
  ASSERT_NE(SoundLoad(io, Constant(100, 1)), 0u);
  VkeAudioEngineInit();
  int32_t id = VkeAudioSoundPlay(0x530, 1, 0, 0);
  ASSERT_TRUE(VkeAudioSoundValidChk(id));
  VkeAudioEngineClose();
  EXPECT_FALSE(VkeAudioSoundValidChk(id));
  VkeAudioEngineInit();
  EXPECT_FALSE(VkeAudioSoundValidChk(id));
  int32_t other = VkeAudioSoundPlay(0x530, 1, 0, 0);
  VkeAudioSoundStop(id);  // acts on nothing
  EXPECT_EQ(AudioSoundPlayRecGet(other)->voicePtr->voiceLPtr->pb.state, AX_PB_STATE_RUN);
  VkiWorldMbrUnload(0x530);  // hard-stops only the live play
  EXPECT_FALSE(VkeAudioSoundValidChk(other));
}

TEST_F(AudioModuleTest, TheHaltSetsAndClearsPauseReasonOneOpenOrClosed) {
  using C = std::pair<AudioExternCall_, uint32_t>;
  VkiAudioAllHalt();
  VkiAudioAllResume();
  VkeAudioEngineInit();
  gCalls.clear();
  VkiAudioAllHalt();
  VkiAudioAllResume();
  EXPECT_EQ(gCalls,
            (std::vector<C>{{AUDIO_EXTERN_STREAM_ALL_PAUSE, 1}, {AUDIO_EXTERN_STREAM_ALL_RESUME, 1}}));
}

TEST_F(AudioModuleTest, ClosedOperationsDoNothing) {
  RwV3d pos{1, 2, 3};
  VkeQuat_ q{{0, 1, 0}, 0};
  VkeAudioListenerPosSet(&pos);
  VkeAudioListenerDirSet(&q);
  VkeAudioPos3dRefresh();
  EXPECT_EQ(mAudioListener.flags, 0u);
  VkeAudioEngineReset();
  VkeAudioStreamModuleServiceStart();
  VkeAudioStreamModuleServiceStop();
  VkeAudioStreamModuleRefresh();
  EXPECT_EQ(VkeAudioStreamPlay(1, 1, 0), -1);
  EXPECT_EQ(VkeAudioStreamChainListPlay(1, 0), -1);
  EXPECT_FALSE(VkeAudioStreamValidChk(0));
  EXPECT_EQ(VkeAudioSongChannelVolGet(0, 0), 0.0f);
}

TEST_F(AudioModuleTest, AllThirtyNineGlobalsRegisterAgainstTheirTypes) {
  VkiScriptShellBoot();
  lua_State* L = VkiScriptStateGet();
  ASSERT_NE(L, nullptr);
  VkiAudioModuleRegister();
  EXPECT_TRUE(gErrors.empty()) << gErrors[0];
  int globals = 0;
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    globals += lua_type(L, -2) == LUA_TSTRING && std::strncmp(lua_tostring(L, -2), "VkgAudio", 8) == 0;
    lua_settop(L, -2);
  }
  EXPECT_EQ(globals, 39);
  VkiScriptShellQuit();
}

}  // namespace
