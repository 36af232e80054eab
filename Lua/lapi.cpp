// The Lua 5.0 C API over the core.
#include "Lua/lapi.h"

#include <new>
#include <string>

#include "Lua/ldebug.h"
#include "Lua/ldo.h"
#include "Lua/lfunc.h"
#include "Lua/lgc.h"
#include "Lua/lmem.h"
#include "Lua/lstate.h"
#include "Lua/lstring.h"
#include "Lua/ltable.h"
#include "Lua/lundump.h"
#include "Lua/lvm.h"

namespace {

inline void api_incr_top(lua_State* L) {
  L->top++;
}

// Reads at an invalid index see nil.
const TObject* valueat(lua_State* L, int idx) {
  const TObject* o = luaA_index(L, idx);
  return o ? o : &luaO_nilobject;
}

// Writes through an invalid index go to a scratch nil, as if the slot were empty.
TObject* slotat(lua_State* L, int idx) {
  TObject* o = luaA_index(L, idx);
  if (o) return o;
  static thread_local TObject scratch;
  // Reset on each call, so a value written through one invalid index is not seen through the next.
  setnilvalue(&scratch);
  return &scratch;
}

}  // namespace

// With three values on the stack, 3 and -1 both name the last one, while 0, 4 and -4 give nullptr.
// Returning nullptr instead of nil lets callers such as lua_type tell an absent slot from one that
// holds nil.
TObject* luaA_index(lua_State* L, int idx) {
  if (idx > 0) {
    TObject* o = L->base + (idx - 1);
    return o < L->top ? o : nullptr;
  }
  if (idx > LUA_REGISTRYINDEX) {
    if (idx == 0 || L->top + idx < L->base) return nullptr;
    return L->top + idx;
  }
  switch (idx) {  // pseudo-indices
    case LUA_REGISTRYINDEX:
      return registry(L);
    case LUA_GLOBALSINDEX:
      return gt(L);
    default: {
      TObject* func = L->ci->func;
      if (!iscfunction(func)) return nullptr;
      CClosure* c = cl_c(clvalue(func));
      // Upvalue indices run downward from the globals index: LUA_GLOBALSINDEX - 1 gives n = 1,
      // which is upvalue[0]. They refer to the C function now running, so inside a Lua function
      // they are invalid.
      int n = LUA_GLOBALSINDEX - idx;
      return n <= c->nupvalues ? &c->upvalue[n - 1] : nullptr;
    }
  }
}

void luaA_pushobject(lua_State* L, const TObject* o) {
  setobj2s(L->top, o);
  incr_top(L);
}

// {======================================================================
// State and stack manipulation
// =======================================================================

int lua_checkstack(lua_State* L, int size) {
  if (size < 0 || size > LUAI_MAXCSTACK || (L->top - L->base + size) > LUAI_MAXCSTACK) return 0;
  luaD_checkstack(L, size);
  // Raises the running call's stack limit to cover the new room, and never lowers it. L->top is
  // read after luaD_checkstack because growing the stack can move it.
  if (L->ci->top < L->top + size) L->ci->top = L->top + size;
  return 1;
}

void lua_xmove(lua_State* from, lua_State* to, int n) {
  // The values stay readable above the lowered top because nothing else pushes to that stack
  // during the copy. Their order is kept, and the target must already have room for n slots.
  from->top -= n;
  for (int i = 0; i < n; i++) {
    setobj2s(to->top, from->top + i);
    api_incr_top(to);
  }
}

lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf) {
  lua_CFunction old = G(L)->panic;
  G(L)->panic = panicf;
  return old;
}

lua_State* lua_newthread(lua_State* L) {
  // The collection step comes before the allocation: a new object is not reachable until it is on
  // the stack, so a collection in between could free it. The other functions here that push new
  // objects keep the same order.
  luaC_checkGC(L);
  lua_State* L1 = luaE_newthread(L);
  setthvalue(L->top, L1);
  api_incr_top(L);
  return L1;
}

