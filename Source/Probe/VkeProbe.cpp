// The Probe module's script globals.
#include "Source/Probe/Probe.h"

void VkiProbeModuleRegister() {}
