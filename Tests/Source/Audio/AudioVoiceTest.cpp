// Engine voices over the real mixer: the mixing tables and laws, the pool, counted loops,
// collection and drops, and a looped sine's pitch and level on the buses.
#include <cmath>

#include "Tests/Platform/Ax/AxTestSupport.h"
#include "Tests/Source/Audio/AudioTestSupport.h"

namespace {

TEST(AudioVoiceTables, FollowTheirRules) {
  const AudioVoiceTables_& t = audioVoiceTbl;
  EXPECT_EQ(t.panRTbl[0], 0);
  // The right table follows 255 * sqrt(i / 127): entry 1 is 22.6, rounded to 23, and entry 64 is
  // 181.
  EXPECT_EQ(t.panRTbl[1], 23);
  EXPECT_EQ(t.panRTbl[64], 181);
  EXPECT_EQ(t.panRTbl[127], 255);
  // The left table is the right one mirrored, entry i matching 127 - i. With 128 entries there is
  // no exact middle, so pan 64 gives 180 on the left and 181 on the right.
  EXPECT_EQ(t.panLTbl[64], t.panRTbl[63]);
  EXPECT_EQ(t.panLTbl[64], 180);
  // Indexed by degrees away from a speaker, falling with the square root of what is left to 90: at
  // 85 degrees, 46341 * sqrt(5 / 90) is 10923.
  EXPECT_EQ(t.surroundTbl[0], 46340);
  EXPECT_EQ(t.surroundTbl[45], 32768);
  EXPECT_EQ(t.surroundTbl[85], 10923);
  EXPECT_EQ(t.surroundTbl[89], 4885);
  // Entry 127 is unity and twelve entries make a factor of two, one entry to a semitone.
  EXPECT_EQ(t.powerTbl[127], 1.0f);
  EXPECT_FLOAT_EQ(t.powerTbl[139], 2.0f);
  EXPECT_FLOAT_EQ(t.powerTbl[115], 0.5f);
  // The argument is limited to the table's range before the lookup: -40 reads entry 0 and 400
  // reads entry 254.
  EXPECT_EQ(AudioVoicePowerGet(-40), t.powerTbl[0]);
  EXPECT_EQ(AudioVoicePowerGet(400), t.powerTbl[254]);
  EXPECT_EQ(audioReleaseTimeTbl[12], 93000u);
  EXPECT_EQ(audioReleaseTimeTbl[13], 190u);
  EXPECT_EQ(audioReleaseTimeTbl[27], 3040000u);
}

struct Mix4 {
  uint16_t vL, vR, vAuxBL, vAuxBR;
  bool operator==(const Mix4&) const = default;
};
Mix4 MixOf(const AXVPB* v) {
  return {v->pb.mix.vL, v->pb.mix.vR, v->pb.mix.vAuxBL, v->pb.mix.vAuxBR};
}
// Lets a failed comparison print the four levels instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Mix4& m) {
  return os << m.vL << "," << m.vR << "," << m.vAuxBL << "," << m.vAuxBR;
}

// Pan levels are volume times table entry, halved: 127 * 180 / 2 is 11430 on the left and 127 *
// 181 / 2 is 11493 on the right. Surround puts speakers at 45, 135, 225 and 315 degrees and shifts
// the product right by 9, so 90 degrees lies 45 from both right speakers and gives each 127 *
// 32768 >> 9, or 8128. At 350 the front speakers are 35 and 55 degrees away, while the rear ones
// are beyond 90 and silent.
TEST_F(AudioOpenTest, PanAndSurroundLawsSetTheFourLevels) {
  SyntheticWave mono(kWaveAram, Constant(64, 1));
  struct Case {
    const char* law;
    // For "pan", arg is the position from 0 to 127; for "surround" it is degrees, with -1 for
    // equal level in all four speakers.
    int32_t volume, arg;
    Mix4 want;
  } cases[] = {
      {"pan", 127, 64, {11430, 11493, 11430, 11493}},
      {"pan", 127, 0, {16192, 0, 16192, 0}},
      {"pan", 127, 127, {0, 16192, 0, 16192}},
      {"pan", 0, 64, {0, 0, 0, 0}},
      {"pan", 200, -5, {16192, 0, 16192, 0}},  // out of range: limited
      {"surround", 127, 90, {0, 8128, 0, 8128}},
      {"surround", 127, 0, {8128, 8128, 0, 0}},
      {"surround", 127, 360, {8128, 8128, 0, 0}},
      {"surround", 127, 180, {0, 0, 8128, 8128}},
      {"surround", 127, 270, {8128, 0, 8128, 0}},
      {"surround",
       127,
       350,
       {uint16_t((127 * 46340 * 0 + 127 * audioVoiceTbl.surroundTbl[35]) >> 9),
        uint16_t((127 * audioVoiceTbl.surroundTbl[55]) >> 9), 0, 0}},
      {"surround", 127, -1, {16256, 16256, 16256, 16256}},
      {"surround", 64, -1, {8192, 8192, 8192, 8192}},
  };
  for (const Case& c : cases) {
    AudioVoice_* v = AudioVoiceGet(&mono.w, AUDIO_VOICE_FLAG_AUTO_FREE);
    ASSERT_NE(v, nullptr);
    if (c.law[0] == 'p')
      AudioVoiceVolumePanpotSet(v, c.volume, c.arg);
    else
      AudioVoiceVolumeSurroundSet(v, c.volume, c.arg);
    EXPECT_EQ(MixOf(v->voiceLPtr), c.want) << c.law << " " << c.volume << " " << c.arg;
    // Gives the voice back, so that the cases do not use up the pool.
    AudioVoiceHardStop(v);
  }
}

