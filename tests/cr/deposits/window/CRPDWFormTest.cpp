// The process-deposits window and its confirmation dialog on a real embedded
// database, driven as a clerk drives them: the list with its columns, sorts
// and totals over the whole selection, the quick search's filters and its
// refusal of a blank payment method, the views, the hidden entry buttons,
// the transmittal captions, and the dialog's bank rows, totals and the
// questions that keep it open. Pictures go to the build's screens folder.
#include "CRPDWFrm.h"
#include "KYSClock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BBBanks.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListRows.h"
#include "CRMRWDetailFrme.h"
#include "CRMRWSearchCriteria.h"
#include "CRMainWindowContext.h"
#include "CROptionBusinessRules.h"
#include "CRReportDispatch.h"
#include "CRUserOption.h"
#include "CrDepositsTestDb.h"
#include "CrMainWindowStandIn.h"
#include "CrPDWConfirmDialogFrm.h"
#include "CrPDWListViewFrm.h"
#include "CrPDWQuickSearchFrm.h"
#include "CrReceiptsTestDb.h"
#include "HeaderClick.h"
#include "IncCombo.h"
#include "KYSStoredProcDM.h"
#include "KYSUpdateStartingEntries.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorApplicationExceptions.h"
#include "QorBusinessRollupFrm.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "ReportSetupEnvironment.h"
#include "RightsTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// Covers both deposits and transmittals, and both fiscal-year rights, so one clerk fits the tests
// of this fixture whose subject is not the rights themselves. Tests about rights name a narrower
// set.
const std::vector<std::string> kCrPdwRights = {"cr_process_deposits", "cr_process_transmittals",
                                               "cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"};

// Fixture for the window and its dialog up to the point where a run would start. Receipts are
// written straight into the tables by SQL, so a test can set up an odd amount, status or bank row
// freely. Message boxes and dialogs land in the presenter, which also gives the queued answers.
class CrProcessDepositsWindow : public crtest::CrReceiptsDbTest {
protected:
    // Runs once for the suite, not before each test: the form registry is shared by the whole
    // process.
    static void SetUpTestSuite() { RegisterCrProcessDepositsForms(); }
    void SetUp() override
    {
        // The row classes are registered on the storage ahead of the base set-up; the second
        // fixture keeps the same order.
        RegisterCrListRowClasses(storage);
        crtest::CrReceiptsDbTest::SetUp();
        SetOptions("d", true);
        procedures = std::make_unique<TKYSStoredProcDataModule>(storage);
        // Three back-to-back years of cycle 01, each from July 1 to the next July 1: "2025" is
        // stored as 2025-07-01 to 2026-07-01. The January 2026 receipts of the tests fall in the
        // first of them.
        for (const char* year : {"2025", "2026", "2027"})
            Exec(std::string("insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '") +
                 year + "-07-01', '" + std::to_string(std::stoi(year) + 1) + "-07-01')");
        // A second payment type beside type 6, which StoreReceipt uses by default and the list
        // shows as Cash. Its payment code 2 is what puts a Visa receipt in another payment group
        // than the cash ones.
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Visa', 'Visa cards', 'y', 'VISA', 2)");
        // The prefixes show up in the list's receipt numbers, so a P or a T in an expected value
        // tells which department the receipt belongs to.
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'P' where CR_DEPT_ID = 5");
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'T' where CR_DEPT_ID = 6");
        Exec("update BB_BANK_ACCOUNTS set BANK_ACCOUNT_NBR = '1000-22' where BANK_ACCOUNT_CODE = 'GEN'");
        Exec("update BB_BANK_ACCOUNTS set BANK_ACCOUNT_NBR = '2000-33' where BANK_ACCOUNT_CODE = 'SEW'");
        // The options only get a raw pointer; the fixture owns the file object. TearDown takes the
        // pointer back before the object is destroyed.
        user_ = std::make_unique<TVelnorIniFile>(dir_.file("user.ini"), "Usr");
        TCRUserOption::SetFile(user_.get());
        TCRUserOption::WriteDefaultDepartment("Clerk");
        // With no default payment type the window's first list is not narrowed by payment method.
        // The quick search test relies on this when it expects cash and Visa receipts together on
        // opening.
        TCRUserOption::WriteDefaultPaymentType("");
        // A fixed width keeps the layout and the pictures independent of the screen the tests run
        // on.
        SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
        SetCRMainWindowContext(&mainWindow);
        // Notes the requested window class instead of opening it, and answers true as if the
        // switch had worked. The lambda holds this fixture, so it must not outlive the test.
        CrSwitchToTaskHook() = [this](const std::string& className) {
            switched.push_back(className);
            return true;
        };
    }
    void TearDown() override
    {
        // Both are QPointers, so a form that was never opened or is already deleted reads as null,
        // and deleting null does nothing. The search form goes first while the window it was
        // attached to still exists.
        delete search.data();
        delete form.data();
        // These hooks are process-wide and point into this fixture. They are cleared before its
        // members die, or the next test could call into a destroyed object.
        CrSwitchToTaskHook() = nullptr;
        SetCRMainWindowContext(nullptr);
        SetRollupScreenWidthProvider(nullptr);
        TCRUserOption::SetFile(nullptr);
        // The procedures module was built on the storage, so it goes before the base class takes
        // the database down.
        procedures.reset();
        crtest::CrReceiptsDbTest::TearDown();
    }

