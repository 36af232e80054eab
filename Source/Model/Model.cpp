// Model members (module 19): loading and destroying templates, their clones and the sort lists.
#include "Source/Model/Model.h"

#include <cstring>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Model/ModelLocal.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

// Loads clump templates from world members, clones them for actors and draws queued atomics in
// depth order. The world calls ModelCreate and ModelDestroy through the table registered at boot;
// a clone is then copied from a loaded template and linked into its list. Sorting puts a clone's
// atomic records into one of two lists held here, and the draw-all empties them. The clone pointer
// kept beside the lists must name the right clone before anything draws, because the
// level-of-detail choice reads it.
ModelLists_ modelLists = {};

namespace {

struct ModelIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  int32_t guidStateId;
  uint32_t guidRig;
  uint32_t pipeId;  // not used
  int32_t lodQty;
};

bool ModelIoRead(BeStreamReader& r, ModelIoRec_* io) {
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  io->guidStateId = r.S32();
  io->guidRig = r.U32();
  // Read only to keep the stream in step: without it the next field would come from the wrong four
  // bytes.
  io->pipeId = r.U32();
  io->lodQty = r.S32();
  return r.Ok();
}

// The record, its distances, the chunk header and `length` more bytes must all be in the file.
bool ModelFits(int32_t lodQty, uint64_t length) {
  // Two distances and a clump of 1000 bytes need 24 + 8 + 12 + 1000 = 1044. The sum is 64 bits
  // wide so that a huge length from the file cannot wrap; a negative lodQty has to be refused
  // beforehand.
  uint64_t need = uint64_t{MODEL_IO_SIZE} + 4 * uint64_t(lodQty) + MODEL_CHUNK_HEADER_SIZE + length;
  return need <= VkiWorldMbrIoCbBytesLeftGet();
}

void ModelFree(ModelObj_* model) {
  // The renderer objects go first, while the record that points to them still exists.
  ModelSysFree(model);
  VkiShellMemFree(model->switchDistArr);
  VkiShellMemFree(model);
}

bool ModelDistancesRead(BeStreamReader& r, ModelObj_* model) {
  if (model->lodCnt == 0) return true;
  model->switchDistArr = static_cast<float*>(VkiShellMemCalloc(uint32_t(model->lodCnt), sizeof(float)));
  if (model->switchDistArr == nullptr) return false;
  for (int32_t i = 0; i < model->lodCnt; ++i) {
    float d = r.F32();
    model->switchDistArr[i] = d;
    // The first distance is taken whatever its value, then only larger ones: 10, 50, 30 gives 50.
    if (i == 0 || d > model->maxDist) model->maxDist = d;
  }
  return r.Ok();
}

uint32_t ModelFail(ModelObj_* model, const char* what, uint32_t guidObj) {
  VkLog(VK_LOG_ERROR, "model %04x in member %04x: %s\n", guidObj, VkiWorldMbrCurGuidGet(), what);
  if (model != nullptr) ModelFree(model);
  // Zero is also what ModelCreate returns on failure, so its callers can return this call
  // directly.
  return 0;
}

