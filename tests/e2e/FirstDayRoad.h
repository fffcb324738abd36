#pragma once
// The road of a new user's first day, walked through the program itself: an
// empty home folder, the program's own start-up, its windows driven with
// QTest and its modal questions answered by the scripted presenter, the
// database made by the new-database wizard and worked on as the wizard's
// user, and no SQL but the shipped example script, run through the
// program's own script runner.
//
// Each step is one stretch of the day that a clerk would walk in one go; it
// asserts what the clerk would see and leaves the program where the next
// step begins. A later stretch of the day is added as a further step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorScriptedDialogPresenter.h"
#include "TestSupport.h"

class QDialog;
class TCRMainForm;

namespace firstday {

class FirstDayRoad {
public:
    FirstDayRoad();
    ~FirstDayRoad();
    FirstDayRoad(const FirstDayRoad&) = delete;
    FirstDayRoad& operator=(const FirstDayRoad&) = delete;

    // --- The steps, in the order of the day ---------------------------------
    // The program's first start: the metadata database made, the welcome
    // dialog taken as it comes, the wizard with the user it offers, the
    // login as that user (VELNOR), the main window with his tasks.
    void FirstStart(const std::string& town);
    // File > Maintenance > Run SQL Script with the example ledger, the
    // backup before it included.
    void LoadExampleLedger();
    // Edit > Adjust Preferences, the cash-receipts accounts: Due To and Due
    // From in the example chart.
    void SetLedgerPreferences();
    // The counter as the tool windows set it up: the Treasurer's
    // department, the payment methods Cash and Check, the bank and its
    // account in the banks window, and the summary code of permits.
    void SetUpTheCounter();
    // Edit > Adjust Preferences, the workstation: the Treasurer's
    // department and Cash as the defaults of a new receipt.
    void SetWorkstationPreferences();
    // The codes and the payer: Manage Transaction Codes with the permit
    // code, the quick code of the counter, Manage Payers with a payer.
    void SetUpCodesAndPayer();
    // Manage Receipts: five receipts of the permit code, paid in cash, by
    // check and both, one with change; then one of them voided.
    void EnterTheDaysReceipts();
    // Reports > Process Deposits, the Cash Drawer Report printed to a PDF
    // file: its total is the day's takings, each receipt less its change.
    void PrintTheCashDrawerReport();
    void VoidAReceipt();
    // Process Deposits: the open receipts deposited to the bank account,
    // the slip printed to a PDF file from its preview; its text is kept.
    void ProcessTheDeposit();
    const std::string& SlipText() const { return slipText_; }
    // Cash Adjustments: the bank returned a deposited check; the receipt
    // is returned through the returned-item pages.
    void ReturnACheck();
    // Reports > Process Deposits, "Bank Deposit Report - Deposited" with
    // the returned receipt's status chosen too, in detail, printed to a PDF
    // file from its preview: its lines and totals add up.
    void PrintTheDepositReport();
    // Cash Management > Bank Reconciliation: the statement of the bank
    // account, every deposit cleared, a difference of 0, Finish.
    void ReconcileTheBank();
    // Every tool of the Tools list opened by a click and closed again.
    void OpenAndCloseEveryTool();
    // File > Exit, and the program started again: the login as VELNOR.
    void QuitAndStartAgain();
    // The books as the day left them: every ledger transaction balances by
    // fund, no receipt has nothing due.
    void CheckTheBooks();

    // --- The second desk ------------------------------------------------------
    // Edit > Adjust Preferences as VELNOR: the user CLERK1, then the group
    // CR_COUNTER with the rights to add and print receipts and CLERK1 in it;
    // each OK saves without a word.
    void GiveAClerkHisRights();
    // File > Open as CLERK1: the receipts are his, deposits and cash
    // management are not offered.
    void TheClerkLogsIn();
    // His first New is refused until his workstation has its defaults; he
    // sets them in his own preferences and saves a receipt.
    void TheClerkTakesAReceipt();
    // VELNOR again: Process Deposits deposits the clerk's receipt.
    void TheAdministratorDepositsTheClerksReceipt();
    // File > Import is shut while a receipt is typed; once it is saved,
    // Import QOR UB Receipts transfers the billing office's file, which is
    // then marked done.
    void ImportUtilityBillingReceipts();

    // --- What the steps share -------------------------------------------------
    TCRMainForm& MainWindow() { return *mainWindow_; }
    TQorScriptedDialogPresenter& Presenter() { return presenter_; }
    // The first column of every row of a query, joined with "|", read
    // through the program's own connection.
    std::string Read(const std::string& sql);
    // The texts of the messages the program showed since the last call.
    std::vector<std::string> TakeMessages();
    // The log file of the program.
    std::string LogText() const;

    // A click on the task or tool of that name in the main window's lists;
    // a tool runs as a modal window, worked by `work` and then closed with
    // its Close button.
    void OpenTask(const std::string& task);
    void UseTool(const std::string& tool, const std::function<void(QDialog&)>& work);

private:
    void startProgram();
    void queueLogin(const std::string& database, const std::string& user = "velnor");
    // File > Open, and the login as `user`.
    void LogInAs(const std::string& user);

    qortest::TempDir dir_;
    std::vector<std::unique_ptr<qortest::ScopedEnv>> environment_;
    std::string savedProgram_;
    std::string savedLog_;
    std::string town_;
    TQorScriptedDialogPresenter presenter_;
    std::unique_ptr<TScopedDialogPresenter> presenterScope_;
    std::unique_ptr<TCRMainForm> mainWindow_;
    size_t messagesSeen_ = 0;
    std::string slipText_;
};

}  // namespace firstday
