// Songs: loading and its rejections, channel assignment, the event table, batch timing with loop
// jumps, soft ends and timed plays on the deterministic clock, the volume and bend arithmetic, the
// slot's 3-D placement, and the globals through the bridge.
#include <cmath>
#include <string>

#include "Base/Log.h"
#include "Lua/lua.h"
#include "Platform/Os/OsTime.h"
#include "Source/Script/Script.h"
#include "Tests/Source/Audio/AudioTestSupport.h"
#include "Tests/Support/LuaChunk.h"
#include "Tools/MbrWriter/MbrAudioSong.h"

namespace {

constexpr uint32_t kSong = 0x640;
constexpr uint8_t kLoopKeyHigh = 63;  // keys 0-63 play the looped sample, 64-127 the one-shot one

MbrSongSample Sample(uint8_t playMode, uint8_t low, uint8_t high, size_t frames = 4000) {
  MbrSongSample s;
  s.playMode = playMode;
  s.lowNote = low;
  s.highNote = high;
  s.samples.assign(frames, 0x4000);
  return s;
}

// Instrument 0: a looped sample on the low keys and a one-shot one on the high keys; instrument 1
// a one-shot sample on every key. Channels 2 and 9 are used.
MbrSongIo BaseSong() {
  MbrSongIo io;
  io.guid = kSong;
  io.usedChannel[2] = 1;
  io.usedChannel[9] = 1;
  // The one-shot sample outlasts the collections the tests wait for.
  io.instruments.push_back({{Sample(1, 0, kLoopKeyHigh), Sample(0, kLoopKeyHigh + 1, 127, 100000)}});
  io.instruments.push_back({{Sample(0, 0, 127)}});
  io.instruments[1].samples[0].baseNote = 120;  // keys up to 127 stay within the mixer's ratios
  return io;
}

uint32_t SongLoad(const MbrSongIo& io, const MbrSongFaults& faults = {}) {
  MbrMember m(VKE_MODULE_ID_AUDIO);
  MbrSongRecord(m, io, faults);
  return MemberBytesLoad(io.guid, m.Bytes());
}

std::vector<std::string> gErrors;
void ErrorSink(VkLogChannel_, const char* text) {
  gErrors.push_back(text);
}

class AudioSongTest : public AudioOpenTest {
 protected:
  void SetUp() override {
    AudioOpenTest::SetUp();
    AudioAramRangeInit(kWaveAram, kWaveAram + 0x100000);
    gErrors.clear();
    savedSink_ = VkLogSinkSet(VK_LOG_ERROR, ErrorSink);
  }
  void TearDown() override {
    VkLogSinkSet(VK_LOG_ERROR, savedSink_);
    AudioOpenTest::TearDown();
    EXPECT_EQ(AudioSongNoteFreeCount(), uint32_t(AUDIO_VOICE_QTY)) << "note records leaked";
  }
  AudioSongPlayerRec_* P() { return &mSongPlayerArr[0]; }
  AudioSongChannelStruct_& Ch(uint32_t c) { return P()->channel[c]; }
  // n sequencer ticks of `delta` microseconds on the deterministic clock.
  void Ticks(int n, uint32_t delta = 5000) {
    for (int i = 0; i < n; ++i) OSHostTimeAdvance(OSMicrosecondsToTicks(delta));
  }
  int Notes(uint32_t ch, uint32_t key) {
    int n = 0;
    for (AudioSongNote_* p = Ch(ch).notesPtrArr[key]; p != nullptr; p = p->nextPtr) ++n;
    return n;
  }
  uint16_t State(uint32_t ch, uint32_t key) { return Ch(ch).notesPtrArr[key]->voicePtr->voiceLPtr->pb.state; }
  VkLogSink savedSink_ = nullptr;
};

TEST_F(AudioSongTest, ALoadKeepsCountsLinksAndUploadedSamples) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongNoteOn(2, 10, 100)}}, {4, {MbrSongNoteOff(2, 10), MbrSongProgram(2, 1)}}};
  io.loopPoints = {{2, {MbrSongControl(2, 7, 64)}, 1}, {3, {}, 9}};
  uint32_t expected = 5 + 1 + 9 + 36 + 2 * 4 + 4 * 4 + 2 * 12 + 2 * 16 + 3 * 32 + 4000 + 100000 + 4000;
  ASSERT_EQ(SongLoad(io), expected);
  AudioSongRec_* s = AudioSongGet(kSong);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->delta, 5000u);
  EXPECT_EQ(s->eventCnt, 4u);
  EXPECT_EQ(s->eventBatchArr[0].nextPtr, &s->eventBatchArr[1]);
  EXPECT_EQ(s->eventBatchArr[1].nextPtr, nullptr);
  EXPECT_EQ(s->eventBatchArr[1].eventArr, &s->eventArr[1]);
  EXPECT_EQ(s->loopPointArr[0].eventArr, &s->eventArr[3]);
  EXPECT_EQ(s->loopPointArr[0].nextPtr, &s->eventBatchArr[1]);
  EXPECT_EQ(s->loopPointArr[1].nextPtr, nullptr);  // a next index past the batches: none
  EXPECT_EQ(s->instArr[0].sampleCnt, 2u);
  EXPECT_EQ(s->instArr[1].sampleArr, &s->sampleArr[2]);
  const AudioWaveRec_& w = s->instArr[0].sampleArr[0].waveRec;
  EXPECT_EQ(w.format, AX_PB_FORMAT_PCM8);
  EXPECT_EQ(w.adpcmL.gain, 0x100);
  EXPECT_EQ(w.playMode, 1);
  EXPECT_EQ(w.loopSustainEnd, 3999u);
  uint8_t first = 0;
  ARHostRead(w.aramAddr, &first, 1);
  EXPECT_EQ(first, 0x40);
  VkiWorldMbrUnload(kSong);
  EXPECT_EQ(mAudioUsedAramPtr, nullptr);
}

