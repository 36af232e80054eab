// Audio member records: identifiers, and sounds with their big-endian waves.
#include "Tools/MbrWriter/MbrAudio.h"

#include <cmath>

// Builds a sound from the audio prefix, a fixed block of fields and the raw samples, and makes
// sine tones to fill it. MbrAudioRecord returns the record's byte writer, so each kind's data
// continues right after the identifiers.
MbrBytes& MbrAudioRecord(MbrMember& m, uint8_t type, uint32_t guid, int32_t rttiId) {
  return m.Record(3).U8(type).U32(guid).S32(rttiId);
}

void MbrSoundRecord(MbrMember& m, const MbrSoundIo& io, const std::vector<int16_t>& left,
                    const std::vector<int16_t>& right) {
  bool stereo = !right.empty();
  auto frames = static_cast<uint32_t>(left.size());
  uint32_t stored = io.frameCount >= 0 ? static_cast<uint32_t>(io.frameCount) : frames;
  // An end of 0 becomes the last sample, 31999 for 32000 frames. An empty wave keeps 0, because
  // frames - 1 would wrap round.
  uint32_t loopEnd = io.loopSustainEnd != 0 || frames == 0 ? io.loopSustainEnd : frames - 1;
  uint8_t waveType = static_cast<uint8_t>((io.sixteenBit ? 1 : 0) | (stereo ? 2 : 0));
  MbrBytes& b = MbrAudioRecord(m, kMbrAudioSound, io.guid, io.rttiId);
  b.U32(io.sampleRate).U32(stored).U32(io.loopSustainStart).U32(loopEnd);
  b.U32(io.loopReleaseStart).U32(io.loopReleaseEnd).U16(io.falloffStart).U16(io.falloffEnd);
  b.U8(io.loopCnt).U8(io.playMode).U8(waveType).U8(io.baseNote).U8(io.envRelRate);
  b.U8(io.lowerBend).U8(io.upperBend).U8(0);
  // The left channel is written whole before the right, not interleaved; an empty right adds
  // nothing.
  for (const std::vector<int16_t>* ch : {&left, &right}) {
    for (int16_t s : *ch) {
      if (io.sixteenBit)
        b.S16(s);
      else
        b.U8(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
  }
}

std::vector<int16_t> MbrToneSamples(double hz, double seconds, double amplitude, uint32_t rate) {
  // Rounded to the nearest whole sample: half a second at 32000 gives 16000.
  auto n = static_cast<size_t>(std::llround(seconds * rate));
  std::vector<int16_t> out(n);
  const double pi = 3.14159265358979323846;
  for (size_t i = 0; i < n; ++i) {
    double v = amplitude * 32767.0 * std::sin(2.0 * pi * hz * static_cast<double>(i) / rate);
    out[i] = static_cast<int16_t>(std::lround(v));
  }
  return out;
}
