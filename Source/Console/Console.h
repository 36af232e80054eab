// The Console module's interface: debug-console members, their debug and log pages.
#pragma once

#include <cstdint>

void VkiConsoleModuleBoot();
void VkiConsoleModuleQuit();
void VkiConsoleModuleRegister();

// Script-facing operations; each ignores an identifier that is not a loaded console and a null
// text.
void VkeConsoleClear(uint32_t guid);
void VkeConsoleShow(uint32_t guid);
void VkeConsoleLogShow(uint32_t guid);
void VkeConsoleHide(uint32_t guid);
// Writes the text into the debug page from the column on, up to column 70; rows 0 to 31 only.
void VkeConsoleTextSet(uint32_t guid, uint32_t column, uint32_t row, const char* text);
// Adds a log line, scrolling once all 32 rows are in use; longer texts continue on further rows.
void VkeConsoleLogTextAdd(uint32_t guid, const char* text);
// Draws the visible page with the console's render-state bundle (callable from any script).
void VkeConsoleRender(uint32_t guid);
