// Global and per-thread state: the stack, call frames, string table and collector roots.
#pragma once

#include "Lua/lobject.h"
#include "Lua/ltm.h"
#include "Lua/lzio.h"

struct stringtable {
  GCObject** hash;
  lu_hash nuse;  // number of elements
  int size;
};

// Call frame. The function sits at base-1 for Lua functions; `func' is kept for all frames.
struct CallInfo {
  StkId func;                  // the called function's slot
  StkId base;                  // base for called function
  StkId top;                   // top for this function
  const Instruction* savedpc;  // Lua frames: the next instruction, saved before anything can raise
  int nresults;                // results the caller expects (LUA_MULTRET: all)
  int tailcalls;               // number of tail calls lost under this entry
  lu_byte isC;                 // frame of a C function
  lu_byte isfresh;             // entered from C (luaD_call): the VM returns to C when it ends
};

// State shared by all threads of one Lua universe.
struct global_State {
  stringtable strt;     // hash table for strings
  GCObject* rootgc;     // list of (almost) all collectable objects
  GCObject* rootudata;  // (separated) list of all userdata
  GCObject* tmudata;    // list of userdata to be GC
  Mbuffer buff;         // temporary buffer for string concatenation
  lu_mem GCthreshold;   // bytes
  lu_mem nblocks;       // number of bytes currently allocated
  lua_CFunction panic;  // to be called in unprotected errors
  TObject _registry;
  lua_State* mainthread;
  Node dummynode[1];      // common node array for all empty tables
  TString* tmname[TM_N];  // array with tag-method names
  bool gcrunning;         // a collection is in progress (no nested collection)
};

struct lua_State : GCObject {
  StkId top;   // first free slot in the stack
  StkId base;  // base of current function
  global_State* l_G;
  CallInfo* ci;      // call info for current function
  StkId stack_last;  // last free slot in the stack
  StkId stack;       // stack base
  int stacksize;
  CallInfo* end_ci;        // points after end of ci array
  CallInfo* base_ci;       // array of CallInfo's
  int size_ci;             // size of array `base_ci'
  unsigned short nCcalls;  // number of nested C calls
  TObject _gt;             // table of globals
  GCObject* openupval;     // list of open upvalues in this stack (highest level first)
  GCObject* gclist;
  void* errorJmp;     // non-null while a protected runner is active on this thread
  ptrdiff_t errfunc;  // current error handling function (stack index)
};

inline global_State* G(lua_State* L) {
  return L->l_G;
}
inline TObject* gt(lua_State* L) {
  return &L->_gt;
}
inline TObject* registry(lua_State* L) {
  return &G(L)->_registry;
}

// The metamethod `e' of table et, using the absent-event cache for the first five events.
inline const TObject* fasttm(lua_State* L, Table* et, TMS e) {
  if (et == nullptr || (et->flags & (1u << e))) return nullptr;
  return luaT_gettm(et, e, G(L)->tmname[e]);
}

lua_State* luaE_newthread(lua_State* L);
void luaE_freethread(lua_State* L, lua_State* L1);
