// The File module's interface to the rest of the engine.
#pragma once

void VkiFileModuleBoot();
void VkiFileModuleQuit();
void VkiFileModuleRegister();

#include <cstdint>

// Set the file root and the platform extension.
void VkeFileSystemPathSet(const char* root, const char* platformExt);
int32_t VkeFileIoExist(const char* name);
