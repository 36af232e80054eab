// The Sprite3d module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Sprite3d/Sprite3d.h"

void VkiSprite3dModuleBoot() {}

void VkiSprite3dModuleQuit() {}