TEST_F(AudioOpenTest, AStereoVoiceSendsEachChannelToItsOwnSide) {
  SyntheticWave stereo(kWaveAram, Constant(64, 1), Constant(64, 2));
  AudioVoice_* v = AudioVoiceGet(&stereo.w, AUDIO_VOICE_FLAG_AUTO_FREE);
  ASSERT_NE(v, nullptr);
  // Two separate mixer voices are needed here, or both checks below would read the same levels.
  ASSERT_NE(v->voiceLPtr, v->voiceRPtr);
  AudioVoiceVolumePanpotSet(v, 127, 64);
  EXPECT_EQ(MixOf(v->voiceLPtr), (Mix4{11430, 0, 11430, 0}));
  EXPECT_EQ(MixOf(v->voiceRPtr), (Mix4{0, 11493, 0, 11493}));
  AudioVoiceVolumeSurroundSet(v, 127, 90);  // the direction is ignored
  // 127 * 128 is 16256, the level a mono voice gets for direction -1.
  EXPECT_EQ(MixOf(v->voiceLPtr), (Mix4{16256, 0, 16256, 0}));
  EXPECT_EQ(MixOf(v->voiceRPtr), (Mix4{0, 16256, 0, 16256}));
}

// Outlives a single test, so each test that checks it sets it to 0 first.
int gFreed = 0;
void CountFree(AudioVoice_*) {
  ++gFreed;
}

TEST_F(AudioOpenTest, TheFortyNinthPlayFailsUntilFinishedVoicesAreCollected) {
  // 16 samples are far less than a 160-sample frame, so each voice ends almost as soon as it
  // starts.
  SyntheticWave shortWave(kWaveAram, Constant(16, 5));
  gFreed = 0;
  for (int i = 0; i < AUDIO_VOICE_QTY; ++i) {
    AudioVoice_* v = AudioVoiceGet(&shortWave.w, AUDIO_VOICE_FLAG_AUTO_FREE);
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(v->voiceId, uint32_t(i));  // the pool hands out voice 0 first
    v->autoFreeCallbackPtr = CountFree;
    AudioVoicePlay(v);
  }
  EXPECT_EQ(AudioVoiceGet(&shortWave.w, AUDIO_VOICE_FLAG_AUTO_FREE), nullptr);
  EXPECT_EQ(AudioVoiceGet(nullptr, 0), nullptr);
  AudioFrames(2);  // all finished, none collected yet
  EXPECT_EQ(mAudioVoicePoolArr[0].voiceLPtr->pb.state, AX_PB_STATE_STOP);
  // A stopped mixer voice still holds its engine voice; only collection returns it to the pool.
  EXPECT_EQ(AudioVoiceGet(&shortWave.w, AUDIO_VOICE_FLAG_AUTO_FREE), nullptr);
  EXPECT_EQ(gFreed, 0);
  // 2 + 254 makes 256, counted from the engine's opening in SetUp. Another frame stepped earlier
  // in this test would move the collection.
  AudioFrames(254);  // the 256th frame collects
  EXPECT_EQ(gFreed, AUDIO_VOICE_QTY);
  EXPECT_EQ(mAudioVoiceListHeadPtr, nullptr);
  EXPECT_EQ(AXHostVoicesFree(), AX_MAX_VOICES);
  EXPECT_NE(AudioVoiceGet(&shortWave.w, AUDIO_VOICE_FLAG_AUTO_FREE), nullptr);
}

