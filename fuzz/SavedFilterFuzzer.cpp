// Feeds arbitrary bytes as a saved report filter (the text stored in
// SY_RPT_FILTERS) to the filter forms as they read one back: the tabbed
// filter base splits it into control values and restores the form's
// controls, sort levels and lists; the cash-receipts forms check the saved
// keys of their lists. The forms run offscreen on the suite database the
// filter tests use. What must hold: a restored form saves a text that
// restores to the same form (the same text again); the criteria the form
// then hands its report are SQL that the database runs (no saved value can
// change a statement: every one is a literal or refused).
//
// Input: a byte choosing the form (its value modulo 8: receipts, ledger
// distribution, deposit slip, cash drawer, cash management, bank deposit,
// payer, transaction codes; the deposit slip and cash drawer forms share
// the deposit filter base), then the saved filter's text.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CRBankDepostFilterFrm.h"
#include "CRCMWFilterFrm.h"
#include "CRCMWSearchCriteria.h"
#include "CRCashDrawerReportFilterFrm.h"
#include "CRCustomerFilterFrm.h"
#include "CRDepositSlipFilterFrm.h"
#include "CRLedgerDistFilterFrm.h"
#include "CRMCWSearchCriteria.h"
#include "CRMRWSearchCriteria.h"
#include "CRMTWSearchCriteria.h"
#include "CRReceiptFilterFrm.h"
#include "CRTransactionCodesFilterFrm.h"
#include "FbError.h"
#include "FuzzScratch.h"
#include "FuzzSuiteDb.h"
#include "QorExceptions.h"
#include "QorFormCore.h"

namespace {

using fuzzscratch::require;

// A form whose saved filter is the fuzzer's text rather than a row.
template <class Form>
class SavedFilterFuzzForm : public Form {
public:
    std::string Saved;
    void ReadSavedFilterValues(const std::string&, std::string& text) override { text = Saved; }
};

// The form's controls as a saved filter, after restoring `text`; a text
// whose escapes do not decode is refused with the conversion error the
// form's handler shows.
template <class Form>
std::optional<std::string> savedFilterRestore(Form& form, const std::string& text)
{
    form.Saved = text;
    try {
        form.RestoreFilter("Fuzz");
    } catch (const qor::EConvertError&) {
        return std::nullopt;
    }
    std::string captured;
    form.CaptureScreenValues(captured);
    return captured;
}

void savedFilterRunsSql(fuzzsuite::SuiteDb& db, const std::string& sql, const std::vector<std::string>& params)
{
    fb::Transaction tr(db.Db().attachment());
    fb::Statement q(tr);
    try {
        q.prepare(sql);
        for (size_t i = 0; i < params.size(); ++i) q.param(static_cast<unsigned>(i)).set(params[i]);
        q.open();
        q.close();
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "saved filter gave SQL the database refuses:\n%s\n%s\n", sql.c_str(), e.what());
        std::abort();
    }
    tr.rollback();
}

void savedFilterReceipts(fuzzsuite::SuiteDb& db, const std::string& text)
{
    auto form = std::make_unique<SavedFilterFuzzForm<TCRReceiptFilterForm>>();
    form->SetInputOptions(TReceiptInputOptions());
    form->ReadInputOptions();
    form->show();
    form->FormCore().RunPendingStartup();
    const std::optional<std::string> first = savedFilterRestore(*form, text);
    if (!first) return;
    require(savedFilterRestore(*form, *first) == first);
    TCRMRWSearchCriteria criteria;
    TReceiptOutputOptions output;
    output.Criteria = &criteria;
    try {
        form->WriteOutputOptions(output);
    } catch (const qor::EConvertError&) {
        // A date that is none: the clerk is told, the criteria stay.
        return;
    }
    const std::string where = criteria.WhereClause();
    savedFilterRunsSql(db, "select count(*)" + TCRMRWSearchCriteria::FromClause() + (where.empty() ? "" : " where " + where),
                       {});
}

void savedFilterLedger(fuzzsuite::SuiteDb& db, const std::string& text)
{
    auto form = std::make_unique<SavedFilterFuzzForm<TCRLedgerDistFilterForm>>();
    form->ReadInputOptions(TCRLedgerDistInputOptions());
    form->show();
    form->FormCore().RunPendingStartup();
    const std::optional<std::string> first = savedFilterRestore(*form, text);
    if (!first) return;
    require(savedFilterRestore(*form, *first) == first);
    TCRLedgerDistOutputOptions output;
    try {
        form->WriteOutputOptions(output);
    } catch (const qor::EConvertError&) {
        return;
    }
    // The runner refuses texts wider than the procedure's parameters.
    if (output.DebitText.size() > 1000 || output.CreditText.size() > 1000 || output.WhereText.size() > 8000) return;
    savedFilterRunsSql(db, "select NBROFRECORDS from CR_RPT_LEDGERDIST_MSTR_EXEC('y', ?, ?, ?)",
                       {output.DebitText, output.CreditText, output.WhereText});
}

