#pragma once
// The "Refresh Receipts" dialog: the progress of a refresh of open receipts
// (receipt counter, the receipt in hand) with the choice to refresh the
// transaction-code descriptions too. As a tool of the main window it
// refreshes every receipt not deposited or pending, of all departments and
// payment types; the refresh driver hands it its own selection.
//
// Cancel (or closing the window) while a pass runs stops after the receipt
// in hand. A failure ends the pass; the dialog closes and the error goes to
// the application's exception handler.
#include <exception>
#include <memory>

#include "KYSChildFrm.h"

namespace Ui {
class CRRefreshGLPreviewToolForm;
}
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TCRReceipt;
struct TCrRefreshSelection;

inline constexpr const char* kCrRefreshToolInstruction =
    "All receipts which have not been processed for deposit will have their "
    "g/l preview updated for any changes in "
    "the transaction codes or summary codes.";

class TCRRefreshGLPreviewToolForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TCRRefreshGLPreviewToolForm(QWidget* parent = nullptr);
    ~TCRRefreshGLPreviewToolForm() override;

    // Users with "cr_refresh_receipts" while the ledger is not posted per
    // receipt.
    static bool UserMayOpen();
    static bool MayOpen() { return UserMayOpen(); }

    // Shown without modality, both buttons off: refreshes and closes.
    void RunAutomatic(const TCrRefreshSelection& selection);
    // Shown modally: OK refreshes, Cancel closes.
    void RunWithConfirmation(const TCrRefreshSelection& selection);

    void btnOKClick();
    void btnCancelClick();

    const TCrRefreshSelection& Selection() const { return *selection_; }
    bool Running() const { return running_; }
    bool Refreshed() const { return refreshed_; }
    // Receipts committed by the last pass.
    int RefreshedCount() const { return refreshedCount_; }

    QLabel* lblInstr() const;
    QLabel* lblInfo() const;
    QLabel* Label1() const;
    QProgressBar* pgrRecord() const;
    QCheckBox* ckbUpdateTranCode() const;
    QPushButton* btnOK() const;
    QPushButton* btnCancel() const;

protected:
    // Closing during a pass is a cancel.
    bool CloseQuery(int modalResult) override;

private:
    void takeSelection(const TCrRefreshSelection& selection);
    // False when the pass failed (the dialog is closed and the error reported).
    bool runPass();
    void showProgress(int done, int count, const TCRReceipt& receipt);

    std::unique_ptr<Ui::CRRefreshGLPreviewToolForm> ui_;
    std::unique_ptr<TCrRefreshSelection> selection_;
    bool running_ = false;
    bool cancel_ = false;
    bool refreshed_ = false;
    int refreshedCount_ = 0;
};

void RegisterCrRefreshToolForms();
void UnregisterCrRefreshToolForms();
