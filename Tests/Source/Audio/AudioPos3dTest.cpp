// Sounds in 3-D: the distance and direction maths, the falloff band, placed plays and the
// refresh that makes moves audible.
#include <cmath>

#include "Tests/Source/Audio/AudioTestSupport.h"

namespace {

const VkeQuat_ kIdentity{{0, 0, 0}, 1};

TEST(AudioPos3dMath, DistancesApproximateTheStraightLine) {
  struct Case {
    RwV3d a, b;
    float want, tolerance;
  } cases[] = {
      {{0, 0, 0}, {3, 0, 4}, 7 * 0.70710677f, 1e-5f},  // equal-ish legs use entry 0
      {{0, 0, 0}, {0, 5, 0}, 5, 0},                    // one leg alone
      {{1, 1, 1}, {1, 1, 1}, 0, 0},
      {{0, 0, 0}, {1000, 0, 1}, 1001, 0},  // a quotient past the table: the legs' sum
      {{0, 0, 0}, {1e30f, 0, 1}, 1e30f, 1e25f},
      {{0, 0, 0}, {10, 10, 10}, 17.32f, 0.6f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(AudioMathDistantGet2(&c.a, &c.b), c.want, c.tolerance)
        << c.b.x << "," << c.b.y << "," << c.b.z;
  }
}

TEST(AudioPos3dMath, DirectionsAreClockwiseFromAheadWithThreeSixtyAhead) {
  RwV3d at{0, 0, 0};
  struct Case {
    RwV3d source;
    VkeQuat_ q;
    int32_t want;
  } cases[] = {
      {{0, 0, 10}, kIdentity, 360},
      {{-10, 0, 0}, kIdentity, 90},  // up x forward = +X is the listener's left
      {{0, 0, -10}, kIdentity, 180},
      {{10, 0, 0}, kIdentity, 270},
      {{-10, 0, 10}, kIdentity, 45},
      {{0, 10, 0}, kIdentity, -1},   // straight above
      {{0, -3, 0}, kIdentity, -1},   // straight below
      {{0, 7, 10}, kIdentity, 360},  // height does not count
      // Turned round about Y: ahead is -Z, and +X on the right.
      {{0, 0, -10}, {{0, 1, 0}, 0}, 360},
      {{10, 0, 0}, {{0, 1, 0}, 0}, 90},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AudioMathSourceDirGet(&at, &c.q, &c.source), c.want)
        << c.source.x << "," << c.source.y << "," << c.source.z;
  }
}

TEST(AudioPos3dMath, TheBandGivesFullPartialOrNoVolume) {
  struct Case {
    float d;
    uint32_t s, e;
    AudioBandRec_ want;
  } cases[] = {
      {9.9f, 10, 100, {128, 1}}, {10, 10, 100, {128, 0}}, {55, 10, 100, {64, 0}}, {100, 10, 100, {0, 0}},
      {100.5f, 10, 100, {0, 0}}, {101, 10, 100, {0, 0}},  {50, 50, 50, {128, 1}}, {0, 0, 0, {128, 1}},
      {1e20f, 10, 3000, {0, 0}}, {NAN, 10, 100, {0, 0}},  // no distance at all: silent
  };
  for (const Case& c : cases) {
    AudioBandRec_ got = AudioMathBandGet(c.d, c.s, c.e);
    EXPECT_EQ(got.distantVol, c.want.distantVol) << c.d << " " << c.s << " " << c.e;
    EXPECT_EQ(got.inCircle, c.want.inCircle) << c.d << " " << c.s << " " << c.e;
  }
}

class AudioPlaceTest : public AudioOpenTest {
 protected:
  void SetUp() override {
    AudioOpenTest::SetUp();
    AudioAramRangeInit(kWaveAram, kWaveAram + 0x100000);
    MbrSoundIo io;
    io.guid = 0x400;
    io.playMode = 1;
    io.falloffStart = 10;
    io.falloffEnd = 110;
    ASSERT_NE(SoundLoad(io, Constant(1000, 1)), 0u);
    io.guid = 0x401;
    io.falloffStart = io.falloffEnd = 50;  // not a band: 10 and 3000 when placed
    ASSERT_NE(SoundLoad(io, Constant(1000, 1)), 0u);
    io.guid = 0x402;
    ASSERT_NE(SoundLoad(io, Constant(1000, 1), Constant(1000, 2)), 0u);
  }
  static const AXVPB* Mixer(int32_t id) { return AudioSoundPlayRecGet(id)->voicePtr->voiceLPtr; }
};

TEST_F(AudioPlaceTest, APlacedPlayTakesItsBandAndDirection) {
  RwV3d ahead{0, 0, 60}, near{0, 0, 5}, right{-1000, 0, 0};
  int32_t a = VkeAudioSoundPlay3d(0x400, 1.0f, 0.0f, &ahead);
  AudioSoundPlayStruct_* rec = AudioSoundPlayRecGet(a);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->flags, AUDIO_POS_3D);
  EXPECT_EQ(rec->distantVol, 64);
  EXPECT_EQ(rec->direction, 360);
  EXPECT_EQ(rec->panpot, 64);
  EXPECT_EQ(Mixer(a)->pb.mix.vL, (63 * 32768) >> 9);  // volume (64 x 127) >> 7 = 63, ahead
  EXPECT_EQ(Mixer(a)->pb.mix.vAuxBL, 0);

