// The movie codec stand-in over movies made here: sizes and frame counts, exact pictures in every
// surface type, pacing and pause on the time base, jumps through key frames, the loop wrap,
// disc errors met inside its reads, damaged files, and its own disc file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Base/Log.h"
#include "Platform/Ar/Ar.h"
#include "Platform/Ax/Ax.h"
#include "Platform/Bink/Bink.h"
#include "Platform/Os/OsTime.h"
#include "Platform/Rw/RwFile.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Tests/Support/MovieDisc.h"

namespace {

// Plays generated movies from a test disc through the codec and compares pictures, timing and
// resource use with values worked out from the movie's spec. A test writes a movie with disc_,
// opens it, and then repeats BinkDoFrame, a copy and BinkNextFrame, with BinkWait telling when a
// frame is due on a clock that the test moves by hand. Disc errors reach ErrorCallBack, which
// records the code and can run a test's own hook from inside the read, while CountSink counts
// logged errors. The fixture resets this shared state and checks that no movie stays open.
std::vector<RwInt32> gErrors;
std::function<void()> gOnError;
int gLogged = 0;

RwInt32 ErrorCallBack(RwInt32 code) {
  gErrors.push_back(code);
  if (gOnError) gOnError();
  return 1;
}

void CountSink(VkLogChannel_ channel, const char*) {
  if (channel == VK_LOG_ERROR) ++gLogged;
}

// The picture frame f of a spec as 565 words, row by row.
std::vector<uint16_t> Expected565(const MbrMovieSpec& spec, int f) {
  std::vector<uint16_t> out;
  for (int y = 0; y < spec.height; ++y)
    for (int x = 0; x < spec.width; ++x) {
      // f counts from 0, while FrameNum counts from 1, so frame FrameNum is compared with f =
      // FrameNum - 1.
      RwRGBA c = spec.pixel ? spec.pixel(f, x, y) : MbrMovieBar(f, x, spec.width);
      // The low bits are dropped without rounding. Red 0xF8, green 0x84 and blue 0x10 become 31,
      // 33 and 2, which pack to 0xFC22.
      out.push_back(static_cast<uint16_t>((c.red >> 3) << 11 | (c.green >> 2) << 5 | c.blue >> 3));
    }
  return out;
}

// Frames that do not compress: 320 x 240 texels of noise, over 100 KB each.
void Noisy(MbrMovieSpec* spec) {
  spec->width = 320;
  spec->height = 240;
  spec->pixel = [](int f, int x, int y) {
    // The picture is a pure function of frame and position, so Expected565 can work out the same
    // noise again. Rows are 640 apart and x stays below 320, so no two texels of a frame share an
    // input.
    uint32_t h = uint32_t(f * 7919 + y * 640 + x) * 2654435761u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return RwRGBA{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), 255};
  };
}

class BinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gErrors.clear();
    gOnError = nullptr;
    gLogged = 0;
    previousSink_ = VkLogSinkSet(VK_LOG_ERROR, CountSink);
    // The clock starts from the same time in every test, so pacing does not depend on what ran
    // before.
    OSHostTimeSet(OSMicrosecondsToTicks(1000000));
  }
  void TearDown() override {
    // A hook may capture a test's locals by reference, and those are gone by now.
    gOnError = nullptr;
    VkLogSinkSet(VK_LOG_ERROR, previousSink_);
    EXPECT_EQ(BinkHostOpenCount(), 0);
  }
  // Frame FrameNum decoded and copied as 565.
  std::vector<uint16_t> Frame565(HBINK b) {
    // Decodes the current frame without moving on, so the caller decides when to call
    // BinkNextFrame.
    std::vector<uint8_t> px(b->Width * b->Height * 2);
    EXPECT_EQ(BinkDoFrame(b), 0);
    EXPECT_EQ(
        BinkCopyToBuffer(b, px.data(), int32_t(b->Width * 2), b->Height, 0, 0, BINKSURFACE565 | BINKCOPYALL),
        0);
    std::vector<uint16_t> words;
    // The surface stores the high byte of each texel first, whatever the byte order of the
    // machine.
    for (size_t i = 0; i < px.size(); i += 2) words.push_back(uint16_t(px[i] << 8 | px[i + 1]));
    return words;
  }

  MovieDisc disc_{ErrorCallBack};
  VkLogSink previousSink_ = nullptr;
};

