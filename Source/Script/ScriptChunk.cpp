// Script chunks: the block reader over member streams and host files, and running a host script file.
#include <algorithm>
#include <cstdlib>

#include "Lua/lua.h"
#include "Source/File/File.h"
#include "Source/Script/Script.h"
#include "Source/Script/ScriptLocal.h"

namespace {

constexpr uint32_t kBlockSize = sizeof(ScriptChunkReadRec_::buffer);

}  // namespace

const char* ScriptChunkReader(lua_State*, void* readRec, size_t* size) {
  auto* rd = static_cast<ScriptChunkReadRec_*>(readRec);
  *size = 0;
  if (rd->bytesRead >= rd->chunkSize) return nullptr;
  uint32_t want = std::min(rd->chunkSize - rd->bytesRead, kBlockSize);
  const char* block = rd->buffer;
  if (rd->memPtr != nullptr) {
    block = rd->memPtr + rd->bytesRead;
  } else if (!ScriptSysStreamRead(rd->streamInPtr, rd->buffer, want)) {
    return nullptr;
  }
  *size = want;
  rd->bytesRead += want;
  return block;
}

// The file's errors are caught and logged; success is 1.
int32_t VkeScriptFileRun(const char* fileName) {
  lua_State* L = VkiScriptStateGet();
  if (L == nullptr || fileName == nullptr || fileName[0] == 0 || VkeFileSizeGet(fileName) == 0) return 0;
  uint32_t size = 0;
  char* data = static_cast<char*>(VkeFileLoad(fileName, &size));
  if (data == nullptr) return 0;
  ScriptChunkReadRec_ rd{data, nullptr, size, {}, 0};
  int top = lua_gettop(L);
  int status = lua_load(L, ScriptChunkReader, &rd, "file");
  std::free(data);
  if (status == 0) status = ScriptCallOut(0, 0);
  lua_settop(L, top);
  return status == 0 ? 1 : 0;
}
