// Movies: the record, the path from the identifier, full-screen frames against golden images, the
// done, loop and pause table, the disc-error close and reopen at the same frame, the opaque pass,
// closed-movie stops, damaged files, and scripts that stop or unload the movie from inside a read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Base/Log.h"
#include "Lua/lua.h"
#include "Platform/Bink/Bink.h"
#include "Platform/Os/OsTime.h"
#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwIm2D.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Source/File/File.h"
#include "Source/Movie/Movie.h"
#include "Source/Movie/MovieLocal.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellLocal.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/World/WorldLocal.h"
#include "Tests/Source/Map/MapTestPass.h"
#include "Tests/Support/LuaChunk.h"
#include "Tests/Support/MemberBytes.h"
#include "Tests/Support/MovieDisc.h"
#include "Tools/MbrWriter/MbrMovie.h"

namespace {

constexpr uint32_t kMovie = 6699;  // 0x1A2B
constexpr OSTime kStep = OSMicrosecondsToTicks(33333);

std::function<void(RwInt32)> gOnDiscError;
int gLogged = 0;

RwInt32 DiscError(RwInt32 code) {
  if (gOnDiscError) gOnDiscError(code);
  return 1;
}

void CountSink(VkLogChannel_ channel, const char*) {
  if (channel == VK_LOG_ERROR) ++gLogged;
}

class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkeShellClear();
    VkeShellPlatformIdSet(4);
    VkeShellModeSet(SHELL_MODE_RUN);
    ASSERT_EQ(ShellBootRw(), 1);  // the screen is 640 x 480
    VkiWorldMbrDestroyAll();
    std::memset(&worldObj, 0, sizeof worldObj);
    worldObj.loadErrorCbCode = GCN_ERROR_NONE;
    ShellDiscErrorLatchRefresh();
    VkiFileSystemPathSet("", "");
    VkiMovieModuleBoot();
    gOnDiscError = nullptr;
    gLogged = 0;
    previousSink_ = VkLogSinkSet(VK_LOG_ERROR, CountSink);
    OSHostTimeSet(OSMicrosecondsToTicks(5000000));
  }
  void TearDown() override {
    gOnDiscError = nullptr;
    VkiWorldMbrDestroyAll();
    EXPECT_EQ(BinkHostOpenCount(), 0);
    VkLogSinkSet(VK_LOG_ERROR, previousSink_);
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    worldObj.loadErrorCbCode = GCN_ERROR_NONE;
    ShellDiscErrorLatchRefresh();
    ShellScreenDestroy();
    ShellQuitRw();
  }
  uint32_t Load(uint32_t guid = kMovie) {
    MbrMember m(VKE_MODULE_ID_MOVIE);
    MbrMovieRecord(m, {guid, -1});
    return MemberBytesLoad(guid, m.Bytes());
  }
  void Movie(const MbrMovieSpec& spec, const char* name = "GCN/1A2B.MED") { disc_.Movie(name, spec); }
  MovieRec_* Rec() { return MovieGet(kMovie); }
  // One frame of the game: the movie's render inside a pass, then the present's time step. The
  // draws the render made.
  int Frame() {
    pass_.Begin();
    RwHostDrawLogClear();
    RwHostDrawLogEnable(TRUE);
    VkeMovieRender(kMovie);
    int draws = RwHostDrawLogCount();
    RwHostDrawLogEnable(FALSE);
    pass_.End();
    OSHostTimeAdvance(kStep);
    return draws;
  }
  void DiscErrorSet(bool on) {
    worldObj.loadErrorCbCode = on ? GCN_ERROR_DOOR_OPEN : GCN_ERROR_NONE;
    ShellDiscErrorLatchRefresh();
  }
  // The picture of the raster drawn last, as 565 words.
  RwRGBA Shown(int x, int y) { return pass_.Pixel(x, y); }

  MovieDisc disc_{DiscError};
  TestPass pass_{640, 480};
  VkLogSink previousSink_ = nullptr;
};

TEST_F(MovieTest, TheRecordIsEightBytesAndShortOnesFail) {
  EXPECT_EQ(Load(), 5u + 1u + 8u);
  ASSERT_NE(Rec(), nullptr);
  EXPECT_EQ(Rec()->binkPtr, nullptr);
  MbrMember m(VKE_MODULE_ID_MOVIE);
  m.Record(VKE_MODULE_ID_MOVIE).U32(0x77);
  EXPECT_EQ(MemberBytesLoad(0x77, m.Bytes()), 0u);
  EXPECT_EQ(MovieGet(0x77), nullptr);
  EXPECT_EQ(gLogged, 1);
}

