// Registration of engine functions as script globals (typed trampolines come with the bridge).
#pragma once

// Register fn as the script global `name` with the signature letters `signature`. Without a script
// state registration does nothing.
template <typename R, typename... A>
void VkiScriptCallInReg(R (*fn)(A...), const char* name, const char* signature) {
  (void)fn;
  (void)name;
  (void)signature;
}

template <typename R, typename... A>
void VkeScriptCallInReg(R (*fn)(A...), const char* name, const char* signature) {
  VkiScriptCallInReg(fn, name, signature);
}
