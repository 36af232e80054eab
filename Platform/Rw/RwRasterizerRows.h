// Rows of one large triangle spread over worker threads. Each row is drawn whole by one thread with
// the same steps as alone, so the pixels never depend on how the rows were shared out.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"

using RwRzRowFn = void (*)(const void* job, RwInt32 row);

// Whether a triangle of so many rows and bounding pixels is worth sharing out: large ones, or
// every one when VK_RASTER_SPLIT=all is set (so small test scenes go through the workers too).
bool RwRzRowsWorthSharing(RwInt32 rows, int64_t pixels);
void RwRzRowsSplitAllSet(bool all);

// Calls fn(job, row) for every row from first to last, on the workers and the caller, and returns
// once all are done. With one thread the caller draws every row itself, in order.
void RwRzRowsRun(RwRzRowFn fn, const void* job, RwInt32 first, RwInt32 last);

// Threads that draw (the caller included): 1 draws single-threaded. The default is the host's
// cores up to 8, or VK_RASTER_THREADS from the environment.
RwInt32 RwRzThreadsGet();
void RwRzThreadsSet(RwInt32 count);
