/*
 * Answers what the logged-in user may do by asking the authorization module for named rights. The
 * posting questions accept one right out of a list covering several programs, while the date right
 * names are chosen by program code for use in messages and grant nothing themselves.
 */
#include "KYSUserRights.h"

#include <array>

#include "QorConversions.h"
#include "QorIbxAuthDM.h"

namespace {

constexpr std::array<const char*, 4> kKysPriorYearRights{"gl_adjust_entry", "cr_upd_prior_fiscal_year",
                                                         "pr_gl_adjust_entry", "ap_prior_period"};
constexpr std::array<const char*, 4> kKysCurrentYearRights{"gl_initial_entry", "cr_upd_current_fiscal_year",
                                                           "pr_gl_initial_entry", "ap_current_period"};

// One match is enough, so cr_upd_prior_fiscal_year alone answers yes for the prior year whichever
// program asks.
bool kysHoldsAny(const std::array<const char*, 4>& rights)
{
    for (const char* right : rights)
        if (UserHasRight(right)) return true;
    return false;
}

}  // namespace

bool UserHasRight(const std::string& right)
{
    TQorIbxAuthDataModule* auth = QorIbxAuthDataModule();
    // Without an authorization module the answer is no for any right.
    return auth && auth->HasRight(right);
}

bool UserIsAdministrator()
{
    return UserHasRight("sy_admin_auth");
}

bool UserMayPostPriorYear()
{
    return kysHoldsAny(kKysPriorYearRights);
}

bool UserMayPostCurrentYear()
{
    return kysHoldsAny(kKysCurrentYearRights);
}

bool UserHasApPriorPeriodRight()
{
    return UserHasRight("ap_prior_period");
}

bool UserIsRestricted()
{
    // Without an authorization module the user is neither restricted nor an administrator, so this
    // is not simply the opposite of UserIsAdministrator.
    return QorIbxAuthDataModule() && !UserIsAdministrator();
}

// The code is matched exactly, and an unlisted one gets the gl right. The first name is the
// current-year right for cr but the prior-year right for the others, so its position does not tell
// which year it concerns.
TKysDateRightName FirstDateRightName(std::string_view appCode)
{
    if (appCode == "cr") return {"cr_upd_current_fiscal_year", "Update current fiscal year"};
    if (appCode == "pr") return {"pr_gl_adjust_entry", "Update prior fiscal year"};
    if (appCode == "ap") return {"ap_prior_period", "Update prior fiscal year"};
    return {"gl_adjust_entry", "Create adjusting entries."};
}

TKysDateRightName SecondDateRightName(std::string_view appCode)
{
    if (appCode == "cr") return {"cr_upd_prior_fiscal_year", "Update prior fiscal year"};
    if (appCode == "pr") return {"pr_gl_initial_entry", "Update current fiscal year"};
    if (appCode == "ap") return {"ap_current_period", "Update prior fiscal year"};
    return {"gl_initial_entry", "Create initial entries."};
}

TKysDateRightName FirstDateRightName()
{
    return FirstDateRightName(AppCodeFromExe());
}

TKysDateRightName SecondDateRightName()
{
    return SecondDateRightName(AppCodeFromExe());
}
