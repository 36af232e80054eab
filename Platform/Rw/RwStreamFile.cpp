// File streams: not available until the file-system layer provides them.
#include "Platform/Rw/RwStreamLocal.h"

RwStream* RwStreamFileOpen(RwStreamType, RwStreamAccessType, const void*) { return nullptr; }
RwBool RwStreamFileClose(RwStream*, void*) { return FALSE; }
RwUInt32 RwStreamFileRead(RwStream*, void*, RwUInt32) { return 0; }
RwStream* RwStreamFileWrite(RwStream*, const void*, RwUInt32) { return nullptr; }
RwStream* RwStreamFileSkip(RwStream*, RwUInt32) { return nullptr; }
