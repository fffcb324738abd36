/*
 * Edits the split of one receipt line in a grid: the line's distributions are copied into
 * in-memory rows, changed there, and written back. LoadRows fills the rows and SaveRows replaces
 * the line's distributions from them, so edits dropped before SaveRows leave the distributions as
 * they were. Both combos and rows read the receipt, so it has to be set before LoadCombos and
 * LoadRows, along with the bank account code for the first and the line for the second. Checks
 * collect messages and throw them together, once for a row being posted and once for the whole
 * grid. A returned receipt exchanges debit and credit when a summary code fills in the accounts.
 */
#include "CRMRWTransWindowFrme.h"

#include <QComboBox>
#include <utility>
#include <vector>

#include "CRComboReportingCats.h"
#include "CRComboSummaryCodes.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRSummaryCodes.h"
#include "CRTransactionCodeUtils.h"
#include "CrGridRows.h"
#include "KYDao.h"
#include "KYDao_Domains.h"
#include "KYSFiscalYear.h"
#include "KysComboAccounts.h"
#include "KysGridComboColumn.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBusinessRules.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorCustomModels.h"
#include "QorGridView.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "ui_CRMRWTransWindowFrme.h"

namespace {

constexpr int kTransWindowAppendButton = 7;

// Reads the option again on every call; with no option record the answer is false, and the
// per-receipt deposit accounts are neither shown nor resolved.
bool transWindowPostsViaReceipts()
{
    const TCROption* option = CurrentCrOption();
    return option && option->PosttoGLViaReceipts();
}

// Trimmed so that a fund of blanks comes out empty, which CheckBeforeClose takes as no fund to
// look up.
std::string transWindowFundOf(const std::string& accountText)
{
    TCrAccountParts parts;
    parts.SetText(accountText);
    return qor::Trimmed(parts.Fund);
}

}  // namespace

// One grid row.
class TCrTransWindowRow : public TCustomModel {
public:
    static const ModelClass Class;
    static constexpr const char* CollectionName = "Distributions";
    std::string SummaryCode, DebitNbr, CreditNbr, ReportingCat;
    qor::Money Amount;

    // One table is built on first use and shared by all rows; each text property captures a member
    // pointer, so the getter and setter work on whichever row they are given. A new field needs an
    // entry here as well as a column and a name in the frame's constructor.
    const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table = [] {
            TPropertyTable t;
            auto text = [&t](const char* name, std::string TCrTransWindowRow::*field) {
                t.Add(MakeProp<TCrTransWindowRow>(
                    name, TTypeKind::tkLString, "string",
                    [field](const TCrTransWindowRow& m) { return QVariant(QByteArray::fromStdString(m.*field)); },
                    [field](TCrTransWindowRow& m, const QVariant& v) { m.*field = v.toByteArray().toStdString(); }));
            };
            text("SummaryCode", &TCrTransWindowRow::SummaryCode);
            text("DebitNbr", &TCrTransWindowRow::DebitNbr);
            text("CreditNbr", &TCrTransWindowRow::CreditNbr);
            // The grid exchanges the amount as a double, and the setter turns it back into Money.
            // RowsTotal and SaveRows read the Money field directly and do no arithmetic on
            // doubles.
            t.Add(MakeProp<TCrTransWindowRow>(
                "Amount", TTypeKind::tkFloat, "Currency",
                [](const TCrTransWindowRow& m) { return QVariant(m.Amount.toDouble()); },
                [](TCrTransWindowRow& m, const QVariant& v) { m.Amount = qor::Money::fromDouble(v.toDouble()); }));
            text("ReportingCat", &TCrTransWindowRow::ReportingCat);
            return t;
        }();
        return table;
    }
};
const ModelClass TCrTransWindowRow::Class{"TCrTransWindowRow", &MakeModel<TCrTransWindowRow>};

// A class of its own and not an alias, because the header forward-declares this name and holds it
// through a unique_ptr.
class TCrTransWindowRows : public TCrGridRows<TCrTransWindowRow> {};

