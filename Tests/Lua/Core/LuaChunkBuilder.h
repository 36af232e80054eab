// Test helpers for the Lua core: hand-assembled binary chunks in either byte order, loading
// from bytes, and a state owned by one test.
#pragma once

#include <string>
#include <vector>

#include "Lua/lopcodes.h"
#include "Lua/lua.h"

namespace luart {

struct KSpec {
  int tag;  // LUA_TNIL, LUA_TNUMBER or LUA_TSTRING (anything else to corrupt)
  float num;
  std::string str;
  bool absent = false;  // write a string constant as "no string" (size 0)
};
inline KSpec Num(float n) {
  return {LUA_TNUMBER, n, {}};
}
inline KSpec Str(std::string s) {
  return {LUA_TSTRING, 0, std::move(s)};
}
inline KSpec Nil() {
  return {LUA_TNIL, 0, {}};
}

struct LocSpec {
  std::string name;
  int startpc, endpc;
};

// One prototype, fields as they appear in a chunk. An empty source is written as "no string".
struct ProtoSpec {
  std::string source;
  int lineDefined = 0;
  int nups = 0, numparams = 0, isVararg = 0, maxstack = 2;
  std::vector<int> lineinfo;
  std::vector<LocSpec> locals;
  std::vector<std::string> upnames;
  std::vector<KSpec> k;
  std::vector<ProtoSpec> p;
  std::vector<Instruction> code;
};

inline Instruction ABC(OpCode o, int a, int b, int c) {
  return CREATE_ABC(o, a, b, c);
}
inline Instruction ABx(OpCode o, int a, int bx) {
  return CREATE_ABx(o, a, bx);
}
inline Instruction AsBx(OpCode o, int a, int sbx) {
  return CREATE_ABx(o, a, sbx + MAXARG_sBx);
}
inline int K(int i) {
  return MAXSTACK + i;
}  // RK operand naming constant i

// The 5.0 header for 4-byte int, size_t, Instruction and float number in the given order.
std::string ChunkHeader(bool bigEndian);
// A whole chunk: header then the main prototype.
std::string BuildChunk(const ProtoSpec& main, bool bigEndian);

// Loads bytes with lua_load under chunkname; the function or the message is left on the stack.
int LoadBytes(lua_State* L, const std::string& bytes, const char* chunkname = "=test");
// The string on the top of the stack (or a placeholder when it is not one).
std::string TopString(lua_State* L);
std::string ReadFile(const std::string& path);
// The shared folder's chunk fixtures, or "" when the folder is missing.
std::string FixtureDir();

struct State {
  lua_State* L;
  State() : L(lua_open()) {}
  ~State() { lua_close(L); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

}  // namespace luart