TEST_F(AudioOpenTest, AStereoAcquireWithOneMixerVoiceLeftTakesNone) {
  SyntheticWave mono(kWaveAram, Constant(64, 1));
  SyntheticWave stereo(kWaveAram + 0x1000, Constant(64, 1), Constant(64, 2));
  // Leaves room for the mono voice and one more, while a stereo voice needs two.
  AXHostVoiceLimitSet(2);
  ASSERT_NE(AudioVoiceGet(&mono.w, AUDIO_VOICE_FLAG_AUTO_FREE), nullptr);
  // Kept to show that the failed acquire leaves the pool's head where it was.
  AudioVoice_* head = mAudioVoicePoolHeadPtr;
  EXPECT_EQ(AudioVoiceGet(&stereo.w, AUDIO_VOICE_FLAG_AUTO_FREE), nullptr);
  EXPECT_EQ(AXHostVoicesFree(), 1);
  EXPECT_EQ(mAudioVoicePoolHeadPtr, head);
  EXPECT_NE(AudioVoiceGet(&mono.w, AUDIO_VOICE_FLAG_AUTO_FREE), nullptr);
}

TEST_F(AudioOpenTest, DroppingOneChannelFreesThePartnerAndReturnsTheVoice) {
  SyntheticWave stereo(kWaveAram, Constant(4000, 1), Constant(4000, 2));
  stereo.Loop(0, 3999, 0);
  AudioVoice_* v = AudioVoiceGet(&stereo.w, AUDIO_VOICE_FLAG_AUTO_FREE);
  ASSERT_NE(v, nullptr);
  gFreed = 0;
  v->autoFreeCallbackPtr = CountFree;
  AudioVoicePlay(v);
  AudioFrames(3);
  EXPECT_EQ(AXHostVoicesFree(), AX_MAX_VOICES - 2);
  // Takes only the right channel away. The engine voice cannot go on with half a pair, so the left
  // mixer voice must be freed too and the callback run exactly once.
  AXHostVoiceDrop(v->voiceRPtr);
  EXPECT_EQ(gFreed, 1);
  EXPECT_EQ(AXHostVoicesFree(), AX_MAX_VOICES);
  EXPECT_EQ(mAudioVoiceListHeadPtr, nullptr);
  EXPECT_EQ(mAudioVoicePoolHeadPtr, v);
  EXPECT_EQ(v->internalFlags, 0u);
  EXPECT_EQ(v->voiceLPtr, nullptr);
  AudioVoiceHardStop(v);  // a voice in the pool: harmless, not pushed twice
  EXPECT_EQ(mAudioVoicePoolHeadPtr, v);
  // A second push would link the voice to itself, and the pool would then hand it out again and
  // again.
  EXPECT_NE(v->nextPtr, v);
}

struct LoopCase {
  const char* name;
  bool release;
  uint32_t stopFrame;  // the first frame after which the mixer voice is stopped
};

// A 1000-sample loop, longer than a frame, so each wrap is seen: three passes in all, then on to
// the loop end (3000 samples) or through a 500-sample release section (3500 samples).
TEST_F(AudioOpenTest, ALoopCountOfThreePlaysThreePassesThenEnds) {
  // At 160 samples a frame, 3000 samples take 18.75 frames and end in the 19th; 3500 take 21.9 and
  // end in the 22nd.
  LoopCase cases[] = {{"to the loop end", false, 19}, {"through the release", true, 22}};
  for (const LoopCase& c : cases) {
    SyntheticWave wave(kWaveAram, Constant(1600, 100));
    wave.Loop(0, 999, 3);
    if (c.release) wave.Release(1000, 1499);
    AudioVoice_* v = AudioVoiceGet(&wave.w, AUDIO_VOICE_FLAG_AUTO_FREE);
    ASSERT_NE(v, nullptr);
    AudioVoicePlay(v);
    AXVPB* m = v->voiceLPtr;
    uint32_t s = kWaveAram / 2;
    AudioFrames(1);
    EXPECT_EQ(v->internalLoopCnt, 2u) << c.name;  // the first pass counts
    // The first wrap, at 1000 samples, falls in frame 7 and the second, at 2000, in frame 13. That
    // one uses up the count, so looping is switched off and the end address becomes that of the
    // last stretch to play.
    AudioFrames(12);                              // the second wrap falls in frame 13
    EXPECT_EQ(v->internalLoopCnt, 0u) << c.name;
    EXPECT_EQ(m->pb.addr.loopFlag, 0) << c.name;
    EXPECT_EQ(MixerEnd(m), c.release ? s + 1499 : s + 999) << c.name;
    // 13 frames have run, so this stops one short of stopFrame: 19 - 14 is 5, making 18. The voice
    // must still be running there and stop on the next frame.
    AudioFrames(int(c.stopFrame) - 14);
    EXPECT_EQ(m->pb.state, AX_PB_STATE_RUN) << c.name;
    AudioFrames(1);
    EXPECT_EQ(m->pb.state, AX_PB_STATE_STOP) << c.name;
    EXPECT_EQ(MixerAddr(m), c.release ? s + 1499 : s + 999) << c.name;
    AudioVoiceHardStop(v);
  }
}

