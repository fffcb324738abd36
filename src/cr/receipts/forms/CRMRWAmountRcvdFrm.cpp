/*
 * Runs the modal dialog in which a receipt's payment is split over several checks. RunCheckDetails
 * copies the caller's options into the form's own rows, the grid edits those rows through a data
 * source, and the rows go back into the options after OK. Since the edits happen on the copy,
 * Cancel needs no undo. The total box is computed again from the rows after a cell edit or a move
 * to another cell. CloseQuery refuses OK while a row's amount is zero or negative, so on that path
 * SaveToOptions turns each row into a payment.
 */
#include "CRMRWAmountRcvdFrm.h"

#include <QPushButton>

#include "CrGridRows.h"
#include "QORCurrencyEdit.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBusinessRules.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorCustomModels.h"
#include "QorDialogs.h"
#include "QorGridView.h"
#include "QorText.h"
#include "ui_CRMRWAmountRcvdFrm.h"

namespace {

// Handles and columns count differently: the amount has binding handle 2 but sits in grid column
// 1. SetValue takes the handle, SetFocusedCell the column.
constexpr int kCheckNumberHandle = 1;
constexpr int kCheckAmountHandle = 2;
constexpr int kCheckAmountColumn = 1;

}  // namespace

// One grid row: a check number and its amount.
class TCrCheckDetailRow : public TCustomModel {
public:
    static const ModelClass Class;
    static constexpr const char* CollectionName = "Payments";
    std::string Number;
    qor::Money Amount;

    const TPropertyTable& PublishedProperties() const override
    {
        // Built on the first call and shared by all rows, so the accessors take the row as an
        // argument and capture nothing.
        static const TPropertyTable table = [] {
            TPropertyTable t;
            // The number travels as raw bytes, so no text conversion can change it on the way to
            // the grid and back.
            t.Add(MakeProp<TCrCheckDetailRow>(
                "Number", TTypeKind::tkLString, "string",
                [](const TCrCheckDetailRow& m) { return QVariant(QByteArray::fromStdString(m.Number)); },
                [](TCrCheckDetailRow& m, const QVariant& v) { m.Number = v.toByteArray().toStdString(); }));
            t.Add(MakeProp<TCrCheckDetailRow>(
                "Amount", TTypeKind::tkFloat, "Currency",
                [](const TCrCheckDetailRow& m) { return QVariant(m.Amount.toDouble()); },
                [](TCrCheckDetailRow& m, const QVariant& v) { m.Amount = qor::Money::fromDouble(v.toDouble()); }));
            return t;
        }();
        return table;
    }
};
const ModelClass TCrCheckDetailRow::Class{"TCrCheckDetailRow", &MakeModel<TCrCheckDetailRow>};

class TCrCheckDetailRows : public TCrGridRows<TCrCheckDetailRow> {};

// Also called by the constructor, so a field added to the options must be reset here to start out
// empty.
void TAmountRcvdOptions::Clear()
{
    Total = qor::Money();
    CheckNumbers.clear();
    Receipt = nullptr;
    Payments.Clear();
}

// Sums the payments rather than reading Total. Payments of 40.00 and 60.00 give 100.00, whatever
// Total holds at the time.
qor::Money TAmountRcvdOptions::PaymentsTotal() const
{
    qor::Money total;
    for (int i = 0; i < Payments.ItemCount(); ++i) total += Payments.Items(i).Amount;
    return total;
}

