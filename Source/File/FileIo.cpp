// Script file handles: open files behind a handle table, and the stream operations on them.
#include "Base/Handle.h"
#include "Source/File/File.h"
#include "Source/File/FileLocal.h"

namespace {

// Scripts hold handles, never the runtime's stream records: a closed or made-up handle resolves to
// nothing and the operation fails without reaching the runtime.
VkHandles<std::FILE> gFiles;

// The line read's own storage; longer requests are capped to it.
constexpr int32_t kLineCap = 4096;
char gLine[kLineCap];

std::FILE* Resolve(void* handle) {
  uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  return value <= UINT32_MAX ? gFiles.Resolve(static_cast<uint32_t>(value)) : nullptr;
}

void* HandleOf(uint32_t handle) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
}

// A negative size or count moves nothing; the product of two s32 values fits 64 bits.
bool TransferBytes(int32_t size, int32_t count, size_t* bytes) {
  if (size < 0 || count < 0) return false;
  *bytes = static_cast<size_t>(int64_t{size} * count);
  return true;
}

bool Origin(int32_t origin, int* whence) {
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin < 0 || origin > 2) return false;
  *whence = kWhence[origin];
  return true;
}

// Read and write alike: only whole, known blocks, and only what the handle's file gives.
template <typename Move>
int32_t Transfer(const char* operation, void* address, int32_t size, int32_t count, void* handle, Move move) {
  std::FILE* f = Resolve(handle);
  size_t bytes;
  if (f == nullptr || !TransferBytes(size, count, &bytes)) {
    FileErrorReport(operation, nullptr);
    return 0;
  }
  if (bytes == 0) return 0;
  if (!FileScriptBufferFits(address, bytes)) {
    FileErrorReport(operation, nullptr);
    return 0;
  }
  size_t items = move(address, static_cast<size_t>(size), static_cast<size_t>(count), f);
  if (items < static_cast<size_t>(count)) FileErrorReport(operation, nullptr);
  return static_cast<int32_t>(items);
}

}  // namespace

void* VkeFileIoOpen(const char* name, const char* mode) {
  std::FILE* f = FileSandboxOpen(name, mode);
  if (f == nullptr) {
    FileErrorReport("open", name);
    return nullptr;
  }
  uint32_t handle = gFiles.Issue(f);
  if (handle == 0) std::fclose(f);
  return HandleOf(handle);
}

int32_t VkeFileIoClose(void* handle) {
  std::FILE* f = Resolve(handle);
  if (f == nullptr) return EOF;
  gFiles.Release(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
  int32_t result = std::fclose(f);
  if (result != 0) FileErrorReport("close", nullptr);
  return result;
}

int32_t VkeFileIoEof(void* handle) {
  std::FILE* f = Resolve(handle);
  return f != nullptr ? std::feof(f) : 1;
}

int32_t VkeFileIoFlush(void*) {
  return 0;
}

const char* VkeFileIoGets(const char*, int32_t maxLen, void* handle) {
  std::FILE* f = Resolve(handle);
  if (f == nullptr || maxLen < 1) return nullptr;
  if (maxLen == 1) return "";  // room for the terminator only: nothing is read
  const char* line = std::fgets(gLine, maxLen < kLineCap ? maxLen : kLineCap, f);
  if (line == nullptr && std::ferror(f)) FileErrorReport("gets", nullptr);
  return line;
}

int32_t VkeFileIoPuts(const char* text, void* handle) {
  std::FILE* f = Resolve(handle);
  if (f == nullptr || text == nullptr || std::fputs(text, f) < 0) {
    FileErrorReport("puts", nullptr);
    return EOF;
  }
  return 0;
}

int32_t VkeFileIoRead(void* address, int32_t size, int32_t count, void* handle) {
  return Transfer("read", address, size, count, handle,
                  [](void* a, size_t s, size_t n, std::FILE* f) { return std::fread(a, s, n, f); });
}

int32_t VkeFileIoWrite(void* address, int32_t size, int32_t count, void* handle) {
  return Transfer("write", address, size, count, handle,
                  [](void* a, size_t s, size_t n, std::FILE* f) { return std::fwrite(a, s, n, f); });
}

int32_t VkeFileIoSeek(void* handle, int32_t offset, int32_t origin) {
  std::FILE* f = Resolve(handle);
  int whence;
  if (f == nullptr || !Origin(origin, &whence) || std::fseek(f, offset, whence) != 0) {
    FileErrorReport("seek", nullptr);
    return -1;
  }
  return 0;
}

int32_t VkeFileIoTell(void* handle) {
  std::FILE* f = Resolve(handle);
  long at = f != nullptr ? std::ftell(f) : -1;
  if (at < 0 || at > INT32_MAX) {
    FileErrorReport("tell", nullptr);
    return -1;
  }
  return static_cast<int32_t>(at);
}
