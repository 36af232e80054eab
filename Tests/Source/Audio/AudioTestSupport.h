// The audio module over the real mixer stand-in: a booted module, sounds built with the writer,
// synthetic waves in audio memory, and frames stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Ar/Ar.h"
#include "Platform/Ar/Arq.h"
#include "Platform/Ax/Ax.h"
#include "Source/Audio/Audio.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Audio/AudioVoiceLocal.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrAudio.h"

inline MbrData SoundMemberBytes(const MbrSoundIo& io, const std::vector<int16_t>& left,
                                const std::vector<int16_t>& right = {}) {
  MbrMember m(VKE_MODULE_ID_AUDIO);
  MbrSoundRecord(m, io, left, right);
  return m.Bytes();
}

// The guid that keys the load is taken from the same io that fills the record, so the two cannot
// disagree.
inline uint32_t SoundLoad(const MbrSoundIo& io, const std::vector<int16_t>& left,
                          const std::vector<int16_t>& right = {}) {
  return MemberBytesLoad(io.guid, SoundMemberBytes(io, left, right));
}

// Gives null both when the guid is not loaded and when it names another type of audio record, so
// the union is read only after its tag has been checked. The pointer leads into the record itself,
// not to a copy.
inline AudioSoundRec_* SoundRecGet(uint32_t guid) {
  AudioRec_* a = AudioGet(guid);
  return a != nullptr && a->typeFlag == AUDIO_TYPE_SOUND ? &a->type.soundRec : nullptr;
}

// Steps the mixer (and with it the voice layer's frame callback) by whole frames.
inline void AudioFrames(int n) {
  // Two output values for each sample of a frame. The buffer is overwritten on every pass and then
  // dropped; a test that needs the signal captures the buses instead.
  int16_t out[2 * AX_FRAME_SAMPLES];
  for (int i = 0; i < n; ++i) AXHostFrameRender(out);
}

// Joins the two 16-bit halves of the current address, which counts 16-bit samples for these waves,
// not bytes. The high half is widened before the shift: 0x0060 and 0x0000 give 0x600000.
inline uint32_t MixerAddr(const AXVPB* v) {
  return (uint32_t{v->pb.addr.currentAddressHi} << 16) | v->pb.addr.currentAddressLo;
}
inline uint32_t MixerEnd(const AXVPB* v) {
  return (uint32_t{v->pb.addr.endAddressHi} << 16) | v->pb.addr.endAddressLo;
}

// A 16-bit wave of the given samples at byteAddr (mono; stereo when `right` is given), addresses
// as a sound's load makes them.
struct SyntheticWave {
  // Zeroed first, so a wave that calls none of the setters below is a one-shot with no loop count,
  // no release section and release index 0.
  AudioWaveRec_ w{};
  SyntheticWave(uint32_t byteAddr, const std::vector<int16_t>& left, const std::vector<int16_t>& right = {}) {
    std::vector<uint8_t> be;
    // All left samples come before all right ones, without interleaving; Addrs relies on this to
    // find the right channel. An empty right channel adds nothing.
    for (const auto* ch : {&left, &right}) {
      for (int16_t s : *ch) {
        // High byte first: 1000 is 0x03E8 and is stored as 03, E8.
        be.push_back(uint8_t(uint16_t(s) >> 8));
        be.push_back(uint8_t(s));
      }
    }
    EXPECT_TRUE(ARHostWrite(byteAddr, be.data(), uint32_t(be.size())));
    w.aramAddr = byteAddr;
    w.numSampleFrames = uint32_t(left.size());
    w.sampleRate = 32000;
    w.sampleRateRatio = 1.0f;
    w.format = AX_PB_FORMAT_PCM16;
    w.waveType = right.empty() ? 1 : 3;
    w.isStereo = right.empty() ? 0 : 1;
    w.baseNote = 64;
    // Loop ends are inclusive, so this is the last sample. The wave therefore needs at least one.
    w.loopSustainEnd = w.numSampleFrames - 1;
    Addrs();
  }
  // Start and end are sample offsets from the start of the channel, both inclusive. A count of 0
  // loops until the voice is stopped.
  SyntheticWave& Loop(uint32_t start, uint32_t end, uint8_t count) {
    w.playMode = 1;
    w.loopSustainStart = start;
    w.loopSustainEnd = end;
    w.loopCnt = count;
    Addrs();
    return *this;
  }
  SyntheticWave& Release(uint32_t start, uint32_t end) {
    w.loopReleaseStart = start;
    w.loopReleaseEnd = end;
    Addrs();
    return *this;
  }
  SyntheticWave& RelRate(uint8_t index) {
    w.envRelRate = index;
    return *this;
  }
  // Rebuilds both channels' addresses from the fields of w. Run it again after changing the
  // address, the length or a loop point, or the voice plays from the old ones.
  void Addrs() {
    auto split = [](uint32_t v, uint16_t* hi, uint16_t* lo) {
      *hi = uint16_t(v >> 16);
      *lo = uint16_t(v);
    };
    for (int c = 0; c < 2; ++c) {
      AudioAddrRec_& a = c == 0 ? w.addrL : w.addrR;
      // Halving turns a byte address into a 16-bit sample address: 0xC00000 becomes 0x600000. The
      // right channel follows the left, so with 64 sample frames it starts at 0x600040.
      uint32_t s = w.aramAddr / 2 + (c == 0 ? 0 : w.numSampleFrames);
      split(s, &a.waveStartHi, &a.waveStartLo);
      split(s + w.loopSustainStart, &a.sustainStartHi, &a.sustainStartLo);
      split(s + w.loopSustainEnd, &a.sustainEndHi, &a.sustainEndLo);
      // Two zero offsets mean no release section, and the addresses are then plain 0 instead of
      // the wave's start.
      bool rel = w.loopReleaseStart != 0 || w.loopReleaseEnd != 0;
      split(rel ? s + w.loopReleaseStart : 0, &a.releaseStartHi, &a.releaseStartLo);
      split(rel ? s + w.loopReleaseEnd : 0, &a.releaseEndHi, &a.releaseEndLo);
    }
    w.adpcmL = AXPBADPCM{};
    w.adpcmL.gain = 0x800;
    w.adpcmR = w.adpcmL;
  }
};

// A byte address, even so that it halves exactly. Tests with two waves place the second 0x1000 or
// 0x10000 bytes further on, beyond the end of the first.
constexpr uint32_t kWaveAram = 0xC00000;

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);  // a failed load earlier must not hold the loader
    ARQHostModeSet(ARQ_HOST_IMMEDIATE);
    AXHostVoiceLimitSet(AX_MAX_VOICES);
    AudioAllocFailAfterSet(-1);
    VkiAudioModuleBoot();
  }
  void TearDown() override {
    // Undone in reverse: the engine closes before the members go, and the module quits last. This
    // also runs for tests that never opened the engine.
    VkeAudioEngineClose();
    VkiWorldMbrDestroyAll();
    VkiAudioModuleQuit();
    AudioAllocFailAfterSet(-1);
    AXHostVoiceLimitSet(AX_MAX_VOICES);
    ARQHostModeSet(ARQ_HOST_AT_TICK);
  }
};

// With the engine open.
class AudioOpenTest : public AudioTest {
 protected:
  void SetUp() override {
    // The module has to be booted before the engine opens. Closing is left to the base TearDown,
    // so this fixture needs none of its own.
    AudioTest::SetUp();
    VkeAudioEngineInit();
  }
};

inline std::vector<int16_t> Constant(size_t n, int16_t v) {
  return std::vector<int16_t>(n, v);
}
