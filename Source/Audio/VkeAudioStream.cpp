// Disc-stream globals: the active stream file, chains and plays, stream ids, and the disc side's
// per-frame step. Every call on a closed engine does nothing (or returns -1 or false).
#include "Source/Audio/AudioLocal.h"

// Passes script requests to the disc-stream layer. A script opens a stream file, builds a chain of
// chunks or plays a single one, and gets back a stream id. Later calls turn that id into a slot,
// and an id without a slot is ignored. Pauses carry a script reason, and resuming clears that same
// reason.
void VkeAudioStreamActiveOpen(uint32_t guid) {
  if (!AudioEngineIsOpen()) return;
  AudioRec_* audio = AudioGet(guid);
  // A guid that is not loaded, or is audio of another type, gives a null record, and the open call
  // is still made with it.
  AudioStreamRec_* s =
      audio != nullptr && audio->typeFlag == AUDIO_TYPE_STREAM ? &audio->type.streamRec : nullptr;
  AudioStreamSysActiveOpen(s, guid);
}

void VkeAudioStreamActiveClose() {
  if (AudioEngineIsOpen()) AudioStreamSysActiveClose();
}

void VkeAudioStreamChainListReset() {
  if (AudioEngineIsOpen()) AudioStreamChainListReset();
}

void VkeAudioStreamChainListAdd(uint32_t chunkGuid) {
  if (AudioEngineIsOpen()) AudioStreamChainListAdd(chunkGuid);
}

int32_t VkeAudioStreamChainListPlay(float volume, float pitch) {
  return AudioEngineIsOpen() ? AudioStreamChainListPlay(volume, pitch) : -1;
}

int32_t VkeAudioStreamPlay(uint32_t chunkGuid, float volume, float pitch) {
  if (!AudioEngineIsOpen()) return -1;
  // A single play is a chain of one chunk built on the shared chain list, so it discards any chain
  // a script was still putting together.
  AudioStreamChainListReset();
  AudioStreamChainListAdd(chunkGuid);
  return AudioStreamChainListPlay(volume, pitch);
}

void VkeAudioStreamStop(int32_t streamId) {
  if (AudioStreamStruct_* s = AudioStreamSlotGet(streamId)) AudioStreamExitSet(s);
}

void VkeAudioStreamPause(int32_t streamId) {
  if (AudioStreamStruct_* s = AudioStreamSlotGet(streamId)) AudioStreamPauseSet(s, AUDIO_PAUSE_REASON_SCRIPT);
}

void VkeAudioStreamResume(int32_t streamId) {
  if (AudioStreamStruct_* s = AudioStreamSlotGet(streamId))
    AudioStreamPauseClear(s, AUDIO_PAUSE_REASON_SCRIPT);
}

void VkeAudioStreamVolumeSet(int32_t streamId, float volume) {
  AudioStreamStruct_* s = AudioStreamSlotGet(streamId);
  if (s == nullptr) return;
  // The mapped volume is stored in the slot first, because the apply step receives only the slot.
  s->volume = AudioVolumeMap(volume);
  AudioStreamSysVoiceVolumeApply(s);
}

// True while a slot with the id is in use.
bool VkeAudioStreamValidChk(int32_t streamId) {
  if (!AudioEngineIsOpen() || mAudioStreamArr == nullptr) return false;
  for (uint32_t i = 0; i < mAudioStreamCnt; ++i) {
    // The id alone is not enough: the slot must also be in use, so an id left behind in a free
    // slot does not count.
    if (mAudioStreamArr[i].id == streamId && mAudioStreamArr[i].inUse.load() != 0) return true;
  }
  return false;
}

void VkeAudioStreamAllPause() {
  AudioStreamAllPause(AUDIO_PAUSE_REASON_SCRIPT);
}

void VkeAudioStreamAllResume() {
  AudioStreamAllResume(AUDIO_PAUSE_REASON_SCRIPT);
}

void VkeAudioStreamAllStop() {
  AudioStreamAllStop();
}

void VkeAudioStreamModuleRefresh() {
  if (AudioEngineIsOpen()) AudioStreamSysRefresh();
}

void VkeAudioStreamModuleServiceStart() {}

void VkeAudioStreamModuleServiceStop() {}
