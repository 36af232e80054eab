// The File module's interface: host file access for scripts and tools, and path making.
#pragma once

#include <cstdint>

void VkiFileModuleBoot();
void VkiFileModuleQuit();
void VkiFileModuleRegister();

// ---- paths: root + sub-path, then the platform extension; both return the shared path buffer,
// valid until the next path call
const char* VkeFilePathMake(const char* subPath);
const char* VkeFilePathPlatExtAdd();
// Set the file root and the platform extension (null sets the empty string).
void VkeFileSystemPathSet(const char* root, const char* platformExt);
void VkiFileSystemPathSet(const char* root, const char* platformExt);

// ---- host files. Names are relative to the host sandbox folder: absolute names and names with a
// ".." component open nothing. Handles are issued by the module; unknown ones do nothing.
void* VkeFileIoOpen(const char* name, const char* mode);
int32_t VkeFileIoClose(void* handle);
int32_t VkeFileIoEof(void* handle);
int32_t VkeFileIoExist(const char* name);
int32_t VkeFileIoFlush(void* handle);
// One line of at most maxLen - 1 characters, in storage of the module's own (the buffer argument
// is never written); null at the end of the file, on error or when maxLen < 1.
const char* VkeFileIoGets(const char* buffer, int32_t maxLen, void* handle);
int32_t VkeFileIoPuts(const char* text, void* handle);
// Items moved; the address must lie in a block issued to scripts, with room for size x count.
int32_t VkeFileIoRead(void* address, int32_t size, int32_t count, void* handle);
int32_t VkeFileIoWrite(void* address, int32_t size, int32_t count, void* handle);
int32_t VkeFileIoSeek(void* handle, int32_t offset, int32_t origin);
int32_t VkeFileIoTell(void* handle);
// The whole file from the system heap (freed with std::free); *size = its bytes, 0 on failure.
void* VkeFileLoad(const char* name, uint32_t* size);
uint32_t VkeFileSizeGet(const char* name);

// Named renderer streams opened for writing go into the host folder, under the same rules as the
// scripts' names (installed at boot); they never reach the disc.
void FileSysRwWriteInstall();

// The host folder script file access is confined to; null or "" gives "host" in the current
// directory. The folder is made when a file is first opened for writing.
void FileHostSandboxSet(const char* dir);

// Blocks handed to scripts: the only memory that script reads and writes may reach.
void VkiFileScriptBufferAdd(void* start, uint32_t size);
void VkiFileScriptBufferRemove(void* start);
