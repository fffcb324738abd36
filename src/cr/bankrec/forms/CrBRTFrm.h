#pragma once
// The bank reconciliation wizard: start or resume a reconciliation, enter
// the bank statement, mark the cleared deposits and checks, review the
// ledger side and finish. All data work goes through the window's own
// reconciliation manager; the window answers the manager's questions and
// lock messages. The lock is checked at every page change after the first,
// at every save, before a preview and at finish: a refused or lost lock
// leaves the page as it is and writes nothing.
#include <memory>
#include <string>

#include "KysWizardFrm.h"
#include "QorDateTime.h"

class QPushButton;
class TCRBankRecManager;
class TCrBRTStartFrame;
class TCrBRTBankFrame;
class TCrBRTReconcileFrame;
class TCrBRTReconcileGLFrame;
class TCrBRTReconcileSmryFrame;
class TQorFeatureLock;

inline constexpr const char* kCrBrtSaveBeforePreview =
    "The bank reconciliation must be saved before you may preview the report.  Do you wish to continue?";
inline constexpr const char* kCrBrtSaveBeforeClose =
    "Do you want to save your work before closing the bank reconciliation?";
inline constexpr const char* kCrBrtReportEntry = "ShowBankRecReport";

enum TCrBRTPage { brtMain = 0, brtBank = 1, brtReconcile = 2, brtGL = 3, brtSummary = 4 };

class TCrBRTForm : public TKysWizardForm {
    Q_OBJECT

public:
    explicit TCrBRTForm(QWidget* parent = nullptr);
    ~TCrBRTForm() override;

    // The right "cr_manage_bankrec".
    static bool MayOpen();

    TCRBankRecManager& Manager() const { return *manager_; }
    bool GLPageVisited() const { return glVisited_; }

    // The buttons' work.
    void SaveClick();
    void ViewReportClick();
    void FinishClick();
    // Saves when the lock is still held; false (after the ERROR box) when not.
    bool SaveWithLockCheck();
    // The report of the reconciliation in preview, or its template in the designer.
    void PreviewReport(int reconciliationKey);
    void OpenReportDesigner(int reconciliationKey);
    // The manager's lock messages: the first line, the result's lines, and
    // the ERROR box (result No) or the override warning (any other result).
    void ShowLockPrompt(TQorFeatureLock& sender, const std::string& bankAccountCode, qor::DateTime statementDate,
                        const std::string& holder, int& result);
    // The message of the lock prompt as shown.
    static std::string LockPromptText(const std::string& bankAccountCode, qor::DateTime statementDate,
                                      const std::string& holder, int result);

    TCrBRTStartFrame* StartFrame() const { return start_; }
    TCrBRTBankFrame* BankFrame() const { return bank_; }
    TCrBRTReconcileFrame* ReconcileFrame() const { return reconcile_; }
    TCrBRTReconcileGLFrame* GLFrame() const { return gl_; }
    TCrBRTReconcileSmryFrame* SummaryFrame() const { return summary_; }
    QPushButton* btnBack() const { return back_; }
    QPushButton* btnNext() const { return next_; }
    QPushButton* btnFinish() const { return finish_; }
    QPushButton* btnCancel() const { return cancel_; }
    QPushButton* btnFinishLater() const { return save_; }
    QPushButton* btnPreview() const { return preview_; }

protected:
    bool CloseQuery(int modalResult) override;
    void FormUpdateUIActionExecute() override;
    void BeforePageSwitch(QWidget* fromPage, QWidget* toPage) override;
    void AfterPageSwitch(QWidget* fromPage, QWidget* toPage) override;

private:
    QWidget* frameOfPage(int page) const;
    // The grids and totals shown again from the lines read after a save.
    void showAfterSave();
    void runReport(int reconciliationKey, const char* mode);

    std::unique_ptr<TCRBankRecManager> manager_;
    TCrBRTStartFrame* start_ = nullptr;
    TCrBRTBankFrame* bank_ = nullptr;
    TCrBRTReconcileFrame* reconcile_ = nullptr;
    TCrBRTReconcileGLFrame* gl_ = nullptr;
    TCrBRTReconcileSmryFrame* summary_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* preview_ = nullptr;
    bool glVisited_ = false;
    bool reconcileShown_ = false;
};

void RegisterCrBankRecTool();
void UnregisterCrBankRecTool();
