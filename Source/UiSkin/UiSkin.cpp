// The UiSkin module's boot and quit (its members and state arrive with the module's own work).
#include "Source/UiSkin/UiSkin.h"

void VkiUiSkinModuleBoot() {}

void VkiUiSkinModuleQuit() {}
