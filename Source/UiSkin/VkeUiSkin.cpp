// The UiSkin module's script globals.
#include "Source/UiSkin/UiSkin.h"

void VkiUiSkinModuleRegister() {}
