// The Spline module's interface to the rest of the engine.
#pragma once

void VkiSplineModuleBoot();
void VkiSplineModuleQuit();
void VkiSplineModuleRegister();
