// The Actor module's interface to the rest of the engine.
#pragma once

#include <cstdint>

void VkiActorModuleBoot();
void VkiActorModuleQuit();
void VkiActorModuleRegister();

// Advance the actor's motions; draw it at once (models draw their clones' actors through these).
void VkeActorEvolve(uint32_t guid);
void VkeActorRender(uint32_t guid);
