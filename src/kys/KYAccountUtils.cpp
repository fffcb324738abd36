/*
 * Turns ledger account parts into text and back, and answers questions about an account from the
 * suite storage. The lookups that take account text split it first and report a missing row by
 * their return value, while the checks throw an exception naming what was not found. Balances and
 * cycle dates also need the stored-procedure module, which works out the fiscal year for a cycle
 * code. Apart from text handling and cycle dates, the methods obtain the storage anew on each call
 * and throw when no database is open.
 */
#include "KYAccountUtils.h"

#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYDao_StorageLookups.h"
#include "KYSFiscalYear.h"
#include "KYSStoredProcDM.h"
#include "KYSUtils.h"
#include "QorDebug.h"
#include "QorText.h"

namespace {

// Only digits, and their value is zero ("000"); an empty part is not.
bool isZeroDigits(std::string_view part)
{
    // The empty test is needed because find_first_not_of returns npos for an empty part too, which
    // would make a blank count as zero.
    return !part.empty() && part.find_first_not_of('0') == std::string_view::npos;
}

KYDao::TStorage& accountStorage()
{
    KYDao::TStorage* storage = KysOpenStorage();
    if (!storage) throw qor::EAssertionFailed("Ledger accounts need an open database.");
    return *storage;
}

[[noreturn]] void raiseCodeNotFound(const char* which, std::string_view code, std::string_view accountText)
{
    const std::string message = qor::formatText(
        "A G/L Entry is being made to a account that does not exist.  The %s \"%s\" for account "
        "\"%s\" has not been created on the database.  Please enter this account number in G/L "
        "and try again.",
        {which, code, accountText});
    // The wording passed in also picks the exception class, so a caller's text and these
    // comparisons must change together; anything unmatched becomes EAccountCodeNotFound.
    const std::string_view kind(which);
    if (kind == "fund code") throw EFundCodeNotFound(message);
    if (kind == "activity code") throw EActivityCodeNotFound(message);
    throw EAccountCodeNotFound(message);
}

}  // namespace

std::string TKYAccountUtils::AccountText(std::string_view fund, std::string_view activity, std::string_view account,
                                         std::string_view subaccount)
{
    // All four parts must be zero digits: "000", "00", "0000", "00" gives an empty text, but with
    // a blank subaccount neither this test nor the next one holds and the zeros are formatted.
    if (isZeroDigits(fund) && isZeroDigits(activity) && isZeroDigits(account) && isZeroDigits(subaccount)) return {};
    // The four parts together are blank when each one is.
    const auto blank = [](std::string_view part) { return qor::TrimmedView(part).empty(); };
    if (blank(fund) && blank(activity) && blank(account) && blank(subaccount)) return {};
    return LedgerAccountText(fund, activity, account, subaccount);
}

void TKYAccountUtils::SplitAccountText(std::string_view text, std::string& fund, std::string& activity,
                                       std::string& account, std::string& subaccount)
{
    SplitLedgerAccountText(text, fund, activity, account, subaccount);
}

bool TKYAccountUtils::AccountExists(std::string_view text)
{
    std::string fund, activity, account, subaccount;
    SplitAccountText(text, fund, activity, account, subaccount);
    KYDao::TStorage& storage = accountStorage();
    return storage.FindGlChtSubaccount(fund, activity, account, subaccount) != nullptr;
}

std::string TKYAccountUtils::AccountDescription(std::string_view text)
{
    std::string fund, activity, account, subaccount;
    SplitAccountText(text, fund, activity, account, subaccount);
    KYDao::TStorage& storage = accountStorage();
    const TCustomGlChtSubaccount* row = storage.FindGlChtSubaccount(fund, activity, account, subaccount);
    return row ? row->Description() : std::string();
}

void TKYAccountUtils::CheckFundCode(std::string_view fund, std::string_view accountText)
{
    KYDao::TStorage& storage = accountStorage();
    if (!storage.FindGlChtFund(fund)) raiseCodeNotFound("fund code", fund, accountText);
}