    // A stored receipt with one line and its bank row (bank account `bank`).
    void StoreReceipt(int id, int number, const char* date, const char* payer, const char* amount, int paymentType = 6,
                      int department = 5, const char* bank = "GEN",
                      TCrReceiptStatusEnum status = TCrReceiptStatusEnum::esNotDeposited)
    {
        // The amount goes into the SQL unquoted, as amount due, cash paid and total alike, with no
        // check and no change. The payer is placed between single quotes as it stands, so a name
        // with an apostrophe would break the statement.
        const std::string a = amount;
        const std::string key = std::to_string(id);
        Exec(
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
            "CASH_AMOUNT_PAID, CHECK_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CHANGE_DUE, CUSTOMER_NAME, "
            "CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, HASBEENRETURNED_YN, CYCLE_CODE_DN, "
            "MODIFIEDBY, MODIFIEDBY_UPPER) values (" +
            key + ", " + std::to_string(number) + ", '" + date + "', " + std::to_string(department) + ", " + a + ", " +
            a + ", 0, " + a + ", 0, '" + payer + "', upper('" + payer + "'), " + std::to_string(paymentType) + ", " +
            std::to_string(TCrConvertEnum::ReceiptStatusKey(status)) + ", 'n', '01', 'MARGARET', 'MARGARET')");
        // The detail key is the receipt key with a 0 appended, so receipt 12 gets detail 120 and
        // two receipts cannot collide.
        Exec(
            "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, QUANTITY, "
            "AMOUNT, DESCRIPTION) values (" +
            key + "0, " + key + ", 10, 1, " + a + ", 'Flat fee')");
        // The bank row carries the same amount as the receipt, so the dialog's two totals agree
        // unless a test changes this row afterwards.
        Exec(
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (" +
            key + ", " + key + ", 1, '" + bank + "', " + a + ")");
    }
    void open()
    {
        // The search form is attached before the window is shown, and the pending events are run
        // so that callers can read the list at once. Receipts should be stored before this call,
        // since the list is not refreshed by later SQL.
        form = new TCRPDWForm();
        form->resize(1100, 760);
        search = new TCrPDWQuickSearchForm();
        form->AttachQuickSearchForm(search);
        form->show();
        QApplication::processEvents();
    }
    TCrPDWListViewForm& list() const { return *form->PdwListViewForm(); }
    // Reads only the rows loaded into the tree, which is one page and not necessarily the whole
    // selection; the totals panels tell the size of the selection.
    std::vector<std::string> column(int c) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < form->ListView()->topLevelItemCount(); ++i)
            texts.push_back(form->ListView()->topLevelItem(i)->text(c).toStdString());
        return texts;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& m : presenter.Messages) out.push_back(m.Text);
        return out;
    }
    // The quick search run as Search does; its refusal kept in `errors`.
    bool searchFor(const std::string& departmentKey, const std::string& paymentKey, qor::DateTime begin = {},
                   qor::DateTime end = {})
    {
        // A blank department has no key to select, so an empty key clears the text instead. The
        // payment method below is treated in the same way, which is how the refusal of a blank
        // method is provoked.
        if (departmentKey.empty())
            search->cbDepartment()->AssignText("");
        else
            search->cbDepartment()->SelectByKey(departmentKey);
        if (paymentKey.empty())
            search->cbPaymentMethod()->AssignText("");
        else
            search->cbPaymentMethod()->SelectByKey(paymentKey);
        // Both dates are set on every call, also when they are unset, so a bound from an earlier
        // search or the end date filled in on opening does not narrow this one.
        search->edtBeginReceiptDate()->SetDateValue(begin);
        search->edtEndreceiptdate()->SetDateValue(end);
        // A refusal arrives as an exception. It is turned into false plus a stored text so that a
        // test can go on and check that the list was left alone.
        try {
            search->CheckAndSearch();
            QApplication::processEvents();
            return true;
        } catch (const std::exception& e) {
            errors.push_back(e.what());
            return false;
        }
    }
    // The department sends (2) or receives (1) transmittals.
    void UseTransmittals(int departmentId, int type)
    {
        // Changes the option and department objects in memory. The department must exist, as the
        // found pointer is used directly. Call it before open() when the captions or the starting
        // department are under test.
        CurrentCrOption()->SetUseTransmittalsYn("y");
        TCRDepartment::FindByKey(departmentId)->SetCrTransmittalTypeId(type);
    }

    // Members are destroyed in reverse order, so the ini file object, declared after the folder,
    // is gone before the folder is.
    qortest::TempDir dir_;
    std::unique_ptr<TVelnorIniFile> user_;
    crtest::TCrMainWindowStandIn mainWindow;
    // The forms are plain allocations deleted in TearDown. QPointer turns null when a test deletes
    // one earlier, which keeps that later delete harmless.
    QPointer<TCRPDWForm> form;
    QPointer<TCrPDWQuickSearchForm> search;
    std::vector<std::string> errors;
    std::vector<std::string> switched;
    std::unique_ptr<TKYSStoredProcDataModule> procedures;
};

