/*
 * Shows the funds of a bank account as grid rows with an amount and, if wanted, a balance, and
 * holds the helpers for cash amount boxes and warnings. An owner fills the rows from
 * CrCashFundsOf, switches editing with SetEditable, posts the open edit with Post and then reads
 * FundAt and AmountAt up to RowCount. Two optional callbacks, MayEdit and RemainingAmount, let it
 * restrict editing and propose amounts. The box helpers share one parser, so the text shown and
 * the amount used agree in whole cents.
 */
#include "CrCashFundGrid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <optional>

#include "CROptionBusinessRules.h"
#include "KysFundGridRows.h"
#include "QorAppendingGrid.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorGridView.h"
#include "QorWarningDialogFrm.h"
#include "StringList.h"

namespace {

// These handles tie the columns to the row's values and follow the order of the names given to
// Bind in the constructor; change both together.
constexpr int kCashGridFundHandle = 1;
constexpr int kCashGridAmountHandle = 2;
constexpr int kCashGridBalanceHandle = 3;

// The amount typed into a cash amount box; nothing when it is no amount.
std::optional<qor::Money> cashTypedAmount(const QLineEdit* edit)
{
    qor::Money amount;
    if (!TryTextToMoney(edit->text().trimmed().toStdString(), '.', amount)) return std::nullopt;
    return amount;
}

}  // namespace

// One grid row. It is a model with published properties so that the grid can read and write its
// fields by name; money crosses that border as a double.
class TCrCashFundRow : public TCustomModel {
public:
    static const ModelClass Class;
    std::string Fund;
    qor::Money Amount;
    qor::Money Balance;

    const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table = [] {
            TPropertyTable t;
            t.Add(MakeProp<TCrCashFundRow>(
                "Fund", TTypeKind::tkLString, "string",
                [](const TCrCashFundRow& m) { return QVariant(QByteArray::fromStdString(m.Fund)); },
                [](TCrCashFundRow& m, const QVariant& v) { m.Fund = v.toByteArray().toStdString(); }));
            // Captures the table by reference, which is fine as it runs only while the table is
            // built. The inner functions outlive it and therefore copy the field pointer.
            auto money = [&t](const char* name, qor::Money TCrCashFundRow::*field) {
                t.Add(MakeProp<TCrCashFundRow>(
                    name, TTypeKind::tkFloat, "Currency",
                    [field](const TCrCashFundRow& m) { return QVariant((m.*field).toDouble()); },
                    [field](TCrCashFundRow& m, const QVariant& v) {
                        m.*field = qor::Money::fromDouble(v.toDouble());
                    }));
            };
            money("Amount", &TCrCashFundRow::Amount);
            money("Balance", &TCrCashFundRow::Balance);
            return t;
        }();
        return table;
    }
};
const ModelClass TCrCashFundRow::Class{"TCrCashFundRow", &MakeModel<TCrCashFundRow>};

TCrCashFundGrid::TCrCashFundGrid(TQorGridView* view, const QString& prefix, bool withBalance, QWidget* focusTarget)
    : QObject(view), view_(view), rows_(std::make_unique<TKysFundGridRows>(TCrCashFundRow::Class))
{
    TQorGridColumn* fund =
        view->AddColumn(prefix + "_Fund", QStringLiteral("Bank Account Fund"), TQorGridEditorKind::Text, 150);
    fund->Binding = kCashGridFundHandle;
    fund->ReadOnly = true;
    TQorGridColumn* amount =
        view->AddColumn(prefix + "_Amount", QStringLiteral("Amount"), TQorGridEditorKind::Money, 120);
    amount->Binding = kCashGridAmountHandle;
    if (withBalance) {
        TQorGridColumn* balance =
            view->AddColumn(prefix + "_YTDBalance", QStringLiteral("YTD Balance"), TQorGridEditorKind::Money, 120);
        balance->Binding = kCashGridBalanceHandle;
        balance->ReadOnly = true;
    }
    view->ApplyColumns();
    view->SetNavigatorHints();
    rows_->Bind(*view, {"fund", "amount", "balance"}, this);
    // MayEdit is looked up when asked, not now, so an owner may assign it after construction. Left
    // unset, it adds no restriction.
    QorWireAppendingGrid(
        *view, Utils, focusTarget, this, [this] { return editable_; },
        [this] { return editable_ && (!MayEdit || MayEdit()); });
    connect(view, &TQorGridView::FocusedCellChanged, this, [this](int row, int column) { cellChanged(row, column); });
    SetEditable(false);
}

TCrCashFundGrid::~TCrCashFundGrid() = default;

