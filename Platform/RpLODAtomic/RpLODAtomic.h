// Level of detail on atomics: up to ten geometries per atomic and a callback choosing the level.
//
// Stream data (our own layout, chunk 0x112 in the atomic's extension): i32 level count, then per
// level an i32 index into the clump's geometry list (-1: the level is empty). Level 0 is the
// atomic's own geometry unless the chunk says otherwise. A level past the last draws the last;
// an empty level draws nothing.
#pragma once

#include "Platform/RpWorld/RpWorld.h"

constexpr RwUInt32 rwID_LODATOMICPLUGIN = 0x112;
constexpr RwInt32 RPLODATOMICMAXLOD = 10;

using RpLODAtomicLODCallBack = RwInt32 (*)(RpAtomic* atomic);

RpAtomic* RpLODAtomicSetGeometry(RpAtomic* atomic, RwInt32 level, RpGeometry* geometry);
RpGeometry* RpLODAtomicGetGeometry(const RpAtomic* atomic, RwInt32 level);
RwInt32 RpLODAtomicGetNumLevels(const RpAtomic* atomic);
RpAtomic* RpLODAtomicSetLODCallBack(RpAtomic* atomic, RpLODAtomicLODCallBack callback);
// The render callback becomes the level-of-detail one; unhooking restores the one it replaced.
RpAtomic* RpLODAtomicHookRender(RpAtomic* atomic);
RpAtomic* RpLODAtomicUnHookRender(RpAtomic* atomic);
// The level the last hooked draw chose.
RwInt32 RpLODAtomicGetCurrentLOD(const RpAtomic* atomic);
