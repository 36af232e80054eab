// The audio module: member records of every kind, the engine's open and close, the disc-error
// halt, and the script globals.
#include <cstring>
#include <string>

#include "Base/Log.h"
#include "Lua/lua.h"
#include "Source/Script/Script.h"
#include "Tests/Source/Audio/AudioTestSupport.h"

namespace {

// Loads hand-built audio members, opens and closes the engine, and checks the state left in the
// module's globals and in the mixer. Tests start with the engine closed and open it themselves
// where they need it. The fixture diverts the error log into gErrors, which lets a test check
// which member a failed load named, or that registering the script globals logged nothing.
std::vector<std::string> gErrors;
void ErrorSink(VkLogChannel_, const char* text) {
  gErrors.push_back(text);
}

class AudioModuleTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    gErrors.clear();
    // Swapped in after the base setup and put back before the base teardown, so gErrors holds only
    // what the test body itself logs.
    savedSink_ = VkLogSinkSet(VK_LOG_ERROR, ErrorSink);
  }
  void TearDown() override {
    VkLogSinkSet(VK_LOG_ERROR, savedSink_);
    AudioTest::TearDown();
  }
  VkLogSink savedSink_ = nullptr;
};

// Builds a member with one audio record and puts kindData straight after the common fields. Left
// empty, the record ends there.
MbrData KindBytes(uint8_t type, uint32_t guid, const std::vector<uint8_t>& kindData = {}) {
  MbrMember m(VKE_MODULE_ID_AUDIO);
  MbrAudioRecord(m, type, guid, -1).Append(kindData.data(), kindData.size());
  return m.Bytes();
}

TEST_F(AudioModuleTest, ATypeOfThreeOrMoreRegistersAMemberWithNoKindData) {
  // 3 is the first value past the known kinds, and 200 would turn negative if the type were kept
  // in a signed byte.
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

// A song with a tick of 0, and a stream index of three chunks with none stored.
TEST_F(AudioModuleTest, BadSongAndStreamRecordsFailTheirLoadNamingTheMember) {
  EXPECT_EQ(MemberBytesLoad(0x520, KindBytes(0, 0x520, std::vector<uint8_t>(40, 0))), 0u);
  VkeShellModeSet(SHELL_MODE_RUN);
  // The four bytes are a big-endian count of 3, and the record ends where the chunks should
  // follow.
  EXPECT_EQ(MemberBytesLoad(0x521, KindBytes(2, 0x521, {0, 0, 0, 3})), 0u);
  EXPECT_EQ(AudioGet(0x520), nullptr);
  EXPECT_EQ(AudioGet(0x521), nullptr);
  // Joined into one text, so the check does not depend on how many messages a failure logs or in
  // what order.
  std::string all;
  for (const std::string& e : gErrors) all += e;
  EXPECT_NE(all.find("0x0520"), std::string::npos) << all;
  EXPECT_NE(all.find("0x0521"), std::string::npos) << all;
}

TEST_F(AudioModuleTest, OpeningAndClosingAreIdempotentAndInOrder) {
  EXPECT_FALSE(AudioEngineIsOpen());
  // Closing an engine that was never opened must be harmless, just as the second open and the
  // second close below must change nothing.
  VkeAudioEngineClose();
  VkeAudioEngineInit();
  VkeAudioEngineInit();
  EXPECT_TRUE(AudioEngineIsOpen());
  EXPECT_EQ(AXHostIsOpen(), 1);
  EXPECT_EQ(AXGetMode(), AX_MODE_DPL2);
  EXPECT_EQ(mSongSlotCount, 1u);
  EXPECT_EQ(mAudioStreamCnt, 4u);
  EXPECT_EQ(mAudioStreamBuffCnt, 8u);
  EXPECT_NE(mSongPlayerArr, nullptr);
  EXPECT_NE(mAudioStreamArr, nullptr);
  EXPECT_NE(mAudioStreamBuffArr, nullptr);
  VkeAudioEngineClose();
  VkeAudioEngineClose();
  EXPECT_EQ(AXHostIsOpen(), 0);
  EXPECT_EQ(mSongPlayerArr, nullptr);
  EXPECT_EQ(mAudioStreamArr, nullptr);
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
  // The sound loops, so its 100 samples cannot simply run out, and the id can only turn invalid
  // through the close.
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
  // If the old id still matched a play slot, this would stop the new play, whose mixer voice must
  // still be running.
  VkeAudioSoundStop(id);  // acts on nothing
  EXPECT_EQ(AudioSoundPlayRecGet(other)->voicePtr->voiceLPtr->pb.state, AX_PB_STATE_RUN);
  VkiWorldMbrUnload(0x530);  // hard-stops only the live play
  EXPECT_FALSE(VkeAudioSoundValidChk(other));
}

TEST_F(AudioModuleTest, TheHaltSetsAndClearsPauseReasonOneOpenOrClosed) {
  // With the engine closed there is no stream array, so both calls have to manage without one.
  VkiAudioAllHalt();
  VkiAudioAllResume();
  VkeAudioEngineInit();
  AudioStreamStruct_& active = mAudioStreamArr[1];
  // The status is set by hand, without playing anything, because the halt picks the streams to
  // pause by their status.
  active.status.store(AUDIO_STREAM_STREAMING);
  VkiAudioAllHalt();
  // Pause reasons are bits, and reason one is 1 << 1 = 2.
  EXPECT_EQ(active.pauseFlag.load(), 2u);
  EXPECT_EQ(mAudioStreamArr[0].pauseFlag.load(), 0u);  // free slots are left alone
  VkiAudioAllResume();
  EXPECT_EQ(active.pauseFlag.load(), 0u);
  // Marked free again so that the teardown does not meet a stream that claims to run but was never
  // started.
  active.status.store(AUDIO_STREAM_FREE);
}

TEST_F(AudioModuleTest, ClosedOperationsDoNothing) {
  RwV3d pos{1, 2, 3};
  VkeQuat_ q{{0, 1, 0}, 0};
  VkeAudioListenerPosSet(&pos);
  VkeAudioListenerDirSet(&q);
  VkeAudioPos3dRefresh();
  // On an open engine the setters raise change flags for the refresh to consume. Closed, they must
  // not leave even those behind.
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
  // The message is evaluated only when the check fails, so gErrors[0] is not read while the vector
  // is empty.
  EXPECT_TRUE(gErrors.empty()) << gErrors[0];
  int globals = 0;
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    // The key's type is tested first because lua_tostring converts a number key in place, which
    // would confuse the next lua_next.
    globals += lua_type(L, -2) == LUA_TSTRING && std::strncmp(lua_tostring(L, -2), "VkgAudio", 8) == 0;
    // Drops the value and keeps the key, from which lua_next continues.
    lua_settop(L, -2);
  }
  EXPECT_EQ(globals, 39);
  VkiScriptShellQuit();
}

}  // namespace
