#pragma once
// What the receipts window's date rule reads, for the utility-billing
// import's tests: today pinned, and a clerk who may post to the current and
// the prior fiscal year. The fixtures give the fiscal years and the
// fiscal-cycle procedures.
#include <string>

#include "KYSClock.h"
#include "QorDateTime.h"
#include "RightsTestDb.h"
#include "SchemaTestDb.h"

namespace crtest {

class CRImportDOSUBDateRuleSetting {
public:
    CRImportDOSUBDateRuleSetting(qortest::SchemaDatabase& db, qor::DateTime today)
        : clock_(today), clerk_(db, "clerk", {"cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"})
    {
    }

private:
    TScopedKysClock clock_;
    qortest::UserWithRights clerk_;
};

// Fiscal years of cycle "01" from July of `from` to July of `to`.
inline void AddCycleYears(qortest::SchemaDatabase& db, int from, int to)
{
    for (int year = from; year < to; ++year)
        db.execute("insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '" +
                   std::to_string(year) + "-07-01', '" + std::to_string(year + 1) + "-07-01')");
}

}  // namespace crtest
