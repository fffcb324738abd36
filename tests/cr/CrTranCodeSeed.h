#pragma once
// Transaction codes written straight into a test database, with their
// ledger-summary lines (summary code, amount, and the summary code's accounts).
#include <string>
#include <vector>

#include "SchemaTestDb.h"

namespace crtest {

struct TCrSeedLine {
    int SummaryId;
    std::string Amount;
    std::string Descr;
};

// Calculation types by key: 1 Flat, 2 Percent, 3 None, 4 Window.
void SeedTranCode(qortest::SchemaDatabase& db, int id, int department, const std::string& code,
                  const std::string& description, int calcType, const std::vector<TCrSeedLine>& lines,
                  bool active = true);

}  // namespace crtest
