// Fuzz target: a collision mesh's member stream through the loader; a mesh that loads is then
// named by an area in a world database and run through every query, getter and drawing, so a
// record the checks let through is shown to be safe to search.
#include <cstdint>

#include "Platform/Rw/RwStream.h"
#include "Source/Area/Area.h"
#include "Source/Probe/Probe.h"
#include "Source/Shell/Shell.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tools/MbrWriter/MbrArea.h"

namespace {

constexpr uint32_t kMesh = 0x30, kArea = 0x40;

uint32_t StreamLoad(uint32_t guid, const uint8_t* data, size_t size) {
  RwMemory mem = {const_cast<uint8_t*>(data), static_cast<RwUInt32>(size)};
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  uint32_t used = VkiWorldMbrStreamLoad(guid, stream);
  RwStreamClose(stream, nullptr);
  return used;
}

void Queries() {
  const RwV3d origins[] = {{0, 0, 0}, {-50, 3, -50}, {7, -2, 1}};
  const RwV3d dirs[] = {{0, 0, 100}, {100, 0, 100}, {-3, 40, 2}};
  for (int i = 0; i < 3; ++i) {
    if (VkeProbeLineSegTest(&origins[i], &dirs[i]) == 0) continue;
    VkeProbeCbNormalGet();
    VkeProbeCbDistFactorGet();
    RwV3d v = dirs[i];
    VkeProbeCbSlideVectorGet(&v);
  }
  VkeProbeSphereStaticTestExclude(&origins[0], 20.0f, 0);
  VkeProbeSphereSweptTest(&origins[1], 2.0f, &dirs[1]);
  const RwV3d radii{0.5f, 1.0f, 0.5f}, gravity{0, -1, 0};
  VkeProbeElipsoidTest(&origins[2], &radii, &dirs[2], &gravity);
  const RwRGBA white{255, 255, 255, 255};
  VkeProbeRenderBv(kArea, &white);  // outside a camera pass: the searches run, nothing is drawn
  VkeProbeRenderBvTri(kArea, &white);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool booted = false;
  static MbrData area;
  if (!booted) {
    VkiTransformModuleBoot();
    VkiAreaModuleBoot();
    VkiProbeModuleBoot();
    VkeWorldDbCreate(0, 4, 200.0f, 200.0f);
    MbrSpatialIo spatial;
    spatial.bvhId = 0;
    spatial.orient = {10, 20, 30};
    MbrMember m(VKE_MODULE_ID_AREA);
    m.RefList({kMesh});
    MbrAreaRecord(m, kArea, -1, spatial);
    area = m.Bytes();
    booted = true;
  }
  VkeShellModeSet(SHELL_MODE_RUN);
  if (StreamLoad(kMesh, data, size) != 0 && VkiWorldMbrGet(kMesh) != nullptr) {
    StreamLoad(kArea, area.data(), area.size());
    VkeAreaEvolve(kArea);
    Queries();
  }
  VkiWorldMbrDestroyAll();
  return 0;
}