// Checks that sorting and totals work on the whole selection and not just on the loaded page,
// which is why it needs more receipts than one page holds.
TEST_F(CrProcessDepositsWindow, ListsTheWaitingReceiptsWithTotalsOverTheWholeSelectionAndNoEntryButtons)
{
    qortest::UserWithRights clerk(db, "clerk", kCrPdwRights);
    // 65 waiting receipts: more than one page of 60.
    for (int i = 1; i <= 65; ++i) {
        // The day runs from 2 to 28 and then wraps to 1: receipt 27 is dated January 28, receipt
        // 28 January 1 and receipt 65 January 10. The highest number therefore does not have the
        // latest date, and sorting by date differs from sorting by number.
        const std::string date = "2026-01-" + std::string(i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1);
        StoreReceipt(i, 100 + i, date.c_str(), ("Payer " + std::to_string(i)).c_str(), "10.25");
    }
    // Already deposited, so it must appear neither in the list nor in the totals. Its odd amount
    // and its higher number would show at once if it did.
    StoreReceipt(70, 200, "2026-01-05", "Deposited", "99.00", 6, 5, "GEN", TCrReceiptStatusEnum::esDeposited);
    open();
    EXPECT_EQ(form->windowTitle(), "Process Deposits");
    EXPECT_EQ(form->objectName(), "CRPDWForm");
    EXPECT_TRUE(FindFormClass("TCRPDWForm"));
    EXPECT_TRUE(TCRPDWForm::MayOpen());
    // The window hands back the class name of the quick search that belongs to it through this
    // output argument.
    std::string quickSearchClass;
    form->QuickSearchFormClassName(quickSearchClass);
    EXPECT_EQ(quickSearchClass, "TCrPDWQuickSearchForm");
    ASSERT_NE(form->PdwListViewForm(), nullptr);
    const QTreeWidget* view = form->ListView();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> headers;
    for (int c = 0; c < view->columnCount(); ++c) headers.push_back(view->headerItem()->text(c).toStdString());
    EXPECT_EQ(headers,
              (std::vector<std::string>{"Pay Method", "Receipt Nbr", "Receipt Date", "Payer Name", "User", "Amount"}));
    // The buttons still exist on the window, so their pointers are valid; only their visibility is
    // checked.
    for (QToolButton* b : {form->btnNew(), form->btnEdit(), form->btnVoidVoucher(), form->btnSave(), form->btnPrint(),
                           form->btnPrintEndorsement()})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_FALSE(form->actCancel->isVisible());
    EXPECT_FALSE(form->btnCancel()->isVisible());
    EXPECT_FALSE(form->cbDeptFilter()->isVisible());
    EXPECT_EQ(list().btnProcessDeposits()->text(), "Process &Deposits");

    // Newest number first; one page shown, the totals count the selection.
    EXPECT_EQ(view->topLevelItemCount(), 60);
    // Receipt number 165 padded to seven digits behind the prefix of department 5.
    EXPECT_EQ(column(1).front(), "P0000165");
    EXPECT_EQ(column(0).front(), "Cash");
    EXPECT_EQ(column(4).front(), "MARGARET");
    EXPECT_EQ(column(5).front(), "$10.25");
    EXPECT_EQ(list().pnlTotalReceiptsFld()->text(), "65");
    // 65 receipts of $10.25 make $666.25; the 60 rows shown would give only $615.00.
    EXPECT_EQ(list().pnlTotalTranFld()->text(), "$666.25");
    EXPECT_EQ(list().lblDepartmentFld()->text(), "Clerk");
    qortest::saveScreenshot(*form, "cr_process_deposits_window");

    // A click on any column header sorts by it; the first click on the
    // payer column ascends.
    struct SortCase {
        int column;
        std::string first;
    };
    // Each case clicks a different column from the one before, so each click is a first click on
    // that column. Receipt 101 is not on the opening page, which holds 165 down to 106, so finding
    // it on top proves that the sort reaches beyond the loaded rows. Amount, user and pay method
    // are equal in all rows and mainly show that the list survives the sort.
    for (const SortCase& s : {SortCase{3, "Payer 1"}, SortCase{5, "$10.25"}, SortCase{4, "MARGARET"},
                              SortCase{0, "Cash"}, SortCase{2, "1/28/2026"}, SortCase{1, "P0000101"}}) {
        SCOPED_TRACE(s.column);
        qortest::clickHeader(*form->ListView(), s.column);
        ASSERT_GT(view->topLevelItemCount(), 0);
        EXPECT_EQ(column(s.column).front(), s.first);
        EXPECT_EQ(list().pnlTotalReceiptsFld()->text(), "65");
    }

    // Collapsed on one receipt: its transactions below the header.
    form->SelectListRow(0);
    form->ListView()->setCurrentItem(form->ListView()->topLevelItem(0));
    // Return on the current row opens the receipt and collapses the list, as a clerk would do from
    // the keyboard. The void button has to stay hidden in this state too.
    QTest::keyClick(form->ListView(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(form->Rollout().Collapsed());
    EXPECT_FALSE(form->btnVoidVoucher()->isVisible());
    qortest::saveScreenshot(*form, "cr_process_deposits_receipt");
}

// Four receipts differ in department, payment type and date, so each filter leaves a recognisable
// set of numbers. The cases share one window, and the later checks build on the list that the last
// case leaves.
TEST_F(CrProcessDepositsWindow, TheQuickSearchFiltersByDepartmentPaymentMethodAndDatesAndRefusesABlankMethod)
{
    qortest::UserWithRights clerk(db, "clerk", kCrPdwRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker", "25.00");
    StoreReceipt(2, 8, "2026-01-06", "Hudson", "40.00", 7);
    // The only receipt of department 6; it appears as T0000009 once the department filter allows
    // it.
    StoreReceipt(3, 9, "2026-01-07", "Treasury", "12.50", 6, 6);
    StoreReceipt(4, 10, "2026-01-09", "Late", "30.00");
    open();
    // Starts on the user's department and the cash drawers.
    EXPECT_EQ(search->cbDepartment()->SelectedKey(), "5");
    EXPECT_EQ(search->cbPaymentMethod()->SelectedKey(), "-1");
    EXPECT_NE(search->edtEndreceiptdate()->text(), "");
    // The window's own first filter has no payment method: the user has no
    // default payment type.
    EXPECT_EQ(column(1), (std::vector<std::string>{"P0000010", "P0000008", "P0000007"}));

    // A negative payment key names a payment group, a positive one a single payment type. Key -2
    // and key 7 both lead to the Visa receipt here, by different ways.
    struct FilterCase {
        std::string department, payment;
        qor::DateTime begin, end;
        std::vector<std::string> numbers;
        std::string count, total;
    };
    // The totals are sums of the matching receipts: 25.00 and 30.00 give $55.00, and 12.50 from
    // the other department makes it $67.50. The two dated cases end or begin so that a receipt
    // lies on the bound: January 9 and January 5 as end dates still include their receipts. Rows
    // are ordered by number and not by prefix, so T0000009 stands between P0000010 and P0000007.
    const FilterCase cases[] = {
        {"5", "-1", {}, {}, {"P0000010", "P0000007"}, "2", "$55.00"},
        {"5", "-2", {}, {}, {"P0000008"}, "1", "$40.00"},
        {"5", "7", {}, {}, {"P0000008"}, "1", "$40.00"},
        {"6", "-1", {}, {}, {"T0000009"}, "1", "$12.50"},
        {"", "-1", {}, {}, {"P0000010", "T0000009", "P0000007"}, "3", "$67.50"},
        {"5", "-1", qor::DateTime::fromDate(2026, 1, 6), qor::DateTime::fromDate(2026, 1, 9), {"P0000010"}, "1", "$30.00"},
        {"5", "-1", qor::DateTime::fromDate(2026, 1, 1), qor::DateTime::fromDate(2026, 1, 5), {"P0000007"}, "1", "$25.00"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.department + "/" + c.payment);
        ASSERT_TRUE(searchFor(c.department, c.payment, c.begin, c.end)) << ::testing::PrintToString(errors);
        EXPECT_EQ(column(1), c.numbers);
        EXPECT_EQ(list().pnlTotalReceiptsFld()->text().toStdString(), c.count);
        EXPECT_EQ(list().pnlTotalTranFld()->text().toStdString(), c.total);
    }
    // A blank payment method is refused and the list stays as it was.
    EXPECT_FALSE(searchFor("5", ""));
    // All filter cases passed before this, so the one stored error can only be the refusal just
    // provoked.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(kCrMrwPaymentMethodBlank), std::string::npos) << errors[0];
    // This is the result of the last filter case, so the refused search did not reload the list.
    EXPECT_EQ(column(1), (std::vector<std::string>{"P0000007"}));

    // The views: the payment groups, and any other negative number refused.
    form->SwitchView(-2);
    QApplication::processEvents();
    // The Visa receipt is dated January 6, outside the January 1 to 5 range of the last search
    // that ran, so that range does not limit the view.
    EXPECT_EQ(column(1), (std::vector<std::string>{"P0000008"}));
    qor::TScopedRecordingExceptionHandler handler;
    // The call is made directly, so the exception reaches the test. The list checked next must
    // still show the view chosen before.
    EXPECT_THROW(form->SwitchView(-4), EQorSimpleOrDetailException);
    EXPECT_EQ(column(1), (std::vector<std::string>{"P0000008"}));

    // Advanced waits for the receipt filter.
    search->btnAdvancedClick();
    // This is the first message box of the test: the blank method and the bad view were refused by
    // exceptions, not by messages.
    EXPECT_EQ(presenter.Messages.size(), 1u);
}

// Department 5, the clerk's own, first sends and then receives transmittals. The window is opened
// anew for each role.
TEST_F(CrProcessDepositsWindow, TransmittalDepartmentsChangeTheCaptionsTheRightAndTheDepartmentFilter)
{
    StoreReceipt(1, 7, "2026-01-05", "Baker", "25.00");
    StoreReceipt(2, 8, "2026-01-06", "Treasury", "12.50", 6, 6);
    {
        // A sending department needs the transmittal right.
        qortest::UserWithRights depositor(db, "depositor", {"cr_process_deposits"});
        // Type 2 makes the department a sender, and the deposit right alone no longer opens the
        // window. The depositor's rights end with this block, before the clerk's are set.
        UseTransmittals(5, 2);
        EXPECT_FALSE(TCRPDWForm::MayOpen());
    }
    // Holds only the transmittal right, which shows that a sending department does not need the
    // deposit right as well.
    qortest::UserWithRights clerk(db, "clerk", {"cr_process_transmittals"});
    EXPECT_TRUE(TCRPDWForm::MayOpen());
    open();
    EXPECT_EQ(list().btnProcessDeposits()->text(), "Process &Transmittals");
    // open() overwrites both pointers, so the first pair must be deleted here or TearDown could no
    // longer reach it.
    delete search.data();
    delete form.data();

    // A receiving department starts blank and sees its own waiting receipts
    // and what the other departments transmitted to it.
    Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = " +
         std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esTransmitted)) +
         " where CR_RECEIPT_ID = 2");
    // Type 1 makes department 5 the receiver. It has to be set before open(), because the starting
    // department and the first list depend on it.
    UseTransmittals(5, 1);
    open();
    EXPECT_EQ(search->cbDepartment()->Text(), "");
    // Receipt 8 belongs to department 6 and is listed because its status is transmitted; receipt 7
    // is the department's own waiting one.
    EXPECT_EQ(column(1), (std::vector<std::string>{"T0000008", "P0000007"}));
    EXPECT_EQ(list().pnlTotalReceiptsFld()->text(), "2");
    ASSERT_TRUE(searchFor("", "-1")) << ::testing::PrintToString(errors);
    EXPECT_EQ(list().pnlTotalReceiptsFld()->text(), "2");
}

