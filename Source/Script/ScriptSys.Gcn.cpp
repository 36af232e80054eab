// The script module's console layer: the call routine (converted entries to an engine function
// through its typed trampoline) and chunk reads from member streams.
#include "Platform/Rw/RwStream.h"
#include "Source/Script/ScriptLocal.h"

// The console passed floats and other values in two independent register sequences; here the
// trampoline built for the function's own C++ type receives the entries in signature order, one per
// parameter, so any interleaving of floats and other values reaches the right parameters.
int ScriptSysCallIn(const ScriptArgRec_* argArr, int argQty, const ScriptCallInTarget_* target,
                    ScriptWord* intRes, float* floatRes) {
  (void)argQty;
  target->invoke(target->fn, argArr, intRes, floatRes);
  return 1;
}

bool ScriptSysStreamRead(RwStream* stream, void* out, uint32_t size) {
  return RwStreamRead(stream, out, size) >= size;
}
