// Audio members (module 3): their load and unload callbacks, the engine's open and close, the
// module's boot and quit, the disc-error halt, and the module's allocation helpers.
#include "Source/Audio/Audio.h"

#include <cstdlib>

#include "Base/Log.h"

#include "Source/Audio/AudioLocal.h"
#include "Source/Common/BeStream.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

// Loads and frees audio members from a world stream and keeps the open bit that gates the engine.
// A load reads the fixed head, fills a cleared record, lets the kind byte pick the creator that
// reads the rest, and files the member last, so a lookup never finds one half built. Both
// allocation pairs share one failure countdown. Module boot leaves the engine closed; opening it
// is a separate step, and module quit closes it before audio memory and the output go.
uint32_t mAudioEngineFlags = 0;
uint32_t mSongSlotCount = 0;
uint32_t mAudioStreamCnt = 0;
uint32_t mAudioStreamBuffCnt = 0;

namespace {

int32_t gFailAfter = -1;

// Counts down once per allocation: with a skip of 2 the calls see 2, 1, 0, so the third fails and
// leaves -1, after which allocations succeed again.
bool AllocFails() {
  if (gFailAfter < 0) return false;
  return gFailAfter-- == 0;
}

struct AudioIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
};

bool AudioIoRead(RwStream* stream, uint8_t* type, AudioIoRec_* io) {
  BeStreamReader r(stream);
  *type = r.U8();
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  return r.Ok();
}

// Also undoes a failed load, so the kind destroyers must accept a record whose creator stopped
// early, with untouched fields still zero.
void AudioDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  auto* audio = reinterpret_cast<AudioRec_*>(hdr);
  switch (audio->typeFlag) {
    case AUDIO_TYPE_SONG:
      AudioSongDestroy(audio);
      break;
    case AUDIO_TYPE_SOUND:
      AudioSoundDestroy(&audio->type.soundRec);
      break;
    case AUDIO_TYPE_STREAM:
      AudioStreamDestroy(audio);
      break;
    default:
      break;
  }
  AudioMemFree(audio);
}

// The kind's bytes consumed, 0 on failure; a kind byte of 3 or more has no kind data.
uint32_t AudioKindCreate(AudioRec_* audio, RwStream* stream, bool* ok) {
  uint32_t used = 0;
  switch (audio->typeFlag) {
    case AUDIO_TYPE_SONG:
      used = AudioSongCreate(audio, stream);
      break;
    case AUDIO_TYPE_SOUND:
      used = AudioSoundCreate(&audio->type.soundRec, stream);
      break;
    case AUDIO_TYPE_STREAM:
      used = AudioStreamCreate(audio, stream);
      break;
    default:
      // Leaves *ok true, which tells this 0 from a failed creator's: a member of kind 7 loads and
      // reports just the 9 bytes of its head.
      return 0;
  }
  *ok = used != 0;
  return used;
}

uint32_t AudioCreate(RwStream* stream) {
  uint8_t type = 0;
  AudioIoRec_ io;
  if (!AudioIoRead(stream, &type, &io)) return 0;
  auto* audio = static_cast<AudioRec_*>(AudioMemAlloc(sizeof(AudioRec_)));
  if (audio == nullptr) return 0;
  audio->objHdrRec.module = VKE_MODULE_ID_AUDIO;
  audio->objHdrRec.guidObj = io.guidObj;
  audio->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  audio->typeFlag = type;
  bool ok = true;
  uint32_t used = AudioKindCreate(audio, stream, &ok);
  if (!ok) {
    VkLog(VK_LOG_ERROR, "audio: member 0x%04x (kind %u) failed to load\n", io.guidObj, type);
    AudioDestroy(&audio->objHdrRec);
    return 0;
  }
  VkiWorldMbrSet(&audio->objHdrRec);
  return AUDIO_IO_SIZE + used;
}

const VkiWorldMbrIoRec_ kAudioIo = {AudioCreate, AudioDestroy};

}  // namespace

// ===================== Allocation

void* AudioMemAlloc(uint32_t bytes) {
  return AllocFails() ? nullptr : VkiShellMemCalloc(1, bytes);
}

void AudioMemFree(void* p) {
  VkiShellMemFree(p);
}

void* AudioRtAlloc(uint32_t bytes) {
  return AllocFails() ? nullptr : std::malloc(bytes);
}

void AudioRtFree(void* p) {
  std::free(p);
}

void AudioAllocFailAfterSet(int32_t skip) {
  gFailAfter = skip;
}

AudioRec_* AudioGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_AUDIO) return nullptr;
  // The cast holds because the header is the record's first field.
  return reinterpret_cast<AudioRec_*>(hdr);
}

// ===================== The engine

bool AudioEngineIsOpen() {
  return (mAudioEngineFlags & AUDIO_ENGINE_OPEN) != 0;
}

void AudioEngineInit() {
  // A second open changes nothing, so the listener and the running kernels survive it.
  if (AudioEngineIsOpen()) return;
  mAudioListener = AudioListenerStruct_{};
  mAudioListener.quat.real = 1.0f;  // the identity: all four 0 would be no rotation at all
  mSongSlotCount = 1;
  mAudioStreamCnt = 4;
  mAudioStreamBuffCnt = 8;
  AudioSongKernelStart();
  AudioSoundKernelStart();
  AudioStreamKernelStart();
  mAudioEngineFlags |= AUDIO_ENGINE_OPEN;
  AudioSysWaveOutOpen();
  AudioVoiceInit();
}

void AudioEngineClose() {
  if (!AudioEngineIsOpen()) return;
  // Cleared before the teardown, so AudioEngineIsOpen already answers false while the kernels shut
  // down.
  mAudioEngineFlags &= ~AUDIO_ENGINE_OPEN;
  AudioSysWaveOutClose();
  AudioSongKernelShutdown();
  AudioSoundKernelShutdown();
  AudioStreamKernelShutdown();
  AudioVoiceClose();
}

// ===================== Module

void VkiAudioModuleBoot() {
  AudioSysBoot();
  AudioAramInit();
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_AUDIO, &kAudioIo);
  mAudioEngineFlags = 0;
}

void VkiAudioModuleQuit() {
  AudioEngineClose();
  AudioAramQuit();
  AudioSysQuit();
}

// Halting has its own reason bit, so the resume after it doesn't lift a pause set for the script
// reason.
void VkiAudioAllHalt() {
  AudioStreamAllPause(AUDIO_PAUSE_REASON_HALT);
}

void VkiAudioAllResume() {
  AudioStreamAllResume(AUDIO_PAUSE_REASON_HALT);
}

uint32_t VkiAudioAramAlloc(uint32_t size) {
  return AudioAramAlloc(size);
}

void VkiAudioAramFree(uint32_t addr) {
  AudioAramFree(addr);
}
