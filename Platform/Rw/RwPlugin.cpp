// Plugin attach bookkeeping: each attach records itself and can be made to fail for tests.
#include "Platform/Rw/RwPlugin.h"

#include <cstring>

#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwHostFail.h"

namespace {

const char* const kPlugins[] = {
    "RpWorldPluginAttach",     "RtAnimInitialize",       "RpSkinPluginAttach",  "RpSplinePluginAttach",
    "RpMatFXPluginAttach",     "RpPTankPluginAttach",    "RpHAnimPluginAttach", "RpTeamPluginAttach",
    "RpLODAtomicPluginAttach", "RpUserDataPluginAttach",
};
constexpr int kPluginCount = sizeof kPlugins / sizeof kPlugins[0];
RwInt32 gAttachedAt[kPluginCount];  // the engine initialisation each plugin last attached in

int IndexOf(const char* name) {
  for (int i = 0; i < kPluginCount; ++i) {
    if (std::strcmp(kPlugins[i], name) == 0) return i;
  }
  return -1;
}

// Plugins attach after init and before open, as the console's renderer requires.
RwBool Attach(int index) {
  if (RwEngineHostStage() != RW_STAGE_INIT || RwHostFailCheck(kPlugins[index])) return FALSE;
  gAttachedAt[index] = RwEngineHostInitCount();
  return TRUE;
}

}  // namespace

// Each scene plugin registers its object data and stream hooks once, at program start (see
// RpWorld.cpp); its attach call confirms the registration.
bool RpWorldPluginRegister();
bool RpSkinPluginRegister();
bool RpMatFXPluginRegister();
bool RpHAnimPluginRegister();
bool RpLODAtomicPluginRegister();
bool RpUserDataPluginRegister();
bool RpTeamPluginRegister();

RwBool RpWorldPluginAttach() {
  return Attach(0) && RpWorldPluginRegister();
}
RwBool RtAnimInitialize() {
  return Attach(1);
}
RwBool RpSkinPluginAttach() {
  return Attach(2) && RpSkinPluginRegister();
}
RwBool RpSplinePluginAttach() {
  return Attach(3);
}
RwBool RpMatFXPluginAttach() {
  return Attach(4) && RpMatFXPluginRegister();
}
RwBool RpPTankPluginAttach() {
  return Attach(5);
}
RwBool RpHAnimPluginAttach() {
  return Attach(6) && RpHAnimPluginRegister();
}
RwBool RpTeamPluginAttach() {
  return Attach(7) && RpTeamPluginRegister();
}
RwBool RpLODAtomicPluginAttach() {
  return Attach(8) && RpLODAtomicPluginRegister();
}
RwBool RpUserDataPluginAttach() {
  return Attach(9) && RpUserDataPluginRegister();
}

RwBool RwHostPluginIsAttached(const char* attachName) {
  int i = attachName != nullptr ? IndexOf(attachName) : -1;
  bool current = i >= 0 && gAttachedAt[i] == RwEngineHostInitCount();
  return current && RwEngineHostStage() != RW_STAGE_NONE ? TRUE : FALSE;
}
