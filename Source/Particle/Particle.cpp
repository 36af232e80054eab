// The Particle module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Particle/Particle.h"

void VkiParticleModuleBoot() {}

void VkiParticleModuleQuit() {}
