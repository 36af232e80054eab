// Script values reaching one-letter engine functions: what each letter passes, or no call at all.
#include <cstdio>
#include <optional>

#include "Tests/Source/Script/ScriptTestFixture.h"

namespace {

// What the last recording function received, printed, and how often any of them ran.
std::string gGot;
int gCalls = 0;

template <typename T>
void Record(const char* format, T value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  gGot = text;
  ++gCalls;
}

void RecBool(int32_t v) {
  Record("%d", v);
}
void RecS8(int8_t v) {
  Record("%d", v);
}
void RecU8(uint8_t v) {
  Record("%u", v);
}
void RecS16(int16_t v) {
  Record("%d", v);
}
void RecU16(uint16_t v) {
  Record("%u", v);
}
void RecS32(int32_t v) {
  Record("%d", v);
}
void RecU32(uint32_t v) {
  Record("%u", v);
}
void RecF(float v) {
  Record("%g", static_cast<double>(v));
}
void RecS(const char* v) {
  Record("%s", v);
}
void RecA(void* v) {
  Record("%s", v == nullptr ? "null" : v == &gCalls ? "addr" : "other");
}
void RecG(uint32_t v) {
  Record("%u", v);
}
void* Addr() {
  return &gCalls;
}

class ScriptConvertFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    gGot.clear();
    gCalls = 0;
    VkiScriptCallInReg(RecBool, "RecBool", "?");
    VkiScriptCallInReg(RecS8, "Recb", "b");
    VkiScriptCallInReg(RecU8, "RecB", "B");
    VkiScriptCallInReg(RecS16, "Recw", "w");
    VkiScriptCallInReg(RecU16, "RecW", "W");
    VkiScriptCallInReg(RecS32, "Reci", "i");
    VkiScriptCallInReg(RecU32, "RecI", "I");
    VkiScriptCallInReg(RecF, "Recf", "f");
    VkiScriptCallInReg(RecS, "Recs", "s");
    VkiScriptCallInReg(RecA, "Reca", "a");
    VkiScriptCallInReg(RecG, "Recg", "g");
    VkiScriptCallInReg(Addr, "Addr", ">a");
  }
};

struct ConvertCase {
  char letter;
  const char* args;                     // the script's argument list
  std::optional<std::string> received;  // none: the function is not called
};

void PrintTo(const ConvertCase& c, std::ostream* os) {
  *os << c.letter << "(" << c.args << ")";
}

class ScriptConvertTest : public ScriptConvertFixture, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ScriptConvertTest, PassesOrRefuses) {
  const ConvertCase& c = GetParam();
  std::string name = c.letter == '?' ? "RecBool" : std::string("Rec") + c.letter;
  std::string source = "t0012 = {18}\nreturn " + name + "(" + c.args + ")";
  ASSERT_EQ(Run(source.c_str()), 0);  // no results either way
  if (c.received) {
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gGot, *c.received);
  } else {
    EXPECT_EQ(gCalls, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Letters, ScriptConvertTest,
    ::testing::Values(
        // Integers truncate toward zero, saturate at the s32 range, then keep their low bits.
        ConvertCase{'B', "300", "44"}, ConvertCase{'b', "200", "-56"}, ConvertCase{'w', "70000", "4464"},
        ConvertCase{'W', "-1", "65535"}, ConvertCase{'i', "3.9", "3"}, ConvertCase{'i', "-3.9", "-3"},
        ConvertCase{'i', "\"12\"", "12"}, ConvertCase{'i', "3e9", "2147483647"},
        ConvertCase{'i', "-3e9", "-2147483648"},
        ConvertCase{'b', "3e9", "-1"},  // NaN: the most negative value for signed letters, 0 for unsigned
                                        // ones (the shared helper).
        ConvertCase{'i', "0/0", "-2147483648"}, ConvertCase{'I', "0/0", "0"}, ConvertCase{'B', "0/0", "0"},
        ConvertCase{'I', "-1", "0"}, ConvertCase{'I', "5e9", "4294967295"}, ConvertCase{'I', "7.5", "7"},
        ConvertCase{'i', "\"12x\"", std::nullopt}, ConvertCase{'i', "true", std::nullopt},
        ConvertCase{'i', "{}", std::nullopt}, ConvertCase{'i', "nil", std::nullopt},
        ConvertCase{'f', "\"2.5\"", "2.5"}, ConvertCase{'f', "-0.25", "-0.25"},
        ConvertCase{'f', "false", std::nullopt},
        // Booleans only.
        ConvertCase{'?', "true", "1"}, ConvertCase{'?', "false", "0"}, ConvertCase{'?', "nil", std::nullopt},
        ConvertCase{'?', "1", std::nullopt},
        // Strings, and numbers turned into strings with "%.5g".
        ConvertCase{'s', "\"abc\"", "abc"}, ConvertCase{'s', "12345.6", "12346"},
        ConvertCase{'s', "{}", std::nullopt}, ConvertCase{'s', "nil", std::nullopt},
        // Any value: a userdata gives its pointer, everything else null.
        ConvertCase{'a', "Addr()", "addr"}, ConvertCase{'a', "5", "null"}, ConvertCase{'a', "nil", "null"},
        // Identifiers: a number, a table by its element 1, a Lua function by its source name.
        ConvertCase{'g', "18", "18"}, ConvertCase{'g', "-4", "0"}, ConvertCase{'g', "t0012", "18"},
        ConvertCase{'g', "{\"18\"}", "18"}, ConvertCase{'g', "{\"x\"}", std::nullopt},
        ConvertCase{'g', "{}", std::nullopt}, ConvertCase{'g', "Recg", std::nullopt},
        ConvertCase{'g', "true", std::nullopt}, ConvertCase{'g', "\"18\"", std::nullopt},
        // The count must match exactly.
        ConvertCase{'i', "", std::nullopt}, ConvertCase{'i', "1, 2", std::nullopt}));

TEST_F(ScriptConvertFixture, IdentifierFromFunctionSourceName) {
  struct SourceCase {
    const char* chunkName;
    std::optional<std::string> received;
  };
  const SourceCase cases[] = {{"@0012", "18"}, {"@00a1.lua", "161"}, {"@1", "4096"}, {"@", "0"}};
  for (const SourceCase& c : cases) {
    gCalls = 0;
    lua_settop(L, 0);
    Load("return function() end", c.chunkName);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    lua_setglobal(L, "fn");
    ASSERT_EQ(Run("Recg(fn)"), 0);
    EXPECT_EQ(gCalls, 1) << c.chunkName;
    EXPECT_EQ(gGot, *c.received) << c.chunkName;
  }
}

}  // namespace
