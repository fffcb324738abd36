#pragma once
// The fund grid of the cash adjustments and cash transfers: one row per
// fund of a bank account with the amount the clerk spreads on it (and, for
// transfers, the fund's year-to-date balance). The fund column is
// read-only; the grid appends a row when entered empty and its navigator
// adds a row only after a non-blank one.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "BBBanks.h"
#include "Money.h"
#include "QorDevExGridUtils.h"

class QWidget;
class TQorGridView;
class TKysFundGridRows;

class TCrCashFundGrid : public QObject {
    Q_OBJECT

public:
    // `prefix` names the columns (prefix + "_Fund", "_Amount", "_YTDBalance").
    TCrCashFundGrid(TQorGridView* view, const QString& prefix, bool withBalance, QWidget* focusTarget);
    ~TCrCashFundGrid() override;

    // One row per fund; with exactly one fund its amount is `amountForOne`.
    void Fill(const TBBFundList& funds, qor::Money amountForOne,
              const std::function<qor::Money(const std::string&)>& balance = {});
    void Clear();
    int RowCount() const;
    std::string FundAt(int row) const;
    qor::Money AmountAt(int row) const;
    void SetAmountAt(int row, qor::Money amount);
    qor::Money Total() const;
    void SetEditable(bool editable);
    bool Editable() const { return editable_; }
    // Takes the open editor's value into its row.
    void Post();

    TQorDevExGridUtils Utils;
    // Asked before the grid takes an edit or a new row; false refuses it.
    std::function<bool()> MayEdit;
    // Moving into an "Amount" cell that holds 0 puts this value there.
    std::function<qor::Money()> RemainingAmount;

private:
    void cellChanged(int row, int column);

    TQorGridView* view_;
    std::unique_ptr<TKysFundGridRows> rows_;
    bool editable_ = false;
};

// The funds of the account as the grids list them: the account's fund list
// with shared checking accounts, else its own fund.
TBBFundList CrCashFundsOf(const TBBBankAccount& account);

class QLineEdit;
namespace qor {
class StringList;
}

// The warnings in the warning dialog, No the default: one with a line
// break and "Do you wish to continue?" after it, several under a heading.
// True for Yes (and when there is none).
bool CrCashAcceptWarnings(const qor::StringList& warnings);
// At most 13 characters: digits and one decimal point, no sign. The box
// holds whole cents, as the fund grid shows and stores them: a text with
// more decimals is rewritten as its amount when the box is left.
void CrCashSetUpAmountEdit(QLineEdit* edit);
// The edit's amount rounded to cents, halves away from zero; 0 for an
// empty or unreadable text.
qor::Money CrCashAmountOf(const QLineEdit* edit);

inline constexpr const char* kCrCashCloseRefused =
    "Cannot close the form when adding a record.  Please save or cancel your changes before closing the form";
