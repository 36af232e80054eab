// Weak defaults for the audio module's disc streams, which arrive with their own work: their
// members fail to load with an error naming the member, their kernels and pauses do nothing
// (reported to a test trace), and their globals give the closed engine's answers. The
// real definitions replace these; delete each default then.
#include "Base/Log.h"
#include "Source/Audio/AudioLocal.h"

namespace {
AudioExternTraceFn gTrace = nullptr;
void Trace(AudioExternCall_ call, uint32_t arg) {
  if (gTrace != nullptr) gTrace(call, arg);
}
}  // namespace

AudioExternTraceFn AudioExternTraceSet(AudioExternTraceFn fn) {
  AudioExternTraceFn old = gTrace;
  gTrace = fn;
  return old;
}

#define AUDIO_WEAK __attribute__((weak))

AUDIO_WEAK uint32_t AudioStreamCreate(AudioRec_* audio, RwStream*) {
  VkLog(VK_LOG_ERROR, "audio: member 0x%04x is a stream index; streams are not supported yet\n",
        audio->objHdrRec.guidObj);
  return 0;
}
AUDIO_WEAK void AudioStreamDestroy(AudioRec_*) {}
AUDIO_WEAK void AudioStreamKernelStart() {
  Trace(AUDIO_EXTERN_STREAM_KERNEL_START, 0);
}
AUDIO_WEAK void AudioStreamKernelShutdown() {
  Trace(AUDIO_EXTERN_STREAM_KERNEL_SHUTDOWN, 0);
}
AUDIO_WEAK void AudioStreamAllPause(uint32_t reason) {
  Trace(AUDIO_EXTERN_STREAM_ALL_PAUSE, reason);
}
AUDIO_WEAK void AudioStreamAllResume(uint32_t reason) {
  Trace(AUDIO_EXTERN_STREAM_ALL_RESUME, reason);
}

AUDIO_WEAK void VkeAudioStreamActiveOpen(uint32_t) {}
AUDIO_WEAK void VkeAudioStreamActiveClose() {}
AUDIO_WEAK void VkeAudioStreamChainListReset() {}
AUDIO_WEAK void VkeAudioStreamChainListAdd(uint32_t) {}
AUDIO_WEAK int32_t VkeAudioStreamChainListPlay(float, float) {
  return -1;
}
AUDIO_WEAK int32_t VkeAudioStreamPlay(uint32_t, float, float) {
  return -1;
}
AUDIO_WEAK void VkeAudioStreamStop(int32_t) {}
AUDIO_WEAK void VkeAudioStreamPause(int32_t) {}
AUDIO_WEAK void VkeAudioStreamResume(int32_t) {}
AUDIO_WEAK void VkeAudioStreamVolumeSet(int32_t, float) {}
AUDIO_WEAK bool VkeAudioStreamValidChk(int32_t) {
  return false;
}
AUDIO_WEAK void VkeAudioStreamAllPause() {}
AUDIO_WEAK void VkeAudioStreamAllResume() {}
AUDIO_WEAK void VkeAudioStreamAllStop() {}
AUDIO_WEAK void VkeAudioStreamModuleRefresh() {}
AUDIO_WEAK void VkeAudioStreamModuleServiceStart() {}
AUDIO_WEAK void VkeAudioStreamModuleServiceStop() {}
