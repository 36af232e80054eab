// The model module's script globals.
#include "Source/Actor/Actor.h"
#include "Source/Model/ModelLocal.h"
#include "Source/Script/ScriptCallIn.h"

namespace {

const ModelActorOps_ kActorOps = {VkeActorEvolve, VkeActorRender};
const ModelActorOps_* gActorOps = &kActorOps;

// The clone is still in the model's list: a script run by the actor may have destroyed it (its
// address may even hold a new clone, so its actor must match too).
VkiModelCloneRec_* ModelCloneFind(const ModelObj_* model, const VkiModelCloneRec_* clone,
                                  uint32_t guidActor) {
  for (VkiModelCloneRec_* c = model->cloneListPtr; c != nullptr; c = c->nextClonePtr) {
    if (c == clone && c->guidActor == guidActor) return c;
  }
  return nullptr;
}

}  // namespace

// Motion events inside the evolve run scripts that may destroy clones of this list, or the model:
// the next clone is taken before the calls and looked for again after them.
void VkeModelRender(uint32_t guid) {
  ModelObj_* model = ModelGet(guid);
  VkiModelCloneRec_* clone = model != nullptr ? model->cloneListPtr : nullptr;
  while (clone != nullptr) {
    VkiModelCloneRec_* next = clone->nextClonePtr;
    uint32_t nextActor = next != nullptr ? next->guidActor : 0;
    uint32_t actor = clone->guidActor;
    gActorOps->evolve(actor);
    gActorOps->render(actor);
    model = ModelGet(guid);
    clone = model != nullptr && next != nullptr ? ModelCloneFind(model, next, nextActor) : nullptr;
  }
}

void ModelActorOpsSet(const ModelActorOps_* ops) {
  gActorOps = ops != nullptr ? ops : &kActorOps;
}

void VkiModelModuleRegister() {
  VkiScriptCallInReg(VkeModelRender, "VkgModelRender", "g");
  VkiScriptCallInReg(VkeModelRenderAll, "VkgModelRenderAll", "");
}