TEST_F(BinkTest, OpensAMovieByItsContentAndDecodesEveryFrameExactly) {
  // Both codecs are lossless, so the pictures can be compared for equality instead of within a
  // tolerance.
  for (MbrMovieVideo_ video : {MBR_MOVIE_FFV1, MBR_MOVIE_FFVHUFF}) {
    SCOPED_TRACE(video == MBR_MOVIE_FFV1 ? "FFV1" : "FFVHUFF");
    MbrMovieSpec spec;
    spec.frames = 5;
    spec.video = video;
    disc_.Movie("GCN/1A2B.MED", spec);
    // The name has no movie extension and uses a backslash, so neither may matter to the open.
    HBINK b = BinkOpen("gcn\\1a2b.med", BINKNOFRAMEBUFFERS);  // the disc's lookup ignores case
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width, 64u);
    EXPECT_EQ(b->Height, 48u);
    EXPECT_EQ(b->Frames, 5u);
    EXPECT_EQ(b->FrameNum, 1u);
    EXPECT_EQ(b->FrameRate / b->FrameRateDiv, 30u);
    for (int f = 0; f < 5; ++f) {
      EXPECT_EQ(b->FrameNum, uint32_t(f + 1));
      EXPECT_EQ(Frame565(b), Expected565(spec, f)) << "frame " << f + 1;
      BinkNextFrame(b);
    }
    EXPECT_EQ(b->FrameNum, 1u);  // wrapped
    EXPECT_EQ(Frame565(b), Expected565(spec, 0)) << "frame 1 again after the wrap";
    BinkClose(b);
  }
}

TEST_F(BinkTest, EverySurfaceTypePacksTheSameTexel) {
  MbrMovieSpec spec;
  spec.width = 4;
  spec.height = 2;
  spec.frames = 1;
  spec.toneHz = 0;
  spec.pixel = [](int, int, int) { return RwRGBA{0xF8, 0x84, 0x10, 255}; };
  disc_.Movie("m.mkv", spec);
  HBINK b = BinkOpen("m.mkv", BINKNOFRAMEBUFFERS);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(BinkDoFrame(b), 0);
  // The 16-bit types put alpha, where they have it, in the top bits: 5551 is 1, 31, 16, 2, packed
  // to 0xFE02, and 4444 is 15, 15, 8, 1, packed to 0xFF81. The luminance weights add up to 256:
  // (19096 + 19800 + 464 + 128) >> 8 = 154.
  struct {
    uint32_t type;
    std::vector<uint8_t> texel;
  } cases[] = {
      {BINKSURFACE565, {0xFC, 0x22}},
      {BINKSURFACE5551, {0xFE, 0x02}},
      {BINKSURFACE555, {0x7E, 0x02}},
      {BINKSURFACE4444, {0xFF, 0x81}},
      {BINKSURFACE32, {0xF8, 0x84, 0x10, 0xFF}},
      {BINKSURFACE24, {0xF8, 0x84, 0x10}},
      {BINKSURFACELUM8, {uint8_t((0xF8 * 77 + 0x84 * 150 + 0x10 * 29 + 128) >> 8)}},
  };
  for (const auto& c : cases) {
    const size_t bpp = c.texel.size();
    std::vector<uint8_t> px(4 * 2 * bpp + 8, 0xAA);  // a canary after the surface
    ASSERT_EQ(BinkCopyToBuffer(b, px.data(), int32_t(4 * bpp), 2, 0, 0, c.type | BINKCOPYALL), 0) << c.type;
    for (size_t t = 0; t < 8; ++t)
      EXPECT_EQ(std::vector<uint8_t>(px.begin() + t * bpp, px.begin() + (t + 1) * bpp), c.texel)
          << "type " << c.type << " texel " << t;
    for (size_t i = 4 * 2 * bpp; i < px.size(); ++i) EXPECT_EQ(px[i], 0xAA) << "type " << c.type;
  }
  EXPECT_NE(BinkCopyToBuffer(b, nullptr, 8, 2, 0, 0, BINKSURFACE565), 0);
  // The buffer holds the 16 bytes that 8 x 2 needs, so the unknown surface type is the only reason
  // to refuse.
  EXPECT_NE(BinkCopyToBuffer(b, std::vector<uint8_t>(16).data(), 8, 2, 0, 0, 12345), 0);
  BinkClose(b);
}

