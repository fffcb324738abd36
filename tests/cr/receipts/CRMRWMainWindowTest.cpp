// The receipts window as the main window's task while the clerk types a
// receipt: a dialog opened through the main window's menus (the
// utility-billing import here) neither moves the window off the receipt nor
// reloads it, so the receipt saved afterwards is stored as typed and the
// receipt saved before it stays as it was.
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <filesystem>
#include <iostream>
#include <set>

#include "CRCMWQuickSearchFrm.h"
#include "CRImportDOSUBFrm.h"
#include "CRImportDataFrme.h"
#include "CRMCWQuickSearchFrm.h"
#include "CRMRWPayerFrme.h"
#include "CRMTWFrm.h"
#include "CRMainFrm.h"
#include "CRProcessDeposits.h"
#include "CRProgramRegistration.h"
#include "CRSummaryCodes.h"
#include "CrPDWQuickSearchFrm.h"
#include "CrReceiptsWindowTest.h"
#include "CrTyping.h"
#include "QorControls.h"
#include "QorFormCore.h"
#include "QorFormatSettings.h"
#include "QorFrameworkWindows.h"
#include "QorIbxDM.h"
#include "QorWelcome3Frm.h"
#include "QorWizardPages.h"

namespace {

using crtest::CrMoney;
using crtest::CrReceiptsWindow;
using crtest::kCrMrwAllRights;

class CrReceiptsWindowInTheMainWindow : public CrReceiptsWindow {
protected:
    CrReceiptsWindowInTheMainWindow()
        : home_("HOME", dir_.file("home")), config_("XDG_CONFIG_HOME", dir_.file("config"))
    {
    }
    void SetUp() override
    {
        CrReceiptsWindow::SetUp();
        RegisterCrImportDOSUBForm();
        // The connection module is the main window's, which frees it.
        (new TQorIbxDataModule())->IBDatabase.connect(db.params());
        std::filesystem::create_directories(dir_.file("home/ub/data"));
        qortest::writeFile(
            dir_.file("home/ub/data/crrcpts.asc"),
            "A1\t12/1/2026\t12/2/2026\t90.00\tSMITH, JOHN\t12 Main St\t\tTown\tOH\t44000\t100.00\t0\t\t\t"
            "NONE\tWater bill\t90.00\r\n");
        main_ = std::make_unique<TCRMainForm>();
        // The storage is open on the test's database: the start-up's login
        // belongs to the login tests.
        TQorFormCore::Of(main_.get())->FormStartupAction()->setEnabled(false);
        main_->resize(1280, 800);
        main_->show();
    }
    // The receipts window as the main window's task, for a user given his rights.
    void openTask()
    {
        main_->ShowTaskWindow("TCRMRWForm");
        form = dynamic_cast<TCRMRWForm*>(main_->TaskWindow());
        ASSERT_NE(form.data(), nullptr);
        QApplication::processEvents();
    }
    // Receipt B of `payer` (2.00) typed after A, `road` taken over the main
    // window or the receipts window, then B saved: the road left the window
    // on B with B's rules, and B is stored once with its number (`number`),
    // line and bank row, A as it was.
    void takeRoadWhileBTyped(const std::string& payer, int number, const std::function<void()>& road)
    {
        ASSERT_NO_FATAL_FAILURE(typeReceipt(payer.c_str(), "2.00"));
        ASSERT_EQ(main_->EditMode, 2);
        TCRReceiptBusinessRules* rules = form->ReceiptRules();
        const int b = receipt().CrReceiptId();
        road();
        ASSERT_TRUE(main_->DatabaseConnected());
        ASSERT_EQ(main_->TaskWindow(), form.data());
        ASSERT_EQ(form->ReceiptRules(), rules);
        EXPECT_EQ(receipt().CrReceiptId(), b);
        EXPECT_EQ(receipt().CustomerName(), payer);
        EXPECT_EQ(main_->EditMode, 2);
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        EXPECT_EQ(storedReceipt(payer),
                  "1 " + std::to_string(number) + " 2.0000 2.0000 status 3 lines 1 banks 1 2.0000");
        EXPECT_EQ(storedReceipt("Alpha Payer"), kAlphaStored);
    }
    void TearDown() override
    {
        main_.reset();
        UnregisterFormClass("TCRImportDOSUBForm");
        CrReceiptsWindow::TearDown();
    }
    qortest::ScopedProgramOptions program_;
    qortest::ScopedEnv home_;
    qortest::ScopedEnv config_;
    qor::ScopedFormatSettings settings_{qor::FormatSettings{}};
    std::unique_ptr<TCRMainForm> main_;
};

// Receipt A saved, B half typed, File > Import > Import QOR UB Receipts run
// to its transfer and refused, the wizard cancelled, B saved.
TEST_F(CrReceiptsWindowInTheMainWindow, AnImportRefusedWhileAReceiptIsTypedLeavesBothReceiptsAsTheClerkSavedThem)
{
    std::vector<std::string> rights = kCrMrwAllRights;
    rights.push_back("cr_import_ub");
    rights.push_back("sy_admin_auth");
    qortest::UserWithRights clerk(db, "clerk", rights);
    ASSERT_NO_FATAL_FAILURE(openTask());
    ASSERT_NO_FATAL_FAILURE(saveAlphaAndTypeBravo());
    const int b = receipt().CrReceiptId();
    EXPECT_EQ(main_->EditMode, 2);
    EXPECT_FALSE(main_->actImportUB->isEnabled()) << "no import while a receipt is typed";
    EXPECT_FALSE(main_->CRFileConvertDOSDataAction->isEnabled());

    // The menu item as it stood before: the import's own refusal is the
    // second line of defence, and the main window's dialog scope around it
    // leaves the receipt alone.
    main_->actImportUB->setEnabled(true);
    std::string refusal;
    presenter.QueueDialog([&](QDialog& d) {
        auto& wizard = dynamic_cast<TCRImportDOSUBForm&>(d);
        wizard.frameImport()->rbTransfer()->setChecked(true);
        wizard.NextButton()->click();
        SelectIncComboKey(*wizard.cbCycleCode(), "01");
        // The refusal, shown by the exception dialog.
        presenter.QueueDialog([&](QDialog& shown) {
            for (auto* text : shown.findChildren<QPlainTextEdit*>()) refusal += text->toPlainText().toStdString();
        });
        wizard.NextButton()->click();
        EXPECT_EQ(wizard.ActivePage()->objectName(), "tbsImport");
        EXPECT_EQ(wizard.lblImporting()->text(), "The import was refused.  Nothing was imported.");
        EXPECT_FALSE(wizard.NextButton()->isEnabled());
        EXPECT_TRUE(wizard.BackButton()->isEnabled());
        EXPECT_TRUE(wizard.CancelButton()->isEnabled());
        qortest::saveScreenshot(wizard, "cr_import_dosub_refused");
        // Back leads to the defaults for another run; the clerk cancels.
        wizard.BackButton()->click();
        EXPECT_EQ(wizard.ActivePage()->objectName(), "tbsDefaults");
        EXPECT_EQ(wizard.lblImporting()->text(), "Importing DOS UB Receipts....");
        wizard.CancelButton()->click();
    });
    main_->actImportUB->trigger();
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    EXPECT_EQ(refusal, kCrMrwReceiptBeingEntered);
    EXPECT_EQ("0", Count("CR_RECEIPTS where CUSTOMER_NAME = 'SMITH, JOHN'"));

    // The window is still on receipt B, with B's rules and numbers.
    ASSERT_NE(form->ReceiptRules(), nullptr);
    EXPECT_EQ(receipt().CrReceiptId(), b);
    EXPECT_EQ(receipt().CustomerName(), "Bravo Payer");
    EXPECT_EQ(receipt().AmountDue(), CrMoney("2.00"));
    EXPECT_EQ(form->RollupMode(), 2);
    ASSERT_NO_FATAL_FAILURE(saveBravoAndExpectBothAsSaved());
    EXPECT_EQ("2", Count("CR_RECEIPTS"));
    EXPECT_TRUE(main_->actImportUB->isEnabled()) << "the import is back once the receipt is saved";
}

// An import finished over the receipts list with the refresh of its
// receipts: the refresh's own tool comes after the import's apply let go of
// the rows the list showed, and the list comes back on its receipt without
// a word.
TEST_F(CrReceiptsWindowInTheMainWindow, AnImportFinishedOverTheListRefreshesItsReceiptsAndTheListKeepsItsPlace)
{
    std::vector<std::string> rights = kCrMrwAllRights;
    rights.push_back("cr_import_ub");
    qortest::UserWithRights clerk(db, "clerk", rights);
    ASSERT_NO_FATAL_FAILURE(openTask());
    ASSERT_NO_FATAL_FAILURE(typeReceipt("Alpha Payer", "10.00"));
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);
    ASSERT_NE(form->ReceiptRules(), nullptr);
    ASSERT_EQ(receipt().CustomerName(), "Alpha Payer");
    presenter.Messages.clear();
    presenter.QueueDialog([&](QDialog& d) {
        auto& wizard = dynamic_cast<TCRImportDOSUBForm&>(d);
        wizard.frameImport()->rbTransfer()->setChecked(true);
        wizard.NextButton()->click();
        SelectIncComboKey(*wizard.cbCycleCode(), "01");
        wizard.NextButton()->click();
        ASSERT_EQ(wizard.ActivePage()->objectName(), "tbsStats");
        presenter.QueueAnswer(mrYes);  // the imported receipts refreshed
        wizard.FinishButton()->click();
    });
    main_->actImportUB->trigger();
    EXPECT_EQ(texts(), std::vector<std::string>{"There are open receipts that may need to be updated to reflect "
                                                "changes that were just saved. Do you want to refresh the receipts?"});
    EXPECT_EQ("1", Count("CR_RECEIPTS where CUSTOMER_NAME = 'SMITH, JOHN'"));
    ASSERT_NE(form->ReceiptRules(), nullptr);
    EXPECT_EQ(receipt().CustomerName(), "Alpha Payer");
    EXPECT_EQ(storedReceipt("Alpha Payer"), kAlphaStored);
}

