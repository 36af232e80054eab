// Whole-file loads, sizes and existence tests, and the blocks that scripts may read and write.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Source/File/File.h"
#include "Source/File/FileLocal.h"

namespace {

struct ScriptBlock {
  uintptr_t start;
  size_t size;
};

// Script reads and writes take raw addresses; only these blocks, known by start and size, are
// accepted.
std::vector<ScriptBlock> gBlocks;

void* LoadFail(std::FILE* f, void* data, const char* name) {
  if (f != nullptr) std::fclose(f);
  std::free(data);
  FileErrorReport("load", name);
  return nullptr;
}

}  // namespace

void VkiFileScriptBufferAdd(void* start, uint32_t size) {
  if (start != nullptr) gBlocks.push_back({reinterpret_cast<uintptr_t>(start), size});
}

void VkiFileScriptBufferRemove(void* start) {
  std::erase_if(gBlocks,
                [start](const ScriptBlock& b) { return b.start == reinterpret_cast<uintptr_t>(start); });
}

bool FileScriptBufferFits(const void* start, size_t bytes) {
  uintptr_t at = reinterpret_cast<uintptr_t>(start);
  for (const ScriptBlock& b : gBlocks) {
    if (at >= b.start && at - b.start <= b.size && bytes <= b.size - (at - b.start)) return true;
  }
  return false;
}

void* VkeFileLoad(const char* name, uint32_t* size) {
  if (size != nullptr) *size = 0;
  std::FILE* f = FileSandboxOpen(name, "rb");
  if (f == nullptr) return LoadFail(nullptr, nullptr, name);
  int64_t bytes = FileMeasure(f);
  if (bytes < 0) return LoadFail(f, nullptr, name);
  // The system heap, not the engine's: host files may be larger than its window.
  void* data = std::malloc(static_cast<size_t>(bytes));
  if (data == nullptr) {
    // An empty file may get no block at all, as the system heap answers.
    if (bytes != 0) return LoadFail(f, nullptr, name);
  } else if (std::fread(data, 1, static_cast<size_t>(bytes), f) < static_cast<size_t>(bytes)) {
    return LoadFail(f, data, name);
  }
  std::fclose(f);
  if (size != nullptr) *size = static_cast<uint32_t>(bytes);
  return data;
}

void* FileLoadForScript(const char* name, void* sizeOut) {
  uint32_t size = 0;
  void* data = VkeFileLoad(name, &size);
  if (data != nullptr) VkiFileScriptBufferAdd(data, size);
  if (sizeOut != nullptr && FileScriptBufferFits(sizeOut, sizeof size))
    std::memcpy(sizeOut, &size, sizeof size);
  return data;
}

uint32_t VkeFileSizeGet(const char* name) {
  std::FILE* f = FileSandboxOpen(name, "rb");
  if (f == nullptr) {
    FileErrorReport("size", name);
    return 0;
  }
  int64_t bytes = FileMeasure(f);
  std::fclose(f);
  if (bytes < 0) FileErrorReport("size", name);
  return bytes < 0 ? 0 : static_cast<uint32_t>(bytes);
}

int32_t VkeFileIoExist(const char* name) {
  std::FILE* f = FileSandboxOpen(name, "r");
  if (f == nullptr) return 0;
  std::fclose(f);
  return 1;
}