TCRMRWAmountRcvdForm::TCRMRWAmountRcvdForm(QWidget* parent)
    : TCRCustomForm(parent),
      ui_(std::make_unique<Ui::CRMRWAmountRcvdForm>()),
      rows_(std::make_unique<TCrCheckDetailRows>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("CRMRWAmountRcvdForm"));
    SetButtonModalResult(ui_->btnOK, mrOk);
    SetButtonModalResult(ui_->btncancel, mrCancel);
    SetCancelButton(ui_->btncancel);
    // The total is shown, never typed.
    ui_->edtTotalChecks->SetShowButton(false);

    TQorGridView* grid = ui_->cxgCRReceiptPayments;
    grid->setObjectName(QStringLiteral("cxgCRReceiptPayments"));
    grid->AddColumn(QStringLiteral("cxgChecks_Number"), QStringLiteral("Check Number"), TQorGridEditorKind::Text, 150)
        ->Binding = kCheckNumberHandle;
    grid->AddColumn(QStringLiteral("cxgChecks_Amount"), QStringLiteral("Amount"), TQorGridEditorKind::Money, 120)
        ->Binding = kCheckAmountHandle;
    grid->ApplyColumns();
    grid->SetNavigatorHints();

    // The rules hold a plain pointer to the rows. In the class rows_ is declared before rules_, so
    // the rules are destroyed first.
    rules_ = std::make_unique<TQORBusinessRules>(rows_.get());
    source_ = new TQORCXGDataSource(this);
    source_->ColumnProperties().add("number");
    source_->ColumnProperties().add("amount");
    source_->SetBusinessRules(rules_.get());
    source_->SetCollectionPropertyName("Payments");
    source_->SetCollection(&rows_->Rows);
    grid->SetDataSource(source_);

    gridUtils_.AttachTableView(grid);
    gridUtils_.FocusTarget = ui_->btnOK;
    connect(grid, &TQorGridView::Entering, this, [this] { gridUtils_.AppendRowIfEmpty(true); });
    connect(grid, &TQorGridView::EditorKeyDown, this,
            [this](int key, int column) { gridUtils_.HandleGridKey(key, column); });
    connect(grid, &TQorGridView::FocusedCellChanged, this,
            [this](int row, int column) { qor::CallGuarded([&] { focusedCellChanged(row, column); }); });
    connect(source_, &TQORCXGDataSource::CellEdited, this, [this](int) { refreshTotal(); });
    // Button 7 appends a row. Marking it handled keeps the grid from adding one while CanAddRow
    // refuses.
    grid->OnNavigatorButtonClick = [this](TQorGridView&, int button, bool& handled) {
        if (button == 7 && !gridUtils_.CanAddRow()) handled = true;
    };
}

// The grid is a child widget and is deleted after this form's members. Its handler and data source
// lead to those members, so both are detached while ui_ still exists.
TCRMRWAmountRcvdForm::~TCRMRWAmountRcvdForm()
{
    ui_->cxgCRReceiptPayments->OnNavigatorButtonClick = nullptr;
    ui_->cxgCRReceiptPayments->SetDataSource(nullptr);
}

TQorGridView* TCRMRWAmountRcvdForm::cxgCRReceiptPayments() const
{
    return ui_->cxgCRReceiptPayments;
}
TQORCurrencyEdit* TCRMRWAmountRcvdForm::edtTotalChecks() const
{
    return ui_->edtTotalChecks;
}
QPushButton* TCRMRWAmountRcvdForm::btnOK() const
{
    return ui_->btnOK;
}
QPushButton* TCRMRWAmountRcvdForm::btncancel() const
{
    return ui_->btncancel;
}

// Without a receipt the grid starts empty, even if the options hold payments, but the amount due
// is still taken over for the offer in focusedCellChanged.
void TCRMRWAmountRcvdForm::LoadFromOptions(const TAmountRcvdOptions& options)
{
    rows_->Rows.ClearModels();
    auto addRow = [this](const std::string& number, qor::Money amount) {
        auto* row = static_cast<TCrCheckDetailRow*>(rows_->Rows.AddModel());
        row->Number = number;
        row->Amount = amount;
    };
    if (options.Receipt) {
        // No checks typed yet: the whole amount due as one check (shown
        // only, so that Cancel leaves the options as they were).
        if (options.Payments.ItemCount() == 0) addRow(std::string(), options.Total);
        for (int i = 0; i < options.Payments.ItemCount(); ++i)
            addRow(options.Payments.Items(i).CheckNumber, options.Payments.Items(i).Amount);
    }
    // The rows were filled directly, past the data source, so the collection is handed to it
    // again.
    source_->SetCollection(&rows_->Rows);
    amountDue_ = options.Total;
    refreshTotal();
}

