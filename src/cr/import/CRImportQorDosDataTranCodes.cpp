/*
 * Turns the DOS transaction codes and quick codes into suite rows in two passes each: first the
 * codes, whose new keys go into the shared maps, then their detail lines, which look those keys up
 * again. The transaction code step ends by deactivating codes left without lines and by changing
 * the type of some others. Departments, summary codes and reporting categories must already be in
 * the maps when it runs, and the quick code step needs the keys that the transaction code step
 * recorded. A detail line that fails is cancelled, logged and counted, and the loop goes on with
 * the next DOS code.
 */
#include "CRImportQorDosDataTranCodes.h"

#include "CRDosImporterUtils.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRSummaryCodes.h"
#include "CRTransactionCodes.h"
#include "KYDao.h"
#include "Money.h"
#include "QorText.h"

namespace {

// Department and code as one repeat key (a tab cannot survive in a trimmed field).
std::string dosTranRepeatKey(std::string_view dept, std::string_view code)
{
    // The tab keeps pairs apart that would read the same when joined: department "1" with code
    // "23" and department "12" with code "3" would both give "123".
    return qor::Trimmed(dept) + '\t' + qor::Trimmed(code);
}

// The left join leaves the detail id null for codes without lines. Type 4 is the window type and
// is left out; in SQL a null type fails the <> test as well, so such a code is not selected
// either. Both statements of DeactivateEmptyTranCodes are built on this text, so the warnings and
// the update follow one condition, and both rely on the alias tc.
constexpr const char* kDosTranEmptyCodes =
    "from cr_transaction_codes tc left join cr_transaction_code_details tcd on (tcd.cr_transaction_code_id = "
    "tc.cr_transaction_code_id) where tcd.cr_transaction_code_detail_id is null and tc.cr_calc_type_id <> 4";

}  // namespace

// --- Transaction codes ------------------------------------------------------------------

std::string TCRImportQorDosDataTranCodesExec::CycleCodeForTranCode(const TDosCRTranCode& dos) const
{
    // The first group that is not blank decides alone: when its code has no key in the map the
    // answer is blank, and later groups are not tried. With the groups "", "A1" and "B2", "A1" is
    // the one looked up.
    for (const std::string& sum : dos.LdgrSumCode) {
        if (qor::TrimmedView(sum).empty()) continue;
        const int32_t key = Maps.SummmaryCode.KeyOfOrZero(sum);
        if (key == 0) return {};
        TCRSummaryCode* code = TCRSummaryCodeBusinessRules::FindByKey(key);
        return code ? code->CycleCodeDn() : std::string();
    }
    return {};
}

// Makes the pending row and leaves the apply to RunRow. A department or calculation type without a
// key is passed on as 0 and does not fail the row. The cycle code comes from a converted summary
// code, so that step has to run first.
void TCRImportQorDosDataTranCodesExec::FillTranCode(const TDosCRTranCode& dos, int32_t key)
{
    auto& row = NewRow<TCRTransactionCode>(Storage.CrTransactionCodesWorking());
    row.SetCrTransactionCodeId(key);
    row.SetCrDeptId(Maps.Department.KeyOfOrZero(dos.DeptCode));
    row.SetCrCalcTypeId(Maps.CalcType.KeyOfOrZero(dos.CalcType));
    row.SetTransCode(dos.TranCode);
    row.SetTransDescr(dos.TranDescrip);
    row.SetActiveYn("y");
    row.SetTotalAmtPct(qor::Money::parse(qor::TrimmedView(dos.TotalAmtPct)));
    row.SetCycleCodeDn(CycleCodeForTranCode(dos));
}

bool TCRImportQorDosDataTranCodesExec::FillTranCodeDetail(const TDosCRTranCode& dos, TCRTransactionCodeDetail& line,
                                                          int n)
{
    const std::string& sum = dos.LdgrSumCode[static_cast<size_t>(n)];
    // A blank group ends here, when the line has nothing but its own id; the caller then cancels
    // the pending line.
    if (qor::TrimmedView(sum).empty()) return false;
    line.SetCrTransactionCodeId(Maps.TranCode.KeyOfDeptOrZero(dos.DeptCode, dos.TranCode));
    // An unknown reporting category gives 0 and passes, whereas an unknown summary code below
    // fails the line.
    line.SetCrReportingCatId(Maps.ReportingCat.KeyOfOrZero(dos.DeptSumCode[static_cast<size_t>(n)]));
    const int32_t summary = Maps.SummmaryCode.KeyOfOrZero(sum);
    // This exception type makes LogFailure write the message as an error entry instead of an
    // exception entry.
    if (summary == 0) throw ECRConversionException(DosFormatText(kDosLdgrSumCodeNotFound, {sum}));
    line.SetCrSummaryId(summary);
    line.SetDescr(dos.Description[static_cast<size_t>(n)]);
    line.SetAmtPct(qor::Money::parse(qor::TrimmedView(dos.AmtPct[static_cast<size_t>(n)])));
    line.SetDebitAcntNbr(TCRDosImporterUtils::ToLedgerAccount(dos.Debit[static_cast<size_t>(n)]));
    line.SetCreditAcntNbr(TCRDosImporterUtils::ToLedgerAccount(dos.Credit[static_cast<size_t>(n)]));
    return true;
}

