// The Sprite2d module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Sprite2d/Sprite2d.h"

void VkiSprite2dModuleBoot() {}

void VkiSprite2dModuleQuit() {}
