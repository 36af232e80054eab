// The recorder's circular bit stream: n-bit writes and reads least significant bit first across
// word boundaries and the buffer's end, and the markers that reseed a random suite and snapshot
// the recorded controls.
#include <cstring>

#include "Source/Num/Num.h"
#include "Source/Replay/ReplayLocal.h"

namespace {

uint64_t TotalBits(const ReplayRecorderRec_* rec) {
  return uint64_t{rec->buffSizeUInt32} * 32;
}

// Positions run from 0 to 32 N - 1 and wrap; computed in 64 bits, since 32 N may be 2^32.
uint32_t Advance(const ReplayRecorderRec_* rec, uint32_t pos, uint64_t by) {
  return static_cast<uint32_t>((uint64_t{pos} + by) % TotalBits(rec));
}

uint64_t Distance(const ReplayRecorderRec_* rec, uint32_t from, uint32_t to) {
  return (uint64_t{to} + TotalBits(rec) - from) % TotalBits(rec);
}

uint32_t LowMask(int32_t n) {
  return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}

bool MarkBit(const ReplayRecorderRec_* rec, uint32_t word) {
  return (rec->infoMarkPtr[word / 32] >> (word % 32)) & 1u;
}

void MarkBitSet(ReplayRecorderRec_* rec, uint32_t word, bool on) {
  uint32_t bit = 1u << (word % 32);
  rec->infoMarkPtr[word / 32] =
      on ? (rec->infoMarkPtr[word / 32] | bit) : (rec->infoMarkPtr[word / 32] & ~bit);
}

uint32_t OldestSlot(const ReplayRecorderRec_* rec) {
  return (rec->infoIndex + REPLAY_MARKER_QTY - rec->infoLength) % REPLAY_MARKER_QTY;
}

// Markers whose start the coming write reaches are dropped, oldest first. A dropped marker's flag
// is cleared with it, so a seek never lands on data that is gone.
void MarkersOverwrittenDrop(ReplayRecorderRec_* rec, int32_t n) {
  const uint64_t end = uint64_t{rec->bitIn} + static_cast<uint64_t>(n);
  while (rec->infoLength > 0) {
    uint32_t slot = OldestSlot(rec);
    uint64_t start = rec->infoBidxArr[slot];
    if (start < rec->bitIn) start += TotalBits(rec);
    if (end < start) break;
    rec->infoFlagArr[slot] = 0;
    --rec->infoLength;
  }
}

// Word by word. A write that enters a word at its first bit overwrites whatever marker started in
// it on the buffer's last lap, so the word's marker bit is cleared (a marker sets its own after
// it is written).
void BitsStore(ReplayRecorderRec_* rec, uint32_t value, int32_t n) {
  uint32_t pos = rec->bitIn;
  uint64_t v = value & LowMask(n);
  while (n > 0) {
    const uint32_t word = pos / 32, off = pos % 32;
    const int32_t take = n < static_cast<int32_t>(32 - off) ? n : static_cast<int32_t>(32 - off);
    const uint32_t mask = LowMask(take) << off;
    if (off == 0) MarkBitSet(rec, word, false);
    rec->buffPtr[word] = (rec->buffPtr[word] & ~mask) | (static_cast<uint32_t>(v << off) & mask);
    v >>= take;
    n -= take;
    pos = Advance(rec, pos, static_cast<uint64_t>(take));
  }
  rec->bitIn = pos;
}

uint32_t BitsLoad(const ReplayRecorderRec_* rec, uint32_t pos, int32_t n) {
  uint64_t v = 0;
  int32_t got = 0;
  while (got < n) {
    const uint32_t word = pos / 32, off = pos % 32;
    const int32_t take =
        (n - got) < static_cast<int32_t>(32 - off) ? (n - got) : static_cast<int32_t>(32 - off);
    v |= uint64_t{(rec->buffPtr[word] >> off) & LowMask(take)} << got;
    got += take;
    pos = Advance(rec, pos, static_cast<uint64_t>(take));
  }
  return static_cast<uint32_t>(v);
}

void EndReach(ReplayRecorderRec_* rec) {
  rec->bitCur = rec->bitIn;
  rec->bitEnd = 1;
}

// Markers starting at the read position are stepped over; false when that reaches the end.
bool MarkersSkip(ReplayRecorderRec_* rec) {
  if (!MarkBit(rec, rec->bitCur / 32)) return true;
  for (uint32_t k = 0; k < rec->infoLength; ++k) {
    uint32_t slot = (OldestSlot(rec) + k) % REPLAY_MARKER_QTY;
    if (rec->infoFlagArr[slot] == 0 || rec->infoBidxArr[slot] != rec->bitCur) continue;
    if (rec->infoSizeArr[slot] > Distance(rec, rec->bitCur, rec->bitIn)) {
      EndReach(rec);
      return false;
    }
    rec->bitCur = Advance(rec, rec->bitCur, rec->infoSizeArr[slot]);
  }
  return true;
}

}  // namespace

