// One converted value handed between scripts and engine functions, and the registered call target.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"
#include "Source/Common/VkeTypes.h"

// The storage of one converted value: every engine-side shape a signature letter can stand for.
union TypeRec {
  int32_t boolean;
  uint8_t uInt8;
  int8_t int8;
  uint16_t uInt16;
  int16_t int16;
  uint32_t uInt32;
  int32_t int32;
  float real;
  const char* strPtr;
  void* addr;
  uint32_t guid;
  RwRGBA color;
  RwRect rect;
  RwV2d v2d;
  RwV3d v3d;
  VkeQuat_ quat;
  VkeClockHmscRec_ hmsc;
  VkeClockYmdRec_ ymd;
  VkiClockTsRec ts;
};
static_assert(sizeof(TypeRec) == 16);

// The word an engine function receives or returns: wide enough for a host pointer.
using ScriptWord = uintptr_t;

enum ScriptArgType_ : int32_t {
  SCRIPT_ARG_FLOAT = 0,
  SCRIPT_ARG_OTHER = 1,
};

// One converted argument of a call into the engine.
struct ScriptArgRec_ {
  int32_t type;      // ScriptArgType_
  ScriptWord value;  // the integer, the pointer, or for a compound letter a pointer to rec
  TypeRec rec;       // the float, and compound values
};

// Most parameters a registered function may take: one entry per argument letter, and at most
// this many of each kind, as the console's parameter registers allow.
constexpr int SCRIPT_ARG_MAX = 16;
constexpr int SCRIPT_ARG_KIND_MAX = 8;

// A typed trampoline: calls fn with the entries as its parameters and stores its result.
using ScriptInvoke_ = void (*)(void (*fn)(), const ScriptArgRec_* argArr, ScriptWord* intRes,
                               float* floatRes);

// What a registered global calls: the engine function, its trampoline, and the classes of its C++
// result and parameter types (result first) that registration checks the letters against.
struct ScriptCallInTarget_ {
  ScriptInvoke_ invoke;
  void (*fn)();
  const char* typeClasses;
  int32_t paramQty;
};
