#pragma once
// The type-ahead fill of a combo's list strategy, measured the same way by
// every combo benchmark: for each typed text the median of 9 fills on the
// process's CPU clock (bench::CpuSeconds of BenchRatios.h), kept as
// "typed '<text>'@<size>" and printed.
#include <cstdio>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "IncComboEngine.h"
#include "QorComboList.h"

namespace bench {

template <size_t N>
void MeasureTypeAhead(TQorComboList& list, TIncComboEngine& combo, const char* const (&typedTexts)[N], int size,
                      const char* rowsName)
{
    for (const char* typed : typedTexts) {
        std::vector<double> times;
        int rows = 0;
        for (int i = 0; i < 9; ++i) {
            const double t0 = CpuSeconds();
            list.LoadRows(combo, combo.Items(), typed);
            times.push_back(CpuSeconds() - t0);
            rows = combo.Items().Count();
        }
        const double t = Median(times);
        Figures()[std::string("typed '") + typed + "'@" + std::to_string(size)] = t;
        std::printf("  %7d %s, typed %-10s %4d rows %9.3f ms\n", size, rowsName,
                    (std::string("'") + typed + "'").c_str(), rows, t * 1e3);
    }
}

}  // namespace bench