int lua_gettop(lua_State* L) {
  return static_cast<int>(L->top - L->base);
}

// With five values on the stack, 3 and -3 both leave three, and -1 changes nothing. Growing fills
// the new slots with nil, so stale values never show; the caller must have reserved the room.
void lua_settop(lua_State* L, int idx) {
  if (idx >= 0) {
    while (L->top < L->base + idx) setnilvalue(L->top++);
    L->top = L->base + idx;
  } else {
    L->top += idx + 1;  // `subtract' index (index is negative)
  }
}

// Closes the gap by moving each higher value down one slot. The index must name a real stack slot,
// since the loop walks from it up to the top.
void lua_remove(lua_State* L, int idx) {
  StkId p = luaA_index(L, idx);
  if (p == nullptr) return;
  while (++p < L->top) setobjs2s(p - 1, p);
  L->top--;
}

void lua_insert(lua_State* L, int idx) {
  StkId p = luaA_index(L, idx);
  if (p == nullptr) return;
  // Copies from the top down so that no value is overwritten before it has moved. The free slot at
  // L->top briefly holds the old top value, which then drops into the gap: a b c with index 1
  // becomes c a b.
  for (StkId q = L->top; q > p; q--) setobjs2s(q, q - 1);
  setobjs2s(p, L->top);
}

void lua_replace(lua_State* L, int idx) {
  setobj(slotat(L, idx), L->top - 1);
  L->top--;
}

void lua_pushvalue(lua_State* L, int idx) {
  setobj2s(L->top, valueat(L, idx));
  api_incr_top(L);
}

// }======================================================================

// {======================================================================
// Access functions (stack -> C)
// =======================================================================

int lua_type(lua_State* L, int idx) {
  const TObject* o = luaA_index(L, idx);
  return o == nullptr ? LUA_TNONE : ttype(o);
}

const char* lua_typename(lua_State*, int t) {
  return (t == LUA_TNONE) ? "no value" : luaT_typenames[t];
}

int lua_iscfunction(lua_State* L, int idx) {
  const TObject* o = luaA_index(L, idx);
  return o != nullptr && iscfunction(o);
}

int lua_isnumber(lua_State* L, int idx) {
  TObject n;
  const TObject* o = luaA_index(L, idx);
  return o != nullptr && tonumber(o, &n);
}

int lua_isstring(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  return t == LUA_TSTRING || t == LUA_TNUMBER;
}

int lua_isuserdata(lua_State* L, int idx) {
  const TObject* o = luaA_index(L, idx);
  return o != nullptr && (ttisuserdata(o) || ttislightuserdata(o));
}

int lua_rawequal(lua_State* L, int index1, int index2) {
  const TObject* o1 = luaA_index(L, index1);
  const TObject* o2 = luaA_index(L, index2);
  return (o1 == nullptr || o2 == nullptr) ? 0 : luaO_rawequalObj(o1, o2);
}

// Unlike lua_rawequal this may call an __eq metamethod, so it can run script code and raise an
// error.
int lua_equal(lua_State* L, int index1, int index2) {
  const TObject* o1 = luaA_index(L, index1);
  const TObject* o2 = luaA_index(L, index2);
  return (o1 == nullptr || o2 == nullptr) ? 0 : equalobj(L, o1, o2);
}

int lua_lessthan(lua_State* L, int index1, int index2) {
  const TObject* o1 = luaA_index(L, index1);
  const TObject* o2 = luaA_index(L, index2);
  return (o1 == nullptr || o2 == nullptr) ? 0 : luaV_lessthan(L, o1, o2);
}

lua_Number lua_tonumber(lua_State* L, int idx) {
  TObject n;
  const TObject* o = luaA_index(L, idx);
  // For a numeric string, tonumber points o at the converted value in n, so the stack slot keeps
  // its string. The 0 returned on failure looks like a real zero; lua_isnumber tells them apart.
  if (o != nullptr && tonumber(o, &n)) return nvalue(o);
  return 0;
}

