// The cash-management window on a real embedded database, driven through its
// list, quick search and buttons: the unreconciled deposits at first, the
// type, date and reconciled filters, sorting by every column, the detail
// refused without a receipts right, the detail pages (a receipt's ledger
// transaction found by its number, empty zero cells), the void and
// reconciliation buttons by status and right, the void of deposits sharing a
// receipt through the button, the void of deposits made by Process Deposits
// from their detail, the list expanded after another window's save, and the
// transmittal reconciliation tool
// (difference, Save, close without saving, two users on one transmittal).
// The transmittal receive tool: its refusals, the required total, a save
// that writes the summary receipt with the reconciled transmittal and has
// the list read again, Cancel, two users receiving one transmittal, and a
// receipt being typed that Escape and the close box do not drop.
// Pictures of the list, the detail pages and both tools go to the build's
// screens folder.
#include "CRCMWFrm.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include "BBBankAccountEntries.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CRCMWDetailFrme.h"
#include "CRCMWQuickSearchFrm.h"
#include "CRCMWSearchCriteria.h"
#include "CRComboQuickCode.h"
#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRDepositVoid.h"
#include "CRListRows.h"
#include "CRMRWDetailFrme.h"
#include "CRMRWSearchCriteria.h"
#include "CRMainWindowContext.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDeposits.h"
#include "CRProcessDepositsStrategies.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CRReceiptUtils.h"
#include "CRUserOption.h"
#include "CrBRTClickLabel.h"
#include "CrBRTFrames.h"
#include "CrBRTFrm.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "CrHeldRows.h"
#include "CrMainWindowStandIn.h"
#include "CrReceiptBeingEntered.h"
#include "CrReceiptsTestDb.h"
#include "CrToolReconcileTransmittalFrm.h"
#include "CrToolReconcileTransmittalFrme.h"
#include "CrTransmittalReceiveTool.h"
#include "CrTyping.h"
#include "HeaderClick.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYSStoredProcDM.h"
#include "KYSViewBusinessRollupFrm.h"
#include "KysExceptionHandler.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorAmountText.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBusinessRollupFrm.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorFormCore.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorTransactionDateRule.h"
#include "RightsTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

using crtest::CrMoney;

// The value counts days from 1899-12-30: 45658 is 2025-01-01, and 347 days more give 46005, the
// date noted here. It serves as the server date, the date of saved receipts and the date answered
// for a void, so it has to stay inside the cycle year that SetUp inserts, which opens on
// 2025-07-01 and closes on 2026-07-01.
constexpr double kCmwToday = 46005;  // 2025-12-14

// With this full list, whether a button is enabled depends on the selected deposit alone. Tests
// about a missing right pass a shorter list of their own instead of changing this one, because
// nearly all the other tests count on it.
const std::vector<std::string> kCmwAllRights = {
    "cr_cash_management",         "cr_add_receipts",         "cr_print_receipts",
    "cr_void_receipts",           "cr_void_deposits",        "cr_void_transmittal",
    "cr_reconcile_transmittal",   "cr_manage_bankrec",       "cr_edit_receipts",
    "cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"};

// Takes the place of the transaction date check for receipts and voids, so the tests need no
// fiscal setup for it. Built with true, it refuses whatever date it is given, which makes a void
// fail after the clerk has already answered Yes. The date and the text handed in are ignored, and
// no date counts as lying in a prior year.
class CmwDateRule : public IQorTransactionDateValidator {
public:
    explicit CmwDateRule(bool fails = false) : fails_(fails) {}
    void Validate(const std::string&, qor::DateTime) override
    {
        if (fails_) throw EValidationException("The date is closed");
    }
    bool InPriorYear() const override { return false; }

private:
    bool fails_;
};

// The page model a list row stands for.
struct CmwListRows : TCRCMWForm {
    using TCRCMWForm::ModelOfItem;
};

