#pragma once
// Ledger accounts by their text: building and splitting it, checking that
// the account exists, its description, balances and fiscal-cycle dates.
// Every lookup reads through the suite storage by primary key.
#include <string>
#include <string_view>

#include "Money.h"
#include "QorDateTime.h"
#include "QorExceptions.h"

// The account-not-found family.
class EAccountNotFound : public qor::Exception {
public:
    using qor::Exception::Exception;
};
QOR_DECLARE_EXCEPTION(EFundCodeNotFound, EAccountNotFound);
QOR_DECLARE_EXCEPTION(EActivityCodeNotFound, EAccountNotFound);
QOR_DECLARE_EXCEPTION(EAccountCodeNotFound, EAccountNotFound);

class TKYAccountUtils {
public:
    TKYAccountUtils() = delete;

    // Empty when every part is all digits and zero ("000", "00") or when the
    // parts hold nothing but blanks; else the trimmed parts joined by "-",
    // "-" and ".".
    static std::string AccountText(std::string_view fund, std::string_view activity, std::string_view account,
                                   std::string_view subaccount);
    static void SplitAccountText(std::string_view text, std::string& fund, std::string& activity, std::string& account,
                                 std::string& subaccount);

    // GL_CHT_SUBACCOUNTS has the account; never raises for a missing row.
    static bool AccountExists(std::string_view text);
    // Its description; empty when there is none.
    static std::string AccountDescription(std::string_view text);

    static void CheckFundCode(std::string_view fund, std::string_view accountText);
    static void CheckActivityCode(std::string_view activity, std::string_view accountText);
    static void CheckAccountCode(std::string_view account, std::string_view accountText);
    // Fund, activity and account codes in that order, then the account itself
    // (the storage's loaded rows first, then a read by key).
    static void CheckLedgerAccount(std::string_view fund, std::string_view activity, std::string_view account,
                                   std::string_view subaccount);

    // The account's figures in the fiscal year of the storage's current date;
    // four zeros when it has no GL_ACY_AMOUNTS row there.
    static void AccountBalances(std::string_view fund, std::string_view activity, std::string_view account,
                                std::string_view subaccount, qor::Money& budget, qor::Money& entry,
                                qor::Money& encumbrance, qor::Money& startingEntry);

    // The fiscal year of the date for the cycle, checked by the fiscal-year
    // rule (which raises when the date may not be used); blank dates and
    // false for a blank cycle code or without an open database.
    static void FiscalCycleDates(std::string_view cycleCode, qor::DateTime date, qor::DateTime& openDate,
                                 bool& inPriorYear, qor::DateTime& closeDate);
};
