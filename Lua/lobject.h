// Type definitions for Lua objects: tagged values, the collectable header and every object kind.
#pragma once

#include <cstring>

#include "Lua/lconfig.h"

// Internal tags beyond the public ones.
#define LUA_TPROTO (LUA_TTHREAD + 1)
#define LUA_TUPVAL (LUA_TTHREAD + 2)
// A table key whose value became nil and whose object the collector may free: kept only so
// `next` can continue from it, never matched by a lookup.
#define LUA_TDEADKEY (LUA_TTHREAD + 3)
constexpr int NUM_TAGS = LUA_TTHREAD + 1;

// Header shared by every collectable object; `next' links the object into its GC list.
struct GCObject {
  GCObject* next;
  lu_byte tt;
  lu_byte marked;
};

union Value {
  GCObject* gc;
  void* p;
  lua_Number n;
  int b;
};

// A tagged value: what every stack slot, table entry and constant holds.
struct TObject {
  int tt;
  Value value;
};

typedef TObject* StkId;  // index into the stack

struct TString;
struct Udata;
struct Table;
struct Proto;
struct UpVal;
struct Closure;
struct CClosure;
struct LClosure;

// {======================================================================
// Tests, accessors and setters of TObject
// =======================================================================

inline int ttype(const TObject* o) {
  return o->tt;
}
inline bool ttisnil(const TObject* o) {
  return o->tt == LUA_TNIL;
}
inline bool ttisnumber(const TObject* o) {
  return o->tt == LUA_TNUMBER;
}
inline bool ttisstring(const TObject* o) {
  return o->tt == LUA_TSTRING;
}
inline bool ttistable(const TObject* o) {
  return o->tt == LUA_TTABLE;
}
inline bool ttisfunction(const TObject* o) {
  return o->tt == LUA_TFUNCTION;
}
inline bool ttisboolean(const TObject* o) {
  return o->tt == LUA_TBOOLEAN;
}
inline bool ttisuserdata(const TObject* o) {
  return o->tt == LUA_TUSERDATA;
}
inline bool ttisthread(const TObject* o) {
  return o->tt == LUA_TTHREAD;
}
inline bool ttislightuserdata(const TObject* o) {
  return o->tt == LUA_TLIGHTUSERDATA;
}
inline bool iscollectable(const TObject* o) {
  return o->tt >= LUA_TSTRING;
}

inline GCObject* gcvalue(const TObject* o) {
  return o->value.gc;
}
inline void* pvalue(const TObject* o) {
  return o->value.p;
}
inline lua_Number nvalue(const TObject* o) {
  return o->value.n;
}
inline int bvalue(const TObject* o) {
  return o->value.b;
}
inline TString* tsvalue(const TObject* o) {
  return reinterpret_cast<TString*>(o->value.gc);
}
inline Udata* uvalue(const TObject* o) {
  return reinterpret_cast<Udata*>(o->value.gc);
}
inline Closure* clvalue(const TObject* o) {
  return reinterpret_cast<Closure*>(o->value.gc);
}
inline Table* hvalue(const TObject* o) {
  return reinterpret_cast<Table*>(o->value.gc);
}
inline lua_State* thvalue(const TObject* o) {
  return reinterpret_cast<lua_State*>(o->value.gc);
}

// Only nil and false are false.
inline bool l_isfalse(const TObject* o) {
  return o->tt == LUA_TNIL || (o->tt == LUA_TBOOLEAN && o->value.b == 0);
}

inline void setnilvalue(TObject* o) {
  o->tt = LUA_TNIL;
}
inline void setnvalue(TObject* o, lua_Number x) {
  o->tt = LUA_TNUMBER;
  o->value.n = x;
}
inline void chgnvalue(TObject* o, lua_Number x) {
  o->value.n = x;
}
inline void setbvalue(TObject* o, int x) {
  o->tt = LUA_TBOOLEAN;
  o->value.b = x;
}
inline void setpvalue(TObject* o, void* x) {
  o->tt = LUA_TLIGHTUSERDATA;
  o->value.p = x;
}
inline void setgcvalue(TObject* o, GCObject* x, int tt) {
  o->tt = tt;
  o->value.gc = x;
}
inline void setsvalue(TObject* o, TString* x) {
  setgcvalue(o, reinterpret_cast<GCObject*>(x), LUA_TSTRING);
}
inline void setuvalue(TObject* o, Udata* x) {
  setgcvalue(o, reinterpret_cast<GCObject*>(x), LUA_TUSERDATA);
}
inline void sethvalue(TObject* o, Table* x) {
  setgcvalue(o, reinterpret_cast<GCObject*>(x), LUA_TTABLE);
}
inline void setclvalue(TObject* o, Closure* x) {
  setgcvalue(o, reinterpret_cast<GCObject*>(x), LUA_TFUNCTION);
}
inline void setthvalue(TObject* o, lua_State* x) {
  setgcvalue(o, reinterpret_cast<GCObject*>(x), LUA_TTHREAD);
}
inline void setobj(TObject* o1, const TObject* o2) {
  *o1 = *o2;
}

