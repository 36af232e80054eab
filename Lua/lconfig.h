// Build settings and basic internal types of the Lua core: number format, chunk layout, limits.
#pragma once

#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "Lua/lua.h"

// Basic internal types.
typedef unsigned char lu_byte;
typedef size_t lu_mem;         // total memory in bytes
typedef uint32_t Instruction;  // one VM instruction, always 32 bits
typedef unsigned int lu_hash;  // string hash

#define cast(t, exp) ((t)(exp))
#define lua_assert(c) assert(c)

// Number <-> text: the console's runtime printed numbers with "%.5g".
constexpr const char* LUAI_NUMFMT = LUA_NUMBER_FMT;
constexpr int LUAI_MAXNUMBER2STR = 32;  // buffer for one formatted number

// Binary chunks the dumper writes: the console layout (big-endian, 4-byte int, size_t,
// Instruction and float number). The loader also reads the little-endian variant.
constexpr int LUAC_VERSION = 0x50;
constexpr int LUAC_SIZE_INT = 4;
constexpr int LUAC_SIZE_SIZET = 4;
constexpr int LUAC_SIZE_INSTRUCTION = 4;
constexpr int LUAC_SIZE_NUMBER = 4;
constexpr bool LUAC_DUMP_BIGENDIAN = true;
constexpr double LUAC_TESTNUMBER = 3.14159265358979323846e7;

// Limits.
constexpr int MAX_INT = INT_MAX - 2;     // a "safe" int
constexpr int MAXSTACK = 250;            // registers per function (RK threshold)
constexpr int MAXVARS = 200;             // active locals per function
constexpr int MAXUPVALUES = 32;          // upvalues per function
constexpr int MAXPARAMS = 100;           // fixed parameters per function
constexpr int LUA_MAXPARSERLEVEL = 200;  // syntax nesting
constexpr int LFIELDS_PER_FLUSH = 32;    // constructor items per SETLIST
constexpr int LUAI_MAXCALLS = 4096;      // CallInfo records per thread
constexpr int LUAI_MAXCCALLS = 200;      // nested C calls and metamethod calls
constexpr int LUAI_MAXCSTACK = 2048;     // slots a C function may ask for
constexpr int MAXTAGLOOP = 100;          // __index / __newindex chain length
constexpr int MINSTRTABSIZE = 32;        // initial string-table size
constexpr int LUA_MINBUFFER = 32;        // minimum size of string buffers
constexpr int BASIC_CI_SIZE = 8;
constexpr int BASIC_STACK_SIZE = 2 * LUA_MINSTACK;
constexpr int EXTRA_STACK = 5;  // slack above stack_last for metamethod calls
constexpr int MAXBITS = 24;     // log2 of the largest array part / hash part
