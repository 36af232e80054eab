// Record writer of stream index members (audio kind 2) and the stream files they index: chunks of
// the mixer's DSP-ADPCM, each channel a marker, a decoder header and 8-byte frames, stereo chunks
// interleaved in 8-byte units.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrStreamChunkIo {
  uint32_t guid = 0;
  bool stereo = false;
  uint8_t loopCnt = 0;  // passes, 0 = until stopped
  uint16_t sampleRate = 32000;
  uint32_t offset = 0, length = 0;  // in the stream file
};

void MbrStreamIndexRecord(MbrMember& m, uint32_t guid, int32_t rttiId,
                          const std::vector<MbrStreamChunkIo>& chunks);

// The fixed coefficient pairs the encoder picks from (16 signed values, pair k at 2k).
extern const int16_t kMbrAdpcmCoefs[16];
// One channel: the 16-byte marker, the 48-byte header (the coefficients, the first frame's
// predictor/scale, zero history) and the frames; each 14-sample frame takes the coefficient pair
// and shift of least error. Samples beyond the last are silence.
MbrData MbrAdpcmChannel(const std::vector<int16_t>& pcm);
// A chunk's data: one channel stream, or two (the same length) interleaved in 8-byte units.
MbrData MbrStreamChunkData(const std::vector<int16_t>& left, const std::vector<int16_t>& right = {});
