// The team element record's renderer side: its atomic chunks.
#include "Platform/RpMatFX/RpMatFX.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwStream.h"
#include "Source/TeamElem/TeamElemLocal.h"

// Reads the atomic chunks of a team element record: first the header, then the body of the length
// it gave, and destroys each atomic once the caller has added it to the dictionary.
bool TeamElemSysChunkHeader(RwStream* stream, uint32_t* type, uint32_t* length) {
  RwChunkHeaderInfo info;
  if (!RwStreamReadChunkHeaderInfo(stream, &info)) return false;
  *type = info.type;
  *length = info.length;
  return true;
}

RpAtomic* TeamElemSysAtomicRead(RwStream* stream, uint32_t length) {
  RpAtomic* atomic = RpAtomicStreamReadChunk(stream, length);
  // Without this call the atomic would be drawn without its materials' effects.
  if (atomic != nullptr) RpMatFXAtomicEnableEffects(atomic);
  return atomic;
}

bool TeamElemSysAtomicDestroy(RpAtomic* atomic) {
  return RpAtomicDestroy(atomic) != FALSE;
}
