// Typed trampolines for registered engine functions, and the type classes their letters must match.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "Source/Script/ScriptArg.h"

// {====================================================================== type classes
// Each C++ type an engine function may take or return falls in one class; registration checks
// every signature letter against the class of its parameter. Integers match by width, either
// signedness, since the bridge hands over the same low bits.
template <typename P, typename T>
constexpr bool kScriptPtrIs = std::is_same_v<P, T*> || std::is_same_v<P, const T*>;

template <typename T>
constexpr char ScriptTypeClass() {
  if constexpr (std::is_void_v<T>)
    return 'V';
  else if constexpr (std::is_same_v<T, bool>)
    return '?';
  else if constexpr (std::is_same_v<T, float>)
    return 'f';
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 4)
    return '4';
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 2)
    return '2';
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
    return '1';
  else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
    return 's';
  else if constexpr (kScriptPtrIs<T, void>)
    return 'a';
  else if constexpr (kScriptPtrIs<T, RwRGBA>)
    return 'c';
  else if constexpr (kScriptPtrIs<T, RwRect>)
    return 'r';
  else if constexpr (kScriptPtrIs<T, VkeClockHmscRec_>)
    return 't';
  else if constexpr (kScriptPtrIs<T, VkeClockYmdRec_>)
    return 'd';
  else if constexpr (kScriptPtrIs<T, RwV2d>)
    return 'p';
  else if constexpr (kScriptPtrIs<T, RwV3d>)
    return 'v';
  else if constexpr (kScriptPtrIs<T, VkeQuat_>)
    return 'q';
  else if constexpr (kScriptPtrIs<T, VkiClockTsRec>)
    return 'T';
  else
    return 0;
}
// }======================================================================

// {====================================================================== values
template <typename T>
T ScriptArgAs(const ScriptArgRec_& entry) {
  if constexpr (std::is_same_v<T, float>)
    return entry.rec.real;
  else if constexpr (std::is_same_v<T, bool>)
    return entry.value != 0;
  else if constexpr (std::is_integral_v<T>)
    return static_cast<T>(entry.value);
  else
    return reinterpret_cast<T>(entry.value);
}

template <typename R>
void ScriptResultStore(R result, ScriptWord* intRes, float* floatRes) {
  if constexpr (std::is_same_v<R, float>)
    *floatRes = result;
  else if constexpr (std::is_integral_v<R>)
    *intRes = static_cast<ScriptWord>(result);
  else
    *intRes = reinterpret_cast<ScriptWord>(result);
}
// }======================================================================

// One trampoline per engine function type: the entries are in signature order, one per parameter,
// so the function receives them exactly as a direct call would pass them.
template <typename R, typename... A>
struct ScriptThunk {
  static constexpr int kFloatQty = (0 + ... + (std::is_same_v<A, float> ? 1 : 0));
  static constexpr int kOtherQty = static_cast<int>(sizeof...(A)) - kFloatQty;
  static_assert(kFloatQty <= SCRIPT_ARG_KIND_MAX, "more float parameters than scripts can pass");
  static_assert(kOtherQty <= SCRIPT_ARG_KIND_MAX, "more non-float parameters than scripts can pass");
  static_assert(ScriptTypeClass<R>() != 0, "result type cannot be handed to scripts");
  static_assert(((ScriptTypeClass<A>() != 0) && ...), "parameter type cannot be passed from scripts");

  static constexpr char kClasses[] = {ScriptTypeClass<R>(), ScriptTypeClass<A>()..., 0};

  static void Invoke(void (*fn)(), const ScriptArgRec_* argArr, ScriptWord* intRes, float* floatRes) {
    Call(reinterpret_cast<R (*)(A...)>(fn), argArr, intRes, floatRes, std::index_sequence_for<A...>{});
  }

 private:
  template <size_t... K>
  static void Call(R (*fn)(A...), const ScriptArgRec_* argArr, ScriptWord* intRes, float* floatRes,
                   std::index_sequence<K...>) {
    (void)argArr;
    if constexpr (std::is_void_v<R>) {
      (void)intRes;
      (void)floatRes;
      fn(ScriptArgAs<A>(argArr[K])...);
    } else {
      ScriptResultStore<R>(fn(ScriptArgAs<A>(argArr[K])...), intRes, floatRes);
    }
  }
};

template <typename R, typename... A>
ScriptCallInTarget_ ScriptCallInTargetMake(R (*fn)(A...)) {
  using Thunk = ScriptThunk<R, A...>;
  return ScriptCallInTarget_{&Thunk::Invoke, reinterpret_cast<void (*)()>(fn), Thunk::kClasses,
                             static_cast<int32_t>(sizeof...(A))};
}