TEST_F(BinkTest, CopiesOnlyWithinPitchAndRows) {
  MbrMovieSpec spec;
  spec.frames = 1;
  spec.toneHz = 0;
  disc_.Movie("m.mkv", spec);
  HBINK b = BinkOpen("m.mkv", 0);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(BinkDoFrame(b), 0);
  // A surface narrower and shorter than the movie: 10 texels of 565 a row, 5 rows.
  std::vector<uint8_t> px(20 * 5 + 16, 0x55);
  ASSERT_EQ(BinkCopyToBuffer(b, px.data(), 20, 5, 0, 0, BINKSURFACE565 | BINKCOPYALL), 0);
  // The 64 x 48 picture is cut to 10 texels by the pitch and to 5 rows by the height, so bytes
  // from 20 * 5 = 100 on must stay untouched.
  for (size_t i = 100; i < px.size(); ++i) EXPECT_EQ(px[i], 0x55) << i;
  EXPECT_NE(px[0], 0x55);
  BinkClose(b);
}

TEST_F(BinkTest, FramesAreDueAtTheFrameRateAndNotWhilePaused) {
  MbrMovieSpec spec;
  spec.frames = 4;
  spec.toneHz = 0;
  disc_.Movie("m.mkv", spec);
  HBINK b = BinkOpen("m.mkv", 0);
  ASSERT_NE(b, nullptr);
  const OSTime frame = OS_TIMER_CLOCK / 30;
  EXPECT_EQ(BinkWait(b), 0);  // frame 1 is due at once
  BinkNextFrame(b);
  EXPECT_NE(BinkWait(b), 0);
  // This stops 2 ms short of frame 2's time, which is still too early; the next step leaves 1 ms,
  // which counts as due.
  OSHostTimeAdvance(frame - OSMicrosecondsToTicks(2000));
  EXPECT_NE(BinkWait(b), 0);
  OSHostTimeAdvance(OSMicrosecondsToTicks(1000));  // within a millisecond
  EXPECT_EQ(BinkWait(b), 0);
  EXPECT_EQ(BinkPause(b, 1), 1);
  EXPECT_NE(BinkWait(b), 0);
  OSHostTimeAdvance(10 * frame);  // time paused does not count
  EXPECT_EQ(BinkPause(b, 0), 0);
  EXPECT_EQ(BinkWait(b), 0);
  BinkNextFrame(b);
  // Had the ten paused frame times counted, frame 3 would be long overdue here.
  EXPECT_NE(BinkWait(b), 0);
  // After the last frame the timer starts over, so frame 1 is not due at once.
  BinkNextFrame(b);
  BinkNextFrame(b);
  EXPECT_EQ(b->FrameNum, 1u);
  OSHostTimeAdvance(2 * frame);
  EXPECT_NE(BinkWait(b), 0);
  BinkClose(b);
}

TEST_F(BinkTest, GotoDecodesFromTheKeyFrameBefore) {
  MbrMovieSpec spec;
  spec.frames = 9;
  spec.keyEvery = 4;  // key frames 1, 5, 9
  disc_.Movie("m.mkv", spec);
  HBINK b = BinkOpen("m.mkv", 0);
  ASSERT_NE(b, nullptr);
  struct {
    // A jump decodes from the nearest key frame at or before the target, target included: 7 takes
    // 5, 6 and 7, while 4 takes 1 to 4. The cases run on one movie, so some of the jumps go
    // backwards.
    uint32_t to, decodes;
  } cases[] = {{7, 3}, {5, 1}, {2, 2}, {9, 1}, {4, 4}, {20, 1}};  // 20 stops at the last frame
  for (const auto& c : cases) {
    uint32_t before = BinkHostDecodedCount(b);
    BinkGoto(b, c.to, 0);
    uint32_t at = c.to > b->Frames ? b->Frames : c.to;
    EXPECT_EQ(b->FrameNum, at);
    EXPECT_EQ(BinkHostDecodedCount(b) - before, c.decodes) << "to " << c.to;
    EXPECT_EQ(BinkWait(b), 0) << "the frame gone to is due";
    EXPECT_EQ(Frame565(b), Expected565(spec, int(at) - 1)) << "to " << c.to;
    // The jump has already decoded its target, so the BinkDoFrame inside Frame565 must reuse that
    // picture.
    EXPECT_EQ(BinkHostDecodedCount(b) - before, c.decodes) << "the frame is not decoded twice";
  }
  BinkClose(b);
}