// Each test inserts its deposits by SQL, calls open() to make the window and its quick search,
// then acts through the list and buttons and checks both the texts shown and the rows in the
// database. The inserts belong before open(), since a row added later shows up only when the list
// is read again. The presenter of the base class answers the questions and records the messages.
class CrCashManagementWindow : public crtest::CrReceiptsDbTest {
protected:
    static void SetUpTestSuite() { RegisterCrCashManagementForms(); }
    static void TearDownTestSuite() { UnregisterCrCashManagementForms(); }
    void SetUp() override
    {
        // These two registrations go ahead of the base SetUp on purpose, as do the ones the
        // derived fixtures make: the storage wants its row classes settled before it opens.
        RegisterCrListRowClasses(storage);
        RegisterCrDepositRecTransmittalClass(storage);
        crtest::CrReceiptsDbTest::SetUp();
        // Department 5 is the one that Deposit() writes into its rows. Its prefix takes part in
        // the receipt number text, which the ledger test builds with ReceiptNumberText for
        // department 5 and uses as the reference of a transaction.
        Exec(
            "update CR_DEPARTMENTS set DEPT_PREFIX = 'A', NEXT_RCPT_NUM = 100, CONS_JRNL_ENRIES_YN = 'y' where "
            "CR_DEPT_ID = 5");
        // All the ledger rows of these tests use cycle code 01, and the December dates of the
        // deposits fall between the opening and the closing date given here.
        Exec(
            "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2025-07-01', "
            "'2026-07-01')");
        // Posted() chooses between these two accounts by the sign of an entry, so both must exist
        // in the chart with the fund, activity and subaccount codes that it writes.
        for (const char* account : {"10100", "40000"})
            Exec(std::string("insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                             "SUBACCOUNT_CODE, DESCRIPTION) values ('100', '000', '") +
                 account + "', '000', 'Account " + account + "')");
        // SEWR is the code of the second line that Saved() adds for a receipt over two bank
        // accounts. It leads to account SEW while NONE leads to GEN, which is how one receipt
        // comes to lie in two deposits.
        AddCode(17, "SEWR", 3);
        AddCodeRow(171, 17, 2, "0");
        SetOptions("d", false);
        // Fixing the server date keeps results the same on whatever day the tests run. TearDown
        // passes 0 to the same call so that the date does not carry over into other tests.
        storage.FixServerDate(qor::DateTime(kCmwToday));
        procedures = std::make_unique<TKYSStoredProcDataModule>(storage);
        TCrConsolidationFactory::RegisterLedgerConsolidations();
        // A constant width keeps the roll-out layout, and with it the saved pictures, independent
        // of the screen of the machine that runs the tests.
        SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
        SetCRMainWindowContext(&mainWindow);
        // The exception handler and the log file name belong to the whole process, not to this
        // fixture. The old values are kept here and put back in TearDown, so that other suites in
        // the same program find them unchanged.
        savedHandler = qor::SetApplicationExceptionHandler(KysApplicationExceptionHandler());
        savedLog = LogFileName();
        SetLogFileName(dir.file("cr.log"));
        // Instead of opening a receipt window, the entry point notes the key it was called with.
        // The tests compare receiptsShown with the deposit number, 920 for instance, to see that a
        // saved reconciliation asked for its receipt exactly once.
        RegisterEntryPoint<void(int)>("ShowTransmittalReceipt",
                                      std::function<void(int)>([this](int key) { receiptsShown.push_back(key); }));
    }
    void TearDown() override
    {
        // The windows go first, while the handlers, the main window context and the storage they
        // use are still there. Both are QPointers, so a window that was not opened, or that the
        // test deleted itself, is null here and the delete does nothing.
        delete search.data();
        delete form.data();
        UnregisterEntryPoint("ShowTransmittalReceipt");
        qor::SetApplicationExceptionHandler(savedHandler);
        SetLogFileName(savedLog);
        SetCRMainWindowContext(nullptr);
        SetRollupScreenWidthProvider(nullptr);
        TCrConsolidationFactory::Register(nullptr);
        procedures.reset();
        storage.FixServerDate(qor::DateTime(0));
        crtest::CrReceiptsDbTest::TearDown();
    }
    // A receipt of 25.00 on NONE (bank account GEN), with a second 25.00 on
    // SEWR (SEW) when `twoBanks`, saved and then marked deposited.
    int Saved(const char* payer, bool twoBanks = false)
    {
        // The receipt is saved through the business rules, so its number, lines and amounts are
        // real; only the status is then forced by SQL, which spares the tests a deposit run.
        // Cancelling the storage's updates at the end keeps leftovers of the save out of a later
        // apply.
        const int id = SaveCashReceipt(payer, kCmwToday, twoBanks ? "SEWR" : nullptr, std::make_unique<CmwDateRule>());
        SetReceiptStatus(id, TCrReceiptStatusEnum::esDeposited);
        storage.CancelUpdates();
        return id;
    }
    void SetReceiptStatus(int id, TCrReceiptStatusEnum status)
    {
        // The key comes from the same conversion the program uses, so the tests name a status by
        // its enum value and hold no key numbers of their own.
        Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = " +
             std::to_string(TCrConvertEnum::ReceiptStatusKey(status)) + " where CR_RECEIPT_ID = " + std::to_string(id));
    }
    void Deposit(int id, const char* account, const char* status = "d", const char* reconciled = "n",
                 const char* amount = "25", const char* date = "2025-12-10")
    {
        // The defaults give an unreconciled deposit of 25 in department 5, dated 2025-12-10. In
        // the status column "d" is a deposited cash drawer and "tr" a transmittal. The amount goes
        // into the statement without quotes, so it must be written as a plain number such as 12.5,
        // with a point and no currency sign.
        Exec(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
            "STATUS, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID) values (" +
            std::to_string(id) + ", 1, '" + account + "', '" + date + "', " + amount + ", '" + status + "', '" +
            reconciled + "', 'y', 5)");
    }
    void Holds(int depositId, int receiptId)
    {
        // The key of the link row is made from both numbers: deposit 901 with receipt 7 gives 901
        // * 100 + 7 = 90107. Two receipts in one deposit therefore need numbers that differ in
        // their last two digits, which holds for the few receipts a test saves.
        Exec(
            "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) "
            "values (" +
            std::to_string(depositId * 100 + receiptId % 100) + ", " + std::to_string(depositId) + ", " +
            std::to_string(receiptId) + ", 'n')");
    }
    // A ledger transaction of the deposit with its entries (amounts; 0 too).
    void Posted(int depositId, int number, const std::string& reference, const std::vector<const char*>& amounts)
    {
        // The three key columns are built once as text and reused in all three inserts, because
        // the transaction, its link to the deposit and its entries must agree on them. Cycle and
        // date are constant, so `number` alone tells transactions apart and must differ between
        // calls within one test.
        const std::string key = "'01', '2025-12-01', " + std::to_string(number);
        Exec(
            "insert into GL_TRX_TRANSACTIONS (TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, "
            "TRANSACTION_CYCLE_NBR, TRANSACTION_DATE, SOURCE_CODE, REFERENCE, DESCRIPTION) values (" +
            key + ", '2025-12-10', 'CR', '" + reference + "', 'Deposit " + std::to_string(depositId) + "')");
        // This link is what ties the transaction to the deposit. Its key is depositId * 10 +
        // number, so transaction 2 of deposit 901 gets 9012.
        Exec(
            "insert into CR_DEPOSIT_GL_TRXS (CR_DEPOSIT_GL_TRX_ID, CR_DEPOSIT_ID, TRANSACTION_CYCLE_CODE, "
            "TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR) values (" +
            std::to_string(depositId * 10 + number) + ", " + std::to_string(depositId) + ", " + key + ")");
        // Entry keys start just above number * 10: transaction 1 with three amounts uses 11, 12
        // and 13, transaction 2 starts at 21. That leaves room for ten entries before the keys
        // would run into those of the next number. An amount that begins with a minus goes to
        // account 40000, any other, zero included, to 10100.
        int entry = number * 10;
        for (const char* amount : amounts)
            Exec(
                "insert into GL_TRX_ENTRIES (ENTRY_ID, TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, "
                "TRANSACTION_CYCLE_NBR, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, AMOUNT, "
                "DESCRIPTION) values (" +
                std::to_string(++entry) + ", " + key + ", '100', '000', '" +
                (std::string(amount).front() == '-' ? "40000" : "10100") + "', '000', " + amount + ", 'Entry')");
    }
    void open()
    {
        // The quick search is attached before the window is shown, so it is in place when the
        // first list is read. Processing the events afterwards lets that read finish, and the
        // tests can look at the rows right away. Options set on the window, such as PrepareVoid,
        // can be given only after this call.
        form = new TCRCMWForm();
        form->resize(1000, 700);
        search = new TCRCMWQuickSearchForm();
        form->AttachQuickSearchForm(search);
        form->show();
        QApplication::processEvents();
    }
    std::vector<std::string> column(int c) const
    {
        // Reads the texts as the list shows them, top to bottom, rather than the models behind
        // them, so that order and formatting are tested together with the content.
        std::vector<std::string> texts;
        for (int i = 0; i < form->ListView()->topLevelItemCount(); ++i)
            texts.push_back(form->ListView()->topLevelItem(i)->text(c).toStdString());
        return texts;
    }
    int rowOf(const std::string& item) const
    {
        // Looks the deposit number up in the first column. The result -1 is used by the tests as a
        // finding of its own, namely that a deposit has left the list.
        const std::vector<std::string> items = column(0);
        const auto at = std::find(items.begin(), items.end(), item);
        return at == items.end() ? -1 : static_cast<int>(at - items.begin());
    }
    void select(const std::string& item)
    {
        // A failed ASSERT leaves only this helper and not the test that called it, so a missing
        // row is reported here while the test runs on. The row is set through the window's own
        // method and as the current item of the tree, so that the window and the keyboard focus
        // agree on it.
        const int row = rowOf(item);
        ASSERT_GE(row, 0) << item;
        form->SelectListRow(row);
        form->ListView()->setCurrentItem(form->ListView()->topLevelItem(row));
        QApplication::processEvents();
    }
    void openRow(const std::string& item)
    {
        // Return on the selected row is the keyboard road to the detail. Whether the detail opened
        // is for the caller to check, since for a user without a receipts right the list stays as
        // it is.
        select(item);
        QTest::keyClick(form->ListView(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // A row double-clicked as a clerk does it: the mouse lands in the middle
    // of the row, so the list's current cell is not the row's first one.
    void doubleClickRow(const std::string& item)
    {
        const int row = rowOf(item);
        ASSERT_GE(row, 0) << item;
        QTreeWidget* list = form->ListView();
        const QPoint middle = list->visualItemRect(list->topLevelItem(row)).center();
        // A real double click is preceded by a single click, which is sent first so that the list
        // selects the row in the usual way. Both go to the viewport because visualItemRect gives
        // its rectangle in viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middle);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, middle);
        QApplication::processEvents();
    }
    // The list's rows are the models of the page its search holds now, and
    // the row chosen (when one is) names the deposit `chosen`.
    void expectRowsOfThePage(const std::string& chosen)
    {
        // Compares addresses, not texts: after a void the new page may show the same words as the
        // old one, and only the pointers tell whether a row still refers to a model that has been
        // freed.
        const TCustomModels* page = form->Search()->Page();
        ASSERT_NE(page, nullptr);
        QTreeWidget* list = form->ListView();
        ASSERT_EQ(page->Count(), list->topLevelItemCount());
        for (int i = 0; i < page->Count(); ++i)
            EXPECT_EQ(CmwListRows::ModelOfItem(list->topLevelItem(i)), page->ModelAt(i)) << i;
        // A tree can have a current item that is not selected, so a row counts as chosen only when
        // it is both. An empty `chosen` therefore asserts that no row is chosen, and the check of
        // the window's own current row is skipped.
        QTreeWidgetItem* current = list->currentItem();
        const bool any = current && current->isSelected();
        EXPECT_EQ(any ? current->text(0).toStdString() : std::string(), chosen);
        if (!any) return;
        ASSERT_NE(form->CurrentListRow(), nullptr);
        EXPECT_EQ(std::to_string(form->CurrentListRow()->CrDepositId()), chosen);
    }
    void quickSearch(const std::string& typeKey, const std::string& reconciled, qor::DateTime begin = {},
                     qor::DateTime end = {})
    {
        // Key "b" selects the entry for all types, while an empty argument clears the box's text
        // to test the blank state. Every control is set on each call, the dates to empty by
        // default, so a search does not inherit anything from the one before it.
        if (typeKey.empty())
            search->cbDepositstatus()->AssignText("");
        else
            search->cbDepositstatus()->SelectByKey(typeKey);
        search->cbReconciled()->SelectByKey(reconciled);
        search->edtBeginDepositDate()->SetDateValue(begin);
        search->edtEndDepositDate()->SetDateValue(end);
        QTest::mouseClick(search->btnSearch, Qt::LeftButton);
        QApplication::processEvents();
    }
    std::string DepositState(int id)
    {
        // Gives status and reconciled flag in one text, for example "d/n" for an open deposit,
        // "tr/y" for a received transmittal and "v/y" for a voided deposit, which is marked
        // reconciled too.
        return Value("select STATUS || '/' || RECONCILED_YN from CR_DEPOSITS where CR_DEPOSIT_ID = " +
                     std::to_string(id));
    }
    std::string Count(const std::string& table) { return Value("select count(*) from " + table); }
    // Counts the rows that the storage is holding for the ledger, the deposit links and the
    // transmittal reconciliations. After a refused or failed action it has to be 0, since a row
    // left here would be written by the next ApplyUpdates of some other action.
    int Buffered()
    {
        return storage.GlTrxTransactionsWorking().Count() + storage.GlTrxEntriesWorking().Count() +
               storage.CrDepositGlTrxsWorking().Count() + storage.CrDepositRecTransmittalsWorking().Count();
    }
    void prepareVoid(bool dateFails = false)
    {
        // The window passes its voider to this hook, which answers the G/L date without a dialog,
        // sets the date rule and turns the update of the starting entries into nothing. The flag
        // is captured by value because the hooks run long after this method has returned. It must
        // be called after open(), since it stores the hook in the window.
        form->PrepareVoid = [dateFails](TCRDepositVoid& voider) {
            voider.AskDate = [](qor::DateTime& date, const std::string&) {
                date = qor::DateTime(kCmwToday);
                return true;
            };
            voider.DateRule = [dateFails] { return std::make_unique<CmwDateRule>(dateFails); };
            voider.UpdateStartingEntries = [] {};
        };
    }
    std::vector<std::string> texts() const
    {
        // The message texts in the order shown. Comparing the whole vector also proves that
        // nothing else was said.
        std::vector<std::string> out;
        for (const auto& m : presenter.Messages) out.push_back(m.Text);
        return out;
    }

    // The main window as a tool window sees it: it has the docked
    // cash-management window keep its position and read its list again.
    class MainHooks : public QWidget, public IQorMainWindowHooks {
    public:
        void PrepareForToolWindow() override
        {
            // The pointer is null until the test assigns it after open(), and again once the
            // window is deleted; in both cases the call passes over the window.
            if (form) form->KeepPositionForToolWindow();
        }
        void RefreshAfterToolWindow(bool) override
        {
            // Counted before the window is looked at, so the number shows how often a tool asked
            // for a refresh even when no window is attached.
            ++refreshed;
            if (form) form->RefreshAfterToolWindow();
        }
        QPointer<TCRCMWForm> form;
        int refreshed = 0;
    };

    qortest::TempDir dir;
    crtest::TCrMainWindowStandIn mainWindow;
    // Holds the process-wide exception handler between SetUp and TearDown, as savedLog does for
    // the log file name.
    qor::ApplicationExceptionHandler savedHandler;
    std::string savedLog;
    std::unique_ptr<TKYSStoredProcDataModule> procedures;
    // QPointers, so tests that open the window several times may delete it themselves and TearDown
    // still deletes each window just once.
    QPointer<TCRCMWForm> form;
    QPointer<TCRCMWQuickSearchForm> search;
    std::vector<int> receiptsShown;
};

// Five deposits differ in type, date, amount and reconciled flag, so that each filter picks a
// different set. The expected vectors are in list order and thus test the sorting at the same
// time.
TEST_F(CrCashManagementWindow, ListsUnreconciledDepositsAndFiltersByTypeDatesAndReconciled)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    Deposit(901, "GEN", "d", "n", "25", "2025-12-10");
    Deposit(902, "GEN", "cc", "n", "40", "2025-12-11");
    Deposit(903, "GEN", "d", "y", "12.5", "2025-12-09");
    Deposit(904, "GEN", "tr", "n", "100", "2025-12-12");
    Deposit(905, "GEN", "bd", "n", "7", "2025-12-08");
    open();
    EXPECT_EQ(form->windowTitle(), "Cash Management");
    EXPECT_TRUE(TCRCMWForm::MayOpen());
    std::string quickSearchClass;
    form->QuickSearchFormClassName(quickSearchClass);
    EXPECT_EQ(quickSearchClass, "TCRCMWQuickSearchForm");
    for (const char* name : {"TCRCMWForm", "TCRCMWListviewForm", "TCRCMWQuickSearchForm"})
        EXPECT_TRUE(FindFormClass(name)) << name;
    QTreeWidget* list = form->ListView();
    ASSERT_NE(list, nullptr);
    const std::vector<std::string> headers{"Item #", "Deposit Date", "Type", "Department",
                                           "Bank",   "Bank Account", "Rec",  "Amount"};
    // The column numbers used throughout these tests follow this order: 0 is the deposit number, 1
    // the date, 2 the type and 7 the amount.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(list->headerItem()->text(c).toStdString(), headers[c]);
    EXPECT_EQ(search->cbReconciled()->Text(), "No");
    // Unreconciled only, newest first.
    EXPECT_EQ(column(0), (std::vector<std::string>{"904", "902", "901", "905"}));
    EXPECT_EQ(column(2)[0], "Transmittal");
    EXPECT_EQ(column(3)[0], "Clerk");
    EXPECT_EQ(column(4)[0], "First National");
    EXPECT_EQ(column(6), (std::vector<std::string>{"No", "No", "No", "No"}));
    // Row 3 is deposit 905 of type "bd". It was inserted with 7 and is shown as -7, so the sign
    // comes from the type and not from the stored amount.
    EXPECT_EQ(column(7)[3], qor::ansiToQString(CurrToDisplay(CrMoney("-7"))).toStdString());

    // The cases run one after the other in the same window. The blank type follows a search for
    // credit cards, for example, so it also shows that the earlier choice no longer has any
    // effect.
    const struct {
        const char* name;
        const char* type;
        const char* reconciled;
        qor::DateTime begin, end;
        std::vector<std::string> expected;
    } cases[] = {
        {"credit cards", "cc", "No", {}, {}, {"902"}},
        // The type emptied after one was chosen (as Advanced and a tool
        // window leave it).
        {"a blank type: every type", "", "No", {}, {}, {"904", "902", "901", "905"}},
        {"every type, reconciled too", "b", "All", {}, {}, {"904", "902", "901", "903", "905"}},
        {"reconciled only", "", "Yes", {}, {}, {"903"}},
        {"a date range",
         "",
         "All",
         qor::DateTime::fromDate(2025, 12, 9),
         qor::DateTime::fromDate(2025, 12, 10),
         {"901", "903"}},
        {"deposits of a range", "d", "All", qor::DateTime::fromDate(2025, 12, 10), {}, {"901"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends of a range count: from 2025-12-09 to 2025-12-10 finds 901 and 903, which lie
        // exactly on the two days. With an empty end date the range is open, and type "d" from
        // 2025-12-10 then leaves 901, because 903 is a day too early.
        quickSearch(c.type, c.reconciled, c.begin, c.end);
        EXPECT_EQ(column(0), c.expected);
    }
    // A click on a column header sorts by it: every column, each row once;
    // the same column again turns the order round.
    quickSearch("b", "All");
    // The items are sorted before the comparison because this loop asks only that no row is lost
    // or doubled by a sort. The order itself is checked by the clicks further down.
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        qortest::clickHeader(*list, c);
        std::vector<std::string> items = column(0);
        std::sort(items.begin(), items.end());
        EXPECT_EQ(items, (std::vector<std::string>{"901", "902", "903", "904", "905"}));
    }
    // The order of these clicks matters, since a second click on the same column reverses it and a
    // click on another column starts with that column's own first order. The loop above ended on
    // column 7, so the first click on column 0 starts ascending.
    const struct {
        int column;
        std::vector<std::string> items;
    } clicks[] = {
        {0, {"901", "902", "903", "904", "905"}}, {0, {"905", "904", "903", "902", "901"}},
        {1, {"904", "902", "901", "903", "905"}},  // the deposit date sorts newest first
        {1, {"905", "903", "901", "902", "904"}}, {0, {"901", "902", "903", "904", "905"}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(list->headerItem()->text(click.column).toStdString());
        qortest::clickHeader(*list, click.column);
        EXPECT_EQ(column(0), click.items);
    }
    // Advanced waits for the reports' filter.
    presenter.Messages.clear();
    QTest::mouseClick(search->btnAdvanced, Qt::LeftButton);
    // No filter dialog is hooked up in this test, so the button ends in one message. The next test
    // sets the hook and goes the other way.
    EXPECT_EQ(presenter.Messages.size(), 1u);
}

TEST_F(CrCashManagementWindow, AdvancedHandsTheFilteredCriteriaToTheWindow)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    Deposit(901, "GEN", "d", "n");
    Deposit(903, "GEN", "d", "y");
    Deposit(906, "GEN", "lb", "y");
    open();
    // The hook stands in for the filter dialog: it changes the criteria it is given and returns
    // true as if the clerk had pressed OK. The status list is a piece of SQL, so its code carries
    // its own quotes.
    CrCashManagementFilterDialogHook() = [](TCRCMWSearchCriteria& criteria) {
        criteria.Reconciled = "Yes";
        criteria.DepositStatusList = "'lb'";
        return true;
    };
    QTest::mouseClick(search->btnAdvanced, Qt::LeftButton);
    // The hook is reached through a free function and would stay set for later tests, so it is
    // taken out again as soon as the click is done.
    CrCashManagementFilterDialogHook() = nullptr;
    // Only 906 meets both conditions: 903 is reconciled but of type "d", and 901 is not
    // reconciled. The quick search follows the criteria as far as it can, with Yes in its box and
    // the type left blank.
    EXPECT_EQ(column(0), std::vector<std::string>{"906"});
    EXPECT_EQ(search->cbReconciled()->Text(), "Yes");
    EXPECT_EQ(search->cbDepositstatus()->Text(), "");
}

TEST_F(CrCashManagementWindow, AUserWithoutAReceiptsRightSeesTheListOnly)
{
    qortest::UserWithRights viewer(db, "viewer", {"cr_cash_management"});
    Deposit(901, "GEN");
    open();
    EXPECT_FALSE(TCRCMWForm::DetailAllowed());
    EXPECT_EQ(form->ListCaption, kCrCmwListCaptionNoDetail);
    openRow("901");
    // Collapsed means that the list is rolled up and the detail is showing. False after Return
    // tells that the detail was refused and the list stayed open.
    EXPECT_FALSE(form->Rollout().Collapsed());
    EXPECT_FALSE(form->btnVoid()->defaultAction()->isEnabled());
    EXPECT_FALSE(form->btnBankRec()->defaultAction()->isEnabled());
}

// One deposit holds two receipts, and each has a ledger transaction whose reference is the
// receipt's number. The test moves between the receipts and expects the ledger page to follow the
// focused one.
TEST_F(CrCashManagementWindow, TheDetailFindsAReceiptsLedgerTransactionAndLeavesZeroCellsEmpty)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    const int a = Saved("SMITH");
    const int b = Saved("JONES");
    Deposit(901, "GEN", "d", "n", "50");
    Holds(901, a);
    Holds(901, b);
    const std::string numberA = TCrReceiptUtils::ReceiptNumberText(
        std::stoi(Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(a))), 5);
    const std::string numberB = TCrReceiptUtils::ReceiptNumberText(
        std::stoi(Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(b))), 5);
    // The zero entry is there to be shown as empty cells; the pair of 25 and -25 gives one debit
    // and one credit. The second transaction has two entries, so the number of entry rows alone
    // already tells which transaction is shown.
    Posted(901, 1, numberA, {"25", "-25", "0"});
    Posted(901, 2, numberB, {"25", "-25"});
    open();
    EXPECT_EQ(form->ListCaption, kCrCmwListCaption);
    openRow("901");
    ASSERT_TRUE(form->Rollout().Collapsed());
    TCRCMWDetailFrame& frame = *form->frameDeposit();
    EXPECT_EQ(frame.findChild<QLabel*>("lblCrdepositid")->text(), "901");
    EXPECT_EQ(frame.findChild<QLabel*>("lblDeptName")->text(), "Clerk");
    EXPECT_EQ(frame.findChild<QLabel*>("lblStatusStr")->text(), "Deposited Cash Drawers");
    EXPECT_FALSE(frame.pgcDeposit()->isTabVisible(frame.pgcDeposit()->indexOf(frame.tbsTransmittal())));
    TQorGridView* receipts = frame.cxgvDepositReceipts();
    ASSERT_EQ(receipts->TableView()->model()->rowCount(), 2);
    EXPECT_EQ(receipts->Column(6)->Visible, false);
    qortest::saveScreenshot(*form, "CrCashManagementDetailReceipts");