uint32_t ModelCreate(RwStream* stream) {
  BeStreamReader r(stream);
  ModelIoRec_ io;
  if (!ModelIoRead(r, &io)) return ModelFail(nullptr, "its 24-byte record is cut short", io.guidObj);
  // The clump's length is not known yet, so this checks the distances and the chunk header alone,
  // before memory is allocated for them.
  if (io.lodQty < 0 || !ModelFits(io.lodQty, 0))
    return ModelFail(nullptr, "its switch distances do not fit in what its file holds", io.guidObj);
  // Zeroed memory matters: a failure at a later step frees whatever was made by testing for null,
  // and the search for the largest sphere starts from radius 0.
  auto* model = static_cast<ModelObj_*>(VkiShellMemCalloc(1, sizeof(ModelObj_)));
  if (model == nullptr) return ModelFail(nullptr, "no memory for it", io.guidObj);
  model->objHdrRec.module = VKE_MODULE_ID_MODEL;
  model->objHdrRec.guidObj = io.guidObj;
  model->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  model->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  model->guidRig = io.guidRig;
  model->lodCnt = io.lodQty;
  if (!ModelDistancesRead(r, model))
    return ModelFail(model, "its switch distances cannot be read", io.guidObj);
  uint32_t length = 0;
  if (!ModelSysChunkRead(stream, &length))
    return ModelFail(model, "no clump chunk follows its record", io.guidObj);
  // The same check with the real length, made before the clump reader starts on the body.
  if (!ModelFits(io.lodQty, length))
    return ModelFail(model, "its clump runs past the end of its file", io.guidObj);
  if (!ModelSysClumpLoad(model, stream, length))
    return ModelFail(model, "its clump cannot be read", io.guidObj);
  // Registered last, so a model that failed halfway is never handed to the world.
  VkiWorldMbrSet(&model->objHdrRec);
  // The bytes used from the start of the record, 1044 in the example of ModelFits.
  return MODEL_IO_SIZE + 4 * uint32_t(io.lodQty) + MODEL_CHUNK_HEADER_SIZE + length;
}

// Clones are left alone: each keeps its own clump and its actor destroys it.
void ModelDestroy(VkeObjHdrRec_* hdr) {
  // The cast holds because the header is the first member of ModelObj_.
  if (hdr != nullptr) ModelFree(reinterpret_cast<ModelObj_*>(hdr));
}

const VkiWorldMbrIoRec_ kModelIo = {ModelCreate, ModelDestroy};

// Takes every record of the clone out of a list.
void ModelListUnlink(VkiModelAtomicRec_** head, const VkiModelCloneRec_* clone) {
  for (VkiModelAtomicRec_** link = head; *link != nullptr;) {
    // After a removal the link stays put and already points to the next record, so neighbouring
    // records of the same clone are caught too.
    if ((*link)->cloneRec == clone) {
      VkiModelAtomicRec_* rec = *link;
      *link = rec->nextPtr;
      rec->nextPtr = nullptr;
      rec->queued = 0;
    } else {
      link = &(*link)->nextPtr;
    }
  }
}

// Equal depths keep the order they arrived in: a record goes after every record of its depth.
void ModelListInsert(VkiModelAtomicRec_** head, VkiModelAtomicRec_* rec, bool descending) {
  VkiModelAtomicRec_** link = head;
  while (*link != nullptr) {
    float d = (*link)->distance;
    // Into a descending 9, 5 a record of depth 7 goes before the 5; a second 9 goes after the
    // first, since only a strictly smaller depth stops the walk.
    if (descending ? d < rec->distance : d > rec->distance) break;
    link = &(*link)->nextPtr;
  }
  rec->nextPtr = *link;
  *link = rec;
  rec->queued = 1;
}

// Pops each record before drawing it, so the list is empty behind the walk whatever the draw does.
void ModelListDraw(VkiModelAtomicRec_** head) {
  while (VkiModelAtomicRec_* rec = *head) {
    *head = rec->nextPtr;
    rec->nextPtr = nullptr;
    rec->queued = 0;
    // Set for each record, since neighbours in a list can belong to different clones and the level
    // choice needs the right distances.
    modelLists.modelData.clonePtr = rec->cloneRec;
    VkeRenderStateSet(rec->guidState);
    ModelSysAtomicDraw(rec->rwAtomicPtr);
  }
}

}  // namespace

ModelObj_* ModelGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The module test is what makes the cast valid: the look-up finds objects of other modules as
  // well.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_MODEL) return nullptr;
  return reinterpret_cast<ModelObj_*>(hdr);
}

void VkiModelModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_MODEL, &kModelIo);
  modelLists = {};
}

void VkiModelModuleQuit() {}

