/*
 * Checks a batch of transaction codes and copies them, detail lines included, into another
 * department. CheckForWarnings only reports: Execute does not look at the warnings, so the caller
 * has to run the check first and stop if it found something. Execute buffers the copies in the
 * working collections, applies them together and then calls the installed hook that drops the
 * cache.
 */
#include "CRCopyTransactionCode.h"

#include "CRTransactionCodes.h"
#include "KYDao.h"
#include "QorStrUtils.h"

// The function-local static is constructed on first use, so another unit can install its hook
// during static initialisation in whatever order the units start. While no hook is installed, the
// drop does nothing.
std::function<void()>& CrPlainTranCodeCacheDropHook()
{
    static std::function<void()> hook;
    return hook;
}

void CrDropPlainTranCodeCache()
{
    if (CrPlainTranCodeCacheDropHook()) CrPlainTranCodeCacheDropHook()();
}

void TCRCopyTransactionCode::CheckForWarnings()
{
    warnings_.clear();
    // Stays -1 for the two department warnings, which belong to no single code, so test it before
    // using it as an index into Codes.
    firstWarning_ = -1;
    if (FromDepartmentKey == 0 || ToDepartmentKey == 0) {
        warnings_.add(kCrCopyBlankDepartments);
        return;
    }
    if (FromDepartmentKey == ToDepartmentKey) {
        warnings_.add(kCrCopySameDepartments);
        return;
    }
    for (size_t i = 0; i < Codes.size(); ++i) {
        TCRTransactionCode& code = *Codes[i];
        // The count taken here shows whether this code adds a warning. If codes 0 and 1 pass and
        // code 2 draws the first one, the count goes from 0 to 1 and the index becomes 2; later
        // warnings leave it alone.
        const int before = warnings_.count();
        if (code.UsesDepartmentSummaryCodes()) {
            warnings_.add(FormatWinMessage(kCrCopyDepartmentSummaryCode, {code.TransCode()}));
        } else if (const TCRTransactionCode* existing =
                       TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(ToDepartmentKey, code.TransCode())) {
            warnings_.add(FormatWinMessage(kCrCopyCodeExists, {existing->TransCode()}));
        }
        if (warnings_.count() > before && firstWarning_ < 0) firstWarning_ = static_cast<int>(i);
    }
}

void TCRCopyTransactionCode::Execute()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Refused before the first copy is made while a receipt is being entered.
    const KYDao::TStorage::TWorkMark work(storage);
    try {
        for (TCRTransactionCode* source : Codes) {
            auto* copy = storage.CrTransactionCodesWorking().AddModel();
            copy->SetCrTransactionCodeId(storage.NextGeneratorValue("cr_transaction_codes_ids", 1));
            copy->SetCrDeptId(ToDepartmentKey);
            copy->SetCrCalcTypeId(source->CrCalcTypeId());
            copy->SetCycleCodeDn(source->CycleCodeDn());
            // The code's class writes the upper-case copy with the code.
            copy->SetTransCode(source->TransCode());
            copy->SetTransDescr(source->TransDescr());
            copy->SetTotalAmtPct(source->TotalAmtPct());
            copy->SetActiveYn(source->ActiveYnBool() ? "y" : "n");
            TCrTransactionCodeDetails& lines = source->CRTransactionCodeDetails();
            for (int i = 0; i < lines.Count(); ++i) {
                const TCustomCrTransactionCodeDetail& from = *lines.ModelAt(i);
                auto* line = storage.CrTransactionCodeDetailsWorking().AddModel();
                line->SetCrTransactionCodeDetailId(storage.NextGeneratorValue("cr_transaction_code_dtls_ids", 1));
                // The line is tied to the key just given to the copy, not to the key of the source
                // code.
                line->SetCrTransactionCodeId(copy->CrTransactionCodeId());
                line->SetCrReportingCatId(from.CrReportingCatId());
                line->SetCrSummaryId(from.CrSummaryId());
                line->SetDescr(from.Descr());
                line->SetAmtPct(from.AmtPct());
                line->SetDebitFundCode(from.DebitFundCode());
                line->SetDebitActivityCode(from.DebitActivityCode());
                line->SetDebitAccountCode(from.DebitAccountCode());
                line->SetDebitSubaccountCode(from.DebitSubaccountCode());
                line->SetCreditFundCode(from.CreditFundCode());
                line->SetCreditActivityCode(from.CreditActivityCode());
                line->SetCreditAccountCode(from.CreditAccountCode());
                line->SetCreditSubaccountCode(from.CreditSubaccountCode());
            }
        }
        // The apply frees the loaded models, the sources among them.
        Codes.clear();
        storage.ApplyUpdates();
    } catch (...) {
        // Codes is emptied on failure too, so the caller has to load the codes again before
        // another try.
        Codes.clear();
        storage.CancelUpdates();
        throw;
    }
    CrDropPlainTranCodeCache();
}