TCRMRWTransWindowFrame::TCRMRWTransWindowFrame(QWidget* parent)
    : TQORUIFrame(parent),
      ui_(std::make_unique<Ui::CRMRWTransWindowFrame>()),
      rows_(std::make_unique<TCrTransWindowRows>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frameTransWindow"));
    TQorGridView* grid = ui_->cxgCrReceiptDetailDistEntries;
    struct ColumnDef {
        const char* name;
        const char* caption;
        TQorGridEditorKind kind;
        int width;
    };
    // The order must match TCrTransWindowColumn, since the enum values are used as column indexes
    // in CellText, in the combo set-up and in the focus moves.
    const ColumnDef columns[] = {
        {"cxgTransactionWindow_SummaryCode", "Summary Code", TQorGridEditorKind::Combo, 110},
        {"cxgTransactionWindow_DebitNbr", "Debit Nbr", TQorGridEditorKind::Combo, 160},
        {"cxgTransactionWindow_CreditNbr", "Credit Nbr", TQorGridEditorKind::Combo, 160},
        {"cxgTransactionWindow_Amount", "Amount", TQorGridEditorKind::Money, 100},
        {"cxgTransactionWindow_ReportingCat", "Reporting Cat", TQorGridEditorKind::Combo, 110},
    };
    // Bindings count from 1 while column indexes count from 0: Summary Code is column 0 with
    // binding 1, Amount is column 3 with binding 4. That is why summaryCodeEntered passes column +
    // 1 to SetValue.
    int handle = 0;
    for (const ColumnDef& c : columns) {
        TQorGridColumn* column = grid->AddColumn(c.name, c.caption, c.kind, c.width);
        column->Binding = ++handle;
        column->PostPopupValueOnTab = c.kind == TQorGridEditorKind::Combo;
    }
    grid->ApplyColumns();
    grid->SetNavigatorHints();

    rules_ = std::make_unique<TQORBusinessRules>(rows_.get());
    source_ = new TQORCXGDataSource(this);
    // Same order as the columns above, so that the first name lines up with binding 1 and the
    // fifth with binding 5.
    for (const char* name : {"summarycode", "debitnbr", "creditnbr", "amount", "reportingcat"})
        source_->ColumnProperties().add(name);
    source_->SetBusinessRules(rules_.get());
    source_->SetCollectionPropertyName("Distributions");
    // The source gets the address of the frame's own collection, not a copy; the destructor
    // therefore detaches the grid before the rows go.
    source_->SetCollection(&rows_->Rows);
    grid->SetDataSource(source_);

    gridUtils_.AttachTableView(grid);
    // The grid helper has no notion of an empty row of its own here: RowIsBlank decides, and it
    // looks at the summary code alone.
    gridUtils_.OnTestRow = [this](int row, bool& blank) { blank = RowIsBlank(row); };
    gridUtils_.SetNavigatorHints();
    grid->OnBeforePost = [this](TQorGridView& view) { CheckRowBeforePost(view.PostingRow()); };
    // Only the append button is held back, and only when CanAddRow refuses; other buttons leave
    // `handled` as it came in.
    grid->OnNavigatorButtonClick = [this](TQorGridView&, int button, bool& handled) {
        if (button == kTransWindowAppendButton && !gridUtils_.CanAddRow()) handled = true;
    };
    // The read-only flag is tested when the signal arrives, not when it is connected, so
    // SetReadOnly may be called at any time after construction.
    connect(grid, &TQorGridView::Entering, this, [this] {
        if (!readOnly_) gridUtils_.AppendRowIfEmpty(false);
    });
    connect(grid, &TQorGridView::EditorKeyDown, this, [this](int key, int column) {
        if (!readOnly_) gridUtils_.HandleGridKey(key, column);
    });
    // The handler looks up codes and writes cells, so it can throw, and Qt does not support
    // exceptions leaving a slot; hence the guarded call.
    connect(grid, &TQorGridView::FocusedCellChanged, this,
            [this](int row, int column) { qor::CallGuarded([&] { focusedCellChanged(row, column); }); });
}