TEST_F(AudioSongTest, BadRecordsFailNamingTheMemberWithNothingKept) {
  struct Case {
    const char* what;
    uint32_t delta;
    MbrSongFaults faults;
  } cases[] = {
      {"tick length 0", 0, {}},
      {"a batch's first event past the events", 5000, {-1, 2, 0}},
      {"a batch running past the events", 5000, {-1, 1, 0}},
      {"fewer events than the batches use", 5000, {1, -1, 0}},
      {"a wave cut short", 5000, {-1, -1, 1}},
  };
  for (const Case& c : cases) {
    gErrors.clear();
    MbrSongIo io = BaseSong();
    io.delta = c.delta;
    io.batches = {{0, {MbrSongNoteOn(2, 10, 100), MbrSongNoteOn(2, 11, 100)}}};
    EXPECT_EQ(SongLoad(io, c.faults), 0u) << c.what;
    EXPECT_EQ(AudioGet(kSong), nullptr) << c.what;
    EXPECT_EQ(mAudioUsedAramPtr, nullptr) << c.what;
    std::string all;
    for (const std::string& e : gErrors) all += e;
    EXPECT_NE(all.find("0x0640"), std::string::npos) << c.what << ": " << all;
  }
}

// Every allocation and upload of a load failing in turn: each fails the load and gives back all
// that was taken (the leak checker sees the heap; audio memory is checked here).
TEST_F(AudioSongTest, AnAllocationFailingAnywhereInALoadReleasesEverything) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongNoteOn(2, 10, 100)}}};
  bool loaded = false;
  for (int32_t skip = 0; skip < 40 && !loaded; ++skip) {
    gErrors.clear();
    VkeShellModeSet(SHELL_MODE_RUN);  // a failed load holds the loader
    AudioAllocFailAfterSet(skip);
    loaded = SongLoad(io) != 0;
    AudioAllocFailAfterSet(-1);
    if (!loaded) {
      std::string all;
      for (const std::string& e : gErrors) all += e;
      EXPECT_EQ(mAudioUsedAramPtr, nullptr) << skip << " " << all;
    }
  }
  EXPECT_TRUE(loaded);
}

