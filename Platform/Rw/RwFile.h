// The renderer's file functions: whatever file system is installed answers them.
#pragma once

#include <cstddef>

#include "Platform/Rw/RwTypes.h"

// The file interface a file-system toolkit installs; without one nothing opens.
struct RwFileFunctions {
  RwBool (*rwfexist)(const RwChar* name);
  void* (*rwfopen)(const RwChar* name, const RwChar* access);
  RwInt32 (*rwfclose)(void* fp);
  size_t (*rwfread)(void* addr, size_t size, size_t count, void* fp);
  RwInt32 (*rwfseek)(void* fp, long offset, RwInt32 whence);  // 0 on success
};

// The live table; writing its members replaces the file functions.
RwFileFunctions* RwOsGetFileInterface();
// Puts back the functions that open nothing.
void RwOsFileInterfaceReset();

RwBool RwFexist(const RwChar* name);
void* RwFopen(const RwChar* name, const RwChar* access);
RwInt32 RwFclose(void* fp);
size_t RwFread(void* addr, size_t size, size_t count, void* fp);
RwInt32 RwFseek(void* fp, long offset, RwInt32 whence);

// Where named files opened for writing go. The disc's file system never writes; the host
// installs a folder of its own. Without an installed open nothing opens for writing.
struct RwFileWriteFunctions {
  void* (*open)(const RwChar* name);
  size_t (*write)(const void* addr, size_t size, size_t count, void* fp);
  RwInt32 (*close)(void* fp);
};
RwFileWriteFunctions* RwOsGetFileWriteInterface();
