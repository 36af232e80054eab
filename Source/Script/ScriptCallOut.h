// Calls from the engine into a member's script entry function, values converted by signature letters.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <type_traits>

#include "Source/Script/ScriptCallInThunk.h"

// One value given to VkiScriptCallOut. Before the '>' it is an argument, after it a destination;
// which one is known only from the signature, so both readings are prepared.
struct ScriptOutValRec_ {
  char argClass;    // as an argument: 'n' integer, 'f' floating, '0' null, else ScriptTypeClass; 0: not one
  char destClass;   // as a destination: the class of what it points to; 0: not one
  ScriptWord word;  // the integer (sign-extended), the pointer or the destination
  float real;       // a floating-point argument
};

template <typename T>
constexpr char ScriptOutArgClass() {
  if constexpr (std::is_integral_v<T>)
    return 'n';
  else if constexpr (std::is_floating_point_v<T>)
    return 'f';
  else if constexpr (std::is_null_pointer_v<T>)
    return '0';
  else
    return ScriptTypeClass<T>() == 'V' ? 0 : ScriptTypeClass<T>();
}

// A destination is a pointer to writable storage of a letter's engine-side value.
template <typename T>
constexpr char ScriptOutDestClass() {
  if constexpr (!std::is_pointer_v<T>) {
    return 0;
  } else {
    using P = std::remove_pointer_t<T>;
    constexpr char own = ScriptTypeClass<T>();
    if constexpr (std::is_const_v<P> || std::is_void_v<P>)
      return 0;
    else if constexpr (own != 0 && own != 's' && own != 'a')
      return own;  // a compound record
    else
      return ScriptTypeClass<P>();
  }
}

template <typename T>
ScriptOutValRec_ ScriptOutValMake(T value) {
  static_assert(ScriptOutArgClass<T>() != 0 || ScriptOutDestClass<T>() != 0,
                "value can be neither passed to a script nor filled from one");
  ScriptOutValRec_ rec{ScriptOutArgClass<T>(), ScriptOutDestClass<T>(), 0, 0.0f};
  if constexpr (std::is_integral_v<T>)
    rec.word = static_cast<ScriptWord>(static_cast<int64_t>(value));
  else if constexpr (std::is_floating_point_v<T>)
    rec.real = static_cast<float>(value);
  else if constexpr (std::is_pointer_v<T>)
    rec.word = reinterpret_cast<ScriptWord>(value);
  return rec;
}

// Runs VkiScriptCallOut once the values are prepared; a value that does not fit its letter (or a
// count that does not match the letters) is logged and nothing is called.
void ScriptCallOutRun(uint32_t guidScript, int32_t resultQty, const char* signature,
                      const ScriptOutValRec_* valArr, int valQty);

// Call the entry function "f0000" of script member guidScript: one value per letter, the arguments
// (integers, floats, strings, pointers to records) and then one destination per result letter,
// with resultQty the script values those letters describe. A result that does not convert leaves
// its destination unchanged. The call is protected: a script error is logged and leaves every
// destination unchanged. A string result stays valid until the script state next runs.
template <typename... V>
void VkiScriptCallOut(uint32_t guidScript, int32_t resultQty, const char* signature, V... values) {
  const ScriptOutValRec_ valArr[sizeof...(V) + 1] = {ScriptOutValMake(values)..., {}};
  ScriptCallOutRun(guidScript, resultQty, signature, valArr, static_cast<int>(sizeof...(V)));
}

// The same for callers that pass C varargs (the values typed as the letters say: integers as int,
// `f` as double, everything else and the destinations as pointers, a `?` destination an int32_t).
void ScriptCallOutVa(uint32_t guidScript, int32_t resultQty, const char* signature, va_list values);

// Call a script function that is on the stack below its argQty arguments, protected: an error is
// logged with the owner tag's member and replaced by resultQty nils. Returns the call's status.
int ScriptCallOut(int32_t argQty, int32_t resultQty);