// The grid is a child widget and is deleted by the QWidget base, after the members of this class.
// Its callbacks and data source are cleared first, or it would still point at rows and rules that
// are already destroyed.
TCRMRWTransWindowFrame::~TCRMRWTransWindowFrame()
{
    // The configurators are shared and outlive this window, so they must drop their pointer to it.
    // The flag is set only when LoadCombos has registered all three.
    if (listening_) {
        CrSummaryCodesGridConfigure().RemoveReloadListener(this);
        CrReportingCatsConfigure().RemoveReloadListener(this);
        KysLedgerAccountConfigure().RemoveReloadListener(this);
    }
    ui_->cxgCrReceiptDetailDistEntries->OnBeforePost = nullptr;
    ui_->cxgCrReceiptDetailDistEntries->OnNavigatorButtonClick = nullptr;
    ui_->cxgCrReceiptDetailDistEntries->SetDataSource(nullptr);
}

TQorGridView* TCRMRWTransWindowFrame::cxgCrReceiptDetailDistEntries() const
{
    return ui_->cxgCrReceiptDetailDistEntries;
}

// Two things work together: the disabled grid takes no input, and the flag stops the handlers that
// would append a row or act on a key.
void TCRMRWTransWindowFrame::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    ui_->cxgCrReceiptDetailDistEntries->setEnabled(!readOnly);
}

// The control that gets the focus when the clerk leaves the code column with the code still blank;
// without one the focus stays in the grid.
void TCRMRWTransWindowFrame::SetFocusAfterGrid(QWidget* control)
{
    gridUtils_.FocusTarget = control;
}

// False without a receipt, so a caller may use receipt_ once this has returned true, as LoadRows
// does.
bool TCRMRWTransWindowFrame::returned() const
{
    return receipt_ && receipt_->CurrentStatus() == TCrReceiptStatusEnum::esReturned;
}

// Safe to repeat: the columns are set up again each time, but the listeners are added once. While
// the storage is inactive nothing is done and listening_ stays false, so a later call can still
// register. Department 0 is passed when there is no receipt.
void TCRMRWTransWindowFrame::LoadCombos()
{
    if (!KYDao::SuiteStorage().Active()) return;
    TQorGridView& grid = *ui_->cxgCrReceiptDetailDistEntries;
    CrSummaryCodesGridConfigure().SetUpGridColumn(grid, twColSummaryCode, receipt_ ? receipt_->CrDeptId() : 0,
                                                  bankAccountCode_, 0);
    CrReportingCatsConfigure().SetUpGridColumn(grid, twColReportingCat);
    for (int column : {twColDebitNbr, twColCreditNbr}) {
        KysLedgerAccountConfigure().SetUpGridColumn(grid, column, TKysAccountTypes::All());
        TKysGridComboColumn::Of(grid, column)->OnPopup = [this, column](QWidget& editor) {
            AccountPopup(column, editor);
        };
    }
    if (listening_) return;
    listening_ = true;
    CrSummaryCodesGridConfigure().AddReloadListener(this);
    CrReportingCatsConfigure().AddReloadListener(this);
    KysLedgerAccountConfigure().AddReloadListener(this);
}

// Called when a shared combo source reloads; the table name picks the columns to renew, and any
// other table is ignored. A ledger account change concerns both account columns.
void TCRMRWTransWindowFrame::ComboSourceChanged(const IQorTableObserver& observer)
{
    const std::string table = observer.EventName();
    TQorGridView& grid = *ui_->cxgCrReceiptDetailDistEntries;
    // The configurators are shared: the column is set up again with this
    // window's own department and bank account.
    if (table == "cr_summary_codes") {
        CrSummaryCodesGridConfigure().SetUpGridColumn(grid, twColSummaryCode, receipt_ ? receipt_->CrDeptId() : 0,
                                                      bankAccountCode_, 0);
    } else if (table == "cr_reporting_cats") {
        CrReportingCatsConfigure().SetUpGridColumn(grid, twColReportingCat);
    } else if (table == "gl_cht_subaccounts") {
        KysLedgerAccountConfigure().RefreshGridColumn(grid, twColDebitNbr, TKysAccountTypes::All());
        KysLedgerAccountConfigure().SetUpGridColumn(grid, twColCreditNbr, TKysAccountTypes::All());
    }
}

