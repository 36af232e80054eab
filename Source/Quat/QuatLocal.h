// Helpers shared by the quat module's files.
#pragma once

#include "Source/Common/VkeTypes.h"

// out = a (x) b, the Hamilton product; out may be a or b. Writes no result record.
void QuatMul(VkeQuat_* out, const VkeQuat_* a, const VkeQuat_* b);
