// Loader of binary chunks. The whole chunk is read first; every count is checked against the
// bytes left before anything is allocated, and every prototype passes the code checker.
#include "Lua/lundump.h"

#include <string>
#include <vector>

#include "Lua/ldebug.h"
#include "Lua/ldo.h"
#include "Lua/lfunc.h"
#include "Lua/lmem.h"
#include "Lua/lopcodes.h"
#include "Lua/lstring.h"
#include "Base/Saturate.h"

namespace {

// LoadFunction calls itself once per nesting level, so this bounds how deep the C stack goes; the
// main function is depth 0.
constexpr int MAXPROTODEPTH = LUA_MAXPARSERLEVEL;  // nesting of prototypes in one chunk

// Cursor over a chunk already held in memory. p and left must move together, as each bounds check
// relies on left alone.
struct LoadState {
  lua_State* L;
  const unsigned char* p;  // next byte
  size_t left;             // bytes after p
  bool swap;               // chunk byte order differs from the host's
  const char* name;        // chunk name for messages
};

[[noreturn]] void error(LoadState* S, const char* why) {
  luaG_runerror(S->L, "%s in %s", why, S->name);
}

[[noreturn]] void unexpectedEOZ(LoadState* S) {
  error(S, "unexpected end of file");
}
[[noreturn]] void badcode(LoadState* S) {
  error(S, "bad code");
}

// Call before each read: it compares with left and moves nothing, so no pointer past the end is
// ever formed.
void need(LoadState* S, size_t n) {
  if (n > S->left) unexpectedEOZ(S);
}

int ezgetc(LoadState* S) {
  need(S, 1);
  S->left--;
  return *S->p++;
}

// A 4-byte scalar in the chunk's byte order.
uint32_t load32(LoadState* S) {
  need(S, 4);
  unsigned char b[4];
  std::memcpy(b, S->p, 4);
  S->p += 4;
  S->left -= 4;
  bool hostlittle = luaU_endianness() == 1;
  // True when the chunk is little-endian: a little-endian host without swap, or a big-endian one
  // with it. Bytes 01 00 00 00 then give 1; the other branch gives 0x01000000.
  if (hostlittle != S->swap)
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return uint32_t(b[3]) | uint32_t(b[2]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[0]) << 24;
}

// Keeps the sign unchecked; LoadLines uses it directly, so line entries may be negative.
int LoadIntRaw(LoadState* S) {
  return static_cast<int32_t>(load32(S));
}

// Rejects values with the top bit set, which lets LoadCount cast the result to size_t.
int LoadInt(LoadState* S) {
  int x = LoadIntRaw(S);
  if (x < 0) error(S, "bad integer");
  return x;
}

// A count of elements of `elemsize' bytes each that must still be in the chunk.
int LoadCount(LoadState* S, size_t elemsize) {
  int n = LoadInt(S);
  // Dividing left avoids the overflow that n * elemsize could hit. With 10 bytes left and 4-byte
  // elements, 10 / 4 = 2, so a count of 3 is refused.
  if (static_cast<size_t>(n) > S->left / elemsize) unexpectedEOZ(S);
  return n;
}

lua_Number LoadNumber(LoadState* S) {
  uint32_t bits = load32(S);
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return static_cast<lua_Number>(f);
}

TString* LoadString(LoadState* S) {
  // The stored size counts the trailing NUL: 0 means no string, 1 the empty string, 4 a
  // three-letter one.
  size_t size = load32(S);
  if (size == 0) return nullptr;
  need(S, size);
  TString* ts = luaS_newlstr(S->L, reinterpret_cast<const char*>(S->p), size - 1);  // remove trailing '\0'
  S->p += size;
  S->left -= size;
  return ts;
}

// For strings that must be present: an absent one (size 0) is an error, an empty one is accepted.
TString* LoadName(LoadState* S) {
  TString* ts = LoadString(S);
  if (ts == nullptr) badcode(S);
  return ts;
}

void LoadCode(LoadState* S, Proto* f) {
  int size = LoadCount(S, 4);
  f->code = luaM_newvector<Instruction>(S->L, static_cast<lu_mem>(size));
  for (int i = 0; i < size; i++) f->code[i] = load32(S);
  f->sizecode = size;
}

void LoadLines(LoadState* S, Proto* f) {
  int size = LoadCount(S, 4);
  f->lineinfo = luaM_newvector<int>(S->L, static_cast<lu_mem>(size));
  for (int i = 0; i < size; i++) f->lineinfo[i] = LoadIntRaw(S);
  f->sizelineinfo = size;
}

void LoadLocals(LoadState* S, Proto* f) {
  // 12 is the least an entry can take: a 4-byte name size and two 4-byte pcs. LoadString checks
  // the name's own bytes.
  int n = LoadCount(S, 12);
  f->locvars = luaM_newvector<LocVar>(S->L, static_cast<lu_mem>(n));
  // Clear the names and set the size before the loop, because LoadName can raise midway and would
  // leave the remaining entries uninitialised.
  for (int i = 0; i < n; i++) f->locvars[i].varname = nullptr;
  f->sizelocvars = n;
  for (int i = 0; i < n; i++) {
    f->locvars[i].varname = LoadName(S);
    f->locvars[i].startpc = LoadInt(S);
    f->locvars[i].endpc = LoadInt(S);
  }
}

void LoadUpvalues(LoadState* S, Proto* f) {
  int n = LoadCount(S, 4);
  // A count of 0 is accepted as a chunk without upvalue names; otherwise it must match nups, which
  // LoadFunction has to read first.
  if (n != 0 && n != f->nups)
    luaG_runerror(S->L, "bad nupvalues in %s: read %d; expected %d", S->name, n, f->nups);
  f->upvalues = luaM_newvector<TString*>(S->L, static_cast<lu_mem>(n));
  for (int i = 0; i < n; i++) f->upvalues[i] = nullptr;
  f->sizeupvalues = n;
  for (int i = 0; i < n; i++) f->upvalues[i] = LoadName(S);
}

// A constant is a tag byte followed by its payload; nil has none. Tags other than number, string
// and nil raise an error.
void LoadConstant(LoadState* S, TObject* o) {
  int t = ezgetc(S);
  switch (t) {
    case LUA_TNUMBER:
      setnvalue(o, LoadNumber(S));
      break;
    case LUA_TSTRING: {
      TString* ts = LoadString(S);
      if (ts == nullptr) badcode(S);
      setsvalue2n(o, ts);
      break;
    }
    case LUA_TNIL:
      setnilvalue(o);
      break;
    default:
      luaG_runerror(S->L, "bad constant type (%d) in %s", t, S->name);
  }
}

Proto* LoadFunction(LoadState* S, TString* p, int depth);

void LoadConstants(LoadState* S, Proto* f, int depth) {
  // The smallest constant is a lone nil tag, hence 1 byte per element.
  int n = LoadCount(S, 1);
  f->k = luaM_newvector<TObject>(S->L, static_cast<lu_mem>(n));
  for (int i = 0; i < n; i++) setnilvalue(&f->k[i]);
  f->sizek = n;
  for (int i = 0; i < n; i++) LoadConstant(S, &f->k[i]);
  // A prototype takes far more than 1 byte, so this is only a loose limit on the pointer array;
  // the reads inside LoadFunction catch a truncated chunk.
  n = LoadCount(S, 1);
  f->p = luaM_newvector<Proto*>(S->L, static_cast<lu_mem>(n));
  for (int i = 0; i < n; i++) f->p[i] = nullptr;
  f->sizep = n;
  for (int i = 0; i < n; i++) f->p[i] = LoadFunction(S, f->source, depth + 1);
}

// Reads the fields in exactly the order they lie in the chunk, so no step can be moved. Nested
// prototypes are loaded and checked inside LoadConstants, before their parent's code.
Proto* LoadFunction(LoadState* S, TString* p, int depth) {
  if (depth > MAXPROTODEPTH) badcode(S);
  Proto* f = luaF_newproto(S->L);
  f->source = LoadString(S);
  // A nested function without its own source takes its parent's.
  if (f->source == nullptr) f->source = p;
  f->lineDefined = LoadInt(S);
  f->nups = static_cast<lu_byte>(ezgetc(S));
  f->numparams = static_cast<lu_byte>(ezgetc(S));
  f->is_vararg = static_cast<lu_byte>(ezgetc(S));
  f->maxstacksize = static_cast<lu_byte>(ezgetc(S));
  LoadLines(S, f);
  LoadLocals(S, f);
  LoadUpvalues(S, f);
  LoadConstants(S, f, depth);
  LoadCode(S, f);
  // The check comes last because it takes the whole prototype, with constants, nested functions
  // and code in place.
  if (f->is_vararg > 1 || !luaG_checkcode(f)) badcode(S);
  return f;
}

void TestSize(LoadState* S, int s, const char* what) {
  int r = ezgetc(S);
  if (r != s)
    luaG_runerror(S->L, "virtual machine mismatch in %s: size of %s is %d but read %d", S->name, what, s, r);
}

void LoadHeader(LoadState* S) {
  const char* signature = "\033Lua";
  for (int i = 0; i < 4; i++)
    if (ezgetc(S) != static_cast<unsigned char>(signature[i])) error(S, "bad signature");
  // Major version in the high four bits, minor in the low four: 0x50 prints as 5.0. Only an exact
  // match gets past both tests.
  int version = ezgetc(S);
  if (version > LUAC_VERSION)
    luaG_runerror(S->L, "%s too new: read version %d.%d; expected at most %d.%d", S->name, version >> 4,
                  version & 0xF, LUAC_VERSION >> 4, LUAC_VERSION & 0xF);
  if (version < LUAC_VERSION)
    luaG_runerror(S->L, "%s too old: read version %d.%d; expected at least %d.%d", S->name, version >> 4,
                  version & 0xF, LUAC_VERSION >> 4, LUAC_VERSION & 0xF);
  // Must be set before the first load32; everything read up to here is single bytes, which have no
  // byte order.
  S->swap = (ezgetc(S) != luaU_endianness());
  TestSize(S, LUAC_SIZE_INT, "int");
  TestSize(S, LUAC_SIZE_SIZET, "size_t");
  TestSize(S, LUAC_SIZE_INSTRUCTION, "Instruction");
  TestSize(S, SIZE_OP, "OP");
  TestSize(S, SIZE_A, "A");
  TestSize(S, SIZE_B, "B");
  TestSize(S, SIZE_C, "C");
  TestSize(S, LUAC_SIZE_NUMBER, "number");
  // A known number proves that the byte order and float format agree. Both sides are converted to
  // long, so they are not compared as exact floats.
  lua_Number x = LoadNumber(S);
  if (VkSaturate<long>(x) != VkSaturate<long>(static_cast<lua_Number>(LUAC_TESTNUMBER)))
    error(S, "unknown number format");
}

// The name used in messages: without a leading `@' or `=', and "binary string" for data.
std::string chunkname(const char* name) {
  if (*name == '@' || *name == '=') return name + 1;
  // A name starting with the signature's first byte is taken to be the chunk's own data, unfit for
  // a message.
  if (*name == '\033') return "binary string";
  return name;
}

}  // namespace