// The main window's dialog scope by itself (any dialog opened through it):
// the task window neither moves nor reloads while a receipt is typed.
TEST_F(CrReceiptsWindowInTheMainWindow, TheDialogScopeLeavesAReceiptBeingTypedAlone)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(openTask());
    ASSERT_NO_FATAL_FAILURE(saveAlphaAndTypeBravo());
    TCRReceiptBusinessRules* rules = form->ReceiptRules();
    main_->SaveBeforeToolWindow();
    main_->ReloadAfterToolWindow(false);
    main_->RefreshAfterToolWindow(true);
    EXPECT_EQ(form->ReceiptRules(), rules);
    EXPECT_EQ(receipt().CustomerName(), "Bravo Payer");
    ASSERT_NO_FATAL_FAILURE(saveBravoAndExpectBothAsSaved());
}

}  // namespace

namespace {

// Each of the window's reads and moves, whoever calls it, while receipt B is
// typed after A was saved: the window stays on B with B's rules, and B saved
// afterwards is stored once as typed, A as it was.
TEST_F(CrReceiptsWindowInTheMainWindow, TheWindowsOwnReadsAndMovesLeaveAReceiptBeingTypedAlone)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(openTask());
    ASSERT_NO_FATAL_FAILURE(typeReceipt("Alpha Payer", "10.00"));
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);
    const std::vector<std::pair<const char*, std::function<void(TCRMRWForm&)>>> calls = {
        {"the tool-window calls around a refused import",
         [this](TCRMRWForm& w) {
             w.KeepPositionForToolWindow();
             EXPECT_EQ(refusalOf([this] { importUtilityBilling("SMITH, JOHN"); }), kCrMrwReceiptBeingEntered);
             w.RefreshAfterToolWindow();
         }},
        {"the view All Receipts", [](TCRMRWForm& w) { w.OnViewClick(nullptr, -5); }},
        {"the view Undeposited Cash Drawer Receipts", [](TCRMRWForm& w) { w.SwitchView(-1); }},
        {"the quick search's refresh", [](TCRMRWForm& w) { w.Refresh(); }},
        {"the department filter", [](TCRMRWForm& w) { w.cbDeptFilterCloseUp(); }},
        {"a list filter", [](TCRMRWForm& w) { w.ApplyListFilter("1=1"); }},
        {"the list loaded", [](TCRMRWForm& w) { w.LoadList(); }},
        {"the list services synchronised", [](TCRMRWForm& w) { w.SyncViewService(); }},
        {"a sort by payer", [](TCRMRWForm& w) { w.ListColumnClicked(2); }},
        {"the list sorted again", [](TCRMRWForm& w) { w.ResortList(); }},
        {"a value gone to", [](TCRMRWForm& w) { w.GoToValue(QVariant(QDate(2026, 12, 1)), true); }},
        {"the pages and rows",
         [](TCRMRWForm& w) {
             w.actFirstPageExecute();
             w.actLastPageExecute();
             w.actNextRecordExecute();
             w.actPriorRecordExecute();
         }},
        {"a click and a double click on the list",
         [](TCRMRWForm& w) {
             w.ListClicked();
             w.ListDoubleClicked();
         }},
    };
    int number = 101;
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(
            takeRoadWhileBTyped("Bravo " + std::to_string(number), number, [&, call = call] { call(*form); }));
        ++number;
    }
    EXPECT_EQ("0", Count("CR_RECEIPTS where RECEIPT_NUM = 0"));
}

