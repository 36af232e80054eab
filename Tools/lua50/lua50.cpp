// lua50 FILE: runs a binary chunk or a source file with the test library subset (a test and
// development aid, never part of the game).
#include <cstdio>
#include <cstring>
#include <string>

#include "Lua/lua.h"
#include "Tools/lua50/lua50lib.h"

namespace {

// Loads one file as a Lua chunk, runs it without arguments and turns the outcome into the exit
// code. main opens the state and libraries, run feeds the file to lua_load through readfile a
// buffer at a time, and report prints and pops an error message. The reader sits in run's frame,
// so its buffer outlives each callback.
struct FileReader {
  FILE* f;
  char buff[4096];
};

const char* readfile(lua_State*, void* ud, size_t* size) {
  FileReader* r = static_cast<FileReader*>(ud);
  if (std::feof(r->f)) return nullptr;
  *size = std::fread(r->buff, 1, sizeof(r->buff), r->f);
  return *size > 0 ? r->buff : nullptr;
}

int report(lua_State* L, int status) {
  if (status == 0) return 0;
  const char* msg = lua_tostring(L, -1);
  std::fprintf(stderr, "lua50: %s\n", msg ? msg : "(error object is not a string)");
  lua_pop(L, 1);
  return 1;
}

int run(lua_State* L, const char* path) {
  FileReader r;
  r.f = std::fopen(path, "rb");
  if (r.f == nullptr) {
    std::fprintf(stderr, "lua50: cannot read %s\n", path);
    return 1;
  }
  std::string name = std::string("@") + path;
  int status = lua_load(L, readfile, &r, name.c_str());
  std::fclose(r.f);
  // A failed load leaves its message on the stack as a failed call does, so report serves both.
  if (status == 0) status = lua_pcall(L, 0, 0, 0);
  return report(L, status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lua50 FILE\n");
    return 2;
  }
  lua_State* L = lua_open();
  if (L == nullptr) {
    std::fprintf(stderr, "lua50: cannot create state: not enough memory\n");
    return 1;
  }
  lua50_openlibs(L);
  int rc = run(L, argv[1]);
  std::fflush(stdout);
  lua_close(L);
  return rc;
}
