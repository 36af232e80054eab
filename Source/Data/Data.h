// Data tables: grids of 4-byte cells read and written by scripts through typed views.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiDataModuleBoot();
void VkiDataModuleQuit();
void VkiDataModuleRegister();

// Getters give 0 (0.0, a null colour or address) for a table that is not loaded or a cell outside
// it; setters then do nothing. Narrow views use the cell's first bytes (cells stay big-endian).
int32_t VkeDataBoolGet(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataBoolSet(uint32_t guid, uint32_t row, uint32_t col, int32_t value);
int32_t VkeDataInt32Get(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataInt32Set(uint32_t guid, uint32_t row, uint32_t col, int32_t value);
uint32_t VkeDataUInt32Get(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataUInt32Set(uint32_t guid, uint32_t row, uint32_t col, uint32_t value);
int16_t VkeDataInt16Get(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataInt16Set(uint32_t guid, uint32_t row, uint32_t col, int16_t value);
uint16_t VkeDataUInt16Get(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataUInt16Set(uint32_t guid, uint32_t row, uint32_t col, uint16_t value);
int8_t VkeDataInt8Get(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataInt8Set(uint32_t guid, uint32_t row, uint32_t col, int8_t value);
uint8_t VkeDataUInt8Get(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataUInt8Set(uint32_t guid, uint32_t row, uint32_t col, uint8_t value);
float VkeDataRealGet(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataRealSet(uint32_t guid, uint32_t row, uint32_t col, float value);
// The cell itself, viewed as a colour.
RwRGBA* VkeDataRgbaGet(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataRgbaSet(uint32_t guid, uint32_t row, uint32_t col, const RwRGBA* value);
uint32_t VkeDataGuidGet(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataGuidSet(uint32_t guid, uint32_t row, uint32_t col, uint32_t value);
// Address cells hold a 32-bit token of an engine-issued pointer: a 4-byte cell cannot hold a host
// pointer, and scripts must not be able to turn numbers into pointers. Unknown tokens give null.
void* VkeDataVoidGet(uint32_t guid, uint32_t row, uint32_t col);
void VkeDataVoidSet(uint32_t guid, uint32_t row, uint32_t col, void* value);
