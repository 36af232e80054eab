// The disc file system over a host folder: making it, its status, opening and closing files.
#include <sys/stat.h>

#include <cctype>
#include <new>

#include "Platform/Host/Host.h"
#include "Platform/RtFs/RtFsHost.h"
#include "Platform/RtFs/RtFsLocal.h"

namespace {

// This and gMemoryDisc are consulted only while a file system is made; existing ones keep the root
// and image they started with.
std::string gRootOverride;
const RtFsMemoryDisc* gMemoryDisc = nullptr;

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

// The lookup also finds folders, which the regular-file test turns away. *path may already be
// written when this returns false.
bool HostPath(RtFileSystem* fs, const char* name, std::string* path) {
  return fs != nullptr && name != nullptr && RtFsLookup(fs->root, name, path) && IsRegularFile(*path);
}

const std::vector<RwUInt8>* MemoryFile(const RtFileSystem* fs, const char* name) {
  if (fs == nullptr || name == nullptr) return nullptr;
  std::string key = RtFsMemoryName(name);
  auto it = key.empty() ? fs->memory->files.end() : fs->memory->files.find(key);
  return it != fs->memory->files.end() ? &it->second : nullptr;
}

RtFsFile* FreeSlot(RtFileSystem* fs) {
  for (RtFsFile& f : fs->files) {
    if (!RtFsFileOpenIs(f)) return &f;
  }
  return nullptr;
}

// Rewinds the stream, since an opened slot starts with hostPos 0. Gives -1 when the size cannot be
// found or the rewind fails.
long HostSize(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  return std::fseek(f, 0, SEEK_SET) == 0 ? size : -1;
}

RtFsFile* OpenInMemory(RtFileSystem* fs, RtFsFile* slot, const char* name) {
  const std::vector<RwUInt8>* bytes = MemoryFile(fs, name);
  if (bytes == nullptr) return nullptr;
  // Points at the vector rather than its bytes, so an empty file still has a non-null memory and
  // its slot counts as open.
  slot->memory = bytes;
  slot->size = static_cast<long>(bytes->size());
  slot->hostPos = 0;
  slot->bufferFill = slot->bufferPos = 0;
  return slot;
}

}  // namespace

void RtFsHostRootSet(const char* dir) {
  gRootOverride = dir != nullptr ? dir : "";
}

void RtFsHostMemoryDiscSet(const RtFsMemoryDisc* disc) {
  gMemoryDisc = disc;
}

std::string RtFsMemoryName(const char* name) {
  std::string key, part;
  // Ends one part, at a separator or at the end of the name: "Data\.\Foo//BAR.txt" becomes
  // "data/foo/bar.txt". Any ".." part fails the whole name, even one like "a/../b" that would stay
  // below the root.
  auto flush = [&] {
    if (part == "..") return false;
    if (!part.empty() && part != ".") key += (key.empty() ? "" : "/") + part;
    part.clear();
    return true;
  };
  for (const char* p = name; *p != 0; ++p) {
    if (*p == '/' || *p == '\\') {
      if (!flush()) return "";
    } else {
      // tolower is undefined for negative values other than EOF, which a plain char above 127
      // could give.
      part += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
  }
  return flush() ? key : "";
}

RtFileSystem* RtGcnDVDFSystemInit(RwInt32 maxNbOpenFiles, RwUInt8* buffer, RwUInt32 fileBufferSize,
                                  const RwChar* deviceName, const RwChar* fileSystemName,
                                  RtGcnDVDErrorCallBack errorCallBack) {
  if (maxNbOpenFiles < 1 || maxNbOpenFiles > 64 || buffer == nullptr || fileBufferSize == 0) return nullptr;
  std::string root = RootFolder();
  if (gMemoryDisc == nullptr && !IsFolder(root)) return nullptr;
  RtFileSystem* fs = new (std::nothrow) RtFileSystem;
  if (fs == nullptr) return nullptr;
  fs->root = root;
  fs->memory = gMemoryDisc;
  fs->deviceName = deviceName != nullptr ? deviceName : "";
  fs->name = fileSystemName != nullptr ? fileSystemName : "";
  fs->errorCallBack = errorCallBack;
  fs->fileBufferSize = fileBufferSize;
  // Sized once and not grown afterwards: open files are handed out as pointers into this vector,
  // and a reallocation would leave them dangling.
  fs->files.resize(static_cast<size_t>(maxNbOpenFiles));
  for (size_t i = 0; i < fs->files.size(); ++i) {
    fs->files[i].fs = fs;
    fs->files[i].buffer = buffer + i * fileBufferSize;
  }
  return fs;
}

RtFileSystemStatus RtFileSystemGetStatus(RtFileSystem* fs) {
  // Polled before the null test, so an edited control file is picked up by this very query,
  // whatever fs is.
  RtFsFaultPoll();
  if (fs == nullptr) return RTFS_STATUS_NOTREADY;
  RwInt32 forced = RtFsFaultStatus();
  return forced != 0 ? static_cast<RtFileSystemStatus>(forced) : RTFS_STATUS_READY;
}

bool RtFsExist(RtFileSystem* fs, const char* name) {
  if (fs != nullptr && fs->memory != nullptr) return MemoryFile(fs, name) != nullptr;
  std::string path;
  return HostPath(fs, name, &path);
}

RtFsFile* RtFsOpen(RtFileSystem* fs, const char* name) {
  RtFsFaultPoll();
  return RtFsOpenInto(fs, fs != nullptr ? FreeSlot(fs) : nullptr, name);
}

// The slot must be free and already carry its fs and buffer, which are not set here; a non-null
// slot also requires a non-null fs. Its fields are written only after everything else has
// succeeded, so a failed open leaves it free.
RtFsFile* RtFsOpenInto(RtFileSystem* fs, RtFsFile* slot, const char* name) {
  std::string path;
  if (slot != nullptr && fs->memory != nullptr) return OpenInMemory(fs, slot, name);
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

// Nulling both pointers is what frees the slot. The fs and buffer stay for the next open, and a
// memory disc's bytes are left alone because the image belongs to the caller.
void RtFsCloseFile(RtFsFile* file) {
  if (file->host != nullptr) std::fclose(file->host);
  file->host = nullptr;
  file->memory = nullptr;
}

// The orphan calls come first: RtFsAsyncOrphan follows each asynchronous handle to its slot to
// compare file systems, and those slots disappear with the delete.
void RtFsDestroy(RtFileSystem* fs) {
  RtFsOwnFilesOrphan(fs);
  RtFsAsyncOrphan(fs);
  for (RtFsFile& f : fs->files) {
    if (RtFsFileOpenIs(f)) RtFsCloseFile(&f);
  }
  delete fs;
}
