// The Camera module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Camera/Camera.h"

void VkiCameraModuleBoot() {}

void VkiCameraModuleQuit() {}
