// Compiler tests: the reference compiler's fixtures, lexer rules seen through constants,
// syntax-error messages and limits, and dump/load round trips of the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Tests/Lua/Compiler/LuaCompileHelpers.h"

namespace {

using luacomp::State;

// Runs Lua source through luacomp::load and checks what comes out: rendered prototypes against
// stored listings, string and number constants, exact error messages, and dumps loaded back. Each
// case works in a fresh State that closes at the end of its scope, so nothing left on one stack
// reaches the next case. Results must therefore be read, or copied into a std::string, while their
// State is alive. The fixture folder holds sources beside their listings; the corpus folder holds
// the scripts for the round trip and the damage test.
const std::string kChunks = std::string(VK_SHARED_DIR) + "/lua50/chunks/generated/";
const std::string kCorpus = std::string(VK_SOURCE_DIR) + "/Tests/Lua/corpus/";

// The fixture listing without the chunk header and the source names.
std::string expectedlisting(const std::string& disfile) {
  std::string dis = luacomp::readfile(disfile);
  // Each matching line goes together with the newline before it, which leaves no blank line
  // behind. A match on the very first line has no newline before it, so the one after it stays and
  // is erased below.
  dis = std::regex_replace(dis, std::regex("(^|\n)(header|test number)[^\n]*"), "");
  dis = std::regex_replace(dis, std::regex(" source='[^']*'"), "");
  if (!dis.empty() && dis[0] == '\n') dis.erase(0, 1);
  return dis;
}

// Each fixture source compiles to the instructions, constants, line and local information
// the reference compiler produced.
TEST(LuaCompilerFixtures, MatchReferenceListings) {
  const char* const fixtures[][2] = {{"arith", "arith.le32f.luac.dis"},
                                     {"closures", "closures.be32f.luac.dis"},
                                     {"loops", "loops.be32f.luac.dis"},
                                     {"tables", "tables.be32f.luac.dis"},
                                     {"varargs", "varargs.be32f.luac.dis"}};
  for (const auto& fx : fixtures) {
    SCOPED_TRACE(fx[0]);
    State s;
    std::string name = std::string(fx[0]) + ".lua";
    // This has to be an ASSERT: after a failed load the top of the stack is a message, which
    // topproto would read as a function.
    ASSERT_EQ(luacomp::load(s.L, luacomp::readfile(kChunks + name), ("@" + name).c_str()), 0)
        << luacomp::topmessage(s.L);
    EXPECT_EQ(luacomp::render(luacomp::topproto(s.L)), expectedlisting(kChunks + fx[1]));
  }
}

// {======================================================================
// Lexer rules, observed through the constants of `return <expr>'
// =======================================================================

std::string firstconstant(const std::string& source) {
  State s;
  // A failed load comes back as text, so the mismatch shows the compiler's message and the
  // remaining cases still run.
  if (luacomp::load(s.L, source, "=lex") != 0) return "error: " + luacomp::topmessage(s.L);
  const Proto* f = luacomp::topproto(s.L);
  if (f->sizek < 1 || !ttisstring(&f->k[0])) return "(no string constant)";
  // The explicit length keeps zero bytes: '\0x' gives two characters, where a plain C string would
  // end at once.
  return std::string(svalue(&f->k[0]), tsvalue(&f->k[0])->len);
}

// The sources are C++ literals, so a backslash meant for Lua is doubled. '\\0067' reaches the
// lexer as \0067, which is byte 6 followed by the digit 7.
TEST(LuaLexer, StringsAndLongStrings) {
  const struct {
    const char* source;
    std::string value;
  } cases[] = {
      {"return 'a\\tb\\nc'", "a\tb\nc"},
      {"return \"\\a\\b\\f\\r\\v\\\\\\\"\\'\"", "\a\b\f\r\v\\\"'"},
      {"return '\\65\\066\\0067'",
       "AB\x06"
       "7"},                      // at most three digits
      {"return '\\q\\z'", "qz"},  // unknown escapes stand for the character itself
      {"return 'a\\\nb'", "a\nb"},
      {"return '\\0x'", std::string("\0x", 2)},
      {"return [[a[[b]]c]]", "a[[b]]c"},  // nested pairs count
      {"return [[\nfirst]]", "first"},    // the newline after [[ is skipped
      {"return [[a]b]]", "a]b"},
      {"return [[x\r\ny]]", "x\r\ny"},  // \r is kept verbatim
      {"--[[ comment [[ nested ]] still ]] return 'after'", "after"},
      {"--[==[ line comment\nreturn 'next line'", "next line"},
      {"#!/bin/interpreter\nreturn 'skipped'", "skipped"},
  };
  for (const auto& c : cases) EXPECT_EQ(firstconstant(c.source), c.value) << c.source;
}

TEST(LuaLexer, Numbers) {
  const struct {
    const char* source;
    float value;
  } cases[] = {{"return 42", 42.0f},     {"return 3.25", 3.25f}, {"return .5", 0.5f}, {"return 1e3", 1000.0f},
               {"return 2.5E-1", 0.25f}, {"return 5.", 5.0f},    {"return -7", -7.0f}};
  for (const auto& c : cases) {
    State s;
    ASSERT_EQ(luacomp::load(s.L, c.source, "=num"), 0) << c.source;
    const Proto* f = luacomp::topproto(s.L);
    // The last constant is the one to check because of return -7: the compiler enters 7 first and
    // then the folded value -7.
    ASSERT_GE(f->sizek, 1);
    EXPECT_EQ(nvalue(&f->k[f->sizek - 1]), c.value) << c.source;
  }
}

// }======================================================================

// {======================================================================
// Syntax errors
// =======================================================================

std::string compileerror(const std::string& source, int* status = nullptr) {
  State s;
  int st = luacomp::load(s.L, source, "=test");
  if (status) *status = st;
  // The message is copied into the return value before s is destroyed and closes the state that
  // owns the text.
  return st == 0 ? "(compiled)" : luacomp::topmessage(s.L);
}

// Joins first, n copies of each with every # replaced by the copy's number, and last. For example,
// "f(1", ", #", 3 and ")" give f(1, 1, 2, 3).
std::string repeated(const std::string& first, const std::string& each, int n, const std::string& last) {
  std::string out = first;
  for (int i = 1; i <= n; i++) out += std::regex_replace(each, std::regex("#"), std::to_string(i));
  return out + last;
}

// The rows for locals, parameters and upvalues go one past their limit, because the names start at
// 0: a0 to a200 are 201 locals, p0 to p100 are 101 parameters, and a0 to a32 are 33 upvalues. The
// message names the token the parser has reached, which is the one after the extra name.
TEST(LuaSyntaxErrors, MessagesNameChunkLineAndToken) {
  const struct {
    std::string source;
    const char* message;
  } cases[] = {
      {"x = ", "test:1: unexpected symbol near `<eof>'"},
      {"\r\n\r\nx = \r", "test:3: unexpected symbol near `<eof>'"},  // only \n counts lines
      {"x = = 1", "test:1: unexpected symbol near `='"},
      {";", "test:1: unexpected symbol near `;'"},
      {"x = #t", "test:1: unexpected symbol near `#'"},
      {"x = a % b", "test:1: unexpected symbol near `%'"},
      {"x = ...", "test:1: unexpected symbol near `...'"},
      {"local 1 = 2", "test:1: <name> expected near `1'"},
      {"if x then", "test:1: `end' expected near `<eof>'"},
      {"if x then\n\n", "test:3: `end' expected (to close `if' at line 1) near `<eof>'"},
      {"while x do\n y()\n", "test:3: `end' expected (to close `while' at line 1) near `<eof>'"},
      {"repeat x = 1", "test:1: `until' expected near `<eof>'"},
      {"t = {1, 2", "test:1: `}' expected near `<eof>'"},
      {"f(1, 2", "test:1: `)' expected near `<eof>'"},
      {"x = 3..2", "test:1: ambiguous syntax (decimal point x string concatenation) near `3..'"},
      {"x = 0x10", "test:1: `=' expected near `<eof>'"},  // `0' then the name `x10'
      {"x = 1e", "test:1: malformed number near `1e'"},
      {"x = \"abc", "test:1: unfinished string near `<eof>'"},
      {"x = \"abc\ny\"", "test:1: unfinished string near `\"abc'"},
      {"x = [[abc\n", "test:2: unfinished long string near `<eof>'"},
      {"--[[ abc\n\n", "test:3: unfinished long comment near `<eof>'"},
      {"x = [==[a]==]", "test:1: unexpected symbol near `['"},  // no level syntax in 5.0
      {"x = '\\300'", "test:1: escape sequence too large near `''"},
      {"f\n(g)", "test:2: ambiguous syntax (function call x new statement) near `('"},
      {"break", "test:1: no loop to break near `<eof>'"},
      {"return 1 x = 2", "test:1: <eof> expected near `x'"},
      {"function f(a,) end", "test:1: <name> or `...' expected near `)'"},
      {"function f(..., a) end", "test:1: `)' expected near `,'"},
      {"for i do end", "test:1: `=' or `in' expected near `do'"},
      {"x, f() = 1, 2", "test:1: syntax error near `='"},
      {"a.b:c = 1", "test:1: function arguments expected near `='"},
      {"x = 'a' 'b'", "test:1: unexpected symbol near `'b''"},
      {"local function 1() end", "test:1: <name> expected near `1'"},
      {"x = function() return end end", "test:1: <eof> expected near `end'"},
      {repeated("local a0", ", a#", 200, " = 1"), "test:1: too many local variables (limit=200) near `='"},
      {repeated("function f(p0", ", p#", 100, ") end"), "test:1: too many parameters (limit=100) near `)'"},
      {repeated("local a0", " local a#", 32, " function f() return a0") + repeated("", " + a#", 32, " end"),
       "test:1: too many upvalues (limit=32) near `end'"},
      {"x = " + std::string(300, '(') + "1" + std::string(300, ')'),
       "test:1: too many syntax levels near `('"},
  };
  for (const auto& c : cases) {
    int status = 0;
    // This call fills status, so the check of status has to follow it.
    EXPECT_EQ(compileerror(c.source, &status), c.message) << c.source;
    EXPECT_EQ(status, LUA_ERRSYNTAX) << c.source;
  }
}

// A chunk name without a prefix counts as the source text and is shown as [string "..."]. A
// leading @ marks a file name and a leading = a name to show as it is; both marks are dropped from
// the message.
TEST(LuaSyntaxErrors, ChunkNamesAsShownInMessages) {
  State s;
  ASSERT_EQ(luacomp::load(s.L, "x = ", "x = "), LUA_ERRSYNTAX);
  EXPECT_EQ(luacomp::topmessage(s.L), "[string \"x = \"]:1: unexpected symbol near `<eof>'");
  State t;
  ASSERT_EQ(luacomp::load(t.L, "\n\nx =", "@scripts/foo.lua"), LUA_ERRSYNTAX);
  EXPECT_EQ(luacomp::topmessage(t.L), "scripts/foo.lua:3: unexpected symbol near `<eof>'");
}

TEST(LuaSyntaxErrors, RegisterAndControlLimits) {
  // 250 values in one call need more registers than a function has.
  std::string manyargs = repeated("f(1", ", #", 250, ")");
  // The call holds f, a leading 1, and then 1, 2, 3 and so on. With f and the leading 1 in two
  // registers, argument 248 takes the 250th; by then the parser has read past the comma, so the
  // message names 249.
  EXPECT_EQ(compileerror(manyargs), "test:1: function or expression too complex near `249'");
  std::string longwhile = repeated("while a0", " and a#", 60, " do end");
  // Lua 5.0 holds the code of a while condition in a fixed buffer, to place it after the loop
  // body. The size is checked once the whole condition is compiled, hence the error at `do'.
  EXPECT_EQ(compileerror(longwhile), "test:1: `while' condition too complex near `do'");
}

// }======================================================================

// {======================================================================
// Round trip through the dumper and the loader
// =======================================================================

std::vector<std::string> corpusfiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus))
    if (entry.path().extension() == ".lua") names.push_back(entry.path().filename().string());
  // Directory order is unspecified. Sorting makes the order repeatable, which the robustness test
  // needs because its random sequence runs on from file to file.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LuaCompilerRoundTrip, DumpedCorpusLoadsBackIdentical) {
  std::vector<std::string> files = corpusfiles();
  // Without a minimum, an empty corpus folder would let the loop pass with nothing checked.
  ASSERT_GE(files.size(), 10u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    State s;
    ASSERT_EQ(luacomp::load(s.L, luacomp::readfile(kCorpus + file), ("@" + file).c_str()), 0)
        << luacomp::topmessage(s.L);
    // Rendered to text now, because the second load pushes another function and topproto then
    // returns that one.
    std::string compiled = luacomp::render(luacomp::topproto(s.L));
    std::string chunk = luacomp::dump(s.L);
    ASSERT_GT(chunk.size(), 18u);
    // An escape byte, "Lua" and the version byte 0x50 open a binary chunk. lua_load looks at the
    // first byte to tell a chunk from source text.
    EXPECT_EQ(chunk.substr(0, 5), "\x1bLua\x50");
    ASSERT_EQ(luacomp::load(s.L, chunk, "=chunk"), 0) << luacomp::topmessage(s.L);
    EXPECT_EQ(luacomp::render(luacomp::topproto(s.L)), compiled);
  }
}

