// The Sprite2d module's script globals.
#include "Source/Sprite2d/Sprite2d.h"

void VkiSprite2dModuleRegister() {}