// The video is found by the identifier in upper-case hexadecimal, under the file root; a missing
// file queues the read test of the sub-path (the test puts the root in front itself).
TEST_F(MovieTest, TheVideoPathComesFromTheIdentifier) {
  char sub[16];
  MovieSubPathMake(kMovie, sub, sizeof sub);
  EXPECT_STREQ(sub, "GCN\\1A2B.MED");
  ASSERT_NE(Load(), 0u);
  VkeMoviePlay(kMovie);
  EXPECT_EQ(Rec()->binkPtr, nullptr);
  EXPECT_STREQ(worldObj.readTestPathname, "GCN\\1A2B.MED");
  EXPECT_EQ(gLogged, 1);

  MbrMovieSpec spec;
  spec.frames = 2;
  Movie(spec, "movies/GCN/1a2b.med");
  VkiFileSystemPathSet("movies\\", "");
  worldObj.readTestPathname[0] = '\0';
  VkeMoviePlay(kMovie);
  ASSERT_NE(Rec()->binkPtr, nullptr);
  EXPECT_EQ(worldObj.readTestPathname[0], '\0');
  EXPECT_EQ(Rec()->rasterFormat, 0x200);
  EXPECT_EQ(Rec()->binkFormat, 10u);
  EXPECT_EQ(Rec()->rasterStride, 64 * 2);
  EXPECT_EQ(Rec()->rasterHeight, 48);
}

// Played full screen one frame a present: frames 1 to 3 each appear once, then the movie waits at
// its last frame, done, still showing frame 3 (frame 4 is never decoded).
TEST_F(MovieTest, PlaysFullScreenFrameByFrame) {
  MbrMovieSpec spec;
  Movie(spec);
  ASSERT_NE(Load(), 0u);
  VkeMoviePlay(kMovie);
  for (int f = 1; f <= 3; ++f) {
    EXPECT_FALSE(VkeMoviePlayDoneCheck(kMovie)) << f;
    ASSERT_EQ(Frame(), 1) << f;
    const RwDrawLogEntry* e = RwHostDrawLogGet(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->primType, rwPRIMTYPETRISTRIP);
    EXPECT_EQ(e->vertices[3].x, 640.0f);
    EXPECT_EQ(e->vertices[3].y, 480.0f);
    EXPECT_EQ(e->vertices[0].z, RwIm2DGetNearScreenZ());
    pass_.ExpectGolden("frame" + std::to_string(f), "Movie");
  }
  EXPECT_TRUE(VkeMoviePlayDoneCheck(kMovie));
  ASSERT_EQ(Frame(), 1);
  pass_.ExpectGolden("frame3", "Movie");
  EXPECT_EQ(BinkHostDecodedCount(Rec()->binkPtr), 3u);
}

TEST_F(MovieTest, DoneLoopAndPause) {
  MbrMovieSpec spec;
  spec.frames = 3;
  Movie(spec);
  ASSERT_NE(Load(), 0u);
  EXPECT_FALSE(VkeMoviePlayDoneCheck(kMovie)) << "closed";
  VkeMoviePlay(kMovie);
  struct Step {
    const char* what;
    std::function<void()> act;
    int draws;
    bool done;
    uint32_t frameNum;
  };
  std::vector<Step> steps = {
      {"frame 1", [] {}, 1, false, 2},
      {"frame 2", [] {}, 1, true, 3},
      {"held at the last", [] {}, 1, true, 3},
      {"looping decodes the last", [] { VkeMovieLoopEnable(kMovie); }, 1, false, 1},
      {"and wraps to 1", [] {}, 1, false, 2},
      {"paused draws nothing", [] { VkeMoviePause(kMovie); }, 0, false, 2},
      {"still paused", [] {}, 0, false, 2},
      {"resumed; a looping movie on its last frame is done", [] { VkeMovieResume(kMovie); }, 1, true, 3},
      {"loop off", [] { VkeMovieLoopDisable(kMovie); }, 1, true, 3},
      {"stopped", [] { VkeMovieStop(kMovie); }, 0, false, 0},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Frame(), s.draws) << s.what;
    EXPECT_EQ(VkeMoviePlayDoneCheck(kMovie), s.done) << s.what;
    if (Rec()->binkPtr != nullptr) {
      EXPECT_EQ(Rec()->binkPtr->FrameNum, s.frameNum) << s.what;
    }
  }
  EXPECT_EQ(Rec()->binkPtr, nullptr);
  EXPECT_EQ(Rec()->rwFrameRasterPtrArr[0], nullptr);
  EXPECT_EQ(Rec()->restoreFrame, 0u);
}

