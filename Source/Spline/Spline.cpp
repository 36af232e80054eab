// The Spline module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Spline/Spline.h"

void VkiSplineModuleBoot() {}

void VkiSplineModuleQuit() {}
