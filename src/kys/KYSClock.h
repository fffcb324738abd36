#pragma once
// The workstation's "today" and "now" as the suite's rules see them: the
// system clock unless a clock is set (tests pin it; the program sets its
// command-line test date while a database is open).
#include <functional>

#include "QorDateTime.h"

qor::DateTime KysNow();
// KysNow() without its time of day.
qor::DateTime KysToday();
// An empty function puts the system clock back.
void SetKysClock(std::function<qor::DateTime()> clock);

// Pins the clock for a scope and puts the previous one back after it.
class TScopedKysClock {
public:
    explicit TScopedKysClock(qor::DateTime now);
    ~TScopedKysClock();
    TScopedKysClock(const TScopedKysClock&) = delete;
    TScopedKysClock& operator=(const TScopedKysClock&) = delete;

private:
    std::function<qor::DateTime()> saved_;
};