void TCRImportQorDosDataTranCodesExec::Run()
{
    StepName = "Transaction Codes";
    RowsTotal = static_cast<int>(Dos.TranCodes.size());
    CategoryScope scope(*this, "Import Transaction Codes");
    for (const TDosCRTranCode& dos : Dos.TranCodes) {
        // Each DOS code makes its own code; one that repeats an earlier code
        // of its department would otherwise take that code's lines.
        if (codes_.IsDuplicateCode(dosTranRepeatKey(dos.DeptCode, dos.TranCode))) {
            // The set holds addresses of elements of Dos.TranCodes, so that container must not
            // change between the two loops. A repeat never reaches RunRow and counts neither as
            // processed nor as failed.
            skipLines_.insert(&dos);
            AddWarning(kDosTranCodeRepeated, kDosTranCodePrefix, dos.DeptCode, dos.TranCode);
            continue;
        }
        // RunRow calls the second function after the apply, so a code that could not be saved
        // leaves no key for the detail lines to find.
        RunRow(
            [&] {
                const int32_t key = Storage.NextGeneratorValue("cr_transaction_codes_ids", 1);
                FillTranCode(dos, key);
                return key;
            },
            [&](int32_t key) { Maps.TranCode.AddDeptCode(dos.DeptCode, dos.TranCode, key); },
            [&](const std::exception& e) {
                // RunRow adds to RowsFailed itself, so that counter must not be raised here.
                ++QuestionErrors;
                skipLines_.insert(&dos);
                LogFailure(e, kDosTranCodePrefix, dos.DeptCode, dos.TranCode);
            });
    }

    Logger().SetSubCategory("Import Transaction Code Details");
    for (const TDosCRTranCode& dos : Dos.TranCodes) {
        // A code that was dropped or failed has no row its lines could join.
        if (skipLines_.count(&dos)) continue;
        try {
            // Each group is applied or cancelled on its own. An error at group 3 therefore keeps
            // the saved lines of groups 0 to 2 and leaves groups 4 and 5 untried. A blank group in
            // between is skipped and does not end the loop, but it uses up a generator value.
            for (int n = 0; n < 6; ++n) {
                auto& line = NewRow<TCRTransactionCodeDetail>(Storage.CrTransactionCodeDetailsWorking());
                line.SetCrTransactionCodeDetailId(Storage.NextGeneratorValue("cr_transaction_code_dtls_ids", 1));
                if (FillTranCodeDetail(dos, line, n))
                    Storage.ApplyUpdates();
                else
                    Storage.CancelUpdates();
            }
        } catch (const std::exception& e) {
            // This loop works without RunRow, so it has to drop the pending line and raise both
            // counters by hand.
            Storage.CancelUpdates();
            ++QuestionErrors;
            ++RowsFailed;
            LogFailure(e, kDosTranCodePrefix, dos.DeptCode, dos.TranCode);
        }
    }

    // Both corrections look at the saved lines, so they must follow the detail loop; run earlier,
    // the first would find the new codes empty and deactivate them.
    Logger().SetSubCategory("Cleanup Transaction Codes");
    DeactivateEmptyTranCodes();
    Logger().SetSubCategory("Correct Calculation Type");
    FixCalcTypeNone();
}

