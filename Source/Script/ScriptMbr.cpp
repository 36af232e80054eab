// Script members: the record of module 35, whose chunk runs once as it loads.
#include "Lua/lua.h"
#include "Source/Common/BeStream.h"
#include "Base/Log.h"
#include "Source/Script/Script.h"
#include "Source/Script/ScriptLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

enum ScriptIoId_ : uint8_t {
  SCRIPT_IO_CHUNK = 0,      // chunk only: no member
  SCRIPT_IO_CHUNK_MBR = 1,  // chunk and member
  SCRIPT_IO_MBR = 2,        // member only
};

constexpr uint32_t kIoRecSize = 13;

struct ScriptObj_ {
  VkeObjHdrRec_ hdr;
};

// Loads the chunk from the stream and runs it (defining the member's globals); false for a chunk
// that does not load. *used is what the reader took from the stream.
bool ChunkRun(uint32_t guid, RwStream* stream, uint32_t chunkSize, uint32_t* used) {
  lua_State* L = VkiScriptStateGet();
  *used = 0;
  if (L == nullptr) return true;  // no script state: the chunk is skipped
  ScriptChunkReadRec_ rd{nullptr, stream, chunkSize, {}, 0};
  int top = lua_gettop(L);
  int status = lua_load(L, ScriptChunkReader, &rd, "chunk");
  if (status != 0) {
    const char* message = lua_tostring(L, -1);
    VkLog(VK_LOG_ERROR, "script %04x: its chunk does not load: %s\n", guid,
          message != nullptr ? message : "");
  } else {
    ScriptCallOut(0, 0);
  }
  lua_settop(L, top);
  *used = rd.bytesRead;
  return status == 0;
}

bool MbrCreate(uint32_t guid, int32_t guidRttiId) {
  auto* obj = static_cast<ScriptObj_*>(VkiShellMemCalloc(1, sizeof(ScriptObj_)));
  if (obj == nullptr) return false;
  obj->hdr.module = VKE_MODULE_ID_SCRIPT;
  obj->hdr.guidObj = guid;
  obj->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(guidRttiId);
  VkiWorldMbrSet(&obj->hdr);
  return true;
}

}  // namespace

uint32_t ScriptCreate(RwStream* stream) {
  BeStreamReader in(stream);
  uint8_t id = in.U8();
  uint32_t guid = in.U32();
  int32_t guidRttiId = in.S32();
  uint32_t chunkSize = in.U32();
  if (!in.Ok()) return 0;
  uint32_t consumed = kIoRecSize;
  if (id != SCRIPT_IO_MBR) {
    uint32_t left = VkiWorldMbrIoCbBytesLeftGet();
    uint32_t used = 0;
    if (left < kIoRecSize || chunkSize > left - kIoRecSize || !ChunkRun(guid, stream, chunkSize, &used))
      return 0;
    // Whatever the loader left of the chunk is skipped, so the next record is read where it starts.
    if (used < chunkSize) {
      in.Skip(chunkSize - used);
      if (!in.Ok()) return 0;
    }
    consumed += chunkSize;
  }
  if (id == SCRIPT_IO_CHUNK) return consumed;
  if (id != SCRIPT_IO_CHUNK_MBR && id != SCRIPT_IO_MBR) return 0;
  return MbrCreate(guid, guidRttiId) ? consumed : 0;
}

void ScriptDestroy(VkeObjHdrRec_* hdr) {
  if (hdr != nullptr) VkiShellMemFree(hdr);
}