    // The second receipt's transaction is found by its number.
    const int rowB = TCRCMWDetailFrame::CellText(receipts, 0, 0).toStdString() == numberB ? 0 : 1;
    // The test does not assume in which order the grid lists the two receipts. It looks for the
    // number of the second one in row 0, and when it is not there it must be in row 1; the other
    // receipt is then in row 1 - rowB.
    receipts->SetFocusedCell(rowB, 0);
    EXPECT_EQ(frame.FocusedReceiptId(), b);
    // Changing to the ledger page makes the frame look up the transaction of the focused receipt,
    // so the receipt has to be focused before the page is changed.
    frame.pgcDeposit()->setCurrentWidget(frame.tbsGLTran());
    QApplication::processEvents();
    TQorGridView* trans = frame.cxgvGLTrans();
    ASSERT_GE(trans->FocusedRow(), 0);
    EXPECT_EQ(TCRCMWDetailFrame::CellText(trans, trans->FocusedRow(), 3).toStdString(), numberB);
    EXPECT_EQ(frame.cxgvGLTrxEntries()->TableView()->model()->rowCount(), 2);

    // The first: debit, credit and a zero entry whose cells stay empty.
    receipts->SetFocusedCell(1 - rowB, 0);
    // The ledger page is already the current one, and setting it again would signal no change. The
    // handler is therefore called directly to have it look up the newly focused receipt.
    frame.tbsGLTranShow();
    EXPECT_EQ(TCRCMWDetailFrame::CellText(trans, trans->FocusedRow(), 3).toStdString(), numberA);
    TQorGridView* entries = frame.cxgvGLTrxEntries();
    ASSERT_EQ(entries->TableView()->model()->rowCount(), 3);
    // Each text joins debit and credit with a bar, so an entry of 25 ends with the bar, -25 starts
    // with it and shows its amount without a sign, and zero is the bar alone. Sorting makes the
    // comparison independent of the order of the entries.
    std::vector<std::string> cells;
    for (int r = 0; r < 3; ++r)
        cells.push_back(TCRCMWDetailFrame::CellText(entries, r, 1).toStdString() + "|" +
                        TCRCMWDetailFrame::CellText(entries, r, 2).toStdString());
    std::sort(cells.begin(), cells.end());
    const std::string amount = qor::ansiToQString(CurrToDisplay(CrMoney("25"))).toStdString();
    EXPECT_EQ(cells, (std::vector<std::string>{amount + "|", "|", "|" + amount}));
    qortest::saveScreenshot(*form, "CrCashManagementDetailLedger");
}

// One deposit is made for each kind of status and one more for a transmittal already reconciled.
// The table says what a user with the rights may do with it; without them both buttons must be
// disabled for every row, while the captions stay the same.
TEST_F(CrCashManagementWindow, VoidAndReconcileFollowTheStatusAndTheRights)
{
    Deposit(901, "GEN", "d");
    Deposit(902, "GEN", "cc");
    Deposit(903, "GEN", "lb");
    Deposit(904, "GEN", "tr");
    Deposit(905, "GEN", "tr", "y");
    Deposit(906, "GEN", "bc");
    Deposit(907, "GEN", "td");
    Deposit(908, "GEN", "tw");
    const struct {
        const char* item;
        const char* caption;
        bool voidWithRights;
        bool reconcileWithRights;
    } cases[] = {
        {"901", "Vo&id Deposit", true, false},  {"902", "Vo&id Deposit", true, false},
        {"903", "Vo&id Deposit", true, false},  {"904", "Vo&id Transmittal", true, true},
        {"905", "Vo&id Deposit", false, false}, {"906", "Vo&id Deposit", false, false},
        {"907", "Vo&id Deposit", false, false}, {"908", "Vo&id Deposit", false, false},
    };
    // Rights and window are set up anew for each pass. The second user keeps cr_add_receipts so
    // that the detail can still be opened, which is needed because the Void button is visible only
    // there.
    for (const bool withRights : {true, false}) {
        SCOPED_TRACE(withRights ? "with the rights" : "without the void and reconcile rights");
        qortest::UserWithRights user(
            db, withRights ? "clerk" : "viewer",
            withRights ? kCmwAllRights : std::vector<std::string>{"cr_cash_management", "cr_add_receipts"});
        open();
        quickSearch("b", "All");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.item);
            select(c.item);
            EXPECT_EQ(form->btnVoid()->defaultAction()->text().toStdString(), c.caption);
            EXPECT_EQ(form->btnVoid()->defaultAction()->isEnabled(), withRights && c.voidWithRights);
            EXPECT_EQ(form->btnReconcileTransmittal()->defaultAction()->isEnabled(),
                      withRights && c.reconcileWithRights);
        }
        // The reconciliation button shows with the list, Void with the detail.
        EXPECT_EQ(form->btnReconcileTransmittal()->isVisible(), withRights);
        EXPECT_FALSE(form->btnVoid()->isVisible());
        EXPECT_EQ(form->btnBankRec()->defaultAction()->isEnabled(), withRights);
        openRow("901");
        EXPECT_TRUE(form->btnVoid()->isVisible());
        EXPECT_FALSE(form->btnReconcileTransmittal()->isVisible());
        // Deleted here so that the next pass opens a window made under the other user's rights.
        // The QPointers become null, and open() fills them again.
        delete search.data();
        delete form.data();
    }
}