// Names kept from the reference for stores to stacks, tables and new objects; all are plain copies here.
inline void setobjs2s(TObject* o1, const TObject* o2) {
  *o1 = *o2;
}
inline void setobj2s(TObject* o1, const TObject* o2) {
  *o1 = *o2;
}
inline void setobj2t(TObject* o1, const TObject* o2) {
  *o1 = *o2;
}
inline void setobj2n(TObject* o1, const TObject* o2) {
  *o1 = *o2;
}
inline void setsvalue2s(TObject* o, TString* x) {
  setsvalue(o, x);
}
inline void setsvalue2n(TObject* o, TString* x) {
  setsvalue(o, x);
}

// }======================================================================

// String header; the bytes (with a terminating NUL) follow the header in the same block.
struct TString : GCObject {
  lu_byte reserved;  // index+1 of a reserved word, or 1 for fixed strings; never collected when set
  lu_hash hash;
  size_t len;
};

inline const char* getstr(const TString* ts) {
  return reinterpret_cast<const char*>(ts + 1);
}
inline char* getstr(TString* ts) {
  return reinterpret_cast<char*>(ts + 1);
}
inline const char* svalue(const TObject* o) {
  return getstr(tsvalue(o));
}

// Full userdata header; the aligned block follows it.
struct alignas(16) Udata : GCObject {
  Table* metatable;
  size_t len;  // bytes of the block
};

inline void* udata_block(Udata* u) {
  return static_cast<void*>(u + 1);
}

// Debug information of one local variable: active for startpc <= pc < endpc.
struct LocVar {
  TString* varname;
  int startpc;
  int endpc;
};

// Function prototype; fields listed in binary-chunk order.
struct Proto : GCObject {
  TString* source;
  int lineDefined;
  lu_byte nups;  // number of upvalues
  lu_byte numparams;
  lu_byte is_vararg;
  lu_byte maxstacksize;
  int* lineinfo;  // source line of each instruction
  int sizelineinfo;
  LocVar* locvars;
  int sizelocvars;
  TString** upvalues;  // upvalue names
  int sizeupvalues;
  TObject* k;  // constants
  int sizek;
  Proto** p;  // nested prototypes
  int sizep;
  Instruction* code;
  int sizecode;
  GCObject* gclist;
};

// An upvalue: `v' points into a stack while open, and to `value' once closed.
struct UpVal : GCObject {
  TObject* v;
  TObject value;
};

// Closures: the common part, then the C and Lua kinds with their upvalues after them.
struct Closure : GCObject {
  lu_byte isC;
  lu_byte nupvalues;
  GCObject* gclist;
};

struct CClosure : Closure {
  lua_CFunction f;
  TObject upvalue[1];
};

struct LClosure : Closure {
  TObject g;  // globals table (the function's environment)
  Proto* p;
  UpVal* upvals[1];
};

inline CClosure* cl_c(Closure* c) {
  return static_cast<CClosure*>(c);
}
inline LClosure* cl_l(Closure* c) {
  return static_cast<LClosure*>(c);
}
inline bool iscfunction(const TObject* o) {
  return ttisfunction(o) && clvalue(o)->isC;
}
inline bool isLfunction(const TObject* o) {
  return ttisfunction(o) && !clvalue(o)->isC;
}

// Tables: an array part for keys 1..sizearray and a chained scatter hash part.
struct Node {
  TObject i_key;
  TObject i_val;
  Node* next;  // for chaining
};

struct Table : GCObject {
  lu_byte flags;      // 1<<p means tagmethod(p) is not present
  lu_byte lsizenode;  // log2 of size of `node' array
  Table* metatable;
  TObject* array;
  Node* node;
  Node* firstfree;  // this position is free; all positions above it are full
  GCObject* gclist;
  int sizearray;
};

inline TObject* gkey(Node* n) {
  return &n->i_key;
}
inline TObject* gval(Node* n) {
  return &n->i_val;
}
inline Node* gnext(Node* n) {
  return n->next;
}
constexpr int twoto(int x) {
  return 1 << x;
}
inline int sizenode(const Table* t) {
  return twoto(t->lsizenode);
}

// Hash modulus helpers.
inline int lmod(lu_hash s, int size) {
  return static_cast<int>(s & static_cast<lu_hash>(size - 1));
}

extern const TObject luaO_nilobject;

int luaO_log2(unsigned int x);
int luaO_int2fb(unsigned int x);
int luaO_fb2int(int x);
int luaO_rawequalObj(const TObject* t1, const TObject* t2);
// Decimal-only conversion; returns 0 for text that is not a whole number literal.
int luaO_str2d(const char* s, lua_Number* result);
const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp);
const char* luaO_pushfstring(lua_State* L, const char* fmt, ...);
void luaO_chunkid(char* out, const char* source, int len);
// Formats a number with "%.5g" into buff (LUAI_MAXNUMBER2STR bytes).
void luaO_num2str(lua_Number n, char* buff);
