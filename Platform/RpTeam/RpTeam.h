// The team plugin: one dictionary of elements (body parts and items) shared by the players of a
// team, each element holding up to five levels of detail and two shadow levels, one atomic each.
//
// The dictionary's chunk (0x22) is a layout of our own, described in README.md beside this file.
#pragma once

#include "Platform/RpWorld/RpWorld.h"

constexpr RwUInt32 rwID_TEAMDICTIONARY = 0x22;
constexpr RwUInt32 rwID_TEAMNODEPLUGIN = 0x124;  // {u32 node} in a bone-following atomic's extension
constexpr RwUInt32 kRpTeamDictionaryMarker = 0x54444D54u;  // "TMDT" read as a little-endian word
constexpr RwUInt32 kRpTeamDictionaryVersion = 1;

enum RpTeamElementType {
  rpNATEAMELEMENTTYPE = 0,
  rpTEAMELEMENTNODE = 1,     // follows one bone of the player's hierarchy
  rpTEAMELEMENTSKINNED = 2,  // skinned by the player's hierarchy
};

enum RpTeamElementLOD {
  rpTEAMELEMENTLOD0 = 0,
  rpTEAMELEMENTLOD4 = 4,
  rpTEAMELEMENTLODSHADOW1 = 5,
  rpTEAMELEMENTLODSHADOW4 = 6,
  rpTEAMELEMENTLODQTY = 7,
};

struct RpTeamDictionaryElement {
  RwUInt32 type[rpTEAMELEMENTLODQTY];     // RpTeamElementType per level, 0 when empty
  RpAtomic* atomic[rpTEAMELEMENTLODQTY];  // the kit's own copies
  RwUInt8 closed[rpTEAMELEMENTLODQTY];    // 1: the level's mesh is closed (its shadow is cast by
                                          // the triangles facing the light alone)
};

struct RpTeamDictionary {
  RwUInt32 numElements;  // fixed when the dictionary is made: the capacity
  RpTeamDictionaryElement* elements;
  RwUInt32 handle;  // how teams keep it: a destroyed dictionary resolves to null
};

// Reads the 0x22 chunk body of exactly `length` bytes (the stream stands after its header). Each
// atomic's material textures are found by name in the current texture dictionary. Null for a
// foreign or malformed body (logged); the stream always moves by `length`.
RpTeamDictionary* RpTeamDictionaryStreamRead(RwStream* stream, RwUInt32 length);
// An empty dictionary of `numElements` elements (the tools and tests build one this way).
RpTeamDictionary* RpTeamDictionaryCreate(RwUInt32 numElements);
// Frees the dictionary and its own atomics (geometries and materials keep their other holders).
RwBool RpTeamDictionaryDestroy(RpTeamDictionary* dictionary);
// Null empties the level. An atomic is copied (the copy shares its geometry, so its materials):
// the caller keeps, and may destroy, its own. Fails for a level above 6, a type other than 1 or 2
// and an index at or above the element count.
RpTeamDictionary* RpTeamDictionarySetLODElement(RpTeamDictionary* dictionary, RpAtomic* atomic, RwUInt32 type,
                                                RwUInt32 level, RwUInt32 index);
// The element's level-0 atomic; null for any index without one (0xFFFFFFFF included).
RpAtomic* RpTeamDictionaryGetElement(const RpTeamDictionary* dictionary, RwUInt32 index);
// Any level's atomic and its type (0 when the level is empty or the index is out of range).
RpAtomic* RpTeamDictionaryGetLODElement(const RpTeamDictionary* dictionary, RwUInt32 index, RwUInt32 level);
RwUInt32 RpTeamDictionaryGetLODElementType(const RpTeamDictionary* dictionary, RwUInt32 index,
                                           RwUInt32 level);

// The bone a node-following atomic follows (from its 0x124 extension chunk); -1 without one.
RwInt32 RpTeamAtomicGetNode(const RpAtomic* atomic);
RpAtomic* RpTeamAtomicSetNode(RpAtomic* atomic, RwInt32 node);

#include "Platform/RpTeam/RpTeamTeam.h"
