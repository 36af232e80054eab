// The Qt module's boot and quit (its members and state arrive with the module's own work).
#include "Source/Qt/Qt.h"

void VkiQtModuleBoot() {}

void VkiQtModuleQuit() {}
