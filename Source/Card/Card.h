// The Card module's interface to the rest of the engine: boot, registration and the idle gate.
#pragma once

#include <cstdint>

void VkiCardModuleBoot();
void VkiCardModuleQuit();
void VkiCardModuleRegister();

// The shell asks once per present before it resets the console: 0 for the first ten calls after
// card activity (a job begun, or a refresh that found one running), 1 after that.
int32_t VkiCardStatusIdleChk();

struct RwV2d;
struct RwV3d;

// Script-facing operations. Buffer writes are taken while a write is open, reads after a
// completed read; refused ones answer 0 (reads their zero value). Booleans are 1 or 0.
int32_t VkeCardBufferWriteInt8(int8_t value);
int32_t VkeCardBufferWriteUInt8(uint8_t value);
int32_t VkeCardBufferWriteInt16(int16_t value);
int32_t VkeCardBufferWriteUInt16(uint16_t value);
int32_t VkeCardBufferWriteInt32(int32_t value);
int32_t VkeCardBufferWriteUInt32(uint32_t value);
int32_t VkeCardBufferWriteReal(float value);
// Keeps the pointer's low 32 bits: such a value means nothing once read back in another run.
int32_t VkeCardBufferWriteAddress(void* value);
int32_t VkeCardBufferWriteV2d(const RwV2d* value);
int32_t VkeCardBufferWriteV3d(const RwV3d* value);
int32_t VkeCardBufferWriteStr(const char* text);
int32_t VkeCardBufferWriteStrFixLength(const char* text, uint32_t length);
int8_t VkeCardBufferReadInt8();
uint8_t VkeCardBufferReadUInt8();
int16_t VkeCardBufferReadInt16();
uint16_t VkeCardBufferReadUInt16();
int32_t VkeCardBufferReadInt32();
uint32_t VkeCardBufferReadUInt32();
float VkeCardBufferReadReal();
void* VkeCardBufferReadAddress();
// A record of the operation's own, zeroed when the read fails.
const RwV2d* VkeCardBufferReadV2d();
const RwV3d* VkeCardBufferReadV3d();
// The operation's own 256-byte buffer, valid until its next call.
const char* VkeCardBufferReadStr();
const char* VkeCardBufferReadStrFixLength(uint32_t length);
int32_t VkeCardBufferRewind();
int32_t VkeCardBufferFree();

void VkeCardSysRefresh();
int32_t VkeCardSysSlotAccessBegin(int32_t slot);
int32_t VkeCardSysSlotAccessedChk();
int32_t VkeCardSysReadBegin(uint32_t guidCard, const char* name);
int32_t VkeCardSysReadEndChk();
int32_t VkeCardSysWritePrepare();
int32_t VkeCardSysWriteBegin(uint32_t guidCard, const char* name, uint32_t maximum);
int32_t VkeCardSysWriteEndChk();
int32_t VkeCardSysRemoveDirBegin(uint32_t guidCard);
int32_t VkeCardSysRemoveDirEndChk();
int32_t VkeCardSysFormatBegin();
int32_t VkeCardSysFormatEndChk();
int32_t VkeCardSysFormattedChk();
int32_t VkeCardResultGet();
void VkeCardResultReset();
void VkeCardStateReset();

uint32_t VkeCardSysSizeFreeGet();
uint32_t VkeCardSysSizeFileGet(uint32_t guidCard, const char* name);
uint32_t VkeCardSysSizeSystemGet(uint32_t guidCard);
uint32_t VkeCardSysSlotSizeFreeGet(int32_t slot);
int32_t VkeCardSysSlotQtyGet();
int32_t VkeCardSysSlotValidChk(int32_t slot);
int32_t VkeCardSysSlotUnFormat(int32_t slot);
void VkeCardSysSlotChangeLock(int32_t slot);
void VkeCardSysSlotChangeUnLock(int32_t slot);
void VkeCardSysSerialIdSave(uint32_t index);
void VkeCardSysSerialIdClear(uint32_t index);
int32_t VkeCardSysSerialIdChk(uint32_t index);
void VkeCardSysTitle1Set(uint32_t guidCard, const char* text);
void VkeCardSysTitle2Set(uint32_t guidCard, const char* text);
