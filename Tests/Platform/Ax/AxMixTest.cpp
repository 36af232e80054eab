// The mixer's fetch, interpolation, envelope, bus levels and end-of-wave handling, one frame at a
// time through the bus capture.
#include <string>

#include "Base/Log.h"
#include "Tests/Platform/Ax/AxTestSupport.h"

namespace {

// Unity volume scales by 0x7FFF / 0x8000; a 0x8000 level passes the result unchanged.
int32_t AtUnityVolume(int32_t s) {
  // The shift rounds down, so positive samples lose one and small negative ones stay: 0x1234 gives
  // 0x1233, -2 gives -2, and -32768 gives -32767. A 16-bit sample times 0x7FFF still fits in 32
  // bits.
  return (s * 0x7FFF) >> 15;
}

// The interpolator holds two samples, so at ratio 1 the fetched sample i is heard at output i + 2.
constexpr size_t kLag = 2;

TEST_F(AxTest, EachFormatFetchesItsSamplesWithItsGain) {
  struct Case {
    const char* name;
    uint16_t format, gain;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> want;
  } cases[] = {
      {"pcm16 unity", AX_PB_FORMAT_PCM16, 0x800, {0x12, 0x34, 0xFF, 0xFE, 0x80, 0x00}, {0x1234, -2, -32768}},
      {"pcm16 half gain", AX_PB_FORMAT_PCM16, 0x400, {0x12, 0x34, 0xFF, 0xFE}, {0x091A, -1}},
      {"pcm8 unity", AX_PB_FORMAT_PCM8, 0x100, {0x7F, 0x80, 0x01}, {0x7F00, -32768, 0x100}},
      // A header of shift 3 and predictor 0 with zero coefficients: each nibble n gives n << 3.
      {"adpcm zero coefficients", AX_PB_FORMAT_ADPCM, 0, {0x03, 0x17, 0x8F}, {8, 56, -64, -8}},
  };
  for (const Case& c : cases) {
    // Running the fixture's setup again closes and reopens the mixer, so the voice of the previous
    // case cannot add to this one's buses.
    SetUp();
    ASSERT_TRUE(ARHostWrite(kAxTestAram, c.bytes.data(), uint32_t(c.bytes.size()))) << c.name;
    // Addresses count in units of the format: 16-bit words for PCM16, bytes for PCM8 and nibbles
    // for ADPCM. The same byte address is therefore halved, kept or doubled.
    uint32_t start = c.format == AX_PB_FORMAT_PCM16  ? kAxTestAram / 2
                     : c.format == AX_PB_FORMAT_PCM8 ? kAxTestAram
                                                     : kAxTestAram * 2;
    // The end address is inclusive. An ADPCM voice starts on the frame header, which takes two
    // nibbles, so four samples end at start + 5.
    uint32_t end = start + uint32_t(c.want.size()) - 1 + (c.format == AX_PB_FORMAT_ADPCM ? 2 : 0);
    AXPBADDR a;
    AxAddr(&a, c.format, start, start, end, true);
    AXVPB* v = AxVoiceStart(a, c.gain, 0x8000);
    ASSERT_NE(v, nullptr);
    AxBusCapture cap;
    AxRender(1);
    for (size_t i = 0; i < c.want.size(); ++i)
      EXPECT_EQ(cap.bus[0][kLag + i], AtUnityVolume(c.want[i])) << c.name << i;
    for (int b = 1; b < 4; ++b) EXPECT_EQ(cap.bus[b][kLag], 0) << c.name;
  }
}

TEST_F(AxTest, LoopsJumpAfterTheInclusiveEndAndOneShotsStop) {
  AxWrite16(kAxTestAram, {100, 200, 300, 400});
  uint32_t s = kAxTestAram / 2;
  AXPBADDR a;
  // The loop goes back to the second sample, not the first, so 100 is heard once and the sequence
  // after 400 starts again at 200.
  AxAddr(&a, AX_PB_FORMAT_PCM16, s, s + 1, s + 3, true);
  AXVPB* looped = AxVoiceStart(a, 0x800, 0x8000);
  AxBusCapture cap;
  AxRender(1);
  const int32_t want[] = {100, 200, 300, 400, 200, 300, 400, 200};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(cap.bus[0][kLag + i], AtUnityVolume(want[i])) << i;
  EXPECT_EQ(looped->pb.state, AX_PB_STATE_RUN);

  SetUp();
  AxAddr(&a, AX_PB_FORMAT_PCM16, s, s, s + 3, false);
  AXVPB* once = AxVoiceStart(a, 0x800, 0x8000);
  AxBusCapture cap2;
  AxRender(1);
  EXPECT_EQ(once->pb.state, AX_PB_STATE_STOP);
  EXPECT_EQ(AxPlayAddr(once), s + 3);  // the end address, played
  // Four samples after the two of lag fill outputs 2 to 5, so silence must begin at output 6.
  for (size_t i = kLag + 4; i < AX_FRAME_SAMPLES; ++i) ASSERT_EQ(cap2.bus[0][i], 0) << i;
}

TEST_F(AxTest, RatioMovesThePlayPositionAndZeroHoldsIt) {
  std::vector<int16_t> ramp(2000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i * 10);
  AxWrite16(kAxTestAram, ramp);
  uint32_t s = kAxTestAram / 2;
  struct Case {
    float ratio;
    uint32_t advance;  // per frame
  } cases[] = {{1.0f, 160},
               {2.0f, 320},
               {0.5f, 80},
               {0.0f, 0},
               {1000.0f, 560}};  // 16 x 160 fetches wrap the 2000-sample loop once
  // The play address is compared after one frame of 160 outputs, so ratio 2 moves it 320 samples.
  // Ratio 1000 is held to 16 fetches per output: 2560 fetches, less one loop of 2000, leave 560.
  for (const Case& c : cases) {
    SetUp();
    AXPBADDR a;
    AxAddr(&a, AX_PB_FORMAT_PCM16, s, s, s + 1999, true);
    AXVPB* v = AxVoiceStart(a, 0x800);
    AXSetVoiceSrcRatio(v, c.ratio);
    AxRender(1);
    EXPECT_EQ(AxPlayAddr(v), s + c.advance) << c.ratio;
  }
  // Half speed interpolates: every other output lies halfway between two samples.
  SetUp();
  AXPBADDR a;
  AxAddr(&a, AX_PB_FORMAT_PCM16, s, s, s + 1999, true);
  AXVPB* v = AxVoiceStart(a, 0x800, 0x8000);
  AXSetVoiceSrcRatio(v, 0.5f);
  AxBusCapture cap;
  AxRender(1);
  // Output n sits at source position n / 2 - 2. Output 20 is at 8, where the ramp holds 80, and
  // output 21 at 8.5, halfway between 80 and 90.
  EXPECT_EQ(cap.bus[0][20], AtUnityVolume(80));
  EXPECT_EQ(cap.bus[0][21], AtUnityVolume(85));
}

TEST_F(AxTest, EnvelopeStepsPerSampleWithinItsRange) {
  // A constant wave makes the envelope the only thing that changes the output once the
  // interpolator has filled.
  AxWrite16(kAxTestAram, std::vector<int16_t>(400, 10000));
  uint32_t s = kAxTestAram / 2;
  struct Case {
    uint16_t volume;
    int16_t delta;
    uint16_t after;
  } cases[] = {{0x7FFF, -100, 0x7FFF - 16000},
               {0x7FFF, -1000, 0},
               {100, 50, 8100},
               {30000, 50, 0x7FFF},
               {0x4000, 0, 0x4000}};
  // A frame applies the delta 160 times and the volume stays within 0 to 0x7FFF: 100 + 160 * 50 is
  // 8100, while 30000 + 8000 stops at 0x7FFF.
  for (const Case& c : cases) {
    SetUp();
    AXPBADDR a;
    AxAddr(&a, AX_PB_FORMAT_PCM16, s, s, s + 399, true);
    AXVPB* v = AxVoiceStart(a, 0x800, 0x8000);
    AXPBVE ve{c.volume, c.delta};
    AXSetVoiceVe(v, &ve);
    AxBusCapture cap;
    AxRender(1);
    EXPECT_EQ(v->pb.ve.currentVolume, c.after) << c.volume << " " << c.delta;
    // Output n is scaled by the volume after n steps, so the first output still has the starting
    // volume. For volume 100 and delta 50, output 10 uses 600: 10000 * 600 >> 15 = 183.
    EXPECT_EQ(cap.bus[0][10], (10000 * std::clamp(int(c.volume) + 10 * c.delta, 0, 0x7FFF)) >> 15);
  }
}

TEST_F(AxTest, LevelsFeedTheirBusesAndRearNeedsModeTwo) {
  AxWrite16(kAxTestAram, std::vector<int16_t>(200, 16384));
  uint32_t s = kAxTestAram / 2;
  for (uint32_t mode : {AX_MODE_DPL2, 0u}) {
    SetUp();
    // The mode has to be set after SetUp, which selects AX_MODE_DPL2 itself.
    AXSetMode(mode);
    AXPBADDR a;
    AxAddr(&a, AX_PB_FORMAT_PCM16, s, s, s + 199, true);
    AXVPB* v = AxVoiceStart(a, 0x800);
    AXPBMIX m{};
    m.vL = 0x8000;
    m.vR = 0x4000;
    m.vAuxBL = 0x2000;
    m.vAuxBR = 0x1000;
    m.vAuxAL = 0x8000;  // aux bus A reaches no output
    AXSetVoiceMix(v, &m);
    AxBusCapture cap;
    AxRender(1);
    // Levels are fractions of 0x8000, so with e = 16383 the front right gets half, 8191, and the
    // rear buses a quarter and an eighth, 4095 and 2047. In mode 0 the rear levels are still set
    // but must have no effect.
    int32_t e = AtUnityVolume(16384);
    EXPECT_EQ(cap.bus[0][50], e);
    EXPECT_EQ(cap.bus[1][50], e / 2);
    EXPECT_EQ(cap.bus[2][50], mode == AX_MODE_DPL2 ? e / 4 : 0);
    EXPECT_EQ(cap.bus[3][50], mode == AX_MODE_DPL2 ? e / 8 : 0);
  }
}

// Nibble n with coefficient pair {2048, 0} (1.0 on the last sample): the decoder accumulates.
TEST_F(AxTest, AdpcmPredictsMasksItsPredictorAndReadsEachFrameHeader) {
  // Two frames: header 0x90 (predictor 9 & 7 = 1, shift 0), then 0x91 (shift 1); 7 bytes each.
  std::vector<uint8_t> frames = {0x90, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                 0x91, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_TRUE(ARHostWrite(kAxTestAram, frames.data(), uint32_t(frames.size())));
  uint32_t n0 = kAxTestAram * 2;
  AXPBADDR a;
  // Two frames of 16 nibbles end at n0 + 31. The voice is a one-shot, so exactly 28 samples are
  // decoded: 14 from each frame, with the headers skipped.
  AxAddr(&a, AX_PB_FORMAT_ADPCM, n0, n0, n0 + 31, false);
  AXVPB* v = AxVoiceStart(a, 0, 0x8000);
  AXPBADPCM d{};
  // Coefficients come in pairs, so predictor 1 uses coef[2] and coef[3]. A predictor taken as 9
  // without the mask would not find this pair.
  d.coef[2] = 2048;
  AXSetVoiceAdpcm(v, &d);
  AXPBVE ve{0x7FFF, 0};
  AXSetVoiceVe(v, &ve);
  AxBusCapture cap;
  AxRender(1);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(cap.bus[0][kLag + i], AtUnityVolume(i + 1)) << i;
  // Nibble 0xF is -1, doubled by the shift of 1, so the second frame steps down by 2 from 14: 12,
  // 10 and so on to -10 at the twelfth sample.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(cap.bus[0][kLag + 14 + i], AtUnityVolume(14 - 2 * (i + 1))) << i;
  // The field holds the history as raw 16 bits, so the cast brings back the sign of -14.
  EXPECT_EQ(int16_t(v->pb.adpcm.yn1), 14 - 28);  // the last two are decoded, still in the interpolator
  // The header byte is stored whole; the predictor is masked only when it is used.
  EXPECT_EQ(v->pb.adpcm.pred_scale, 0x91);
}

TEST_F(AxTest, AdpcmLoopTakesTheLoopContextAndAStreamKeepsItsHistory) {
  // One frame of shift 0, predictor 0 (coefficients {2048, 0}): every nibble 1 adds one.
  std::vector<uint8_t> frame = {0x00, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  ASSERT_TRUE(ARHostWrite(kAxTestAram, frame.data(), uint32_t(frame.size())));
  uint32_t n0 = kAxTestAram * 2;
  for (uint16_t type : {AX_PB_TYPE_NORMAL, AX_PB_TYPE_STREAM}) {
    SetUp();
    AXPBADDR a;
    AxAddr(&a, AX_PB_FORMAT_ADPCM, n0, n0 + 2, n0 + 15, true);  // loops to the first sample, no header
    AXVPB* v = AxVoiceStart(a, 0, 0x8000);
    AXPBADPCM d{};
    d.coef[0] = 2048;
    AXSetVoiceAdpcm(v, &d);
    // The loop context replaces the header that the jump skips over. Its shift applies to both
    // voice types, but its history of 100 only to the normal one: the first looped sample is 102
    // there and 16 for the stream.
    AXPBADPCMLOOP loop{0x01, 100, 0};  // shift 1 after the wrap
    AXSetVoiceAdpcmLoop(v, &loop);
    AXSetVoiceType(v, type);
    AxBusCapture cap;
    AxRender(1);
    // 14 samples up to 14, then the loop: shift 1 adds 2 per nibble, from 100 or from 14.
    int32_t from = type == AX_PB_TYPE_STREAM ? 14 : 100;
    EXPECT_EQ(cap.bus[0][kLag + 13], AtUnityVolume(14));
    EXPECT_EQ(cap.bus[0][kLag + 14], AtUnityVolume(from + 2)) << type;
  }
}

TEST_F(AxTest, SetVoiceAddrMidPlayKeepsTheDecoderAndPhase) {
  std::vector<uint8_t> frame = {0x00, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(ARHostWrite(kAxTestAram + 8 * i, frame.data(), 8));
  uint32_t n0 = kAxTestAram * 2;
  AXPBADDR a;
  AxAddr(&a, AX_PB_FORMAT_ADPCM, n0, n0, n0 + 127, true);
  AXVPB* v = AxVoiceStart(a, 0);
  AXPBADPCM d{};
  d.coef[0] = 2048;
  AXSetVoiceAdpcm(v, &d);
  // A fractional ratio leaves the voice between two samples after the frame, so there is a phase
  // to lose.
  AXSetVoiceSrcRatio(v, 0.3f);
  AxRender(1);
  AXPB before = v->pb;
  // Starting from the live block keeps the current play address, so the call changes nothing but
  // the loop flag.
  AXPBADDR moved = v->pb.addr;
  moved.loopFlag = 0;
  AXSetVoiceAddr(v, &moved);
  EXPECT_EQ(v->pb.adpcm.yn1, before.adpcm.yn1);
  EXPECT_EQ(v->pb.adpcm.pred_scale, before.adpcm.pred_scale);
  EXPECT_EQ(v->pb.src.currentAddressFrac, before.src.currentAddressFrac);
  EXPECT_EQ(v->pb.src.last_samples[1], before.src.last_samples[1]);
  EXPECT_EQ(v->pb.addr.loopFlag, 0);
  // Guards the phase check above, which would prove nothing if the phase were zero before the
  // call.
  EXPECT_NE(before.src.currentAddressFrac, 0);
}

std::vector<std::string> gErrors;
void ErrorSink(VkLogChannel_, const char* text) {
  gErrors.push_back(text);
}

TEST_F(AxTest, ReadsOutsideUsableAudioMemoryStopTheVoice) {
  VkLogSink saved = VkLogSinkSet(VK_LOG_ERROR, ErrorSink);
  struct Case {
    // The first start is byte 0x200, in reserved memory. The second plays two samples and then
    // runs off the end at 0x1000000. The third doubles to byte 0xFFFFFFFE, far past the end, and
    // its later addresses would wrap around in 32 bits.
    uint32_t start;  // PCM16 sample address
  } cases[] = {{0x100}, {0x1000000 / 2 - 2}, {0x7FFFFFFF}};
  for (const Case& c : cases) {
    SetUp();
    gErrors.clear();
    AXPBADDR a;
    AxAddr(&a, AX_PB_FORMAT_PCM16, c.start, c.start, c.start + 100, true);
    AXVPB* v = AxVoiceStart(a, 0x800);
    AxRender(1);
    EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP) << c.start;
    // One frame asks for many samples, yet one error is logged, because the voice stops at its
    // first refused read.
    EXPECT_EQ(gErrors.size(), 1u) << c.start;
  }
  // The paged range, once told, is refused too.
  SetUp();
  gErrors.clear();
  ARHostVmRangeSet(0x4000, 0xA00000);
  AXPBADDR a;
  AxAddr(&a, AX_PB_FORMAT_PCM8, 0x8000, 0x8000, 0x8100, true);
  AXVPB* v = AxVoiceStart(a, 0x100);
  AxRender(1);
  EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
  // The range is not part of the mixer's state that the fixture resets, so it is cleared here
  // before later tests read audio memory.
  ARHostVmRangeSet(0, 0);
  VkLogSinkSet(VK_LOG_ERROR, saved);
}

}  // namespace
