// The Particle module's script globals.
#include "Source/Particle/Particle.h"

void VkiParticleModuleRegister() {}
