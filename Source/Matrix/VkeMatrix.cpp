// The Matrix module's script globals.
#include "Source/Matrix/Matrix.h"

void VkiMatrixModuleRegister() {}