int lua_toboolean(lua_State* L, int idx) {
  const TObject* o = luaA_index(L, idx);
  return o != nullptr && !l_isfalse(o);
}

const char* lua_tostring(lua_State* L, int idx) {
  StkId o = luaA_index(L, idx);
  if (o == nullptr) return nullptr;
  if (ttisstring(o)) return svalue(o);
  // A number is converted in its own slot, so lua_type reports a string from then on. Doing this
  // to a key during a lua_next traversal would make the next step look up a different key.
  if (!luaV_tostring(L, o)) return nullptr;
  luaC_checkGC(L);
  return svalue(o);  // the slot now holds the string, which keeps it alive
}

size_t lua_strlen(lua_State* L, int idx) {
  StkId o = luaA_index(L, idx);
  if (o == nullptr) return 0;
  if (ttisstring(o)) return tsvalue(o)->len;
  if (!luaV_tostring(L, o)) return 0;
  return tsvalue(o)->len;
}

lua_CFunction lua_tocfunction(lua_State* L, int idx) {
  const TObject* o = luaA_index(L, idx);
  return (o == nullptr || !iscfunction(o)) ? nullptr : cl_c(clvalue(o))->f;
}

void* lua_touserdata(lua_State* L, int idx) {
  const TObject* o = luaA_index(L, idx);
  if (o == nullptr) return nullptr;
  // Full userdata yields the address of its data block, the same one lua_newuserdata returned;
  // light userdata below yields the stored pointer itself.
  if (ttisuserdata(o)) return udata_block(uvalue(o));
  if (ttislightuserdata(o)) return pvalue(o);
  return nullptr;
}

lua_State* lua_tothread(lua_State* L, int idx) {
  const TObject* o = luaA_index(L, idx);
  return (o == nullptr || !ttisthread(o)) ? nullptr : thvalue(o);
}

const void* lua_topointer(lua_State* L, int idx) {
  const TObject* o = luaA_index(L, idx);
  if (o == nullptr) return nullptr;
  switch (ttype(o)) {
    case LUA_TTABLE:
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
      return gcvalue(o);
    case LUA_TUSERDATA:
    case LUA_TLIGHTUSERDATA:
      return lua_touserdata(L, idx);
    default:
      return nullptr;
  }
}

// }======================================================================

// {======================================================================
// Push functions (C -> stack)
// =======================================================================

void lua_pushnil(lua_State* L) {
  setnilvalue(L->top);
  api_incr_top(L);
}

void lua_pushnumber(lua_State* L, lua_Number n) {
  setnvalue(L->top, n);
  api_incr_top(L);
}

void lua_pushlstring(lua_State* L, const char* s, size_t len) {
  luaC_checkGC(L);
  setsvalue2s(L->top, luaS_newlstr(L, s, len));
  api_incr_top(L);
}

void lua_pushstring(lua_State* L, const char* s) {
  if (s == nullptr)
    lua_pushnil(L);
  else
    lua_pushlstring(L, s, std::strlen(s));
}

const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp) {
  luaC_checkGC(L);
  return luaO_pushvfstring(L, fmt, argp);
}

const char* lua_pushfstring(lua_State* L, const char* fmt, ...) {
  luaC_checkGC(L);
  va_list argp;
  va_start(argp, fmt);
  const char* ret = luaO_pushvfstring(L, fmt, argp);
  va_end(argp);
  return ret;
}

void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n) {
  luaC_checkGC(L);
  CClosure* cl = cl_c(luaF_newCclosure(L, n));
  cl->f = fn;
  L->top -= n;
  while (n--) setobj2n(&cl->upvalue[n], L->top + n);
  // The closure lands in the slot the first upvalue occupied, so this must follow the copy loop.
  // With n = 2 the two popped values become upvalue[0] and upvalue[1] in push order.
  setclvalue(L->top, cl);
  api_incr_top(L);
}