// Two faults in the set-up are reported in different ways: a blank default department throws,
// while a lack of a receiving department shows a box and returns false. In both cases no dialog
// may open.
TEST_F(CrProcessDepositsWindow, TheSetupIsCheckedBeforeTheDialogOpens)
{
    qortest::UserWithRights clerk(db, "clerk", kCrPdwRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker", "25.00");
    open();
    // Blanked only after the window is open, so that opening works as usual and the check at the
    // start of processing is what fails.
    TCRUserOption::WriteDefaultDepartment("");
    // Caught by hand and not with EXPECT_THROW because the exact text is compared; the added
    // failure covers the case that nothing is thrown.
    try {
        form->ProcessSelectedReceipts();
        ADD_FAILURE() << "no default department passed";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), kCrPdwNoDefaultDepartment);
    }
    EXPECT_TRUE(presenter.Dialogs.empty());

    // Transmittals with no receiving department: the error box, then nothing.
    TCRUserOption::WriteDefaultDepartment("Clerk");
    // Department 5 becomes a sender, but no department is given the receiving type 1, so the
    // set-up is incomplete.
    UseTransmittals(5, 2);
    EXPECT_FALSE(form->ProcessSelectedReceipts());
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
    // The set-up text follows a blank line written as line feed then carriage return, in that
    // order; a change to the usual order would fail here.
    EXPECT_NE(presenter.Messages[0].Text.find(std::string("\n\r\n\r") + kCrPdwDepartmentSetup), std::string::npos)
        << presenter.Messages[0].Text;
    EXPECT_TRUE(presenter.Dialogs.empty());
}

// The dialog is driven directly through its click handler, one refusal after another on the same
// instance. Each refusal must leave it visible and usable for the next.
TEST_F(CrProcessDepositsWindow, TheDialogShowsEachBankAccountTheTotalsAndKeepsItselfOpenOnEveryRefusal)
{
    qortest::UserWithRights clerk(db, "clerk", kCrPdwRights);
    // A third account, made inactive by the update that follows, so that the dialog has something
    // to ask about.
    AddBankAccount("TAX", "100", false);
    Exec("update BB_BANK_ACCOUNTS set BANK_ACCOUNT_NBR = '3000-44', ACTIVE_YN = 'n' where BANK_ACCOUNT_CODE = 'TAX'");
    // Half a cent over $25.00, to show the rounding: the bank row displays $25.01, and the deposit
    // total becomes 25.01 + 40.00 + 12.50 = 77.51.
    StoreReceipt(1, 7, "2026-01-05", "Baker", "25.005");
    StoreReceipt(2, 8, "2026-01-06", "Hudson", "40.00", 6, 5, "SEW");
    StoreReceipt(3, 9, "2026-01-07", "Tax Payer", "12.50", 6, 5, "TAX");
    open();
    // Built here and not through the window, so that it stays open for inspection between the
    // clicks. It takes the window's current criteria and reads its bank rows from them.
    TCrPDWConfirmDialogForm dialog;
    dialog.TakeCriteria(form->Criteria());
    EXPECT_EQ(dialog.windowTitle(), "Confirm Process Deposits");
    EXPECT_EQ(dialog.btnProcess()->text(), "&Process Deposit");
    QTableWidget& grid = *dialog.grdBankTotals();
    ASSERT_EQ(grid.rowCount(), 3);
    std::vector<std::string> rows;
    // Four cells are joined with bars so that a whole row compares as one string. The last cell is
    // the account's active flag.
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < 4; ++c) row += grid.item(r, c)->text().toStdString() + "|";
        rows.push_back(row);
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{"GEN|1000-22|$25.01|y|", "SEW|2000-33|$40.00|y|", "TAX|3000-44|$12.50|n|"}));
    // The active flag is in the grid for the dialog's own use but is not shown to the clerk.
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_FALSE(dialog.chkPrintDepositSlip()->isChecked());
    EXPECT_FALSE(dialog.edtDepositDate()->text().isEmpty());
    // The deposit total adds the rounded amounts; the transaction total does not round.
    EXPECT_EQ(dialog.DepositTotal(), crtest::CrMoney("77.51"));
    EXPECT_EQ(dialog.TransactionTotal(), crtest::CrMoney("77.51"));
    dialog.resize(520, 340);
    dialog.show();
    QApplication::processEvents();
    qortest::saveScreenshot(dialog, "cr_process_deposits_confirm");

    // No date: the warning, the dialog open.
    dialog.edtDepositDate()->setText("");
    // The TAX account is inactive as well, yet only the date is complained about, so the date
    // check comes first and stops there.
    dialog.btnProcessClick();
    EXPECT_EQ(texts(), std::vector<std::string>{kCrPdwNoDepositDate});
    EXPECT_EQ(presenter.Messages.back().Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(dialog.isVisible());

    // An inactive account and No: open, nothing run.
    presenter.Messages.clear();
    dialog.edtDepositDate()->SetDateValue(qor::DateTime::fromDate(2026, 1, 10));
    // The answer must be queued before the click, because the question is asked and answered while
    // the click handler runs.
    presenter.QueueAnswer(mrNo);
    dialog.btnProcessClick();
    // Only the new question appears, since the earlier message was cleared and No stops the
    // processing at this point.
    EXPECT_EQ(texts(), std::vector<std::string>{kCrPdwInactiveAccount});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Value("select count(*) from CR_DEPOSITS"), "0");
}