// A receipt left in the storage unfinished (no number, no line) is never
// stored by another receipt's save: the save is refused whole, with the
// receipt named, and Cancel lets go of both.
TEST_F(CrReceiptsWindowInTheMainWindow, ASaveWouldStoreAReceiptWithoutNumberOrLinesAndIsRefusedWhole)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(openTask());
    ASSERT_NO_FATAL_FAILURE(saveAlphaAndTypeBravo());
    TCRReceipt& unfinished = NewReceipt();
    unfinished.SetReceiptNum(0);
    unfinished.SetCustomerName("Delta");
    unfinished.SetAmountDue(CrMoney("4.00"));
    presenter.Messages.clear();
    EXPECT_FALSE(run(&TCRMRWForm::actSaveExecute));
    EXPECT_EQ(errors, std::vector<std::string>{"A receipt without a receipt number or without transactions cannot "
                                               "be saved (Delta, $4.00).  Nothing was saved.  Please cancel the "
                                               "receipt and enter it again."});
    EXPECT_EQ("1", Count("CR_RECEIPTS"));
    EXPECT_EQ("1", Count("CR_RECEIPT_DETAILS"));
    EXPECT_EQ(form->RollupMode(), 2);
    ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
    EXPECT_EQ(storedReceipt("Alpha Payer"), kAlphaStored);
    EXPECT_EQ("1", Count("CR_RECEIPTS"));
}

