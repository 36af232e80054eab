// The TeamDict module's interface to the rest of the engine.
#pragma once

void VkiTeamDictModuleBoot();
void VkiTeamDictModuleQuit();
void VkiTeamDictModuleRegister();
