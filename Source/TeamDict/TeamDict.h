// The team dictionary module: team dictionary members (the kit's dictionary and the identifiers of
// its elements), the current dictionary, and the element operations teams and team elements use.
//
// The current dictionary is named by a plain identifier that scripts set, loaded or not, and that
// unloading does not clear: every operation looks it up and does nothing (0, -1 or null) when it
// names no loaded dictionary.
#pragma once

#include <cstdint>

struct RpAtomic;
struct RpMaterial;
struct RpTeamDictionary;

void VkiTeamDictModuleBoot();
void VkiTeamDictModuleQuit();
void VkiTeamDictModuleRegister();

constexpr uint32_t TEAMDICT_NO_ELEMENT = 0xFFFFFFFFu;

// The index the next element takes (the current dictionary's element count).
uint32_t VkiTeamDictElemNextGet();
// Advances the element count while it is below the number of slots.
void VkiTeamDictElemNextInc();
// Empties the level of the element, then puts the atomic there (the kit keeps its own copy); when
// both succeed the element's identifier is recorded. An index at or above the slots adds nothing.
void VkiTeamDictElemAdd(RpAtomic* atomic, uint32_t elemType, uint32_t lodIndex, uint32_t elemIndex,
                        uint32_t guidElem);
// The first element index holding the identifier; TEAMDICT_NO_ELEMENT when none.
uint32_t VkiTeamDictElemIdGet(uint32_t guidElem);
// The first material of the element's level-0 atomic whose texture (or, for dual-texture
// materials, second texture) is the map's; null when nothing matches or the map has no texture.
RpMaterial* VkiTeamDictElemBaseMaterialGet(uint32_t elemIndex, uint32_t guidMap);
RpMaterial* VkiTeamDictElemDualMaterialGet(uint32_t elemIndex, uint32_t guidMap);
RpTeamDictionary* VkiTeamDictRwDictionaryGet();

// The current dictionary's identifier, loaded or not.
uint32_t VkeTeamDictCurrentGet();
void VkeTeamDictCurrentSet(uint32_t guid);
