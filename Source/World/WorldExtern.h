// Calls the world makes into modules whose own work has not landed yet, by their final names.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"
#include "Source/World/World.h"

// Each has a weak do-nothing default in WorldExtern.cpp; the owning module's definition replaces it
// when that module is linked (delete the default then). Until then the defaults record each call
// so the registry's order of steps can be checked. Modules that have landed are included.
#include "Source/Qt/Qt.h"
#include "Source/Script/Script.h"
#include "Source/Shell/Shell.h"
#include "Source/Shell/ShellScreen.h"
#include "Source/Transform/Transform.h"

// ===================== Test trace of the defaults

enum WorldExternCall_ {
  WORLD_EXTERN_SCRIPT_LOAD_HOOK,
  WORLD_EXTERN_SCRIPT_UNLOAD_HOOK,
  WORLD_EXTERN_SCRIPT_MBR_DESTROY,
  WORLD_EXTERN_CONSOLE_CLEAR,
  WORLD_EXTERN_CONSOLE_TEXT,
};

// Called by the defaults with the call and its member (or event, or row); a test sets it.
using WorldExternTraceFn = void (*)(WorldExternCall_ call, uint32_t guid, const char* text);
WorldExternTraceFn WorldExternTraceSet(WorldExternTraceFn fn);
