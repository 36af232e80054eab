// Trigonometry in single precision: angles in degrees unless the name says Rad.
#pragma once

#include "Source/Common/VkeTypes.h"

void VkiTrigModuleBoot();
void VkiTrigModuleQuit();
void VkiTrigModuleRegister();

constexpr float TRIG_DEG_TO_RAD = 0.017453292f;
constexpr float TRIG_RAD_TO_DEG = 57.29578f;
constexpr float TRIG_PI = 3.14159f;  // the clamps' pi, not the exact value
constexpr float TRIG_HALF_PI = 1.570795f;

float VkeTrigSinDeg(float a);
float VkeTrigCosDeg(float a);
float VkeTrigTanDeg(float a);
float VkeTrigSinRad(float a);
float VkeTrigCosRad(float a);
float VkeTrigTanRad(float a);
float VkeTrigASinDeg(float x);
float VkeTrigASinRad(float x);
float VkeTrigACosDeg(float x);
float VkeTrigACosRad(float x);
float VkeTrigATanDeg(float x);
float VkeTrigATanRad(float x);
float VkeTrigATan2Deg(float y, float x);
float VkeTrigATan2Rad(float y, float x);
float VkeTrigHyp(float x, float y);
// Rotate p in place by an angle in degrees (clockwise with +y up); returns p.
RwV2d* VkeTrig2dRot(RwV2d* p, float angle);
// Weights of A, B and C for P; (0, 0, 0) for a degenerate triangle. Static record.
RwV3d* VkeTrigTriPointToBary(const RwV2d* p, const RwV2d* a, const RwV2d* b, const RwV2d* c);
RwV2d* VkeTrigTriBaryToPoint(const RwV3d* bary, const RwV2d* a, const RwV2d* b, const RwV2d* c);

// The inverse functions that reach the maths library; tests count them to check the clamps.
int TrigLibCallCount();
