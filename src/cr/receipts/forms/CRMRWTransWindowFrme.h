#pragma once
// The distribution rows of one receipt line that the clerk types when its
// transaction code leaves the split to the receipt: summary code, debit and
// credit account, amount and reporting category. A row is checked before it
// is posted; the whole grid is checked before OK (at least one row, one
// fiscal cycle, shared-checking funds); the rows with an amount become the
// line's distributions.
#include <QPointer>
#include <memory>
#include <string>

#include "Money.h"
#include "QorComboList.h"
#include "QorDevExGridUtils.h"
#include "QorUIFrame.h"

namespace Ui {
class CRMRWTransWindowFrame;
}
class TCRReceipt;
class TCrReceiptDetailEntry;
class TQORBusinessRules;
class TQORCXGDataSource;
class TQorGridView;
class TCrTransWindowRows;

inline constexpr const char* kCrTransWindowNoRows =
    "You must enter at least one line in the grid before you may save this window.";
inline constexpr const char* kCrTransWindowCycles = "All entries in the transaction window must be in the same cycle.";

// Grid columns, in order.
enum TCrTransWindowColumn { twColSummaryCode = 0, twColDebitNbr, twColCreditNbr, twColAmount, twColReportingCat };

class TCRMRWTransWindowFrame : public TQORUIFrame, public IQorComboReloadListener {
    Q_OBJECT

public:
    explicit TCRMRWTransWindowFrame(QWidget* parent = nullptr);
    ~TCRMRWTransWindowFrame() override;

    TCRReceipt* Receipt() const { return receipt_; }
    void SetReceipt(TCRReceipt* receipt) { receipt_ = receipt; }
    const std::string& BankAccountCode() const { return bankAccountCode_; }
    void SetBankAccountCode(std::string code) { bankAccountCode_ = std::move(code); }
    TCrReceiptDetailEntry* DetailLine() const { return line_; }
    void SetDetailLine(TCrReceiptDetailEntry* line) { line_ = line; }
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }
    void SetFocusAfterGrid(QWidget* control);

    // The summary codes of the receipt's department and the bank account,
    // the reporting categories and the ledger accounts.
    void LoadCombos();
    void ComboSourceChanged(const IQorTableObserver& observer) override;
    // One row per distribution of the line (per-receipt deposit accounts in
    // place of the accounts when the ledger is posted per receipt).
    void LoadRows();
    // The line's distributions from the rows with an amount.
    void SaveRows();
    // The sum of the amounts of all rows.
    qor::Money RowsTotal() const;
    // Raises one EQorSimpleOrDetailException with every message.
    void CheckRowBeforePost(int row);
    void CheckBeforeClose();
    bool RowIsBlank(int row) const;
    // The grid's pending row is posted; false when it was refused.
    bool PostPendingRow();
    // The drop-down of an account column opens on the item of the cell's account.
    void AccountPopup(int column, QWidget& editor);

    TQorGridView* cxgCrReceiptDetailDistEntries() const;
    TQorDevExGridUtils& GridUtils() { return gridUtils_; }
    // Row values as the grid shows them (tests and the editor).
    std::string CellText(int row, int column) const;
    int RowCount() const;

private:
    void focusedCellChanged(int row, int column);
    void summaryCodeEntered(int row);
    bool returned() const;

    std::unique_ptr<Ui::CRMRWTransWindowFrame> ui_;
    std::unique_ptr<TCrTransWindowRows> rows_;
    std::unique_ptr<TQORBusinessRules> rules_;
    TQORCXGDataSource* source_ = nullptr;
    TQorDevExGridUtils gridUtils_;
    TCRReceipt* receipt_ = nullptr;
    TCrReceiptDetailEntry* line_ = nullptr;
    std::string bankAccountCode_;
    bool readOnly_ = false;
    bool listening_ = false;
    int lastColumn_ = -1;
};