// A receipt whose one line comes to zero, saved as the clerk confirmed it at
// the zero-amount question, is stored with its number and no detail rows
// (lines of zero are not stored); one on which no line was typed is still
// refused whole, and the clerk's No to the question saves nothing.
TEST_F(CrReceiptsWindowInTheMainWindow, AReceiptOfZeroIsSavedAsTheClerkConfirmedItAndOneWithoutLinesIsRefused)
{
    struct Case {
        const char* payer;
        const char* line;  // the amount typed on a NONE line; none: no line
        int answer;        // to the zero-amount question
        const char* error;
        const char* stored;  // none: nothing stored
    };
    const Case cases[] = {
        {"Zero Payer", "0", mrYes, "", "1 100 0.0000 0.0000 status 3 lines 0 banks 0 0.0000"},
        {"Declined Payer", "0", mrNo, "", nullptr},
        {"No Lines", nullptr, mrYes, "Receipt must have at least one transaction entered before saving.\r\n", nullptr},
    };
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(openTask());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payer);
        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        receipt().SetCustomerName(c.payer);
        form->BindingManager().RefreshUIs();
        TCRMRWDetailFrame& frame = *form->frameReceipt();
        if (c.line) {
            frame.FocusTransactionCodes();
            QApplication::processEvents();
            for (const char key : std::string("NONE")) QTest::keyClick(QApplication::focusWidget(), key);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
            ASSERT_NO_FATAL_FAILURE(crtest::TypeIntoGridCell(*frame.cxgCRReceiptDetails(), 0, mrwColAmount, c.line));
            ASSERT_EQ(receipt().CRReceiptDetails().Count(), 1);
        }
        presenter.Messages.clear();
        errors.clear();
        presenter.QueueAnswer(c.answer);
        run(&TCRMRWForm::actSaveExecute);
        EXPECT_EQ(errors, c.error[0] ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        if (c.line) {
            EXPECT_EQ(texts(), std::vector<std::string>{"You have entered a receipt with an amount due less than or "
                                                        "equal to zero.  Do you wish to continue?"});
        }
        if (c.stored)
            EXPECT_EQ(storedReceipt(c.payer), c.stored);
        else
            EXPECT_EQ("0", Count(std::string("CR_RECEIPTS where CUSTOMER_NAME = '") + c.payer + "'"));
        if (c.error[0] || c.answer == mrNo) {
            EXPECT_EQ(form->RollupMode(), 2) << "the window stays on the receipt";
            ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
        } else {
            EXPECT_EQ(form->RollupMode(), 0);
        }
    }
    EXPECT_EQ("1", Count("CR_RECEIPTS"));
}

