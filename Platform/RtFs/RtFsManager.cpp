// The file-system manager: registered file systems, the default one, and the renderer's file functions.
#include <strings.h>

#include <cstring>

#include "Platform/Rw/RwFile.h"
#include "Platform/RtFs/RtFsLocal.h"

namespace {

struct Manager {
  bool open = false;
  size_t capacity = 0;
  std::vector<RtFileSystem*> systems;
  RtFileSystem* fallback = nullptr;  // the default file system
};

Manager gManager;

bool DevicePrefixed(const RtFileSystem* fs, const char* name) {
  const std::string& d = fs->deviceName;
  return !d.empty() && strncasecmp(name, d.c_str(), d.size()) == 0;
}

bool Registered(const RtFileSystem* fs) {
  for (const RtFileSystem* s : gManager.systems) {
    if (s == fs) return true;
  }
  return false;
}

// ---- the renderer's file functions while the manager is open

RwBool FsExist(const RwChar* name) {
  const char* rest;
  RtFileSystem* fs = RtFsManagerResolve(name, &rest);
  return fs != nullptr && RtFsExist(fs, rest);
}

// The disc is read-only: any mode that writes opens nothing.
void* FsOpen(const RwChar* name, const RwChar* access) {
  if (access[0] != 'r' || std::strchr(access, '+') != nullptr) return nullptr;
  const char* rest;
  RtFileSystem* fs = RtFsManagerResolve(name, &rest);
  return fs != nullptr ? RtFsOpen(fs, rest) : nullptr;
}

RwInt32 FsClose(void* fp) {
  if (RtFsAsyncIs(fp)) return RtFsAsyncClose(fp);
  RtFsFile* f = RtFsManagerFileFind(fp);
  if (f == nullptr) return -1;
  RtFsCloseFile(f);
  return RtFsFaultCloseTake() ? -1 : 0;
}

size_t FsRead(void* addr, size_t size, size_t count, void* fp) {
  size_t bytes;
  if (RtFsAsyncIs(fp))
    return size == 0 || __builtin_mul_overflow(size, count, &bytes) ? 0
                                                                    : RtFsAsyncRead(fp, addr, bytes) / size;
  RtFsFile* f = RtFsManagerFileFind(fp);
  if (f == nullptr || size == 0 || __builtin_mul_overflow(size, count, &bytes)) return 0;
  return RtFsRead(f, addr, bytes) / size;
}

RwInt32 FsSeek(void* fp, long offset, RwInt32 whence) {
  if (RtFsAsyncIs(fp)) return RtFsAsyncSeek(fp, offset, whence);
  RtFsFile* f = RtFsManagerFileFind(fp);
  return f != nullptr ? RtFsSeek(f, offset, whence) : -1;
}

}  // namespace

RtFileSystem* RtFsManagerResolve(const char* name, const char** rest) {
  for (RtFileSystem* fs : gManager.systems) {
    if (DevicePrefixed(fs, name)) {
      *rest = name + fs->deviceName.size();
      return fs;
    }
  }
  *rest = name;
  return gManager.fallback;
}

// Only slots of registered file systems that hold an open file count: a stale or made-up pointer
// finds nothing.
RtFsFile* RtFsManagerFileFind(void* fp) {
  for (RtFileSystem* fs : gManager.systems) {
    for (RtFsFile& f : fs->files) {
      if (&f == fp) return RtFsFileOpenIs(f) ? &f : nullptr;
    }
  }
  return nullptr;
}

RwBool RtFSManagerOpen(RwInt32 maxNbFS) {
  if (gManager.open || maxNbFS < 1) return FALSE;
  gManager.open = true;
  gManager.capacity = static_cast<size_t>(maxNbFS);
  *RwOsGetFileInterface() = RwFileFunctions{FsExist, FsOpen, FsClose, FsRead, FsSeek};
  return TRUE;
}

void RtFSManagerClose() {
  for (RtFileSystem* fs : gManager.systems) RtFsDestroy(fs);
  gManager = Manager{};
  RwOsFileInterfaceReset();
}

// A file system that cannot be registered is closed here, since nothing else could free it.
RwBool RtFSManagerRegister(RtFileSystem* fs) {
  if (fs == nullptr) return FALSE;
  if (Registered(fs)) return TRUE;
  if (!gManager.open || gManager.systems.size() >= gManager.capacity) {
    RtFsDestroy(fs);
    return FALSE;
  }
  gManager.systems.push_back(fs);
  return TRUE;
}

RtFileSystem* RtFSManagerSetDefaultFileSystem(RtFileSystem* fs) {
  if (fs == nullptr || !Registered(fs)) return nullptr;
  gManager.fallback = fs;
  return fs;
}

RtFileSystem* RtFSManagerGetDefaultFileSystem() {
  return gManager.fallback;
}
