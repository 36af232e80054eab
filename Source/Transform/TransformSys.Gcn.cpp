// The transforms' renderer calls: frame matrices, their replacement and concatenation.
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwMatrix.h"
#include "Source/Transform/TransformLocal.h"

// Forwards frame and matrix requests to the renderer: replacing discards the frame's old matrix,
// post-concatenation applies the parent after m and stores the product in m, and only the update
// accepts a null frame.
RwMatrix* TransformSysFrameMatrixGet(RwFrame* frame) {
  return RwFrameGetMatrix(frame);
}

void TransformSysFrameReplace(RwFrame* frame, const RwMatrix* m) {
  RwFrameTransform(frame, m, rwCOMBINEREPLACE);
}

void TransformSysMatrixPostConcat(RwMatrix* m, const RwMatrix* parent) {
  RwMatrixTransform(m, parent, rwCOMBINEPOSTCONCAT);
}

void TransformSysFrameUpdate(RwFrame* frame) {
  if (frame != nullptr) RwFrameUpdateObjects(frame);
}
