// The console's charset on the renderer's charset toolkit.
#include "Platform/RtCharset/RtCharset.h"
#include "Source/Console/ConsoleLocal.h"

namespace {
constexpr RwRGBA kInk = {255, 255, 255, 255}, kPaper = {0, 0, 0, 0};
}  // namespace

bool ConsoleSysCharsetCreate(ConsoleRec_* console) {
  console->rwCharsetPtr = RtCharsetCreate(&kInk, &kPaper);
  if (console->rwCharsetPtr == nullptr) return false;
  if (RtCharsetGetDesc(console->rwCharsetPtr, &console->rwCharsetDesc) != nullptr) return true;
  ConsoleSysCharsetDestroy(console);
  return false;
}

void ConsoleSysCharsetDestroy(ConsoleRec_* console) {
  if (console->rwCharsetPtr != nullptr) RtCharsetDestroy(console->rwCharsetPtr);
  console->rwCharsetPtr = nullptr;
}

void ConsoleSysRowQueue(ConsoleRec_* console, const char* row, int32_t rowIndex) {
  if (console->rwCharsetPtr == nullptr) return;
  RtCharsetPrintBuffered(console->rwCharsetPtr, row, 0, rowIndex * console->rwCharsetDesc.height, TRUE);
}

// The toolkit draws into the current camera and does nothing outside a pass.
void ConsoleSysFlush() {
  RtCharsetBufferFlush();
}
