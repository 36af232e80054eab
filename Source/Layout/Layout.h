// Layouts: members whose loading re-places members already loaded, in the world or hung from a
// bone of a parent actor, and moves them into the layout's visibility set. No script globals.
#pragma once

void VkiLayoutModuleBoot();
void VkiLayoutModuleQuit();
void VkiLayoutModuleRegister();
