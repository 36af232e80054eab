// The binary-chunk loader: header checks, a table of corruptions refused by the verifier,
// truncation anywhere, dumps that reload byte for byte, and readers that re-enter the state.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Lua/lopcodes.h"
#include "Tests/Lua/Core/LuaChunkBuilder.h"

namespace luart {
namespace {

// A small valid chunk: local function g(x) return x + up end, with one upvalue and a constant.
ProtoSpec ValidSpec() {
  // Everything here fits together, so a case that changes one field breaks one relation. The
  // closure g keeps x in register 0, loads its upvalue into register 1, adds the two there and
  // returns one value, since RETURN passes B - 1 values.
  ProtoSpec g;
  g.nups = 1;
  g.numparams = 1;
  g.lineDefined = 2;
  // One line number per instruction: three here for g, five below for f. A list of another length
  // is refused as bad code.
  g.lineinfo = {2, 2, 2};
  g.locals = {{"x", 0, 3}};
  g.upnames = {"up"};
  g.code = {ABC(OP_GETUPVAL, 1, 0, 0), ABC(OP_ADD, 1, 0, 1), ABC(OP_RETURN, 1, 2, 0)};
  ProtoSpec f;
  f.source = "@valid.lua";
  f.maxstack = 3;
  f.k = {Num(5), Str("g")};
  f.p = {g};
  f.lineinfo = {1, 2, 2, 3, 3};
  // Register 0 gets 5 and CLOSURE builds g in register 1. The MOVE after it is not run as a move:
  // it tells CLOSURE that the upvalue is register 0. SETGLOBAL then stores g under constant 1, so
  // a later g(1.5) gives 1.5 + 5 = 6.5.
  f.code = {ABx(OP_LOADK, 0, 0), ABx(OP_CLOSURE, 1, 0), ABC(OP_MOVE, 0, 0, 0), ABx(OP_SETGLOBAL, 1, 1),
            ABC(OP_RETURN, 0, 1, 0)};
  return f;
}

// Returns the string on top of the stack and empties the stack, so one state can serve many loads
// in a row. The text is copied before lua_settop, because the Lua string may be collected once it
// is popped.
std::string LoadMessage(lua_State* L, const std::string& bytes, int* status) {
  *status = LoadBytes(L, bytes, "=bad.luac");
  std::string msg = TopString(L);
  lua_settop(L, 0);
  return msg;
}

TEST(LuaUndump, ValidChunkLoadsInBothOrdersAndRuns) {
  for (bool big : {true, false}) {
    State s;
    ASSERT_EQ(LoadBytes(s.L, BuildChunk(ValidSpec(), big)), 0) << TopString(s.L);
    ASSERT_EQ(lua_pcall(s.L, 0, 0, 0), 0) << TopString(s.L);
    // Running the main function left no results, only the global g, so the closure's upvalue has
    // outlived the register it was captured from.
    lua_getglobal(s.L, "g");
    lua_pushnumber(s.L, 1.5f);
    ASSERT_EQ(lua_pcall(s.L, 1, 1, 0), 0) << TopString(s.L);
    EXPECT_EQ(lua_tonumber(s.L, -1), 6.5f);
  }
}

// Each case overwrites one byte of the 18-byte header: the signature at 0 to 3, the version at 4,
// the sizes at 6 to 13, and a four-byte sample number at 14 to 17. Offset 15 therefore spoils the
// sample itself, while 13 spoils its declared size.
TEST(LuaUndump, HeaderFaultsAreRefusedWithTheirMessages) {
  struct Case {
    size_t offset;
    char value;
    const char* message;
  } cases[] = {
      {1, 'X', "bad signature in bad.luac"},
      {4, 0x51, "bad.luac too new: read version 5.1; expected at most 5.0"},
      {4, 0x40, "bad.luac too old: read version 4.0; expected at least 5.0"},
      {6, 8, "virtual machine mismatch in bad.luac: size of int is 4 but read 8"},
      {7, 8, "virtual machine mismatch in bad.luac: size of size_t is 4 but read 8"},
      {8, 8, "virtual machine mismatch in bad.luac: size of Instruction is 4 but read 8"},
      {9, 7, "virtual machine mismatch in bad.luac: size of OP is 6 but read 7"},
      {10, 9, "virtual machine mismatch in bad.luac: size of A is 8 but read 9"},
      {11, 8, "virtual machine mismatch in bad.luac: size of B is 9 but read 8"},
      {12, 8, "virtual machine mismatch in bad.luac: size of C is 9 but read 8"},
      {13, 8, "virtual machine mismatch in bad.luac: size of number is 4 but read 8"},
      {15, 0x00, "unknown number format in bad.luac"},
  };
  State s;
  for (const Case& c : cases) {
    // Built anew for each case, so the byte patched below is the only fault and the message can be
    // matched exactly.
    std::string bytes = BuildChunk(ValidSpec(), true);
    bytes[c.offset] = c.value;
    int status;
    EXPECT_EQ(LoadMessage(s.L, bytes, &status), c.message);
    EXPECT_EQ(status, LUA_ERRRUN) << c.message;
  }
}

TEST(LuaUndump, EveryTruncationIsRefused) {
  State s;
  std::string bytes = BuildChunk(ValidSpec(), true);
  // Starts at one byte and stops one short of the full chunk, so neither the empty input nor the
  // valid one takes part.
  for (size_t n = 1; n < bytes.size(); n++) {
    int status;
    std::string msg = LoadMessage(s.L, bytes.substr(0, n), &status);
    EXPECT_EQ(status, LUA_ERRRUN) << n;
    // The exact text is pinned only while the signature is cut short. From four bytes on, the next
    // check asks just that the message names the chunk.
    EXPECT_EQ(msg, n < 4 ? "unexpected end of file in bad.luac" : msg) << n;
    EXPECT_NE(msg.find("in bad.luac"), std::string::npos) << n << ": " << msg;
  }
  EXPECT_EQ(lua_gettop(s.L), 0);
}

// One row of the verifier table. The change is made to the spec before it is serialized, so the
// bytes still follow the chunk format and the fault lies in what they describe.
struct Corruption {
  const char* name;
  std::function<void(ProtoSpec&)> change;
  const char* message;
};

// Most limits are off by one on purpose. With maxstack 3 the registers are 0 to 2, so register 3
// is refused; with two constants, index 2 is. A jump lands at its own index + 1 + offset, so -2 at
// index 0 lands at -1. LOADBOOL at index 3 with C set skips to index 5, one past the last of five
// instructions.
TEST(LuaUndump, CorruptPrototypesAreRefusedByTheVerifier) {
  const char* bad = "bad code in bad.luac";
  const Corruption cases[] = {
      {"register beyond maxstacksize", [](ProtoSpec& f) { f.code[0] = ABx(OP_LOADK, 3, 0); }, bad},
      {"constant index beyond k", [](ProtoSpec& f) { f.code[0] = ABx(OP_LOADK, 0, 2); }, bad},
      {"RK constant beyond k", [](ProtoSpec& f) { f.p[0].code[1] = ABC(OP_ADD, 1, 0, K(0)); }, bad},
      {"global name not a string", [](ProtoSpec& f) { f.code[3] = ABx(OP_SETGLOBAL, 1, 0); }, bad},
      {"upvalue index beyond nups", [](ProtoSpec& f) { f.p[0].code[0] = ABC(OP_GETUPVAL, 1, 1, 0); }, bad},
      {"closure index beyond p", [](ProtoSpec& f) { f.code[1] = ABx(OP_CLOSURE, 1, 1); }, bad},
      {"closure pseudo-instruction not MOVE or GETUPVAL",
       [](ProtoSpec& f) { f.code[2] = ABx(OP_LOADK, 0, 0); }, bad},
      {"closure pseudo-instructions past the end",
       [](ProtoSpec& f) { f.p[0].nups = 3, f.p[0].upnames.clear(); }, bad},
      {"last instruction not RETURN", [](ProtoSpec& f) { f.code.back() = AsBx(OP_JMP, 0, -1); }, bad},
      {"no code at all", [](ProtoSpec& f) { f.code.clear(), f.lineinfo.clear(); }, bad},
      {"jump out of the code", [](ProtoSpec& f) { f.code[0] = AsBx(OP_JMP, 0, 100); }, bad},
      {"jump before the code", [](ProtoSpec& f) { f.code[0] = AsBx(OP_JMP, 0, -2); }, bad},
      {"test not followed by a jump", [](ProtoSpec& f) { f.code[0] = ABC(OP_EQ, 0, 0, 0); }, bad},
      {"open call not followed by an open instruction",
       [](ProtoSpec& f) { f.code[0] = ABC(OP_CALL, 0, 1, 0); }, bad},
      {"LOADBOOL skipping past the end", [](ProtoSpec& f) { f.code[3] = ABC(OP_LOADBOOL, 0, 1, 1); }, bad},
      {"CONCAT with B >= C", [](ProtoSpec& f) { f.code[0] = ABC(OP_CONCAT, 0, 1, 1); }, bad},
      {"SETLIST beyond the frame", [](ProtoSpec& f) { f.code[0] = ABx(OP_SETLIST, 0, 31); }, bad},
      {"TFORLOOP call beyond the frame",
       [](ProtoSpec& f) { f.code[0] = ABC(OP_TFORLOOP, 0, 0, 1), f.code[1] = AsBx(OP_JMP, 0, 0); }, bad},
      {"unknown opcode", [](ProtoSpec& f) { f.code[0] = ABC(static_cast<OpCode>(40), 0, 0, 0); }, bad},
      {"maxstacksize above 250", [](ProtoSpec& f) { f.maxstack = 251; }, bad},
      {"parameters beyond the frame", [](ProtoSpec& f) { f.p[0].numparams = 3, f.p[0].maxstack = 2; }, bad},
      {"line info of the wrong size", [](ProtoSpec& f) { f.lineinfo.pop_back(); }, bad},
      {"main function with upvalues", [](ProtoSpec& f) { f.nups = 1, f.upnames = {"u"}; }, bad},
      {"wrong number of upvalue names",
       [](ProtoSpec& f) {
         // Two names against one upvalue give "read 2; expected 1". The earlier case that raises
         // nups to 3 clears its names, so that it gets past this count check and is refused for
         // its code.
         f.p[0].upnames = {"a", "b"};
       },
       "bad nupvalues in bad.luac: read 2; expected 1"},
      {"negative count", [](ProtoSpec& f) { f.lineDefined = -1; }, "bad integer in bad.luac"},
      {"unknown constant type", [](ProtoSpec& f) { f.k[0].tag = 9; }, "bad constant type (9) in bad.luac"},
      {"string constant that is no string", [](ProtoSpec& f) { f.k[1].absent = true; }, bad},
  };
  // Shared by all cases, so a refused chunk must also leave the state fit for the next load.
  State s;
  for (const Corruption& c : cases) {
    ProtoSpec f = ValidSpec();
    c.change(f);
    int status;
    std::string msg = LoadMessage(s.L, BuildChunk(f, true), &status);
    EXPECT_EQ(status, LUA_ERRRUN) << c.name;
    // A row with a null message would have only its status checked.
    if (c.message) {
      EXPECT_EQ(msg, c.message) << c.name;
    }
  }
}

// Nesting is bounded, so a hostile chunk cannot exhaust the host stack while loading.
TEST(LuaUndump, DeeplyNestedPrototypesAreRefused) {
  ProtoSpec leaf;
  leaf.code = {ABC(OP_RETURN, 0, 1, 0)};
  // Each pass wraps the previous function in a new one, so the result is 301 functions deep: the
  // leaf and 300 around it. Every level is valid code by itself, which leaves the depth as the
  // reason for refusal.
  for (int depth = 0; depth < 300; depth++) {
    ProtoSpec outer;
    outer.p = {leaf};
    outer.code = {ABC(OP_RETURN, 0, 1, 0)};
    leaf = outer;
  }
  State s;
  int status;
  EXPECT_EQ(LoadMessage(s.L, BuildChunk(leaf, true), &status), "bad code in bad.luac");
  EXPECT_EQ(status, LUA_ERRRUN);
}

// Counts and sizes are checked against what is left before anything is allocated.
TEST(LuaUndump, HugeCountsAreRefusedBeforeAllocating) {
  State s;
  std::string head = ChunkHeader(true);
  std::string proto = std::string("\0\0\0\0", 4) + std::string("\0\0\0\0", 4) + std::string("\0\0\0\2", 4);
  // 0x7fffffff is the largest positive 32-bit int, so the check for negative counts lets it
  // through and only the comparison with the remaining bytes can refuse it.
  std::string hugeLines = head + proto + std::string("\x7f\xff\xff\xff", 4);  // lineinfo count
  int status;
  EXPECT_EQ(LoadMessage(s.L, hugeLines, &status), "unexpected end of file in bad.luac");
  // String sizes are unsigned, so 0xfffffff0 reads as 4294967280 and not as a negative number.
  std::string hugeString = head + std::string("\xff\xff\xff\xf0", 4);  // source of 4 GB
  EXPECT_EQ(LoadMessage(s.L, hugeString, &status), "unexpected end of file in bad.luac");
  EXPECT_EQ(status, LUA_ERRRUN);
}

TEST(LuaUndump, LoadErrorsGoThroughTheActiveErrorHandler) {
  State s;
  // The handler sits at stack index 1, which is the last argument of lua_pcall below. It gets the
  // message as its one argument, slips the prefix beneath it and joins the two.
  lua_pushcfunction(s.L, [](lua_State* L) {
    lua_pushstring(L, "handled: ");
    lua_insert(L, 1);
    lua_concat(L, 2);
    return 1;
  });
  lua_pushcfunction(s.L, [](lua_State* L) {
    // Thirty bytes are the 18-byte header, the four-byte source size and the first eight
    // characters of "@valid.lua", so the data ends inside the source name.
    std::string bytes = BuildChunk(ValidSpec(), true).substr(0, 30);
    LoadBytes(L, bytes, "=trunc");
    // LoadBytes reports the failure as a status and leaves the handled message on top, which is
    // returned as an ordinary result. That is why the outer lua_pcall succeeds although the
    // handler ran.
    return 1;
  });
  ASSERT_EQ(lua_pcall(s.L, 0, 1, 1), 0);
  EXPECT_EQ(TopString(s.L), "handled: unexpected end of file in trunc");
}

// The reader runs scripts and forces collections on the same state while the chunk arrives.
TEST(LuaUndump, ReaderMayReenterTheState) {
  // Passed through the void pointer of lua_load, since a lambda that converts to a plain function
  // pointer cannot capture anything.
  struct Feed {
    lua_State* L;
    std::string bytes;
    size_t pos;
  };
  State s;
  Feed feed{s.L, BuildChunk(ValidSpec(), false), 0};
  auto reader = [](lua_State*, void* ud, size_t* size) -> const char* {
    Feed* f = static_cast<Feed*>(ud);
    if (f->pos >= f->bytes.size()) return nullptr;
    // Reserves room for the tables. The pop after the loop restores the stack level, because the
    // reader must hand the stack back as it found it.
    lua_checkstack(f->L, 50);
    for (int i = 0; i < 50; i++) lua_newtable(f->L);  // churn the heap and the stack
    lua_pop(f->L, 50);
    // A threshold of zero makes a collection run at once. It happens before each byte, so whatever
    // the loader has built so far has to be reachable by the collector at every point of the load.
    lua_setgcthreshold(f->L, 0);
    *size = 1;  // one byte per read
    // The pointer stays valid after the return because bytes is not modified during the load.
    return f->bytes.data() + f->pos++;
  };
  ASSERT_EQ(lua_load(s.L, reader, &feed, "=reentrant"), 0) << TopString(s.L);
  ASSERT_EQ(lua_pcall(s.L, 0, 0, 0), 0) << TopString(s.L);
  lua_getglobal(s.L, "g");
  lua_pushnumber(s.L, 1);
  ASSERT_EQ(lua_pcall(s.L, 1, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(s.L, -1), 6);
}

// Appends each piece to the std::string behind ud, so a dump written in many calls ends up joined
// in order.
int Writer(lua_State*, const void* p, size_t sz, void* ud) {
  static_cast<std::string*>(ud)->append(static_cast<const char*>(p), sz);
  return 0;
}

// The input must already be in the layout lua_dump writes, or the comparison could not hold. The
// stripped fixture checks that absent debug information comes back absent.
TEST(LuaUndump, ConsoleFixturesDumpBackByteForByte) {
  std::string dir = FixtureDir();
  if (dir.empty()) GTEST_SKIP() << "no shared fixture folder";
  for (const char* name : {"closures.be32f.luac", "closures.be32f.stripped.luac", "loops.be32f.luac",
                           "tables.be32f.luac", "varargs.be32f.luac"}) {
    State s;
    std::string original = ReadFile(dir + "/generated/" + name);
    ASSERT_EQ(LoadBytes(s.L, original, name), 0) << name << ": " << TopString(s.L);
    std::string dumped;
    EXPECT_EQ(lua_dump(s.L, Writer, &dumped), 1);
    EXPECT_EQ(dumped, original) << name;
  }
}

// The dump is written big-endian whatever order the chunk was loaded from, so only the header is
// compared with a known value here; loading the result again checks the rest.
TEST(LuaUndump, LittleEndianFixtureDumpsInTheConsoleLayout) {
  std::string dir = FixtureDir();
  if (dir.empty()) GTEST_SKIP() << "no shared fixture folder";
  State s;
  ASSERT_EQ(LoadBytes(s.L, ReadFile(dir + "/generated/arith.le32f.luac"), "arith"), 0) << TopString(s.L);
  std::string dumped;
  ASSERT_EQ(lua_dump(s.L, Writer, &dumped), 1);
  EXPECT_EQ(dumped.substr(0, 18), ChunkHeader(true));
  lua_settop(s.L, 0);
  EXPECT_EQ(LoadBytes(s.L, dumped, "redumped"), 0) << TopString(s.L);
}

// Random byte damage anywhere after the header: every result is a loaded function or a
// runtime-error status, never a crash (the sanitizer build watches the loader and checker).
TEST(LuaUndump, DamagedFixturesLoadOrAreRefusedCleanly) {
  std::string dir = FixtureDir();
  if (dir.empty()) GTEST_SKIP() << "no shared fixture folder";
  std::string seeds[] = {ReadFile(dir + "/generated/closures.be32f.luac"),
                         ReadFile(dir + "/generated/tables.be32f.luac"),
                         ReadFile(dir + "/generated/arith.le32f.luac")};
  // A fixed seed gives the same damage on each run, so the round number printed on failure is
  // enough to reproduce it.
  uint32_t rng = 12345;
  // A linear congruential generator that relies on unsigned wraparound. Its low bits repeat after
  // short periods, so the lowest eight are dropped, leaving values of 24 bits.
  auto next = [&rng]() { return rng = rng * 1103515245u + 12345u, (rng >> 8) & 0xFFFFFF; };
  State s;
  int loaded = 0;
  for (int round = 0; round < 600; round++) {
    // A fresh copy each round, so damage does not pile up. The three seeds take turns and get 200
    // rounds each.
    std::string bytes = seeds[round % 3];
    // The count is drawn once, from 1 to 4. Offsets start at 18 because a broken header would be
    // refused before the prototype data is read.
    for (int m = 0, n = 1 + next() % 4; m < n; m++)
      bytes[18 + next() % (bytes.size() - 18)] = static_cast<char>(next());
    int status = LoadBytes(s.L, bytes, "=damaged");
    ASSERT_TRUE(status == 0 || status == LUA_ERRRUN) << round;
    loaded += status == 0;
    lua_settop(s.L, 0);
  }
  EXPECT_GT(loaded, 0);  // some damage only changes constants or line numbers
}

// The chunk's int is 4 bytes wide as expected, so the 8-byte size_t after it is the first size
// that differs and the one reported.
TEST(LuaUndump, PublicLp64ChunkIsAMismatch) {
  std::string dir = FixtureDir();
  if (dir.empty()) GTEST_SKIP() << "no shared fixture folder";
  State s;
  int status;
  std::string msg = LoadMessage(s.L, ReadFile(dir + "/public/thewawar_my-lua5.0_luac.out"), &status);
  EXPECT_EQ(status, LUA_ERRRUN);
  EXPECT_EQ(msg, "virtual machine mismatch in bad.luac: size of size_t is 4 but read 8");
}

// The result 0 means refused, and the writer must not have received a single byte by then. After
// the main call the stack is empty, so g and the C function are the two values counted at the end.
TEST(LuaUndump, DumpRefusesFunctionsWithUpvaluesAndCFunctions) {
  State s;
  ASSERT_EQ(LoadBytes(s.L, BuildChunk(ValidSpec(), true)), 0);
  ASSERT_EQ(lua_pcall(s.L, 0, 0, 0), 0);
  std::string out;
  lua_getglobal(s.L, "g");
  EXPECT_EQ(lua_dump(s.L, Writer, &out), 0);
  lua_pushcfunction(s.L, [](lua_State*) { return 0; });
  EXPECT_EQ(lua_dump(s.L, Writer, &out), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(lua_gettop(s.L), 2);  // the function stays on the stack
}

TEST(LuaUndump, SourceNameComesFromTheChunk) {
  State s;
  ASSERT_EQ(LoadBytes(s.L, BuildChunk(ValidSpec(), true), "=given"), 0);
  lua_Debug ar;
  // With '>' lua_getinfo pops the function it describes, so a copy is pushed and the original
  // stays for the call below.
  lua_pushvalue(s.L, -1);
  ASSERT_EQ(lua_getinfo(s.L, ">S", &ar), 1);
  EXPECT_STREQ(ar.source, "@valid.lua");
  EXPECT_STREQ(ar.short_src, "valid.lua");
  EXPECT_STREQ(ar.what, "main");
  ASSERT_EQ(lua_pcall(s.L, 0, 0, 0), 0);
  lua_getglobal(s.L, "g");
  ASSERT_EQ(lua_getinfo(s.L, ">S", &ar), 1);
  EXPECT_STREQ(ar.source, "@valid.lua");  // nested prototypes inherit the stored source
  EXPECT_EQ(ar.linedefined, 2);
  EXPECT_STREQ(ar.what, "Lua");
}

}  // namespace
}  // namespace luart