TEST_F(CrCashManagementWindow, TheVoidButtonVoidsDepositsSharingAReceiptInOneTransaction)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    // This receipt has 25.00 on GEN and 25.00 on SEW and lies in 901 and 902. Voiding one deposit
    // means voiding the receipt, so the other must go with it, while 903 shares nothing and has to
    // stay untouched.
    const int r1 = Saved("SMITH", true);
    Deposit(901, "GEN");
    Deposit(902, "SEW", "d", "n", "25", "2025-12-09");
    Deposit(903, "GEN", "d", "n", "30", "2025-12-08");
    Holds(901, r1);
    Holds(902, r1);
    open();
    prepareVoid();
    select("901");
    ASSERT_TRUE(form->btnVoid()->defaultAction()->isEnabled());
    // The answer is queued before the button is triggered, because the question comes up inside
    // that call and is answered from the queue at once.
    presenter.QueueAnswer(mrYes);
    form->btnVoid()->defaultAction()->trigger();
    QApplication::processEvents();
    ASSERT_EQ(presenter.Messages.size(), 1u) << ::testing::PrintToString(texts());
    // Both deposits are named in the question, both voided, one transaction.
    EXPECT_NE(presenter.Messages[0].Text.find("Deposit 901"), std::string::npos);
    EXPECT_NE(presenter.Messages[0].Text.find("Deposit 902"), std::string::npos);
    EXPECT_EQ(DepositState(901), "v/y");
    EXPECT_EQ(DepositState(902), "v/y");
    EXPECT_EQ(Count("GL_TRX_TRANSACTIONS"), "1");
    // The single ledger transaction carries the number of the deposit that was selected, not that
    // of the one drawn in with it.
    EXPECT_EQ(Value("select REFERENCE from GL_TRX_TRANSACTIONS"), "901");
    // The list is read again: the voided deposits are reconciled now.
    EXPECT_EQ(column(0), std::vector<std::string>{"903"});
    // The voided row was the current one, so the window has to choose another; 903 is the one row
    // left.
    EXPECT_EQ(form->ListView()->currentItem(), form->ListView()->topLevelItem(0));
}

// Three voids end at different points: a transmittal with a reconciled receipt is refused before a
// question is asked, a deposit tied to a reconciled one is refused afterwards, and the last one
// fails on its date. Each time the database and the storage's buffers must be as they were.
TEST_F(CrCashManagementWindow, RefusedAndFailedVoidsLeaveNothingWrittenOrBuffered)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    const int r1 = Saved("SMITH");
    const int r2 = Saved("JONES");
    // Only one of the two receipts of transmittal 910 is reconciled, and that is already enough to
    // refuse the void.
    SetReceiptStatus(r1, TCrReceiptStatusEnum::esReconciled);
    SetReceiptStatus(r2, TCrReceiptStatusEnum::esTransmitted);
    Deposit(910, "GEN", "tr", "n", "50");
    Holds(910, r1);
    Holds(910, r2);
    const int r3 = Saved("BAKER");
    Deposit(901, "GEN", "d", "n", "25", "2025-12-09");
    Holds(901, r3);
    // A receipt split over SEW (920) and GEN (921, reconciled).
    const int r4 = Saved("DAVIS", true);
    Deposit(920, "SEW", "d", "n", "25", "2025-12-09");
    Deposit(921, "GEN", "d", "y", "25", "2025-12-09");
    Holds(920, r4);
    Holds(921, r4);
    open();
    prepareVoid();
    select("910");
    // No answer is queued for this one, since the refusal must come without a question.
    form->btnVoid()->defaultAction()->trigger();
    EXPECT_EQ(texts(), std::vector<std::string>{kCrVoidTransmittalReconciled});
    EXPECT_EQ(DepositState(910), "tr/n");

    presenter.Messages.clear();
    openRow("920");
    presenter.QueueAnswer(mrYes);
    form->btnVoid()->defaultAction()->trigger();
    QApplication::processEvents();
    // The text must name the other deposit and its bank account, since the clerk selected 920 and
    // cannot see from that row that 921 stands in the way.
    EXPECT_EQ(texts(), std::vector<std::string>{"This deposit can not be voided because its receipts are also in "
                                                "deposit 921, bank account GEN, which has been reconciled in bank "
                                                "reconciliation."});
    EXPECT_EQ(Buffered(), 0);
    EXPECT_EQ(DepositState(920), "d/n");
    EXPECT_EQ(DepositState(921), "d/y");
    EXPECT_EQ(Count("GL_TRX_TRANSACTIONS"), "0");

    presenter.Messages.clear();
    // Replaces the hook with one whose date rule throws. The void gets past the warning and the
    // date and fails only then, which is the point where half-made rows could remain.
    prepareVoid(true);
    openRow("901");
    presenter.QueueAnswer(mrYes);
    form->btnVoid()->defaultAction()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(texts(), std::vector<std::string>{kCrVoidDepositQuestion});
    EXPECT_EQ(Buffered(), 0);
    EXPECT_EQ(DepositState(901), "d/n");
    // Applies whatever the storage still holds. If the failed void had left anything behind it
    // would be written now, which is why the state of the deposit is checked a second time.
    storage.ApplyUpdates();
    EXPECT_EQ(DepositState(901), "d/n");
    EXPECT_EQ(Count("GL_TRX_TRANSACTIONS"), "0");
}

// Deposits made by Process Deposits, each opened in the detail (the only
// place the button shows) and voided as a clerk does it: Yes at the
// warning, OK at the G/L date. The void's apply frees every row read so
// far; the list comes back expanded and read anew with a row of it chosen
// (the one after the voided row, or before it for the last), and no row
// the list selects on the way is one of the freed page.
TEST_F(CrCashManagementWindow, AVoidFromTheDetailReadsTheListAnewAndChoosesOneOfItsRows)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    // The run checks that the due-to and due-from accounts are set up (one
    // fund here: nothing is posted to them).
    Exec("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', 'Activity')");
    for (const char* account : {"10100", "40000"})
        Exec(std::string("insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION) values ('") + account +
             "', 'Account')");
    // A reference to the current options, so the setters below take effect for the deposit runs
    // without anything being saved.
    TCROption& options = *CurrentCrOption();
    options.SetDueFromActivityCodeStr("000");
    options.SetDueFromAccountCodeStr("10100");
    options.SetDueToActivityCodeStr("000");
    options.SetDueToAccountCodeStr("40000");
    // One run a day: the newest deposit is listed first.
    std::vector<std::string> listed;
    for (int day = 8; day <= 11; ++day) {
        SaveCashReceipt("SMITH", kCmwToday, nullptr, std::make_unique<CmwDateRule>());
        // The run is limited to department 5 and to receipts not yet deposited. Each round thus
        // finds just the receipt saved at its start, as those of the earlier rounds are deposited
        // by then, and makes exactly one deposit.
        TCRMRWSearchCriteria criteria;
        criteria.DepartmentList = "5";
        criteria.StatusList = std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited));
        TCRProcessDeposits run(criteria);
        run.DepositDate = qor::DateTime::fromDate(2025, 12, day);
        run.CheckSelection();
        run.ProcessAll();
        ASSERT_EQ(run.CreatedDepositIds.size(), 1u);
        // Inserting at the front turns the order of creation round, since the list shows the
        // latest deposit date first. From here on the vector is the expected content of column 0.
        listed.insert(listed.begin(), std::to_string(run.CreatedDepositIds.front()));
        storage.CancelUpdates();
    }
    open();
    ASSERT_EQ(column(0), listed);
    // Every row the list selects must be a row of the page its search holds.
    std::vector<std::string> offPage;
    // Runs on each change of the current row, also on those in the middle of a reload that a check
    // at the end would miss. The model is searched by address in the page held at that moment, and
    // a row whose model is not found there is noted. A change to no row at all is left out.
    QObject::connect(form->ListView(), &QTreeWidget::currentItemChanged, form, [&](QTreeWidgetItem* item) {
        const TCustomModel* model = CmwListRows::ModelOfItem(item);
        const TCustomModels* page = form->Search()->Page();
        for (int i = 0; model && page && i < page->Count(); ++i)
            if (page->ModelAt(i) == model) return;
        if (item) offPage.push_back(item->text(0).toStdString());
    });
    // The cases work through one list of four deposits, each void shortening it. Voiding row 0 of
    // four chooses the new row 0, row 1 of three the new row 1, and row 1 of two is the last, so
    // the row before it is chosen. The void of the only row leaves none.
    const struct {
        const char* name;
        int row;
        int chosen;  // -1: none (the list is empty)
    } cases[] = {
        {"the first row", 0, 0},
        {"a middle row", 1, 1},
        {"the last row", 1, 0},
        {"the only row", 0, -1},
    };
    // Exceptions from the window's event handlers would not reach the test by themselves. This
    // records their messages, so that each case can ask for an empty list.
    qor::TScopedRecordingExceptionHandler handler;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string item = listed[static_cast<size_t>(c.row)];
        doubleClickRow(item);
        ASSERT_TRUE(form->Rollout().Collapsed());
        ASSERT_TRUE(form->btnVoid()->isVisible());
        ASSERT_TRUE(form->btnVoid()->isEnabled());
        presenter.Messages.clear();
        presenter.QueueAnswer(mrYes);
        // The hook of prepareVoid is not used in this test, so the real date dialog comes up and
        // is closed with its OK button. The Yes queued above answers the warning that precedes it.
        presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "OKButton"); });
        QTest::mouseClick(form->btnVoid(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(handler.Messages, std::vector<std::string>{});
        EXPECT_EQ(texts(), std::vector<std::string>{kCrVoidDepositQuestion});
        EXPECT_EQ(DepositState(std::stoi(item)), "v/y");
        EXPECT_EQ(offPage, std::vector<std::string>{});
        // The voided deposit is reconciled now and drops out of the default list, so it is taken
        // out of the expected one before the comparison, and the next case counts its rows from
        // there.
        listed.erase(listed.begin() + c.row);
        EXPECT_FALSE(form->Rollout().Collapsed());
        ASSERT_EQ(column(0), listed);
        expectRowsOfThePage(c.chosen < 0 ? std::string() : listed[static_cast<size_t>(c.chosen)]);
    }
}

// Another window's save frees the rows the list shows while the detail of
// one of them is open; expanded again by its header, the list is read
// anew before a row of it is chosen.
TEST_F(CrCashManagementWindow, ExpandedAfterAnotherWindowsSaveTheListIsReadAnewFirst)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    Deposit(901, "GEN");
    Deposit(902, "GEN", "d", "n", "30", "2025-12-11");
    open();
    doubleClickRow("901");
    ASSERT_TRUE(form->Rollout().Collapsed());
    // Saving the receipt goes through the same storage as the window, and its apply releases the
    // page of rows that the hidden list still shows.
    SaveCashReceipt("JONES", kCmwToday, nullptr, std::make_unique<CmwDateRule>());
    // Makes sure that the situation under test really exists. If the page were still held, the
    // expansion below would succeed without reading anything and the test would prove nothing.
    ASSERT_TRUE(form->Search()->PageReleased());
    qor::TScopedRecordingExceptionHandler handler;
    QTest::mouseClick(form->Rollout().Panel().HeaderButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(handler.Messages, std::vector<std::string>{});
    EXPECT_FALSE(form->Rollout().Collapsed());
    EXPECT_EQ(texts(), std::vector<std::string>{});
    EXPECT_EQ(column(0), (std::vector<std::string>{"902", "901"}));
    // The row whose detail was open is chosen again, now at the second place and with the model of
    // the new page.
    expectRowsOfThePage("901");
}

