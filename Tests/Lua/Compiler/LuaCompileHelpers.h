// Test helpers for the compiler: compiling text through lua_load and rendering prototypes in
// the layout of the fixture listings.
#pragma once

#include <string>

#include "Lua/lobject.h"
#include "Lua/lua.h"

namespace luacomp {

// Owns a state for one test.
struct State {
  lua_State* L;
  State() : L(lua_open()) {}
  ~State() { lua_close(L); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

// Loads text (source or binary) under chunkname; returns the status and leaves the function
// or the error message on the stack.
int load(lua_State* L, const std::string& text, const char* chunkname);
// The prototype of the function on the top of the stack.
const Proto* topproto(lua_State* L);
// The message on the top of the stack after a failed load.
std::string topmessage(lua_State* L);
// Dumps the function on the top of the stack into a byte string.
std::string dump(lua_State* L);
// Renders f like the fixture listings (without the source names and the chunk header).
std::string render(const Proto* f);
std::string readfile(const std::string& path);

}  // namespace luacomp
