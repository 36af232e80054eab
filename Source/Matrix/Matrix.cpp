// The Matrix module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Matrix/Matrix.h"

void VkiMatrixModuleBoot() {}

void VkiMatrixModuleQuit() {}
