// The NodeNet module's script globals.
#include "Source/NodeNet/NodeNet.h"

void VkiNodeNetModuleRegister() {}
