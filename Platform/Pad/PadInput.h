// The scripted input file (`--input FILE`): per-pad states by present count, replacing live input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Platform/Pad/Pad.h"

// Reads and checks the whole file; on a bad line writes "game: FILE:LINE: <what is wrong>" (or
// "game: FILE: cannot read") to err and keeps no script.
bool PADHostInputLoad(const char* path, FILE* err);
// The same over text already read; `name` stands for the file in *message ("NAME:LINE: what").
bool PADHostInputParse(const std::string& text, const char* name, std::string* message);
void PADHostInputClear();
bool PADHostInputActive();
// The four ports' states once `frame` presents are done: each pad's latest line whose FRAME is
// not above `frame`; a pad without such a line is unplugged.
void PADHostInputStateAt(int64_t frame, PADStatus* status);
