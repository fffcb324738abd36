#pragma once
// The detail of one bank in the banks window: the bank's own fields (bound
// to the bank rules by control name), its direct-deposit data, and the list
// and the detail of its bank accounts. The bank-account fields are not bound:
// the frame moves them between the controls and the selected (or new)
// account itself, keeps the account's fund list in step with the fund combo,
// and asks the shared-cash-account and change questions before a save.
//
// Account modes: 0 no account change, 1 the selected account is edited,
// 2 a new account is entered.
#include <memory>
#include <string>

#include "BBBankAccountFundsDialogs.h"
#include "BBBanks.h"
#include "KYSUIFrme.h"
#include "QorSetControlEditMode.h"

namespace Ui {
class BBBanksFrame;
}
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class QFrame;
class TBBBankBusinessRules;
class TIncCombo;
class TQORCalendarEdit;
class TQORCurrencyEdit;
class TQORRollout;
class TQORCustomBusinessRules;
class QCheckBox;

class TBBBanksFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TBBBanksFrame(QWidget* parent = nullptr);
    ~TBBBanksFrame() override;

    // Captions of the ledger-account parts for the open database's flavour.
    void LoadLabels();
    static bool SupportsRules(const TQORCustomBusinessRules* rules);
    // The bank rules the window has bound (null when none).
    void SetBankRules(TBBBankBusinessRules* rules) { rules_ = rules; }
    TBBBankBusinessRules* BankRules() const { return rules_; }
    // Lists the bank's accounts (expanding the list) while no account is
    // being changed.
    void RefreshControlMetadata(QObject* sender) override;
    void SwitchEditMode(bool editable);
    void SetFocusToFirstControl();

    void lvToolDblClick();
    void DetailRolloutCollapse();
    void DetailRolloutExpand();
    void btnNewBankAccountClick();
    void btnEditBankAccountClick();
    void SetAccountMode(int mode);
    int AccountMode() const { return accountMode_; }
    void EnableFund(bool editing);
    void ckbAgencyFundClick();
    void btnCashAccountFundsClick();
    void cbFundEnter();
    void cbFundChange();
    void ShowAccountDetail();
    // Moves the account fields into the selected or new account and checks
    // it; its messages go to the bank rules' BankAccountMessages.
    void SaveAccount();
    // The shared-cash-account question and, for an edited account, the four
    // change warnings; a No to any makes the answer false.
    bool CanSave();
    std::string DefaultAccount() const;
    std::string DefaultSubaccount() const;

    // The account model of the selected list row (null without one).
    TBBBankAccount* SelectedAccount() const;
    // The new-account model made by the first save of a new account.
    TBBBankAccount* NewAccount() const { return newAccount_; }
    TBankFundFormOptions& FundOptions() { return fundOptions_; }
    std::vector<std::string> FundCodes() const;

    TQORRollout& DetailRollout() const { return *detailRollout_; }

    QFrame* pnlBanks;
    QFrame* pnlDirectDeposit;
    QFrame* pnlBankAccounts;
    QFrame* pnlLastReconcile;
    QWidget* pnlAccountFields;
    QLabel* lblBankID;
    QLabel* lblFund;
    QLabel* lblDepartment;
    QLabel* lblAccount;
    QLabel* lblSubAccount;
    QLineEdit* edtName;
    QLineEdit* edtRoutingNumber;
    QLineEdit* edtDirectDepNbr;
    QLineEdit* edtDirectDepName;
    QLineEdit* edtDirectDepCheckDigit;
    QLineEdit* edtBankAccountCode;
    QLineEdit* edtBankAccountNumber;
    QLineEdit* edtNextCheckNbr;
    QLineEdit* edtSubAccount;
    TIncCombo* cbFund;
    TIncCombo* cbDepart;
    TIncCombo* cbAccount;
    QCheckBox* ckbActiveYnBool;
    QCheckBox* ckbAgencyFund;
    TQORCalendarEdit* edtLastReconcileDate;
    TQORCurrencyEdit* edtLastReconcileBalance;
    QPushButton* btnNewBankAccount;
    QPushButton* btnEditBankAccount;
    QPushButton* btnCashAccountFunds;
    QTreeWidget* lvTool;
    QMenu* PopupMenu1;
    QAction* pmDeleteBankAccount;

signals:
    void DetailRolloutCollapsed();
    void DetailRolloutExpanded();

private:
    // Asks a question the bank-account rules returned (warning, Yes/No);
    // false for No.
    static bool askedYes(const std::string& question);

    std::unique_ptr<Ui::BBBanksFrame> ui_;
    TQorSetControlEditMode editMode_;
    TBankFundFormOptions fundOptions_;
    TBBBankBusinessRules* rules_ = nullptr;
    TQORRollout* detailRollout_;
    bool loading_ = false;
    int accountMode_ = 0;
    TBBBankAccount* newAccount_ = nullptr;
    std::string enteredFund_;
    TBBBankAccount::CashAccountTable cashAccounts_;
};
