// Renderer engine lifecycle (init, open, start and back), video modes and the engine instance.
#pragma once

#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwTypes.h"

enum RwVideoModeFlag {
  rwVIDEOMODEEXCLUSIVE = 0x1,
  rwVIDEOMODEINTERLACE = 0x2,
  rwVIDEOMODEFFINTERLACE = 0x4,
};

// The open device's entry points; engine code reaches the render-state set through here.
struct RwDevice {
  RwBool (*fpRenderStateSet)(RwInt32 state, RwUInt32 value);
  RwBool (*fpRenderStateGet)(RwInt32 state, RwUInt32* value);
};

struct RwGlobals {
  RwCamera* curCamera;  // the camera whose update pass is open; null outside a pass
  void* curWorld;       // owned by the world plugin
  RwDevice dOpenDevice;
};

// Always valid, so code that runs before the engine starts reads a null current camera.
extern RwGlobals* const RwEngineInstance;

enum RwEngineStage_ { RW_STAGE_NONE = 0, RW_STAGE_INIT = 1, RW_STAGE_OPEN = 2, RW_STAGE_STARTED = 3 };

// memFuncs, when given, replaces the memory interface's functions; initFlags and the arena are
// accepted and unused on the host.
RwBool RwEngineInit(const RwMemoryFunctions* memFuncs, RwUInt32 initFlags, RwUInt32 resArenaSize);
RwBool RwEngineOpen(RwEngineOpenParams* params);
RwBool RwEngineStart();
RwBool RwEngineStop();
RwBool RwEngineClose();
RwBool RwEngineTerm();
RwEngineStage_ RwEngineHostStage();
// How many times the engine was initialised (plugins attach once per initialisation).
RwInt32 RwEngineHostInitCount();

RwInt32 RwEngineGetNumVideoModes();
RwVideoMode* RwEngineGetVideoModeInfo(RwVideoMode* modeinfo, RwInt32 modeIndex);
RwInt32 RwEngineGetCurrentVideoMode();
// Only between open and start, as on the console.
RwBool RwEngineSetVideoMode(RwInt32 modeIndex);

// At most one buffer swap every count vertical retraces (window pacing; none when headless).
RwBool RwGameCubeSetMinRetraceCount(RwUInt32 count);
RwUInt32 RwGameCubeGetMinRetraceCount();