void ReplayStreamReset(ReplayRecorderRec_* rec) {
  rec->bitCur = rec->bitIn = 0;
  rec->bitEnd = 0;
  rec->infoIndex = rec->infoLength = 0;
  std::memset(rec->infoFlagArr, 0, sizeof rec->infoFlagArr);
  if (rec->infoMarkPtr != nullptr) std::memset(rec->infoMarkPtr, 0, (rec->buffSizeUInt32 + 31) / 32 * 4);
}

void ReplayRecorderBitPush(ReplayRecorderRec_* rec, uint32_t value, int32_t n) {
  if (rec->state == REPLAY_STATE_NONE || rec->buffPtr == nullptr || n < 1 || n > 32) return;
  MarkersOverwrittenDrop(rec, n);
  BitsStore(rec, value, n);
  rec->bitEnd = 0;
}

// A read that takes exactly the last written bit returns it and sets the end flag.
uint32_t ReplayRecorderBitPop(ReplayRecorderRec_* rec, int32_t n) {
  if (rec->state == REPLAY_STATE_NONE || rec->buffPtr == nullptr || n < 1 || n > 32) return 0;
  if (rec->bitEnd != 0 || !MarkersSkip(rec)) return 0;
  const uint64_t left = Distance(rec, rec->bitCur, rec->bitIn);
  if (left < static_cast<uint64_t>(n)) {
    EndReach(rec);
    return 0;
  }
  uint32_t value = BitsLoad(rec, rec->bitCur, n);
  rec->bitCur = Advance(rec, rec->bitCur, static_cast<uint64_t>(n));
  if (left == static_cast<uint64_t>(n)) rec->bitEnd = 1;
  return value;
}

// The seed comes from suite 0 whatever suite it reseeds, and is always odd.
void ReplayMarkerInsert(ReplayRecorderRec_* rec, uint32_t suite, uint8_t marker) {
  if (rec->state == REPLAY_STATE_NONE || rec->buffPtr == nullptr) return;
  const uint32_t start = rec->bitIn;
  ReplayRecorderBitPush(rec, 0, 1);
  const uint32_t seed = VkeNumRandUInt32Get() | 1u;
  VkeNumRandSuiteSeedSet(suite, seed);
  ReplayRecorderBitPush(rec, seed, 32);
  for (int32_t d = 0; d < rec->inputDevCnt; ++d) {
    ReplayInputDevRec_* dev = rec->inputDevPtrArr[d];
    dev->ctrlCaptureCbPtr(dev, rec, true, true);
  }
  MarkBitSet(rec, start / 32, true);
  const uint32_t slot = rec->infoIndex;
  rec->infoBidxArr[slot] = start;
  rec->infoDataArr[slot] = marker;
  rec->infoFlagArr[slot] = 1;
  // Modulo the buffer, so a marker that straddles its end is skipped exactly.
  rec->infoSizeArr[slot] = static_cast<uint16_t>(Distance(rec, start, rec->bitIn));
  rec->infoIndex = (rec->infoIndex + 1) % REPLAY_MARKER_QTY;
  if (rec->infoLength < REPLAY_MARKER_QTY) ++rec->infoLength;
}

// Newest first, so an identifier inserted twice finds its later marker.
bool ReplayMarkerSeek(ReplayRecorderRec_* rec, uint8_t marker) {
  if (rec->state == REPLAY_STATE_NONE || rec->buffPtr == nullptr) return false;
  for (uint32_t k = 1; k <= rec->infoLength; ++k) {
    uint32_t slot = (rec->infoIndex + REPLAY_MARKER_QTY - k) % REPLAY_MARKER_QTY;
    if (rec->infoFlagArr[slot] == 1 && rec->infoDataArr[slot] == marker) {
      rec->bitCur = Advance(rec, rec->infoBidxArr[slot], 1);
      rec->bitEnd = 0;
      return true;
    }
  }
  return false;
}
