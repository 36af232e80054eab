// Shared inside the File module: the sandbox, handles, the script block table, error reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens a script-given name inside the sandbox, or null when the name or mode is refused.
std::FILE* FileSandboxOpen(const char* name, const char* mode);

// Bytes of an open file (its position is left at the start); -1 when it cannot be measured or
// exceeds 32 bits.
int64_t FileMeasure(std::FILE* f);

// True when [start, start + bytes) lies inside one block issued to scripts.
bool FileScriptBufferFits(const void* start, size_t bytes);

// The script's whole-file load: the block becomes one that script reads and writes may reach, and
// the size is stored only into such a block.
void* FileLoadForScript(const char* name, void* sizeOut);

// Errors are not reported anywhere on the console; the host sends them to the report channel.
void FileErrorReport(const char* operation, const char* name);
