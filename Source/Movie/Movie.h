// The Movie module's interface to the rest of the engine: module 22, full-screen movies.
#pragma once

#include <cstdint>

void VkiMovieModuleBoot();
void VkiMovieModuleQuit();
void VkiMovieModuleRegister();

// ===================== Script-facing operations (globals "Vkg" + the name after "Vke"); each
// does nothing unless its member is a loaded movie

void VkeMoviePlay(uint32_t guid);
void VkeMovieStop(uint32_t guid);
void VkeMoviePause(uint32_t guid);
void VkeMovieResume(uint32_t guid);
void VkeMovieLoopEnable(uint32_t guid);
void VkeMovieLoopDisable(uint32_t guid);
void VkeMovieRender(uint32_t guid);
bool VkeMoviePlayDoneCheck(uint32_t guid);
