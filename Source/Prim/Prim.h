// The debug-primitive module's interface: one-colour shapes drawn at once inside a camera pass.
#pragma once

#include "Platform/Rw/RwTypes.h"

void VkiPrimModuleBoot();
void VkiPrimModuleQuit();
void VkiPrimModuleRegister();

// Solid shapes draw untextured (they clear render state 1); the wire triangle and the lines
// change no state. Positions are world positions; null arguments draw nothing.
void VkePrimTriRender(const RwV3d* a, const RwV3d* b, const RwV3d* c, const RwRGBA* color);
void VkePrimTriWireframeRender(const RwV3d* a, const RwV3d* b, const RwV3d* c, const RwRGBA* color);
// A box of centre and half extent.
void VkePrimAabbRender(const RwV3d* origin, const RwV3d* extent, const RwRGBA* color);
// An 18-point polyhedron of centre and per-axis radii.
void VkePrimSphereRender(const RwV3d* origin, const RwV3d* extent, const RwRGBA* color);
// From origin to origin + extent.
void VkePrimLineSeg3dRender(const RwV3d* origin, const RwV3d* extent, const RwRGBA* color);
// In screen pixels, from origin to origin + extent.
void VkePrimLineSeg2dRender(const RwV2d* origin, const RwV2d* extent, const RwRGBA* color);
void VkePrimRectRender(const RwRect* rect, const RwRGBA* color);
