// The TeamPlyr module's interface to the rest of the engine.
#pragma once

void VkiTeamPlyrModuleBoot();
void VkiTeamPlyrModuleQuit();
void VkiTeamPlyrModuleRegister();
