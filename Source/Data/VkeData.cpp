// The data table's typed cell views and their 22 script globals.
#include <bit>
#include <unordered_map>

#include "Base/BeReader.h"
#include "Base/Handle.h"
#include "Source/Data/Data.h"
#include "Source/Data/DataLocal.h"
#include "Source/Script/ScriptCallIn.h"

namespace {

// Gives scripts typed views of the 4-byte cells in data tables. Integer, bool, real and identifier
// accessors go through helpers that load or store four, two or one bytes and fetch the cell from
// DataCellGet on each call, so an absent cell reads as 0 and swallows a write. Colours use the
// cell's bytes directly. Pointers are swapped for 32-bit tokens, kept in a handle table and a
// reverse map that have to stay in step. VkiDataModuleRegister publishes the accessors to scripts.
VkHandleTable gVoidTokens;
std::unordered_map<const void*, uint32_t> gVoidTokenOf;  // one token per pointer, reused

uint32_t Word(uint32_t guid, uint32_t row, uint32_t col) {
  const uint8_t* cell = DataCellGet(guid, row, col);
  return cell != nullptr ? BeLoadU32(cell) : 0;
}

void WordSet(uint32_t guid, uint32_t row, uint32_t col, uint32_t value) {
  uint8_t* cell = DataCellGet(guid, row, col);
  if (cell != nullptr) BeStoreU32(cell, value);
}

// Takes the first two bytes: for a cell holding 12 34 56 78 in hex, Word gives 0x12345678, Half
// 0x1234 and Byte 0x12. A small number stored as a full word is therefore not seen here: 5 written
// by WordSet reads as 0.
uint16_t Half(uint32_t guid, uint32_t row, uint32_t col) {
  const uint8_t* cell = DataCellGet(guid, row, col);
  return cell != nullptr ? BeLoadU16(cell) : 0;
}

// Bytes 2 and 3 keep what they held: writing 1 over a word of 5 leaves 00 01 00 05, which Word
// reads as 65541.
void HalfSet(uint32_t guid, uint32_t row, uint32_t col, uint16_t value) {
  uint8_t* cell = DataCellGet(guid, row, col);
  if (cell != nullptr) BeStoreU16(cell, value);
}

uint8_t Byte(uint32_t guid, uint32_t row, uint32_t col) {
  const uint8_t* cell = DataCellGet(guid, row, col);
  return cell != nullptr ? cell[0] : 0;
}

void ByteSet(uint32_t guid, uint32_t row, uint32_t col, uint8_t value) {
  uint8_t* cell = DataCellGet(guid, row, col);
  if (cell != nullptr) cell[0] = value;
}

uint32_t VoidToken(void* ptr) {
  if (ptr == nullptr) return 0;
  auto it = gVoidTokenOf.find(ptr);
  // A remembered token is reused only while it still resolves to this pointer; otherwise a new one
  // is issued and takes its place in the map.
  if (it != gVoidTokenOf.end() && gVoidTokens.Resolve(it->second) == ptr) return it->second;
  uint32_t token = gVoidTokens.Issue(ptr);
  gVoidTokenOf[ptr] = token;
  return token;
}

}  // namespace

int32_t VkeDataBoolGet(uint32_t guid, uint32_t row, uint32_t col) {
  // Any non-zero word gives 1, whichever view wrote it.
  return Word(guid, row, col) != 0;
}
void VkeDataBoolSet(uint32_t guid, uint32_t row, uint32_t col, int32_t value) {
  WordSet(guid, row, col, value != 0);
}
int32_t VkeDataInt32Get(uint32_t guid, uint32_t row, uint32_t col) {
  return static_cast<int32_t>(Word(guid, row, col));
}
void VkeDataInt32Set(uint32_t guid, uint32_t row, uint32_t col, int32_t value) {
  WordSet(guid, row, col, static_cast<uint32_t>(value));
}
uint32_t VkeDataUInt32Get(uint32_t guid, uint32_t row, uint32_t col) {
  return Word(guid, row, col);
}
void VkeDataUInt32Set(uint32_t guid, uint32_t row, uint32_t col, uint32_t value) {
  WordSet(guid, row, col, value);
}
int16_t VkeDataInt16Get(uint32_t guid, uint32_t row, uint32_t col) {
  return static_cast<int16_t>(Half(guid, row, col));
}
void VkeDataInt16Set(uint32_t guid, uint32_t row, uint32_t col, int16_t value) {
  // The cast keeps the bit pattern: -2 is stored as FF FE, and the getter's cast turns it back
  // into -2.
  HalfSet(guid, row, col, static_cast<uint16_t>(value));
}
uint16_t VkeDataUInt16Get(uint32_t guid, uint32_t row, uint32_t col) {
  return Half(guid, row, col);
}
void VkeDataUInt16Set(uint32_t guid, uint32_t row, uint32_t col, uint16_t value) {
  HalfSet(guid, row, col, value);
}
int8_t VkeDataInt8Get(uint32_t guid, uint32_t row, uint32_t col) {
  return static_cast<int8_t>(Byte(guid, row, col));
}
void VkeDataInt8Set(uint32_t guid, uint32_t row, uint32_t col, int8_t value) {
  ByteSet(guid, row, col, static_cast<uint8_t>(value));
}
uint8_t VkeDataUInt8Get(uint32_t guid, uint32_t row, uint32_t col) {
  return Byte(guid, row, col);
}
void VkeDataUInt8Set(uint32_t guid, uint32_t row, uint32_t col, uint8_t value) {
  ByteSet(guid, row, col, value);
}
float VkeDataRealGet(uint32_t guid, uint32_t row, uint32_t col) {
  // The bits are reinterpreted, not converted: 1.0 is the word 0x3F800000, which the Int32 view
  // reads as 1065353216.
  return std::bit_cast<float>(Word(guid, row, col));
}
void VkeDataRealSet(uint32_t guid, uint32_t row, uint32_t col, float value) {
  WordSet(guid, row, col, std::bit_cast<uint32_t>(value));
}

