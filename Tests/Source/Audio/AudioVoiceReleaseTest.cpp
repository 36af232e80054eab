// Release envelopes: the ramp the mixer runs (indices 1-12), the ramp stepped per frame (13-27)
// begun once or again at every frame, and the musical stops that begin them.
#include "Tests/Source/Audio/AudioTestSupport.h"

namespace {

int gFreed = 0;
void CountFree(AudioVoice_*) {
  ++gFreed;
}

AudioVoice_* Started(SyntheticWave& wave) {
  AudioVoice_* v = AudioVoiceGet(&wave.w, AUDIO_VOICE_FLAG_AUTO_FREE);
  EXPECT_NE(v, nullptr);
  if (v == nullptr) return nullptr;
  v->autoFreeCallbackPtr = CountFree;
  AudioVoicePlay(v);
  return v;
}

// Frames until the mixer voice stops (the frame that stopped it counts), at most `limit`.
int FramesToStop(AudioVoice_* v, int limit, bool mix = true) {
  for (int f = 1; f <= limit; ++f) {
    if (mix)
      AudioFrames(1);
    else
      FrameService();
    if (v->voiceLPtr == nullptr || v->voiceLPtr->pb.state == AX_PB_STATE_STOP) return f;
  }
  return -1;
}

TEST_F(AudioOpenTest, TheMixerRampTakesItsStepFromTheVolumeAndTheTime) {
  struct Case {
    uint8_t index;
    uint16_t volume;
    int16_t delta;
  } cases[] = {{12, 32767, -11}, {1, 32767, -204}, {12, 1000, 0}, {11, 32767, -22}};
  for (const Case& c : cases) {
    SyntheticWave wave(kWaveAram, Constant(8000, 1000));
    wave.Loop(0, 7999, 0).RelRate(c.index);
    AudioVoice_* v = Started(wave);
    AXPBVE ve{c.volume, 0};
    AXSetVoiceVe(v->voiceLPtr, &ve);
    AudioVoiceEnvelopRelease(v);
    EXPECT_EQ(v->voiceLPtr->pb.ve.currentDelta, c.delta) << int(c.index) << " " << c.volume;
    EXPECT_TRUE(v->voiceLPtr->sync & AX_SYNC_USER_VE);
    EXPECT_EQ(v->internalPlayMode, uint32_t(AUDIO_VOICE_MODE_RELEASING));
    AudioVoiceHardStop(v);
  }
}

// 93 ms at 32 samples a millisecond: the mixer empties 32767 in about 19 frames, and the frame
// callback stops the voice when less than a frame of ramp is left.
TEST_F(AudioOpenTest, AMixerRampEndsInTheMixerAndStopsTheVoice) {
  SyntheticWave wave(kWaveAram, Constant(8000, 1000));
  wave.Loop(0, 7999, 0).RelRate(12);
  AudioVoice_* v = Started(wave);
  AudioFrames(1);
  AudioVoiceStop(v);
  int frames = FramesToStop(v, 100);
  EXPECT_GE(frames, 17);
  EXPECT_LE(frames, 20);
  EXPECT_EQ(v->voiceLPtr->pb.ve.currentVolume, 0);
}

TEST_F(AudioOpenTest, AFrameSteppedReleaseBegunOnceFromFullVolumeStopsOnThe38thFrame) {
  SyntheticWave wave(kWaveAram, Constant(8000, 1000));
  wave.Loop(0, 7999, 0).RelRate(13);  // loops until stopped, no release section
  AudioVoice_* v = Started(wave);
  AudioFrames(1);
  AudioVoiceStop(v);
  EXPECT_EQ(v->internalEnvelopVolume, 32767u << 10);
  EXPECT_EQ(v->internalEnvelopDelta, -882984);
  EXPECT_EQ(FramesToStop(v, 100), 38);
}

TEST_F(AudioOpenTest, StopsCutAOneShotAndJumpALoopIntoItsReleaseSection) {
  SyntheticWave once(kWaveAram, Constant(8000, 1000));
  once.RelRate(13);
  AudioVoice_* v = Started(once);
  AudioFrames(1);
  AudioVoiceStop(v);
  EXPECT_EQ(v->voiceLPtr->pb.state, AX_PB_STATE_STOP);

  SyntheticWave looped(kWaveAram + 0x10000, Constant(8000, 1000));
  looped.Loop(0, 3999, 0).Release(4000, 5999);
  AudioVoice_* l = Started(looped);
  AudioFrames(1);
  AudioVoiceStop(l);
  uint32_t s = (kWaveAram + 0x10000) / 2;
  EXPECT_EQ(MixerAddr(l->voiceLPtr), s + 4000);
  EXPECT_EQ(MixerEnd(l->voiceLPtr), s + 5999);
  EXPECT_EQ(l->voiceLPtr->pb.addr.loopFlag, 0);
  EXPECT_EQ(l->internalPlayMode, uint32_t(AUDIO_VOICE_MODE_LOOPED));  // release index 0: no envelope
  EXPECT_EQ(FramesToStop(l, 100), 13);                                // 2000 samples
}

// A looped wave with a loop count and no release section begins its release again at every frame
// after the count ran out, from the volume then reached. At the long indices the step shrinks to
// nothing at low volumes: it is held at one mixer unit a frame, so the voice ends and is collected.
TEST_F(AudioOpenTest, AReleaseBegunAgainAtEveryFrameStillEndsAndIsCollected) {
  for (uint8_t index : {uint8_t(18), uint8_t(23), uint8_t(27), uint8_t(40)}) {
    SyntheticWave wave(kWaveAram, Constant(8000, 1000));
    wave.Loop(0, 7999, 1).RelRate(index);
    AudioVoice_* v = Started(wave);
    EXPECT_EQ(v->releaseTime, index > 27 ? 27u : index);
    gFreed = 0;
    AudioFrames(2);  // the count runs out in the first frame; the release begins in the second
    EXPECT_EQ(v->internalPlayMode, uint32_t(AUDIO_VOICE_MODE_RELEASING)) << int(index);
    uint16_t before = v->voiceLPtr->pb.ve.currentVolume;
    FrameService();
    EXPECT_LT(v->voiceLPtr->pb.ve.currentVolume, before) << int(index);
    EXPECT_GT(FramesToStop(v, 40000, false), 0) << int(index);
    for (int f = 0; f < 256 && gFreed == 0; ++f) FrameService();
    EXPECT_EQ(gFreed, 1) << int(index);
    EXPECT_EQ(v->voiceLPtr, nullptr);
  }
}

TEST_F(AudioOpenTest, AHardStopReturnsAnAutoFreeVoiceAtOnce) {
  SyntheticWave wave(kWaveAram, Constant(8000, 1000));
  wave.Loop(0, 7999, 0);
  AudioVoice_* v = Started(wave);
  gFreed = 0;
  AudioVoiceHardStop(v);
  EXPECT_EQ(gFreed, 1);
  EXPECT_EQ(mAudioVoicePoolHeadPtr, v);
  EXPECT_EQ(mAudioVoiceListHeadPtr, nullptr);
  EXPECT_EQ(AXHostVoicesFree(), AX_MAX_VOICES);
  AudioVoiceStop(nullptr);
  AudioVoiceHardStop(nullptr);
  AudioVoiceEnvelopRelease(nullptr);
  AudioVoicePlay(nullptr);
}

}  // namespace
