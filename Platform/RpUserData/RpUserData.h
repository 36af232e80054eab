// User data: named arrays of integers, reals or strings on geometries, frames and materials.
#pragma once

#include "Platform/RpWorld/RpWorld.h"

constexpr RwUInt32 rwID_USERDATAPLUGIN = 0x11F;

enum RpUserDataFormat { rpNAUSERDATAFORMAT = 0, rpINTUSERDATA = 1, rpREALUSERDATA = 2, rpSTRINGUSERDATA = 3 };

struct RpUserDataArray {
  RwChar* name;
  RwInt32 format;  // RpUserDataFormat
  RwInt32 numElements;
  void* data;  // RwInt32, RwReal or RwChar* (null strings allowed) per element
};

RwInt32 RpGeometryGetUserDataArrayCount(const RpGeometry* geometry);
RpUserDataArray* RpGeometryGetUserDataArray(const RpGeometry* geometry, RwInt32 index);
// Appends an array; its index, or -1.
RwInt32 RpGeometryAddUserDataArray(RpGeometry* geometry, const RwChar* name, RwInt32 format,
                                   RwInt32 numElements);
RwInt32 RpFrameGetUserDataArrayCount(const RwFrame* frame);
RpUserDataArray* RpFrameGetUserDataArray(const RwFrame* frame, RwInt32 index);
RwInt32 RpMaterialGetUserDataArrayCount(const RpMaterial* material);
RpUserDataArray* RpMaterialGetUserDataArray(const RpMaterial* material, RwInt32 index);

const RwChar* RpUserDataArrayGetName(const RpUserDataArray* array);
RwInt32 RpUserDataArrayGetFormat(const RpUserDataArray* array);
RwInt32 RpUserDataArrayGetNumElements(const RpUserDataArray* array);
// 0 for a wrong format or index.
RwInt32 RpUserDataArrayGetInt(const RpUserDataArray* array, RwInt32 index);
RwReal RpUserDataArrayGetReal(const RpUserDataArray* array, RwInt32 index);
const RwChar* RpUserDataArrayGetString(const RpUserDataArray* array, RwInt32 index);
void RpUserDataArraySetInt(RpUserDataArray* array, RwInt32 index, RwInt32 value);
