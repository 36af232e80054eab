// Fake placed members for the quadtree's tests: a placed head each, no registry.
#pragma once

#include <cstdlib>
#include <vector>

#include "Source/Qt/Qt.h"
#include "Source/Transform/Transform.h"

class QtMembers {
 public:
  ~QtMembers() {
    for (VkePlacedHeadRec_* m : made_) std::free(m);
  }
  VkeObjHdrRec_* Make(uint32_t guid, uint8_t module = VKE_MODULE_ID_ACTOR) {
    auto* m = static_cast<VkePlacedHeadRec_*>(std::calloc(1, sizeof(VkePlacedHeadRec_)));
    m->hdr.guidObj = guid;
    m->hdr.module = module;
    made_.push_back(m);
    return &m->hdr;
  }
  static VkeWorldDbLinkRec_& Link(VkeObjHdrRec_* hdr) { return VkiTransformGet(hdr)->worldDbLinkRec; }

 private:
  std::vector<VkePlacedHeadRec_*> made_;
};

// A world box from x and z ranges, y from -1 to 1.
inline VkeBBox_ QtBox(float x0, float x1, float z0, float z1) {
  return VkeBBox_{{x1, 1.0f, z1}, {x0, -1.0f, z0}};
}
