// The Actor module's script globals.
#include "Source/Actor/Actor.h"

void VkiActorModuleRegister() {}