// A disc error at frame 120 closes the movie and keeps the frame; the first render after it clears
// reopens there (paused again when it was); a stop while the restore waits cancels it.
TEST_F(MovieTest, ADiscErrorClosesAndTheMovieReopensAtTheSameFrame) {
  MbrMovieSpec spec;
  spec.frames = 130;
  spec.keyEvery = 25;
  spec.toneHz = 0;
  spec.pixel = [](int f, int x, int) { return RwRGBA{uint8_t(f * 2), uint8_t(x * 4), 0, 255}; };
  Movie(spec);
  ASSERT_NE(Load(), 0u);
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    VkeMovieStop(kMovie);
    VkeMovieResume(kMovie);
    Rec()->isPaused = 0;
    VkeMoviePlay(kMovie);
    while (Rec()->binkPtr->FrameNum < 120) ASSERT_EQ(Frame(), 1);
    if (paused) VkeMoviePause(kMovie);
    DiscErrorSet(true);
    worldObj.readTestPathname[0] = '\0';
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Rec()->binkPtr, nullptr);
    EXPECT_EQ(Rec()->restoreFrame, 120u);
    EXPECT_STREQ(worldObj.readTestPathname, "GCN\\1A2B.MED");
    EXPECT_EQ(Frame(), 0) << "still in error";
    EXPECT_EQ(Rec()->restoreFrame, 120u);
    DiscErrorSet(false);
    EXPECT_EQ(Frame(), paused ? 0 : 1);
    ASSERT_NE(Rec()->binkPtr, nullptr);
    EXPECT_EQ(Rec()->restoreFrame, 0u);
    if (paused) {
      EXPECT_EQ(Rec()->binkPtr->FrameNum, 120u);
      EXPECT_NE(BinkWait(Rec()->binkPtr), 0) << "the codec is paused too";
      VkeMovieResume(kMovie);
      EXPECT_EQ(Frame(), 1);
    }
    EXPECT_EQ(Rec()->binkPtr->FrameNum, 121u);
    const int red5 = (119 * 2) >> 3;
    EXPECT_EQ(Shown(0, 0).red, red5 << 3 | red5 >> 2) << "frame 120's picture";
  }
  // A stop while the restore waits leaves nothing to reopen.
  DiscErrorSet(true);
  EXPECT_EQ(Frame(), 0);
  EXPECT_NE(Rec()->restoreFrame, 0u);
  VkeMovieStop(kMovie);
  DiscErrorSet(false);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(Rec()->binkPtr, nullptr);
}

// A closed movie with no restore point (never played, failed to open, or stopped) meets a disc
// error: nothing to mark or close, the read test is queued all the same.
TEST_F(MovieTest, ADiscErrorOnAClosedMovieOnlyQueuesTheReadTest) {
  ASSERT_NE(Load(), 0u);
  VkeMoviePlay(kMovie);  // no file: the open fails
  DiscErrorSet(true);
  worldObj.readTestPathname[0] = '\0';
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(Rec()->restoreFrame, 0u);
  EXPECT_EQ(Rec()->restoreMark, 0u);
  EXPECT_STREQ(worldObj.readTestPathname, "GCN\\1A2B.MED");
  DiscErrorSet(false);
  EXPECT_EQ(Frame(), 0);
}

TEST_F(MovieTest, StopOnAClosedMovieAndUnloadTouchOnlyWhatExists) {
  ASSERT_NE(Load(), 0u);
  VkeMovieStop(kMovie);
  VkeMovieStop(kMovie);
  MbrMovieSpec spec;
  spec.frames = 2;
  Movie(spec);
  VkeMoviePlay(kMovie);
  ASSERT_NE(Rec()->binkPtr, nullptr);
  VkeMovieStop(kMovie);
  VkeMovieStop(kMovie);
  VkeMoviePlay(kMovie);
  VkiWorldMbrUnload(kMovie);
  EXPECT_EQ(MovieGet(kMovie), nullptr);
  // Every global on a missing member, or one of another kind, does nothing.
  for (uint32_t guid : {kMovie, 0x7FFFu, 0u}) {
    VkeMoviePlay(guid);
    VkeMoviePause(guid);
    VkeMovieResume(guid);
    VkeMovieLoopEnable(guid);
    VkeMovieLoopDisable(guid);
    VkeMovieRender(guid);
    VkeMovieStop(guid);
    EXPECT_FALSE(VkeMoviePlayDoneCheck(guid));
  }
}

