// The Qt module's script globals.
#include "Source/Qt/Qt.h"

void VkiQtModuleRegister() {}
