// One voice's share of a frame: fetch by format (PCM or DSP-ADPCM), linear interpolation, the
// envelope per sample, the four bus levels; the block's position and decoder written back.
#include <algorithm>

#include "Base/Log.h"
#include "Platform/Ar/Ar.h"
#include "Platform/Ax/AxLocal.h"

namespace {

struct Cursor {
  uint32_t cur, end, loop;
};

uint32_t Join(uint16_t hi, uint16_t lo) {
  return (uint32_t{hi} << 16) | lo;
}

int16_t Clamp16(int64_t x) {
  return static_cast<int16_t>(std::clamp<int64_t>(x, -32768, 32767));
}

// The mixer never reads outside usable audio memory: such a voice stops, once logged.
bool Refused(AXVPB* v, uint32_t byteAddr, uint32_t size) {
  if (ARHostRangeOk(byteAddr, size)) return false;
  VkLog(VK_LOG_ERROR, "AX: voice %u reads audio memory at 0x%X outside its usable range; stopped\n", v->index,
        byteAddr);
  v->pb.state = AX_PB_STATE_STOP;
  return true;
}

// DSP-ADPCM: one signed nibble with the current predictor and shift; the history moves on.
int16_t AdpcmDecode(AXPBADPCM& d, int32_t nibble) {
  int32_t n = (nibble ^ 8) - 8;
  int32_t pred = (d.pred_scale >> 4) & 7;  // disc data: only 8 predictors exist
  int32_t shift = d.pred_scale & 15;
  int64_t c1 = static_cast<int16_t>(d.coef[pred * 2]);
  int64_t c2 = static_cast<int16_t>(d.coef[pred * 2 + 1]);
  int64_t x =
      ((int64_t{n} << shift) << 11) + c1 * static_cast<int16_t>(d.yn1) + c2 * static_cast<int16_t>(d.yn2);
  int16_t y = Clamp16((x + 1024) >> 11);
  d.yn2 = d.yn1;
  d.yn1 = static_cast<uint16_t>(y);
  return y;
}

bool FetchRaw(AXVPB* v, Cursor& c, int32_t* sample) {
  AXPB& pb = v->pb;
  switch (pb.addr.format) {
    case AX_PB_FORMAT_PCM16: {
      const uint8_t* p = ARHostPtr(c.cur * 2u, 2);
      if (p == nullptr) return !Refused(v, c.cur * 2u, 2);
      int32_t s = static_cast<int16_t>((p[0] << 8) | p[1]);
      *sample = static_cast<int32_t>((int64_t{s} * pb.adpcm.gain) >> 11);
      return true;
    }
    case AX_PB_FORMAT_PCM8: {
      const uint8_t* p = ARHostPtr(c.cur, 1);
      if (p == nullptr) return !Refused(v, c.cur, 1);
      int32_t s = static_cast<int8_t>(p[0]) * 256;
      *sample = static_cast<int32_t>((int64_t{s} * pb.adpcm.gain) >> 8);
      return true;
    }
    case AX_PB_FORMAT_ADPCM: {
      if ((c.cur & 15) == 0) {  // a frame starts with its header byte: two nibbles
        const uint8_t* h = ARHostPtr(c.cur >> 1, 1);
        if (h == nullptr) return !Refused(v, c.cur >> 1, 1);
        pb.adpcm.pred_scale = h[0];
        c.cur += 2;
      }
      const uint8_t* p = ARHostPtr(c.cur >> 1, 1);
      if (p == nullptr) return !Refused(v, c.cur >> 1, 1);
      int32_t nibble = (c.cur & 1) ? (p[0] & 15) : (p[0] >> 4);
      *sample = AdpcmDecode(pb.adpcm, nibble);
      return true;
    }
    default:
      VkLog(VK_LOG_ERROR, "AX: voice %u has unknown sample format 0x%X; stopped\n", v->index, pb.addr.format);
      pb.state = AX_PB_STATE_STOP;
      return true;
  }
}

// The sample at the play position, then the position moves on: after the end address (played
// too) to the loop address, or the voice stops. Loops are seamless; a one-shot stops with its
// last two fetched samples still in the interpolator (62 microseconds of tail not heard).
int32_t Fetch(AXVPB* v, Cursor& c) {
  int32_t s = 0;
  if (!FetchRaw(v, c, &s) || v->pb.state == AX_PB_STATE_STOP) return 0;
  AXPB& pb = v->pb;
  if (c.cur != c.end) {
    ++c.cur;
  } else if (pb.addr.loopFlag) {
    c.cur = c.loop;
    if (pb.addr.format == AX_PB_FORMAT_ADPCM) {
      pb.adpcm.pred_scale = pb.adpcmLoop.loop_pred_scale;
      if (pb.type != AX_PB_TYPE_STREAM) {  // a stream's history runs on across its buffers
        pb.adpcm.yn1 = pb.adpcmLoop.loop_yn1;
        pb.adpcm.yn2 = pb.adpcmLoop.loop_yn2;
      }
    }
  } else {
    pb.state = AX_PB_STATE_STOP;
  }
  return s;
}

}  // namespace

void AxVoiceMix(AXVPB* v) {
  AXPB& pb = v->pb;
  Cursor c{Join(pb.addr.currentAddressHi, pb.addr.currentAddressLo),
           Join(pb.addr.endAddressHi, pb.addr.endAddressLo),
           Join(pb.addr.loopAddressHi, pb.addr.loopAddressLo)};
  const uint32_t ratio = Join(pb.src.ratioHi, pb.src.ratioLo);
  uint32_t frac = pb.src.currentAddressFrac;
  int32_t h0 = static_cast<int16_t>(pb.src.last_samples[0]);
  int32_t h1 = static_cast<int16_t>(pb.src.last_samples[1]);
  int32_t vol = pb.ve.currentVolume;
  const int32_t delta = pb.ve.currentDelta;
  const bool rear = axState.mode == AX_MODE_DPL2;
  const int64_t lv[4] = {pb.mix.vL, pb.mix.vR, rear ? pb.mix.vAuxBL : 0, rear ? pb.mix.vAuxBR : 0};
  for (int i = 0; i < AX_FRAME_SAMPLES && pb.state == AX_PB_STATE_RUN; ++i) {
    int32_t s = h0 + static_cast<int32_t>((int64_t{h1 - h0} * frac) >> 16);
    int64_t e = (int64_t{s} * vol) >> 15;
    vol = std::clamp(vol + delta, 0, 0x7FFF);
    for (int b = 0; b < 4; ++b) axState.buses[b][i] += static_cast<int32_t>((e * lv[b]) >> 15);
    uint32_t pos = frac + ratio;
    frac = pos & 0xFFFF;
    for (uint32_t step = pos >> 16; step > 0 && pb.state == AX_PB_STATE_RUN; --step) {
      h0 = h1;
      h1 = Fetch(v, c);
    }
  }
  pb.addr.currentAddressHi = static_cast<uint16_t>(c.cur >> 16);
  pb.addr.currentAddressLo = static_cast<uint16_t>(c.cur & 0xFFFF);
  pb.src.currentAddressFrac = static_cast<uint16_t>(frac);
  pb.src.last_samples[0] = static_cast<uint16_t>(h0);
  pb.src.last_samples[1] = static_cast<uint16_t>(h1);
  pb.ve.currentVolume = static_cast<uint16_t>(vol);
}
