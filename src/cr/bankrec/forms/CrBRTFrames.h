#pragma once
// The five pages of the bank reconciliation wizard. Each frame keeps the
// wizard's reconciliation manager (set by its ShowPage), shows the
// manager's data and stores the clerk's input back into it. Frames whose
// page is checked before the wizard moves forward implement
// ICrBRTFrameValidator: CheckPage raises every message of the page at once.
#include <QStringList>
#include <memory>
#include <string>

#include "KYSUIFrme.h"
#include "Money.h"

namespace Ui {
class CrBRTStartFrame;
class CrBRTBankFrame;
class CrBRTReconcileFrame;
class CrBRTReconcileGLFrame;
class CrBRTReconcileSmryFrame;
}  // namespace Ui
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCRBankRecManager;
class TCrBRTClickLabel;
class TCrBRTGridModel;
class TIncCombo;
class TQORCalendarEdit;
class TQORCurrencyEdit;
class TQorGridView;

inline constexpr const char* kCrBrtDeleteQuestion = "Are you sure you wish to delete this bank reconciliation?";
inline constexpr const char* kCrBrtResumeFirst = "You must select a Bank Account to resume.";
inline constexpr const char* kCrBrtBankAccountFirst = "You must enter a bank account before you may continue.";
inline constexpr const char* kCrBrtStatementDateFirst = "You must enter a statement date before you may continue.";
inline constexpr const char* kCrBrtAdjustingDescription = "Adjusting Entry from Bank Reconciliation";

class ICrBRTFrameValidator {
public:
    virtual ~ICrBRTFrameValidator() = default;
    // Raises the page's messages together (EQorSimpleOrDetailException).
    virtual void CheckPage() = 0;
};

// A difference label: the amount as currency text, red unless it is zero,
// then green.
void CrBrtShowDifference(QLabel* label, qor::Money difference);

class TCrBRTStartFrame : public TKYSUIFrame, public ICrBRTFrameValidator {
    Q_OBJECT

public:
    explicit TCrBRTStartFrame(QWidget* parent = nullptr);
    ~TCrBRTStartFrame() override;
    using TKYSUIFrame::RefreshControls;

    void ShowPage(TCRBankRecManager* manager);
    void RefreshControls();
    void CheckPage() override;
    void StorePage();
    // The navigator's Delete: asks, then deletes the focused reconciliation.
    void DeleteFocused();
    // The key of the focused row; 0 without one.
    int FocusedKey() const;

    QRadioButton* rbStartNew() const;
    QRadioButton* rbResume() const;
    TQorGridView* cxgSavedRecs() const;
    TCrBRTGridModel& SavedRecs() const { return *saved_; }

signals:
    // A double click on a filled grid: the wizard moves on as Next does.
    void DoubleClicked();

private:
    void fillGrid();

    std::unique_ptr<Ui::CrBRTStartFrame> ui_;
    TCrBRTGridModel* saved_;
    TCRBankRecManager* manager_ = nullptr;
};

class TCrBRTBankFrame : public TKYSUIFrame, public ICrBRTFrameValidator {
    Q_OBJECT

public:
    explicit TCrBRTBankFrame(QWidget* parent = nullptr);
    ~TCrBRTBankFrame() override;
    using TKYSUIFrame::RefreshControls;

    void ShowPage(TCRBankRecManager* manager);
    void RefreshControls();
    void CheckPage() override;
    // Takes the lock when it must and offers the clearing of old checks;
    // false keeps the wizard on this page.
    bool MayLeavePage();
    void StorePage();
    // The combo's list closed: another account begins a new reconciliation.
    void BankAccountChosen();
    bool PageErrors() const { return pageErrors_; }

    TIncCombo* cbBankAccount() const;
    TQORCalendarEdit* dteStatementDate() const;
    TQORCurrencyEdit* edtStartingBalance() const;
    TQORCurrencyEdit* edtEndingBalance() const;

signals:
    // The reconciliation was begun or dropped: the wizard's buttons follow.
    void ReconciliationChanged();

private:
    std::unique_ptr<Ui::CrBRTBankFrame> ui_;
    TCRBankRecManager* manager_ = nullptr;
    std::string shownBankAccount_;
    bool pageErrors_ = false;
};

class TCrBRTReconcileFrame : public TKYSUIFrame, public ICrBRTFrameValidator {
    Q_OBJECT

public:
    explicit TCrBRTReconcileFrame(QWidget* parent = nullptr);
    ~TCrBRTReconcileFrame() override;

    void ShowPage(TCRBankRecManager* manager);
    void CheckPage() override {}
    void StorePage();
    void ShowTotals();
    void SelectAllWithdrawals(bool select);
    void SelectAllDeposits(bool select);

    TQorGridView* cxgWithdrawals() const;
    TQorGridView* cxgDeposits() const;
    TCrBRTGridModel& Withdrawals() const { return *withdrawals_; }
    TCrBRTGridModel& Deposits() const { return *deposits_; }
    TCrBRTClickLabel* lblSelectAllWithdrawals() const;
    TCrBRTClickLabel* lblUnselectAllWithdrawals() const;
    TCrBRTClickLabel* lblSelectAllDeposits() const;
    TCrBRTClickLabel* lblUnselectAllDeposits() const;
    QLabel* lblDifferenceAmt() const;
    QLabel* lblClearedBalanceAmt() const;
    QLabel* lblWithdrawalsFooter() const;
    QLabel* lblDepositsFooter() const;

signals:
    // A mark changed: the wizard's Finish follows the difference.
    void TotalsChanged();

private:
    void withdrawalToggled();
    void depositToggled();

    std::unique_ptr<Ui::CrBRTReconcileFrame> ui_;
    TCrBRTGridModel* withdrawals_;
    TCrBRTGridModel* deposits_;
    TCRBankRecManager* manager_ = nullptr;
};

class TCrBRTReconcileGLFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCrBRTReconcileGLFrame(QWidget* parent = nullptr);
    ~TCrBRTReconcileGLFrame() override;

    void ShowPage(TCRBankRecManager* manager);
    void StorePage();

    QCheckBox* chkIncludeSubAccounts() const;
    TQorGridView* cxgAccounts() const;
    TCrBRTGridModel& Accounts() const { return *accounts_; }
    QLabel* lblGLDifferenceAmt() const;
    QLabel* lblGLBalanceAmt() const;

private:
    std::unique_ptr<Ui::CrBRTReconcileGLFrame> ui_;
    TCrBRTGridModel* accounts_;
    TCRBankRecManager* manager_ = nullptr;
};

class TCrBRTReconcileSmryFrame : public TKYSUIFrame, public ICrBRTFrameValidator {
    Q_OBJECT

public:
    explicit TCrBRTReconcileSmryFrame(QWidget* parent = nullptr);
    ~TCrBRTReconcileSmryFrame() override;

    void ShowPage(TCRBankRecManager* manager);
    void CheckPage() override {}
    void StorePage();
    bool FinishAllowed() const;

    QCheckBox* chkPrintReport() const;
    QPushButton* btnEditReport() const;
    TIncCombo* cbAdjustAccount() const;
    QLineEdit* edtAdjustDescription() const;
    QLabel* lblSmryDifferenceAmt() const;

signals:
    void EditReportClicked();

private:
    std::unique_ptr<Ui::CrBRTReconcileSmryFrame> ui_;
    TCRBankRecManager* manager_ = nullptr;
};
