// The quat module's boot and quit: stateless apart from the operations' result records.
#include "Source/Quat/Quat.h"

void VkiQuatModuleBoot() {}
void VkiQuatModuleQuit() {}