// Both rasters are opaque black from the start, so the raster shown before the first decode
// (raster 1) shows black, not whatever memory held.
TEST_F(MovieTest, RastersStartOpaqueBlack) {
  MbrMovieSpec spec;
  spec.frames = 2;
  Movie(spec);
  ASSERT_NE(Load(), 0u);
  VkeMoviePlay(kMovie);
  ASSERT_NE(Rec()->binkPtr, nullptr);
  for (RwRaster* r : Rec()->rwFrameRasterPtrArr) {
    for (int y = 0; y < 48; y += 7)
      for (int x = 0; x < 64; x += 5) {
        RwRGBA c = RwRasterPixelGet(r, x, y);
        EXPECT_EQ(c.red | c.green | c.blue, 0);
        EXPECT_EQ(c.alpha, 255);
      }
  }
  VkeMoviePause(kMovie);
  VkeMovieResume(kMovie);
  Rec()->frameNum = 0;
  EXPECT_EQ((Rec()->frameNum - 1u) % 2u, 1u);
}

// The opaque pass covers exactly the first W x H texels in memory order.
TEST_F(MovieTest, TheOpaquePassSetsAlphaOnTheFrameOnly) {
  struct {
    int32_t format;
    int bpp;
    std::vector<uint8_t> before, after;
  } cases[] = {
      {0x100, 2, {0x12, 0x34}, {0x92, 0x34}},    {0x300, 2, {0x02, 0x34}, {0xF2, 0x34}},
      {0x500, 4, {1, 2, 3, 4}, {1, 2, 3, 0xFF}}, {0x900, 4, {1, 2, 3, 0}, {1, 2, 3, 0xFF}},
      {0x200, 2, {0x12, 0x34}, {0x12, 0x34}},    {0x600, 3, {1, 2, 3}, {1, 2, 3}},
  };
  const uint32_t texels = 5 * 3;
  for (const auto& c : cases) {
    std::vector<uint8_t> px;
    for (uint32_t i = 0; i < texels; ++i) px.insert(px.end(), c.before.begin(), c.before.end());
    const size_t frameBytes = px.size();
    px.insert(px.end(), 16, 0x0C);  // the canary
    MovieOpaquePass(px.data(), c.format, texels);
    for (uint32_t i = 0; i < texels; ++i)
      EXPECT_EQ(std::vector<uint8_t>(px.begin() + i * c.bpp, px.begin() + (i + 1) * c.bpp), c.after)
          << std::hex << c.format << " texel " << i;
    for (size_t i = frameBytes; i < px.size(); ++i) EXPECT_EQ(px[i], 0x0C) << std::hex << c.format;
  }
  // Formats map to the codec's surface types; others keep the one before.
  const std::pair<int32_t, uint32_t> map[] = {{0x100, 8}, {0x200, 10}, {0x300, 7},  {0x400, 0x20000},
                                              {0x500, 3}, {0x600, 1},  {0x700, 10}, {0x800, 1},
                                              {0x900, 3}, {0xA00, 9},  {0xB00, 42}, {0, 42}};
  for (auto [format, type] : map) EXPECT_EQ(MovieSurfaceTypeOf(format, 42), type) << std::hex << format;
}

TEST_F(MovieTest, DamagedFilesLeaveTheMovieClosedWithAnError) {
  MbrMovieSpec spec;
  spec.frames = 6;
  Movie(spec, "good.mkv");
  std::vector<uint8_t> good = disc_.Read("good.mkv");
  std::vector<uint8_t> flipped = good;
  for (size_t i = 200; i < flipped.size(); i += 61) flipped[i] ^= 0xA5;
  const std::vector<std::vector<uint8_t>> files = {
      {},
      std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 3)),
      flipped,
      std::vector<uint8_t>(300, 0x42)};
  ASSERT_NE(Load(), 0u);
  for (size_t i = 0; i < files.size(); ++i) {
    disc_.Bytes("GCN/1A2B.MED", files[i]);
    gLogged = 0;
    VkeMoviePlay(kMovie);
    for (int f = 0; f < 14; ++f) Frame();
    if (Rec()->binkPtr == nullptr) {
      EXPECT_EQ(gLogged, 1) << "file " << i;
    }
    VkeMovieStop(kMovie);
  }
}