// Cut and corrupted programs either compile or fail with a syntax error; nothing else.
TEST(LuaCompilerRobustness, TruncatedAndCorruptedSourcesFailCleanly) {
  // The fixed seed repeats the same damage on every run. It is not reset per file, so adding a
  // script changes the damage done to those sorted after it.
  unsigned seed = 12345;
  for (const std::string& file : corpusfiles()) {
    SCOPED_TRACE(file);
    std::string text = luacomp::readfile(kCorpus + file);
    // Tries prefixes of 0, 29, 58 bytes and so on; the empty one compiles as an empty program.
    for (size_t cut = 0; cut < text.size(); cut += 29) {
      int status = 0;
      compileerror(text.substr(0, cut), &status);
      ASSERT_TRUE(status == 0 || status == LUA_ERRSYNTAX) << "cut at " << cut;
    }
    for (int round = 0; round < 40; round++) {
      std::string bad = text;
      for (int n = 0; n < 3; n++) {
        // Unsigned arithmetic wraps by definition, so this generator gives the same sequence
        // wherever unsigned has the same width.
        seed = seed * 1103515245u + 12345u;
        // One draw supplies both choices: the bits from 8 up pick the position and the bits from
        // 24 up the new byte. Positions may repeat, so a round changes at most three bytes.
        bad[(seed >> 8) % bad.size()] = static_cast<char>(seed >> 24);
      }
      // A leading escape byte would send the text to the binary loader instead of the parser.
      if (!bad.empty() && bad[0] == '\x1b') bad[0] = ' ';  // keep it source text
      int status = 0;
      compileerror(bad, &status);
      ASSERT_TRUE(status == 0 || status == LUA_ERRSYNTAX) << "round " << round;
    }
  }
}

// }======================================================================

}  // namespace