void lua_pushboolean(lua_State* L, int b) {
  setbvalue(L->top, (b != 0));  // ensure that true is 1
  api_incr_top(L);
}

void lua_pushlightuserdata(lua_State* L, void* p) {
  setpvalue(L->top, p);
  api_incr_top(L);
}

int lua_pushupvalues(lua_State* L) {
  TObject* func = L->ci->func;
  if (!iscfunction(func)) return 0;
  CClosure* c = cl_c(clvalue(func));
  int n = c->nupvalues;
  // Reserves LUA_MINSTACK slots beyond the upvalues, so the caller can still push its own values
  // afterwards.
  luaD_checkstack(L, n + LUA_MINSTACK);
  for (int i = 0; i < n; i++) {
    setobj2s(L->top, &c->upvalue[i]);
    L->top++;
  }
  return n;
}

// }======================================================================

// {======================================================================
// Get functions (Lua -> stack)
// =======================================================================

void lua_gettable(lua_State* L, int idx) {
  const TObject* t = valueat(L, idx);
  // The key's slot is also the result slot, so the value replaces the key and the stack height
  // stays the same. An __index metamethod may run here.
  luaV_gettable(L, t, L->top - 1, L->top - 1);
}

void lua_rawget(lua_State* L, int idx) {
  const TObject* t = valueat(L, idx);
  // An invalid index reads as nil and so ends in this error as well. luaG_typeerror does not
  // return, which is what makes the hvalue below valid.
  if (!ttistable(t)) luaG_typeerror(L, t, "index");
  setobj2s(L->top - 1, luaH_get(hvalue(t), L->top - 1));
}

void lua_rawgeti(lua_State* L, int idx, int n) {
  const TObject* o = valueat(L, idx);
  if (!ttistable(o)) luaG_typeerror(L, o, "index");
  setobj2s(L->top, luaH_getnum(hvalue(o), n));
  api_incr_top(L);
}

void lua_newtable(lua_State* L) {
  luaC_checkGC(L);
  sethvalue(L->top, luaH_new(L, 0, 0));
  api_incr_top(L);
}

int lua_getmetatable(lua_State* L, int objindex) {
  const TObject* obj = valueat(L, objindex);
  Table* mt = nullptr;
  if (ttistable(obj))
    mt = hvalue(obj)->metatable;
  else if (ttisuserdata(obj))
    mt = uvalue(obj)->metatable;
  // Nothing is pushed in this case, so a caller must check the result before popping.
  if (mt == nullptr) return 0;
  sethvalue(L->top, mt);
  api_incr_top(L);
  return 1;
}

void lua_getfenv(lua_State* L, int idx) {
  const TObject* o = valueat(L, idx);
  // C functions and values that are not functions have no environment of their own here and report
  // the global table.
  setobj2s(L->top, isLfunction(o) ? &cl_l(clvalue(o))->g : gt(L));
  api_incr_top(L);
}

// }======================================================================

// {======================================================================
// Set functions (stack -> Lua)
// =======================================================================

void lua_settable(lua_State* L, int idx) {
  const TObject* t = valueat(L, idx);
  // Key and value stay on the stack until the store is done, because a __newindex metamethod may
  // run and trigger a collection.
  luaV_settable(L, t, L->top - 2, L->top - 1);
  L->top -= 2;  // pop index and value
}

void lua_rawset(lua_State* L, int idx) {
  const TObject* t = valueat(L, idx);
  if (!ttistable(t)) luaG_typeerror(L, t, "index");
  // luaH_set finds or creates the entry for the key and returns its slot, into which the value is
  // copied; no metamethod is consulted.
  setobj2t(luaH_set(L, hvalue(t), L->top - 2), L->top - 1);
  L->top -= 2;
}

void lua_rawseti(lua_State* L, int idx, int n) {
  const TObject* o = valueat(L, idx);
  if (!ttistable(o)) luaG_typeerror(L, o, "index");
  setobj2t(luaH_setnum(L, hvalue(o), n), L->top - 1);
  L->top--;
}

