// The disc file system over a host folder: making it, its status, opening and closing files.
#include <sys/stat.h>

#include <new>

#include "Platform/Host/Host.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Platform/RtFs/RtFsLocal.h"

namespace {

std::string gRootOverride;

std::string RootFolder() {
  if (!gRootOverride.empty()) return gRootOverride;
  const std::string& disc = HostOptionsGet().discDir;
  return disc.empty() ? std::string(".") : disc;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HostPath(RtFileSystem* fs, const char* name, std::string* path) {
  return fs != nullptr && name != nullptr && RtFsLookup(fs->root, name, path) && IsRegularFile(*path);
}

RtFsFile* FreeSlot(RtFileSystem* fs) {
  for (RtFsFile& f : fs->files) {
    if (f.host == nullptr) return &f;
  }
  return nullptr;
}

long HostSize(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  return std::fseek(f, 0, SEEK_SET) == 0 ? size : -1;
}

}  // namespace

void RtFsHostRootSet(const char* dir) {
  gRootOverride = dir != nullptr ? dir : "";
}

RtFileSystem* RtGcnDVDFSystemInit(RwInt32 maxNbOpenFiles, RwUInt8* buffer, RwUInt32 fileBufferSize,
                                  const RwChar* deviceName, const RwChar* fileSystemName,
                                  RtGcnDVDErrorCallBack errorCallBack) {
  if (maxNbOpenFiles < 1 || maxNbOpenFiles > 64 || buffer == nullptr || fileBufferSize == 0) return nullptr;
  std::string root = RootFolder();
  if (!IsFolder(root)) return nullptr;
  RtFileSystem* fs = new (std::nothrow) RtFileSystem;
  if (fs == nullptr) return nullptr;
  fs->root = root;
  fs->deviceName = deviceName != nullptr ? deviceName : "";
  fs->name = fileSystemName != nullptr ? fileSystemName : "";
  fs->errorCallBack = errorCallBack;
  fs->fileBufferSize = fileBufferSize;
  fs->files.resize(static_cast<size_t>(maxNbOpenFiles));
  for (size_t i = 0; i < fs->files.size(); ++i) {
    fs->files[i].fs = fs;
    fs->files[i].buffer = buffer + i * fileBufferSize;
  }
  return fs;
}

RtFileSystemStatus RtFileSystemGetStatus(RtFileSystem* fs) {
  RtFsFaultPoll();
  if (fs == nullptr) return RTFS_STATUS_NOTREADY;
  RwInt32 forced = RtFsFaultStatus();
  return forced != 0 ? static_cast<RtFileSystemStatus>(forced) : RTFS_STATUS_READY;
}

bool RtFsExist(RtFileSystem* fs, const char* name) {
  std::string path;
  return HostPath(fs, name, &path);
}

RtFsFile* RtFsOpen(RtFileSystem* fs, const char* name) {
  RtFsFaultPoll();
  std::string path;
  RtFsFile* slot = fs != nullptr ? FreeSlot(fs) : nullptr;
  if (slot == nullptr || !HostPath(fs, name, &path)) return nullptr;
  std::FILE* host = std::fopen(path.c_str(), "rb");
  if (host == nullptr) return nullptr;
  long size = HostSize(host);
  if (size < 0) {
    std::fclose(host);
    return nullptr;
  }
  slot->host = host;
  slot->size = size;
  slot->hostPos = 0;
  slot->bufferFill = slot->bufferPos = 0;
  return slot;
}

void RtFsCloseFile(RtFsFile* file) {
  std::fclose(file->host);
  file->host = nullptr;
}

void RtFsDestroy(RtFileSystem* fs) {
  for (RtFsFile& f : fs->files) {
    if (f.host != nullptr) RtFsCloseFile(&f);
  }
  delete fs;
}
