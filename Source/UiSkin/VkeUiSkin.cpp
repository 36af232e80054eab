// The ui skin module has no script globals: scripts name skins through the forms that use them.
#include "Source/UiSkin/UiSkin.h"

void VkiUiSkinModuleRegister() {}
