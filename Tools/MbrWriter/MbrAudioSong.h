// Record writer of song members (audio kind 0): the header, the per-instrument sample counts,
// events, batches, loop points, sample descriptors and waves, in the stored order.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrSongEvent {
  uint8_t status;  // type in the high nibble, channel in the low one
  uint16_t data1;
  uint8_t data2;
};
inline MbrSongEvent MbrSongNoteOn(uint8_t ch, uint8_t key, uint8_t vel) {
  return {static_cast<uint8_t>(0x90 | ch), key, vel};
}
inline MbrSongEvent MbrSongNoteOff(uint8_t ch, uint8_t key) {
  return {static_cast<uint8_t>(0x80 | ch), key, 0};
}
inline MbrSongEvent MbrSongControl(uint8_t ch, uint8_t ctl, uint8_t value) {
  return {static_cast<uint8_t>(0xB0 | ch), ctl, value};
}
inline MbrSongEvent MbrSongProgram(uint8_t ch, uint8_t program) {
  return {static_cast<uint8_t>(0xC0 | ch), program, 0};
}
inline MbrSongEvent MbrSongBend(uint8_t ch, uint16_t bend) {
  return {static_cast<uint8_t>(0xE0 | ch), bend, 0};
}

// A batch of events falling due at a tick; the events are laid out in the order the batches
// and loop points are given (batches first).
struct MbrSongBatch {
  uint32_t tickTime = 0;
  std::vector<MbrSongEvent> events;
};
struct MbrSongLoopPoint {
  uint32_t tickTime = 0;
  std::vector<MbrSongEvent> events;
  uint32_t nextBatchIndex = 0;
};

struct MbrSongSample {
  uint32_t sampleRate = 32000;
  uint32_t loopSustainStart = 0, loopSustainEnd = 0;  // an end of 0: the wave's last sample
  uint32_t loopReleaseStart = 0, loopReleaseEnd = 0;
  uint8_t loopCnt = 0;
  uint8_t playMode = 0;  // 0 one-shot, 1 looped
  bool sixteenBit = false;
  uint8_t baseNote = 60;
  uint8_t lowNote = 0, highNote = 127;
  uint8_t envRelRate = 0;
  std::vector<int16_t> samples;  // 8-bit samples store each sample's high byte
};

struct MbrSongInstrument {
  std::vector<MbrSongSample> samples;
};

struct MbrSongIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;
  uint32_t delta = 5000;  // tick length in microseconds
  uint8_t usedChannel[16] = {};
  std::vector<MbrSongInstrument> instruments;
  std::vector<MbrSongBatch> batches;
  std::vector<MbrSongLoopPoint> loopPoints;
};

// Bad files on purpose: fields written in place of the ones the song implies.
struct MbrSongFaults {
  int64_t eventCnt = -1;         // the stored event count
  int64_t firstBatchIndex = -1;  // the first batch's eventIndex
  int64_t wavesBytesCut = 0;     // bytes left out at the end of the waves
};

void MbrSongRecord(MbrMember& m, const MbrSongIo& io, const MbrSongFaults& faults = {});