// The window with the bank reconciliation wizard as the program registers
// it (its classes take their slots before the storage opens).
class CrCashManagementBankRec : public CrCashManagementWindow {
protected:
    void SetUp() override
    {
        RegisterCrBankRecClasses(storage);
        RegisterBankAccountEntryClass(storage);
        RegisterCrBankRecTool();
        CrCashManagementWindow::SetUp();
    }
    void TearDown() override
    {
        // The base TearDown deletes the windows and finishes with the storage before the classes
        // and the tool they rely on are unregistered, the reverse of the order in SetUp.
        CrCashManagementWindow::TearDown();
        UnregisterCrBankRecTool();
        storage.SetBbBankAccountEntriesClass(entries_);
        UnregisterCrBankRecClasses(storage);
    }

    // From the wizard's first page: GEN's statement of 12/31/2025, 0.00 to
    // 25.00, then on to the reconcile page.
    static void enterStatementOfGen(TCrBRTForm& wizard)
    {
        QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
        TCrBRTBankFrame* bank = wizard.BankFrame();
        bank->cbBankAccount()->AssignText("GEN");
        // Called directly, since the account is assigned as text here rather than picked from the
        // list. It comes before the date and balances so that these are entered for the chosen
        // account.
        bank->BankAccountChosen();
        bank->dteStatementDate()->SetDateValue(qor::DateTime::fromDate(2025, 12, 31));
        bank->edtStartingBalance()->setText("0.00");
        // The balances differ by 25.00, the amount of GEN deposit 901 in the test that finishes
        // the reconciliation. Selecting that deposit therefore brings the difference to 0 and
        // allows the wizard to finish.
        bank->edtEndingBalance()->setText("25.00");
        QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
    }

private:
    // Set when the fixture object is constructed, which is before SetUp registers another class
    // for these rows. TearDown uses it to put the earlier class back.
    const ModelClass& entries_ = storage.BbBankAccountEntriesClass();
};

// A bank reconciliation finished from the window: the reconciled deposit
// leaves the unreconciled list, which is read again once, and the clerk is
// told once that the row shown is no longer listed.
TEST_F(CrCashManagementBankRec, AFinishedReconciliationReloadsTheListAndSaysTheRowLeftItOnce)
{
    // Deposit 902 is on another bank account and stays out of the statement of GEN. It must still
    // be listed afterwards, which shows that the list was read again and not merely emptied.
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    Deposit(901, "GEN", "d", "n", "25", "2025-12-10");
    Deposit(902, "SEW", "d", "n", "40", "2025-12-11");
    MainHooks hooks;
    open();
    hooks.form = form;
    select("901");
    bool finished = false;
    // The queued callback works the wizard page by page while the button's click is still being
    // handled. It shows the wizard first, because the clicks and the visibility check at the end
    // need it on the screen.
    presenter.QueueDialog([&finished](QDialog& dialog) {
        auto& wizard = dynamic_cast<TCrBRTForm&>(dialog);
        wizard.show();
        QApplication::processEvents();
        enterStatementOfGen(wizard);
        QTest::mouseClick(wizard.ReconcileFrame()->lblSelectAllDeposits(), Qt::LeftButton);
        QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
        QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
        // The report is switched off so that Finish has nothing to print.
        if (wizard.SummaryFrame()->chkPrintReport()->isChecked()) wizard.SummaryFrame()->chkPrintReport()->click();
        QTest::mouseClick(wizard.btnFinish(), Qt::LeftButton);
        finished = !wizard.isVisible();
        // Reached when Finish was refused. Cancelling lets the click return, and the test then
        // fails on `finished` with the messages shown.
        if (!finished) QTest::mouseClick(wizard.btnCancel(), Qt::LeftButton);
    });
    // The clerk's OK to the one warning.
    presenter.QueueAnswer(mrOk);
    presenter.Messages.clear();
    QTest::mouseClick(form->btnBankRec(), Qt::LeftButton);
    QApplication::processEvents();
    // Tells that no question came up for which the test had not queued an answer, so the messages
    // compared below are the complete exchange.
    EXPECT_EQ(presenter.Unanswered, 0);
    EXPECT_TRUE(finished) << ::testing::PrintToString(texts());
    EXPECT_EQ(DepositState(901), "d/y");
    EXPECT_EQ(hooks.refreshed, 1);
    EXPECT_EQ(rowOf("901"), -1);
    EXPECT_GE(rowOf("902"), 0);
    EXPECT_EQ(texts(), std::vector<std::string>{kSavedRowOffPageText});
}

// The wizard closed without saving, from its first page or with No to
// saving the statement entered: the list comes back to the row the clerk
// had selected, without a word, though the wizard and the main window
// each kept the position.
TEST_F(CrCashManagementBankRec, ClosedWithoutSavingTheListComesBackToTheSelectedRow)
{
    // Dated one day apart, the three deposits are listed as 903, 902, 901. The clerk's row 902 is
    // in the middle, so neither a fall back to the first row nor one to the last would pass for
    // it.
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    Deposit(901, "GEN", "d", "n", "25", "2025-12-10");
    Deposit(902, "SEW", "d", "n", "40", "2025-12-11");
    Deposit(903, "GEN", "d", "n", "15", "2025-12-12");
    const struct {
        const char* how;
        bool enterStatement;
    } cases[] = {{"Close on the first page", false}, {"No to saving the statement", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        MainHooks hooks;
        open();
        hooks.form = form;
        select("902");
        ASSERT_GT(rowOf("902"), 0);
        const int row = rowOf("902");
        presenter.QueueDialog([&c](QDialog& dialog) {
            auto& wizard = dynamic_cast<TCrBRTForm&>(dialog);
            wizard.show();
            QApplication::processEvents();
            if (c.enterStatement) enterStatementOfGen(wizard);
            QTest::mouseClick(wizard.btnCancel(), Qt::LeftButton);
        });
        // Only the case with an entered statement is asked about saving; a question in the other
        // case would show up as unanswered.
        if (c.enterStatement) presenter.QueueAnswer(mrNo);
        presenter.Messages.clear();
        QTest::mouseClick(form->btnBankRec(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(presenter.Unanswered, 0);
        const std::vector<std::string> asked =
            c.enterStatement ? std::vector<std::string>{kCrBrtSaveBeforeClose} : std::vector<std::string>{};
        EXPECT_EQ(texts(), asked);
        EXPECT_EQ(DepositState(902), "d/n");
        // Asks for the selection itself and not just for the current item: exactly one row must be
        // selected, at the same place and with the same number as before.
        const QList<QTreeWidgetItem*> selected = form->ListView()->selectedItems();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(form->ListView()->indexOfTopLevelItem(selected.front()), row);
        EXPECT_EQ(selected.front()->text(0).toStdString(), "902");
        delete search.data();
        delete form.data();
    }
}

// Adds one open transmittal of 100.00, number 920, and drives the reconciliation tool directly.
// The dialog is built with the transmittal and shown without a modal loop, so a test can enter
// amounts, save and look at the database step by step.
class CrTransmittalReconciliation : public CrCashManagementWindow {
protected:
    void SetUp() override
    {
        CrCashManagementWindow::SetUp();
        Deposit(920, "GEN", "tr", "n", "100", "2025-12-12");
    }
    // The tool as the button makes it, without showing it modally.
    std::unique_ptr<TCrToolReconcileTransmittalForm> tool(int depositId = 920)
    {
        auto t = std::make_unique<TCrToolReconcileTransmittalForm>();
        t->TakeTransmittal(TCRDeposit::FindDeposit(depositId));
        t->show();
        QApplication::processEvents();
        return t;
    }
    void enter(TCrToolReconcileTransmittalForm& t, TQORCurrencyEdit* edit, const char* amount)
    {
        // Setting the text alone does not pass the value on as leaving the field would. The push
        // through the binder hands it to the rules, which work out the difference anew and enable
        // or disable Save.
        edit->setText(amount);
        t.Frame()->Binder().PushControlValue(edit);
        QApplication::processEvents();
    }
    std::string Rows() { return Count("CR_DEPOSIT_REC_TRANSMITTALS"); }
};

// The transmittal of 100.00 is covered in two steps. Cash of 60.00 leaves 40.00, shown in red with
// Save disabled; checks of 40.00 bring it to 0, shown in green with Save enabled.
TEST_F(CrTransmittalReconciliation, TheDifferenceDecidesSaveAndSaveRecordsOneRow)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    auto t = tool();
    EXPECT_EQ(t->windowTitle(), "Transmittal Reconciliation");
    EXPECT_NE(t->wbHelp()->toPlainText().indexOf("recieved a transmittal"), -1);
    TCrToolReconcileTransmittalFrame& f = *t->Frame();
    const std::string hundred = qor::ansiToQString(CurrToDisplay(CrMoney("100"))).toStdString();
    EXPECT_EQ(f.lblTransmittalAmt()->text().toStdString(), hundred);
    EXPECT_FALSE(t->SaveButton()->isEnabled());

    enter(*t, f.edtTotalCash(), "60.00");
    EXPECT_EQ(f.lblBalance()->text().toStdString(), qor::ansiToQString(CurrToDisplay(CrMoney("40"))).toStdString());
    EXPECT_NE(f.lblBalance()->styleSheet().indexOf("red"), -1);
    EXPECT_FALSE(t->SaveButton()->isEnabled());

    enter(*t, f.edtTotalChecks(), "40.00");
    EXPECT_EQ(f.lblBalance()->text().toStdString(), qor::ansiToQString(CurrToDisplay(CrMoney("0"))).toStdString());
    EXPECT_NE(f.lblBalance()->styleSheet().indexOf("green"), -1);
    EXPECT_TRUE(t->SaveButton()->isEnabled());
    f.edtReceivedBy()->setText("Treasurer");
    qortest::saveScreenshot(*t, "CrTransmittalReconciliation");

    t->FormSaveAction->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(t->Saved()) << ::testing::PrintToString(texts());
    // The dialog is gone before the rows are counted, so the count shows what was stored and not
    // something the dialog still held.
    t.reset();
    EXPECT_EQ(Rows(), "1");
    EXPECT_EQ(Value("select TOTAL_CASH || '/' || TOTAL_CHECKS || '/' || RECEIVED_BY from "
                    "CR_DEPOSIT_REC_TRANSMITTALS where CR_DEPOSIT_ID = 920"),
              "60.0000/40.0000/Treasurer");
    EXPECT_EQ(DepositState(920), "tr/y");
    EXPECT_EQ(receiptsShown, std::vector<int>{920});

    // The detail shows the received transmittal's page.
    open();
    // The transmittal is reconciled by now and missing from the default list, so the search has to
    // be widened before its row can be opened.
    quickSearch("b", "All");
    openRow("920");
    TCRCMWDetailFrame& frame = *form->frameDeposit();
    EXPECT_TRUE(frame.pgcDeposit()->isTabVisible(frame.pgcDeposit()->indexOf(frame.tbsTransmittal())));
    frame.pgcDeposit()->setCurrentWidget(frame.tbsTransmittal());
    QApplication::processEvents();
    EXPECT_EQ(frame.cxgvReconciledTransmittalInfo()->TableView()->model()->rowCount(), 1);
    EXPECT_FALSE(form->btnVoid()->defaultAction()->isEnabled());
    qortest::saveScreenshot(*form, "CrCashManagementDetailTransmittal");
    frame.btnPrintTransmittalReceipt()->click();
    EXPECT_EQ(receiptsShown, (std::vector<int>{920, 920}));
}

// The amount entered equals the transmittal's, so Save is possible each time and only the way of
// leaving differs: Cancel, the dialog simply destroyed, and a Save without a name. None of them
// may leave a row.
TEST_F(CrTransmittalReconciliation, ClosingWithoutSavingAndBadInputLeaveNoRow)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    {
        auto t = tool();
        enter(*t, t->Frame()->edtTotalCash(), "100.00");
        t->FormCancelAction->trigger();
    }
    {
        auto t = tool();
        enter(*t, t->Frame()->edtTotalCash(), "100.00");
    }
    EXPECT_EQ(Buffered(), 0);
    // Would write a row that one of the two closed dialogs had left in the storage, so the count
    // that follows covers more than the buffers checked above.
    storage.ApplyUpdates();
    EXPECT_EQ(Rows(), "0");
    EXPECT_EQ(DepositState(920), "tr/n");

    // No "received by": the message at its control, nothing saved.
    auto t = tool();
    enter(*t, t->Frame()->edtTotalCash(), "100.00");
    t->Frame()->edtReceivedBy()->clear();
    t->Frame()->Binder().PushControlValue(t->Frame()->edtReceivedBy());
    t->FormSaveAction->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(t->Saved());
    EXPECT_EQ(Rows(), "0");
}

TEST_F(CrTransmittalReconciliation, OfTwoUsersOnOneTransmittalOnlyTheFirstIsRecorded)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    // The dialog is opened while the transmittal is still open and so starts from data that is out
    // of date once the other workstation has saved. The save has to look at the database again to
    // notice.
    auto t = tool();
    enter(*t, t->Frame()->edtTotalCash(), "100.00");
    t->Frame()->edtReceivedBy()->setText("Treasurer");
    // Another workstation reconciles the transmittal first.
    Exec("update CR_DEPOSITS set RECONCILED_YN = 'y' where CR_DEPOSIT_ID = 920");
    Exec(
        "insert into CR_DEPOSIT_REC_TRANSMITTALS (CR_DEPOSIT_REC_TRANSMITTAL_ID, CR_DEPOSIT_ID, RECEIVED_BY, "
        "TOTAL_CASH) values (1, 920, 'Other', 100)");
    try {
        // Calling the method instead of triggering the action lets the exception come back to the
        // test, where its text can be compared; through the action it would end in the
        // application's handler.
        t->FormSaveActionExecute();
        FAIL() << "the second reconciliation was saved";
    } catch (const std::exception& e) {
        EXPECT_STREQ(kCrTransmittalAlreadyReconciled, e.what());
    }
    EXPECT_FALSE(t->Saved());
    EXPECT_EQ(Buffered(), 1) << "only the dialog's own row, dropped on close";
    t.reset();
    // The dialog is closed by now, so its one buffered row must be gone. If it were not, this
    // apply would store a second row for the same transmittal.
    storage.ApplyUpdates();
    EXPECT_EQ(Rows(), "1");
    EXPECT_EQ(Value("select RECEIVED_BY from CR_DEPOSIT_REC_TRANSMITTALS"), "Other");
}

