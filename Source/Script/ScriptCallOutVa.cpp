// Calls into scripts from C-style variadic callers: each value read from the va_list by its letter.
#include <cstdarg>

#include "Base/Log.h"
#include "Source/Script/ScriptCallOut.h"
#include "Source/Script/ScriptLocal.h"

namespace {

// The most values one C-style call may carry.
constexpr int kValMax = 32;

}  // namespace

// Varargs carry no types, so each value is taken as its letter says: integer-like letters as an
// int (what narrower and unsigned integers are promoted to), `f` as a double, the others and every
// result destination as a pointer (a `?` destination is an int32_t).
void ScriptCallOutVa(uint32_t guidScript, int32_t resultQty, const char* signature, va_list values) {
  if (signature == nullptr) return;
  ScriptOutValRec_ valArr[kValMax];
  int valQty = 0;
  bool results = false;
  for (const char* c = signature; *c != 0; ++c) {
    if (*c == '>') results = true;
    int k = ScriptLetterIndex(*c);
    if (k < 0) continue;
    if (valQty == kValMax) {
      VkLog(VK_LOG_ERROR, "call into script %04x: too many values for \"%s\"\n", guidScript, signature);
      return;
    }
    ScriptOutValRec_& val = valArr[valQty++];
    val = ScriptOutValRec_{0, 0, 0, 0.0f};
    if (results) {
      val.destClass = kScriptLetterArr[k].classes[0];
      val.word = reinterpret_cast<ScriptWord>(va_arg(values, void*));
    } else if (ScriptLetterIsInteger(*c)) {
      val.argClass = 'n';
      val.word = static_cast<ScriptWord>(static_cast<int64_t>(va_arg(values, int)));
    } else if (*c == 'f') {
      val.argClass = 'f';
      val.real = static_cast<float>(va_arg(values, double));
    } else {
      val.argClass = *c;
      val.word = reinterpret_cast<ScriptWord>(va_arg(values, void*));
    }
  }
  ScriptCallOutRun(guidScript, resultQty, signature, valArr, valQty);
}
