// The Sprite3d module's script globals.
#include "Source/Sprite3d/Sprite3d.h"

void VkiSprite3dModuleRegister() {}
