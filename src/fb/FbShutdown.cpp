#include "FbShutdown.h"

#include <ibase.h>

#include <mutex>

#include "FbError.h"

namespace fb {

namespace {

int refuseSignalShutdown(const int reason, const int /*mask*/, void* /*arg*/)
{
    // Non-zero refuses the shutdown; only the confirmation call is asked.
    return reason == fb_shutrsn_signal ? 1 : 0;
}

}  // namespace

void RefuseShutdownOnSignal()
{
    // The library keeps every callback given; one is enough for the process.
    static std::once_flag once;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY status{};
        if (fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr) != 0)
            throw Error("The database client did not take the shutdown callback");
    });
}

}  // namespace fb
