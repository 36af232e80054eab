// The dictionary module's internals shared inside its folder.
#pragma once

#include "Source/Dict/Dict.h"

struct RwStream;

extern TextCommonLinkList_ mDictObjList;

// Frees the dictionary's arrays and object and takes it off the list.
void DictFree(VkiDictRec_* dict);

// ===================== Renderer side (DictSys.Gcn.cpp)

// False when the stream ends first.
bool DictSysStreamSkip(RwStream* stream, uint32_t bytes);
