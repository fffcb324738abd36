/*
 * Serves the current time from a replaceable clock, or from the system when none is set.
 */
#include "KYSClock.h"

#include <utility>

namespace {

std::function<qor::DateTime()>& kysClock()
{
    static std::function<qor::DateTime()> clock;
    return clock;
}

}  // namespace

qor::DateTime KysNow()
{
    return kysClock() ? kysClock()() : qor::DateTime::now();
}

qor::DateTime KysToday()
{
    return KysNow().datePart();
}

void SetKysClock(std::function<qor::DateTime()> clock)
{
    kysClock() = std::move(clock);
}

TScopedKysClock::TScopedKysClock(qor::DateTime now) : saved_(kysClock())
{
    kysClock() = [now] { return now; };
}

// Nested scopes must end in reverse order, since each puts back the clock it found.
TScopedKysClock::~TScopedKysClock()
{
    kysClock() = std::move(saved_);
}
