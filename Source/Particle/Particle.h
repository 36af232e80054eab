// The Particle module's interface to the rest of the engine.
#pragma once

void VkiParticleModuleBoot();
void VkiParticleModuleQuit();
void VkiParticleModuleRegister();