// Selects the item whose text up to the first blank equals the cell's account: a cell holding
// 101-20 matches the item "101-20 Cash". An item without a blank is compared whole. An empty cell,
// or an account not in the list, leaves the selection alone.
void TCRMRWTransWindowFrame::AccountPopup(int column, QWidget& editor)
{
    const int row = ui_->cxgCrReceiptDetailDistEntries->FocusedRow();
    if (row < 0 || row >= rows_->Count()) return;
    const std::string value = CellText(row, column);
    auto* combo = qobject_cast<QComboBox*>(&editor);
    if (value.empty() || !combo) return;
    for (int i = 0; i < combo->count(); ++i) {
        const std::string text = qor::qStringToAnsi(combo->itemText(i));
        if (text.substr(0, text.find(' ')) == value) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

int TCRMRWTransWindowFrame::RowCount() const
{
    return rows_->Count();
}

// The row is not checked here, so the caller must pass one from 0 to RowCount() - 1. A column
// outside the first four gives the reporting category.
std::string TCRMRWTransWindowFrame::CellText(int row, int column) const
{
    const TCrTransWindowRow& r = *rows_->Item(row);
    switch (column) {
        case twColSummaryCode:
            return r.SummaryCode;
        case twColDebitNbr:
            return r.DebitNbr;
        case twColCreditNbr:
            return r.CreditNbr;
        case twColAmount:
            return CurrToDisplay(r.Amount);
        default:
            return r.ReportingCat;
    }
}

// A row outside the collection counts as blank too. Amount and accounts are not looked at, so a
// row with an amount but no code is still blank.
bool TCRMRWTransWindowFrame::RowIsBlank(int row) const
{
    return row < 0 || row >= rows_->Count() || qor::TrimmedView(rows_->Item(row)->SummaryCode).empty();
}

// Rows already in the grid are discarded first, and without a line the grid stays empty. Values
// are copied into the rows, which lets SaveRows clear the line's distributions without losing
// them.
void TCRMRWTransWindowFrame::LoadRows()
{
    rows_->Rows.ClearModels();
    if (line_) {
        const bool viaReceipts = transWindowPostsViaReceipts();
        // A returned item's rows not yet typed here are the code's own rows:
        // their sides are exchanged, as a summary code entered here puts
        // them, so the line reverses. Rows typed here before, or stored,
        // are shown as they are.
        const bool exchange = returned() && !line_->WindowWasUsed && !receipt_->IsModelReadOnly();
        TCrReceiptDetailDistEntries& dists = line_->CrReceiptDetailDistEntries();
        for (int i = 0; i < dists.Count(); ++i) {
            const TCrReceiptDetailDistEntry& entry = *dists.ItemAt(i);
            auto* row = static_cast<TCrTransWindowRow*>(rows_->Rows.AddModel());
            row->SummaryCode = entry.Summarycode();
            row->DebitNbr = entry.DebitAccntNbr();
            row->CreditNbr = entry.CreditAccntNbr();
            row->Amount = entry.Amount;
            row->ReportingCat = entry.ReportingCat();
            // Posted per receipt, the line shows where its deposit will go.
            if (viaReceipts) {
                // The sides cross: the deposit's credit account stands in Debit Nbr and its debit
                // account in Credit Nbr, and a blank one leaves the entry's own account. With
                // debit 100, credit 400, deposit credit 120 and no deposit debit, the row shows
                // 120 and 400.
                const std::string depositCredit = entry.PerReceiptDepositCreditAccntNbr();
                const std::string depositDebit = entry.PerReceiptDepositDebitAccntNbr();
                if (!qor::TrimmedView(depositCredit).empty()) row->DebitNbr = depositCredit;
                if (!qor::TrimmedView(depositDebit).empty()) row->CreditNbr = depositDebit;
            }
            // Comes after the deposit accounts are put in, so it exchanges what is shown: 120 and
            // 400 from such a row become 400 and 120.
            if (exchange) std::swap(row->DebitNbr, row->CreditNbr);
        }
    }
    source_->SetCollection(&rows_->Rows);
    // Forgotten before the focus is set, so that a column remembered from the previous rows cannot
    // count as leaving the code column of the new ones.
    lastColumn_ = -1;
    if (rows_->Count() > 0) ui_->cxgCrReceiptDetailDistEntries->SetFocusedCell(0, twColSummaryCode);
}

// Equals the sum of what SaveRows stores, because the rows it leaves out are those with a zero
// amount: 60, 0 and 40 give a total of 100 and two distributions.
qor::Money TCRMRWTransWindowFrame::RowsTotal() const
{
    qor::Money total;
    for (int i = 0; i < rows_->Count(); ++i) total += rows_->Item(i)->Amount;
    return total;
}

// Replaces the line's distributions as a whole; there is no matching of old entries to rows. Does
// nothing without a line. No check is made here, so PostPendingRow and CheckBeforeClose belong
// before it.
void TCRMRWTransWindowFrame::SaveRows()
{
    if (!line_) return;
    const bool viaReceipts = transWindowPostsViaReceipts();
    TCrReceiptDetailDistEntries& dists = line_->CrReceiptDetailDistEntries();
    dists.ClearModels();
    for (int i = 0; i < rows_->Count(); ++i) {
        const TCrTransWindowRow& row = *rows_->Item(i);
        if (row.Amount.isZero()) continue;
        TCrReceiptDetailDistEntry& entry = *dists.AddEntry();
        entry.SetSummarycode(row.SummaryCode);
        entry.SetDebitAccntNbr(row.DebitNbr);
        entry.SetCreditAccntNbr(row.CreditNbr);
        entry.SetReportingCat(row.ReportingCat);
        entry.Quantity = line_->Quantity();
        entry.Amount = row.Amount;
        entry.AmtPct = row.Amount;
        // Resolved last, because the accounts are worked out from the entry and it must already
        // carry its code, accounts and amounts.
        if (viaReceipts) {
            TCrDetailDistInfo info;
            TCrTransactionCodeUtils::ResolveDistributionAccounts(entry, info);
            entry.SetPerReceiptDepositDebitAccntNbr(info.PerReceiptDepositDebitAccntNbr());
            entry.SetPerReceiptDepositCreditAccntNbr(info.PerReceiptDepositCreditAccntNbr());
        }
    }
}

// Copies the row into a temporary entry to use the entry's own validation, so neither the line nor
// the row is changed by a refusal.
void TCRMRWTransWindowFrame::CheckRowBeforePost(int row)
{
    if (row < 0 || row >= rows_->Count()) return;
    const TCrTransWindowRow& r = *rows_->Item(row);
    TCrReceiptDetailDistEntry entry;
    entry.SetSummarycode(r.SummaryCode);
    entry.SetDebitAccntNbr(r.DebitNbr);
    entry.SetCreditAccntNbr(r.CreditNbr);
    entry.AmtPct = r.Amount;
    qor::StringList messages;
    entry.Validate(messages);
    // The credit fund goes before the debit fund. Both are plain strings, so an exchange would
    // compile unnoticed.
    TCrTransactionCodeUtils::CheckSharedCheckingFunds(entry.CrSummaryID, r.SummaryCode, messages,
                                                      transWindowFundOf(r.CreditNbr), transWindowFundOf(r.DebitNbr));
    if (messages.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", messages);
}

// Looks only at the posted rows, so PostPendingRow has to run first or the last typed values are
// missed. An empty grid gives one message and skips the other checks.
void TCRMRWTransWindowFrame::CheckBeforeClose()
{
    qor::StringList messages;
    if (rows_->Count() == 0) {
        messages.add(kCrTransWindowNoRows);
    } else {
        TKysTestFiscalYear& years = KysTestFiscalYear();
        std::vector<std::string> cycles;
        // Keeps each different cycle once and passes over blank and null ones, so a fund without a
        // cycle cannot cause a conflict. Results "A", "A " and "" leave one cycle; a further "B"
        // makes two and brings the message.
        auto collect = [&cycles](std::string cycle) {
            cycle = qor::Trimmed(cycle);
            if (cycle.empty() || IsNullString(cycle)) return;
            for (const std::string& known : cycles)
                if (known == cycle) return;
            cycles.push_back(cycle);
        };
        for (int i = 0; i < rows_->Count(); ++i) {
            const TCrTransWindowRow& r = *rows_->Item(i);
            // Both accounts of a row count, and so does the cycle of its summary code below; a
            // single row can therefore be in conflict with itself.
            for (const std::string& fund : {transWindowFundOf(r.DebitNbr), transWindowFundOf(r.CreditNbr)})
                if (!fund.empty()) collect(years.CycleCodeFor(fund));
            if (const TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByCode(r.SummaryCode))
                collect(summary->CycleCodeDn());
        }
        if (cycles.size() > 1) messages.add(kCrTransWindowCycles);
        const TCROption* option = CurrentCrOption();
        if (option && option->SharedCheckingAcctsBool()) {
            // Rows loaded from the line and never edited have not passed CheckRowBeforePost, so
            // every row is checked here. A code that is not found goes in with summary id 0.
            for (int i = 0; i < rows_->Count(); ++i) {
                const TCrTransWindowRow& r = *rows_->Item(i);
                const TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByCode(r.SummaryCode);
                TCrTransactionCodeUtils::CheckSharedCheckingFunds(summary ? summary->CrSummaryId() : 0, r.SummaryCode,
                                                                  messages, transWindowFundOf(r.CreditNbr),
                                                                  transWindowFundOf(r.DebitNbr));
            }
        }
    }
    if (messages.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", messages);
}

bool TCRMRWTransWindowFrame::PostPendingRow()
{
    return ui_->cxgCrReceiptDetailDistEntries->Post();
}

// The column is remembered before anything else, because summaryCodeEntered moves the focus and
// can bring this handler back in. Going from column 0 to 1 stores 1 and fills in the accounts; the
// move on to Amount then sees 1 as the column left and stops.
void TCRMRWTransWindowFrame::focusedCellChanged(int row, int column)
{
    const int leftColumn = lastColumn_;
    lastColumn_ = column;
    // Only leaving the code column counts; straight on to the amount the
    // accounts stay as typed.
    if (row < 0 || column == leftColumn || leftColumn != twColSummaryCode || column == twColAmount) return;
    summaryCodeEntered(row);
}

// Fills in the accounts of the row's summary code and moves on to the first cell still needed. An
// unknown code changes nothing and leaves the focus where the clerk put it.
void TCRMRWTransWindowFrame::summaryCodeEntered(int row)
{
    if (row < 0 || row >= rows_->Count()) return;
    const std::string code = rows_->Item(row)->SummaryCode;
    if (qor::TrimmedView(code).empty()) {
        if (gridUtils_.FocusTarget) gridUtils_.FocusTarget->setFocus();
        return;
    }
    const TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByCode(code);
    if (!summary) return;
    const bool swap = returned();
    // With summary debit 101 and credit 401, a normal receipt gets 101 in Debit Nbr and 401 in
    // Credit Nbr; a returned one gets 401 and 101.
    const int debitColumn = swap ? twColCreditNbr : twColDebitNbr;
    const int creditColumn = swap ? twColDebitNbr : twColCreditNbr;
    const bool hasDebit = !summary->DebitIsBlank();
    const bool hasCredit = !summary->CreditIsBlank();
    // A side the summary leaves blank is not written, so an account typed there earlier stays.
    if (hasDebit) source_->SetValue(row, debitColumn + 1, QByteArray::fromStdString(summary->DebitAcntNbr()));
    if (hasCredit) source_->SetValue(row, creditColumn + 1, QByteArray::fromStdString(summary->CreditAcntNbr()));
    TQorGridView& grid = *ui_->cxgCrReceiptDetailDistEntries;
    // The side that went into Debit Nbr is the summary's credit for a
    // returned item.
    const bool debitNbrSet = swap ? hasCredit : hasDebit;
    // Both sides filled leads to Amount, only Debit Nbr filled leads to Credit Nbr. With only
    // Credit Nbr filled, or neither, the focus is not moved.
    if (hasDebit && hasCredit)
        grid.SetFocusedCell(row, twColAmount);
    else if (debitNbrSet)
        grid.SetFocusedCell(row, twColCreditNbr);
}
