// The Team module's interface to the rest of the engine.
#pragma once

void VkiTeamModuleBoot();
void VkiTeamModuleQuit();
void VkiTeamModuleRegister();
