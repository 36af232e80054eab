// The user-interface skin module: nine-slice frames (corners kept, edges and centre stretched)
// drawn over any screen rectangle. Other modules name skins by identifier.
#pragma once

#include <cstdint>

void VkiUiSkinModuleBoot();
void VkiUiSkinModuleQuit();
void VkiUiSkinModuleRegister();

// A screen rectangle, pixels.
struct UiRect_ {
  float left, top, width, height;
};

// Draw the skin of that identifier over the rectangle; nothing when no skin of it is loaded.
void UiSkinRender(uint32_t guidObj, const UiRect_* size);
