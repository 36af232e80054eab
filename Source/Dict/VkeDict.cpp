// The dictionary module's script globals.
#include "Source/Dict/Dict.h"
#include "Source/Script/ScriptCallIn.h"

// Lets scripts ask for a string's word count by position: an index equal to stringCnt already
// gives -1, while a string without words gives 0.
int32_t VkeDictWordCountGet(uint32_t guid, uint32_t stringIndex) {
  const VkiDictRec_* dict = VkiDictGet(guid);
  if (dict == nullptr || stringIndex >= dict->stringCnt) return -1;
  return static_cast<int32_t>(dict->stringArr[stringIndex].wordIndexCnt);
}

void VkiDictModuleRegister() {
  VkiScriptCallInReg(VkeDictWordCountGet, "VkgDictWordCountGet", "gI>i");
}