// Another workstation is receiving the same transmittal (its transaction
// holds the row): the save does not wait for it. Within seconds the clerk
// is told that another user is working on it (not that it was reconciled:
// the other user may still give up), nothing is written, and the dialog
// stays for a later try.
TEST_F(CrTransmittalReconciliation, ATransmittalAnotherWorkstationHoldsRefusesTheSaveWithinSeconds)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    auto t = tool();
    enter(*t, t->Frame()->edtTotalCash(), "100.00");
    t->Frame()->edtReceivedBy()->setText("Treasurer");
    {
        // Holds the row of transmittal 920 in a transaction that is not finished, as long as this
        // block lasts. The update changes a memo and not the reconciled flag, so the save meets a
        // locked row and not a reconciled transmittal.
        crtest::CrHeldRows held(db.params(), "update CR_DEPOSITS set MEMO = 'receiving' where CR_DEPOSIT_ID = 920");
        const auto start = std::chrono::steady_clock::now();
        try {
            t->FormSaveActionExecute();
            ADD_FAILURE() << "the reconciliation was saved";
        } catch (const std::exception& e) {
            EXPECT_STREQ(kCrTransmittalHeldByAnotherUser, e.what());
        }
        // The time limit proves a refusal without a wait for the lock. Expired() would be true had
        // the holder let go first, in which case the save could have come through merely by
        // waiting.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_FALSE(held.Expired()) << "the save waited for the other workstation";
        EXPECT_FALSE(t->Saved());
    }
    EXPECT_EQ(Rows(), "0");
    EXPECT_EQ(DepositState(920), "tr/n");
    // The other workstation gave up: the same dialog saves now.
    t->FormSaveActionExecute();
    EXPECT_TRUE(t->Saved());
    t.reset();
    EXPECT_EQ(Rows(), "1");
    EXPECT_EQ(DepositState(920), "tr/y");
}

// A save refused because another workstation reconciled the transmittal
// first ends its transaction: the cash-management list read afterwards
// shows every deposit other workstations store. A reconciliation begun
// while a receipt is being entered is refused before its row is made, so
// the receipt's save stores nothing of it.
TEST_F(CrTransmittalReconciliation, ARefusedSaveLeavesTheListsSeeingWhatOtherWorkstationsStore)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    // Reads through the storage, the road the lists take, while Count() gives the figure to
    // compare with. A transaction left open by the refused save would go on seeing the old state,
    // and the two counts would differ.
    const auto listed = [this] {
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery();
        query->prepare("select count(*) from CR_DEPOSITS");
        query->open();
        const std::string count = query->field(0u).asString();
        query->close();
        return count;
    };
    {
        auto t = tool();
        enter(*t, t->Frame()->edtTotalCash(), "100.00");
        t->Frame()->edtReceivedBy()->setText("Treasurer");
        Exec("update CR_DEPOSITS set RECONCILED_YN = 'y' where CR_DEPOSIT_ID = 920");
        EXPECT_THROW(t->FormSaveActionExecute(), std::exception);
    }
    // Done twice so that a deposit stored after the first reading is seen by the second one as
    // well; a reading must not freeze the view either.
    for (int id = 950; id < 952; ++id) {
        const std::string count = std::to_string(std::stoi(Count("CR_DEPOSITS")) + 1);
        Deposit(id, "GEN");
        EXPECT_EQ(listed(), count);
    }

    // Opens the transmittal again, so that the refusal below can have no other cause than the
    // receipt being entered.
    Exec("update CR_DEPOSITS set RECONCILED_YN = 'n' where CR_DEPOSIT_ID = 920");
    {
        crtest::ReceiptBeingEntered entry([] {});
        std::string refusal;
        try {
            tool();
        } catch (const std::exception& e) {
            refusal = e.what();
        }
        EXPECT_EQ(refusal, kCrMrwReceiptBeingEntered);
        // Zero shows that the tool was refused before it made its row. A row made at this point
        // would be written along with the receipt by the Save that follows.
        EXPECT_EQ(Buffered(), 0);
        entry.Save();
    }
    EXPECT_EQ(Rows(), "0");
    EXPECT_EQ(DepositState(920), "tr/n");

    // Reconciled again once the receipt is stored: one row.
    auto t = tool();
    enter(*t, t->Frame()->edtTotalCash(), "100.00");
    t->Frame()->edtReceivedBy()->setText("Treasurer");
    ASSERT_NO_THROW(t->FormSaveActionExecute());
    EXPECT_TRUE(t->Saved());
    t.reset();
    EXPECT_EQ(Rows(), "1");
    EXPECT_EQ(DepositState(920), "tr/y");
}

TEST_F(CrCashManagementWindow, DoubleClickingAReceiptOpensItInTheReceiptsWindow)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    const int a = Saved("SMITH");
    Deposit(901, "GEN", "d", "n", "25");
    Holds(901, a);
    open();
    std::vector<std::string> opened;
    // Takes the place of opening the receipts window and notes the window class and the filter it
    // would be opened with. It refers to a local vector and is therefore removed before the test
    // ends.
    CrShowSecondaryWindowHook() = [&opened](const std::string& className, const std::string& filter) {
        opened.push_back(className + "|" + filter);
    };
    openRow("901");
    TQorGridView* receipts = form->frameDeposit()->cxgvDepositReceipts();
    QTableView* table = receipts->TableView();
    ASSERT_EQ(table->model()->rowCount(), 1);
    // The signal is emitted directly for a cell in the third column, so the receipt must be found
    // from the row and not from the cell that was hit.
    emit table->doubleClicked(table->model()->index(0, 2));
    QApplication::processEvents();
    CrShowSecondaryWindowHook() = nullptr;
    EXPECT_EQ(opened, std::vector<std::string>{"TCRMRWForm|cr_receipt_id = " + std::to_string(a)});
}

// Goes the whole way from the button. The default filter hides reconciled rows, so after the save
// the window has to widen its own search to All or the transmittal just received could not be
// shown.
TEST_F(CrTransmittalReconciliation, SavingFromTheButtonShowsTheTransmittalPageOfTheReconciledTransmittal)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    Deposit(921, "GEN", "d", "n", "30", "2025-12-11");
    open();
    ASSERT_EQ(search->cbReconciled()->Text(), "No");
    select("920");
    ASSERT_TRUE(form->btnReconcileTransmittal()->defaultAction()->isEnabled());
    presenter.QueueDialog([this](QDialog& dialog) {
        auto& t = dynamic_cast<TCrToolReconcileTransmittalForm&>(dialog);
        enter(t, t.Frame()->edtTotalCash(), "70.00");
        enter(t, t.Frame()->edtTotalChecks(), "30.00");
        t.Frame()->edtReceivedBy()->setText("Treasurer");
        t.FormSaveAction->trigger();
    });
    // The dialog comes up within this call and is worked by the callback queued above, where 70.00
    // in cash and 30.00 in checks make up the 100.00.
    form->btnReconcileTransmittal()->defaultAction()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(texts(), std::vector<std::string>{});
    EXPECT_EQ(Rows(), "1");
    EXPECT_EQ(DepositState(920), "tr/y");
    EXPECT_EQ(receiptsShown, std::vector<int>{920});
    // Reconciled rows are listed now, and the detail shows what was received.
    EXPECT_EQ(search->cbReconciled()->Text(), "All");
    EXPECT_EQ(form->Criteria().Reconciled, "All");
    ASSERT_TRUE(form->Rollout().Collapsed());
    const TCRListDeposit* row = form->CurrentListRow();
    ASSERT_NE(row, nullptr);
    // The window must still stand on the transmittal and not on 921, which is listed next to it.
    EXPECT_EQ(row->CrDepositId(), 920);
    TCRCMWDetailFrame& frame = *form->frameDeposit();
    EXPECT_EQ(frame.pgcDeposit()->currentWidget(), frame.tbsTransmittal());
    EXPECT_EQ(frame.cxgvReconciledTransmittalInfo()->TableView()->model()->rowCount(), 1);
    EXPECT_FALSE(form->btnVoid()->defaultAction()->isEnabled());
}

