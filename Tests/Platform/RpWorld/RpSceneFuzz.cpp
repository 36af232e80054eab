// Fuzz target: the first byte picks a reader (clump, lone atomic, animation), the rest is its
// chunk; what reads is cloned, written and destroyed.
#include <cstdint>
#include <vector>

#include "Platform/RpWorld/RpWorld.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwPlugin.h"
#include "Platform/Rw/RwStream.h"
#include "Base/Log.h"

namespace {

// Feeds arbitrary bytes to the scene's stream readers and exercises whatever objects come out. The
// engine is started once per process, through a static in the entry point, and stays up between
// inputs. Each input gets its own memory stream, and a reader that returns null for a clump or an
// animation goes straight to closing it.
bool Start() {
  VkLogSinkSet(VK_LOG_ERROR, nullptr);
  RwEngineInit(nullptr, 1, 0);
  RpWorldPluginAttach(), RtAnimInitialize(), RpSkinPluginAttach(), RpMatFXPluginAttach();
  RpHAnimPluginAttach(), RpLODAtomicPluginAttach(), RpUserDataPluginAttach();
  return RwEngineOpen(nullptr) && RwEngineStart();
}

void WriteBack(RpClump* clump) {
  // The reported size leaves out the clump's own 12-byte chunk header, so it is added here. The
  // written bytes are discarded.
  std::vector<uint8_t> buffer(RpClumpStreamGetSize(clump) + 12);
  RwMemory mem{buffer.data(), RwUInt32(buffer.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &mem);
  RpClumpStreamWrite(clump, s);
  RwStreamClose(s, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  if (!started || size < 1) return 0;
  // A copy, because the stream takes a writable pointer and the input is const.
  std::vector<uint8_t> bytes(data + 1, data + size);
  RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  switch (data[0] % 3) {
    case 0:
      if (RpClump* c = RpClumpStreamRead(s)) {
        RpClump* copy = RpClumpClone(c);
        WriteBack(c);
        RpClumpDestroy(copy);
        RpClumpDestroy(c);
      }
      break;
    case 1:
      RpAtomicDestroy(RpAtomicStreamRead(s));
      break;
    default:
      if (RtAnimAnimation* a = RtAnimAnimationStreamRead(s)) {
        RtAnimInterpolator* i = RtAnimInterpolatorCreate(RtAnimAnimationGetNumNodes(a), 36);
        // Half the duration lands inside the animation, so keys have to be interpolated. The
        // interpolator is destroyed before the animation it refers to.
        if (RtAnimInterpolatorSetCurrentAnim(i, a)) RtAnimInterpolatorSetCurrentTime(i, a->duration * 0.5f);
        RtAnimInterpolatorDestroy(i);
        RtAnimAnimationDestroy(a);
      }
  }
  RwStreamClose(s, nullptr);
  return 0;
}