// The clerk's receipt of zero (one NONE line of 0.00, Yes at the question)
// and a stored receipt edited down to zero are deposited by the next run
// with a receipt of 5.00, under posting by deposit and by receipt (where
// each save posts as it is stored): all three deposited, the deposit holds
// the 5.00, and the ledger has no row, and no empty transaction, for either
// receipt of zero.
TEST_F(CrReceiptsWindowInTheMainWindow, AReceiptOfZeroTheClerkConfirmedIsDepositedWithTheNextReceipt)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    postToTheLedger();
    ASSERT_NO_FATAL_FAILURE(openTask());
    const std::string deposited = std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esDeposited));
    // The line's amount typed into the grid, and the save answered Yes at
    // the zero-amount question.
    const auto saveAtZero = [this](bool typeCode) {
        TCRMRWDetailFrame& frame = *form->frameReceipt();
        if (typeCode) {
            frame.FocusTransactionCodes();
            QApplication::processEvents();
            for (const char key : std::string("NONE")) QTest::keyClick(QApplication::focusWidget(), key);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
        }
        ASSERT_NO_FATAL_FAILURE(crtest::TypeIntoGridCell(*frame.cxgCRReceiptDetails(), 0, mrwColAmount, "0"));
        receipt().SetCashAmountPaid(qor::Money());
        form->BindingManager().RefreshUIs();
        presenter.Messages.clear();
        presenter.QueueAnswer(mrYes);
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        EXPECT_EQ(texts(), std::vector<std::string>{"You have entered a receipt with an amount due less than or "
                                                    "equal to zero.  Do you wish to continue?"});
    };
    // The ledger transactions at the end: the run's for the 5.00 receipt;
    // or the saves of the 3.00 and 5.00 receipts, the edit's void and the
    // run's move from clearing.
    const std::vector<std::pair<const char*, const char*>> postings = {{"d", "1"}, {"r", "4"}};
    for (const auto& [posting, transactions] : postings) {
        SCOPED_TRACE(posting);
        // A reversing receipt names the receipt it reverses.
        Exec("update CR_RECEIPTS set CR_ORIG_RECEIPT_RETURNED_ID = null");
        for (const char* table : {"CR_DEPOSIT_GL_TRXS", "CR_DEPOSIT_DETAILS", "CR_DEPOSITS", "GL_TRX_ENTRIES",
                                  "GL_TRX_TRANSACTIONS", "CR_RECEIPT_CHECK_DETAILS", "CR_RECEIPTS_WARNINGS",
                                  "CR_RECEIPT_DETAIL_DISTS", "CR_RECEIPT_DETAILS", "CR_RECEIPT_BANKS", "CR_RECEIPTS"})
            Exec(std::string("delete from ") + table);
        SetOptions(posting, true);
        errors.clear();

        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        receipt().SetCustomerName("Zero Payer");
        form->BindingManager().RefreshUIs();
        ASSERT_NO_FATAL_FAILURE(saveAtZero(true));
        const std::string zero = Value("select CR_RECEIPT_ID from CR_RECEIPTS where CUSTOMER_NAME = 'Zero Payer'");
        ASSERT_FALSE(zero.empty());
        EXPECT_EQ("0", Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + zero));

        // A receipt of 3.00 stored, then edited down to zero.
        ASSERT_NO_FATAL_FAILURE(typeReceipt("Edited Payer", "3.00"));
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        const int edited =
            std::stoi(Value("select CR_RECEIPT_ID from CR_RECEIPTS where CUSTOMER_NAME = 'Edited Payer'"));
        form->RefreshList();
        const std::vector<std::string> numbers = column(1);
        const auto row = std::find(numbers.begin(), numbers.end(),
                                   TCrReceiptUtils::ReceiptNumberText(std::stoi(Col("RECEIPT_NUM", edited)), 5));
        ASSERT_NE(row, numbers.end());
        openRow(static_cast<int>(row - numbers.begin()));
        ASSERT_EQ(receipt().CrReceiptId(), edited);
        ASSERT_TRUE(run(&TCRMRWForm::btnEditClick)) << ::testing::PrintToString(errors);
        ASSERT_TRUE(form->Editing());
        const int copy = receipt().CrReceiptId();
        ASSERT_NO_FATAL_FAILURE(saveAtZero(false));
        EXPECT_EQ("0", Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(copy)));

        ASSERT_NO_FATAL_FAILURE(typeReceipt("Five Payer", "5.00"));
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        const std::string five = Value("select CR_RECEIPT_ID from CR_RECEIPTS where CUSTOMER_NAME = 'Five Payer'");

        TCRMRWSearchCriteria criteria;
        criteria.DepartmentList = "5";
        criteria.StatusList = "3";
        TCRProcessDeposits deposits(criteria);
        deposits.DepositDate = qor::DateTime::fromDate(2026, 12, 3);
        try {
            deposits.ProcessAll();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        for (const std::string& id : {zero, std::to_string(copy), five})
            EXPECT_EQ(deposited, Col("CR_RECEIPT_STATUS_CODE_ID", std::stoi(id))) << id;
        EXPECT_EQ("5.0000", Value("select list(CR_DEPOSIT_AMOUNT) from CR_DEPOSITS"));
        EXPECT_EQ(five, Value("select list(CR_RECEIPT_ID) from CR_DEPOSIT_DETAILS"));
        for (const std::string& id : {zero, std::to_string(copy)})
            EXPECT_EQ("0",
                      Count("GL_TRX_TRANSACTIONS where trim(REFERENCE) = '" +
                            TCrReceiptUtils::ReceiptNumberText(std::stoi(Col("RECEIPT_NUM", std::stoi(id))), 5) + "'"));
        EXPECT_EQ(transactions, Count("GL_TRX_TRANSACTIONS"));
        EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS t where not exists (select 1 from GL_TRX_ENTRIES e where "
                             "e.TRANSACTION_CYCLE_CODE = t.TRANSACTION_CYCLE_CODE and e.TRANSACTION_CYCLE_MDATE = "
                             "t.TRANSACTION_CYCLE_MDATE and e.TRANSACTION_CYCLE_NBR = t.TRANSACTION_CYCLE_NBR)"));
        EXPECT_EQ("0", Count("(select TRANSACTION_CYCLE_NBR, FUND_CODE from GL_TRX_ENTRIES group by "
                             "TRANSACTION_CYCLE_NBR, FUND_CODE having sum(AMOUNT) <> 0)"));
    }
}

}  // namespace

