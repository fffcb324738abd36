/*
 * Declares the window class, two message texts and a register/unregister pair for a wizard that
 * enters bank credits and debits. The state of the entry sits in private members; whether one is
 * being entered, whether it falls in a prior year and its cycle code can be read from outside but
 * not set. Event handlers and control accessors are public, so other code can call them directly.
 * The generated page and the fund grid are only forward-declared and held by unique_ptr, which
 * keeps their definitions out of this header.
 */
#pragma once
// The cash adjustments wizard: a bank credit or a bank debit entered on the
// first page and saved by Finish (the window stays open for the next one).
// New starts an entry; Cancel drops it; closing is refused while entering.
#include <memory>
#include <string>

#include "KysWizardFrm.h"

namespace Ui {
class CRCatMainPage;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCrCashFundGrid;
class TIncCombo;
class TQORCalendarEdit;
class TQorGridView;

inline constexpr const char* kCrCatBankAccountFirst =
    "You must enter a bank account code before you may enter the g/l information.";
inline constexpr const char* kCrCatPriorYearQuestion =
    "This transaction will be recorded in a prior year, is this date correct?";

class TCRCatForm : public TKysWizardForm {
    Q_OBJECT

public:
    explicit TCRCatForm(QWidget* parent = nullptr);
    // Has to be defined where Ui::CRCatMainPage and TCrCashFundGrid are complete types, because
    // the unique_ptr members delete them there.
    ~TCRCatForm() override;

    // The right "cr_cash_adjustments".
    static bool MayOpen();

    bool Entering() const { return entering_; }
    bool PriorYear() const { return priorYear_; }
    const std::string& CycleCode() const { return cycleCode_; }

    void btnNewClick();
    void btnFinishClick();
    void btnCancelClick();
    void KindChanged();
    void cbBankAccountChange();
    void cbReasonCodeChange();
    void chkCreateGLClick();
    void RefreshState();
    bool CheckBankFundsSetUp(const std::string& bankAccountCode);
    bool BankAccountReady();
    bool CheckFiscalYearOfDate();
    void BackToStart();

    QRadioButton* rbBankCredit() const;
    QRadioButton* rbBankDebit() const;
    QRadioButton* rbReturnItem() const;
    TIncCombo* cbBankAccount() const;
    TQORCalendarEdit* dteTransactionDate() const;
    TIncCombo* cbReasonCode() const;
    QLineEdit* edtAmount() const;
    QLabel* lblDepartment() const;
    QLabel* lblAccount() const;
    QLabel* lblSubAccount() const;
    QCheckBox* chkCreateGL() const;
    TQorGridView* cxgFunds() const;
    // Dereferences grid_ without a test, so call it only once the grid exists, and don't keep the
    // reference longer than the form.
    TCrCashFundGrid& FundGrid() const { return *grid_; }
    QPushButton* btnNew() const { return btnNew_; }
    QPushButton* btnFinish() const;
    QPushButton* btnCancel() const;
    QPushButton* btnNext() const;

protected:
    bool CloseQuery(int modalResult) override;
    // Escape and the close box: refused while entering.
    void reject() override;
    void FormUpdateUIActionExecute() override;

private:
    void saveCreditOrDebit();
    void afterFinish();
    bool glPostingAllowed() const;
    void blankControls();

    std::unique_ptr<Ui::CRCatMainPage> page_;
    std::unique_ptr<TCrCashFundGrid> grid_;
    // Starts as null, and btnNew() returns it as it stands.
    QPushButton* btnNew_ = nullptr;
    QPushButton* finish_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* next_ = nullptr;
    std::string cycleCode_;
    bool entering_ = false;
    bool priorYear_ = false;
    bool cancelPressed_ = false;
    bool refreshing_ = false;
};

void RegisterCrCashAdjustmentsTool();
void UnregisterCrCashAdjustmentsTool();
