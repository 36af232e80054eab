// Dumper of prototypes as binary chunks in the console layout: big-endian, 4-byte int, size_t
// and Instruction, float numbers.
#include "Lua/lobject.h"
#include "Lua/lopcodes.h"
#include "Lua/lstate.h"
#include "Lua/lundump.h"

namespace {

// Writes a prototype and everything nested in it as one forward stream through the caller's writer
// function. luaU_dump sends the header and then the main function, and DumpFunction reaches nested
// prototypes through DumpConstants, which calls it back. All output passes through DumpBlock and
// nothing is patched later, so the order of the calls is the file format and a loader has to read
// in the same order.
struct DumpState {
  lua_State* L;
  lua_Chunkwriter write;
  void* data;
};

void DumpBlock(const void* b, size_t size, DumpState* D) {
  D->write(D->L, b, size, D->data);
}

void DumpByte(int y, DumpState* D) {
  char x = static_cast<char>(y);
  DumpBlock(&x, 1, D);
}

void Dump32(uint32_t x, DumpState* D) {
  unsigned char b[4];
  for (int i = 0; i < 4; i++) {
    // Shifting makes the byte order independent of the host: 0x01020304 goes out as 01 02 03 04 in
    // big-endian form and as 04 03 02 01 otherwise.
    int shift = LUAC_DUMP_BIGENDIAN ? 24 - 8 * i : 8 * i;
    b[i] = static_cast<unsigned char>(x >> shift);
  }
  DumpBlock(b, 4, D);
}

void DumpInt(int x, DumpState* D) {
  Dump32(static_cast<uint32_t>(x), D);
}

void DumpNumber(lua_Number x, DumpState* D) {
  float f = static_cast<float>(x);
  uint32_t bits;
  // The bits are copied, not converted, so Dump32 can order them like an integer: 1.0 becomes
  // 0x3F800000.
  std::memcpy(&bits, &f, sizeof(bits));
  Dump32(bits, D);
}

void DumpString(const TString* s, DumpState* D) {
  // Size 0 stands for a missing string. An empty one has size 1 for its terminator, and "abc" has
  // size 4, so the two cases stay distinct.
  if (s == nullptr || getstr(s) == nullptr) {
    Dump32(0, D);
    return;
  }
  size_t size = s->len + 1;  // include trailing '\0'
  Dump32(static_cast<uint32_t>(size), D);
  DumpBlock(getstr(s), size, D);
}

void DumpLocals(const Proto* f, DumpState* D) {
  DumpInt(f->sizelocvars, D);
  for (int i = 0; i < f->sizelocvars; i++) {
    DumpString(f->locvars[i].varname, D);
    DumpInt(f->locvars[i].startpc, D);
    DumpInt(f->locvars[i].endpc, D);
  }
}

void DumpLines(const Proto* f, DumpState* D) {
  DumpInt(f->sizelineinfo, D);
  for (int i = 0; i < f->sizelineinfo; i++) DumpInt(f->lineinfo[i], D);
}

void DumpUpvalues(const Proto* f, DumpState* D) {
  DumpInt(f->sizeupvalues, D);
  for (int i = 0; i < f->sizeupvalues; i++) DumpString(f->upvalues[i], D);
}

void DumpFunction(const Proto* f, const TString* p, DumpState* D);

void DumpConstants(const Proto* f, DumpState* D) {
  DumpInt(f->sizek, D);
  for (int i = 0; i < f->sizek; i++) {
    const TObject* o = &f->k[i];
    DumpByte(ttype(o), D);
    switch (ttype(o)) {
      case LUA_TNUMBER:
        DumpNumber(nvalue(o), D);
        break;
      case LUA_TSTRING:
        DumpString(tsvalue(o), D);
        break;
      // The type byte already written says it all.
      default:  // nil
        break;
    }
  }
  DumpInt(f->sizep, D);
  // The parent's source is passed down so that a child sharing it can leave it out.
  for (int i = 0; i < f->sizep; i++) DumpFunction(f->p[i], f->source, D);
}

void DumpCode(const Proto* f, DumpState* D) {
  DumpInt(f->sizecode, D);
  for (int i = 0; i < f->sizecode; i++) Dump32(f->code[i], D);
}

void DumpFunction(const Proto* f, const TString* p, DumpState* D) {
  // Compares pointers, not text. The main function is given a null parent source, so its own
  // source is written in full.
  DumpString((f->source == p) ? nullptr : f->source, D);
  DumpInt(f->lineDefined, D);
  DumpByte(f->nups, D);
  DumpByte(f->numparams, D);
  DumpByte(f->is_vararg, D);
  DumpByte(f->maxstacksize, D);
  DumpLines(f, D);
  DumpLocals(f, D);
  DumpUpvalues(f, D);
  // Nested functions go out in this step, so they precede the code of the function that contains
  // them.
  DumpConstants(f, D);
  DumpCode(f, D);
}

void DumpHeader(DumpState* D) {
  DumpBlock("\033Lua", 4, D);
  DumpByte(LUAC_VERSION, D);
  DumpByte(LUAC_DUMP_BIGENDIAN ? 0 : 1, D);
  DumpByte(LUAC_SIZE_INT, D);
  DumpByte(LUAC_SIZE_SIZET, D);
  DumpByte(LUAC_SIZE_INSTRUCTION, D);
  DumpByte(SIZE_OP, D);
  DumpByte(SIZE_A, D);
  DumpByte(SIZE_B, D);
  DumpByte(SIZE_C, D);
  DumpByte(LUAC_SIZE_NUMBER, D);
  // Sent through the same path as numeric constants, so a loader can compare it with its own value
  // to detect a different number format.
  DumpNumber(static_cast<lua_Number>(LUAC_TESTNUMBER), D);
}

}  // namespace

void luaU_dump(lua_State* L, const Proto* Main, lua_Chunkwriter w, void* data) {
  DumpState D{L, w, data};
  DumpHeader(&D);
  DumpFunction(Main, nullptr, &D);
}
