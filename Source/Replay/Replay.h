// Replays: four recorders of frame-time steps, controller values and script data in circular bit
// streams with markers, and playback that drives the clock and restores the controls.
#pragma once

#include <cstdint>

void VkiReplayModuleBoot();
void VkiReplayModuleQuit();
void VkiReplayModuleRegister();

// Recorder indices run 0 to 3; any other index does nothing and gives 0 or false.
void VkeReplayInputDevAdd(uint32_t recorder, void* devId);
void VkeReplayInputDevCtrlAdd(uint32_t recorder, void* devId, void* ctrlId);
bool VkeReplayRecorderInit(uint32_t recorder, uint32_t frameCnt, uint32_t dataBitPerFrame);
void VkeReplayRecorderUnInit(uint32_t recorder);
void VkeReplayRecorderRecordStart(uint32_t recorder);
// On the recorder that plays back this stops the playback.
void VkeReplayRecorderRecordStop(uint32_t recorder);
void VkeReplayMarkerInsert(uint32_t recorder, uint32_t suite, uint8_t marker);
bool VkeReplayMarkerSeek(uint32_t recorder, uint8_t marker);
void VkeReplayRecorderPlaybackStart(uint32_t recorder, uint32_t suite);
void VkeReplayRecorderPlaybackStop();
bool VkeReplayRecorderPlaybackEndChk(uint32_t recorder);
// Records or plays one frame on every initialised recorder. Scripts record and retrieve their own
// data after it, in the same order.
void VkeReplayModuleRefresh();
// The values the playing recorder restored; 0.0 without playback.
float VkeReplayInputDevCtrlValCurGet(void* devId, void* ctrlId);
float VkeReplayInputDevCtrlValPrevGet(void* devId, void* ctrlId);
float VkeReplayInputDevCtrlValChgGet(void* devId, void* ctrlId);
// n from 1 to 32; any other width records nothing and retrieves 0.
void VkeReplayDataBitIntRecord(uint32_t recorder, int32_t value, uint8_t n);
int32_t VkeReplayDataBitIntRetrieve(uint32_t recorder, uint8_t n);
void VkeReplayDataBitUIntRecord(uint32_t recorder, uint32_t value, uint8_t n);
uint32_t VkeReplayDataBitUIntRetrieve(uint32_t recorder, uint8_t n);
void VkeReplayDataBoolRecord(uint32_t recorder, bool value);
bool VkeReplayDataBoolRetrieve(uint32_t recorder);
void VkeReplayDataRealRecord(uint32_t recorder, float value);
float VkeReplayDataRealRetrieve(uint32_t recorder);
