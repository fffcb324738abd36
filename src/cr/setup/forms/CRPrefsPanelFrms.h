#pragma once
// The cash-receipts preference panels: the user's receipt printing and
// endorsement (general), the user's printers, cash drawer and defaults
// (user configuration), both written to the user options when the dialog's
// OK applies them, and the organisation's options row (accounts), bound to
// the options rules of the preferences dialog. The user's own two panels are
// offered to users who may set up ("cr_setup") or add receipts
// ("cr_add_receipts"); the organisation's accounts only to "cr_setup".
#include <memory>

#include "KYSUIFrme.h"
#include "QorCategoryDetailPanelFrm.h"
#include "QorUIFrame.h"

namespace Ui {
class CRPrefsPanelGeneralFrame;
class CRPrefsPanelUserConfigFrame;
class CrPrefsPanelAccountsFrame;
}  // namespace Ui
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCRDepartment;
class TIncCombo;
class TQorSetControlEditMode;

// --- General -------------------------------------------------------------

class TCRPrefsPanelGeneralFrame : public TQORFrame {
    Q_OBJECT

public:
    explicit TCRPrefsPanelGeneralFrame(QWidget* parent = nullptr);
    ~TCRPrefsPanelGeneralFrame() override;

    void ShowUserOptions();
    void StoreUserOptions();
    void RefreshControls();
    void EnableEndorsementControls();
    // 0 (also an empty edit) becomes 1.
    void edtNbrreceiptstoprintBeforeExit();

    QLineEdit* edtNbrreceiptstoprint() const;
    TIncCombo* cbPrintreceiptoption() const;
    QLineEdit* edtEndorseAddnlText() const;
    QCheckBox* ckbEndorseReceivedChecksYnBool() const;
    QCheckBox* ckbEndorsePrintOrganization() const;
    QCheckBox* ckbEndorsePrintDepositorName() const;
    QCheckBox* ckbEndorsePrintBankName() const;
    QCheckBox* ckbEndorsePrintBankAccount() const;
    QCheckBox* ckbEndorsePrintDateTime() const;
    QCheckBox* ckbEndorsePrintReceiptNbr() const;
    QCheckBox* ckbShowAdvancedGLEntries() const;

private:
    std::unique_ptr<Ui::CRPrefsPanelGeneralFrame> ui_;
    std::unique_ptr<TQorSetControlEditMode> editMode_;
};

class TCrPrefsPanelGeneralForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    explicit TCrPrefsPanelGeneralForm(QWidget* ownerDialog = nullptr);
    static bool PanelPermits();
    void FormShow() override;
    void CommitPanel() override;
    TCRPrefsPanelGeneralFrame* Frame() const { return frame_; }

private:
    TCRPrefsPanelGeneralFrame* frame_;
};

// --- User configuration --------------------------------------------------

class TCRPrefsPanelUserConfigFrame : public TQORFrame {
    Q_OBJECT

public:
    explicit TCRPrefsPanelUserConfigFrame(QWidget* parent = nullptr);
    ~TCRPrefsPanelUserConfigFrame() override;

    void ShowUserOptions();
    // The default department stored is a department or none, never a text
    // that names none.
    void StoreUserOptions();
    void EnableDrawerControls();
    void cbCashDrawerTypeChange();
    void edtDLLPathFileNameButtonClick();
    // Opens the drawer with the choices on screen; the stored drawer
    // options are put back whatever happens.
    void btnTestClick();

    TIncCombo* cbReceiptPrinter() const;
    TIncCombo* cbEndorsementPrinter() const;
    TIncCombo* cbCashDrawerType() const;
    TIncCombo* cbDriverType() const;
    QLabel* lblDriverType() const;
    QLineEdit* edtDLLPathFileName() const;
    QPushButton* btnTest() const;
    TIncCombo* cbDepartment() const;
    TIncCombo* cbPaymentType() const;

private:
    // Writes the drawer choices on screen (type, driver or printer, DLL).
    void writeDrawerChoices();
    const TCRDepartment* heldDepartment() const;

    std::unique_ptr<Ui::CRPrefsPanelUserConfigFrame> ui_;
    std::unique_ptr<TQorSetControlEditMode> editMode_;
};

class TCRPrefsPanelUserConfigForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    explicit TCRPrefsPanelUserConfigForm(QWidget* ownerDialog = nullptr);
    static bool PanelPermits();
    void CommitPanel() override;
    TCRPrefsPanelUserConfigFrame* Frame() const { return frame_; }

private:
    TCRPrefsPanelUserConfigFrame* frame_;
};

// --- Accounts ------------------------------------------------------------

class TCrPrefsPanelAccountsFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCrPrefsPanelAccountsFrame(QWidget* parent = nullptr);
    ~TCrPrefsPanelAccountsFrame() override;

    void ApplyAccountLabels();
    void SetUpCombos();
    void ShowSharedCheckingState();
    bool AcceptsRules(TQORCustomBusinessRules* rules) override;

    TIncCombo* cbDuetoactivitycodeStr() const;
    TIncCombo* cbDuetoaccountcodeStr() const;
    QLineEdit* edtDuetosubacctcodeStr() const;
    TIncCombo* cbDuefromactivitycodeStr() const;
    TIncCombo* cbDuefromaccountcodeStr() const;
    QLineEdit* edtDuefromsubacctcodeStr() const;
    TIncCombo* cbCrClearingActivityCodeStr() const;
    TIncCombo* cbCrClearingAccountCodeStr() const;
    QLineEdit* edtCrClearingSubAcctCodeStrBlank() const;
    QLabel* lblSharedChecking() const;
    QRadioButton* ckbSharedCheckingAccntsYesBool() const;
    QRadioButton* ckbSharedCheckingAccntsNoBool() const;
    QRadioButton* rbPosttoGLViaReceipts() const;
    QRadioButton* rbPosttoGLViaDeposits() const;
    QRadioButton* rbPosttoGLNone() const;
    TIncCombo* cbDefaultDateOption() const;
    QRadioButton* rbUseTransmittalYesBool() const;
    QRadioButton* rbUseTransmittalNoBool() const;
    QLabel* lblActivityHeading() const;
    QLabel* lblAccountHeading() const;
    QLabel* lblSubHeading() const;

private:
    std::unique_ptr<Ui::CrPrefsPanelAccountsFrame> ui_;
};

class TCrPrefsPanelAccountsForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    explicit TCrPrefsPanelAccountsForm(QWidget* ownerDialog = nullptr);
    static bool PanelPermits();
    // Metadata of the bound controls, then the shared-checking state; the
    // dialog calls it again after binding the panel.
    void FormShow() override;
    TCrPrefsPanelAccountsFrame* Frame() const { return frame_; }

private:
    TCrPrefsPanelAccountsFrame* frame_;
};
