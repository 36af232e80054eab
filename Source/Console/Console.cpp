// Console members: the load and unload callbacks of module 7 and the console look-up.
#include "Source/Console/Console.h"

#include <cstring>

#include "Source/Common/BeStream.h"
#include "Source/Console/ConsoleLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

// Loads console members from a stream and frees them again. The callback table handed to the world
// at boot leads to ConsoleStreamInCb, which reads a record, has ConsoleCreate build a hidden
// console with blank pages and a charset, then fills in its identifiers and registers it.
// ConsoleDestroy releases what ConsoleCreate made, and ConsoleGet turns an identifier back into
// the record.
struct ConsoleIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  int32_t guidStateId;
};

bool ConsoleIoRead(RwStream* stream, ConsoleIoRec_* io) {
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  io->guidStateId = r.S32();
  // One check covers all three reads, 4 bytes each, which together make the 12 bytes of
  // CONSOLE_IO_SIZE.
  return r.Ok();
}

void PageClear(char (*page)[CONSOLE_ROW_SIZE]) {
  for (int32_t r = 0; r < CONSOLE_ROWS; ++r) {
    // Blanks, not zeros: text set at column 10 of a zeroed row would sit behind a terminator and
    // not be drawn.
    std::memset(page[r], ' ', CONSOLE_TEXT_COLS);
    page[r][CONSOLE_TEXT_COLS] = '\0';
  }
}

// A console whose charset cannot be made fails its record: it could never be drawn.
uint32_t ConsoleStreamInCb(RwStream* stream) {
  ConsoleIoRec_ io;
  if (!ConsoleIoRead(stream, &io)) return 0;
  ConsoleRec_* console = ConsoleCreate();
  if (console == nullptr) return 0;
  console->objHdrRec.guidObj = io.guidObj;
  console->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  console->guidState = VkiWorldMbrIoCbGuidGet(io.guidStateId);
  VkiWorldMbrSet(&console->objHdrRec);
  return CONSOLE_IO_SIZE;
}

const VkiWorldMbrIoRec_ kConsoleIo = {ConsoleStreamInCb, ConsoleDestroy};

}  // namespace

ConsoleRec_* ConsoleGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The kind is checked before the cast, since another module's member has no console fields
  // behind its header.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_CONSOLE) return nullptr;
  return reinterpret_cast<ConsoleRec_*>(hdr);
}

ConsoleRec_* ConsoleCreate() {
  auto* console = static_cast<ConsoleRec_*>(VkiShellMemCalloc(1, sizeof(ConsoleRec_)));
  if (console == nullptr) return nullptr;
  console->objHdrRec.module = VKE_MODULE_ID_CONSOLE;
  console->mode = CONSOLE_MODE_HIDDEN;
  ConsolePagesClear(console);
  if (!ConsoleSysCharsetCreate(console)) {
    // On failure the charset side has already released its own charset, so just the record is
    // left.
    VkiShellMemFree(console);
    return nullptr;
  }
  return console;
}

void ConsoleDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  auto* console = reinterpret_cast<ConsoleRec_*>(hdr);
  // Must come before the free, because the charset pointer lives in the record.
  ConsoleSysCharsetDestroy(console);
  VkiShellMemFree(console);
}

void ConsolePagesClear(ConsoleRec_* console) {
  PageClear(console->debug);
  PageClear(console->log);
}

void VkiConsoleModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_CONSOLE, &kConsoleIo);
}

void VkiConsoleModuleQuit() {}
