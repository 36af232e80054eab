// OS library stand-in: start-up (the reset button and the system reset are in OsReset.h).
#pragma once

#include "Platform/Os/OsReset.h"

void OSInit();
int OSHostInitCount();
