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

// Script values one letter stands for; 0 for a character that is not a letter.
int ScriptLetterValueQty(char letter);
// Whether a letter stands for an integer on the engine side ('?' included).
bool ScriptLetterIsInteger(char letter);
// Whether a letter may stand for a C++ type of class `typeClass` (ScriptTypeClass).
bool ScriptLetterFits(char letter, char typeClass);
// Encode `signature` into `out`; false (out unspecified) for a character that is not a letter or
// an expansion beyond SCRIPT_SIG_EXPANDED_MAX letters.
bool ScriptSigEncode(const char* signature, char* out);
// Whether the letters fit the classes of a function's result and parameters (ScriptTypeClass, result
// first): one letter per parameter, none or one result letter.
bool ScriptSigFitsTypes(const char* signature, const char* typeClasses);
// The counts of an encoded signature of `length` characters; false when it is malformed.
bool ScriptSigEncodedCounts(const char* encoded, size_t length, int* argValueQty, int* resultValueQty);
// }======================================================================

// {====================================================================== conversions
enum ScriptConvertMode_ {
  SCRIPT_CONVERT_ARG,     // arguments of a registered global: a value that does not convert fails
  SCRIPT_CONVERT_RESULT,  // results of a call into a script: `g` reads element 2 of a table
};

// Convert the script value(s) from stack index idx on for one letter into entry; false when a value
// does not convert. A compound letter reads as many values as it has components.
bool ScriptValueToEntry(lua_State* L, int idx, char letter, ScriptConvertMode_ mode, ScriptArgRec_* entry);
// Push the script value(s) of one letter from the engine's integer-or-pointer word or float.
// Returns the values pushed; -1 (nothing pushed) for a compound letter whose pointer is null.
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