TEST_F(BinkTest, DamagedFilesGiveNullOrFailedFramesAndOneErrorEach) {
  MbrMovieSpec spec;
  spec.frames = 6;
  disc_.Movie("good.mkv", spec);
  const std::vector<uint8_t> good = disc_.Read("good.mkv");
  // Makes sure the 40-byte head exists and that the loop from byte 300 below changes at least two
  // bytes.
  ASSERT_GT(good.size(), 400u);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
  std::vector<uint8_t> flipped = good;
  for (size_t i = 300; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
  std::vector<uint8_t> text(500, 'x');
  disc_.Bytes("empty.mkv", {});
  disc_.Bytes("truncated.mkv", truncated);
  disc_.Bytes("flipped.mkv", flipped);
  disc_.Bytes("text.mkv", text);
  disc_.Bytes("head.mkv", std::vector<uint8_t>(good.begin(), good.begin() + 40));
  MbrMovieSpec soundOnly;
  // A valid file with no picture stream must be refused just like a damaged one.
  soundOnly.withVideo = false;
  disc_.Movie("sound.mkv", soundOnly);
  struct {
    const char* name;
    // True allows the open but does not demand it: a null result is accepted for every case as
    // long as it logs exactly one error.
    bool mayOpen;
  } cases[] = {{"missing.mkv", false}, {"empty.mkv", false},    {"text.mkv", false},  {"head.mkv", false},
               {"sound.mkv", false},   {"truncated.mkv", true}, {"flipped.mkv", true}};
  for (const auto& c : cases) {
    gLogged = 0;
    HBINK b = BinkOpen(c.name, 0);
    if (b == nullptr) {
      EXPECT_EQ(gLogged, 1) << c.name;
      continue;
    }
    EXPECT_TRUE(c.mayOpen) << c.name;
    std::vector<uint8_t> px(size_t(b->Width) * b->Height * 4);
    // Two passes and a little more take the damage across the loop wrap as well. A frame may fail
    // to decode, but one that succeeds must also copy.
    for (uint32_t i = 0; i < b->Frames * 2 + 2; ++i) {
      if (BinkDoFrame(b) == 0) {
        EXPECT_EQ(BinkCopyToBuffer(b, px.data(), int32_t(b->Width * 4), b->Height, 0, 0, BINKSURFACE32), 0);
      }
      BinkNextFrame(b);
    }
    BinkGoto(b, b->Frames, 0);
    BinkClose(b);
  }
}

TEST_F(BinkTest, ADiscErrorInsideAReadFailsTheFrameAndTheMovieGoesOn) {
  MbrMovieSpec spec;
  spec.frames = 4;
  Noisy(&spec);  // frames larger than the reader's buffer, so each decode reads the disc
  disc_.Movie("m.mkv", spec);
  HBINK b = BinkOpen("m.mkv", 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Frame565(b), Expected565(spec, 0));
  BinkNextFrame(b);
  // The first argument is the code that ErrorCallBack then receives.
  RtFsHostReadErrorSet(5, -1);
  EXPECT_NE(BinkDoFrame(b), 0);
  EXPECT_FALSE(gErrors.empty());
  EXPECT_EQ(gErrors.back(), 5);
  // The failed decode left FrameNum at 2, so once the fault is cleared the same call is simply
  // tried again.
  RtFsHostFaultsClear();
  EXPECT_EQ(Frame565(b), Expected565(spec, 1)) << "the same frame decodes once the disc reads";
  BinkClose(b);
}

TEST_F(BinkTest, AClosedAskedForInsideItsOwnReadWaitsForTheReadToReturn) {
  MbrMovieSpec spec;
  spec.frames = 3;
  Noisy(&spec);
  disc_.Movie("m.mkv", spec);
  HBINK b = BinkOpen("m.mkv", 0);
  ASSERT_NE(b, nullptr);
  int closes = 0;
  // The hook runs inside the read that BinkDoFrame is waiting on, so the codec still needs the
  // movie when BinkClose is called. The counter keeps a second error from closing it twice.
  gOnError = [&] {
    if (closes++ == 0) BinkClose(b);
  };
  RtFsHostReadErrorSet(2, 1);
  EXPECT_NE(BinkDoFrame(b), 0);  // the sanitizer catches any use after the close
  EXPECT_EQ(closes, 1);
  // The postponed close has finished by the time BinkDoFrame returns, so b must not be used from
  // here on.
  EXPECT_EQ(BinkHostOpenCount(), 0);
}

TEST_F(BinkTest, AMovieTakesNoMemberFileSlot) {
  MbrMovieSpec spec;
  spec.frames = 2;
  spec.toneHz = 0;
  disc_.Movie("m.mkv", spec);
  std::vector<HBINK> movies;
  // More movies than there are file slots are open at once, and then every slot is taken by an
  // ordinary file. Both can only succeed if movies use none of the slots.
  for (int i = 0; i < MovieDisc::kSlots + 2; ++i) {
    movies.push_back(BinkOpen("m.mkv", 0));
    ASSERT_NE(movies.back(), nullptr);
  }
  std::vector<void*> files;
  for (int i = 0; i < MovieDisc::kSlots; ++i) {
    files.push_back(RwFopen("m.mkv", "rb"));
    EXPECT_NE(files.back(), nullptr) << "slot " << i;
  }
  for (void* f : files)
    if (f != nullptr) RwFclose(f);
  for (HBINK b : movies) BinkClose(b);
}

TEST_F(BinkTest, SetSoundSystemKeepsThePairWithoutAMixer) {
  BinkAramAllocators pair = {[](uint32_t) { return 0u; }, [](uint32_t) {}};
  // The mixer has not been opened here, and registering the allocators must succeed all the same.
  // They are passed as an address held in an integer.
  EXPECT_NE(BinkSetSoundSystem(BinkOpenAX, reinterpret_cast<uintptr_t>(&pair)), 0);
  EXPECT_EQ(BinkSetSoundSystem(nullptr, 0), 0);
}

// The tone of a movie reaches the mixer's output at its pitch, while the mixer is open; the ring
// and the voices go back when the movie closes.
TEST_F(BinkTest, TheSoundPlaysThroughTheMixer) {
  MbrMovieSpec spec;
  spec.frames = 30;
  spec.toneHz = 1000;
  disc_.Movie("m.mkv", spec);
  // The allocators are plain function pointers, so their lambdas cannot capture and the counters
  // have to be static. Statics outlive the test, hence the reset below.
  static int allocs, frees;
  allocs = frees = 0;
  BinkAramAllocators pair = {[](uint32_t size) {
                               ++allocs;
                               return size <= 0x100000 ? ARGetBaseAddress() + 0x20000 : 0u;
                             },
                             [](uint32_t) { ++frees; }};
  ASSERT_NE(BinkSetSoundSystem(BinkOpenAX, reinterpret_cast<uintptr_t>(&pair)), 0);
  // The mixer must be open before the movie is, because a movie opened without it plays silent.
  AXInit();
  const int voicesFree = AXHostVoicesFree();
  HBINK b = BinkOpen("m.mkv", 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(allocs, 1);
  EXPECT_EQ(AXHostVoicesFree(), voicesFree - 1) << "one voice for a mono stream";
  std::vector<int16_t> left;
  int16_t out[AX_FRAME_SAMPLES * 2];
  const OSTime mixFrame = OSMicrosecondsToTicks(5000);
  for (int step = 0; step < 200; ++step) {  // one second of 5-ms mixer frames
    // Stopping at the last frame keeps the movie from wrapping to its start during the
    // measurement.
    if (BinkWait(b) == 0 && b->FrameNum < b->Frames) {
      EXPECT_EQ(BinkDoFrame(b), 0);
      BinkNextFrame(b);
    }
    AXHostFrameRender(out);
    for (int i = 0; i < AX_FRAME_SAMPLES; ++i) left.push_back(out[2 * i]);
    // Picture pacing and sound share this clock: one mixer frame of 160 samples at 32 kHz lasts 5
    // ms, so 200 steps give 32000 samples.
    OSHostTimeAdvance(mixFrame);
  }
  BinkClose(b);
  // The ring and the voice are checked before AXQuit, so it is the movie's close that gave them
  // back and not the mixer's.
  EXPECT_EQ(frees, 1);
  EXPECT_EQ(AXHostVoicesFree(), voicesFree);
  AXQuit();
  // Rising zero crossings over the part where the tone plays: 1000 a second.
  size_t first = 0;
  while (first < left.size() && std::abs(left[first]) < 1000) ++first;
  // Starting within the first half leaves room for the half second measured below.
  ASSERT_LT(first, left.size() / 2) << "the tone never started";
  const size_t span = AX_SAMPLE_RATE / 2;  // half a second
  ASSERT_LE(first + span, left.size());
  int crossings = 0, peak = 0;
  for (size_t i = first + 1; i < first + span; ++i) {
    if (left[i - 1] < 0 && left[i] >= 0) ++crossings;
    peak = std::max(peak, std::abs(int(left[i])));
  }
  // A 1000 Hz tone rises through zero once per cycle, so half a second holds 500 crossings. The
  // peak check then rules out a faint signal that happens to have the right count.
  EXPECT_NEAR(crossings, 500, 3);
  EXPECT_GT(peak, 8000);
}

// Without a mixer, audio memory or a free voice the movie plays silent, and holds nothing of the
// mixer's or of audio memory's afterwards.
TEST_F(BinkTest, WithoutMixerMemoryOrVoiceTheMoviePlaysSilent) {
  MbrMovieSpec spec;
  spec.frames = 3;
  disc_.Movie("m.mkv", spec);
  static int allocs, frees;
  static bool memory;
  BinkAramAllocators pair = {[](uint32_t) {
                               ++allocs;
                               return memory ? ARGetBaseAddress() + 0x20000 : 0u;
                             },
                             [](uint32_t) { ++frees; }};
  ASSERT_NE(BinkSetSoundSystem(BinkOpenAX, reinterpret_cast<uintptr_t>(&pair)), 0);
  struct {
    const char* what;
    bool mixer, withMemory;
    int voices;
  } cases[] = {
      {"no mixer", false, true, 64}, {"no audio memory", true, false, 64}, {"no voice", true, true, 0}};
  for (const auto& c : cases) {
    allocs = frees = 0;
    memory = c.withMemory;
    if (c.mixer) AXInit();
    AXHostVoiceLimitSet(c.voices == 0 ? 1 : 64);
    // The pool is cut to one voice and the test holds it at the priority that cannot be dropped,
    // so the movie can neither find a voice nor take one.
    AXVPB* taken = c.voices == 0 ? AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, nullptr) : nullptr;
    HBINK b = BinkOpen("m.mkv", 0);
    ASSERT_NE(b, nullptr) << c.what;
    EXPECT_EQ(Frame565(b), Expected565(spec, 0)) << c.what;
    BinkClose(b);
    // A ring that was handed out must come back once, even if no voice was found for it. An
    // allocation that returned 0 gave nothing, so it must not be freed.
    EXPECT_EQ(frees, allocs == 1 && c.withMemory ? 1 : 0) << c.what;
    if (taken != nullptr) AXFreeVoice(taken);
    // The limit goes back to 64 before the count below, which would otherwise be taken from a pool
    // of one.
    AXHostVoiceLimitSet(64);
    if (c.mixer) {
      EXPECT_EQ(AXHostVoicesFree(), 64) << c.what;
      AXQuit();
    }
  }
}

}  // namespace
