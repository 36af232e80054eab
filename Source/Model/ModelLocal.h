// Records shared inside the model module: the loaded model, the sort lists and the renderer side.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/Model/Model.h"

constexpr uint32_t MODEL_IO_SIZE = 24;
constexpr uint32_t MODEL_CHUNK_HEADER_SIZE = 12;

struct ModelObj_ {
  VkeObjHdrRec_ objHdrRec;
  uint32_t guidState;
  uint32_t guidRig;
  int32_t lodCnt;
  float* switchDistArr;
  RpClump* rwClumpPtr;
  RpHAnimHierarchy* rwHierarchyPtr;
  int32_t hierType;      // VkiModelHierType_
  RwSphere modelSphere;  // of the atomic with the largest radius (the earlier one of a tie)
  float maxDist;         // the largest switch distance, 0 without any
  VkiModelCloneRec_* cloneListPtr;
};

// The clone being drawn: the level-of-detail choice reads its switch distances.
struct ModelData_ {
  VkiModelCloneRec_* clonePtr;
};

struct ModelLists_ {
  VkiModelAtomicRec_* oAtomicListHead;  // ascending depth
  VkiModelAtomicRec_* tAtomicListHead;  // descending depth
  ModelData_ modelData;
};
extern ModelLists_ modelLists;

// Null unless the identifier names a loaded model.
ModelObj_* ModelGet(uint32_t guid);

// ===================== Renderer side (ModelSys.Gcn.cpp)

// The chunk after the record and the switch distances: its body length when it is a clump.
bool ModelSysChunkRead(RwStream* stream, uint32_t* length);
// Reads the clump of exactly `length` bytes and sets the model's clump, sphere, hierarchy and
// hierarchy type; false on failure (what was made stays on the model for ModelSysFree).
bool ModelSysClumpLoad(ModelObj_* model, RwStream* stream, uint32_t length);
// Destroys the model's hierarchy, then its clump.
void ModelSysFree(ModelObj_* model);
// Steps of a clone that touch the renderer: the clump, its hierarchies, its materials, the
// level-of-detail hooks and the atomic records. False on failure (ModelSysCloneFree undoes).
bool ModelSysCloneClump(VkiModelCloneRec_* clone, const ModelObj_* model);
bool ModelSysCloneMaterials(VkiModelCloneRec_* clone);
bool ModelSysCloneAtomics(VkiModelCloneRec_* clone);
void ModelSysCloneFree(VkiModelCloneRec_* clone);
// True while a camera's pass is open.
bool ModelSysCameraChk();
// Depth along the current camera's view direction; false without a current camera or a frame.
bool ModelSysDepth(RpAtomic* atomic, float* depth);
// Draws one queued atomic through its render callback.
void ModelSysAtomicDraw(RpAtomic* atomic);
void ModelSysClumpDraw(RpClump* clump);

// The calls into actors that VkgModelRender makes; tests swap them (null restores the actors').
struct ModelActorOps_ {
  void (*evolve)(uint32_t guidActor);
  void (*render)(uint32_t guidActor);
};
void ModelActorOpsSet(const ModelActorOps_* ops);