void TKYAccountUtils::CheckActivityCode(std::string_view activity, std::string_view accountText)
{
    KYDao::TStorage& storage = accountStorage();
    // The fetched rows serve only for their count inside this scope; no pointer to them leaves the
    // method.
    TKysModelHeapScope heap(storage);
    if (storage.FetchGlChtActivitiesByKey(activity)->Count() == 0)
        raiseCodeNotFound("activity code", activity, accountText);
}

void TKYAccountUtils::CheckAccountCode(std::string_view account, std::string_view accountText)
{
    KYDao::TStorage& storage = accountStorage();
    TKysModelHeapScope heap(storage);
    if (storage.FetchGlChtAccountsByKey(account)->Count() == 0) raiseCodeNotFound("account code", account, accountText);
}

void TKYAccountUtils::CheckLedgerAccount(std::string_view fund, std::string_view activity, std::string_view account,
                                         std::string_view subaccount)
{
    // Built once for the messages of all the checks; for an all-zero account it is empty, so the
    // messages then quote an empty account.
    const std::string text = AccountText(fund, activity, account, subaccount);
    CheckFundCode(fund, text);
    CheckActivityCode(activity, text);
    CheckAccountCode(account, text);
    KYDao::TStorage& storage = accountStorage();
    // A hit in the working collection saves the second lookup.
    if (storage.GlChtSubaccountsWorking().FindByKey(fund, activity, account, subaccount)) return;
    if (storage.FindGlChtSubaccount(fund, activity, account, subaccount)) return;
    throw EAccountNotFound(qor::formatText(
        "A G/L Entry is being made to a account that does not exist: %s.  Please enter this account number in G/L "
        "and try again.",
        {text}));
}

void TKYAccountUtils::AccountBalances(std::string_view fund, std::string_view activity, std::string_view account,
                                      std::string_view subaccount, qor::Money& budget, qor::Money& entry,
                                      qor::Money& encumbrance, qor::Money& startingEntry)
{
    // Cleared before anything can throw or return, so a missing row leaves zeros and not the
    // caller's old figures.
    budget = entry = encumbrance = startingEntry = qor::Money();
    KYDao::TStorage& storage = accountStorage();
    TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule();
    if (!procedures) throw qor::EAssertionFailed("Account balances need an open database.");
    const std::string cycleCode = CycleCodeOfFund(fund);
    // The amounts row is keyed by this date as well as by the cycle code, so both must be known
    // before the lookup.
    const qor::DateTime cycleMDate = procedures->CycleMDateOfDate(cycleCode, storage.ServerDate());
    const TCustomGlAcyAmount* row =
        storage.FindGlAcyAmount(fund, cycleCode, cycleMDate.days(), activity, account, subaccount);
    if (!row) return;
    budget = row->Budget();
    entry = row->Entry();
    encumbrance = row->Encumbrance();
    startingEntry = row->StartingEntry();
}

void TKYAccountUtils::FiscalCycleDates(std::string_view cycleCode, qor::DateTime date, qor::DateTime& openDate,
                                       bool& inPriorYear, qor::DateTime& closeDate)
{
    openDate = closeDate = TQorBlankDate::AsDateTime();
    inPriorYear = false;
    TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule();
    // Unlike in AccountBalances, a missing module is no error here: the blank dates and false set
    // above are the answer.
    if (qor::TrimmedView(cycleCode).empty() || !procedures) return;
    procedures->CurrentCycleDates(cycleCode, date, openDate, closeDate);
    TKYFiscalYearDateValidator rule(procedures);
    // The dates are filled in before the rule runs, so when Validate throws the caller holds them
    // with inPriorYear still false.
    rule.Validate(std::string(cycleCode), date);
    inPriorYear = rule.InPriorYear();
}
