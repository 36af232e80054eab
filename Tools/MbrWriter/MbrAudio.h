// Record writer of audio members (module 3): the type byte and identifiers, and the sound kind's
// 36-byte data record followed by its wave.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

constexpr uint8_t kMbrAudioSong = 0;
constexpr uint8_t kMbrAudioSound = 1;
constexpr uint8_t kMbrAudioStream = 2;

// The type byte and the 8 bytes of identifiers; the kind's data follows through the writer.
MbrBytes& MbrAudioRecord(MbrMember& m, uint8_t type, uint32_t guid, int32_t rttiId);

struct MbrSoundIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  uint32_t sampleRate = 32000;
  uint32_t loopSustainStart = 0;  // sample offsets
  uint32_t loopSustainEnd = 0;    // last sample of the loop; 0 = the last sample of the wave
  uint32_t loopReleaseStart = 0;
  uint32_t loopReleaseEnd = 0;
  uint16_t falloffStart = 0;
  uint16_t falloffEnd = 0;
  uint8_t loopCnt = 0;
  uint8_t playMode = 0;  // 0 one-shot, 1 looped
  bool sixteenBit = true;
  uint8_t baseNote = 64;
  uint8_t envRelRate = 0;
  uint8_t lowerBend = 12;
  uint8_t upperBend = 12;
  int64_t frameCount = -1;  // the stored frame count; -1 = the wave's (bad files on purpose)
};

// A sound: left (or only) channel, and right for a stereo one (the same length). 16-bit samples
// are stored big-endian; an 8-bit sound stores each sample's high byte.
void MbrSoundRecord(MbrMember& m, const MbrSoundIo& io, const std::vector<int16_t>& left,
                    const std::vector<int16_t>& right = {});

// A sine tone of `amplitude` (0 to 1 of full scale), whole samples at `rate`.
std::vector<int16_t> MbrToneSamples(double hz, double seconds, double amplitude, uint32_t rate);
