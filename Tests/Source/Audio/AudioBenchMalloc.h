// Calls of the C allocator (malloc, calloc, realloc; operator new included) since the start.
#pragma once

long AudioBenchAllocCalls();
