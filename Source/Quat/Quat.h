// Quaternion arithmetic: (imag, real) = (x, y, z, w), Hamilton product, rotations as q (v, 0) q*.
#pragma once

#include "Source/Common/VkeTypes.h"

void VkiQuatModuleBoot();
void VkiQuatModuleQuit();
void VkiQuatModuleRegister();

// New quaternions, vectors and matrices go into each operation's own static record, valid until
// that operation runs again (some operations built on others overwrite those records too); in-place
// operations change and return their first argument. Null pointers give null or 0.0.
VkeQuat_* VkeQuatAdd(const VkeQuat_* a, const VkeQuat_* b);
VkeQuat_* VkeQuatSub(const VkeQuat_* a, const VkeQuat_* b);
VkeQuat_* VkeQuatScale(VkeQuat_* q, float s);
VkeQuat_* VkeQuatNegate(VkeQuat_* q);
VkeQuat_* VkeQuatConjugate(VkeQuat_* q);
float VkeQuatModulus(const VkeQuat_* q);
float VkeQuatModulusSqr(const VkeQuat_* q);
VkeQuat_* VkeQuatNormalize(VkeQuat_* q);
VkeQuat_* VkeQuatInverse(VkeQuat_* q);
VkeQuat_* VkeQuatProductCross(const VkeQuat_* a, const VkeQuat_* b);
float VkeQuatProductDot(const VkeQuat_* a, const VkeQuat_* b);
VkeQuat_* VkeQuatQuatV3dMul(const VkeQuat_* q, const RwV3d* v);
VkeQuat_* VkeQuatV3dQuatMul(const RwV3d* v, const VkeQuat_* q);
// q = R(axis, angle) q in place; overwrites the axis-angle conversion's and the product's records.
VkeQuat_* VkeQuatRotAxisAngleDeg(VkeQuat_* q, const RwV3d* axis, float angle);
VkeQuat_* VkeQuatRotAxisAngleRad(VkeQuat_* q, const RwV3d* axis, float angle);
VkeQuat_* VkeQuatConvertFromAxisAngleDeg(const RwV3d* axis, float angle);
VkeQuat_* VkeQuatConvertFromAxisAngleRad(const RwV3d* axis, float angle);
// (pitch, yaw, roll) in degrees about the fixed X, then Y, then Z axes. Valid pointers required.
VkeQuat_* VkeQuatConvertFromEulerAngDeg(const RwV3d* pyr);
RwV3d* VkeQuatConvertToEulerAngDeg(const VkeQuat_* q);
VkeQuat_* VkeQuatConvertFromMatrix(const RwMatrix* m);
RwMatrix* VkeQuatConvertToMatrix(const VkeQuat_* q);
RwMatrix* VkeQuatConvertToMatrixScaled(const VkeQuat_* q, const RwV3d* scale);
// Orientation turning +Z onto dir; a zero dir returns the previous result. Valid pointer required.
VkeQuat_* VkeQuatConvertFromLookAt(const RwV3d* dir);
float VkeQuatAngleDegExtract(const VkeQuat_* q);
float VkeQuatAngleRadExtract(const VkeQuat_* q);
RwV3d* VkeQuatAxisExtract(const VkeQuat_* q);
VkeQuat_* VkeQuatBlend(const VkeQuat_* a, const VkeQuat_* b, float t);
// Overwrites the blend's record.
VkeQuat_* VkeQuatSquad(const VkeQuat_* q0, const VkeQuat_* q1, const VkeQuat_* q2, const VkeQuat_* q3,
                       float t);
VkeQuat_* VkeQuatExp(VkeQuat_* q);
VkeQuat_* VkeQuatLog(VkeQuat_* q);
VkeQuat_* VkeQuatPow(VkeQuat_* q, float e);

// True for a matrix record the quaternion operations handed to scripts (the only matrices a
// script may pass back as a raw address).
bool QuatMatrixScriptOwnedChk(const void* m);