// The account is active and the date is filled in on opening, so the difference between the totals
// is the only thing left to ask about.
TEST_F(CrProcessDepositsWindow, DifferingTotalsAreAskedAboutAndNoKeepsTheDialogOpen)
{
    qortest::UserWithRights clerk(db, "clerk", kCrPdwRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker", "25.00");
    // The bank row of the receipt misses a cent.
    Exec("update CR_RECEIPT_BANKS set DEPOSIT_AMT = 24.99 where CR_RECEIPT_ID = 1");
    open();
    TCrPDWConfirmDialogForm dialog;
    dialog.TakeCriteria(form->Criteria());
    // The bank rows give 24.99 and the receipt 25.00; a difference of one cent is enough.
    EXPECT_NE(dialog.DepositTotal(), dialog.TransactionTotal());
    dialog.show();
    presenter.QueueAnswer(mrNo);
    dialog.btnProcessClick();
    EXPECT_EQ(texts(), std::vector<std::string>{kCrPdwAmountsDiffer});
    EXPECT_EQ(presenter.Messages.back().Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Value("select count(*) from CR_DEPOSITS"), "0");
}

// --- The run: the window with the deposit run of the storage ----------------

// Bank account "PAY" of fund 200 (summary code 4 "WAGES", code 17 "WAGE")
// beside "GEN", both at bank 1 with a routing number; the fixed documents
// go to fixture runners registered under their runner keys.
class CrProcessDepositsRun : public crtest::CrConsolidationDb {
protected:
    static void SetUpTestSuite() { RegisterCrProcessDepositsForms(); }
    void SetUp() override
    {
        // As in the first fixture, the row classes are registered before the base set-up.
        RegisterCrListRowClasses(storage);
        crtest::CrConsolidationDb::SetUp();
        AddBankAccount("PAY", "200", false);
        // These three calls form the path from a receipt line to the second bank account: code 17
        // has row 171 pointing to summary code 4, and summary code 4 belongs to PAY. A line with
        // code WAGE therefore ends in a PAY deposit.
        AddSummaryCode(4, "WAGES", "PAY", "200-000-10100.000", "200-000-40000.000");
        AddCode(17, "WAGE", 3);
        AddCodeRow(171, 17, 4, "0");
        // The routing and account numbers are passed on to the slip, so the tests can recognise
        // them in the recorded calls.
        Exec("update BB_BANKS set ROUTING_NBR = '071000013' where BANK_ID = 1");
        Exec("update BB_BANK_ACCOUNTS set BANK_ACCOUNT_NBR = '1000-22' where BANK_ACCOUNT_CODE = 'GEN'");
        Exec("update BB_BANK_ACCOUNTS set BANK_ACCOUNT_NBR = '2000-33' where BANK_ACCOUNT_CODE = 'PAY'");
        Options("d");
        // Changes still held by the storage are written now, before a window reads the database.
        storage.ApplyUpdates();
        SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
        SetCRMainWindowContext(&mainWindow);
        // Goes into the same list as the printed documents and the starting entries, so a test can
        // compare the order of all that follows a run.
        CrSwitchToTaskHook() = [this](const std::string& className) {
            events.push_back("switch " + className);
            return true;
        };
        using TSlip = void(int, const std::string&, const std::string&, const std::string&, const std::string&);
        // The dispatch functions themselves are registered under the names the window calls, so
        // the way from the window to the document runner is exercised. Only the runners at its end
        // are replaced below.
        RegisterEntryPoint<TSlip>("PrintDepositSlip", std::function<TSlip>(PrintDepositSlip));
        RegisterEntryPoint<void(int)>("ShowTransmittalReport", std::function<void(int)>(ShowTransmittalReport));
        RegisterEntryPoint<bool(const std::string&)>(
            "ShowReceiptExceptionReport", std::function<bool(const std::string&)>(ShowReceiptExceptionReport));
        // Each of the three documents gets a template file in the environment's own folder, so the
        // tests bring along what the reports look for.
        qortest::writeReportTemplate(env.Standard + "receiptfrms/DepositSlip.rtm", "Deposit Slip");
        qortest::writeReportTemplate(env.Standard + "deposits/TransmittalReport.rtm", "Transmittal");
        qortest::writeReportTemplate(env.Standard + "receiptrpts/RcptExpt.rtm", "Exceptions");
        // The key is copied into the lambda as a pointer. It stays valid because it points to a
        // string literal in the static array.
        for (const char* key : kCrPdwRunnerKeys)
            RegisterFixedDocumentRunner(key, [this, key](const std::string&, const TCRFixedDocumentCall& call) {
                // Records the key, the deposit key, then bank, account, routing and account number
                // parted by bars, and the condition if there is one. A call with only a deposit
                // key of 12 reads as the key followed by "12 |||".
                events.push_back(std::string(key) + " " + std::to_string(call.DepositKey) + " " + call.BankName + "|" +
                                 call.AccountCode + "|" + call.RoutingNumber + "|" + call.AccountNumber +
                                 (call.Condition.empty() ? "" : " " + call.Condition));
                return true;
            });
        // Stands in for the modal progress window. It must return only when the update is
        // finished, so that the event is recorded after the work and not at its start.
        SetStartingEntriesProgressView([this](TKYSUpdateStartingEntriesProgress& progress) {
            QEventLoop modal;
            progress.OnCompleted = [&] { modal.quit(); };
            progress.Activate();
            // Activate may finish at once and call quit() before the loop runs. A quit at that
            // moment has no effect, so entering the loop afterwards would hang the test; hence the
            // check.
            if (!progress.Completed()) modal.exec();
            events.push_back("starting entries");
        });
    }
    void TearDown() override
    {
        delete search.data();
        delete form.data();
        SetStartingEntriesProgressView({});
        // The runners capture this fixture, so they are removed before it is destroyed.
        for (const char* key : kCrPdwRunnerKeys) UnregisterFixedDocumentRunner(key);
        CrSwitchToTaskHook() = nullptr;
        SetCRMainWindowContext(nullptr);
        SetRollupScreenWidthProvider(nullptr);
        crtest::CrConsolidationDb::TearDown();
    }
    // A receipt of department `department` with one line per (code,
    // amount), paid by check, saved through the receipt rules.
    int Stored(const std::vector<std::pair<const char*, const char*>>& lines, const std::string& payer)
    {
        TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esNotDeposited);
        receipt.SetReceiptNum(0);
        // Both dates are the fixture's today, the same day the scoped clock below is set to.
        receipt.SetTransactionDate(crtest::kConsolidationToday.days());
        receipt.SetPaymentDate(crtest::kConsolidationToday.days());
        receipt.SetCustomerName(payer);
        // Summed from the lines as they are added, so the header amounts below agree with the
        // details and no change is due.
        qor::Money total;
        for (const auto& [code, amount] : lines) {
            AddLine(receipt, code, crtest::CrMoney(amount));
            total += crtest::CrMoney(amount);
        }
        receipt.SetCheckNumbers("1234");
        receipt.SetCheckAmountPaid(total);
        receipt.SetTotalAmountPaid(total);
        receipt.SetAmountDue(total);
        const int id = receipt.CrReceiptId();
        TCRReceiptBusinessRules rules(receipt, std::make_unique<crtest::ConsolidationTestDateRule>());
        rules.SaveData();
        // The funds' fiscal cycle (the fixture's codes name none): the run's
        // date is checked against its years.
        receipt.SetCycleCodeDn("01");
        // Runs after the cycle code is set, so that the code reaches the database together with
        // the receipt.
        storage.ApplyUpdates();
        return id;
    }
    // Every receipt moves to department `department`, also the receipts the
    // storage still holds from their save.
    void moveReceiptsTo(int department)
    {
        // The held objects are changed first and written out. If only the table were updated,
        // these objects would keep the old department.
        TCrReceipts& working = storage.CrReceiptsWorking();
        for (int i = 0; i < working.Count(); ++i) working.ModelAt(i)->SetCrDeptId(department);
        storage.ApplyUpdates();
        // There is no condition on purpose: the statement covers the rows the storage no longer
        // holds.
        Exec("update CR_RECEIPTS set CR_DEPT_ID = " + std::to_string(department));
    }
    void open()
    {
        form = new TCRPDWForm();
        form->resize(1100, 760);
        search = new TCrPDWQuickSearchForm();
        form->AttachQuickSearchForm(search);
        form->show();
        QApplication::processEvents();
    }
    // The dialog's part of the clerk: the date, the slip choice, Process.
    void confirmWith(qor::DateTime date, bool slips, std::function<void()> beforeProcess = {})
    {
        // Runs later, when the window shows its dialog, so everything is captured by value; the
        // arguments of this call are gone by then.
        presenter.QueueDialog([this, date, slips, beforeProcess](QDialog& shown) {
            // The cast to a reference throws if the window shows some other dialog, so a wrong one
            // cannot pass unnoticed.
            auto& dialog = dynamic_cast<TCrPDWConfirmDialogForm&>(shown);
            dialogRows = dialog.grdBankTotals()->rowCount();
            dialog.edtDepositDate()->SetDateValue(date);
            dialog.chkPrintDepositSlip()->setChecked(slips);
            // The dialog has read its receipts but has not started the run, which is the moment at
            // which another workstation can interfere.
            if (beforeProcess) beforeProcess();
            dialog.btnProcess()->click();
            // Read right after the click: mrOk when the run went through, otherwise a different
            // value, mrNone after a refused question.
            dialogResult = dialog.result();
        });
    }
    void process()
    {
        // A real click on the button, so an error takes the way it takes for a clerk. Tests read
        // it from a recording exception handler and do not catch it here.
        form->PdwListViewForm()->btnProcessDeposits()->click();
        QApplication::processEvents();
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& m : presenter.Messages) out.push_back(m.Text);
        return out;
    }
    // Takes the table name and, where needed, its condition in one string, and returns the count
    // as text; the tests compare it with "0" or "2" and not with a number.
    std::string Count(const std::string& tableAndWhere) { return Value("select count(*) from " + tableAndWhere); }
    // Transmittals on: the clerk's department (5) sends, the treasurer's
    // receives. The set-up check counts the active departments, stored as
    // "y".
    void useTransmittals()
    {
        CurrentCrOption()->SetUseTransmittalsYn("y");
        TCRDepartment::FindByKey(5)->SetCrTransmittalTypeId(2);
        TCRDepartment::FindByKey(6)->SetCrTransmittalTypeId(1);
        storage.ApplyUpdates();
        // Comes after the storage has written its departments, so that this write cannot put an
        // earlier flag back.
        Exec("update CR_DEPARTMENTS set ACTIVE_YN = 'y'");
    }

    // One list for registering and unregistering, so that a runner added here is also removed in
    // TearDown.
    static constexpr const char* kCrPdwRunnerKeys[] = {"CR_RPT_DEPOSITSLIP_EXEC", "CR_RPT_TRANSMITTAL_EXEC",
                                                       "CR_RPT_RECEIPT_EXEC"};
    // The fiscal years are read against the fixture's today.
    TScopedKysClock clock{crtest::kConsolidationToday};
    qortest::ReportSetupEnvironment env;
    crtest::TCrMainWindowStandIn mainWindow;
    QPointer<TCRPDWForm> form;
    QPointer<TCrPDWQuickSearchForm> search;
    std::vector<std::string> events;
    // Minus one means that no dialog got this far; it differs from a real row count and from
    // mrNone.
    int dialogRows = -1;
    int dialogResult = -1;
    std::string captions;
};

