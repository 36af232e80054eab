// Identifier text forms and the walk to the adjacent actor.
#include <cstdio>

#include "Source/World/World.h"
#include "Source/World/WorldLocal.h"

namespace {

char worldGuidStr[5];

// Digit values by (character code - 48) mod 32: '0'-'9' at 0-9, 'A'-'F' and 'a'-'f' both at 17-22.
constexpr uint8_t kHexDigitValue[32] = {0, 1,  2,  3,  4,  5,  6,  7, 8, 9, 0, 0, 0, 0, 0, 0,
                                        0, 10, 11, 12, 13, 14, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0};

uint32_t HexDigitValue(char c) {
  uint32_t code = static_cast<unsigned char>(c);
  return kHexDigitValue[(code + 256 - 48) % 32];
}

bool WorldActorChk(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  return hdr != nullptr && hdr->module == VKE_MODULE_ID_ACTOR;
}

}  // namespace

const char* VkeWorldMbrGuidToStr(uint32_t guid) {
  std::snprintf(worldGuidStr, sizeof worldGuidStr, "%04x", guid & 0xFFFFu);
  return worldGuidStr;
}

// Four characters at most: a string that ends earlier counts its missing characters as 0.
uint32_t VkiWorldObjStrToGuid(const char* str) {
  uint32_t guid = 0;
  bool ended = str == nullptr;
  for (int i = 0; i < 4; ++i) {
    ended = ended || str[i] == '\0';
    guid = guid * 16 + (ended ? 0 : HexDigitValue(str[i]));
  }
  return guid;
}

uint32_t VkeWorldMbrStrToGuid(const char* str) {
  return VkiWorldObjStrToGuid(str);
}

// Each walk examines every slot at most once and returns the start when it finds no actor. A
// start of 0x8000 or more counts as lying just above 0x7FFF.
uint32_t VkeWorldTransformableMbrNextGet(uint32_t start) {
  uint32_t guid = start < WORLD_MBR_QTY ? start : WORLD_GUID_MAX;
  for (uint32_t step = 0; step < WORLD_MBR_QTY; ++step) {
    guid = (guid + 1) & WORLD_GUID_MAX;
    if (guid == start) break;
    if (WorldActorChk(guid)) return guid;
  }
  return start;
}

// Identifier 0 is never examined going down.
uint32_t VkeWorldTransformableMbrPrevGet(uint32_t start) {
  uint32_t guid = start < WORLD_MBR_QTY ? start : WORLD_MBR_QTY;
  for (uint32_t step = 0; step < WORLD_MBR_QTY; ++step) {
    guid = guid <= 1 ? WORLD_GUID_MAX : guid - 1;
    if (guid == start) break;
    if (WorldActorChk(guid)) return guid;
  }
  return start;
}