namespace {

// The main window with the whole program behind its items: its windows,
// tools, reports and dialogs, as the program registers them.
class CrReceiptsWindowInTheProgram : public CrReceiptsWindowInTheMainWindow {
protected:
    void SetUp() override
    {
        RegisterFrameworkWindows();
        RegisterCashReceiptsProgram();
        CrReceiptsWindowInTheMainWindow::SetUp();
    }
    void TearDown() override
    {
        CrReceiptsWindowInTheMainWindow::TearDown();
        UnregisterCashReceiptsProgram();
        UnregisterFrameworkWindows();
        // The suite's own registrations stay for the tests after this one.
        RegisterCrReceiptListForms();
        RegisterCrReceiptsWindowForms();
    }
    // Every command of the menus, sub-menus included, in menu order.
    static void collectActions(QMenu* menu, std::vector<QAction*>& out)
    {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu())
                collectActions(a->menu(), out);
            else
                out.push_back(a);
        }
    }
    // A row of a side list clicked as the clerk clicks it: its page shown,
    // the mouse on the row (a shut list takes no click).
    void clickRow(QListWidget* list, int row)
    {
        auto* pages = main_->findChild<QTabWidget*>(QStringLiteral("pgcTools"));
        for (int i = 0; pages && i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(list)) pages->setCurrentIndex(i);
        QApplication::processEvents();
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QApplication::processEvents();
    }

    // The program installs these once for its whole run, and its end takes
    // none back: the tests after this one run without the program (new
    // receipts on their own dates, no report filter behind Advanced, no
    // reload of other windows' codes or receipts).
    QScopedValueRollback<TCrReceiptDateDefaults> dates_{CrReceiptDateDefaults()};
    QScopedValueRollback<TCrReceiptFilterDialog> receiptFilter_{CrReceiptFilterDialogHook()};
    QScopedValueRollback<std::function<bool(TCRMTWSearchCriteria&)>> tranCodeFilter_{CrTranCodeFilterDialogHook()};
    QScopedValueRollback<TCrProcessDepositsFilterDialog> depositsFilter_{CrProcessDepositsFilterDialogHook()};
    QScopedValueRollback<TCrCashManagementFilterDialog> cashFilter_{CrCashManagementFilterDialogHook()};
    QScopedValueRollback<TCrPayerFilterDialog> payerFilter_{CrPayerFilterDialogHook()};
    QScopedValueRollback<std::function<void()>> refreshReceipts_{CrRefreshOpenReceiptsHook()};
    QScopedValueRollback<std::function<void()>> dropTranCodes_{CrPlainTranCodeCacheDropHook()};
};

