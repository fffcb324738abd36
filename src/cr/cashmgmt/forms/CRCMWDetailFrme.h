#pragma once
// The deposit detail of the cash-management window: the deposit's header
// labels (bound by name), and on three pages its receipts, its ledger
// transactions with the entries of the focused one, and for a received
// transmittal what was received. The grids only show; money cells of
// "$0.00" stay empty. A double-click on a receipt opens it in the receipts
// window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "KYSUIFrme.h"

namespace Ui {
class CRCMWDetailFrame;
}
class QPushButton;
class TCRDeposit;
class TCustomModels;
class TQORCXGDataSource;
class TQorGridView;
class TQorPageControl;

// Opens a window as a secondary form of the main window with a key filter
// (the receipts window for a double-clicked receipt). Unset, the main window
// does it; tests set their own to see the call.
std::function<void(const std::string& className, const std::string& keyFilter)>& CrShowSecondaryWindowHook();

class TCRCMWDetailFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCRCMWDetailFrame(QWidget* parent = nullptr);
    ~TCRCMWDetailFrame() override;

    TQorPageControl* pgcDeposit() const;
    QWidget* tbsReceipts() const;
    QWidget* tbsGLTran() const;
    QWidget* tbsTransmittal() const;
    TQorGridView* cxgvDepositReceipts() const;
    TQorGridView* cxgvGLTrans() const;
    TQorGridView* cxgvGLTrxEntries() const;
    TQorGridView* cxgvReconciledTransmittalInfo() const;
    QPushButton* btnPrintTransmittalReceipt() const;

    // The grids show the deposit's lists (none: empty grids); the
    // "Transmittal" page only for a received transmittal.
    void ShowDeposit(TCRDeposit* deposit);
    TCRDeposit* Deposit() const { return deposit_; }
    // The receipt id of the focused receipts row; -1 without one.
    int32_t FocusedReceiptId() const;
    // Focuses the ledger transaction of the focused receipt (by its number
    // as the reference), else the first, and loads its entries.
    void tbsGLTranShow();
    // The entries of that transaction row (-1: none) into the entries grid.
    void LoadLedgerEntries(int row);
    // A cell's text as the grid shows it.
    static QString CellText(TQorGridView* grid, int row, int column);
    void btnPrintTransmittalReceiptClick();
    void ReceiptsDoubleClick(int row);

private:
    TQORCXGDataSource* sourceFor(TQorGridView* grid, TCustomModels* collection);

    std::unique_ptr<Ui::CRCMWDetailFrame> ui_;
    TCRDeposit* deposit_ = nullptr;
    TCustomModels* entries_ = nullptr;
};