// The full path of a successful run: confirm, deposit per bank account, one slip question per
// deposit, then the switch to another window for a clerk with the cash-management right.
TEST_F(CrProcessDepositsRun, AClerkConfirmsAndGetsTheDepositsTheSlipsInOrderAndCashManagement)
{
    qortest::UserWithRights clerk(
        db, "clerk",
        {"cr_process_deposits", "cr_cash_management", "cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"});
    Stored({{"NONE", "100.00"}}, "SMITH");
    // One receipt split over two accounts. GEN collects 100.00 + 40.00 and PAY 10.00 + 25.00, so
    // three receipts make two bank rows and two deposits.
    Stored({{"NONE", "40.00"}, {"WAGE", "10.00"}}, "JONES");
    Stored({{"WAGE", "25.00"}}, "BROWN");
    open();
    ASSERT_EQ(form->ListView()->topLevelItemCount(), 3);
    confirmWith(qor::DateTime::fromDate(2025, 12, 12), true);
    // One answer for each of the two slip questions, queued in advance because both are asked
    // inside the one click.
    presenter.QueueAnswer(mrOk);
    presenter.QueueAnswer(mrOk);
    qor::TScopedRecordingExceptionHandler handler;
    process();
    EXPECT_TRUE(handler.Messages.empty()) << ::testing::PrintToString(handler.Messages);
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"CrPDWConfirmDialogForm"});
    EXPECT_EQ(dialogRows, 2);
    EXPECT_EQ(dialogResult, mrOk);
    // Deposit 900 is left out in the counts so that only deposits made by the run are counted.
    EXPECT_EQ(Count("CR_DEPOSITS where CR_DEPOSIT_ID <> 900"), "2");
    EXPECT_EQ(Count("CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID = 3"), "0");
    // The keys are given by the run, so they are read back to build the expected slip calls.
    const std::string gen = Value(
        "select CR_DEPOSIT_ID from CR_DEPOSITS where CR_DEPOSIT_ID <> 900 and "
        "BANK_ACCOUNT_CODE = 'GEN'");
    const std::string pay = Value("select CR_DEPOSIT_ID from CR_DEPOSITS where BANK_ACCOUNT_CODE = 'PAY'");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Print deposit slip for Bank Account Code \"GEN\"",
                                                 "Print deposit slip for Bank Account Code \"PAY\""}));
    // The order matters: the slips come in the order of their questions, and the window is
    // switched only after the last one.
    EXPECT_EQ(events,
              (std::vector<std::string>{"CR_RPT_DEPOSITSLIP_EXEC " + gen + " First National|GEN|071000013|1000-22",
                                        "CR_RPT_DEPOSITSLIP_EXEC " + pay + " First National|PAY|071000013|2000-33",
                                        "switch TCRCMWForm"}));
}

