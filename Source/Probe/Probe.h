// Collision meshes, the box, segment and sphere tests, and the queries scripts ask the world.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

void VkiProbeModuleBoot();
void VkiProbeModuleQuit();
void VkiProbeModuleRegister();

// True when the boxes overlap on all three axes, touching included.
bool VkiProbeAabbAabbTest(const VkeBBox_* a, const VkeBBox_* b);
// True when the segment meets the box, boundary included: separating axes are the box's three and
// their cross products with the segment, without tolerance.
bool VkiProbeSegAabbTest(const VkeLine_* seg, const VkeBBox_* box);

// The box a placed member is filed by in the world quadtree: its collision mesh's stored box,
// unmoved by the member's transform. Null (box untouched) for a member without a loaded mesh.
VkeBBox_* VkiProbeAabbGet(VkeObjHdrRec_* hdr, VkeBBox_* box);

// {====================================================================== queries

// The member the segment origin -> origin + direction hits, or 0; the result stays readable
// through the getters until the next query of any kind.
uint32_t VkeProbeLineSegTest(const RwV3d* origin, const RwV3d* direction);
uint32_t VkeProbeLineSegTestExclude(const RwV3d* origin, const RwV3d* direction, uint32_t exclude);
// About the last segment query's member: distance to its nearest hit, that distance as a share of
// the segment, the surface normal there (null for none), and velocity slid along the surfaces it
// meets (changed in place; null without a normal).
float VkeProbeCbDistUnitsGet();
float VkeProbeCbDistFactorGet();
RwV3d* VkeProbeCbNormalGet();
RwV3d* VkeProbeCbSlideVectorGet(RwV3d* velocity);
// A member the sphere touches, or 0; the normal it leaves is read by VkeProbeSphereCbNormalGet.
uint32_t VkeProbeSphereStaticTestExclude(const RwV3d* center, float radius, uint32_t exclude);
// The member a sphere moving by velocity meets first, or 0.
uint32_t VkeProbeSphereSweptTest(const RwV3d* position, float radius, const RwV3d* velocity);
RwV3d* VkeProbeSphereCbNormalGet();
// Where an ellipsoid of the given radii ends after moving by velocity, then by gravity, sliding
// along every triangle mesh in its way. Points into one record valid until the next call.
RwV3d* VkeProbeElipsoidTest(const RwV3d* position, const RwV3d* radii, const RwV3d* velocity,
                            const RwV3d* gravity);

// Debug drawing of the member's collision mesh in its stored coordinates, inside a camera pass:
// the tree's boxes, the triangles filled, the triangles' outlines.
void VkeProbeRenderBv(uint32_t guid, const RwRGBA* color);
void VkeProbeRenderBvTri(uint32_t guid, const RwRGBA* color);
void VkeProbeRenderBvWireframe(uint32_t guid, const RwRGBA* color);

// }======================================================================
