// The Console module's script-facing operations: pages, log lines, drawing, and their globals.
#include <cstring>

#include "Source/Console/Console.h"
#include "Source/Console/ConsoleLocal.h"
#include "Source/RenderState/RenderState.h"
#include "Source/Script/ScriptCallIn.h"

namespace {

// Up to 71 characters into the row, the rest of its 71 zero-filled; the bytes taken.
size_t LogRowFill(char* row, const char* text) {
  // The limit is tested before text[n], so at most 71 characters are looked at.
  size_t n = 0;
  while (n < CONSOLE_TEXT_COLS && text[n] != '\0') ++n;
  std::memcpy(row, text, n);
  std::memset(row + n, 0, CONSOLE_TEXT_COLS - n);
  return n;
}

// Moves rows 1 to 31 up by one, in rising order so that each is copied before it is overwritten.
// Row 31 keeps its old text until LogRowFill replaces it; rowSave becomes 31 to point there.
void LogScroll(ConsoleRec_* console) {
  for (int32_t r = 1; r < CONSOLE_ROWS; ++r)
    std::memcpy(console->log[r - 1], console->log[r], CONSOLE_TEXT_COLS);
  console->rowSave = CONSOLE_ROWS - 1;
}

// The row is changed in place: a zero after the last non-blank of columns 1 to 70; a row blank in
// all of them stays as it is.
void RowTrim(char* row) {
  for (int32_t c = CONSOLE_TEXT_COLS - 1; c >= 1; --c) {
    if (row[c] != ' ') {
      // For c = 70 the zero lands on index 71, the last byte of the row.
      row[c + 1] = '\0';
      return;
    }
  }
}

}  // namespace

void VkeConsoleClear(uint32_t guid) {
  if (ConsoleRec_* console = ConsoleGet(guid)) ConsolePagesClear(console);
}

void VkeConsoleShow(uint32_t guid) {
  if (ConsoleRec_* console = ConsoleGet(guid)) console->mode = CONSOLE_MODE_DEBUG;
}

void VkeConsoleLogShow(uint32_t guid) {
  if (ConsoleRec_* console = ConsoleGet(guid)) console->mode = CONSOLE_MODE_LOG;
}

void VkeConsoleHide(uint32_t guid) {
  if (ConsoleRec_* console = ConsoleGet(guid)) console->mode = CONSOLE_MODE_HIDDEN;
}

void VkeConsoleTextSet(uint32_t guid, uint32_t column, uint32_t row, const char* text) {
  ConsoleRec_* console = ConsoleGet(guid);
  if (console == nullptr || text == nullptr || row >= uint32_t{CONSOLE_ROWS}) return;
  char* line = console->debug[row];
  // A column of 71 or more writes nothing, and characters past column 70 are dropped: a text of 5
  // characters at column 68 fills 68, 69 and 70. The row's final zero at index 71 is not touched.
  for (uint32_t c = column, i = 0; c < uint32_t{CONSOLE_TEXT_COLS} && text[i] != '\0'; ++c, ++i)
    line[c] = text[i];
}

void VkeConsoleLogTextAdd(uint32_t guid, const char* text) {
  ConsoleRec_* console = ConsoleGet(guid);
  if (console == nullptr || text == nullptr) return;
  for (;;) {
    if (console->rowSave >= uint32_t{CONSOLE_ROWS}) LogScroll(console);
    // The scroll check keeps the index at 31 or below. A text of 150 characters takes rows of 71,
    // 71 and 8; one of exactly 71 takes a single row, and an empty text still uses one up.
    size_t taken = LogRowFill(console->log[console->rowSave++], text);
    if (text[taken] == '\0') return;
    text += taken;
  }
}

void VkeConsoleRender(uint32_t guid) {
  ConsoleRec_* console = ConsoleGet(guid);
  if (console == nullptr || console->mode == CONSOLE_MODE_HIDDEN || console->rwCharsetPtr == nullptr) return;
  char(*page)[CONSOLE_ROW_SIZE] = console->mode == CONSOLE_MODE_DEBUG ? console->debug : console->log;
  for (int32_t r = 0; r < CONSOLE_ROWS; ++r) {
    RowTrim(page[r]);
    ConsoleSysRowQueue(console, page[r], r);
  }
  // The rows were only buffered so far. Drawing happens in the flush, so the render state has to
  // be set before it.
  VkeRenderStateSet(console->guidState);
  ConsoleSysFlush();
}

void VkiConsoleModuleRegister() {
  VkiScriptCallInReg(VkeConsoleClear, "VkgConsoleClear", "g");
  VkiScriptCallInReg(VkeConsoleShow, "VkgConsoleShow", "g");
  VkiScriptCallInReg(VkeConsoleLogShow, "VkgConsoleLogShow", "g");
  VkiScriptCallInReg(VkeConsoleHide, "VkgConsoleHide", "g");
  VkiScriptCallInReg(VkeConsoleTextSet, "VkgConsoleTextSet", "gIIs");
  VkiScriptCallInReg(VkeConsoleLogTextAdd, "VkgConsoleLogTextAdd", "gs");
  VkiScriptCallInReg(VkeConsoleRender, "VkgConsoleRender", "g");
}
