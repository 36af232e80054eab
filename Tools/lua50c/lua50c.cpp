// lua50c: compiles a Lua 5.0 source file to a console-format binary chunk (big-endian, 4-byte
// sizes, float numbers), optionally listing the instructions or stripping debug information.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Lua/lmem.h"
#include "Lua/lstate.h"
#include "Lua/lstring.h"
#include "Lua/lua.h"
#include "Tools/lua50c/lua50clist.h"

namespace {

// Takes one Lua source from the command line to a binary chunk on disk. main parses the options
// before it creates a Lua state, then compile reads the whole source, loads it through readblock,
// and dumps the resulting prototype through writeblock. Stripping happens before listing, so -s
// and -l together list what is actually written. Failures after parsing go through fail, which
// closes the state if there is one and gives exit code 1.
const char* const kProgName = "lua50c";

// The strings are literals or point into argv; nothing here is owned.
struct Options {
  bool list = false;
  bool strip = false;
  const char* output = "luac.out";
  const char* input = nullptr;
};

void usage(const char* message) {
  std::fprintf(stderr, "%s: %s\n", kProgName, message);
  std::fprintf(stderr,
               "usage: %s [-l] [-s] [-o FILE] SOURCE\n"
               "  -l       list the instructions\n"
               "  -s       strip debug information\n"
               "  -o FILE  output to FILE (default is \"luac.out\")\n",
               kProgName);
}

// Options must come before the source name. A lone "-" is not taken as an option but as the file
// name, and "--" ends the options so that a source name may begin with a dash.
bool parseargs(int argc, char** argv, Options* opt) {
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
    if (std::strcmp(argv[i], "--") == 0) {
      i++;
      break;
    }
    if (std::strcmp(argv[i], "-l") == 0) {
      opt->list = true;
    } else if (std::strcmp(argv[i], "-s") == 0) {
      opt->strip = true;
    } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      opt->output = argv[++i];
    } else {
      // "-o" as the last argument also ends up here, since it has no following name to take.
      usage(std::strcmp(argv[i], "-o") == 0 ? "`-o' needs a file name" : "unrecognized option");
      return false;
    }
  }
  // Exactly one argument must remain: for "lua50c -l a.lua", argc is 3 and i is 2.
  if (i + 1 != argc) {
    usage(i == argc ? "no input file given" : "only one input file is accepted");
    return false;
  }
  opt->input = argv[i];
  return true;
}

bool readfile(const char* name, std::vector<char>* text) {
  std::FILE* f = std::fopen(name, "rb");
  if (f == nullptr) return false;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) text->insert(text->end(), block, block + n);
  // A short read means either end of file or an error; the stream must be asked before it is
  // closed.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// The loader calls its reader until it gets no more data, so done marks that the one block has
// been given out.
struct ReadState {
  const std::vector<char>* text;
  bool done;
};

// Hands the whole file over in one block.
const char* readblock(lua_State*, void* ud, size_t* size) {
  ReadState* rs = static_cast<ReadState*>(ud);
  if (rs->done || rs->text->empty()) {
    *size = 0;
    return nullptr;
  }
  rs->done = true;
  *size = rs->text->size();
  return rs->text->data();
}

int writeblock(lua_State*, const void* p, size_t size, void* ud) {
  return std::fwrite(p, 1, size, static_cast<std::FILE*>(ud)) == size ? 0 : 1;
}

// Drops line numbers, local and upvalue names; every function's source becomes "=(none)".
void strip(lua_State* L, Proto* f) {
  // The arrays are freed with their old sizes before the fields are cleared; the cleared fields
  // keep the state from freeing them again when it closes.
  luaM_freearray(L, f->lineinfo, static_cast<lu_mem>(f->sizelineinfo));
  luaM_freearray(L, f->locvars, static_cast<lu_mem>(f->sizelocvars));
  luaM_freearray(L, f->upvalues, static_cast<lu_mem>(f->sizeupvalues));
  f->lineinfo = nullptr;
  f->sizelineinfo = 0;
  f->locvars = nullptr;
  f->sizelocvars = 0;
  f->upvalues = nullptr;
  f->sizeupvalues = 0;
  f->source = luaS_newliteral(L, "=(none)");
  for (int i = 0; i < f->sizep; i++) strip(L, f->p[i]);
}

int fail(lua_State* L, const char* what) {
  // The message is printed before the state is closed because it may be a string owned by that
  // state, as with a load error.
  std::fprintf(stderr, "%s: %s\n", kProgName, what);
  if (L) lua_close(L);
  return 1;
}

int compile(lua_State* L, const Options& opt) {
  std::vector<char> text;
  // The leading "@" marks the chunk name as a file name for Lua.
  std::string chunkname = std::string("@") + opt.input;
  if (!readfile(opt.input, &text)) {
    std::string msg = std::string("cannot read ") + opt.input + ": " + std::strerror(errno);
    return fail(L, msg.c_str());
  }
  ReadState rs{&text, false};
  if (lua_load(L, readblock, &rs, chunkname.c_str()) != 0) return fail(L, lua_tostring(L, -1));
  // The closure stays on the stack until the dump is done, which keeps f from being collected.
  Proto* f = cl_l(clvalue(L->top - 1))->p;
  if (opt.strip) strip(L, f);
  if (opt.list) lua50c_list(stdout, f);
  std::FILE* out = std::fopen(opt.output, "wb");
  if (out == nullptr) {
    std::string msg = std::string("cannot open ") + opt.output + ": " + std::strerror(errno);
    return fail(L, msg.c_str());
  }
  lua_dump(L, writeblock, out);
  bool ok = !std::ferror(out);
  // fclose flushes buffered data, so a write error may appear only here. It is called first in the
  // condition so that the file is closed even after an earlier error.
  if (std::fclose(out) != 0 || !ok) {
    std::string msg = std::string("cannot write ") + opt.output;
    return fail(L, msg.c_str());
  }
  lua_close(L);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parseargs(argc, argv, &opt)) return 1;
  lua_State* L = lua_open();
  if (L == nullptr) return fail(nullptr, "not enough memory for state");
  return compile(L, opt);
}