TEST_F(AudioSongTest, UsedChannelsGetTheInstrumentsInOrderAndStartAtTheDefaults) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongProgram(2, 5), MbrSongProgram(3, 1)}}};
  ASSERT_NE(SongLoad(io), 0u);
  AudioSongRec_* s = AudioSongGet(kSong);
  VkeAudioSongBendRangeSet(0, 2, 30, 7);
  EXPECT_EQ(Ch(2).upperRange, 24u);
  EXPECT_EQ(Ch(2).lowerRange, 7u);
  VkeAudioSongPlay(0, kSong);
  for (uint32_t c = 0; c < 16; ++c) {
    const AudioSongInstRec_* want = c == 2 ? &s->instArr[0] : c == 9 ? &s->instArr[1] : nullptr;
    EXPECT_EQ(Ch(c).instrumentPtr, want) << c;
    EXPECT_EQ(Ch(c).upperRange, 2u);
    EXPECT_EQ(Ch(c).lowerRange, 2u);
    EXPECT_EQ(Ch(c).volume, 127u);
    EXPECT_EQ(Ch(c).expression, 127u);
    EXPECT_EQ(Ch(c).panpot, 64u);
    EXPECT_EQ(Ch(c).pitch, 0x2000u);
  }
  EXPECT_EQ(P()->falloffStart, 10);
  EXPECT_EQ(P()->falloffEnd, 3000);
  Ticks(1);
  EXPECT_EQ(Ch(2).instrumentPtr, &s->instArr[0]);  // program 5 of two: ignored
  EXPECT_EQ(Ch(3).instrumentPtr, &s->instArr[1]);
}

TEST_F(AudioSongTest, TheEventTableStartsStacksAndStopsNotes) {
  MbrSongIo io = BaseSong();
  io.batches = {
      // Two looped notes on one key stack; two one-shot ones do not.
      {0,
       {MbrSongNoteOn(2, 10, 100), MbrSongNoteOn(2, 10, 90), MbrSongNoteOn(2, 70, 100),
        MbrSongNoteOn(2, 70, 100), MbrSongNoteOn(2, 11, 100), MbrSongNoteOn(5, 12, 100),
        MbrSongNoteOn(2, 12, 0)}},
      // A note-off on a one-shot key does nothing; a note-on of velocity 0 releases both looped notes.
      {1, {MbrSongNoteOff(2, 70), MbrSongNoteOn(2, 10, 0), MbrSongNoteOff(2, 11)}},
  };
  ASSERT_NE(SongLoad(io), 0u);
  VkeAudioSongPlay(0, kSong);
  Ticks(1);
  EXPECT_EQ(Notes(2, 10), 2);
  EXPECT_EQ(Notes(2, 70), 1);
  EXPECT_EQ(Notes(2, 11), 1);
  EXPECT_EQ(Notes(5, 12), 0);                      // a channel without an instrument is silent
  EXPECT_EQ(Notes(2, 12), 0);                      // velocity 0 starts nothing
  EXPECT_EQ(Ch(2).notesPtrArr[10]->velocity, 90);  // the newest note heads the key
  EXPECT_EQ(AudioSongNoteFreeCount(), uint32_t(AUDIO_VOICE_QTY - 4));
  Ticks(1);
  EXPECT_EQ(State(2, 70), AX_PB_STATE_RUN);
  ASSERT_EQ(Notes(2, 10), 2);
  for (AudioSongNote_* n = Ch(2).notesPtrArr[10]; n != nullptr; n = n->nextPtr)
    EXPECT_EQ(n->voicePtr->voiceLPtr->pb.state, AX_PB_STATE_STOP);
  EXPECT_EQ(State(2, 11), AX_PB_STATE_STOP);
  // The stopped voices' callbacks take their notes off the keys; the one-shot note sounds on.
  AudioFrames(256);
  EXPECT_EQ(Notes(2, 10), 0);
  EXPECT_EQ(Notes(2, 11), 0);
  EXPECT_EQ(Notes(2, 70), 1);
  VkeAudioSongStop(0);
  EXPECT_EQ(Notes(2, 70), 0);
  EXPECT_EQ(P()->songPtr, nullptr);
}

TEST_F(AudioSongTest, ALoopControlJumpsToTheLoopPointInTheSameTick) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongNoteOn(2, 70, 100), MbrSongControl(2, 104, 0), MbrSongNoteOn(2, 71, 100)}},
                {20, {MbrSongNoteOn(2, 73, 100)}}};
  io.loopPoints = {{10, {MbrSongNoteOn(2, 72, 100)}, 1}};
  ASSERT_NE(SongLoad(io), 0u);
  AudioSongRec_* s = AudioSongGet(kSong);
  VkeAudioSongPlay(0, kSong);
  Ticks(1);
  EXPECT_EQ(Notes(2, 70), 1);
  EXPECT_EQ(Notes(2, 71), 0);  // the rest of the batch is skipped
  EXPECT_EQ(Notes(2, 72), 1);  // the loop point's events apply at once
  EXPECT_EQ(P()->tickTime, 11u);
  EXPECT_EQ(P()->curEventBatchPtr, &s->eventBatchArr[1]);
  Ticks(9);
  EXPECT_EQ(Notes(2, 73), 0);
  Ticks(1);
  EXPECT_EQ(Notes(2, 73), 1);
}