TEST_F(AudioOpenTest, ALoopCountOfZeroLoopsUntilStopped) {
  SyntheticWave wave(kWaveAram, Constant(1000, 100));
  wave.Loop(0, 999, 0);
  AudioVoice_* v = AudioVoiceGet(&wave.w, AUDIO_VOICE_FLAG_AUTO_FREE);
  AudioVoicePlay(v);
  // 48000 samples, or 48 passes. It also goes past the collection at frame 256, which must leave a
  // running voice alone.
  AudioFrames(300);
  EXPECT_EQ(v->voiceLPtr->pb.state, AX_PB_STATE_RUN);
  EXPECT_EQ(v->voiceLPtr->pb.addr.loopFlag, 1);
  EXPECT_EQ(v->internalPrevAddr, 0u);
  AudioVoiceStop(v);  // no release section, release index 0: at once
  EXPECT_EQ(v->voiceLPtr->pb.state, AX_PB_STATE_STOP);
}

// A 1 kHz sine of 32 samples a period, looped, through the pan law at pan 64: its pitch follows
// the note interval and the wave's own rate, its level the front-left mix level.
TEST_F(AudioOpenTest, ALoopedSineHasTheExpectedPitchAndLevelOnTheBuses) {
  // A tenth of a second is 3200 samples, exactly 100 periods, so the loop joins without a jump
  // that would disturb the frequency and level measured.
  std::vector<int16_t> sine = MbrToneSamples(1000, 0.1, 0.5, 32000);
  // The expected pitch is 1000 * rate / 32000 * 2^((note - 64) / 12) * ratio. At rate 16000 and
  // note 76 the half and the double cancel out, giving 1000 again.
  struct Case {
    uint32_t rate;
    int32_t note;
    float ratio;
    double hz;
  } cases[] = {{32000, 64, 1.0f, 1000},
               {32000, 76, 1.0f, 2000},
               {16000, 76, 1.0f, 1000},
               {32000, 57, 1.0f, 1000 * std::pow(2.0, -7 / 12.0)},
               {32000, 64, 1.5f, 1500}};
  for (const Case& c : cases) {
    SyntheticWave wave(kWaveAram, sine);
    wave.Loop(0, uint32_t(sine.size()) - 1, 0);
    wave.w.sampleRate = c.rate;
    wave.w.sampleRateRatio = float(c.rate) / 32000.0f;
    AudioVoice_* v = AudioVoiceGet(&wave.w, AUDIO_VOICE_FLAG_AUTO_FREE);
    ASSERT_NE(v, nullptr);
    AudioVoicePitchSet(v, 64, c.note, c.ratio);
    AudioVoiceVolumePanpotSet(v, 127, 64);
    AudioVoicePlay(v);
    // Lets the voice get going before the capture begins, so its start is not part of the
    // measurement.
    AudioFrames(2);
    AxBusCapture cap;
    AudioFrames(40);
    double hz = AxFrequency(cap.bus[0], 0, cap.bus[0].size());
    EXPECT_NEAR(hz, c.hz, c.hz * 0.002) << c.rate << " " << c.note;
    // The RMS of a sine is its peak over the square root of two, here scaled by the left pan level
    // out of 32768: about 4041. The right bus is higher by 11493 / 11430.
    double want = 0.5 * 32767 / std::sqrt(2.0) * (11430.0 / 32768.0);
    EXPECT_NEAR(AxRms(cap.bus[0], 0, cap.bus[0].size()), want, want * 0.015) << c.rate << " " << c.note;
    EXPECT_NEAR(AxRms(cap.bus[1], 0, cap.bus[1].size()), want * 11493 / 11430, want * 0.015);
    AudioVoiceHardStop(v);
  }
}

}  // namespace
