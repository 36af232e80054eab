// Signature letters: their script-value counts, the encoded form and the check against C++ types.
#include <cstring>

#include "Source/Script/ScriptLocal.h"

namespace {

const ScriptLetterRec_* LetterFind(char letter) {
  int k = ScriptLetterIndex(letter);
  return k >= 0 ? &kScriptLetterArr[k] : nullptr;
}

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
  const ScriptLetterRec_* rec = LetterFind(letter);
  return rec != nullptr && typeClass != 0 && std::strchr(rec->classes, typeClass) != nullptr;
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
