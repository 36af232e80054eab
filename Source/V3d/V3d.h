// 3-D vector arithmetic in single precision.
#pragma once

#include "Source/Common/VkeTypes.h"

void VkiV3dModuleBoot();
void VkiV3dModuleQuit();
void VkiV3dModuleRegister();

// Engine-facing operations without null checks. Add and sub may write over an input; the cross
// product needs an output distinct from both inputs.
void VkiV3dAdd(RwV3d* out, const RwV3d* a, const RwV3d* b);
void VkiV3dSub(RwV3d* out, const RwV3d* a, const RwV3d* b);
void VkiV3dProductCross(RwV3d* out, const RwV3d* a, const RwV3d* b);
// Summed as a.z*b.z + (a.x*b.x + a.y*b.y).
float VkiV3dProductDot(const RwV3d* a, const RwV3d* b);
void VkiV3dScale(RwV3d* v, float s);

// Script-facing operations: new vectors in the operation's own static record, in-place ones on
// the first argument; null pointers give null (or 0.0 for numbers).
RwV3d* VkeV3dAdd(const RwV3d* a, const RwV3d* b);
RwV3d* VkeV3dSub(const RwV3d* a, const RwV3d* b);
RwV3d* VkeV3dBlend(const RwV3d* a, const RwV3d* b, float t);
RwV3d* VkeV3dScale(RwV3d* v, float s);
RwV3d* VkeV3dNegate(RwV3d* v);
RwV3d* VkeV3dNormalize(RwV3d* v);
float VkeV3dLength(const RwV3d* v);
float VkeV3dProductDot(const RwV3d* a, const RwV3d* b);
RwV3d* VkeV3dProductCross(const RwV3d* a, const RwV3d* b);
// Distances and angles require valid pointers.
float VkeV3dDistGet(const RwV3d* a, const RwV3d* b);
float VkeV3dDistApproxGet(const RwV3d* a, const RwV3d* b);
RwV3d* VkeV3dPtToPtAbsAngCalc(const RwV3d* from, const RwV3d* to);
RwV3d* VkeV3dPtToPtRelAngCalc(const RwV3d* from, const RwV3d* to, const RwV3d* pyr);
// v = q (v, 0) q* in place; q is not normalised, so a non-unit q also scales v by |q|^2.
RwV3d* VkeV3dVectQuatRot(RwV3d* v, const VkeQuat_* q);
