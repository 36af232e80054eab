// Hand assembly of binary chunks for the core's tests.
#include "Tests/Lua/Core/LuaChunkBuilder.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace luart {

namespace {

// Serialises a ProtoSpec tree into the bytes of a binary Lua chunk and feeds such bytes to
// lua_load. BuildChunk starts an Out with the header, then proto appends the main prototype and
// recurses into nested ones; integers, floats and instructions all pass through u32, where the
// byte order is applied. The order of writes in proto is the file format and must match what the
// loader reads. Field values are not validated, so tests can also build malformed chunks.
struct Out {
  std::string bytes;
  bool big;

  void byte(int b) { bytes += static_cast<char>(b); }
  void u32(uint32_t v) {
    // For 0x01020304 the big-endian shifts are 24, 16, 8, 0, giving 01 02 03 04; the little-endian
    // ones run the other way.
    for (int i = 0; i < 4; i++) byte(static_cast<int>((v >> (big ? 24 - 8 * i : 8 * i)) & 0xFF));
  }
  void i32(int v) { u32(static_cast<uint32_t>(v)); }
  void num(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    u32(bits);
  }
  void str(const std::string& s, bool present = true) {
    if (!present) {
      u32(0);
      return;
    }
    // The size includes the terminating zero, so "abc" is written as 4; a present but empty string
    // has size 1, distinct from size 0 for no string.
    u32(static_cast<uint32_t>(s.size() + 1));
    bytes += s;
    bytes += '\0';
  }
};

void proto(Out& o, const ProtoSpec& f) {
  o.str(f.source, !f.source.empty());
  o.i32(f.lineDefined);
  o.byte(f.nups);
  o.byte(f.numparams);
  o.byte(f.isVararg);
  o.byte(f.maxstack);
  o.i32(static_cast<int>(f.lineinfo.size()));
  for (int l : f.lineinfo) o.i32(l);
  o.i32(static_cast<int>(f.locals.size()));
  for (const LocSpec& l : f.locals) {
    o.str(l.name);
    o.i32(l.startpc);
    o.i32(l.endpc);
  }
  o.i32(static_cast<int>(f.upnames.size()));
  for (const std::string& u : f.upnames) o.str(u);
  o.i32(static_cast<int>(f.k.size()));
  for (const KSpec& k : f.k) {
    o.byte(k.tag);
    if (k.tag == LUA_TNUMBER) o.num(k.num);
    if (k.tag == LUA_TSTRING) o.str(k.str, !k.absent);
  }
  o.i32(static_cast<int>(f.p.size()));
  for (const ProtoSpec& p : f.p) proto(o, p);
  o.i32(static_cast<int>(f.code.size()));
  for (Instruction i : f.code) o.u32(i);
}

struct Bytes {
  const std::string* s;
  bool done;
};

// Hands over the whole string in one piece, then returns null to signal the end of input.
const char* bytesreader(lua_State*, void* ud, size_t* size) {
  Bytes* b = static_cast<Bytes*>(ud);
  if (b->done || b->s->empty()) return nullptr;
  b->done = true;
  *size = b->s->size();
  return b->s->data();
}

}  // namespace

std::string ChunkHeader(bool bigEndian) {
  Out o{{}, bigEndian};
  o.bytes = "\033Lua";
  o.byte(0x50);
  o.byte(bigEndian ? 0 : 1);
  for (int b : {4, 4, 4, 6, 8, 9, 9, 4}) o.byte(b);
  o.num(31415926.0f);
  return o.bytes;
}

std::string BuildChunk(const ProtoSpec& main, bool bigEndian) {
  Out o{ChunkHeader(bigEndian), bigEndian};
  proto(o, main);
  return o.bytes;
}

int LoadBytes(lua_State* L, const std::string& bytes, const char* chunkname) {
  Bytes b{&bytes, false};
  return lua_load(L, bytesreader, &b, chunkname);
}

std::string TopString(lua_State* L) {
  const char* s = lua_tostring(L, -1);
  // Uses the length from Lua, so embedded zero bytes survive.
  return s ? std::string(s, lua_strlen(L, -1)) : std::string("<not a string>");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string FixtureDir() {
  std::string dir = std::string(VK_SHARED_DIR) + "/lua50/chunks";
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return dir;
}

}  // namespace luart
