#pragma once
// Whether the logged-in user holds a named right, and the suite-level
// rights built on that question: administration and the rights to date
// ledger transactions in the current and the prior fiscal year. Every
// answer is false while no security module exists (no database open).
#include <string>
#include <string_view>

bool UserHasRight(const std::string& right);
// "sy_admin_auth".
bool UserIsAdministrator();
// Any of "gl_adjust_entry", "cr_upd_prior_fiscal_year", "pr_gl_adjust_entry",
// "ap_prior_period", asked in this order.
bool UserMayPostPriorYear();
// Any of "gl_initial_entry", "cr_upd_current_fiscal_year",
// "pr_gl_initial_entry", "ap_current_period", asked in this order.
bool UserMayPostCurrentYear();
bool UserHasApPriorPeriodRight();
// A security module exists and the user is no administrator.
bool UserIsRestricted();

// The right names that the fiscal-year date rule's message cites, with a
// description, by the running program's application code ("cr", "pr",
// "ap", anything else).
struct TKysDateRightName {
    std::string Name;
    std::string Description;
};
TKysDateRightName FirstDateRightName(std::string_view appCode);
TKysDateRightName SecondDateRightName(std::string_view appCode);
TKysDateRightName FirstDateRightName();
TKysDateRightName SecondDateRightName();