// Every item of the main window's menus and side lists (tasks, views, tools,
// reports, shortcuts), taken in turn while receipt B is typed after A was
// saved; what opens is cancelled, Exit's question answered No, the welcome
// dialog led to Open existing. Each item is shut or leaves B as typed, and
// B saved afterwards is stored once with its number, line and bank row, A
// as it was. Left out: the items that only open a web page (help topics,
// the home page, a support meeting).
TEST_F(CrReceiptsWindowInTheProgram, EveryItemOfTheMainWindowLeavesAReceiptBeingTypedAsTyped)
{
    std::vector<std::string> rights = kCrMrwAllRights;
    for (const char* right :
         {"cr_view_reports", "cr_import_ub", "sy_admin_auth", "cr_edit_tools", "cr_setup", "cr_customize_reports",
          "cr_refresh_receipts", "cr_transfer_cash", "cr_cash_adjustments", "cr_bb_banks_update"})
        rights.push_back(right);
    qortest::UserWithRights clerk(db, "clerk", rights);
    ASSERT_NO_FATAL_FAILURE(openTask());
    ASSERT_NO_FATAL_FAILURE(typeReceipt("Alpha Payer", "10.00"));
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);

    struct Item {
        std::string name;
        std::function<bool()> enabled;
        std::function<void()> take;
    };
    std::vector<Item> items;
    std::vector<QAction*> actions;
    for (QAction* menu : main_->menuBar()->actions())
        if (menu->menu()) collectActions(menu->menu(), actions);
    const std::set<std::string> browserOnly = {"CRHelpTopicsAction", "CRHelpHomePageAction", "HelpJoinMeetingAction"};
    for (QAction* a : actions) {
        const std::string name = a->objectName().toStdString();
        if (browserOnly.count(name) || !a->isVisible()) continue;
        items.push_back({name, [a] { return a->isEnabled(); },
                         [this, a, name] {
                             // The welcome dialog is led to opening another database.
                             if (name == "CRHelpWelcomeAction")
                                 presenter.QueueDialog([](QDialog& d) {
                                     auto& welcome = dynamic_cast<TQorWelcome3Form&>(d);
                                     welcome.OpenExistingRadioButton()->setChecked(true);
                                     welcome.done(mrOk);
                                 });
                             a->trigger();
                         }});
    }
    for (QListWidget* list :
         {main_->lbTasks(), main_->lbTaskShortCuts(), main_->lbSteps(), main_->lbTools(), main_->lbReports()})
        for (int row = 0; row < list->count(); ++row)
            items.push_back({list->objectName().toStdString() + ": " + list->item(row)->text().toStdString(),
                             [list] { return list->isEnabled(); }, [this, list, row] { clickRow(list, row); }});
    ASSERT_GT(items.size(), 30u);
    for (const char* list : {"lbTasks", "lbSteps", "lbReports"}) {
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [list](const Item& i) {
            return i.name.rfind(std::string(list) + ": ", 0) == 0;
        })) << list;
    }

    std::vector<std::string> taken;
    int number = 101;
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        ASSERT_NO_FATAL_FAILURE(takeRoadWhileBTyped("Bravo " + std::to_string(number), number, [&] {
            // The edit commands work on the control with the focus, as the
            // clerk's own typing does: none has it here.
            if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
            // The main window as the clerk sees it: tasks, views, tools and
            // reports shut.
            if (number == 101) qortest::saveScreenshot(*main_, "cr_main_window_receipt_being_entered");
            const QWidgetList before = QApplication::topLevelWidgets();
            if (item.enabled()) taken.push_back(item.name);
            item.take();
            QApplication::processEvents();
            // A window the item left open is closed, as the clerk would.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!before.contains(w) && w->isVisible()) w->close();
            QApplication::processEvents();
        }));
        ++number;
    }
    EXPECT_EQ("0", Count("CR_RECEIPTS where RECEIPT_NUM = 0"));
    // What stays open to a clerk typing a receipt: the edit commands, the
    // read-only report menu items, and the commands that ask the receipts
    // window first (open, close, welcome, updates, the start page) or end
    // the program only after a question.
    std::cout << "Taken while a receipt was typed: " << ::testing::PrintToString(taken) << "\n";
    for (const char* shut : {"lbTasks", "lbSteps", "lbTools", "lbReports", "CREditAdjustPreferences", "actImportUB",
                             "CRFileConvertDOSDataAction", "CRReportsCustomAction"}) {
        EXPECT_TRUE(std::none_of(taken.begin(), taken.end(), [shut](const std::string& t) {
            return t.rfind(shut, 0) == 0;
        })) << shut;
    }
}

}  // namespace

