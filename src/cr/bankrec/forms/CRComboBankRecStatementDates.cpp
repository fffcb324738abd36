/*
 * Fills a combo with one row per statement date of a bank account and finds the row for a date
 * typed by hand. SetUpCombo loads the rows through FillStatementDates and hooks the typed-text
 * handler, which asks RowOfDate for the match. Items and keys run in parallel, and a key is the
 * date in its display form, so matching parses it back into a date.
 */
#include "CRComboBankRecStatementDates.h"

#include <climits>
#include <unordered_set>

#include "CrTypes.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "QorConversions.h"
#include "QorDateFormat.h"

namespace {

// Leaving the box: a date typed another way is its statement's row; a text
// of no statement is refused and goes back.
void takeTypedStatementDate(TIncComboEngine& combo)
{
    const int row = TCrComboConfigureBankRecStatementDates::RowOfDate(combo, combo.Text());
    if (row < 0) {
        combo.NewItemAccepted = false;
        return;
    }
    combo.SelectItem(row);
}

}  // namespace

TCrComboConfigureBankRecStatementDates::TCrComboConfigureBankRecStatementDates() = default;

void TCrComboConfigureBankRecStatementDates::SetUpCombo(const std::string& bankAccountCode, QWidget* control)
{
    auto* combo = dynamic_cast<TIncCombo*>(control);
    if (!combo) return;
    TIncComboEngine& e = combo->Engine();
    ApplyToCombo(e);
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = true;
    e.DropDownOptions.TitleText = "Statement Date;Status";
    e.DropDownOptions.ColWidths = "20;25";
    e.DropDownOptions.Width = 250;
    e.ReplaceItems([&] { FillStatementDates(bankAccountCode, &e.Items(), e.Keys()); });
    // The rows keep the order of the query. Sorted as text, "12/31/2024" would come before
    // "6/30/2025", although the list runs newest first.
    e.SetListSorted(false);
    // The date can be typed as well as chosen.
    e.Style = TComboStyle::csIncSearchEdit;
    e.CanBeBlank = false;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
    // A handler the combo already has is kept.
    if (!e.OnNewItem) e.OnNewItem = takeTypedStatementDate;
}

int TCrComboConfigureBankRecStatementDates::RowOfDate(const TIncComboEngine& combo, std::string_view text)
{
    qor::DateTime typed;
    if (!qor::tryTextToDateValue(text, typed)) return -1;
    const std::vector<std::string>& keys = combo.Keys();
    // Stops at the shorter of keys and items, so a row returned here exists in both.
    for (size_t i = 0; i < keys.size() && static_cast<int>(i) < combo.Items().Count(); ++i) {
        qor::DateTime date;
        if (qor::tryTextToDateValue(keys[i], date) && date == typed) return static_cast<int>(i);
    }
    return -1;
}

void TCrComboConfigureBankRecStatementDates::FillStatementDates(const std::string& bankAccountCode,
                                                                TIncComboItems* items, std::vector<std::string>& keys)
{
    if (items) items->BeginUpdate();
    keys.clear();
    if (items) items->Clear();
    std::unordered_set<std::string> seen;
    try {
        // INT_MAX as the page size makes the first page hold all the account's reconciliations.
        auto reader = KYDao::SuiteStorage().EnumerateCrBankReconciliationsFirstPage(
            INT_MAX, "Bank_Account_Code = " + kydao::textLiteral(bankAccountCode), "statement_date desc");
        while (reader->NextRow()) {
            const TCustomCrBankReconciliation* rec = reader->Current();
            const std::string date = DateToDisplay(qor::DateTime(rec->StatementDate()));
            // A repeated date is dropped before either list grows, which keeps keys and items in
            // step.
            if (!seen.insert(date).second) continue;
            keys.push_back(date);
            if (items)
                items->Add(
                    date + ";" +
                    TCrConvertEnum::BankRecStatusCaption(TCrConvertEnum::BankRecStatusFromCode(rec->BankRecStatus())));
        }
    } catch (...) {
        // Closes the BeginUpdate above before the exception goes on, so the list is not left in
        // its updating state.
        if (items) items->EndUpdate();
        throw;
    }
    if (items) items->EndUpdate();
}

TCrComboConfigureBankRecStatementDates& CrBankRecStatementDatesConfigure()
{
    static TCrComboConfigureBankRecStatementDates object;
    return object;
}
