// The Sky module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Sky/Sky.h"

void VkiSkyModuleBoot() {}

void VkiSkyModuleQuit() {}
