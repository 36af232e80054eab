// The text module's interface: screen texts from a dictionary string or a custom string, laid out
// in the current font and drawn as one textured triangle list. The user interface drives its
// texts through the same script-facing operations.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"

void VkiTextModuleBoot();
void VkiTextModuleQuit();
void VkiTextModuleRegister();

// Layout bits of a text's flags (also the alignment fields of user-interface controls); they act
// only while the area is set.
constexpr uint32_t TEXT_ALIGN_CENTRE_X = 0x01;
constexpr uint32_t TEXT_ALIGN_RIGHT = 0x02;  // wins over 0x01
constexpr uint32_t TEXT_ALIGN_CENTRE_Y = 0x04;
constexpr uint32_t TEXT_ALIGN_BOTTOM = 0x08;  // wins over 0x04
constexpr uint32_t TEXT_LINES_LIMIT = 0x10;   // only as many lines as fit in the area height
constexpr uint32_t TEXT_LAYOUT_BITS = 0x1F;
constexpr uint32_t TEXT_FLAG_VISIBLE = 0x10000000;
constexpr uint32_t TEXT_FLAG_AREA = 0x20000000;

// Mark for a rebuild every text whose dictionary reference resolves to dictGuid (0: texts with
// no dictionary, custom strings among them).
void VkiTextRebuildAll(uint32_t dictGuid);

// ===================== Script-facing operations (a member that is not a loaded text is ignored;
// getters then answer 0, or what the comment says)

void VkeTextAreaSet(uint32_t guid, int32_t width, int32_t height, uint32_t flags);
int32_t VkeTextAreaWidthGet(uint32_t guid);
int32_t VkeTextAreaHeightGet(uint32_t guid);
void VkeTextColorSet(uint32_t guid, const RwRGBA* color);
void VkeTextOpacitySet(uint32_t guid, uint8_t alpha);
void VkeTextKernSet(uint32_t guid, float kernX, float kernY);
void VkeTextScaleSet(uint32_t guid, float scale);
void VkeTextPosSet(uint32_t guid, int32_t x, int32_t y);
// (xPos, yPos) in a static point of this function; (0, 0) for a missing member.
RwV2d* VkeTextPosGet(uint32_t guid);
int32_t VkeTextPosXGet(uint32_t guid);
int32_t VkeTextPosYGet(uint32_t guid);
// These three measure first when a rebuild is pending (no vertices are built).
int32_t VkeTextWidthMaxGet(uint32_t guid);
int32_t VkeTextHeightMaxGet(uint32_t guid);
uint32_t VkeTextWordCntGet(uint32_t guid);
void VkeTextShow(uint32_t guid);
void VkeTextHide(uint32_t guid);
void VkeTextRender(uint32_t guid);
void VkeTextUpdate(uint32_t guid);
void VkeTextRsrcClean(uint32_t guid);
// At most 65536 characters are kept; nothing happens unless the style may be used for custom
// strings in the current font.
void VkeTextStrCstmSet(uint32_t guid, const char* string, uint32_t styleIndex);
void VkeTextStrDictSet(uint32_t guid, uint32_t guidDict, uint32_t stringIndex);
// Copies the source's string (and with dupArea its area); nothing when both name the same text.
void VkeTextStrDuplicate(uint32_t guidDest, uint32_t guidSrc, int32_t dupArea);
// The string index, or the style of a custom string; 0xFFFFFFFF for a missing member.
uint32_t VkeTextStrIndexGet(uint32_t guid);
void VkeTextStrIndexSet(uint32_t guid, uint32_t stringIndex);