// The dialog's run deposits the receipts the clerk saw when it opened: one
// that another workstation deposits meanwhile refuses the whole run.
TEST_F(CrProcessDepositsRun, ARunRefusedBecauseAnotherWorkstationDepositedFirstNeverCountsAsDone)
{
    qortest::UserWithRights clerk(
        db, "clerk",
        {"cr_process_deposits", "cr_cash_management", "cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"});
    const int first = Stored({{"NONE", "100.00"}}, "SMITH");
    Stored({{"WAGE", "25.00"}}, "BROWN");
    open();
    // Between the dialog's reading and its run another workstation takes the
    // first receipt.
    confirmWith(qor::DateTime::fromDate(2025, 12, 12), true, [this, first] {
        // Written straight to the database, past the storage, as a change from another workstation
        // would be.
        Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = " +
             std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esDeposited)) +
             " where CR_RECEIPT_ID = " + std::to_string(first));
    });
    qor::TScopedRecordingExceptionHandler handler;
    process();
    // The refusal comes as an exception out of the run and not as a question, so it is found in
    // the handler while the presenter stays empty.
    ASSERT_EQ(handler.Messages.size(), 1u);
    EXPECT_NE(handler.Messages[0].find("has been deposited or changed by another user.  Nothing was processed."),
              std::string::npos)
        << handler.Messages[0];
    EXPECT_NE(dialogResult, mrOk);
    // The slip box was ticked, yet a refused run must not ask about slips.
    EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(texts());
    EXPECT_TRUE(events.empty()) << ::testing::PrintToString(events);
    EXPECT_EQ(Count("CR_DEPOSITS where CR_DEPOSIT_ID <> 900"), "0");
    // The list was read again: the other workstation's receipt is gone.
    EXPECT_EQ(form->ListView()->topLevelItemCount(), 1);
}

// June 30, 2025 counts as a prior-year date here, whereas the December 2025 dates of the other
// runs raise no question. The clerk holds the prior-year right, so Yes is enough to go on.
TEST_F(CrProcessDepositsRun, APriorYearDateAfterYesRunsAndThenUpdatesTheStartingEntries)
{
    qortest::UserWithRights clerk(db, "clerk",
                                  {"cr_process_deposits", "cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"});
    Stored({{"NONE", "100.00"}}, "SMITH");
    open();
    confirmWith(qor::DateTime::fromDate(2025, 6, 30), false);
    presenter.QueueAnswer(mrYes);
    qor::TScopedRecordingExceptionHandler handler;
    process();
    EXPECT_TRUE(handler.Messages.empty()) << ::testing::PrintToString(handler.Messages);
    EXPECT_EQ(texts(), std::vector<std::string>{kCrMrwPriorYear});
    EXPECT_EQ(dialogResult, mrOk);
    EXPECT_EQ(Count("CR_DEPOSITS where CR_DEPOSIT_ID <> 900"), "1");
    // Slips were not ticked and the clerk lacks the cash-management right, so the starting entries
    // are the only thing that follows the run.
    EXPECT_EQ(events, std::vector<std::string>{"starting entries"});
    // No cash-management right: the list reloads, empty now.
    EXPECT_EQ(form->ListView()->topLevelItemCount(), 0);
}

TEST_F(CrProcessDepositsRun, NoToTheAmountQuestionRunsNothingAndOffersNoSlip)
{
    qortest::UserWithRights clerk(db, "clerk", {"cr_process_deposits", "cr_upd_current_fiscal_year"});
    const int id = Stored({{"NONE", "100.00"}}, "SMITH");
    Exec("update CR_RECEIPT_BANKS set DEPOSIT_AMT = 99.99 where CR_RECEIPT_ID = " + std::to_string(id));
    open();
    confirmWith(qor::DateTime::fromDate(2025, 12, 12), true);
    presenter.QueueAnswer(mrNo);
    process();
    EXPECT_EQ(texts(), std::vector<std::string>{kCrPdwAmountsDiffer});
    // The dialog was never accepted, so its result is still the initial one.
    EXPECT_EQ(dialogResult, mrNone);
    EXPECT_TRUE(events.empty()) << ::testing::PrintToString(events);
    EXPECT_EQ(Count("CR_DEPOSITS where CR_DEPOSIT_ID <> 900"), "0");
}

