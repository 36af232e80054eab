// DSP mixer (AX) stand-in: 64 voices mixed in software, 5-ms frames of 160 samples at 32000 Hz,
// four buses (front and rear pairs) folded to stereo by a Pro Logic II style matrix.
#pragma once

#include <cstdint>

constexpr int AX_MAX_VOICES = 64;
constexpr int AX_SAMPLE_RATE = 32000;
constexpr int AX_FRAME_SAMPLES = 160;  // one 5-ms frame
constexpr uint32_t AX_PRIORITY_NODROP = 31;

constexpr uint16_t AX_PB_STATE_STOP = 0;
constexpr uint16_t AX_PB_STATE_RUN = 1;
constexpr uint16_t AX_PB_TYPE_NORMAL = 0;
constexpr uint16_t AX_PB_TYPE_STREAM = 1;
constexpr uint16_t AX_PB_FORMAT_ADPCM = 0x00;
constexpr uint16_t AX_PB_FORMAT_PCM16 = 0x0A;
constexpr uint16_t AX_PB_FORMAT_PCM8 = 0x19;
constexpr uint16_t AX_SRC_TYPE_NONE = 0;
constexpr uint16_t AX_SRC_TYPE_LINEAR = 1;
constexpr uint32_t AX_MODE_DPL2 = 2;
constexpr uint32_t AX_SYNC_USER_VE = 0x400;  // the owner changed the envelope

// Mix levels: 0x8000 is unity. Only the front pair (vL, vR) and aux bus B (the rear pair in mode
// 2) reach the output; the other buses are accepted and not mixed.
struct AXPBMIX {
  uint16_t vL, vR, vS;
  uint16_t vAuxAL, vAuxAR, vAuxAS;
  uint16_t vAuxBL, vAuxBR, vAuxBS;
};

struct AXPBVE {
  uint16_t currentVolume;  // 0..0x7FFF, 0x7FFF about unity
  int16_t currentDelta;    // added per output sample
};

// Addresses count in the format's unit: samples (PCM16), bytes (PCM8), nibbles (ADPCM). The end
// address is the last sample played (inclusive).
struct AXPBADDR {
  uint16_t loopFlag;
  uint16_t format;
  uint16_t loopAddressHi, loopAddressLo;
  uint16_t endAddressHi, endAddressLo;
  uint16_t currentAddressHi, currentAddressLo;
};

struct AXPBADPCM {
  uint16_t coef[16];  // 8 predictor pairs, signed
  uint16_t gain;      // PCM: 0x800 unity for 16-bit, 0x100 for 8-bit
  uint16_t pred_scale;
  uint16_t yn1, yn2;  // signed history
};

struct AXPBADPCMLOOP {
  uint16_t loop_pred_scale;
  uint16_t loop_yn1, loop_yn2;
};

// Resampling: a 16.16 ratio of source samples per output sample.
struct AXPBSRC {
  uint16_t ratioHi, ratioLo;
  uint16_t currentAddressFrac;
  uint16_t last_samples[4];
};

struct AXPB {
  uint16_t state;
  uint16_t type;
  uint16_t srcSelect;
  AXPBMIX mix;
  AXPBVE ve;
  AXPBADDR addr;
  AXPBADPCM adpcm;
  AXPBSRC src;
  AXPBADPCMLOOP adpcmLoop;
};

struct AXVPB;
using AXVoiceCallback = void (*)(void* vpb);
using AXUserCallback = void (*)();

struct AXVPB {
  uint32_t index;     // 0..63
  uint32_t priority;  // 0 free, 1..31 taken
  AXVoiceCallback callback;
  void* userContext;  // pointer-sized on the host
  uint32_t sync;
  AXPB pb;
};

void AXInit();
void AXQuit();
// 2: Dolby Pro Logic II (front = main bus, rear = aux bus B). Other modes mix front only.
void AXSetMode(uint32_t mode);
uint32_t AXGetMode();
// cb runs once per frame under the interrupt lock, after the frame is mixed and every
// parameter block written back. Returns the callback it replaces.
AXUserCallback AXRegisterCallback(AXUserCallback cb);

// A free voice, or one of lower priority taken from its owner through its callback (priority 31
// is never taken); null when none. The block is reset: stopped, type 0, zero mix, envelope
// 0x7FFF and 0, ratio 1.0. Null after AXQuit.
AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, void* userContext);
void AXFreeVoice(AXVPB* vpb);

// Setters copy into the parameter block; all are harmless on null and after AXQuit.
void AXSetVoiceSrcType(AXVPB* vpb, uint32_t type);
void AXSetVoiceSrc(AXVPB* vpb, const AXPBSRC* src);
// 0 holds the voice in place; ratios above AX_SRC_RATIO_MAX are clamped to it.
constexpr float AX_SRC_RATIO_MAX = 16.0f;
void AXSetVoiceSrcRatio(AXVPB* vpb, float ratio);
void AXSetVoiceMix(AXVPB* vpb, const AXPBMIX* mix);
void AXSetVoiceVe(AXVPB* vpb, const AXPBVE* ve);
void AXSetVoiceAdpcm(AXVPB* vpb, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* vpb, const AXPBADPCMLOOP* loop);
// Copies the address block; the decoder state and resampling phase stay (it is called mid-play).
void AXSetVoiceAddr(AXVPB* vpb, const AXPBADDR* addr);
void AXSetVoiceState(AXVPB* vpb, uint16_t state);
void AXSetVoiceType(AXVPB* vpb, uint16_t type);

// ---- host side of the stand-in ----
// 1 between AXInit and AXQuit.
int32_t AXHostIsOpen();
// Mixes one frame (under the interrupt lock) into out, 160 interleaved stereo pairs; silence when
// the mixer is closed. The output interface calls it for every frame of the time base; tests call
// it to step the mixer by hand.
void AXHostFrameRender(int16_t* out);
// Bus capture: after each mixed frame, fn gets the four buses (front left, front right, rear left,
// rear right), AX_FRAME_SAMPLES samples each, before the matrix. Null stops.
using AXHostBusCaptureFn = void (*)(const int32_t* const buses[4], void* ctx);
void AXHostBusCaptureSet(AXHostBusCaptureFn fn, void* ctx);
// Voices the mixer will hand out (1..64; tests shrink the pool).
void AXHostVoiceLimitSet(int limit);
// Takes the voice from its owner as a drop would (its callback runs), and frees it.
void AXHostVoiceDrop(AXVPB* vpb);
int AXHostVoicesFree();
// The stereo fold alone (front, rear buses in, interleaved stereo out), for tests and benchmarks.
void AXHostMatrixReset();
void AXHostMatrixRun(const int32_t* const buses[4], int16_t* out, int samples);