int lua_setmetatable(lua_State* L, int objindex) {
  TObject* obj = slotat(L, objindex);
  TObject* mt = L->top - 1;
  Table* h = nullptr;
  int res = 1;
  if (ttistable(mt))
    h = hvalue(mt);
  else if (!ttisnil(mt))
    res = 0;  // only a table or nil can be a metatable
  // An invalid index arrives here as the scratch nil from slotat, so it falls through to the
  // failure result. The metatable is popped whether or not it was set.
  if (res && ttistable(obj))
    hvalue(obj)->metatable = h;
  else if (res && ttisuserdata(obj))
    uvalue(obj)->metatable = h;
  else
    res = 0;
  L->top--;
  return res;
}

int lua_setfenv(lua_State* L, int idx) {
  const TObject* o = valueat(L, idx);
  int res = 0;
  if (isLfunction(o) && ttistable(L->top - 1)) {
    // The environment belongs to the closure, so each reference to that function sees the change.
    cl_l(clvalue(o))->g = *(L->top - 1);
    res = 1;
  }
  L->top--;
  return res;
}

// }======================================================================

// {======================================================================
// `load' and `call' functions (run Lua code)
// =======================================================================

void lua_call(lua_State* L, int nargs, int nresults) {
  // The function sits just below its arguments: with nargs = 2 it is the third slot from the top.
  // An error is not caught here and travels to the enclosing protected call.
  StkId func = L->top - (nargs + 1);
  luaD_call(L, func, nresults);
}

namespace {

struct CallS {  // data to `f_call'
  StkId func;
  int nresults;
};

void f_call(lua_State* L, void* ud) {
  CallS* c = static_cast<CallS*>(ud);
  luaD_call(L, c->func, c->nresults);
}

struct CCallS {  // data to `f_Ccall'
  lua_CFunction func;
  void* ud;
};

void f_Ccall(lua_State* L, void* ud) {
  CCallS* c = static_cast<CCallS*>(ud);
  // The closure is built inside the protected call, so running out of memory here becomes a status
  // code for lua_cpcall instead of an uncaught error.
  CClosure* cl = cl_c(luaF_newCclosure(L, 0));
  cl->f = c->func;
  setclvalue(L->top, cl);  // push function
  incr_top(L);
  setpvalue(L->top, c->ud);  // push only argument
  incr_top(L);
  luaD_call(L, L->top - 2, 0);
}

// Hands out the buffered chunk in one block.
struct MemChunk {
  const char* p;
  size_t n;
};

const char* memreader(lua_State*, void* ud, size_t* size) {
  MemChunk* m = static_cast<MemChunk*>(ud);
  if (m->n == 0) return nullptr;
  *size = m->n;
  // Marks the chunk as spent, so the next call returns nullptr, which the stream takes as its end.
  m->n = 0;
  return m->p;
}

}  // namespace

int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc) {
  ptrdiff_t func = 0;
  if (errfunc != 0) {
    TObject* o = luaA_index(L, errfunc);
    // The handler must be a live stack slot, because it is passed on as an offset into the stack;
    // pseudo-indices have none. On this path nothing is called and the function and its arguments
    // stay where they were.
    if (o == nullptr || o < L->stack || o >= L->top) return LUA_ERRERR;
    // Kept as an offset, not a pointer, because the stack may be reallocated while the call runs.
    func = savestack(L, o);
  }
  CallS c;
  c.func = L->top - (nargs + 1);  // function to be called
  c.nresults = nresults;
  return luaD_pcall(L, f_call, &c, savestack(L, c.func), func);
}

int lua_cpcall(lua_State* L, lua_CFunction func, void* ud) {
  CCallS c;
  c.func = func;
  c.ud = ud;
  return luaD_pcall(L, f_Ccall, &c, savestack(L, L->top), 0);
}

