// Shared inside the script module: signature letters, value conversions, the call routine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Rw/RwTypes.h"
#include "Source/Script/ScriptArg.h"

struct lua_State;

// {====================================================================== signatures
// An encoded signature: 'a' + argument script values, 'a' + result script values, then each letter
// repeated once per script value it stands for, without the '>'.
constexpr int SCRIPT_SIG_ENCODED_SIZE = 256;
constexpr int SCRIPT_SIG_EXPANDED_MAX = SCRIPT_SIG_ENCODED_SIZE - 3;

struct ScriptLetterRec_ {
  char letter;
  int8_t valueQty;      // script values it stands for
  const char* classes;  // the type classes (ScriptTypeClass) it may stand for
};

inline constexpr ScriptLetterRec_ kScriptLetterArr[] = {
    {'?', 1, "4?"}, {'b', 1, "1"}, {'B', 1, "1"}, {'w', 1, "2"}, {'W', 1, "2"}, {'i', 1, "4"}, {'I', 1, "4"},
    {'f', 1, "f"},  {'s', 1, "s"}, {'a', 1, "a"}, {'g', 1, "4"}, {'c', 4, "c"}, {'r', 4, "r"}, {'t', 4, "t"},
    {'d', 3, "d"},  {'p', 2, "p"}, {'v', 3, "v"}, {'q', 4, "q"}, {'T', 2, "T"},
};

// Per character code, the script values its letter stands for and whether it is an integer on the
// engine side: the call path's lookups, inline.
struct ScriptLetterTable_ {
  int8_t qty[128] = {};
  bool integer[128] = {};
  constexpr ScriptLetterTable_() {
    for (const ScriptLetterRec_& rec : kScriptLetterArr) {
      auto code = static_cast<unsigned char>(rec.letter);
      qty[code] = rec.valueQty;
      for (const char* c = rec.classes; *c != 0; ++c)
        integer[code] = integer[code] || (*c >= '1' && *c <= '4');
    }
  }
};
inline constexpr ScriptLetterTable_ kScriptLetterTable;

constexpr size_t SCRIPT_LETTER_QTY = sizeof kScriptLetterArr / sizeof kScriptLetterArr[0];

// The position of a letter in kScriptLetterArr (tables indexed by letter follow its order); -1 for
// a character that is not a letter.
constexpr int ScriptLetterIndex(char letter) {
  for (size_t k = 0; k < SCRIPT_LETTER_QTY; ++k) {
    if (kScriptLetterArr[k].letter == letter) return static_cast<int>(k);
  }
  return -1;
}

// Script values one letter stands for; 0 for a character that is not a letter.
constexpr int ScriptLetterValueQty(char letter) {
  auto code = static_cast<unsigned char>(letter);
  return code < 128 ? kScriptLetterTable.qty[code] : 0;
}
// Whether a letter stands for an integer on the engine side ('?' and 'g' included).
inline bool ScriptLetterIsInteger(char letter) {
  auto code = static_cast<unsigned char>(letter);
  return code < 128 && kScriptLetterTable.integer[code];
}
// Whether a letter may stand for a C++ type of class `typeClass` (ScriptTypeClass).
bool ScriptLetterFits(char letter, char typeClass);
// Encode `signature` into `out`; false (out unspecified) for a character that is not a letter or
// an expansion beyond SCRIPT_SIG_EXPANDED_MAX letters.
bool ScriptSigEncode(const char* signature, char* out);
// Whether the letters fit the classes of a function's result and parameters (ScriptTypeClass, result
// first): one letter per parameter, none or one result letter.
bool ScriptSigFitsTypes(const char* signature, const char* typeClasses);
// }======================================================================

// {====================================================================== conversions
enum ScriptConvertMode_ {
  SCRIPT_CONVERT_ARG,     // arguments of a registered global: a value that does not convert fails
  SCRIPT_CONVERT_RESULT,  // results of a call into a script: `g` reads element 2 of a table
};

// Convert the script value(s) from stack index idx on for one letter into entry; false when a value
// does not convert. A compound letter reads as many values as it has components. Registration
// picks each letter's converter once (ScriptArgConvGet, null for a non-letter); the generic form
// looks it up per call.
using ScriptArgConv_ = bool (*)(lua_State* L, int idx, ScriptArgRec_* entry);
ScriptArgConv_ ScriptArgConvGet(char letter, ScriptConvertMode_ mode);
bool ScriptValueToEntry(lua_State* L, int idx, char letter, ScriptConvertMode_ mode, ScriptArgRec_* entry);
// Push the script value(s) of one letter from the engine's integer-or-pointer word or float.
// Returns the values pushed; -1 (nothing pushed) for a compound letter whose pointer is null or a
// character that is not a letter. ScriptPushGet picks a letter's pusher once (null for a non-letter).
using ScriptPush_ = int (*)(lua_State* L, ScriptWord word, float real);
ScriptPush_ ScriptPushGet(char letter);
int ScriptValuePush(lua_State* L, char letter, ScriptWord word, float real);
// A member's script global name: prefix, the low 16 bits of guid as four lowercase hexadecimal
// digits, then suffix ("t0000", "f0000", "f0000_unload").
constexpr size_t SCRIPT_MBR_NAME_SIZE = 16;
void ScriptMbrGlobalName(char prefix, uint32_t guid, const char* suffix, char (&name)[SCRIPT_MBR_NAME_SIZE]);
// Push the member's script table "t0000" if that global is a table, otherwise the number.
void ScriptGuidPush(lua_State* L, uint32_t guid);
// }======================================================================

// {====================================================================== chunks
// The state of one chunk read: blocks from a host file already in memory or from a member stream.
struct ScriptChunkReadRec_ {
  const char* memPtr;     // the host file's bytes, or null
  RwStream* streamInPtr;  // a member stream, read when memPtr is null
  uint32_t chunkSize;     // bytes to hand to the script engine
  char buffer[256];       // one block of a stream
  uint32_t bytesRead;     // bytes handed out so far
};

// The chunk reader: the next block of at most 256 bytes, null at the end or on a short read.
const char* ScriptChunkReader(lua_State* L, void* readRec, size_t* size);

// The load callback of module 35 (bytes consumed, 0 on failure) and its unload callback.
uint32_t ScriptCreate(RwStream* stream);
void ScriptDestroy(VkeObjHdrRec_* hdr);

// Run the member's hook "f0000" + suffix ("_load", "_unload") once, with its table "t0000" as the
// argument; nothing without both. Then clear the member's globals when it is destroyed: its table,
// the globals named by the table's element 2 (and that name + "Table"), its entry function.
void ScriptMbrHookRun(uint32_t guid, const char* suffix);
void ScriptMbrGlobalsClear(uint32_t guid);
// }======================================================================

// Whether an engine function called from a script is running (its script state must stay open).
bool ScriptCallInRunningCheck();

// Call the engine function of target with the converted entries; both results are stored.
int ScriptSysCallIn(const ScriptArgRec_* argArr, int argQty, const ScriptCallInTarget_* target,
                    ScriptWord* intRes, float* floatRes);
// Reads size bytes of a chunk from its member stream into out; true when all arrived.
bool ScriptSysStreamRead(RwStream* stream, void* out, uint32_t size);
