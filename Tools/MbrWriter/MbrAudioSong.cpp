// Song records: counts first, then the arrays in the stored order.
#include "Tools/MbrWriter/MbrAudioSong.h"

#include "Tools/MbrWriter/MbrAudio.h"

namespace {

// Writes a song so that every count precedes the array it sizes. All events go into one array, and
// the batch and loop point entries that follow refer to it by running index, so both passes must
// visit batches, then loop points, in the same order. Faults replace single stored values or
// shorten the waves while the rest stays consistent.
void EventsWrite(MbrBytes& b, const std::vector<MbrSongEvent>& events) {
  for (const MbrSongEvent& e : events) b.U16(e.data1).U8(e.data2).U8(e.status);
}

}  // namespace

void MbrSongRecord(MbrMember& m, const MbrSongIo& io, const MbrSongFaults& faults) {
  // The total is needed in the header, before any event is written, so it is summed in a pass of
  // its own.
  uint32_t events = 0;
  for (const MbrSongBatch& bt : io.batches) events += static_cast<uint32_t>(bt.events.size());
  for (const MbrSongLoopPoint& lp : io.loopPoints) events += static_cast<uint32_t>(lp.events.size());
  MbrBytes& b = MbrAudioRecord(m, kMbrAudioSong, io.guid, io.rttiId);
  b.U32(io.delta).U32(static_cast<uint32_t>(io.instruments.size()));
  b.U32(faults.eventCnt >= 0 ? static_cast<uint32_t>(faults.eventCnt) : events);
  b.U32(static_cast<uint32_t>(io.batches.size())).U32(static_cast<uint32_t>(io.loopPoints.size()));
  for (uint8_t u : io.usedChannel) b.U8(u);
  for (const MbrSongInstrument& inst : io.instruments) b.U32(static_cast<uint32_t>(inst.samples.size()));
  for (const MbrSongBatch& bt : io.batches) EventsWrite(b, bt.events);
  for (const MbrSongLoopPoint& lp : io.loopPoints) EventsWrite(b, lp.events);
  // Index of the next entry's first event. Batches of 3 and 2 events get 0 and 3, and the first
  // loop point gets 5.
  uint32_t at = 0;
  for (size_t i = 0; i < io.batches.size(); ++i) {
    const MbrSongBatch& bt = io.batches[i];
    // A fault changes just the stored index of batch 0; the running index still advances by the
    // real counts, so later entries stay right.
    uint32_t index =
        i == 0 && faults.firstBatchIndex >= 0 ? static_cast<uint32_t>(faults.firstBatchIndex) : at;
    b.U32(bt.tickTime).U32(static_cast<uint32_t>(bt.events.size())).U32(index);
    at += static_cast<uint32_t>(bt.events.size());
  }
  for (const MbrSongLoopPoint& lp : io.loopPoints) {
    b.U32(lp.tickTime).U32(static_cast<uint32_t>(lp.events.size())).U32(at).U32(lp.nextBatchIndex);
    at += static_cast<uint32_t>(lp.events.size());
  }
  for (const MbrSongInstrument& inst : io.instruments) {
    for (const MbrSongSample& s : inst.samples) {
      auto frames = static_cast<uint32_t>(s.samples.size());
      uint32_t loopEnd = s.loopSustainEnd != 0 || frames == 0 ? s.loopSustainEnd : frames - 1;
      b.U32(s.sampleRate).U32(frames).U32(s.loopSustainStart).U32(loopEnd);
      b.U32(s.loopReleaseStart).U32(s.loopReleaseEnd);
      b.U8(s.loopCnt).U8(s.playMode).U8(s.sixteenBit ? 1 : 0).U8(s.baseNote);
      b.U8(s.lowNote).U8(s.highNote).U8(s.envRelRate).U8(0);
    }
  }
  std::vector<uint8_t> waves;
  for (const MbrSongInstrument& inst : io.instruments) {
    for (const MbrSongSample& s : inst.samples) {
      for (int16_t v : s.samples) {
        // Going through the unsigned type keeps the bit pattern: -2 is stored as FF FE, or as FF
        // alone for an 8-bit sample.
        auto u = static_cast<uint16_t>(v);
        waves.push_back(static_cast<uint8_t>(u >> 8));
        if (s.sixteenBit) waves.push_back(static_cast<uint8_t>(u));
      }
    }
  }
  auto cut = static_cast<size_t>(faults.wavesBytesCut);
  // A cut as long as the waves or longer leaves none, where a plain subtraction would wrap to a
  // huge size.
  waves.resize(cut < waves.size() ? waves.size() - cut : 0);
  b.Append(waves.data(), waves.size());
}
