// The TeamElem module's interface to the rest of the engine.
#pragma once

void VkiTeamElemModuleBoot();
void VkiTeamElemModuleQuit();
void VkiTeamElemModuleRegister();
