// The dictionary module's renderer side: skipping the language blocks it does not read.
#include "Platform/Rw/RwStream.h"
#include "Source/Dict/DictLocal.h"

bool DictSysStreamSkip(RwStream* stream, uint32_t bytes) {
  return RwStreamSkip(stream, bytes) != nullptr;
}
