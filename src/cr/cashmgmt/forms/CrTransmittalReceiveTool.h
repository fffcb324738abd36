#pragma once
// "Receive Transmittal": the receiving department books the money of the
// transmittal chosen in cash management as one summary receipt of its own.
// The receipt must total the transmittal's amount. Save writes the receipt
// and marks the transmittal reconciled in one apply (refused when another
// user received or reconciled it first), offers to print the receipt and
// has the cash-management list read again. Cancel leaves nothing behind;
// while a receipt is being typed, Escape and the close box refuse with the
// entry windows' message instead of dropping it.
//
// The tool checks what it was opened on once it shows: the user's
// department must receive transmittals, and the current task must be the
// cash-management window with an open transmittal selected.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CRMRWDetailFrme.h"
#include "Money.h"
#include "QorSetControlEditMode.h"
#include "QorToolWindowFrm.h"

namespace Ui {
class CrTransmittalReceiveToolForm;
}
class IQorTransactionDateValidator;
class QAction;
class QLabel;
class QPushButton;
class QTextBrowser;
class TCRDeposit;
class TCRReceiptBusinessRules;
class TQorHtmlUtils;

inline constexpr const char* kCrReceiveToolHelp =
    "Use this tool to create a receipt for the department that sent the transmittal. This is optional and not "
    "necesarry to deposit the receipts that were included in the transmittal.";
inline constexpr const char* kCrReceiveToolNotReceiving =
    "To use the receive transmittal tool, preferences need to be set up to use transmittals and your default "
    "department must be set up to recieve transmittals.";
inline constexpr const char* kCrReceiveToolNotATransmittal =
    "To use the receieve transmittal tool, the selected item in cash managment must be a transmittal.";

// The receipt editor of the receipts window without its notes, ledger
// preview and deposit pages.
class TCRTransmittalReceiveToolDetailFrame : public TCRMRWDetailFrame {
    Q_OBJECT

public:
    explicit TCRTransmittalReceiveToolDetailFrame(QWidget* parent = nullptr);
};

class TCrTransmittalReceiveToolForm : public TKYSToolWindowForm {
    Q_OBJECT

public:
    explicit TCrTransmittalReceiveToolForm(QWidget* parent = nullptr);
    ~TCrTransmittalReceiveToolForm() override;

    // "cr_reconcile_transmittal".
    static bool MayOpen();

    TCRTransmittalReceiveToolDetailFrame* frameReceipt() const;
    QLabel* lblBankNameStr() const;
    QLabel* lblBankAccountCode() const;
    QLabel* lblDeptName() const;
    QLabel* lblCrdepositamount() const;
    QPushButton* btnSave() const;
    QPushButton* btnCancel() const;
    QTextBrowser* wbHelp() const;
    QAction* actNew;
    QAction* actSave;
    QAction* actCancel;

    TCRReceiptBusinessRules* Rules() const { return rules_.get(); }
    int32_t TransmittalId() const { return transmittalId_; }
    bool Editing() const { return editing_; }
    bool Saved() const { return saved_; }

    // What the tool was opened on (run once the window shows): false when
    // it refused and closed.
    bool CheckOpenedOn();
    // A new summary receipt of the transmittal's amount, editable.
    void actNewExecute();
    // Writes the receipt and the reconciled transmittal, prints, closes.
    void actSaveExecute();
    // Drops the unsaved receipt and closes.
    void actCancelExecute();

    // The date rule of the receipt (unset: the fiscal years).
    std::function<std::unique_ptr<IQorTransactionDateValidator>()> DateRule;

protected:
    void showEvent(QShowEvent* event) override;
    bool CloseQuery(int modalResult) override;

private:
    void takeTransmittal(TCRDeposit& deposit);
    void setEditing(bool editing);
    // The screens let go of the receipt.
    void releaseReceipt();
    void dropReceipt();
    void refuse(const char* message);

    std::unique_ptr<Ui::CrTransmittalReceiveToolForm> ui_;
    std::unique_ptr<TQorHtmlUtils> html_;
    std::unique_ptr<TQorSetControlEditMode> editMode_;
    std::unique_ptr<TCRReceiptBusinessRules> rules_;
    int32_t transmittalId_ = 0;
    qor::Money transmittalAmount_;
    bool editing_ = false;
    bool saved_ = false;
    bool checked_ = false;
};

// The main window's current task window, asked when the tool shows; the
// main window answers unless a test sets its own.
std::function<QWidget*()>& CrReceiveToolTaskWindowHook();

void RegisterCrTransmittalReceiveTool();
void UnregisterCrTransmittalReceiveTool();
