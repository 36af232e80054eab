// The File module's boot and quit, and path making from the root and the platform extension.
#include "Source/File/File.h"

#include <cstring>

#include "Base/Log.h"
#include "Source/File/FileLocal.h"

namespace {

// Builds file paths in one shared buffer, cutting text that does not fit. VkiFileSystemPathSet
// stores the root and extension, VkeFilePathMake starts a new path from the root, and
// VkeFilePathPlatExtAdd extends whatever the buffer holds, so it belongs after VkeFilePathMake.
char filePathRoot[256];
char filePlatExt[16];
char filePathFull[256];

// Copies what fits of src into dst (cap bytes, terminator included).
void BoundedCopy(char* dst, size_t cap, const char* src) {
  if (src == nullptr) src = "";
  // One byte is kept for the terminator: the 16-byte extension buffer holds at most 15 characters.
  size_t n = strnlen(src, cap - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

void BoundedAppend(char* dst, size_t cap, const char* src) {
  size_t used = std::strlen(dst);
  // dst must already be terminated within cap; a full buffer leaves cap - used at 1, so nothing is
  // added.
  BoundedCopy(dst + used, cap - used, src);
}

}  // namespace

void VkiFileModuleBoot() {
  FileSysRwWriteInstall();
}

void VkiFileModuleQuit() {}

void FileErrorReport(const char* operation, const char* name) {
  VkLog(VK_LOG_REPORT, "file: %s failed (%s)", operation, name != nullptr ? name : "-");
}

void VkiFileSystemPathSet(const char* root, const char* platformExt) {
  BoundedCopy(filePathRoot, sizeof filePathRoot, root);
  BoundedCopy(filePlatExt, sizeof filePlatExt, platformExt);
}

void VkeFileSystemPathSet(const char* root, const char* platformExt) {
  VkiFileSystemPathSet(root, platformExt);
}

const char* VkeFilePathMake(const char* subPath) {
  BoundedCopy(filePathFull, sizeof filePathFull, filePathRoot);
  BoundedAppend(filePathFull, sizeof filePathFull, subPath);
  // Runs over the whole path, so backslashes from the root are converted too.
  for (char* c = filePathFull; *c != '\0'; ++c) {
    if (*c == '\\') *c = '/';
  }
  return filePathFull;
}

const char* VkeFilePathPlatExtAdd() {
  BoundedAppend(filePathFull, sizeof filePathFull, ".");
  BoundedAppend(filePathFull, sizeof filePathFull, filePlatExt);
  return filePathFull;
}
