/*
 * Decides whether a transaction date may be used, and tells which cycle code a fund has. Validate
 * takes the bounds of the current and prior year from the stored-procedure module, maps the
 * entered date to the open mdate of its own year, places that among the bounds and then applies
 * the user's rights; a refusal leaves as an EValidationException whose text is meant for the user.
 * The fund list plays no part in that check: one process-wide copy is filled on first need and
 * kept until Load or Close is called.
 */
#include "KYSFiscalYear.h"

#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYDao_StorageLookups.h"
#include "KYSClock.h"
#include "KYSStoredProcDM.h"
#include "KYSUserRights.h"
#include "KYSUtils.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorText.h"

TKysFiscalYearRights UserFiscalYearRights()
{
    TKysFiscalYearRights rights;
    rights.CurrentYear = UserMayPostCurrentYear();
    // Elsewhere one of four prior-year rights is enough, whichever program it belongs to. AP
    // accepts only its own, so a user holding just gl_adjust_entry gets no prior-year right there.
    rights.PriorYear = qor::UpperAscii(AppCodeFromExe()) == "AP" ? UserHasApPriorPeriodRight() : UserMayPostPriorYear();
    rights.FirstName = FirstDateRightName().Name;
    rights.SecondName = SecondDateRightName().Name;
    return rights;
}

TKYFiscalYearDateValidator::TKYFiscalYearDateValidator(TKYSStoredProcDataModule* procedures,
                                                       std::function<TKysFiscalYearRights()> rights)
    : procedures_(procedures), rights_(std::move(rights))
{
}

void TKYFiscalYearDateValidator::Validate(const std::string& cycleCode, qor::DateTime date)
{
    // Looked up at each call when none was given, so a validator made before a database was opened
    // uses the module that exists now.
    TKYSStoredProcDataModule* procedures = procedures_ ? procedures_ : KYSStoredProcDataModule();
    if (!procedures) throw qor::EAssertionFailed("The fiscal-year rule needs an open database.");

    const qor::DateTime now = KysNow();
    const qor::DateTime today = now.datePart();
    qor::DateTime curOpen, curClose, priorOpen, priorClose;
    procedures->CurrentCycleDates(cycleCode, now, curOpen, curClose);
    procedures->PriorCycleDates(cycleCode, now, priorOpen, priorClose);
    // The close mdate is the first day after the year; one day less gives the last day, which the
    // messages show. With bounds of July 1, 2023 and July 1, 2024, curClose becomes June 30, 2024,
    // and a date in the following year, whose open mdate is July 1, 2024, compares greater and
    // counts as future.
    curClose = curClose - 1.0;
    priorClose = priorClose - 1.0;

    // The comparisons below use the open mdate of the date's year, not the date itself, so days of
    // the same fiscal year are judged alike.
    const qor::DateTime m = procedures->CycleMDateOfDate(cycleCode, date);
    dateCycleMDate_ = m;
    const bool inCurrent = curOpen <= m && m < curClose;
    const bool inPrior = priorOpen <= m && m < priorClose;
    const bool future = m > curClose;
    // Assigned before the checks, so the results describe the date even when it is then refused.
    inPriorYear_ = inPrior;
    inCurrentOrPriorYear_ = inCurrent || inPrior;

    const TKysFiscalYearRights rights = rights_ ? rights_() : UserFiscalYearRights();

    if (!inCurrent && !inPrior && !future)
        throw EValidationException(qor::formatText(
            "The date you have entered is invalid.  Transactions can only be dated for the current or prior fiscal "
            "year.\n\r\n\rCurrent Fiscal Year: %s to %s\n\rPrior Fiscal Year: %s to %s",
            {DateToDisplay(curOpen), DateToDisplay(curClose), DateToDisplay(priorOpen), DateToDisplay(priorClose)}));
    // Day 365 from today still passes and day 366 is refused, hence today plus 366 as the limit
    // the message names.
    if (date.datePart() - today > 365.0)
        throw EValidationException(
            qor::formatText("The date you have entered is invalid.  Transactions can not be dated more than one year "
                            "in advance.\nPlease enter a date before %s",
                            {DateToDisplay(today + 366.0)}));
    if (!rights.CurrentYear && !rights.PriorYear && inCurrentOrPriorYear_)
        throw EValidationException(qor::formatText(
            "You do not have rights to create journal entries.  You must have %s and/or %s rights to continue.",
            {rights.FirstName, rights.SecondName}));
    // A future date is in neither year, so this check and the next let it through only for a user
    // holding both rights; one right alone confines the user to its own year.
    if (!rights.PriorYear && !inCurrent)
        throw EValidationException(
            qor::formatText("The date you have entered is invalid.  Transactions can only be dated for the current "
                            "fiscal year.\nCurrent Fiscal Year: %s to %s",
                            {DateToDisplay(curOpen), DateToDisplay(curClose)}));
    if (!rights.CurrentYear && !inPrior)
        throw EValidationException(
            qor::formatText("The date you have entered is invalid.  Transactions can only be dated for the prior "
                            "fiscal year.\nPrior Fiscal Year: %s to %s",
                            {DateToDisplay(priorOpen), DateToDisplay(priorClose)}));
}

void InstallFiscalYearDateValidatorFactory()
{
    // The factory captures nothing and builds the validator with its defaults, so it can be
    // installed before a database is open or a user is known.
    SetTransactionDateValidatorFactory([] { return std::make_unique<TKYFiscalYearDateValidator>(); });
}

// --- The fund fiscal-year list --------------------------------------------

void TKysTestFiscalYear::Load()
{
    rows_.clear();
    if (KYDao::TStorage* storage = KysOpenStorage()) {
        TKysModelHeapScope heap(*storage);
        TKyFundCycleCodes* funds = storage->FetchAllKyFundCycleCodes();
        for (int i = 0; i < funds->Count(); ++i) {
            const TCustomKyFundCycleCode* row = funds->ModelAt(i);
            rows_.push_back({row->FundCode(), row->CycleCode(), row->CycleCodeDescr()});
        }
    }
    // Set even when no storage was open: the empty list then counts as loaded, and lookups do not
    // try again until Load or Close is called.
    loaded_ = true;
    severalValid_ = false;
}

void TKysTestFiscalYear::Close()
{
    rows_.clear();
    loaded_ = false;
    severalValid_ = false;
}

void TKysTestFiscalYear::EnsureLoaded()
{
    if (!loaded_) Load();
}

std::string TKysTestFiscalYear::CycleCodeFor(std::string_view fund)
{
    EnsureLoaded();
    for (const Row& row : rows_)
        if (row.FundCode == fund) return row.CycleCode;
    return {};
}

bool TKysTestFiscalYear::HasSeveralFiscalYears()
{
    EnsureLoaded();
    // The answer is kept until the rows change. Codes 01, 01, 02 give true; an empty list or a
    // single row gives false, and front() is read only inside the loop, where a row exists.
    if (!severalValid_) {
        several_ = false;
        for (const Row& row : rows_)
            if (row.CycleCode != rows_.front().CycleCode) several_ = true;
        severalValid_ = true;
    }
    return several_;
}

std::string TKysTestFiscalYear::OnlyCycleCode() const
{
    return loaded_ && !rows_.empty() ? rows_.front().CycleCode : std::string();
}

TKysTestFiscalYear& KysTestFiscalYear()
{
    static TKysTestFiscalYear list;
    return list;
}
