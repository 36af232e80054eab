// Engine-wide records and module ids shared by every module.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"

// Module ids: the header's module byte, the record tag in member files, the io-callback slot and
// the heap's owner tag.
enum VkeModuleId_ : uint8_t {
  VKE_MODULE_ID_UNKNOWN = 0,
  VKE_MODULE_ID_ACTOR = 1,
  VKE_MODULE_ID_AREA = 2,
  VKE_MODULE_ID_AUDIO = 3,
  VKE_MODULE_ID_CAMERA = 4,
  VKE_MODULE_ID_CARD = 5,
  VKE_MODULE_ID_CLOCK = 6,
  VKE_MODULE_ID_CONSOLE = 7,
  VKE_MODULE_ID_DATA = 8,
  VKE_MODULE_ID_DICT = 9,
  VKE_MODULE_ID_EVENT = 10,
  VKE_MODULE_ID_FILE = 11,
  VKE_MODULE_ID_FONT = 12,
  VKE_MODULE_ID_GROUP = 13,
  VKE_MODULE_ID_INPUT = 14,
  VKE_MODULE_ID_LAYOUT = 15,
  VKE_MODULE_ID_LIGHT = 16,
  VKE_MODULE_ID_MAP = 17,
  VKE_MODULE_ID_MATRIX = 18,
  VKE_MODULE_ID_MODEL = 19,
  VKE_MODULE_ID_NODENET = 20,
  VKE_MODULE_ID_MOTION = 21,
  VKE_MODULE_ID_MOVIE = 22,
  VKE_MODULE_ID_NUM = 23,
  VKE_MODULE_ID_PARTICLE = 24,
  VKE_MODULE_ID_PRIM = 25,
  VKE_MODULE_ID_PROBE = 26,
  VKE_MODULE_ID_PVS = 27,
  VKE_MODULE_ID_QUADTREE = 28,
  VKE_MODULE_ID_QUAT = 29,
  VKE_MODULE_ID_RENDERSTATE = 30,
  VKE_MODULE_ID_REPLAY = 31,
  VKE_MODULE_ID_RIG = 32,
  VKE_MODULE_ID_RTTI = 33,
  VKE_MODULE_ID_SCHEDULE = 34,
  VKE_MODULE_ID_SCRIPT = 35,
  VKE_MODULE_ID_SHELL = 36,
  VKE_MODULE_ID_SKY = 37,
  VKE_MODULE_ID_SPLINE = 38,
  VKE_MODULE_ID_SPRITE2D = 44,
  VKE_MODULE_ID_SPRITE3D = 45,
  VKE_MODULE_ID_TEAM = 46,
  VKE_MODULE_ID_TEAMDICT = 47,
  VKE_MODULE_ID_TEAMELEM = 48,
  VKE_MODULE_ID_TEAMPLYR = 49,
  VKE_MODULE_ID_TERRAIN = 50,
  VKE_MODULE_ID_TEXT = 51,
  VKE_MODULE_ID_TRANSFORM = 52,
  VKE_MODULE_ID_TRIG = 53,
  VKE_MODULE_ID_UI = 54,
  VKE_MODULE_ID_UISKIN = 55,
  VKE_MODULE_ID_V2D = 56,
  VKE_MODULE_ID_V3D = 57,
  VKE_MODULE_ID_WORLD = 58,
  VKE_MODULE_ID_RW = 59,
};

constexpr int VKE_MODULE_ID_QTY = 60;

// Signed 64-bit count of microseconds; scripts see it as a signed upper and unsigned lower word.
struct VkiClockTsRec {
  int64_t usec;
};

inline int32_t VkiClockTsHi(const VkiClockTsRec& ts) {
  return static_cast<int32_t>(ts.usec >> 32);
}
inline uint32_t VkiClockTsLo(const VkiClockTsRec& ts) {
  return static_cast<uint32_t>(ts.usec);
}
inline VkiClockTsRec VkiClockTsMake(int32_t hi, uint32_t lo) {
  return VkiClockTsRec{static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) | lo)};
}

struct VkeClockYmdRec_ {
  uint16_t year;
  uint8_t month;
  uint8_t day;
};

struct VkeClockHmscRec_ {
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t centisecond;
};

struct VkeQuat_ {
  RwV3d imag;
  float real;
};

// Axis-aligned box, maximum corner first.
struct VkeBBox_ {
  RwV3d sup;
  RwV3d inf;
};

// Segment: end = origin + direction.
struct VkeLine_ {
  RwV3d origin;
  RwV3d direction;
};

using VkeRefRec_ = uint32_t;  // one reference-list entry: a member identifier

// One event subscription, linked in the event's ring.
struct VkeEventMbrRec_ {
  VkeEventMbrRec_* prevMbrPtr;
  VkeEventMbrRec_* nextMbrPtr;
  uint32_t guidObj;      // the subscriber
  uint32_t guidEvent;    // 0 once the event is gone
  int32_t guidScriptId;  // reference index, in the subscriber's list, of the script to run
};

// First field of every member object.
struct VkeObjHdrRec_ {
  uint32_t guidObj;
  uint32_t guidRtti;  // the member's type member
  VkiClockTsRec ts;   // last evolve or fire time
  int32_t eventQty;
  VkeEventMbrRec_* eventArr;
  VkeRefRec_* refArr;
  float pvsPriority;
  int32_t guidPvsId;  // reference index of the visibility set
  int16_t refQty;
  int16_t refCount;  // collected when 0 or less
  int16_t memGroupId;
  uint8_t pvsNode;  // 255 = in no cell
  uint8_t module;   // owning module id
};

constexpr uint32_t VKE_GUID_NONE = 0;
constexpr uint32_t VKE_GUID_LIMIT = 0x8000;  // every lookup rejects this and above
constexpr uint8_t VKE_PVS_NODE_NONE = 255;
