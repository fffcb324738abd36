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
// Input: a byte choosing the form (receipts or ledger distribution), then
// the saved filter's text.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CRLedgerDistFilterFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CRReceiptFilterFrm.h"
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
    if (data[0] & 1)
        savedFilterLedger(*savedFilterDb, text);
    else
        savedFilterReceipts(*savedFilterDb, text);
    // What the closed form left for the event loop goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return 0;
}
