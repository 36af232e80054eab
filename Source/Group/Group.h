// Groups (members made of the members their file references) and packages (member files carried
// inside one file).
#pragma once

#include <cstdint>

void VkiGroupModuleBoot();
void VkiGroupModuleQuit();
void VkiGroupModuleRegister();

int32_t VkeGroupMbrQtyGet(uint32_t guid);
// Entry `index` of the member's reference list, for a package too; 0 beyond mbrQty.
uint32_t VkeGroupMbrGuidGet(uint32_t guid, int32_t index);
int32_t VkeGroupIsPackagerChk(uint32_t guid);
int32_t VkeGroupModuleIsObjChk(uint32_t guid);
