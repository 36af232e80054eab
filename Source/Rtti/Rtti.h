// Type members: single-parent chains of member kinds and the is-a test over them.
#pragma once

#include <cstdint>

void VkiRttiModuleBoot();
void VkiRttiModuleQuit();
void VkiRttiModuleRegister();

// 1 when type s is type t or derives from it; a chain broken by a type member that is not loaded,
// or one that loops, answers 0.
int32_t VkiRttiMbrCk(uint32_t t, uint32_t s);
uint32_t VkeRttiGuidGet(uint32_t guid);
int32_t VkeRttiMbrCk(uint32_t t, uint32_t guid);
