// Member transforms: the placed member's head, its position and orientation in parent and world
// space, and the sync that writes them into its renderer frame and re-files it in the world.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Qt/Qt.h"

class BeReader;

void VkiTransformModuleBoot();
void VkiTransformModuleQuit();
void VkiTransformModuleRegister();

// {====================================================================== records

// Sync flags: what a setter left for VkiTransformSync. The syncs treat 4 and 8 alike, and 16 and
// 32 alike: either bit of a pair converts both position and orientation.
constexpr uint32_t VKE_TRANSFORM_FLAG_POS = 0x01;        // the frame's position must be rewritten
constexpr uint32_t VKE_TRANSFORM_FLAG_ORIENT = 0x02;     // the frame's rotation and scale must be rebuilt
constexpr uint32_t VKE_TRANSFORM_FLAG_POS_WS = 0x04;     // world position newer than parent space
constexpr uint32_t VKE_TRANSFORM_FLAG_ORIENT_WS = 0x08;  // world orientation newer than parent space
constexpr uint32_t VKE_TRANSFORM_FLAG_POS_PS = 0x10;     // parent position newer than world space
constexpr uint32_t VKE_TRANSFORM_FLAG_ORIENT_PS = 0x20;  // parent orientation newer than world space

struct RwFrame;

struct VkeTransformRec_ {
  uint32_t syncFlags;
  VkeQuat_ orientPs;  // orientation in parent space
  VkeQuat_ orientWs;  // orientation in world space
  RwV3d posPs;
  RwV3d posWs;
  RwV3d scale;                        // along the member's own X, Y, Z
  RwV3d pyr;                          // kept for the record layout; no operation maintains it
  int32_t guidBvhId;                  // reference index of the collision mesh
  int32_t orthoNormCnt;               // kept for the record layout; always 0
  RwFrame* rwFramePtr;                // the renderer frame this transform drives; null for kinds without one
  RwMatrix* rwMatrixPtr;              // that frame's modelling matrix
  RwSphere bSphere;                   // kept for the record layout; unused
  VkeWorldDbLinkRec_ worldDbLinkRec;  // the member's link in one quadtree cell
  int32_t guidParentId;               // reference index of the parent; 0 or out of the list: none
  int32_t parentBoneId;               // 0: the parent's frame; else a node of the parent actor's or
                                      // team player's hierarchy
};

// How every placed member's object starts (actor, area, camera, light, particle emitter, 3-D
// sprite, team player, terrain): its header, then its transform.
struct VkePlacedHeadRec_ {
  VkeObjHdrRec_ hdr;
  VkeTransformRec_ transform;
};

// True for the module ids whose members start with a VkePlacedHeadRec_.
bool VkiTransformPlacedKindChk(uint32_t module);
// The member's transform; null for a null header or a member of any other kind.
VkeTransformRec_* VkiTransformGet(VkeObjHdrRec_* hdr);

// Attach the renderer frame a kind creates for its member (null detaches): the transform then
// drives the frame and its modelling matrix.
void VkiTransformFrameSet(VkeObjHdrRec_* hdr, RwFrame* frame);

// }======================================================================

// {====================================================================== placement at load

// The 56-byte big-endian placement block of every placed kind's disc record, right after the
// record's identifier and type reference.
constexpr uint32_t VKI_SPATIAL_IO_SIZE = 56;

struct VkiSpatialIoRec {
  int32_t guidParentId;  // reference index of the parent
  int32_t parentBoneId;  // bone node, 0 = the parent's frame
  RwV3d pos;             // world position at load
  RwV3d orient;          // pitch, yaw, roll in degrees, about X, then the new own Y, then own Z
  RwV3d scale;
  int32_t guidBvhId;  // reference index of the collision mesh
  int32_t guidPvsId;  // reference index of the visibility set
  float pvsPriority;
};

// Decodes 56 bytes field by field.
void VkiSpatialIoDecode(const uint8_t* bytes, VkiSpatialIoRec* io);
// Reads the block from a load callback's reader; false (io zeroed) on a short read.
bool VkiSpatialIoRead(BeReader& reader, VkiSpatialIoRec* io);
// What every placed kind's load callback does with the block on its new, zeroed object: header
// visibility-set fields, parent, bone and mesh indices, pvsNode 255, then PosWsSet and AngOsSet,
// and the scale copied in (team players apply theirs with VkiTransformScaleSet afterwards).
void VkiTransformSpatialApply(VkeObjHdrRec_* hdr, const VkiSpatialIoRec* io);

// }======================================================================

// {====================================================================== operations