namespace {

// A box of the receipt changed through the main window's Edit menu (or
// emptied and taken back with the keys), then the receipt saved: what is
// stored is what the box showed. A second department "Clerk" (7) stands
// beside the first; department 6 has a code of its own.
TEST_F(CrReceiptsWindowInTheMainWindow, TheEditMenuOnABoxOfTheReceiptStoresWhatTheBoxShows)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    Exec(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN, DEPT_PREFIX, NEXT_RCPT_NUM) "
        "values (7, 'Clerk', 'CLERK', 'Y', 'Q', 700)");
    Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'T', NEXT_RCPT_NUM = 600 where CR_DEPT_ID = 6");
    AddCode(60, "TREAS", 3, 6);
    AddCodeRow(601, 60, 1, "0");
    AddCode(70, "CLERK7", 3, 7);
    AddCodeRow(701, 70, 1, "0");
    ASSERT_NO_FATAL_FAILURE(openTask());
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    TCRMRWDetailFrame& detail = *form->frameReceipt();
    // The clerk goes to the box; a list it opens on entering closes as the
    // Edit menu is opened.
    const auto click = [this](TIncCombo& box) {
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        box.setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        box.CloseDropDown();
        ASSERT_EQ(QApplication::focusWidget(), &box);
    };
    const auto command = [this](QAction* action, const char* clipboard = nullptr) {
        if (clipboard) QApplication::clipboard()->setText(clipboard);
        action->trigger();
    };
    // The box left; a department changed takes the lines, so a line of its
    // own code is typed again, paid in cash.
    const auto lineOf = [this](const char* code) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        if (receipt().CRReceiptDetails().Count() > 0) return;
        TypeLine(receipt(), code, CrMoney("5.00"));
        receipt().SetCashAmountPaid(CrMoney("5.00"));
        form->BindingManager().RefreshUIs();
        QApplication::processEvents();
    };
    struct Case {
        const char* payer;
        std::function<void()> road;
        const char* shown;   // what the box shows before the save
        const char* stored;  // department, payment type, payer; "" when refused
    };
    const Case cases[] = {
        {"Pay Box",
         [&] {
             click(*detail.cbCrPaymentTypeId());
             command(main_->CREditSelectTextAction);
             command(main_->CREditPasteAction, "Box");
             EXPECT_EQ(detail.cbCrPaymentTypeId()->Text(), "Box");
             lineOf("NONE");
         },
         "Box", "5 8 Pay Box"},
        {"Pay Payer",
         [&] {
             TIncCombo& payer = *detail.framePayer()->cbCustomerName();
             click(payer);
             command(main_->CREditSelectTextAction);
             command(main_->CREditPasteAction, "Pasted Name");
             EXPECT_EQ(payer.Text(), "Pasted Name");
             lineOf("NONE");
         },
         "Pasted Name", "5 6 Pasted Name"},
        {"Pay Treasurer",
         [&] {
             click(*detail.cbCrdeptid());
             command(main_->CREditSelectTextAction);
             command(main_->CREditPasteAction, "Treasurer");
             EXPECT_EQ(detail.cbCrdeptid()->Text(), "Treasurer");
             lineOf("TREAS");
             EXPECT_EQ(receipt().CrDeptId(), 6);
         },
         "Treasurer", "6 6 Pay Treasurer"},
        {"Pay Cut",
         [&] {
             click(*detail.cbCrdeptid());
             command(main_->CREditSelectTextAction);
             command(main_->CREditCutAction);
             EXPECT_EQ(detail.cbCrdeptid()->Text(), "");
             lineOf("NONE");
         },
         "", ""},
        {"Pay Second Clerk",
         [&] {
             // The second "Clerk" chosen in the list, then emptied and taken back.
             TIncCombo& department = *detail.cbCrdeptid();
             click(department);
             QTest::keyClick(&department, Qt::Key_Down);
             while (department.KeyOrText() != "7") QTest::keyClick(&department, Qt::Key_Down);
             QTest::keyClick(&department, Qt::Key_Return);
             lineOf("CLERK7");
             click(department);
             QTest::keyClick(&department, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(&department, Qt::Key_Delete);
             QTest::keyClick(&department, Qt::Key_Escape);
             QTest::keyClick(&department, Qt::Key_Escape);
             QTest::keyClick(&department, Qt::Key_Tab);
             QApplication::processEvents();
             EXPECT_EQ(receipt().CrDeptId(), 7);
         },
         "Clerk", "7 6 Pay Second Clerk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payer);
        ASSERT_NO_FATAL_FAILURE(typeReceipt(c.payer, "5.00"));
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        ASSERT_NO_FATAL_FAILURE(c.road());
        const bool saved = run(&TCRMRWForm::actSaveExecute);
        const std::string stored = Value(
            "select coalesce(min(CR_DEPT_ID || ' ' || CR_PAYMENT_TYPE_ID || ' ' || CUSTOMER_NAME), '') from "
            "CR_RECEIPTS where CUSTOMER_NAME = '" +
            std::string(std::string(c.payer) == "Pay Payer" ? "Pasted Name" : c.payer) + "'");
        EXPECT_EQ(stored, c.stored) << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        EXPECT_EQ(saved, *c.stored != 0);
        if (!saved) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("Department may not be blank."), std::string::npos) << errors[0];
            ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
        }
        errors.clear();
        presenter.Messages.clear();
    }
}

}  // namespace
