// The call routine: hands converted entries to an engine function through its typed trampoline.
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
