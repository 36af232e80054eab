// 2-D vector arithmetic in single precision.
#pragma once

#include "Source/Common/VkeTypes.h"

void VkiV2dModuleBoot();
void VkiV2dModuleQuit();
void VkiV2dModuleRegister();

// New vectors go into the operation's own static record; in-place operations change and return
// their first argument. Null pointers give null (or 0.0 for numbers).
RwV2d* VkeV2dAdd(const RwV2d* a, const RwV2d* b);
RwV2d* VkeV2dSub(const RwV2d* a, const RwV2d* b);
RwV2d* VkeV2dBlend(const RwV2d* a, const RwV2d* b, float t);
RwV2d* VkeV2dScale(RwV2d* v, float s);
RwV2d* VkeV2dNegate(RwV2d* v);
RwV2d* VkeV2dNormalize(RwV2d* v);
float VkeV2dLength(const RwV2d* v);
float VkeV2dProductDot(const RwV2d* a, const RwV2d* b);
// The distance operations require valid pointers.
float VkeV2dDistGet(const RwV2d* a, const RwV2d* b);
float VkeV2dDistL1Get(const RwV2d* a, const RwV2d* b);
float VkeV2dDistApproxGet(const RwV2d* a, const RwV2d* b);
float VkeV2dPtToPtAbsAngCalc(const RwV2d* from, const RwV2d* to);
float VkeV2dPtToPtRelAngCalc(const RwV2d* from, const RwV2d* to, float angle);
