// Signature encoding and the check of letters against C++ types (no script state needed).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Source/Script/ScriptCallIn.h"
#include "Source/Script/ScriptLocal.h"

namespace {

// Checks how a signature string is encoded, and whether its letters match the parameter and result
// types of a C++ function. The two halves are independent: encode cases compare text only, while
// fit cases hand a call target's type classes to ScriptSigFitsTypes. A signature lists argument
// letters, then optionally '>' and result letters.
struct EncodeCase {
  std::string signature;
  const char* encoded;  // null: rejected
};

class ScriptSigEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(ScriptSigEncodeTest, EncodesOrRejects) {
  char out[SCRIPT_SIG_ENCODED_SIZE];
  const EncodeCase& c = GetParam();
  bool ok = ScriptSigEncode(c.signature.c_str(), out);
  ASSERT_EQ(ok, c.encoded != nullptr) << c.signature;
  if (ok) {
    EXPECT_STREQ(out, c.encoded);
  }
}

// The largest argument count: 'a' is 97, and 97 + 158 = 255 is the last value a byte can hold.
const std::string k158F(158, 'f');
const std::string k95F(95, 'f');

// The output starts with two count characters, 'a' plus the number of argument and of result
// letters after expansion; the expanded letters follow. In "gc>v", g stays one letter and c
// becomes four, so 5 gives 'f'; v becomes three, which gives 'd'. An empty side counts 0, hence
// "aa".
INSTANTIATE_TEST_SUITE_P(
    Signatures, ScriptSigEncodeTest,
    ::testing::Values(EncodeCase{"gc>v", "fdgccccvvv"}, EncodeCase{"", "aa"}, EncodeCase{">", "aa"},
                      EncodeCase{"ii", "caii"}, EncodeCase{">T", "acTT"}, EncodeCase{"dp>q", "fedddppqqqq"},
                      EncodeCase{"?bBwWiIfsag>", "la?bBwWiIfsag"}, EncodeCase{"ix", nullptr},
                      EncodeCase{"i i", nullptr}, EncodeCase{"i>i>i", nullptr},
                      // A count must fit its character; 253 letters fit the buffer, 254 do not.
                      EncodeCase{k158F + "f", nullptr}, EncodeCase{k158F + ">" + k95F + "f", nullptr}));

TEST(ScriptSigEncode, LongestExpansionFits) {
  char out[SCRIPT_SIG_ENCODED_SIZE];
  // 158 + 95 letters and the two count characters make 255, and the terminator brings the buffer
  // to 256 bytes.
  ASSERT_TRUE(ScriptSigEncode((k158F + ">" + k95F).c_str(), out));
  EXPECT_EQ(std::string(out).size(), 255u);
  // Where char is signed, 255 is stored as a negative value, so the expected side needs the same
  // cast.
  EXPECT_EQ(out[0], static_cast<char>('a' + 158));
  EXPECT_EQ(out[1], static_cast<char>('a' + 95));
}

// {====================================================================== letters against types
int32_t FnI(int32_t v) {
  return v;
}
void FnU8(uint8_t) {}
void FnF(float) {}
void FnB(bool) {}
void FnS(const char*) {}
void FnA(void*) {}
void FnV(const RwV3d*) {}
const RwRGBA* FnC() {
  return nullptr;
}
float FnMix(float, int32_t, const RwRect*, uint16_t) {
  return 0;
}

struct FitCase {
  const char* what;
  ScriptCallInTarget_ target;
  const char* signature;
  bool fits;
};

// Printed by its description: the default would print the target's pointers, which change from run
// to run and so would the test's name.
void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.what;
}

class ScriptSigFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScriptSigFitTest, ChecksEveryLetter) {
  const FitCase& c = GetParam();
  EXPECT_EQ(ScriptSigFitsTypes(c.signature, c.target.typeClasses), c.fits) << c.what << " " << c.signature;
}

// Letters match by position and type: i, I, g and ? all fit an int32_t, but a bool takes ? and not
// i. One letter covers one C++ parameter even where encoding expands it, so v fits a vector
// pointer and vv is one too many. A missing result letter fails just as a surplus one does.
INSTANTIATE_TEST_SUITE_P(
    Types, ScriptSigFitTest,
    ::testing::Values(FitCase{"s32", ScriptCallInTargetMake(FnI), "i>i", true},
                      FitCase{"either sign", ScriptCallInTargetMake(FnI), "I>g", true},
                      FitCase{"bool letter", ScriptCallInTargetMake(FnI), "?>?", true},
                      FitCase{"no result letter", ScriptCallInTargetMake(FnI), "i", false},
                      FitCase{"result of void", ScriptCallInTargetMake(FnU8), "B>i", false},
                      FitCase{"width", ScriptCallInTargetMake(FnU8), "i", false},
                      FitCase{"u8", ScriptCallInTargetMake(FnU8), "B", true},
                      FitCase{"float", ScriptCallInTargetMake(FnF), "f", true},
                      FitCase{"float as int", ScriptCallInTargetMake(FnF), "i", false},
                      FitCase{"bool", ScriptCallInTargetMake(FnB), "?", true},
                      FitCase{"bool as int", ScriptCallInTargetMake(FnB), "i", false},
                      FitCase{"string", ScriptCallInTargetMake(FnS), "s", true},
                      FitCase{"string as addr", ScriptCallInTargetMake(FnS), "a", false},
                      FitCase{"addr", ScriptCallInTargetMake(FnA), "a", true},
                      FitCase{"vector", ScriptCallInTargetMake(FnV), "v", true},
                      FitCase{"vector as 2-D", ScriptCallInTargetMake(FnV), "p", false},
                      FitCase{"too few letters", ScriptCallInTargetMake(FnV), "", false},
                      FitCase{"too many letters", ScriptCallInTargetMake(FnV), "vv", false},
                      FitCase{"colour result", ScriptCallInTargetMake(FnC), ">c", true},
                      FitCase{"two results", ScriptCallInTargetMake(FnC), ">cc", false},
                      FitCase{"mixed", ScriptCallInTargetMake(FnMix), "firW>f", true},
                      FitCase{"mixed swapped", ScriptCallInTargetMake(FnMix), "ifrW>f", false}));
// }======================================================================

}  // namespace