// The colour's bytes are the cell's bytes in order, so the cell itself serves as the record.
RwRGBA* VkeDataRgbaGet(uint32_t guid, uint32_t row, uint32_t col) {
  // The pointer leads into the table's own storage: a write through it changes the cell, and it
  // must not be used after the table is unloaded.
  return reinterpret_cast<RwRGBA*>(DataCellGet(guid, row, col));
}

void VkeDataRgbaSet(uint32_t guid, uint32_t row, uint32_t col, const RwRGBA* value) {
  uint8_t* cell = DataCellGet(guid, row, col);
  if (cell == nullptr || value == nullptr) return;
  // Copied byte by byte, so the host's byte order plays no part.
  cell[0] = value->red;
  cell[1] = value->green;
  cell[2] = value->blue;
  cell[3] = value->alpha;
}

uint32_t VkeDataGuidGet(uint32_t guid, uint32_t row, uint32_t col) {
  return Word(guid, row, col);
}
void VkeDataGuidSet(uint32_t guid, uint32_t row, uint32_t col, uint32_t value) {
  WordSet(guid, row, col, value);
}
void* VkeDataVoidGet(uint32_t guid, uint32_t row, uint32_t col) {
  // An absent cell reads as word 0, which is also how a null pointer is stored.
  return gVoidTokens.Resolve(Word(guid, row, col));
}
void VkeDataVoidSet(uint32_t guid, uint32_t row, uint32_t col, void* value) {
  // The cell is looked up first so that no token is issued for a write that would go nowhere.
  if (DataCellGet(guid, row, col) != nullptr) WordSet(guid, row, col, VoidToken(value));
}

// Each signature has to match its function's parameters in order: g for the table, II for row and
// column, then the value's letter in a setter, or > and the result's letter in a getter.
void VkiDataModuleRegister() {
  VkiScriptCallInReg(VkeDataBoolGet, "VkgDataBoolGet", "gII>?");
  VkiScriptCallInReg(VkeDataBoolSet, "VkgDataBoolSet", "gII?");
  VkiScriptCallInReg(VkeDataInt32Get, "VkgDataInt32Get", "gII>i");
  VkiScriptCallInReg(VkeDataInt32Set, "VkgDataInt32Set", "gIIi");
  VkiScriptCallInReg(VkeDataUInt32Get, "VkgDataUInt32Get", "gII>I");
  VkiScriptCallInReg(VkeDataUInt32Set, "VkgDataUInt32Set", "gIII");
  VkiScriptCallInReg(VkeDataInt16Get, "VkgDataInt16Get", "gII>w");
  VkiScriptCallInReg(VkeDataInt16Set, "VkgDataInt16Set", "gIIw");
  VkiScriptCallInReg(VkeDataUInt16Get, "VkgDataUInt16Get", "gII>W");
  VkiScriptCallInReg(VkeDataUInt16Set, "VkgDataUInt16Set", "gIIW");
  VkiScriptCallInReg(VkeDataInt8Get, "VkgDataInt8Get", "gII>b");
  VkiScriptCallInReg(VkeDataInt8Set, "VkgDataInt8Set", "gIIb");
  VkiScriptCallInReg(VkeDataUInt8Get, "VkgDataUInt8Get", "gII>B");
  VkiScriptCallInReg(VkeDataUInt8Set, "VkgDataUInt8Set", "gIIB");
  VkiScriptCallInReg(VkeDataRealGet, "VkgDataRealGet", "gII>f");
  VkiScriptCallInReg(VkeDataRealSet, "VkgDataRealSet", "gIIf");
  VkiScriptCallInReg(VkeDataRgbaGet, "VkgDataRgbaGet", "gII>c");
  VkiScriptCallInReg(VkeDataRgbaSet, "VkgDataRgbaSet", "gIIc");
  VkiScriptCallInReg(VkeDataGuidGet, "VkgDataGuidGet", "gII>g");
  VkiScriptCallInReg(VkeDataGuidSet, "VkgDataGuidSet", "gIIg");
  VkiScriptCallInReg(VkeDataVoidGet, "VkgDataVoidGet", "gII>a");
  VkiScriptCallInReg(VkeDataVoidSet, "VkgDataVoidSet", "gIIa");
}
