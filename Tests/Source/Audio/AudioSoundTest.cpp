// Sound members and their flat plays: records and their addresses, bad records, play ids, the
// pitch, volume and pan mappings, and a played tone on the buses.
#include <cmath>

#include "Tests/Platform/Ax/AxTestSupport.h"
#include "Tests/Source/Audio/AudioTestSupport.h"

namespace {

// Runs the base set-up first and then gives each test's uploads 0x100000 bytes of audio memory,
// starting at kWaveAram.
class AudioSoundTest : public AudioOpenTest {
 protected:
  void SetUp() override {
    AudioOpenTest::SetUp();
    AudioAramRangeInit(kWaveAram, kWaveAram + 0x100000);
  }
};

// The high half is widened before the shift; as a promoted int, a half of 0x8000 or more would
// shift into the sign bit.
uint32_t Join(uint16_t hi, uint16_t lo) {
  return (uint32_t{hi} << 16) | lo;
}

TEST_F(AudioSoundTest, RecordsOfEachWaveTypeLoadTheirAddressesAndGains) {
  struct Case {
    bool sixteen, stereo;
    uint32_t bytes;  // wave bytes for 10 frames
    uint16_t format, gain;
  } cases[] = {{false, false, 10, AX_PB_FORMAT_PCM8, 0x100},
               {true, false, 20, AX_PB_FORMAT_PCM16, 0x800},
               {false, true, 20, AX_PB_FORMAT_PCM8, 0x100},
               {true, true, 40, AX_PB_FORMAT_PCM16, 0x800}};
  uint32_t guid = 0x300;
  for (const Case& c : cases) {
    MbrSoundIo io;
    io.guid = guid;
    io.sixteenBit = c.sixteen;
    io.sampleRate = 22050;
    io.playMode = 1;
    // Loop points count frames. All four differ and lie within the 10 frames, so a mixed-up field
    // shows in the address checks.
    io.loopSustainStart = 2;
    io.loopSustainEnd = 7;
    io.loopReleaseStart = 8;
    io.loopReleaseEnd = 9;
    io.loopCnt = 4;
    io.baseNote = 60;
    io.envRelRate = 5;
    io.falloffStart = 20;
    io.falloffEnd = 400;
    std::vector<int16_t> left = Constant(10, 0x1234),
                         right = c.stereo ? Constant(10, -2) : std::vector<int16_t>{};
    // A load returns its byte count: 51 bytes besides the wave, so 61 for 8-bit mono and 91 for
    // 16-bit stereo.
    EXPECT_EQ(SoundLoad(io, left, right), 5u + 1 + 9 + 36 + c.bytes) << c.sixteen << c.stereo;
    AudioSoundRec_* s = SoundRecGet(guid);
    ASSERT_NE(s, nullptr);
    const AudioWaveRec_& w = s->waveRec;
    EXPECT_EQ(w.format, c.format);
    EXPECT_EQ(w.isStereo, c.stereo ? 1 : 0);
    EXPECT_FLOAT_EQ(w.sampleRateRatio, 22050.0f / 32000.0f);
    EXPECT_EQ(w.adpcmL.gain, c.gain);
    EXPECT_EQ(w.adpcmR.gain, c.gain);
    EXPECT_EQ(w.loopCnt, 4);
    EXPECT_EQ(s->falloffEnd, 400);
    // Mixer addresses count samples, not bytes, so a 16-bit wave halves its byte address. The loop
    // offsets below then equal the frame numbers at either width.
    uint32_t base = c.sixteen ? w.aramAddr / 2 : w.aramAddr;
    EXPECT_EQ(Join(w.addrL.waveStartHi, w.addrL.waveStartLo), base);
    EXPECT_EQ(Join(w.addrL.sustainStartHi, w.addrL.sustainStartLo), base + 2);
    EXPECT_EQ(Join(w.addrL.sustainEndHi, w.addrL.sustainEndLo), base + 7);
    EXPECT_EQ(Join(w.addrL.releaseStartHi, w.addrL.releaseStartLo), base + 8);
    EXPECT_EQ(Join(w.addrL.releaseEndHi, w.addrL.releaseEndLo), base + 9);
    if (c.stereo) {
      // The right channel follows the whole left one, 10 samples on at either width.
      EXPECT_EQ(Join(w.addrR.waveStartHi, w.addrR.waveStartLo), base + 10);
    }
    // The data sits in audio memory as the mixer plays it.
    uint8_t first[2];
    ARHostRead(w.aramAddr, first, 2);
    // Converting to 8 bits keeps the high byte of 0x1234; 16-bit samples lie high byte first.
    EXPECT_EQ(first[0], 0x12);
    if (c.sixteen) {
      EXPECT_EQ(first[1], 0x34);
    }
    ++guid;
  }
}

TEST_F(AudioSoundTest, NoReleaseSectionLeavesItsAddressesZeroAndFileValuesAreKeptInRange) {
  MbrSoundIo io;
  io.guid = 0x320;
  // Out-of-range file values do not fail the load: 200 is held at 27, and both bends at 127, with
  // 128 the first value past that limit.
  io.envRelRate = 200;
  io.lowerBend = 255;
  io.upperBend = 128;
  ASSERT_NE(SoundLoad(io, Constant(8, 1)), 0u);
  AudioSoundRec_* s = SoundRecGet(0x320);
  EXPECT_EQ(s->waveRec.addrL.releaseStartLo, 0);
  EXPECT_EQ(s->waveRec.addrL.releaseEndHi, 0);
  EXPECT_EQ(s->waveRec.envRelRate, 27);
  EXPECT_EQ(s->lowerBendRange, 127);
  EXPECT_EQ(s->upperBendRange, 127);
}

TEST_F(AudioSoundTest, BadRecordsFailTheirLoadAndLeaveNothingBehind) {
  struct Case {
    const char* name;
    // 11 is one frame more than was written. At two bytes a frame, 0x80000001 frames would wrap to
    // 2 bytes in 32-bit arithmetic and look small enough to fit.
    int64_t frameCount;
    // Cuts count back from the end: 20 wave bytes, then the 36-byte data record, then the
    // identifiers. Cutting 20 + 20 therefore ends the member inside the data record.
    size_t cut;  // bytes cut off the member's end
  } cases[] = {{"frames beyond the file", 11, 0},
               {"frames overflowing 32 bits", 0x80000001LL, 0},
               {"short wave", -1, 1},
               {"short data record", -1, 20 + 20},
               {"short identifiers", -1, 20 + 36 + 4}};
  for (const Case& c : cases) {
    MbrSoundIo io;
    io.guid = 0x330;
    io.frameCount = c.frameCount;
    MbrData bytes = SoundMemberBytes(io, Constant(10, 1));
    bytes.resize(bytes.size() - c.cut);
    uint32_t size = uint32_t(bytes.size());
    bytes[0] = uint8_t(size >> 24);  // the member's size field counts what is left
    bytes[1] = uint8_t(size >> 16);
    bytes[2] = uint8_t(size >> 8);
    bytes[3] = uint8_t(size);
    EXPECT_EQ(MemberBytesLoad(0x330, bytes), 0u) << c.name;
    EXPECT_EQ(AudioGet(0x330), nullptr) << c.name;
    EXPECT_EQ(mAudioUsedAramPtr, nullptr) << c.name;
  }
  // Allocation failures: the member object, the read buffer, the upload.
  for (int failing = 0; failing < 3; ++failing) {
    MbrSoundIo io;
    io.guid = 0x331;
    // The argument is how many allocations still succeed, so 0 fails the first one and 2 the
    // third.
    AudioAllocFailAfterSet(failing);
    EXPECT_EQ(SoundLoad(io, Constant(10, 1)), 0u) << failing;
    EXPECT_EQ(AudioGet(0x331), nullptr);
    EXPECT_EQ(mAudioUsedAramPtr, nullptr) << failing;
  }
}

TEST_F(AudioSoundTest, PlayIdsNameASlotAndItsCounter) {
  MbrSoundIo io;
  io.guid = 0x340;
  io.playMode = 1;  // loops until stopped
  ASSERT_NE(SoundLoad(io, Constant(100, 1)), 0u);
  std::vector<int32_t> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(VkeAudioSoundPlay(0x340, 1.0f, 0.0f, 0.0f));
  // The slot fills the low 6 bits and the play counter the bits above, so this id is 69.
  EXPECT_EQ(ids[5], 5 | (1 << 6));  // the first play in slot 5
  EXPECT_TRUE(VkeAudioSoundValidChk(ids[5]));
  struct Case {
    int32_t id;
    bool valid;
  } cases[] = {{ids[0], true},         {ids[5] + (1 << 6), false}, {-1, false},          {-69, false},
               {48 | (1 << 6), false}, {63 | (1 << 6), false},     {6 | (1 << 6), false}};
  for (const Case& c : cases) EXPECT_EQ(VkeAudioSoundValidChk(c.id), c.valid) << c.id;

  // Ending the play ends the id; a new play in the slot makes a new one.
  VkeAudioSoundStop(ids[5]);  // looped, no release: at once
  // The mixer has to run before the stopped play gives up its slot, so the id is checked only
  // after these frames.
  AudioFrames(256);
  EXPECT_FALSE(VkeAudioSoundValidChk(ids[5]));
  VkeAudioSoundStop(ids[0]);
  AudioFrames(256);
  // The next play steps the counter from 0xFFFFFE straight to 0, skipping 0xFFFFFF. Id 0 is thus a
  // valid play, and callers must test for a negative id to detect failure.
  mAudioSoundPlayRecArr[0].playCounter = 0xFFFFFE;
  int32_t wrapped = VkeAudioSoundPlay(0x340, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(wrapped, 0);  // slot 0, counter back to 0
  EXPECT_TRUE(VkeAudioSoundValidChk(0));
}

TEST_F(AudioSoundTest, MappingsOfPitchVolumeAndPan) {
  AudioSoundRec_ s{};
  struct Pitch {
    float p;
    uint16_t lower, upper;
    float ratio;
  } pitches[] = {{-1.0f, 12, 12, 0.5f}, {1.0f, 12, 36, 4.0f},   {0.5f, 12, 12, 1.5f},
                 {0.0f, 0, 0, 1.0f},    {-1.0f, 127, 0, 0.25f}, {-0.5f, 12, 0, 0.75f}};
  for (const Pitch& c : pitches) {
    s.lowerBendRange = c.lower;
    s.upperBendRange = c.upper;
    EXPECT_FLOAT_EQ(AudioSoundPitchRatio(&s, c.p), c.ratio) << c.p << " " << c.upper;
  }
  struct Map {
    float in;
    int32_t volume, pan;
  } maps[] = {{-1.0f, 0, 0},  {0.0f, 0, 64},    {1.0f, 127, 127}, {0.5f, 63, 95},
              {-0.5f, 0, 32}, {7.0f, 127, 127}, {-7.0f, 0, 0},    {NAN, 0, 64}};
  for (const Map& m : maps) {
    EXPECT_EQ(AudioVolumeMap(m.in), m.volume) << m.in;
    EXPECT_EQ(AudioPanMap(m.in), m.pan) << m.in;
  }
}

TEST_F(AudioSoundTest, AFlatPlaySoundsAtItsPitchPanAndVolume) {
  MbrSoundIo io;
  io.guid = 0x350;
  io.playMode = 1;
  io.upperBend = 12;
  // 0.128 s at 32000 Hz is 4096 samples, exactly 64 periods of 500 Hz, so the loop joins without a
  // jump that would disturb the measurements.
  std::vector<int16_t> tone = MbrToneSamples(500, 0.128, 0.5, 32000);  // whole periods
  ASSERT_NE(SoundLoad(io, tone), 0u);
  int32_t id = VkeAudioSoundPlay(0x350, 1.0f, 1.0f, -1.0f);  // an octave up, hard left
  ASSERT_GE(id, 0);
  // Two frames pass before the capture starts, keeping the voice's start out of the measurement.
  AudioFrames(2);
  AxBusCapture cap;
  AudioFrames(40);
  EXPECT_NEAR(AxFrequency(cap.bus[0], 0, cap.bus[0].size()), 1000.0, 2.0);
  // A sine's RMS is its peak over the square root of 2; scaled by the left bus gain of 16192 /
  // 32768, this comes to about 5725.
  double want = 0.5 * 32767 / std::sqrt(2.0) * 16192.0 / 32768.0;
  EXPECT_NEAR(AxRms(cap.bus[0], 0, cap.bus[0].size()), want, want * 0.01);
  EXPECT_EQ(AxRms(cap.bus[1], 0, cap.bus[1].size()), 0.0);
  VkeAudioSoundVolumeSet(id, 0.5f);
  VkeAudioSoundPitchSet(id, 0.0f);
  AxBusCapture half;
  AudioFrames(40);
  // The first 320 samples are left out, as the change of pitch and volume falls there. Volume 0.5
  // maps to 63, hence a level of 63/127 rather than one half.
  EXPECT_NEAR(AxFrequency(half.bus[0], 320, half.bus[0].size()), 500.0, 1.0);
  EXPECT_NEAR(AxRms(half.bus[0], 320, half.bus[0].size()), want * 63 / 127, want * 0.02);
}

TEST_F(AudioSoundTest, PlaysFailForMembersThatAreNoSoundsAndWhileClosed) {
  MbrSoundIo io;
  io.guid = 0x360;
  ASSERT_NE(SoundLoad(io, Constant(100, 1)), 0u);
  EXPECT_EQ(VkeAudioSoundPlay(0x361, 1, 0, 0), -1);
  RwV3d at{1, 2, 3};
  EXPECT_EQ(VkeAudioSoundPlay3d(0x361, 1, 0, &at), -1);
  VkeAudioEngineClose();
  EXPECT_EQ(VkeAudioSoundPlay(0x360, 1, 0, 0), -1);
  EXPECT_EQ(VkeAudioSoundPlay3d(0x360, 1, 0, &at), -1);
  VkeAudioEngineInit();
  // Reopening needs no new load, since the member outlasts the close. With one mixer voice
  // allowed, the first play takes it and the second must fail although play slots remain.
  AXHostVoiceLimitSet(1);
  EXPECT_GE(VkeAudioSoundPlay(0x360, 1, 0, 0), 0);
  EXPECT_EQ(VkeAudioSoundPlay(0x360, 1, 0, 0), -1);  // no mixer voice left
}

TEST_F(AudioSoundTest, UnloadingASoundStopsItsPlaysOnlyAndFreesItsMemory) {
  MbrSoundIo a, b;
  a.guid = 0x370;
  b.guid = 0x371;
  a.playMode = b.playMode = 1;
  ASSERT_NE(SoundLoad(a, Constant(100, 1)), 0u);
  ASSERT_NE(SoundLoad(b, Constant(100, 1)), 0u);
  // The other sound's play sits between the two of 0x370, so the unload has to pass over it and
  // still reach the later one.
  int32_t pa1 = VkeAudioSoundPlay(0x370, 1, 0, 0), pb = VkeAudioSoundPlay(0x371, 1, 0, 0);
  int32_t pa2 = VkeAudioSoundPlay(0x370, 1, 0, 0);
  // Read before the unload, because the record goes with its member.
  uint32_t addrA = SoundRecGet(0x370)->waveRec.aramAddr;
  VkiWorldMbrUnload(0x370);
  // Both ids must be dead as soon as the unload returns, with no mixer frame run in between.
  EXPECT_FALSE(VkeAudioSoundValidChk(pa1));
  EXPECT_FALSE(VkeAudioSoundValidChk(pa2));
  EXPECT_TRUE(VkeAudioSoundValidChk(pb));
  AudioFrames(3);
  EXPECT_TRUE(VkeAudioSoundValidChk(pb));
  for (AudioAramInfo_* u = mAudioUsedAramPtr; u != nullptr; u = u->nextPtr) EXPECT_NE(u->start, addrA);
}

}  // namespace
