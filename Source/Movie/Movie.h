// The Movie module's interface to the rest of the engine.
#pragma once

void VkiMovieModuleBoot();
void VkiMovieModuleQuit();
void VkiMovieModuleRegister();
