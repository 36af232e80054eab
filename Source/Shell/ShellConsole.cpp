// The error console: 32 rows of text the screen refresh draws with the shell's charset.
#include <cstring>

#include "Source/Shell/ShellLocal.h"

namespace {
ShellConsoleObserverFn gObserver = nullptr;
}

ShellConsoleObserverFn ShellConsoleObserverSet(ShellConsoleObserverFn fn) {
  ShellConsoleObserverFn old = gObserver;
  gObserver = fn;
  return old;
}

// Rows are cleared with zero bytes, so a row whose first byte is zero is empty.
void VkiShellConsoleClear() {
  if (gObserver != nullptr) gObserver(-1, 0, nullptr);
  std::memset(shell.error, 0, sizeof shell.error);
  shell.curRow = 0;
  shell.consoleActive = 0;
}

// Zero bytes in front of the column become blanks (which the charset hides), so text written at a
// column is part of its row's string and is drawn there.
void VkiShellConsoleTextSet(int32_t row, int32_t column, const char* text) {
  if (gObserver != nullptr) gObserver(row, column, text);
  if (text == nullptr || row < 0 || row >= SHELL_ERROR_ROWS || column < 0) return;
  char* line = shell.error[row];
  for (int32_t c = 0; c < column && c < SHELL_ERROR_TEXT_END; ++c) {
    if (line[c] == '\0') line[c] = ' ';
  }
  for (int32_t c = column, i = 0; c < SHELL_ERROR_TEXT_END && text[i] != '\0'; ++c, ++i) line[c] = text[i];
  if (row > shell.curRow) shell.curRow = row;
  shell.consoleActive = 1;
}
