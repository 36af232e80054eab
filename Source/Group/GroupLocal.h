// The group and package records, shared by the group module's files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

constexpr uint16_t GROUP_TYPE_GROUP = 0;
constexpr uint16_t GROUP_TYPE_PACKAGE = 1;
constexpr uint32_t GROUP_IO_SIZE = 13;  // id byte, guidObj, guidRttiId, mbrQty

struct GroupRec_ {
  VkeObjHdrRec_ hdr;
  uint16_t type;
  uint16_t mbrQty;
};

struct PackageRec_ {
  VkeObjHdrRec_ hdr;
  uint16_t type;
  uint16_t mbrQty;
  uint32_t* guidList;  // the embedded members loaded, 0 where none
};

struct GroupIoRec_ {
  uint8_t id;  // 0 group, 1 package
  uint32_t guidObj;
  int32_t guidRttiId;
  int32_t mbrQty;
};

struct RwStream;

// The package record after its 13 bytes; returns the bytes consumed in all, 0 on failure.
uint32_t GroupPackageCreate(RwStream* stream, const GroupIoRec_* io);
void GroupPackageDestroy(PackageRec_* pkg);
