// The audio module's script globals: the engine, the listener and 3-D refresh, sounds, songs and
// disc streams. Every operation but the engine's own does nothing while the engine is closed.
#include "Source/Audio/AudioLocal.h"
#include "Source/Script/ScriptCallIn.h"

// Connects script calls to the audio layer. The registration function at the end binds each C++
// function to a script name and a signature string, and the small wrappers before it cover the
// engine, the listener and the 3-D refresh. A listener or refresh call first asks whether the
// engine is open and then passes its arguments on unchanged. Nothing is stored or queued here, so
// a listener position sent before the engine is open is dropped and has to be sent again
// afterwards.
void VkeAudioEngineInit() {
  AudioEngineInit();
}

void VkeAudioEngineClose() {
  AudioEngineClose();
}

void VkeAudioEngineReset() {}

void VkeAudioListenerPosSet(const RwV3d* pos) {
  if (AudioEngineIsOpen()) AudioListenerPosSet(pos);
}

void VkeAudioListenerDirSet(const VkeQuat_* quat) {
  if (AudioEngineIsOpen()) AudioListenerDirSet(quat);
}

// Neither listener setter above calls this, so the refresh is a separate call for the script to
// make.
void VkeAudioPos3dRefresh() {
  if (AudioEngineIsOpen()) AudioPos3dRefresh();
}

void VkiAudioModuleRegister() {
  VkiScriptCallInReg(VkeAudioEngineInit, "VkgAudioEngineInit", "");
  VkiScriptCallInReg(VkeAudioEngineClose, "VkgAudioEngineClose", "");
  VkiScriptCallInReg(VkeAudioEngineReset, "VkgAudioEngineReset", "");
  VkiScriptCallInReg(VkeAudioListenerPosSet, "VkgAudioListenerPosSet", "v");
  VkiScriptCallInReg(VkeAudioListenerDirSet, "VkgAudioListenerDirSet", "q");
  VkiScriptCallInReg(VkeAudioPos3dRefresh, "VkgAudioPos3dRefresh", "");
  VkiScriptCallInReg(VkeAudioSoundPlay, "VkgAudioSoundPlay", "gfff>i");
  VkiScriptCallInReg(VkeAudioSoundPlay3d, "VkgAudioSoundPlay3d", "gffv>i");
  VkiScriptCallInReg(VkeAudioSoundPitchSet, "VkgAudioSoundPitchSet", "if");
  VkiScriptCallInReg(VkeAudioSoundVolumeSet, "VkgAudioSoundVolumeSet", "if");
  VkiScriptCallInReg(VkeAudioSoundPosSet, "VkgAudioSoundPosSet", "iv");
  VkiScriptCallInReg(VkeAudioSoundStop, "VkgAudioSoundStop", "i");
  VkiScriptCallInReg(VkeAudioSoundValidChk, "VkgAudioSoundValidChk", "i>?");
  VkiScriptCallInReg(VkeAudioSongPlay, "VkgAudioSongPlay", "Ig");
  VkiScriptCallInReg(VkeAudioSongFixTimePlay, "VkgAudioSongFixTimePlay", "IgI");
  VkiScriptCallInReg(VkeAudioSongStop, "VkgAudioSongStop", "I");
  VkiScriptCallInReg(VkeAudioSongVolumeSet, "VkgAudioSongVolumeSet", "If");
  // Reads as two uint32_t arguments, slot and channel, with a float result.
  VkiScriptCallInReg(VkeAudioSongChannelVolGet, "VkgAudioSongChannelVolGet", "II>f");
  VkiScriptCallInReg(VkeAudioSongChannelVolSet, "VkgAudioSongChannelVolSet", "IIf");
  VkiScriptCallInReg(VkeAudioSongBendRangeSet, "VkgAudioSongBendRangeSet", "IIII");
  VkiScriptCallInReg(VkeAudioSongPos3dEnable, "VkgAudioSongPos3dEnable", "I?");
  VkiScriptCallInReg(VkeAudioSongPosSet, "VkgAudioSongPosSet", "Iv");
  VkiScriptCallInReg(VkeAudioStreamActiveOpen, "VkgAudioStreamActiveOpen", "g");
  VkiScriptCallInReg(VkeAudioStreamActiveClose, "VkgAudioStreamActiveClose", "");
  VkiScriptCallInReg(VkeAudioStreamChainListReset, "VkgAudioStreamChainListReset", "");
  VkiScriptCallInReg(VkeAudioStreamChainListAdd, "VkgAudioStreamChainListAdd", "g");
  // Two floats, volume and pitch, go in and an int32_t stream id comes out, which is -1 on a
  // closed engine.
  VkiScriptCallInReg(VkeAudioStreamChainListPlay, "VkgAudioStreamChainListPlay", "ff>i");
  VkiScriptCallInReg(VkeAudioStreamPlay, "VkgAudioStreamPlay", "gff>i");
  VkiScriptCallInReg(VkeAudioStreamStop, "VkgAudioStreamStop", "i");
  VkiScriptCallInReg(VkeAudioStreamPause, "VkgAudioStreamPause", "i");
  VkiScriptCallInReg(VkeAudioStreamResume, "VkgAudioStreamResume", "i");
  VkiScriptCallInReg(VkeAudioStreamVolumeSet, "VkgAudioStreamVolumeSet", "if");
  VkiScriptCallInReg(VkeAudioStreamValidChk, "VkgAudioStreamValidChk", "i>?");
  VkiScriptCallInReg(VkeAudioStreamAllPause, "VkgAudioStreamAllPause", "");
  VkiScriptCallInReg(VkeAudioStreamAllResume, "VkgAudioStreamAllResume", "");
  VkiScriptCallInReg(VkeAudioStreamAllStop, "VkgAudioStreamAllStop", "");
  VkiScriptCallInReg(VkeAudioStreamModuleRefresh, "VkgAudioStreamModuleRefresh", "");
  VkiScriptCallInReg(VkeAudioStreamModuleServiceStart, "VkgAudioStreamModuleServiceStart", "");
  VkiScriptCallInReg(VkeAudioStreamModuleServiceStop, "VkgAudioStreamModuleServiceStop", "");
}
