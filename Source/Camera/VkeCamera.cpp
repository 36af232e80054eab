// The Camera module's script globals.
#include "Source/Camera/Camera.h"

void VkiCameraModuleRegister() {}
