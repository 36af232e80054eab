// A weak stand-in for the audio module's flat play, with a test trace, until that module
// defines it.
#include "Source/Ui/UiExtern.h"

namespace {

UiExternSoundTraceFn gTrace = nullptr;

}  // namespace

UiExternSoundTraceFn UiExternSoundTraceSet(UiExternSoundTraceFn fn) {
  UiExternSoundTraceFn old = gTrace;
  gTrace = fn;
  return old;
}

__attribute__((weak)) int32_t VkeAudioSoundPlay(uint32_t guid, float volume, float pitch, float pan) {
  if (gTrace != nullptr) gTrace(guid, volume, pitch, pan);
  return -1;
}