  int32_t n = VkeAudioSoundPlay3d(0x400, 1.0f, 0.0f, &near);
  EXPECT_EQ(AudioSoundPlayRecGet(n)->direction, -1);
  EXPECT_EQ(Mixer(n)->pb.mix.vAuxBR, 16256);

  int32_t d = VkeAudioSoundPlay3d(0x401, 1.0f, 0.0f, &right);  // 10 and 3000
  rec = AudioSoundPlayRecGet(d);
  EXPECT_EQ(rec->falloffStart, 10);
  EXPECT_EQ(rec->falloffEnd, 3000);
  EXPECT_EQ(rec->direction, 90);
  EXPECT_EQ(rec->distantVol, ((3000 - 1000) << 7) / 2990);

  int32_t st = VkeAudioSoundPlay3d(0x402, 1.0f, 0.0f, &right);  // stereo: never placed
  rec = AudioSoundPlayRecGet(st);
  EXPECT_EQ(rec->flags, 0u);
  EXPECT_EQ(rec->direction, -1);
  EXPECT_EQ(rec->distantVol, 128);
  EXPECT_EQ(Mixer(st)->pb.mix.vL, 16256);
}

TEST_F(AudioPlaceTest, MovesAreHeardOnlyAfterTheRefresh) {
  RwV3d ahead{0, 0, 60}, behind{0, 0, -60}, far{0, 0, 500};
  int32_t a = VkeAudioSoundPlay3d(0x400, 1.0f, 0.0f, &ahead);
  uint16_t front = Mixer(a)->pb.mix.vL;
  VkeAudioSoundPosSet(a, &behind);
  EXPECT_EQ(AudioSoundPlayRecGet(a)->flags, AUDIO_POS_3D | AUDIO_POS_CHANGED);
  EXPECT_EQ(Mixer(a)->pb.mix.vL, front);
  VkeAudioPos3dRefresh();
  EXPECT_EQ(AudioSoundPlayRecGet(a)->direction, 180);
  EXPECT_EQ(AudioSoundPlayRecGet(a)->flags, AUDIO_POS_3D);
  EXPECT_EQ(Mixer(a)->pb.mix.vL, 0);
  EXPECT_EQ(Mixer(a)->pb.mix.vAuxBL, front);

  // The listener turning round puts the source ahead again.
  VkeQuat_ round{{0, 1, 0}, 0};
  VkeAudioListenerDirSet(&round);
  EXPECT_EQ(mAudioListener.flags, AUDIO_LISTENER_DIR_CHANGED);
  VkeAudioPos3dRefresh();
  EXPECT_EQ(mAudioListener.flags, 0u);
  EXPECT_EQ(AudioSoundPlayRecGet(a)->direction, 360);
  EXPECT_EQ(Mixer(a)->pb.mix.vL, front);

  // Far beyond the end: silent. A listener moving there brings it back.
  VkeAudioSoundPosSet(a, &far);
  VkeAudioPos3dRefresh();
  EXPECT_EQ(Mixer(a)->pb.mix.vL + Mixer(a)->pb.mix.vR + Mixer(a)->pb.mix.vAuxBL + Mixer(a)->pb.mix.vAuxBR, 0);
  RwV3d there{0, 0, 440};
  VkeAudioListenerPosSet(&there);
  VkeAudioPos3dRefresh();
  EXPECT_EQ(AudioSoundPlayRecGet(a)->distantVol, 64);
  // The same position again changes nothing.
  VkeAudioListenerPosSet(&there);
  EXPECT_EQ(mAudioListener.flags, 0u);

  // A flat play is never placed by the refresh.
  int32_t flat = VkeAudioSoundPlay(0x400, 1.0f, 0.0f, 1.0f);
  VkeAudioSoundPosSet(flat, &ahead);
  VkeAudioPos3dRefresh();
  EXPECT_EQ(Mixer(flat)->pb.mix.vL, 0);
  EXPECT_EQ(Mixer(flat)->pb.mix.vR, 16192);
}

TEST_F(AudioPlaceTest, TheListenerStartsAtTheIdentityOrientation) {
  VkeAudioEngineClose();
  mAudioListener.quat = VkeQuat_{{0, 0, 0}, 0};
  VkeAudioEngineInit();
  EXPECT_EQ(mAudioListener.quat.real, 1.0f);
  RwV3d ahead{0, 0, 60};
  int32_t a = VkeAudioSoundPlay3d(0x400, 1.0f, 0.0f, &ahead);
  EXPECT_EQ(AudioSoundPlayRecGet(a)->direction, 360);  // not 270, the left speakers only
}

}  // namespace