// The reader's blocks are collected before anything is built, so a reader that runs scripts
// on this state (a disc-error callback) cannot meet a half-loaded function.
int lua_load(lua_State* L, lua_Chunkreader reader, void* data, const char* chunkname) {
  std::string text;
  try {
    for (;;) {
      size_t size = 0;
      const char* block = reader(nullptr, data, &size);
      if (block == nullptr || size == 0) break;
      text.append(block, size);
    }
  } catch (const std::bad_alloc&) {
    setsvalue2s(L->top, luaS_newliteral(L, MEMERRMSG));  // a fixed string: no allocation
    api_incr_top(L);
    return LUA_ERRMEM;
  }
  if (!chunkname) chunkname = "?";
  // m and z point into text without copying it, so text has to outlive the parse.
  MemChunk m{text.data(), text.size()};
  ZIO z;
  luaZ_init(&z, memreader, &m, chunkname);
  int c = luaZ_lookahead(&z);
  // Precompiled chunks begin with the escape byte and source text does not, so the first character
  // picks the loader. The lookahead leaves that byte in the stream for it.
  return luaD_protectedparser(L, &z, c == '\033');
}

int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data) {
  TObject* o = L->top - 1;
  // A dump holds only the prototype, so a function with upvalues would lose them and is refused.
  // The function stays on the stack either way.
  if (!isLfunction(o) || clvalue(o)->nupvalues != 0) return 0;
  luaU_dump(L, cl_l(clvalue(o))->p, writer, data);
  return 1;
}

// }======================================================================

// {======================================================================
// Garbage-collection functions (in KB)
// =======================================================================

int lua_getgcthreshold(lua_State* L) {
  return static_cast<int>(G(L)->GCthreshold >> 10);
}

int lua_getgccount(lua_State* L) {
  return static_cast<int>(G(L)->nblocks >> 10);
}

void lua_setgcthreshold(lua_State* L, int newthreshold) {
  constexpr lu_mem maxkb = (~static_cast<lu_mem>(0)) / 1024;
  // A negative value means no limit. Anything at or above maxkb is pinned to the largest lu_mem,
  // since multiplying it by 1024 could overflow; 64 becomes 65536 bytes.
  lu_mem kb = newthreshold < 0 ? maxkb : static_cast<lu_mem>(newthreshold);
  G(L)->GCthreshold = kb >= maxkb ? ~static_cast<lu_mem>(0) : kb * 1024;
  // Applies the new threshold at once: setting 0 forces a collection now.
  luaC_checkGC(L);
}

// }======================================================================

// {======================================================================
// Miscellaneous functions
// =======================================================================

const char* lua_version(void) {
  return LUA_VERSION;
}

int lua_error(lua_State* L) {
  // luaG_errormsg raises the error and does not return, so no result follows.
  luaG_errormsg(L);
}

int lua_next(lua_State* L, int idx) {
  const TObject* t = valueat(L, idx);
  if (!ttistable(t)) luaG_typeerror(L, t, "index");
  // luaH_next replaces the key at the top with the following key and writes its value one slot
  // above, which is why success raises top by one. A nil key starts the traversal.
  int more = luaH_next(L, hvalue(t), L->top - 1);
  if (more)
    api_incr_top(L);
  else            // no more elements
    L->top -= 1;  // remove key
  return more;
}

void lua_concat(lua_State* L, int n) {
  if (n >= 2) {
    luaC_checkGC(L);
    luaV_concat(L, n, static_cast<int>(L->top - L->base) - 1);
    // The result is left in the lowest operand's slot, so concatenating three values pops two.
    L->top -= (n - 1);
  } else if (n == 0) {  // push empty string
    setsvalue2s(L->top, luaS_newlstr(L, "", 0));
    api_incr_top(L);
  }
  // else n == 1; nothing to do
}

void* lua_newuserdata(lua_State* L, size_t size) {
  luaC_checkGC(L);
  Udata* u = luaS_newudata(L, size);
  setuvalue(L->top, u);
  api_incr_top(L);
  return udata_block(u);
}

// }======================================================================