// The receive tool over the cash-management window: department 5 receives
// transmittals, the clerk's default department and payment type are Clerk
// and Cash, and receipts print without a question.
class CrTransmittalReceive : public CrTransmittalReconciliation {
protected:
    void SetUp() override
    {
        CrTransmittalReconciliation::SetUp();
        // Deposit 901 is an ordinary bank deposit and 905 a transmittal already received. With 920
        // from the base fixture they give one row for each answer the tool can have to the
        // selection.
        Deposit(901, "GEN", "d", "n", "25", "2025-12-10");
        Deposit(905, "GEN", "tr", "y", "80", "2025-12-09");
        CurrentCrOption()->SetUseTransmittalsYn("y");
        Exec("update CR_DEPARTMENTS set CR_TRANSMITTAL_TYPE_ID = 1 where CR_DEPT_ID = 5");
        // The user's defaults go to a file in the test's temporary folder, so the test depends on
        // no settings of the machine and changes none. The pointer is handed over as is, and
        // TearDown clears it before the object goes.
        userFile = std::make_unique<TVelnorIniFile>(dir.file("user.ini"), "Usr");
        TCRUserOption::SetFile(userFile.get());
        TCRUserOption::WriteDefaultDepartment("Clerk");
        TCRUserOption::WriteDefaultPaymentType("Cash");
        TCRUserOption::WritePrintReceiptOption(TCrPrintReceiptOption::proAlways);
        CrPrintReceiptHook() = [this](int32_t key, int) { printed.push_back(key); };
        // The flag is read when the tool asks, so a test can change it between two openings.
        // Returning null plays the case that some window other than cash management is in front.
        CrReceiveToolTaskWindowHook() = [this]() -> QWidget* { return taskIsCashManagement ? form.data() : nullptr; };
    }
    void TearDown() override
    {
        // The tool is destroyed while the hooks and the window it was opened over still exist; the
        // base TearDown then deletes that window.
        receive.reset();
        CrReceiveToolTaskWindowHook() = nullptr;
        CrPrintReceiptHook() = nullptr;
        TCRUserOption::SetFile(nullptr);
        CrTransmittalReconciliation::TearDown();
    }
    void receivingType(int type)
    {
        if (TCRDepartment* clerk = TCRDepartment::LookUpByName("Clerk")) clerk->SetCrTransmittalTypeId(type);
    }
    // The tool opened as the main window opens it, over the selected row.
    TCrTransmittalReceiveToolForm& openTool()
    {
        // The date rule is set before the tool is shown, because showing it decides whether a
        // receipt is begun or refused. A test that opens the tool again resets `receive` first, so
        // that the old tool is gone before the new one is made.
        receive = std::make_unique<TCrTransmittalReceiveToolForm>();
        receive->DateRule = [] { return std::make_unique<CmwDateRule>(); };
        receive->show();
        QApplication::processEvents();
        return *receive;
    }
    // Another NONE line of the amount; the cash paid covers the amount due.
    void fill(const char* amount)
    {
        // Works on the rules beneath the window. Each call adds a line and takes the sum of all
        // lines as the amount due, so 60.00 followed by 40.00 comes to 100.00. The refresh at the
        // end brings the changed values into the controls.
        TCRReceipt& r = receive->Rules()->Receipt();
        TypeLine(r, "NONE", CrMoney(amount));
        r.SetAmountDue(r.TotalDistribution());
        r.CalculateAmounts(true, false);
        receive->Rules()->ChangePublisher().RefreshAll();
        QApplication::processEvents();
    }
    std::string Receipts() { return Count("CR_RECEIPTS"); }

    std::unique_ptr<TVelnorIniFile> userFile;
    std::unique_ptr<TCrTransmittalReceiveToolForm> receive;
    std::vector<int32_t> printed;
    bool taskIsCashManagement = true;
};

// Each case spoils one condition and keeps the others right, so its message can come only from
// that one. With another window in front the tool closes without a word. A refused tool has the
// result of Cancel and no rules, thus no receipt.
TEST_F(CrTransmittalReceive, IsRefusedUnlessAnOpenTransmittalOfAReceivingDepartmentIsSelected)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    EXPECT_TRUE(TCrTransmittalReceiveToolForm::MayOpen());
    open();
    quickSearch("b", "All");
    const struct {
        const char* name;
        int receivingType;
        bool cashManagement;
        const char* item;
        std::vector<std::string> messages;
    } cases[] = {
        {"a department that does not receive", 0, true, "920", {kCrReceiveToolNotReceiving}},
        {"a bank deposit selected", 1, true, "901", {kCrReceiveToolNotATransmittal}},
        {"a transmittal received already", 1, true, "905", {kCrTransmittalAlreadyReconciled}},
        {"another task window", 1, false, "920", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.Messages.clear();
        receivingType(c.receivingType);
        taskIsCashManagement = c.cashManagement;
        select(c.item);
        TCrTransmittalReceiveToolForm& t = openTool();
        EXPECT_EQ(texts(), c.messages);
        EXPECT_EQ(t.result(), mrCancel);
        EXPECT_FALSE(t.Editing());
        EXPECT_EQ(t.Rules(), nullptr);
        receive.reset();
    }
    // Checks after all the refusals together that not even an unsaved receipt was begun.
    EXPECT_EQ(storage.CrReceiptsWorking().Count(), 0);
    EXPECT_EQ(Receipts(), "0");
}

TEST_F(CrTransmittalReceive, SavesASummaryReceiptOfTheTransmittalsAmountAndReconcilesIt)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    MainHooks hooks;
    open();
    hooks.form = form;
    select("920");
    TCrTransmittalReceiveToolForm& t = openTool();
    ASSERT_TRUE(t.Editing()) << ::testing::PrintToString(texts());
    EXPECT_EQ(t.windowTitle(), "Receive Transmittal");
    EXPECT_NE(t.wbHelp()->toPlainText().indexOf("not necesarry to deposit"), -1);
    EXPECT_EQ(t.lblBankNameStr()->text().toStdString(), "First National");
    EXPECT_EQ(t.lblBankAccountCode()->text().toStdString(), "GEN");
    EXPECT_EQ(t.lblCrdepositamount()->text(), qor::ansiToQString(CurrToDisplay(CrMoney("100"))));
    EXPECT_TRUE(t.btnSave()->isEnabled());
    TCRMRWDetailFrame& f = *t.frameReceipt();
    EXPECT_FALSE(f.pgcDetails()->isTabVisible(f.pgcDetails()->indexOf(f.tbsNotes())));
    EXPECT_FALSE(f.pgcDetails()->isTabVisible(f.pgcDetails()->indexOf(f.tbsGLPreview())));
    EXPECT_FALSE(f.pgcDetails()->isTabVisible(f.pgcDetails()->indexOf(f.tbsDepositInfo())));
    ASSERT_NE(t.Rules(), nullptr);
    EXPECT_EQ(t.Rules()->Receipt().CurrentStatus(), TCrReceiptStatusEnum::esSummary);
    EXPECT_EQ(t.Rules()->Receipt().CrDeptId(), 5);

    // A total other than the transmittal's is refused; nothing is written.
    fill("60.00");
    // Called directly so that the refusal can be caught. One line of 60.00 against a transmittal
    // of 100.00 must name the required total, and the tool stays in editing so that the receipt
    // can be completed.
    try {
        t.actSaveExecute();
        FAIL() << "a receipt of another total was saved";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("The total amount for this receipt must be " +
                                             FormatMoneyText('m', -1, CrMoney("100"))),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(t.Editing());
    EXPECT_EQ(Receipts(), "0");
    EXPECT_EQ(DepositState(920), "tr/n");

    // Another 40.00 makes it right.
    presenter.Messages.clear();
    fill("40.00");
    TCRReceipt& r = t.Rules()->Receipt();
    EXPECT_EQ(r.CashAmountPaid(), CrMoney("100"));
    qortest::saveScreenshot(t, "CrTransmittalReceiveTool");
    // Taken before the save, while the receipt is certainly at hand, for looking up the stored row
    // and comparing it with the key sent to the printer.
    const int32_t id = r.CrReceiptId();
    t.actSave->trigger();
    QApplication::processEvents();
    EXPECT_EQ(texts(), std::vector<std::string>{});
    // This save goes through the action, where an error would be shown in a dialog and not thrown
    // into the test. The empty list therefore stands for a save without an error.
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{}) << "an error was shown";
    EXPECT_TRUE(t.Saved());
    EXPECT_EQ(t.result(), mrOk);
    EXPECT_EQ(Receipts(), "1");
    EXPECT_EQ(Value("select CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id)),
              std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esSummary)));
    EXPECT_EQ(AmountOf("select sum(AMOUNT) from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)),
              "100.0000");
    EXPECT_EQ(DepositState(920), "tr/y");
    EXPECT_EQ(printed, std::vector<int32_t>{id});
    // Gone, the tool has the cash-management list read again: the
    // transmittal is no longer among the unreconciled rows.
    receive.reset();
    // The refresh is expected when the tool goes away and not at the save, which is why the tool
    // is reset first. Exactly one is allowed.
    EXPECT_EQ(hooks.refreshed, 1);
    EXPECT_EQ(rowOf("920"), -1);
    EXPECT_GE(rowOf("901"), 0);
}

TEST_F(CrTransmittalReceive, CancelAndARefusedSecondReceiptLeaveNothing)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    open();
    select("920");
    {
        TCrTransmittalReceiveToolForm& t = openTool();
        ASSERT_TRUE(t.Editing());
        fill("100.00");
        t.actCancel->trigger();
        EXPECT_EQ(t.result(), mrCancel);
        EXPECT_EQ(t.Rules(), nullptr);
        EXPECT_EQ(storage.CrReceiptsWorking().Count(), 0);
        // Removes the cancelled tool before the next one is opened over the same row, which is
        // still open and can be received.
        receive.reset();
    }
    // Another workstation receives the transmittal while this one types.
    TCrTransmittalReceiveToolForm& t = openTool();
    ASSERT_TRUE(t.Editing());
    fill("100.00");
    // Changes the row behind the tool's back, after it has begun its receipt. The save must read
    // the transmittal's state again instead of relying on what it saw when it opened.
    Exec("update CR_DEPOSITS set RECONCILED_YN = 'y' where CR_DEPOSIT_ID = 920");
    try {
        t.actSaveExecute();
        FAIL() << "the second receipt was saved";
    } catch (const std::exception& e) {
        EXPECT_STREQ(kCrTransmittalAlreadyReconciled, e.what());
    }
    EXPECT_FALSE(t.Saved());
    EXPECT_TRUE(t.Editing());
    EXPECT_EQ(Receipts(), "0");
    // Closed without a save: nothing is left to be written later.
    receive.reset();
    EXPECT_EQ(storage.CrReceiptsWorking().Count(), 0);
    EXPECT_EQ(storage.CrReceiptDetailsWorking().Count(), 0);
    // The receipt and its lines were left unsaved when the tool was destroyed. This apply would
    // store them if they had stayed in the storage.
    storage.ApplyUpdates();
    EXPECT_EQ(Receipts(), "0");
    EXPECT_EQ(printed, std::vector<int32_t>{});
}