// A single fund takes the whole amount, while several start at zero: 500.00 gives one row of
// 500.00, or two rows of 0.00 to be split by hand. Without a balance function the balances stay
// zero.
void TCrCashFundGrid::Fill(const TBBFundList& funds, qor::Money amountForOne,
                           const std::function<qor::Money(const std::string&)>& balance)
{
    rows_->Clear();
    for (const TBBFundEntry& entry : funds) {
        auto* row = rows_->Add<TCrCashFundRow>();
        row->Fund = entry.Code;
        if (funds.size() == 1) row->Amount = amountForOne;
        if (balance) row->Balance = balance(entry.Code);
    }
    rows_->Show();
}

void TCrCashFundGrid::Clear()
{
    rows_->Clear();
    rows_->Show();
}

int TCrCashFundGrid::RowCount() const
{
    return rows_->Count();
}

// The row goes on without a range check, here and in AmountAt, so callers must keep it from 0 to
// RowCount() - 1.
std::string TCrCashFundGrid::FundAt(int row) const
{
    return rows_->At<TCrCashFundRow>(row)->Fund;
}

qor::Money TCrCashFundGrid::AmountAt(int row) const
{
    return rows_->At<TCrCashFundRow>(row)->Amount;
}

void TCrCashFundGrid::SetAmountAt(int row, qor::Money amount)
{
    rows_->SetValue(row, kCashGridAmountHandle, QVariant(amount.toDouble()));
}

qor::Money TCrCashFundGrid::Total() const
{
    qor::Money sum;
    for (int i = 0; i < RowCount(); ++i) sum += AmountAt(i);
    return sum;
}

void TCrCashFundGrid::SetEditable(bool editable)
{
    editable_ = editable;
    Utils.ApplyEditMode(editable);
}

void TCrCashFundGrid::Post()
{
    view_->Post();
}

// Entering an amount cell, column 1, that is still zero fills in what the owner says is left. If
// RemainingAmount gives 40.00, an empty row becomes 40.00 and a row with 60.00 keeps its amount.
// Without the callback nothing is proposed.
void TCrCashFundGrid::cellChanged(int row, int column)
{
    if (!editable_ || column != 1 || row < 0 || row >= RowCount() || !RemainingAmount) return;
    if (AmountAt(row).isZero()) SetAmountAt(row, RemainingAmount());
}

// The list of several funds is used only when the shared checking option is on; with the option
// off, or without options, it is the account's own fund.
TBBFundList CrCashFundsOf(const TBBBankAccount& account)
{
    TBBFundList funds;
    const TCROption* options = CurrentCrOption();
    if (options && options->SharedCheckingAccntsYesBool())
        account.FillFundList(funds, true);
    else
        account.FillOwnFund(funds);
    return funds;
}

// No warnings means consent without a dialog. Otherwise only Yes accepts, so dismissing the
// question counts as a refusal.
bool CrCashAcceptWarnings(const qor::StringList& warnings)
{
    if (warnings.count() == 0) return true;
    TQORWarningDialogForm dialog;
    if (warnings.count() == 1) {
        dialog.ShowUserMessage(warnings[0] + "\nDo you wish to continue?");
    } else {
        std::string text = "One or more fields may not be filled out correctly.  Do you wish to continue?";
        for (int i = 0; i < warnings.count(); ++i) text += "\n" + warnings[i];
        dialog.ShowUserMessage(text);
    }
    dialog.SetDefaultAnswer(1);
    return DialogPresenter().ExecModal(dialog) == mrYes;
}

void CrCashSetUpAmountEdit(QLineEdit* edit)
{
    edit->setMaxLength(13);
    // The pattern has no minus sign, so a negative amount cannot be typed. It also accepts an
    // empty box, which matters because Qt sends editingFinished only for acceptable text. The
    // validator belongs to the edit and goes with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), edit));
    // Left with more decimals, the box shows the whole cents it gives.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        const std::optional<qor::Money> typed = cashTypedAmount(edit);
        if (!typed || *typed == typed->roundedToCents()) return;
        // Typed 12.348 becomes 12.35, is written as 12.3500 and loses its last two characters.
        // Text already in whole cents, such as 12.5, is not rewritten.
        const std::string cents = typed->roundedToCents().toString();  // the last two of four decimals are 0
        edit->setText(QString::fromStdString(cents.substr(0, cents.size() - 2)));
    });
}

// Rounds again by itself, so a caller gets whole cents even before the box has been left. Text
// that is no amount gives zero, just like a typed 0.
qor::Money CrCashAmountOf(const QLineEdit* edit)
{
    const std::optional<qor::Money> typed = cashTypedAmount(edit);
    return typed ? typed->roundedToCents() : qor::Money();
}