// A loop point holding the loop control itself jumps once per tick, so the alarm returns.
TEST_F(AudioSongTest, ALoopPointHoldingTheLoopControlDoesNotHang) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongControl(2, 104, 0)}}};
  io.loopPoints = {{3, {MbrSongNoteOn(2, 70, 100), MbrSongControl(2, 104, 0)}, 0}};
  ASSERT_NE(SongLoad(io), 0u);
  AudioSongRec_* s = AudioSongGet(kSong);
  VkeAudioSongPlay(0, kSong);
  Ticks(5);
  EXPECT_EQ(P()->curEventBatchPtr, &s->loopPointArr[0]);
  EXPECT_EQ(P()->tickTime, 4u);
  EXPECT_EQ(Notes(2, 70), 1);  // one-shot: each pass replaces the note
}

TEST_F(AudioSongTest, ALoopControlWithoutLoopPointsIsIgnored) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongControl(2, 104, 0), MbrSongNoteOn(2, 70, 100)}},
                {1, {MbrSongNoteOn(2, 71, 100)}}};
  ASSERT_NE(SongLoad(io), 0u);
  VkeAudioSongPlay(0, kSong);
  Ticks(2);
  EXPECT_EQ(Notes(2, 70), 1);
  EXPECT_EQ(Notes(2, 71), 1);
}

TEST_F(AudioSongTest, OneBatchPerTickAndASoftStopOneTickAfterTheLast) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongNoteOn(2, 10, 100)}}, {0, {MbrSongNoteOn(2, 70, 100)}}};
  ASSERT_NE(SongLoad(io), 0u);
  VkeAudioSongPlay(0, kSong);
  Ticks(1);
  EXPECT_EQ(Notes(2, 70), 0);  // the same tick time waits for the next tick
  Ticks(1);
  EXPECT_EQ(Notes(2, 70), 1);
  EXPECT_NE(P()->songPtr, nullptr);
  Ticks(1);
  EXPECT_EQ(P()->songPtr, nullptr);
  EXPECT_EQ(State(2, 10), AX_PB_STATE_STOP);  // looped: released
  EXPECT_EQ(State(2, 70), AX_PB_STATE_RUN);   // one-shot: plays out
  // A new song on the slot keeps the lists its soft-stopped notes are on.
  VkeAudioSongPlay(0, kSong);
  EXPECT_EQ(Notes(2, 70), 1);
  VkeAudioSongStop(0);
  AudioFrames(256);
}

TEST_F(AudioSongTest, ATimedPlayPausesAfterItsTicksAndPlayingAgainResumesUnlimited) {
  MbrSongIo io = BaseSong();
  io.batches = {{100000, {}}};
  ASSERT_NE(SongLoad(io), 0u);
  VkeAudioSongFixTimePlay(0, kSong, 1000000);
  EXPECT_EQ(P()->playbackCountdown, 201u);
  Ticks(200);
  EXPECT_EQ(P()->playbackState, 0);
  Ticks(1);
  EXPECT_EQ(P()->playbackState, 1);
  EXPECT_EQ(P()->tickTime, 201u);
  Ticks(50);
  EXPECT_EQ(P()->tickTime, 201u);
  VkeAudioSongPlay(0, kSong);
  EXPECT_EQ(P()->playbackState, 0);
  Ticks(300);
  EXPECT_EQ(P()->tickTime, 501u);
  EXPECT_EQ(P()->playbackState, 0);
}

