// The file module's renderer side: renderer file streams opened for writing land in the host
// folder of script file access.
#include <cstdio>

#include "Platform/Rw/RwFile.h"
#include "Source/File/File.h"
#include "Source/File/FileLocal.h"

namespace {

void* WriteOpen(const RwChar* name) {
  return FileSandboxOpen(name, "wb");
}
size_t Write(const void* addr, size_t size, size_t count, void* fp) {
  return std::fwrite(addr, size, count, static_cast<std::FILE*>(fp));
}
RwInt32 Close(void* fp) {
  return std::fclose(static_cast<std::FILE*>(fp));
}

}  // namespace

void FileSysRwWriteInstall() {
  *RwOsGetFileWriteInterface() = {WriteOpen, Write, Close};
}