// One of the other tabbed filter forms: `open` hands it its input options,
// `write` its output options and answers the statement its criteria go into
// as the report runs it (none when the runner refuses a condition that long).
template <class Form, class Open, class Write>
void savedFilterForm(fuzzsuite::SuiteDb& db, const std::string& text, Open open, Write write)
{
    auto form = std::make_unique<SavedFilterFuzzForm<Form>>();
    open(*form);
    form->show();
    form->FormCore().RunPendingStartup();
    const std::optional<std::string> first = savedFilterRestore(*form, text);
    if (!first) return;
    require(savedFilterRestore(*form, *first) == first);
    std::string sql;
    std::vector<std::string> params;
    try {
        sql = write(*form, params);
    } catch (const qor::EConvertError&) {
        return;
    }
    if (!sql.empty()) savedFilterRunsSql(db, sql, params);
}

// The report procedure's count of the rows of a condition that fits its
// parameter.
std::string savedFilterProcedure(const std::string& call, const std::string& where, size_t room,
                                 std::vector<std::string>& params)
{
    if (where.size() > room) return {};
    params.push_back(where);
    return "select count(*) from " + call;
}

std::string savedFilterWhere(const std::string& from, const std::string& where)
{
    return "select count(*) from " + from + (where.empty() ? "" : " where " + where);
}

void savedFilterOther(fuzzsuite::SuiteDb& db, int choice, const std::string& text)
{
    using Params = std::vector<std::string>;
    switch (choice) {
        case 2:
            savedFilterForm<TCRDepositSlipFilterForm>(
                db, text, [](auto& f) { f.ReadInputOptions(TCRDepositSlipInputOptions()); },
                [](auto& f, Params& params) {
                    TCRDepositSlipOutputOptions output;
                    f.WriteOutputOptions(output);
                    return savedFilterProcedure("CR_RPT_DEPOSITSLIP_EXEC('y', ?)", output.Criteria.WhereClause(),
                                                16000, params);
                });
            break;
        case 3:
            savedFilterForm<TCRCashDrawerReportFilterForm>(
                db, text, [](auto& f) { f.ReadInputOptions(TCRCashDrawerInputOptions()); },
                [](auto& f, Params& params) {
                    TCRCashDrawerOutputOptions output;
                    f.WriteOutputOptions(output);
                    return savedFilterProcedure("CR_RPT_RECEIPTS_EXEC('y', ?, '')", output.Criteria.WhereClause(),
                                                8000, params);
                });
            break;
        case 4:
            savedFilterForm<TCRCMWFilterForm>(
                db, text,
                [](auto& f) {
                    TCRCMWInputOptions input;
                    input.ShowOrderPage = true;
                    input.ShowDetailSummary = true;
                    f.ReadInputOptions(input);
                },
                [](auto& f, Params&) {
                    TCRCMWSearchCriteria criteria;
                    TCRCMWOutputOptions output;
                    output.Criteria = &criteria;
                    f.WriteOutputOptions(output);
                    return savedFilterWhere("cr_deposits", criteria.WhereClause(false));
                });
            break;
        case 5:
            savedFilterForm<TCRBankDepositFilterForm>(
                db, text,
                [](auto& f) {
                    TCRBankDepositInputOptions input;
                    input.ShowUsers = true;
                    input.ShowDetailSummary = true;
                    f.ReadInputOptions(input);
                },
                [](auto& f, Params& params) {
                    TCRBankDepositOutputOptions output;
                    f.WriteOutputOptions(output);
                    return savedFilterProcedure("CR_RPT_BANKDEPOSIT_EXEC('y', ?)",
                                                output.Criteria.WhereClause("cr_receipts"), 16000, params);
                });
            break;
        case 6:
            savedFilterForm<TCRCustomerFilterForm>(
                db, text,
                [](auto& f) {
                    TCRCustomerFilterInputOptions input;
                    input.PayerReport = true;
                    f.ApplyInputOptions(input);
                },
                [](auto& f, Params& params) {
                    TCrMCWSearchCriteria criteria;
                    TCRCustomerFilterOutputOptions output;
                    output.Criteria = &criteria;
                    f.StoreChoices(output);
                    return savedFilterProcedure("CR_RPT_CUSTOMERS_EXEC('y', ?)", criteria.WhereClause(), 16000,
                                                params);
                });
            break;
        default:
            savedFilterForm<TCRTransactionCodesFilterForm>(
                db, text,
                [](auto& f) {
                    TCRTransactionCodesInputOptions input;
                    input.ShowDetailSummary = true;
                    f.ReadInputOptions(input);
                },
                [](auto& f, Params&) {
                    TCRMTWSearchCriteria criteria;
                    TCRTransactionCodesOutputOptions output;
                    output.Criteria = &criteria;
                    f.WriteOutputOptions(output);
                    return savedFilterWhere("cr_list_transaction_codes", criteria.WhereClause(true));
                });
            break;
    }
}

fuzzsuite::SuiteDb* savedFilterDb = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    savedFilterDb = &fuzzsuite::OpenSuite(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    savedFilterDb->Presenter().Messages.clear();
    const int choice = data[0] % 8;
    if (choice == 0)
        savedFilterReceipts(*savedFilterDb, text);
    else if (choice == 1)
        savedFilterLedger(*savedFilterDb, text);
    else
        savedFilterOther(*savedFilterDb, choice, text);
    // What the closed form left for the event loop goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return 0;
}