TEST_F(AudioSongTest, VolumeAndBendArithmetic) {
  AudioSongChannelStruct_ ch{};
  AudioSongChannelDefaults(&ch);
  struct Bend {
    uint32_t pitch, upper, lower;
    float ratio;
  } bends[] = {
      {0x2000, 2, 2, 1.0f},
      {0x3FFF, 2, 2, 1.0f + 8191.0f * (std::pow(2.0f, 2.0f / 12.0f) - 1.0f) / 8192.0f},
      {0x0000, 2, 12, 0.5f},
      {0x3FFF, 24, 2, 1.0f + 8191.0f * 3.0f / 8192.0f},
  };
  for (const Bend& b : bends) {
    ch.pitch = b.pitch;
    ch.upperRange = b.upper;
    ch.lowerRange = b.lower;
    EXPECT_NEAR(AudioSongBendRatio(&ch), b.ratio, 1e-5) << b.pitch;
  }
  AudioSongPlayerRec_ p{};
  p.volume = 255;
  ch.volume = ch.expression = 127;
  EXPECT_EQ(AudioSongNoteVolume(&p, &ch, 127), 124);
  p.distantVol = 64;
  EXPECT_EQ(AudioSongNoteSurroundVolume(&p, &ch, 127), (255 * ((127 * 64) >> 7) * 127 * 127) >> 22);
  VkeAudioSongVolumeSet(0, 1.0f);
  EXPECT_EQ(P()->volume, 255u);
  VkeAudioSongVolumeSet(0, 7.0f);
  EXPECT_EQ(P()->volume, 255u);
  VkeAudioSongVolumeSet(0, -1.0f);
  EXPECT_EQ(P()->volume, 0u);
  VkeAudioSongChannelVolSet(0, 3, 0.5f);
  EXPECT_EQ(Ch(3).volume, 63u);
  EXPECT_FLOAT_EQ(VkeAudioSongChannelVolGet(0, 3), 63.0f / 127.0f);
  EXPECT_EQ(VkeAudioSongChannelVolGet(0, 16), 0.0f);
  EXPECT_EQ(VkeAudioSongChannelVolGet(1, 3), 0.0f);
}

TEST_F(AudioSongTest, ABendReachesNotesUpToKey127AndLevelsFollowTheChannel) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongNoteOn(9, 127, 127), MbrSongNoteOn(9, 0, 127)}},
                {1, {MbrSongBend(9, 0x3FFF)}},
                {2, {MbrSongControl(9, 7, 0)}}};
  ASSERT_NE(SongLoad(io), 0u);
  VkeAudioSongPlay(0, kSong);
  Ticks(1);
  auto ratio = [this](uint32_t key) {
    const AXVPB* v = Ch(9).notesPtrArr[key]->voicePtr->voiceLPtr;
    return (uint32_t{v->pb.src.ratioHi} << 16) | v->pb.src.ratioLo;
  };
  uint32_t before127 = ratio(127), before0 = ratio(0);
  EXPECT_GT(before127, before0);
  Ticks(1);
  EXPECT_GT(ratio(127), before127);
  EXPECT_GT(ratio(0), before0);
  Ticks(1);
  EXPECT_EQ(Ch(9).volume, 0u);
  EXPECT_EQ(Ch(9).notesPtrArr[127]->voicePtr->voiceLPtr->pb.mix.vL, 0);
  VkeAudioSongStop(0);
}

// A stored base note above 127 puts key - base + 127 below the pitch table: it is held at the
// table's first entry, so every key plays at the lowest pitch there is.
TEST_F(AudioSongTest, ABaseNoteAboveTheKeysHoldsThePitchAtTheTablesEnd) {
  MbrSongIo io = BaseSong();
  io.instruments[1].samples[0].baseNote = 255;
  io.batches = {{0, {MbrSongNoteOn(9, 0, 127), MbrSongNoteOn(9, 127, 127)}}};
  ASSERT_NE(SongLoad(io), 0u);
  VkeAudioSongPlay(0, kSong);
  Ticks(1);
  auto ratio = [this](uint32_t key) {
    const AXVPB* v = Ch(9).notesPtrArr[key]->voicePtr->voiceLPtr;
    return (uint32_t{v->pb.src.ratioHi} << 16) | v->pb.src.ratioLo;
  };
  EXPECT_EQ(ratio(0), ratio(127));
  EXPECT_EQ(ratio(0), uint32_t(AudioVoicePowerGet(0) * 65536.0f));
  VkeAudioSongStop(0);
}

TEST_F(AudioSongTest, ThePlacedSlotTakesItsBandAndDirectionAtTheRefresh) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongNoteOn(9, 60, 127)}}, {100, {}}};
  ASSERT_NE(SongLoad(io), 0u);
  VkeAudioSongPlay(0, kSong);
  Ticks(1);
  RwV3d pos{0, 0, 1505};
  VkeAudioSongPosSet(0, &pos);
  EXPECT_EQ(P()->flags, AUDIO_POS_CHANGED);
  VkeAudioPos3dRefresh();
  EXPECT_EQ(P()->distantVol, 0);  // not placed: nothing recomputed
  VkeAudioSongPos3dEnable(0, true);
  EXPECT_EQ(P()->flags, AUDIO_POS_3D | AUDIO_POS_CHANGED);
  VkeAudioPos3dRefresh();
  EXPECT_EQ(P()->flags, AUDIO_POS_3D);
  EXPECT_EQ(P()->inCircle, 0);
  EXPECT_EQ(P()->distantVol, ((3000 - 1505) << 7) / (3000 - 10));
  EXPECT_EQ(P()->direction, 360);  // straight ahead
  VkeAudioSongPos3dEnable(0, false);
  EXPECT_EQ(P()->flags, 0u);
  VkeAudioSongStop(0);
}

