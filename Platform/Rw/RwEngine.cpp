// The engine's stage machine and its table of video modes.
#include "Platform/Rw/RwEngine.h"

#include "Platform/Rw/RwCameraLocal.h"
#include "Platform/Rw/RwHostFail.h"
#include "Platform/Rw/RwRenderState.h"

namespace {

// Moves the engine through the stages none, init, open and started and back again, one step per
// call. Each lifecycle call succeeds only from the one stage it names, so the way down must mirror
// the way up. Video modes can be listed from open onwards but chosen only in open itself. The
// render-state entry points are filled in statically, so they are present before RwEngineInit.
RwGlobals gGlobals = {nullptr, nullptr, {RwRenderStateSet, RwRenderStateGet}};
RwEngineStage_ gStage = RW_STAGE_NONE;
RwInt32 gCurrentMode = 0;
RwUInt32 gMinRetrace = 1;
// Rises with each successful init and is not lowered by RwEngineTerm, so a changed value marks a
// new initialisation.
RwInt32 gInitCount = 0;

// The console's 640 x 480 modes; the 32-bit exclusive one is what the shell asks for.
const RwVideoMode kModes[] = {
    {640, 480, 16, rwVIDEOMODEEXCLUSIVE, 60, 0x0200},
    {640, 480, 32, rwVIDEOMODEEXCLUSIVE, 60, 0x0500},
    {640, 480, 32, rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEINTERLACE, 60, 0x0500},
    {640, 448, 32, rwVIDEOMODEEXCLUSIVE, 60, 0x0500},
};
constexpr RwInt32 kModeCount = sizeof kModes / sizeof kModes[0];

// The stage is tested first, so RwHostFailCheck is consulted only for a call made in the right
// stage. On either refusal the stage stays as it was.
RwBool Step(const char* name, RwEngineStage_ from, RwEngineStage_ to) {
  if (gStage != from || RwHostFailCheck(name)) return FALSE;
  gStage = to;
  return TRUE;
}

}  // namespace

RwGlobals* const RwEngineInstance = &gGlobals;

RwBool RwEngineInit(const RwMemoryFunctions* memFuncs, RwUInt32, RwUInt32) {
  if (!Step("RwEngineInit", RW_STAGE_NONE, RW_STAGE_INIT)) return FALSE;
  // Copied only after the step succeeds, so a refused init leaves the installed functions alone;
  // null keeps them too.
  if (memFuncs != nullptr) *RwOsGetMemoryInterface() = *memFuncs;
  gCurrentMode = 0;
  ++gInitCount;
  return TRUE;
}

RwBool RwEngineOpen(RwEngineOpenParams*) {
  return Step("RwEngineOpen", RW_STAGE_INIT, RW_STAGE_OPEN);
}

RwBool RwEngineStart() {
  if (!Step("RwEngineStart", RW_STAGE_OPEN, RW_STAGE_STARTED)) return FALSE;
  RwRenderStateReset();
  return TRUE;
}

RwBool RwEngineStop() {
  // Passes close before the stage is tested, so even a refused stop has closed them.
  RwCameraPassesReset();
  return Step("RwEngineStop", RW_STAGE_STARTED, RW_STAGE_OPEN);
}

RwBool RwEngineClose() {
  return Step("RwEngineClose", RW_STAGE_OPEN, RW_STAGE_INIT);
}
RwBool RwEngineTerm() {
  return Step("RwEngineTerm", RW_STAGE_INIT, RW_STAGE_NONE);
}
RwInt32 RwEngineHostInitCount() {
  return gInitCount;
}

RwEngineStage_ RwEngineHostStage() {
  return gStage;
}

RwInt32 RwEngineGetNumVideoModes() {
  return gStage >= RW_STAGE_OPEN ? kModeCount : 0;
}

RwVideoMode* RwEngineGetVideoModeInfo(RwVideoMode* modeinfo, RwInt32 modeIndex) {
  // Before open the mode count is 0, which refuses every index; afterwards 0 to 3 are valid.
  if (modeinfo == nullptr || modeIndex < 0 || modeIndex >= RwEngineGetNumVideoModes()) return nullptr;
  *modeinfo = kModes[modeIndex];
  return modeinfo;
}

RwInt32 RwEngineGetCurrentVideoMode() {
  return gStage >= RW_STAGE_OPEN ? gCurrentMode : -1;
}

RwBool RwEngineSetVideoMode(RwInt32 modeIndex) {
  if (gStage != RW_STAGE_OPEN || modeIndex < 0 || modeIndex >= kModeCount) return FALSE;
  if (RwHostFailCheck("RwEngineSetVideoMode")) return FALSE;
  gCurrentMode = modeIndex;
  return TRUE;
}

RwBool RwGameCubeSetMinRetraceCount(RwUInt32 count) {
  // Zero is stored as 1, so the getter returns at least 1.
  gMinRetrace = count == 0 ? 1 : count;
  return TRUE;
}

RwUInt32 RwGameCubeGetMinRetraceCount() {
  return gMinRetrace;
}