Proto* luaU_undump(lua_State* L, ZIO* Z, Mbuffer*) {
  std::vector<unsigned char> chunk;
  // zgetc fetches a new block when the current one is empty and returns its first byte; the rest
  // is copied in bulk. A 100-byte block gives 1 byte here and 99 below.
  for (int c; (c = zgetc(Z)) != EOZ;) {
    chunk.push_back(static_cast<unsigned char>(c));
    size_t n = Z->n;  // take the rest of the current block at once
    chunk.insert(chunk.end(), reinterpret_cast<const unsigned char*>(Z->p),
                 reinterpret_cast<const unsigned char*>(Z->p) + n);
    Z->p += n;
    // Marks the block as used up, so the next zgetc asks for another.
    Z->n = 0;
  }
  // Must outlive S, whose name points into this string.
  std::string name = chunkname(zname(Z) ? zname(Z) : "?");
  // swap is false only until LoadHeader works out the real value.
  LoadState S{L, chunk.data(), chunk.size(), false, name.c_str()};
  LoadHeader(&S);
  Proto* f = LoadFunction(&S, luaS_newliteral(L, "=?"), 0);  // a missing main source reads "=?"
  if (f->nups != 0) badcode(&S);                             // the main function gets no upvalues
  return f;
}

int luaU_endianness(void) {
  int x = 1;
  // The lowest-addressed byte of 1 is 1 on a little-endian host and 0 on a big-endian one, the
  // same values LoadHeader expects in the chunk.
  return *reinterpret_cast<char*>(&x);
}
