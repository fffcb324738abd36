#pragma once
// The cash transfer tool: money moved from one bank account to another,
// recorded as a transfer withdrawal and a transfer deposit in cash
// management and, when asked, as one ledger transaction spread over the
// funds of the to account. New starts an entry, Save records it (the window
// stays open for the next one), Cancel drops it.
#include <memory>
#include <string>

#include "QorToolWindowFrm.h"

namespace Ui {
class CrCTTForm;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class TCrCashFundGrid;
class TIncCombo;
class TQORCalendarEdit;
class TQorGridView;

inline constexpr const char* kCrCttIntroduction =
    "The Cash Transfer tool is used to transfer funds between bank accounts. An entry in cash management will be made "
    "as well as an optional g/l transaction. Transfers between funds in the same bank account should be done using "
    "G/L instead of this tool.";
inline constexpr const char* kCrCttFromToFundsMissing = "From/To Bank Account Funds must be setup.";
inline constexpr const char* kCrCttFromFundsMissing = "From Bank Account Funds must be setup.";
inline constexpr const char* kCrCttToFundsMissing = "To Bank Account Funds must be setup.";

class TCrCTTForm : public TKYSToolWindowForm {
    Q_OBJECT

public:
    explicit TCrCTTForm(QWidget* parent = nullptr);
    ~TCrCTTForm() override;

    // The right "cr_transfer_cash".
    static bool MayOpen();

    bool Entering() const { return entering_; }
    // The introduction's page as loaded into the browser.
    const QString& IntroductionHtml() const { return introHtml_; }

    void btnNewClick();
    void btnSaveClick();
    void btnCancelClick();
    void cbFromAccountChange();
    void cbFromFundChange();
    void cbToAccountChange();
    void chkCreateGLClick();
    void edtAmountExit();
    void SyncTransferFunds();
    void RefreshState();

    TIncCombo* cbFromAccount() const;
    TIncCombo* cbToAccount() const;
    TIncCombo* cbFromFund() const;
    TQORCalendarEdit* dteTransferDate() const;
    QLineEdit* edtAmount() const;
    QLineEdit* edtFromBalance() const;
    QLineEdit* edtToBalance() const;
    QLabel* lblError() const;
    QLabel* lblYTDBalance() const;
    QCheckBox* chkCreateGL() const;
    TQorGridView* cxgFunds() const;
    TCrCashFundGrid& FundGrid() const { return *grid_; }
    QTextBrowser* brwIntroduction() const;
    QPushButton* btnNew() const;
    QPushButton* btnSave() const;
    QPushButton* btnCancel() const;

protected:
    bool CloseQuery(int modalResult) override;
    void FormUpdateUIActionExecute() override;

private:
    void setUpFromFunds();
    // The from account's one fund is chosen; with several, none.
    void chooseOnlyFromFund();
    void refillGrid();
    void blankControls();

    std::unique_ptr<Ui::CrCTTForm> ui_;
    std::unique_ptr<TCrCashFundGrid> grid_;
    QString introHtml_;
    bool entering_ = false;
};

// Asks for the funds of a bank account without cash-account funds and
// stores them (in a model heap of their own); true when the account has
// funds afterwards or the code is blank, false for an unknown account or
// when the clerk declined. `setUpNow` tells whether funds were stored just
// now, so that a window builds again what it built of none.
bool CrCashCheckBankFundsSetUp(const std::string& bankAccountCode, bool* setUpNow = nullptr);

void RegisterCrCashTransferTool();
void UnregisterCrCashTransferTool();
