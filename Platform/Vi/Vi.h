// Video interface stand-in: start-up, blanking and retrace waits.
#pragma once

#include <cstdint>

void VIInit();
void VISetBlack(int32_t black);
void VIFlush();
void VIWaitForRetrace();

int VIHostInitCount();
int32_t VIHostBlack();
