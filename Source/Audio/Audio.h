// The audio module's interface: boot, quit and registration, the disc-error halt, the audio
// memory allocator other modules use, and the script-facing operations.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"
#include "Source/Common/VkeTypes.h"

void VkiAudioModuleBoot();
void VkiAudioModuleQuit();
void VkiAudioModuleRegister();

// Pause reason 1 on every active disc stream while a disc error lasts; songs and sounds play on.
// Safe while the engine is closed.
void VkiAudioAllHalt();
void VkiAudioAllResume();

// Audio memory above the engine heap's paged area, in blocks of 32 bytes: a byte address, or 0
// when none is free. The movie player hands this pair to its codec's sound output; call them from
// the main thread or with interrupts masked.
uint32_t VkiAudioAramAlloc(uint32_t size);
void VkiAudioAramFree(uint32_t addr);

// ===================== Script-facing operations (globals "Vkg" + the name after "Vke")

void VkeAudioEngineInit();
void VkeAudioEngineClose();
void VkeAudioEngineReset();
void VkeAudioListenerPosSet(const RwV3d* pos);
void VkeAudioListenerDirSet(const VkeQuat_* quat);
void VkeAudioPos3dRefresh();
int32_t VkeAudioSoundPlay(uint32_t guid, float volume, float pitch, float pan);
int32_t VkeAudioSoundPlay3d(uint32_t guid, float volume, float pitch, const RwV3d* pos);
void VkeAudioSoundPitchSet(int32_t playId, float pitch);
void VkeAudioSoundVolumeSet(int32_t playId, float volume);
void VkeAudioSoundPosSet(int32_t playId, const RwV3d* pos);
void VkeAudioSoundStop(int32_t playId);
bool VkeAudioSoundValidChk(int32_t playId);

void VkeAudioSongPlay(uint32_t slot, uint32_t guid);
void VkeAudioSongFixTimePlay(uint32_t slot, uint32_t guid, uint32_t usec);
void VkeAudioSongStop(uint32_t slot);
void VkeAudioSongVolumeSet(uint32_t slot, float volume);
float VkeAudioSongChannelVolGet(uint32_t slot, uint32_t channel);
void VkeAudioSongChannelVolSet(uint32_t slot, uint32_t channel, float volume);
void VkeAudioSongBendRangeSet(uint32_t slot, uint32_t channel, uint32_t upper, uint32_t lower);
void VkeAudioSongPos3dEnable(uint32_t slot, bool enable);
void VkeAudioSongPosSet(uint32_t slot, const RwV3d* pos);

void VkeAudioStreamActiveOpen(uint32_t guid);
void VkeAudioStreamActiveClose();
void VkeAudioStreamChainListReset();
void VkeAudioStreamChainListAdd(uint32_t guid);
int32_t VkeAudioStreamChainListPlay(float volume, float pan);
int32_t VkeAudioStreamPlay(uint32_t guid, float volume, float pan);
void VkeAudioStreamStop(int32_t streamId);
void VkeAudioStreamPause(int32_t streamId);
void VkeAudioStreamResume(int32_t streamId);
void VkeAudioStreamVolumeSet(int32_t streamId, float volume);
bool VkeAudioStreamValidChk(int32_t streamId);
void VkeAudioStreamAllPause();
void VkeAudioStreamAllResume();
void VkeAudioStreamAllStop();
void VkeAudioStreamModuleRefresh();
void VkeAudioStreamModuleServiceStart();
void VkeAudioStreamModuleServiceStop();