void TCRImportQorDosDataTranCodesExec::DeactivateEmptyTranCodes()
{
    std::unique_ptr<fb::Transaction> transaction = Storage.CreateTransaction();
    transaction->start();
    try {
        std::vector<std::string> codes;
        {
            // The block ends the reading query before the update is created on the same
            // transaction. The codes are collected first, so no log entry is written while the
            // query is open.
            std::unique_ptr<TQorIbxQuery> query = Storage.CreateQuery(transaction.get());
            query->prepare(std::string("select tc.trans_code ") + kDosTranEmptyCodes);
            query->open();
            for (; !query->eof(); query->next()) codes.push_back(query->field(0).asTrimmedString());
            query->close();
        }
        for (const std::string& code : codes) Logger().AddWarning(DosFormatText(kDosNoTranCodeDetails, {code}));
        std::unique_ptr<TQorIbxQuery> update = Storage.CreateQuery(transaction.get());
        update->prepare(
            std::string("update cr_transaction_codes set active_yn = 'n' where cr_transaction_code_id in (select "
                        "tc.cr_transaction_code_id ") +
            kDosTranEmptyCodes + ")");
        update->execute();
        update->close();
        transaction->commit();
    } catch (...) {
        // The rollback is tried only while the transaction is still open; the error then goes on
        // to the caller of Run.
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
}

void TCRImportQorDosDataTranCodesExec::FixCalcTypeNone()
{
    // Only the candidates are read: codes of type none with more than one line.
    TCrTransactionCodes* codes = Storage.FetchCrTransactionCodesFirstPage(
        2147483647,
        "cr_calc_type_id = 3 and (select count(*) from cr_transaction_code_details d where "
        "d.cr_transaction_code_id = cr_transaction_codes.cr_transaction_code_id) > 1",
        "cr_transaction_code_id");
    std::vector<std::string> notes;
    for (int i = 0; codes && i < codes->Count(); ++i) {
        auto* code = dynamic_cast<TCRTransactionCode*>(codes->ModelAt(i));
        // The filter's conditions are tested again on the loaded models, and a model of another
        // class is passed over.
        if (!code || !code->CalcTypeNone() || code->CRTransactionCodeDetails().Count() <= 1) continue;
        code->SetCrCalcTypeDesc(kCrCalcWindow);
        notes.push_back(DosFormatText(kDosCalcTypeNoneChanged, {code->TransCode()}));
    }
    for (const std::string& note : notes) Logger().AddWarning(note);
    // All changed codes go into one apply, unlike the loops above, which apply row by row.
    Storage.ApplyUpdates();
}

// --- Quick codes -----------------------------------------------------------------------

void TCRImportQorDosDataQuickCodesExec::Run()
{
    StepName = "QuickCodes";
    RowsTotal = static_cast<int>(Dos.QuickCodes.size());
    CategoryScope scope(*this, "Import Quick Codes");
    for (const TDosCRQuickCode& dos : Dos.QuickCodes) {
        RunRow(
            [&]() -> int32_t {
                // The repeat test uses the upper-cased description without the department, so
                // "Cash" in one department and "CASH" in another count as repeats. The answer 0
                // leaves the row without an entry in the map.
                if (descriptions_.IsDuplicateCode(qor::UpperAscii(qor::Trimmed(dos.CodeDescrip)))) {
                    AddWarning(kDosQuickCodeRepeated, kDosQuickCodePrefix, dos.DeptCode, dos.CodeDescrip);
                    return 0;
                }
                auto& row = NewRow<TCRQuickCode>(Storage.CrQuickCodesWorking());
                const int32_t key = Storage.NextGeneratorValue("cr_quick_codes_ids", 1);
                row.SetCrQuickCodeId(key);
                row.SetCrDeptId(Maps.Department.KeyOfOrZero(dos.DeptCode));
                row.SetQuickCodeDescr(dos.CodeDescrip);
                row.SetActiveYn("y");
                return key;
            },
            [&](int32_t key) { Maps.QuickCode.AddDeptCode(dos.DeptCode, dos.QuickCode, key); },
            [&](const std::exception& e) { LogFailure(e, kDosQuickCodePrefix, dos.DeptCode, dos.CodeDescrip); });
    }

    Logger().SetSubCategory("Import Quick Code Details");
    for (const TDosCRQuickCode& dos : Dos.QuickCodes) {
        try {
            auto& row = NewRow<TCRQuickCodeDetail>(Storage.CrQuickCodeDetailsWorking());
            row.SetCrQuickCodeDetailId(Storage.NextGeneratorValue("cr_quick_code_details_ids", 1));
            const int32_t quick = Maps.QuickCode.KeyOfDeptOrZero(dos.DeptCode, dos.QuickCode);
            // The transaction code is looked up in the quick code's own department; the same code
            // in another department is not a match.
            const int32_t tran = Maps.TranCode.KeyOfDeptOrZero(dos.DeptCode, dos.TranCode);
            // A key is there only if the first loop saved a quick code under this department and
            // code. The detail row is already pending at this point, so the handler below has to
            // cancel it.
            if (quick == 0) throw ECRConversionException(kDosMasterRecordNotFound);
            if (tran == 0) throw ECRConversionException(kDosTranCodeNotFound);
            row.SetCrQuickCodeId(quick);
            row.SetCrTransactionCodeId(tran);
            Storage.ApplyUpdates();
        } catch (const std::exception& e) {
            Storage.CancelUpdates();
            LogFailure(e, kDosQuickCodePrefix, dos.DeptCode, dos.CodeDescrip);
            ++RowsFailed;
        }
    }
}
