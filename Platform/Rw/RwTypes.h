// Basic types of the renderer stand-in that the engine shares: scalars, vectors, colours, matrices.
#pragma once

#include <cstdint>

using RwInt8 = int8_t;
using RwUInt8 = uint8_t;
using RwInt16 = int16_t;
using RwUInt16 = uint16_t;
using RwInt32 = int32_t;
using RwUInt32 = uint32_t;
using RwReal = float;
using RwBool = int32_t;
using RwChar = char;

constexpr RwBool TRUE = 1;
constexpr RwBool FALSE = 0;

struct RwV2d {
  RwReal x, y;
};

struct RwV3d {
  RwReal x, y, z;
};

struct RwRGBA {
  RwUInt8 red, green, blue, alpha;
};

struct RwRGBAReal {
  RwReal red, green, blue, alpha;
};

struct RwRect {
  RwInt32 x, y, w, h;
};

struct RwSphere {
  RwV3d center;
  RwReal radius;
};

// Row-vector convention: a point p transforms as p.x*right + p.y*up + p.z*at + pos.
struct RwMatrix {
  RwV3d right;
  RwUInt32 flags;
  RwV3d up;
  RwUInt32 pad1;
  RwV3d at;
  RwUInt32 pad2;
  RwV3d pos;
  RwUInt32 pad3;
};

struct RwStream;

struct RwCamera;
struct RwRaster;
struct RwFrame;

struct RwEngineOpenParams {
  void* displayID;
};

struct RwVideoMode {
  RwInt32 width;
  RwInt32 height;
  RwInt32 depth;
  RwUInt32 flags;
  RwInt32 refRate;
  RwInt32 format;
};
