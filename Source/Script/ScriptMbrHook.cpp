// The member hooks the world runs: load and unload hooks, and clearing a destroyed member's globals.
#include "Source/Script/Script.h"
#include "Source/Script/ScriptLocal.h"

namespace {
ScriptObserverFn gObserver = nullptr;

void Observe(ScriptObservedCall_ call, uint32_t guid) {
  if (gObserver != nullptr) gObserver(call, guid);
}
}  // namespace

ScriptObserverFn ScriptObserverSet(ScriptObserverFn fn) {
  ScriptObserverFn old = gObserver;
  gObserver = fn;
  return old;
}

void VkiScriptCallMbrLoad(uint32_t guid) {
  Observe(SCRIPT_OBSERVED_LOAD_HOOK, guid);
  ScriptMbrHookRun(guid, "_load");
}

void VkiScriptCallMbrUnload(uint32_t guid) {
  Observe(SCRIPT_OBSERVED_UNLOAD_HOOK, guid);
  ScriptMbrHookRun(guid, "_unload");
}

void VkiScriptMbrDestroy(uint32_t guid) {
  Observe(SCRIPT_OBSERVED_MBR_DESTROY, guid);
  ScriptMbrGlobalsClear(guid);
}
