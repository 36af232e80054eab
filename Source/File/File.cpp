// The File module's boot and quit (its members and state arrive with the module's own work).
#include "Source/File/File.h"

void VkiFileModuleBoot() {}

void VkiFileModuleQuit() {}

void VkeFileSystemPathSet(const char*, const char*) {}
int32_t VkeFileIoExist(const char*) { return 0; }