// All take the member's header and do nothing (0.0, null) for a member that is not placed. Setters
// only store and flag; VkiTransformSync reconciles. Angles are in degrees; pointers must be valid.
// Compound results point into the transform or into one static triple of their operation.
// Across a parent that turns or scales, both spaces convert by one closed form whose two directions
// are inverse to each other (TransformSync.cpp), so a child stays where a world edit put it.
void VkiTransformPosWsSet(VkeObjHdrRec_* hdr, const RwV3d* pos);
void VkiTransformPosWsChg(VkeObjHdrRec_* hdr, const RwV3d* delta);
RwV3d* VkiTransformPosWsGet(VkeObjHdrRec_* hdr);
void VkiTransformPosPsSet(VkeObjHdrRec_* hdr, const RwV3d* pos);
void VkiTransformPosPsChg(VkeObjHdrRec_* hdr, const RwV3d* delta);
RwV3d* VkiTransformPosPsGet(VkeObjHdrRec_* hdr);
// Moves by delta expressed in the member's own axes; the two are the same operation.
void VkiTransformPosOsChg(VkeObjHdrRec_* hdr, const RwV3d* delta);
void VkiTransformPosOsSet(VkeObjHdrRec_* hdr, const RwV3d* delta);
void VkiTransformOrientSet(VkeObjHdrRec_* hdr, const VkeQuat_* q);
// orientWs = orientWs (x) q: q turns in the member's own axes.
void VkiTransformOrientChg(VkeObjHdrRec_* hdr, const VkeQuat_* q);
VkeQuat_* VkiTransformOrientGet(VkeObjHdrRec_* hdr);
// Set: about X, then the new own Y, then the new own Z. Change: about the own X, Y, Z axes as they
// stood before the change.
void VkiTransformAngOsSet(VkeObjHdrRec_* hdr, const RwV3d* pyr);
void VkiTransformAngOsChg(VkeObjHdrRec_* hdr, const RwV3d* pyr);
void VkiTransformAngOsXSet(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngOsYSet(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngOsZSet(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngOsXChg(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngOsYChg(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngOsZChg(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngWsXSet(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngWsYSet(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngWsZSet(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngWsXChg(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngWsYChg(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngWsZChg(VkeObjHdrRec_* hdr, float angle);
float VkiTransformAngWsXGet(VkeObjHdrRec_* hdr);
float VkiTransformAngWsYGet(VkeObjHdrRec_* hdr);
float VkiTransformAngWsZGet(VkeObjHdrRec_* hdr);
RwV3d* VkiTransformAngWsGet(VkeObjHdrRec_* hdr);
void VkiTransformAngPsSet(VkeObjHdrRec_* hdr, const RwV3d* pyr);
void VkiTransformAngPsXSet(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngPsYSet(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngPsZSet(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngPsXChg(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngPsYChg(VkeObjHdrRec_* hdr, float angle);
void VkiTransformAngPsZChg(VkeObjHdrRec_* hdr, float angle);
float VkiTransformAngPsXGet(VkeObjHdrRec_* hdr);
float VkiTransformAngPsYGet(VkeObjHdrRec_* hdr);
float VkiTransformAngPsZGet(VkeObjHdrRec_* hdr);
// Turns towards point; mask.y scales the yaw (which replaces the orientation), mask.x the pitch.
void VkiTransformOrientLookAt(VkeObjHdrRec_* hdr, const RwV3d* point, const RwV3d* mask);
// (pitch, yaw, 0) facing point; changes nothing.
RwV3d* VkiTransformOrientLookAtAngGet(VkeObjHdrRec_* hdr, const RwV3d* point);
void VkiTransformScaleSet(VkeObjHdrRec_* hdr, const RwV3d* scale);
// Each axis is raised to at least 0.01 afterwards.
void VkiTransformScaleChg(VkeObjHdrRec_* hdr, const RwV3d* delta);
RwV3d* VkiTransformScaleGet(VkeObjHdrRec_* hdr);
// Copies the frame's modelling matrix, all 64 bytes; nothing without a frame.
void VkiTransformMatrixGet(VkeObjHdrRec_* hdr, RwMatrix* dest);
// Reads world position and orientation back from the frame and clears the flags.
void VkiTransformInit(VkeObjHdrRec_* hdr);
// Reconciles the two spaces, writes the frame, re-files the member in the world quadtree and its
// visibility set. Runs before a member is drawn and after its file is loaded.
void VkiTransformSync(VkeObjHdrRec_* hdr);

// }======================================================================

// {====================================================================== by identifier

// The same operations by member identifier, the script interface (VkeTransform.cpp): a member
// that is not loaded or not placed is missing, so setters do nothing, number getters give 0.0 and
// compound getters null; a null vector or quaternion argument makes the operation do nothing.
void VkeTransformPosWsSet(uint32_t guid, const RwV3d* v);
void VkeTransformPosWsChg(uint32_t guid, const RwV3d* v);
RwV3d* VkeTransformPosWsGet(uint32_t guid);
void VkeTransformPosPsSet(uint32_t guid, const RwV3d* v);
void VkeTransformPosPsChg(uint32_t guid, const RwV3d* v);
RwV3d* VkeTransformPosPsGet(uint32_t guid);
void VkeTransformPosOsChg(uint32_t guid, const RwV3d* v);
void VkeTransformPosOsSet(uint32_t guid, const RwV3d* v);
void VkeTransformOrientSet(uint32_t guid, const VkeQuat_* q);
void VkeTransformOrientChg(uint32_t guid, const VkeQuat_* q);
VkeQuat_* VkeTransformOrientGet(uint32_t guid);
void VkeTransformAngOsSet(uint32_t guid, const RwV3d* v);
void VkeTransformAngOsChg(uint32_t guid, const RwV3d* v);
void VkeTransformAngOsXSet(uint32_t guid, float angle);
void VkeTransformAngOsYSet(uint32_t guid, float angle);
void VkeTransformAngOsZSet(uint32_t guid, float angle);
void VkeTransformAngOsXChg(uint32_t guid, float angle);
void VkeTransformAngOsYChg(uint32_t guid, float angle);
void VkeTransformAngOsZChg(uint32_t guid, float angle);
void VkeTransformAngWsXSet(uint32_t guid, float angle);
void VkeTransformAngWsYSet(uint32_t guid, float angle);
void VkeTransformAngWsZSet(uint32_t guid, float angle);
void VkeTransformAngWsXChg(uint32_t guid, float angle);
void VkeTransformAngWsYChg(uint32_t guid, float angle);
void VkeTransformAngWsZChg(uint32_t guid, float angle);
float VkeTransformAngWsXGet(uint32_t guid);
float VkeTransformAngWsYGet(uint32_t guid);
float VkeTransformAngWsZGet(uint32_t guid);
RwV3d* VkeTransformAngWsGet(uint32_t guid);
void VkeTransformAngPsSet(uint32_t guid, const RwV3d* v);
void VkeTransformAngPsXSet(uint32_t guid, float angle);
void VkeTransformAngPsYSet(uint32_t guid, float angle);
void VkeTransformAngPsZSet(uint32_t guid, float angle);
void VkeTransformAngPsXChg(uint32_t guid, float angle);
void VkeTransformAngPsYChg(uint32_t guid, float angle);
void VkeTransformAngPsZChg(uint32_t guid, float angle);
float VkeTransformAngPsXGet(uint32_t guid);
float VkeTransformAngPsYGet(uint32_t guid);
float VkeTransformAngPsZGet(uint32_t guid);
void VkeTransformOrientLookAt(uint32_t guid, const RwV3d* point, const RwV3d* mask);
RwV3d* VkeTransformOrientLookAtAngGet(uint32_t guid, const RwV3d* point);
void VkeTransformScaleSet(uint32_t guid, const RwV3d* v);
void VkeTransformScaleChg(uint32_t guid, const RwV3d* v);
RwV3d* VkeTransformScaleGet(uint32_t guid);
// Engine callers pass their own matrix; a null destination does nothing.
void VkeTransformMatrixGet(uint32_t guid, RwMatrix* dest);
void VkeTransformInit(uint32_t guid);
void VkeTransformSync(uint32_t guid);
// The parent's identifier (the reference-list slot guidParentId); 0 for none or a missing member.
uint32_t VkeTransformParentGuidGet(uint32_t guid);
// v turned in place from the member's own axes into world axes by the stored world orientation,
// with no sync first; returns v (null for a missing member). The two names are one operation.
RwV3d* VkeTransformV3dOs2WsRot(uint32_t guid, RwV3d* v);
RwV3d* VkeTransformV3dOsToWsRot(uint32_t guid, RwV3d* v);

// }======================================================================

// Test hook: observes each VkiTransformSync and each conversion between the spaces of a placed
// member before it acts. Null removes it.
enum TransformObservedCall_ {
  TRANSFORM_OBSERVED_SYNC,
  TRANSFORM_OBSERVED_PS_TO_WS,
  TRANSFORM_OBSERVED_WS_TO_PS
};
using TransformObserverFn = void (*)(TransformObservedCall_ call, uint32_t guid);
TransformObserverFn TransformObserverSet(TransformObserverFn fn);
