// Instruction listing of compiled prototypes for lua50c -l.
#pragma once

#include <cstdio>

#include "Lua/lobject.h"

// Prints f and its nested prototypes, one instruction per line with its source line.
void lua50c_list(std::FILE* out, const Proto* f);