// Rows of "101" 50.00, blank 25.00 and "102" 25.00 give a Total of 100.00, three payments and the
// numbers "101,102". Trimming serves the blank test alone; a number is stored as typed.
void TCRMRWAmountRcvdForm::SaveToOptions(TAmountRcvdOptions& options) const
{
    options.Total = qor::Money();
    options.Payments.Clear();
    std::string numbers;
    for (int i = 0; i < rows_->Count(); ++i) {
        const TCrCheckDetailRow& row = *rows_->Item(i);
        options.Total += row.Amount;
        if (row.Amount <= qor::Money()) continue;
        options.Payments.Add(std::make_unique<TReceiptPayment>(row.Number, row.Amount));
        if (qor::TrimmedView(row.Number).empty()) continue;
        if (!numbers.empty()) numbers += ",";
        numbers += row.Number;
    }
    options.CheckNumbers = numbers;
}

qor::Money TCRMRWAmountRcvdForm::GridTotal() const
{
    qor::Money total;
    for (int i = 0; i < rows_->Count(); ++i) total += rows_->Item(i)->Amount;
    return total;
}

void TCRMRWAmountRcvdForm::refreshTotal()
{
    ui_->edtTotalChecks->setText(qor::ansiToQString(CurrToDisplay(GridTotal())));
}

void TCRMRWAmountRcvdForm::focusedCellChanged(int row, int column)
{
    if (column == kCheckAmountColumn && row >= 0 && row < rows_->Count()) {
        // Entering an empty amount offers what is still due.
        const qor::Money remaining = amountDue_ - GridTotal();
        // With 100.00 due and 60.00 in the other rows, the empty cell gets 40.00. Once the rows
        // reach or pass the amount due nothing is offered, and an amount already typed is never
        // replaced.
        if (remaining > qor::Money() && rows_->Item(row)->Amount.isZero())
            source_->SetValue(row, kCheckAmountHandle, QVariant(remaining.toDouble()));
    }
    refreshTotal();
}

bool TCRMRWAmountRcvdForm::CloseQuery(int modalResult)
{
    if (modalResult != mrOk) return true;
    // An amount still in the open cell editor must reach the rows before they are checked; if it
    // can't be posted, the dialog stays open.
    if (!ui_->cxgCRReceiptPayments->Post()) return false;
    // A negative check would count in the total without becoming a
    // payment, so the checks and the check amount would disagree.
    for (int i = 0; i < rows_->Count(); ++i) {
        const qor::Money amount = rows_->Item(i)->Amount;
        if (amount.isZero() || amount < qor::Money()) {
            ShowMsgDialog(amount.isZero() ? kCrCheckNeedsAmount : kCrCheckNotNegative, TMsgDlgType::mtError,
                          {TMsgDlgBtn::mbOK});
            // The check stops at the first bad row and puts the focus on its amount. A grid
            // without rows passes and yields no payments and a zero total.
            ui_->cxgCRReceiptPayments->SetFocusedCell(i, kCheckAmountColumn);
            return false;
        }
    }
    return true;
}

void TCRMRWAmountRcvdForm::showEvent(QShowEvent* event)
{
    TCRCustomForm::showEvent(event);
    ui_->cxgCRReceiptPayments->setFocus();
    // The number column comes first, so opening the dialog does not by itself trigger the offer
    // made in the amount column.
    if (rows_->Count() > 0) ui_->cxgCRReceiptPayments->SetFocusedCell(0, 0);
}

bool RunCheckDetails(TAmountRcvdOptions& options)
{
    TCRMRWAmountRcvdForm form;
    form.LoadFromOptions(options);
    if (DialogPresenter().ExecModal(form) != mrOk) return false;
    form.SaveToOptions(options);
    return true;
}
