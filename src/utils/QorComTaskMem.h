#pragma once
// The process heap as diagnostics see it. The Windows program ran its heap
// on the COM task allocator to count blocks and bytes; here the C library's
// allocator serves every thread and its own byte counter is read instead
// (it keeps no count of blocks in use).
#include <cstdint>

// Bytes in use (cut to 32 bits).
int32_t TaskHeapAllocatedBytes();
// Gives unused heap memory back to the system; the main window's clock
// calls it every second.
void MinimizeTaskHeap();