// Warnings are checked before the dialog is shown. Yes leads to the exception report and not on to
// the deposit.
TEST_F(CrProcessDepositsRun, ReceiptWarningsAskForTheExceptionReportAndNothingRuns)
{
    qortest::UserWithRights clerk(db, "clerk", {"cr_process_deposits", "cr_upd_current_fiscal_year"});
    const int id = Stored({{"NONE", "100.00"}}, "SMITH");
    Exec("insert into CR_RECEIPTS_WARNINGS (CR_RECEIPT_WARNING_ID, CR_RECEIPT_ID, DESCR) values (1, " +
         std::to_string(id) + ", 'Account missing')");
    open();
    presenter.QueueAnswer(mrYes);
    process();
    EXPECT_EQ(texts(), std::vector<std::string>{kCrPdwReceiptWarnings});
    EXPECT_TRUE(presenter.Dialogs.empty());
    ASSERT_EQ(events.size(), 1u);
    // Searching backwards from position 0 is a test for the start of the string. The report is not
    // about a deposit, so the key is 0 and the bank fields are blank.
    EXPECT_EQ(events[0].rfind("CR_RPT_RECEIPT_EXEC 0 |||", 0), 0u) << events[0];
    // The report must cover the receipts the window has selected, so its condition has to contain
    // the window's own where clause.
    EXPECT_NE(events[0].find(form->Criteria().WhereClause()), std::string::npos) << events[0];
}

// Two passes through one window: first a selection with foreign receipts that is turned down, then
// the department's own receipts, which run.
TEST_F(CrProcessDepositsRun, ASendingDepartmentIsAskedAboutOtherDepartmentsAndGetsItsTransmittalReport)
{
    qortest::UserWithRights clerk(db, "clerk", {"cr_process_transmittals", "cr_upd_current_fiscal_year"});
    Stored({{"NONE", "100.00"}}, "SMITH");
    useTransmittals();
    open();
    EXPECT_EQ(form->PdwListViewForm()->btnProcessDeposits()->text(), "Process &Transmittals");
    // A receipt of another department in the selection, and No: nothing runs.
    moveReceiptsTo(6);
    // The criteria are widened directly, since the clerk's department filter would otherwise keep
    // the receipt of department 6 out of the selection.
    form->Criteria().DepartmentList.clear();
    form->Criteria().FilterByDefaultDepartment = false;
    presenter.QueueAnswer(mrNo);
    process();
    EXPECT_EQ(texts(), std::vector<std::string>{kCrPdwOtherDepartments});
    EXPECT_EQ(presenter.Messages.back().Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(presenter.Dialogs.empty());
    // Its own receipts: the transmittal captions and, after the run, the
    // department's latest transmittal in the report.
    moveReceiptsTo(5);
    presenter.Messages.clear();
    ASSERT_TRUE(search != nullptr);
    // A fresh search puts back the department filter that was taken off above and reloads the list
    // with the moved receipt.
    search->cbDepartment()->SelectByKey("5");
    search->CheckAndSearch();
    // Written out and not done with confirmWith because the captions have to be read before the
    // click ends the dialog.
    presenter.QueueDialog([this](QDialog& shown) {
        auto& dialog = dynamic_cast<TCrPDWConfirmDialogForm&>(shown);
        captions = dialog.windowTitle().toStdString() + "|" + dialog.btnProcess()->text().toStdString();
        dialog.edtDepositDate()->SetDateValue(qor::DateTime::fromDate(2025, 12, 12));
        dialog.btnProcess()->click();
        dialogResult = dialog.result();
    });
    qor::TScopedRecordingExceptionHandler handler;
    process();
    EXPECT_TRUE(handler.Messages.empty()) << ::testing::PrintToString(handler.Messages);
    EXPECT_EQ(captions, "Confirm Process Transmittal|&Process Transmittal");
    EXPECT_EQ(dialogResult, mrOk);
    // Only one run was made, so the highest key with this status is its transmittal.
    const std::string transmittal = Value("select max(CR_DEPOSIT_ID) from CR_DEPOSITS where STATUS = 'tr'");
    EXPECT_EQ(events, std::vector<std::string>{"CR_RPT_TRANSMITTAL_EXEC " + transmittal + " |||"});
}

// The report after each run is the transmittal that run made: a second one
// of the same day (not the day's first), and one dated before the
// department's newest (an earlier day's money sent now).
TEST_F(CrProcessDepositsRun, TheReportAfterARunShowsTheTransmittalItMade)
{
    qortest::UserWithRights clerk(db, "clerk", {"cr_process_transmittals", "cr_upd_current_fiscal_year"});
    useTransmittals();
    // Opened before any receipt exists; each pass of the loop stores one and then searches, so the
    // window is used for several runs in a row.
    open();
    qor::TScopedRecordingExceptionHandler handler;
    std::vector<std::string> made;
    // The stored amount is written as the database returns it as text, 35 for 35.00. The third run
    // has an earlier day than the first two, so its transmittal has the highest key but not the
    // latest date.
    const struct {
        const char* payer;
        const char* amount;
        const char* stored;
        int day;
    } runs[] = {{"SMITH", "35.00", "35", 14}, {"JONES", "20.00", "20", 14}, {"BROWN", "15.00", "15", 12}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.payer);
        Stored({{"NONE", run.amount}}, run.payer);
        ASSERT_TRUE(search != nullptr);
        search->cbDepartment()->SelectByKey("5");
        // Brings in the receipt just stored. Exactly one row is expected, because the receipts of
        // earlier passes have been transmitted and no longer wait.
        search->CheckAndSearch();
        ASSERT_EQ(form->ListView()->topLevelItemCount(), 1);
        // Cleared for each pass, so the comparison below sees only the report of this run.
        events.clear();
        confirmWith(qor::DateTime::fromDate(2025, 12, run.day), false);
        process();
        EXPECT_TRUE(handler.Messages.empty()) << ::testing::PrintToString(handler.Messages);
        EXPECT_EQ(dialogResult, mrOk);
        made.push_back(Value("select max(CR_DEPOSIT_ID) from CR_DEPOSITS where STATUS = 'tr'"));
        EXPECT_EQ(Value("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where CR_DEPOSIT_ID = " + made.back()), run.stored);
        // Picking the report by date would fail here: the second run shares its day with the
        // first, and the third would get a transmittal of the 14th in place of its own of the
        // 12th.
        EXPECT_EQ(events, std::vector<std::string>{"CR_RPT_TRANSMITTAL_EXEC " + made.back() + " |||"});
    }
    EXPECT_EQ(Count("CR_DEPOSITS where STATUS = 'tr' and CR_DEPOSIT_DATE = '2025-12-14'"), "2");
    // A set drops duplicates, so a size of three proves that each run made a transmittal of its
    // own.
    EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), 3u);
}

}  // namespace
