// The Probe module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Probe/Probe.h"

void VkiProbeModuleBoot() {}

void VkiProbeModuleQuit() {}
