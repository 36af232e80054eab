// The Input module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Input/Input.h"

void VkiInputModuleBoot() {}

void VkiInputModuleQuit() {}

void VkiInputDevVibrationAllHalt() {}
void VkiInputDevVibrationAllResume() {}