// The tool in a department of a hundred and one quick codes, whose box
// types ahead: Parking (one NONE line) and a hundred zones.
class CrTransmittalReceiveTyping : public CrTransmittalReceive {
protected:
    void SetUp() override
    {
        RegisterCrQuickCodeClasses(storage);
        CrTransmittalReceive::SetUp();
        // The loop runs from 100 to 199 and makes a hundred zones; with Parking, inserted next,
        // that is 101 codes. The number matters, because a small set would be offered as a plain
        // list and the typing would not be tested.
        Exec(
            "execute block as declare i integer = 100; begin while (i < 200) do begin "
            "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
            "QUICK_CODE_DESCR_UPPER) values (:i, 5, 'Zone ' || :i, 'y', 'ZONE ' || :i); i = i + 1; end end");
        Exec(
            "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
            "QUICK_CODE_DESCR_UPPER) values (1, 5, 'Parking', 'y', 'PARKING')");
        Exec(
            "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, CR_TRANSACTION_CODE_ID) "
            "values (1, 1, 13)");
        // The number of quick codes may have been counted before these inserts. Forgetting it has
        // the box count again and choose typing ahead; TearDown does the same so that the large
        // number does not outlive the test.
        CrQuickCodesConfigure().ForgetRecordCount();
    }
    void TearDown() override
    {
        CrTransmittalReceive::TearDown();
        CrQuickCodesConfigure().ForgetRecordCount();
        storage.SetCrQuickCodesClass(TDefaultCrQuickCode::Class);
        storage.SetCrQuickCodeDetailsClass(TDefaultCrQuickCodeDetail::Class);
    }
    TIncCombo& quick() const { return *receive->frameReceipt()->cbQuickCode(); }
    // The look-up the box asked for, run now rather than after its timer.
    void lookUp()
    {
        // Fires the timer by hand if one is running and does nothing otherwise, so the tests need
        // not wait and do not depend on the speed of the machine.
        if (quick().FillTimer().isActive()) quick().FireFillTimer();
        QApplication::processEvents();
    }
    void clickIntoQuickCode()
    {
        // The click lands eight pixels from the left edge, on the text and away from the drop-down
        // button at the other end.
        QTest::mouseClick(&quick(), Qt::LeftButton, {}, QPoint(8, quick().height() / 2));
        lookUp();
        ASSERT_TRUE(quick().hasFocus());
    }
    // Parking typed at a clerk's pace and left with Tab: its line.
    void chooseParking()
    {
        ASSERT_NO_FATAL_FAILURE(clickIntoQuickCode());
        // Selects what is in the box, so that the letters typed next replace it instead of being
        // added to it.
        QTest::keyClick(&quick(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&quick(), "P");
        lookUp();
        QTest::keyClicks(&quick(), "arking");
        lookUp();
        ASSERT_TRUE(quick().ListVisible());
        QTest::keyClick(quick().ListWindow(), Qt::Key_Tab);  // the open list has the keyboard
        QApplication::processEvents();
    }
    // Parking chosen, 25.00 typed on its line, a line of 15.00 added by hand
    // and cash 40 typed.
    void typeReceipt()
    {
        // The macro stops here if choosing the code failed; otherwise the typing below would go
        // into a line that does not exist.
        ASSERT_NO_FATAL_FAILURE(chooseParking());
        TCRMRWDetailFrame& f = *receive->frameReceipt();
        crtest::TypeIntoGridCell(*f.cxgCRReceiptDetails(), 0, mrwColAmount, "25");
        TypeLine(receive->Rules()->Receipt(), "PCT", CrMoney("15.00"));
        receive->Rules()->ChangePublisher().RefreshAll();
        crtest::TypeOver(*f.edtCashAmountPaid(), "40");
    }
    // The receipt's lines and cash, and the quick-code box, as shown.
    std::string shown() const
    {
        // One text for the whole state, for example "NONE 25.0000; PCT 15.0000; cash 40 box
        // Parking". Taken before and after an attempt to leave, it shows in one comparison whether
        // anything typed was lost.
        std::string s;
        const TCrReceiptDetailEntries& lines = receive->Rules()->Receipt().CRReceiptDetails();
        for (int i = 0; i < lines.Count(); ++i)
            s += lines.ItemAt(i)->TransactionCode() + " " + lines.ItemAt(i)->Amount().toString() + "; ";
        return s + "cash " + receive->frameReceipt()->edtCashAmountPaid()->text().toStdString() + " box " +
               quick().Text();
    }
};

// A receipt being typed in the tool: Escape from the quick-code box after
// its look-up (the list closed) or from the cash, and the close box, keep
// the tool open on the receipt and say, as the entry windows do, that it
// must be saved or cancelled; Cancel drops the receipt and closes. The
// transmittal is received by none of them.
TEST_F(CrTransmittalReceiveTyping, OnlySaveOrCancelEndAReceiptBeingTyped)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    open();
    select("920");
    // Each case carries its way of leaving as a function, so that the same checks run after all of
    // them; `closes` says whether the tool may be gone afterwards.
    struct Case {
        const char* road;
        std::function<void(TCrTransmittalReceiveToolForm&)> leave;
        bool closes;
    };
    const Case cases[] = {
        {"Escape in Quick Code after its look-up",
         [this](TCrTransmittalReceiveToolForm&) {
             ASSERT_NO_FATAL_FAILURE(clickIntoQuickCode());
             ASSERT_FALSE(quick().ListVisible());
             QTest::keyClick(&quick(), Qt::Key_Escape);
         },
         false},
        {"Escape in Total Cash",
         [](TCrTransmittalReceiveToolForm& t) {
             QLineEdit* cash = t.frameReceipt()->edtCashAmountPaid();
             cash->setFocus();
             QApplication::processEvents();
             QTest::keyClick(cash, Qt::Key_Escape);
         },
         false},
        {"the close box", [](TCrTransmittalReceiveToolForm& t) { t.close(); }, false},
        {"Cancel", [](TCrTransmittalReceiveToolForm& t) { QTest::mouseClick(t.btnCancel(), Qt::LeftButton); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        TCrTransmittalReceiveToolForm& t = openTool();
        ASSERT_TRUE(t.Editing()) << ::testing::PrintToString(texts());
        t.activateWindow();
        // Keys and focus reach the window only while it is active, so the typing waits for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
        ASSERT_NE(quick().Engine().ComboList(), nullptr) << "the box types ahead";
        ASSERT_NO_FATAL_FAILURE(typeReceipt());
        const std::string before = shown();
        // Guards the comparison that follows: two equal but empty states would prove nothing, so
        // the typed receipt is checked in full before the attempt to leave.
        ASSERT_EQ(before, "NONE 25.0000; PCT 15.0000; cash 40 box Parking");
        presenter.Messages.clear();
        ASSERT_NO_FATAL_FAILURE(c.leave(t));
        QApplication::processEvents();
        if (c.closes) {
            EXPECT_FALSE(t.isVisible());
            EXPECT_EQ(t.result(), mrCancel);
            EXPECT_EQ(t.Rules(), nullptr);
            EXPECT_EQ(texts(), std::vector<std::string>{});
        } else {
            EXPECT_TRUE(t.isVisible());
            EXPECT_TRUE(t.Editing());
            ASSERT_NE(t.Rules(), nullptr);
            EXPECT_EQ(shown(), before);
            EXPECT_EQ(texts(), std::vector<std::string>{"Cannot close the form when adding a record.  Please save "
                                                        "or cancel your changes before closing the form"});
            // The notice is information and not a question, so no answer is queued for it and none
            // could drop the receipt.
            for (const auto& m : presenter.Messages) EXPECT_EQ(m.Type, TMsgDlgType::mtInformation);
        }
        receive.reset();
        // Holds for both outcomes. Where the tool refused to close, destroying it must still take
        // its unsaved receipt out of the storage.
        EXPECT_EQ(storage.CrReceiptsWorking().Count(), 0);
    }
    EXPECT_EQ(Receipts(), "0");
    EXPECT_EQ(DepositState(920), "tr/n");
}

// Save while the department box is still being edited, Treasurer completed
// and its list closed with Escape: the department changes as with Tab and
// the lines go, and that Save stores and refuses nothing. The next Save is
// refused (no lines); Clerk put back with Tab and the receipt typed again,
// Save stores it: a refused Save leaves the receipt as saveable as before,
// its ledger preview following the lines typed since.
TEST_F(CrTransmittalReceiveTyping, AReceiptTypedAgainAfterARefusedSaveSaves)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    open();
    select("920");
    TCrTransmittalReceiveToolForm& t = openTool();
    ASSERT_TRUE(t.Editing()) << ::testing::PrintToString(texts());
    TCRMRWDetailFrame& f = *t.frameReceipt();
    TIncCombo& department = *f.cbCrdeptid();
    // Called before each round of typing, because lists that open and close take the activation
    // with them and keys would go astray.
    const auto activate = [&t] {
        t.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    };
    const auto typeDepartment = [&](const char* letters) {
        ASSERT_NO_FATAL_FAILURE(activate());
        QTest::mouseClick(&department, Qt::LeftButton, {}, QPoint(8, department.height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(department.hasFocus());
        QTest::keyClick(&department, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&department, letters);
    };
    // An open list holds the keyboard, so the key goes to its window; with the list closed it goes
    // to the box itself.
    const auto key = [&department](Qt::Key k) {
        QTest::keyClick(department.ListVisible() ? static_cast<QWidget*>(department.ListWindow()) : &department, k);
        QApplication::processEvents();
    };
    // Parking chosen, its line of the transmittal's 100.00, cash 100.
    const auto typeReceiptOfTheTransmittal = [&] {
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(chooseParking());
        crtest::TypeIntoGridCell(*f.cxgCRReceiptDetails(), 0, mrwColAmount, "100");
        crtest::TypeOver(*f.edtCashAmountPaid(), "100");
        ASSERT_EQ(shown(), "NONE 100.0000; cash 100 box Parking");
    };
    ASSERT_NO_FATAL_FAILURE(typeReceiptOfTheTransmittal());

    ASSERT_NO_FATAL_FAILURE(typeDepartment("Tr"));
    ASSERT_EQ(department.Text(), "Treasurer");
    // The list may or may not have come up for two letters. It is closed only if it is there,
    // since Escape in the box itself would count as an attempt to leave the tool.
    if (department.ListVisible()) key(Qt::Key_Escape);
    t.activateWindow();  // the list that closed took the activation
    ASSERT_TRUE(QTest::qWaitFor([&department] { return department.hasFocus(); }));
    presenter.Messages.clear();
    // The box still holds an uncommitted change at this point. Save first takes the department
    // over, which removes the lines that belonged to the old one, and stops there, so the clerk
    // sees the changed receipt before it is stored.
    ASSERT_NO_THROW(t.actSaveExecute());
    EXPECT_EQ(t.Rules()->Receipt().CrDeptId(), 6);
    EXPECT_EQ(t.Rules()->Receipt().CRReceiptDetails().Count(), 0);
    EXPECT_EQ(texts(), std::vector<std::string>{});
    EXPECT_EQ(Receipts(), "0");
    // Nothing is pending any more, so this call really tries to save and is refused for want of
    // lines. It leaves the tool in editing, which the rest of the test builds on.
    EXPECT_THROW(t.actSaveExecute(), std::exception) << "the next Save acts: no lines";
    EXPECT_TRUE(t.Editing());
    EXPECT_EQ(Receipts(), "0");

    // Going back to Clerk is needed because the transmittal belongs to department 5. The lines are
    // gone by now, so the whole receipt is typed again.
    ASSERT_NO_FATAL_FAILURE(typeDepartment("Cl"));
    key(Qt::Key_Tab);
    ASSERT_EQ(t.Rules()->Receipt().CrDeptId(), 5);
    ASSERT_NO_FATAL_FAILURE(typeReceiptOfTheTransmittal());
    presenter.Messages.clear();
    try {
        t.actSaveExecute();
    } catch (const std::exception& e) {
        FAIL() << "refused: " << e.what();
    }
    EXPECT_TRUE(t.Saved());
    EXPECT_EQ(Receipts(), "1");
    EXPECT_EQ(DepositState(920), "tr/y");
}

TEST_F(CrCashManagementWindow, ScreenshotOfAListOfSixtyMixedRows)
{
    qortest::UserWithRights clerk(db, "clerk", kCmwAllRights);
    const char* statuses[] = {"d", "cc", "lb", "tr", "bc", "bd", "td", "tw", "n", "dd"};
    // The day runs from 01 to 28 and starts over, so row 27 is dated 2025-11-28 and row 28 is
    // 2025-11-01 again; a leading zero keeps days below ten valid. Every third deposit goes to
    // SEW, the types take turns in tens, and the amounts rise by 13.25 from 25.
    for (int i = 0; i < 60; ++i) {
        const std::string date = "2025-11-" + std::string(i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1);
        Deposit(1000 + i, i % 3 ? "GEN" : "SEW", statuses[i % 10], "n", std::to_string(25 + i * 13.25).c_str(),
                date.c_str());
    }
    open();
    // All sixty are unreconciled, so the default filter lists each of them whatever its type,
    // including the types no other test uses.
    EXPECT_EQ(form->ListView()->topLevelItemCount(), 60);
    qortest::saveScreenshot(*form, "CrCashManagementList");
}

}  // namespace
