// The Clock module's interface to the rest of the engine.
#pragma once

void VkiClockModuleBoot();
void VkiClockModuleQuit();
void VkiClockModuleRegister();

#include <cstdint>

void VkeClockModuleRefresh();
// Measure the average frame time over the next `frames` presented frames.
void VkiClockModuleTimestepProfile(int32_t frames);
