// Signature letters: their script-value counts, the encoded form and the check against C++ types.
#include <cstring>

#include "Source/Script/ScriptLocal.h"

namespace {

struct LetterRec_ {
  char letter;
  int8_t valueQty;
  const char* classes;  // the type classes (ScriptTypeClass) the letter may stand for
};

constexpr LetterRec_ kLetterArr[] = {
    {'?', 1, "4?"}, {'b', 1, "1"}, {'B', 1, "1"}, {'w', 1, "2"}, {'W', 1, "2"}, {'i', 1, "4"}, {'I', 1, "4"},
    {'f', 1, "f"},  {'s', 1, "s"}, {'a', 1, "a"}, {'g', 1, "4"}, {'c', 4, "c"}, {'r', 4, "r"}, {'t', 4, "t"},
    {'d', 3, "d"},  {'p', 2, "p"}, {'v', 3, "v"}, {'q', 4, "q"}, {'T', 2, "T"},
};

const LetterRec_* LetterFind(char letter) {
  for (const LetterRec_& rec : kLetterArr) {
    if (rec.letter == letter) return &rec;
  }
  return nullptr;
}

constexpr bool ClassesAreInteger(const char* classes) {
  for (const char* c = classes; *c != 0; ++c) {
    if (*c == '1' || *c == '2' || *c == '4') return true;
  }
  return false;
}

// Per character code, the script values its letter stands for and whether it is an integer: the
// call path's lookups.
struct LetterTable_ {
  int8_t qty[128] = {};
  bool integer[128] = {};
  constexpr LetterTable_() {
    for (const LetterRec_& rec : kLetterArr) {
      qty[static_cast<unsigned char>(rec.letter)] = rec.valueQty;
      integer[static_cast<unsigned char>(rec.letter)] = ClassesAreInteger(rec.classes);
    }
  }
};
constexpr LetterTable_ kLetterTable;

// A count is stored as the character 'a' + count, so it must stay within a byte.
constexpr int kCountMax = 255 - 'a';

// Append `letter` repeated for each of its script values; false when it is no letter or overflows.
bool EncodeLetter(char letter, char* letters, int* used) {
  int qty = ScriptLetterValueQty(letter);
  if (qty == 0 || *used + qty > SCRIPT_SIG_EXPANDED_MAX) return false;
  for (int k = 0; k < qty; ++k) letters[(*used)++] = letter;
  return true;
}

}  // namespace

bool ScriptLetterFits(char letter, char typeClass) {
  const LetterRec_* rec = LetterFind(letter);
  return rec != nullptr && typeClass != 0 && std::strchr(rec->classes, typeClass) != nullptr;
}

bool ScriptLetterIsInteger(char letter) {
  unsigned char code = static_cast<unsigned char>(letter);
  return code < 128 && kLetterTable.integer[code];
}

int ScriptLetterValueQty(char letter) {
  unsigned char code = static_cast<unsigned char>(letter);
  return code < 128 ? kLetterTable.qty[code] : 0;
}

bool ScriptSigEncode(const char* signature, char* out) {
  char* letters = out + 2;
  int used = 0;
  int argValueQty = -1;
  for (const char* c = signature; *c != 0; ++c) {
    if (*c == '>' && argValueQty < 0) {
      argValueQty = used;
    } else if (!EncodeLetter(*c, letters, &used)) {
      return false;
    }
  }
  if (argValueQty < 0) argValueQty = used;
  if (argValueQty > kCountMax || used - argValueQty > kCountMax) return false;
  out[0] = static_cast<char>('a' + argValueQty);
  out[1] = static_cast<char>('a' + used - argValueQty);
  letters[used] = 0;
  return true;
}

bool ScriptSigFitsTypes(const char* signature, const char* typeClasses) {
  const char* param = typeClasses + 1;
  const char* c = signature;
  for (; *c != 0 && *c != '>'; ++c, ++param) {
    if (*param == 0 || !ScriptLetterFits(*c, *param)) return false;
  }
  if (*param != 0) return false;
  if (*c == 0 || c[1] == 0) return typeClasses[0] == 'V';
  return c[2] == 0 && ScriptLetterFits(c[1], typeClasses[0]);
}

bool ScriptSigEncodedCounts(const char* encoded, size_t length, int* argValueQty, int* resultValueQty) {
  if (length < 2) return false;
  *argValueQty = static_cast<unsigned char>(encoded[0]) - 'a';
  *resultValueQty = static_cast<unsigned char>(encoded[1]) - 'a';
  return *argValueQty >= 0 && *resultValueQty >= 0 &&
         static_cast<size_t>(2 + *argValueQty + *resultValueQty) == length;
}