TEST_F(AudioSongTest, UnloadingAndClosingStopEveryNoteOfTheSong) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongNoteOn(9, 60, 127), MbrSongNoteOn(2, 10, 127)}}};
  ASSERT_NE(SongLoad(io), 0u);
  VkeAudioSongPlay(0, kSong);
  Ticks(2);  // the song ended softly: its one-shot note still sounds
  EXPECT_EQ(P()->songPtr, nullptr);
  EXPECT_EQ(Notes(9, 60), 1);
  VkiWorldMbrUnload(kSong);
  EXPECT_EQ(Notes(9, 60), 0);
  EXPECT_EQ(Notes(2, 10), 0);
  EXPECT_EQ(mAudioUsedAramPtr, nullptr);
  ASSERT_NE(SongLoad(io), 0u);
  VkeAudioSongPlay(0, kSong);
  Ticks(1);
  EXPECT_EQ(Notes(9, 60), 1);
  VkeAudioEngineClose();  // the mixer first, then the song kernel
  EXPECT_EQ(AudioSongNoteFreeCount(), uint32_t(AUDIO_VOICE_QTY));
  Ticks(3);  // no alarm is left
}

TEST_F(AudioSongTest, BadSlotsAndMembersAreIgnored) {
  MbrSoundIo sio;
  sio.guid = 0x641;
  ASSERT_NE(SoundLoad(sio, Constant(10, 1)), 0u);
  VkeAudioSongPlay(0, 0x641);
  VkeAudioSongPlay(0, 0x7FF);
  VkeAudioSongPlay(1, kSong);
  EXPECT_EQ(P()->songPtr, nullptr);
  VkeAudioSongStop(1);
  VkeAudioSongBendRangeSet(0, 16, 1, 1);
  VkeAudioSongPosSet(1, nullptr);
  VkeAudioSongPos3dEnable(0, true);  // no song: stays flat
  EXPECT_EQ(P()->flags, 0u);
}

TEST_F(AudioSongTest, TheGlobalsWorkThroughTheBridge) {
  MbrSongIo io = BaseSong();
  io.batches = {{0, {MbrSongNoteOn(9, 60, 127)}}, {1000, {}}};
  ASSERT_NE(SongLoad(io), 0u);
  VkiScriptShellBoot();
  lua_State* L = VkiScriptStateGet();
  ASSERT_NE(L, nullptr);
  VkiAudioModuleRegister();
  std::string chunk =
      "VkgAudioSongVolumeSet(0, 0.5) VkgAudioSongBendRangeSet(0, 9, 5, 6) VkgAudioSongFixTimePlay(0, " +
      std::to_string(kSong) +
      ", 20000) VkgAudioSongChannelVolSet(0, 9, 0.5) "
      "VkgAudioSongPosSet(0, 1, 2, 3) "
      "return VkgAudioSongChannelVolGet(0, 9)";
  ASSERT_EQ(LuaSourceLoad(L, chunk, "=test"), 0) << lua_tostring(L, -1);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
  EXPECT_EQ(P()->volume, 127u);
  EXPECT_EQ(P()->playbackCountdown, 5u);
  EXPECT_EQ(Ch(9).upperRange, 2u);  // the play resets the ranges set before it
  EXPECT_EQ(P()->flags, AUDIO_POS_CHANGED);
  EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -1)), 63.0f / 127.0f);
  lua_settop(L, 0);
  ASSERT_EQ(
      LuaSourceLoad(
          L, "VkgAudioSongBendRangeSet(0, 9, 5, 6) VkgAudioSongPos3dEnable(0, true) VkgAudioSongStop(0)",
          "=test"),
      0);
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
  EXPECT_EQ(Ch(9).upperRange, 5u);
  EXPECT_EQ(Ch(9).lowerRange, 6u);
  EXPECT_EQ(P()->songPtr, nullptr);
  EXPECT_EQ(P()->flags, AUDIO_POS_3D | AUDIO_POS_CHANGED);
}

}  // namespace