VkiModelCloneRec_* VkiModelCloneCreate(uint32_t guidModel) {
  ModelObj_* model = ModelGet(guidModel);
  if (model == nullptr) return nullptr;
  auto* clone = static_cast<VkiModelCloneRec_*>(VkiShellMemCalloc(1, sizeof(VkiModelCloneRec_)));
  if (clone == nullptr) return nullptr;
  clone->modelSphere = model->modelSphere;
  clone->maxDist = model->maxDist;
  clone->lodCnt = model->lodCnt;
  clone->opacity = 1.0f;
  bool ok = true;
  if (model->lodCnt > 0) {
    clone->switchDistArr = static_cast<float*>(VkiShellMemCalloc(uint32_t(model->lodCnt), sizeof(float)));
    ok = clone->switchDistArr != nullptr;
    // Copied rather than shared, because the model can be destroyed while the clone is still
    // drawn.
    if (ok) std::memcpy(clone->switchDistArr, model->switchDistArr, sizeof(float) * size_t(model->lodCnt));
  }
  // Each step runs only if the ones before it worked, so none meets a missing clump.
  ok = ok && ModelSysCloneClump(clone, model) && ModelSysCloneMaterials(clone);
  // The clone is linked even after a failed step, so that one destroy routine can undo every case.
  clone->nextClonePtr = model->cloneListPtr;
  if (model->cloneListPtr != nullptr) model->cloneListPtr->prevClonePtr = clone;
  model->cloneListPtr = clone;
  clone->guidModel = guidModel;
  clone->guidRig = model->guidRig;
  if (!ok || !ModelSysCloneAtomics(clone)) {
    VkiModelCloneDestroy(clone);
    return nullptr;
  }
  return clone;
}

void VkiModelCloneDestroy(VkiModelCloneRec_* clone) {
  if (clone == nullptr) return;
  // The records live in the clone's own array, so they must leave both lists before it is freed.
  ModelListUnlink(&modelLists.oAtomicListHead, clone);
  ModelListUnlink(&modelLists.tAtomicListHead, clone);
  if (modelLists.modelData.clonePtr == clone) modelLists.modelData.clonePtr = nullptr;
  ModelSysCloneFree(clone);
  if (clone->prevClonePtr != nullptr) clone->prevClonePtr->nextClonePtr = clone->nextClonePtr;
  if (clone->nextClonePtr != nullptr) clone->nextClonePtr->prevClonePtr = clone->prevClonePtr;
  ModelObj_* model = ModelGet(clone->guidModel);
  // The model may be gone already, in which case only the neighbours' links needed mending.
  if (model != nullptr && model->cloneListPtr == clone) model->cloneListPtr = clone->nextClonePtr;
  VkiShellMemFree(clone->atomicPtr);
  VkiShellMemFree(clone->switchDistArr);
  VkiShellMemFree(clone);
}

void VkiModelRender(VkiModelCloneRec_* clone) {
  if (clone == nullptr) return;
  modelLists.modelData.clonePtr = clone;
  ModelSysClumpDraw(clone->rwClumpPtr);
}

void VkiModelRenderSort(VkiModelCloneRec_* clone) {
  if (clone == nullptr || !ModelSysCameraChk()) return;
  modelLists.modelData.clonePtr = clone;
  for (int32_t i = 0; i < clone->atomicCnt; ++i) {
    VkiModelAtomicRec_* rec = &clone->atomicPtr[i];
    // The queued test comes first so that the depth of a listed record is not overwritten, which
    // would break the order of its list. An atomic whose depth cannot be measured is not drawn in
    // this round.
    if (rec->queued || !ModelSysDepth(rec->rwAtomicPtr, &rec->distance)) continue;
    if (rec->isTranslucent) {
      ModelListInsert(&modelLists.tAtomicListHead, rec, true);
    } else {
      ModelListInsert(&modelLists.oAtomicListHead, rec, false);
    }
  }
}

void VkeModelRenderAll() {
  // Opaque atomics go first so that translucent ones blend over what lies behind them.
  ModelListDraw(&modelLists.oAtomicListHead);
  ModelListDraw(&modelLists.tAtomicListHead);
}
