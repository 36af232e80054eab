// The Spline module's script globals.
#include "Source/Spline/Spline.h"

void VkiSplineModuleRegister() {}