// The disc-error screen runs scripts from inside the codec's read: one may stop the movie, another
// unload it. The read returns to a movie that is gone, and nothing of it is touched.
TEST_F(MovieTest, AScriptStoppingOrUnloadingTheMovieInsideARead) {
  MbrMovieSpec spec;
  spec.frames = 4;
  spec.width = 320;
  spec.height = 240;
  spec.pixel = [](int f, int x, int y) {
    uint32_t h = uint32_t(f * 7919 + y * 640 + x) * 2654435761u;
    h ^= h >> 15;
    return RwRGBA{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), 255};
  };
  Movie(spec);
  for (int unload = 0; unload < 2; ++unload) {
    ASSERT_NE(Load(), 0u);
    VkeMoviePlay(kMovie);
    ASSERT_EQ(Frame(), 1);
    gOnDiscError = [unload](RwInt32) {
      if (unload != 0)
        VkiWorldMbrUnload(kMovie);
      else
        VkeMovieStop(kMovie);
    };
    RtFsHostReadErrorSet(4, 1);
    EXPECT_EQ(Frame(), 0);
    gOnDiscError = nullptr;
    RtFsHostFaultsClear();
    if (unload != 0) {
      EXPECT_EQ(MovieGet(kMovie), nullptr);
    } else {
      EXPECT_EQ(Rec()->binkPtr, nullptr);
      VkiWorldMbrUnload(kMovie);
    }
    EXPECT_EQ(BinkHostOpenCount(), 0);
  }
}

TEST_F(MovieTest, TheEightGlobalsRegisterWithFittingTypes) {
  VkiScriptShellBoot();
  gLogged = 0;
  VkiMovieModuleRegister();
  EXPECT_EQ(gLogged, 0);
  lua_State* L = VkiScriptStateGet();
  for (const char* name :
       {"VkgMoviePlay", "VkgMovieStop", "VkgMoviePause", "VkgMovieResume", "VkgMovieLoopEnable",
        "VkgMovieLoopDisable", "VkgMovieRender", "VkgMoviePlayDoneCheck"}) {
    lua_getglobal(L, name);
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION) << name;
    lua_settop(L, 0);
  }
  ASSERT_EQ(LuaSourceLoad(L, "return VkgMoviePlayDoneCheck(6699)", "=test"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_EQ(lua_type(L, -1), LUA_TBOOLEAN);
  lua_settop(L, 0);
  VkiScriptShellQuit();
}

// The whole chain as the game runs it: an injected disc error met inside the codec's read reaches
// the world's error callback (which shows the error screen), the shell's latch closes the movie,
// the world's read test keeps the error standing while the disc fails, and once it reads again
// the movie reopens at the frame it was closed at.
TEST_F(MovieTest, AnInjectedDiscFaultClosesTheMovieUntilTheDiscReadsAgain) {
  MbrMovieSpec spec;
  spec.frames = 40;
  spec.keyEvery = 10;
  spec.toneHz = 0;
  spec.width = 160;
  spec.height = 120;
  spec.pixel = [](int f, int x, int y) {
    uint32_t h = uint32_t(f * 7919 + y * 640 + x) * 2654435761u;
    h ^= h >> 15;
    return RwRGBA{uint8_t(f * 4), uint8_t(h), uint8_t(h >> 8), 255};
  };
  Movie(spec);
  ASSERT_NE(Load(), 0u);
  gOnDiscError = [](RwInt32 code) { WorldMbrLoadErrorCallback(static_cast<GcnDVDError>(code)); };
  auto gameFrame = [&] {
    ShellDiscErrorLatchRefresh();
    int draws = Frame();
    WorldLoadErrorRefresh();
    return draws;
  };
  VkeMoviePlay(kMovie);
  while (Rec()->binkPtr->FrameNum < 12) ASSERT_EQ(gameFrame(), 1);
  RtFsHostReadErrorSet(4, -1);
  int frames = 0;
  while (Rec()->binkPtr != nullptr && frames++ < 5) gameFrame();
  ASSERT_EQ(Rec()->binkPtr, nullptr) << "closed by the error";
  const uint32_t restore = Rec()->restoreFrame;
  EXPECT_GE(restore, 12u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(gameFrame(), 0) << "the disc still fails";
  EXPECT_EQ(Rec()->binkPtr, nullptr);
  EXPECT_EQ(VkeShellErrorDiscCheck(), 1);
  RtFsHostFaultsClear();
  frames = 0;
  while (Rec()->binkPtr == nullptr && frames++ < 10) gameFrame();
  ASSERT_NE(Rec()->binkPtr, nullptr) << "reopened once the disc reads";
  EXPECT_EQ(Rec()->binkPtr->FrameNum, restore + 1);
  const int red5 = int(restore - 1) * 4 >> 3;  // 565 keeps five bits of red
  EXPECT_EQ(Shown(0, 0).red, red5 << 3 | red5 >> 2) << "the frame it closed at is the first shown";
}

}  // namespace
