// The console record, shared by the console module's own files.
#pragma once

#include <cstdint>

#include "Platform/RtCharset/RtCharset.h"
#include "Source/Common/VkeTypes.h"

constexpr uint32_t CONSOLE_IO_SIZE = 12;
constexpr int32_t CONSOLE_ROWS = 32;
constexpr int32_t CONSOLE_ROW_SIZE = 72;
constexpr int32_t CONSOLE_TEXT_COLS = 71;  // a row holds 71 characters and a terminating zero

enum ConsoleMode_ : uint32_t { CONSOLE_MODE_HIDDEN = 0, CONSOLE_MODE_DEBUG = 1, CONSOLE_MODE_LOG = 2 };

// From the engine heap, stamped with the loading member's owner tag.
struct ConsoleRec_ {
  VkeObjHdrRec_ objHdrRec;  // module 7
  RtCharset* rwCharsetPtr;  // white on see-through, one per console
  RtCharsetDesc rwCharsetDesc;
  uint32_t guidState;  // render-state bundle applied when drawing
  uint32_t mode;
  uint32_t rowSave;  // log rows in use, 0 to 32
  char debug[CONSOLE_ROWS][CONSOLE_ROW_SIZE];
  char log[CONSOLE_ROWS][CONSOLE_ROW_SIZE];
};

// Null unless the identifier names a loaded console.
ConsoleRec_* ConsoleGet(uint32_t guid);
// An empty, hidden console with its charset; null when either cannot be made.
ConsoleRec_* ConsoleCreate();
void ConsoleDestroy(VkeObjHdrRec_* hdr);
void ConsolePagesClear(ConsoleRec_* console);

// ===================== Charset side (ConsoleSys.Gcn.cpp)

bool ConsoleSysCharsetCreate(ConsoleRec_* console);
void ConsoleSysCharsetDestroy(ConsoleRec_* console);
void ConsoleSysRowQueue(ConsoleRec_* console, const char* row, int32_t rowIndex);
void ConsoleSysFlush();
