/*
 * Reports the C library heap's bytes in use and hands its free memory back.
 */
#include "QorComTaskMem.h"

#include <malloc.h>

#include <algorithm>
#include <limits>

namespace {

int32_t clamped(size_t value)
{
    // A sum of 3,000,000,000 bytes gives 2147483647 instead of a negative number.
    return static_cast<int32_t>(std::min<size_t>(value, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t TaskHeapAllocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return clamped(info.uordblks + info.hblkhd);
}

void MinimizeTaskHeap()
{
    malloc_trim(0);
}
