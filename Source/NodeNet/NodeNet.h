// Node networks: waypoint graphs with routing, classes and points of interest for the scripts.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiNodeNetModuleBoot();
void VkiNodeNetModuleQuit();
void VkiNodeNetModuleRegister();

// Every query takes the network's identifier first; a missing network or an index outside its
// range gives 0 (0.0, a null position) and changes nothing. Positions are world coordinates.
int32_t VkeNodeNetNodeQtyGet(uint32_t guid);
RwV3d* VkeNodeNetNodePosGet(uint32_t guid, int32_t node);
float VkeNodeNetNodeRadiusGet(uint32_t guid, int32_t node);
int32_t VkeNodeNetPathEndANodeIdGet(uint32_t guid, int32_t path);
int32_t VkeNodeNetPathEndBNodeIdGet(uint32_t guid, int32_t path);
float VkeNodeNetPathLengthGet(uint32_t guid, int32_t path);
// The path to take next from node c towards node d, 0 for none.
int32_t VkeNodeNetPathNextGet(uint32_t guid, int32_t c, int32_t d);
int32_t VkeNodeNetClassQtyGet(uint32_t guid);
// Names match by prefix: an entry matches when it begins with the given name.
int32_t VkeNodeNetClassIdLookup(uint32_t guid, const char* name);
int32_t VkeNodeNetPoiClassIdGet(uint32_t guid, int32_t poi);
int32_t VkeNodeNetPoiNodeIdGet(uint32_t guid, int32_t poi);
float VkeNodeNetPoiBiasGet(uint32_t guid, int32_t poi);
void VkeNodeNetPoiBiasSet(uint32_t guid, int32_t poi, float bias);
void VkeNodeNetPoiBiasRestore(uint32_t guid, int32_t poi);
// The node (not the POI) of the first POI whose name matches.
int32_t VkeNodeNetPoiFindByName(uint32_t guid, const char* name);
int32_t VkeNodeNetPoiFindBestByClassId(uint32_t guid, const RwV3d* pos, int32_t classId);
int32_t VkeNodeNetPoiFindBestByClassName(uint32_t guid, const RwV3d* pos, const char* className);
int32_t VkeNodeNetPoiFindNearestByClassId(uint32_t guid, const RwV3d* pos, int32_t classId);
int32_t VkeNodeNetPoiFindNearestByClassName(uint32_t guid, const RwV3d* pos, const char* className);
int32_t VkeNodeNetPoiFindStrongestByClassId(uint32_t guid, int32_t classId);
int32_t VkeNodeNetPoiFindStrongestByClassName(uint32_t guid, const char* className);
int32_t VkeNodeNetPoiFindByRadiusAndClassId(uint32_t guid, const RwV3d* pos, float radius, int32_t classId);
int32_t VkeNodeNetPoiFindByRadiusAndClassName(uint32_t guid, const RwV3d* pos, float radius,
                                              const char* className);
// Calls the entry function of guidScript with (guidArg, POI index) for every POI inside the box.
void VkeNodeNetPoiFindAllByPosAndRadius(uint32_t guid, const RwV3d* pos, float radius, uint32_t guidArg,
                                        uint32_t guidScript);
int32_t VkeNodeNetWpNodeIdSearchNearest(uint32_t guid, const RwV3d* pos);
int32_t VkeNodeNetWpPathIdSearchNearest(uint32_t guid, const RwV3d* pos);
