// The Actor module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Actor/Actor.h"

void VkiActorModuleBoot() {}

void VkiActorModuleQuit() {}
