// The receipts list form and the receipts quick-search panel, driven through
// a stand-in window that implements the search handler: the panel's presets
// from the user's default payment type, what Search hands the window (a
// blank status searches every status, a payer missing from the combo still
// searches, a receipt id stays for later searches, a default payment type
// no longer listed searches every method), Advanced without the
// reports' filter form; the list form's columns and labels, the receipt's
// payment under the list, the print buttons, the totals. Pictures of both
// go to the build's screens folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "CRCustomerBusinessRules.h"
#include "CRListReceiptSearch.h"
#include "CRListReceipts.h"
#include "CRMRWListViewFrm.h"
#include "CRMRWQuickSearchFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CRMRWSearchHandlerInterface.h"
#include "CRMRWTotalInfo.h"
#include "CRUserOption.h"
#include "CrReceiptsTestDb.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorFormRegistry.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// The window that owns the panel: it keeps what the panel hands it.
class CrMrwWindowStandIn : public QWidget, public ICRMRWSearchHandler {
public:
    // Counts calls and does nothing else, so a test can tell a search that reached the window from
    // one that was stopped.
    void Refresh() override { ++refreshes; }
    // Handed out by reference, so a caller that writes through it changes the window's own
    // criteria, and what one search leaves there is still present at the next.
    TCRMRWSearchCriteria& Criteria() override { return criteria; }
    void AssignCriteria(const TCRMRWSearchCriteria& given) override { criteria.CopyCriteria(given); }
    void ShowDepartmentFilter(int32_t departmentId) override { department = departmentId; }

    TCRMRWSearchCriteria criteria;
    int refreshes = 0;
    // Starts at -1, which no test expects, so a 5 or 0 read later must have come through
    // ShowDepartmentFilter.
    int32_t department = -1;
};

class CrMrwListForms : public crtest::CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        RegisterCrCustomerClass(storage);
        crtest::CrReceiptsDbTest::SetUp();
        // The tests rely on these keys: 7 is the "Visa" that the preset test makes the default,
        // and 8 is the type of the two receipts paid by check.
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Visa', 'Visa cards', 'y', 'VISA', 2)");
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (8, 'Check', 'Personal checks', 'y', 'CHECK', 1)");
        // The keys follow the array order from 1, so SearchByPayer(2) means Baker and
        // SearchByPayer(3) means Hudson Valley Farms, while 999 belongs to nobody. Reordering the
        // names breaks those tests.
        const char* payers[] = {"Anderson Plumbing", "Baker, Maria", "Hudson Valley Farms", "O'Brien, Sean"};
        int key = 1;
        for (const char* payer : payers) {
            const std::string name = payer;
            std::string quoted;
            // Doubles each apostrophe for the SQL literal: O'Brien becomes O''Brien, which the
            // database stores with one apostrophe again.
            for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
            Exec("insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN) values (" +
                 std::to_string(key++) + ", '" + quoted + "', upper('" + quoted + "'), 'y')");
        }
        user_ = std::make_unique<TVelnorIniFile>(dir_.file("user.ini"), "Usr");
        // The option class is used through static calls and gets a bare pointer; user_ keeps the
        // ownership, so TearDown has to take the pointer back before the fixture frees the file.
        TCRUserOption::SetFile(user_.get());
        // This default is where the department in the searches comes from: "Clerk" is department
        // 5, the number the window is told and the clause carries.
        TCRUserOption::WriteDefaultDepartment("Clerk");
    }
    void TearDown() override
    {
        // The forms go first, while the options, the window and the test database they were built
        // on are still there.
        panel_.reset();
        list_.reset();
        TCRUserOption::SetFile(nullptr);
        crtest::CrReceiptsDbTest::TearDown();
    }
    // Builds a new panel on each call and frees the one before, so a reference from an earlier
    // call is dead afterwards. Default options must be written before the call, because the
    // presets are already in place when it returns.
    TCRMRWQuickSearchForm& Panel()
    {
        panel_ = std::make_unique<TCRMRWQuickSearchForm>();
        panel_->SetRelatedForm(&window_);
        panel_->resize(230, 330);
        panel_->show();
        QApplication::processEvents();
        return *panel_;
    }
    // Goes through a real click on the button. Cases that expect or rule out an exception call
    // CheckAndSearch directly instead, since an exception cannot be relied on to pass through Qt's
    // event delivery.
    void Search()
    {
        QTest::mouseClick(panel_->btnSearch, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Stores a receipt of department 5 with no change due. The texts go into the SQL as given, so
    // a payer with an apostrophe must arrive with it doubled already.
    void StoreReceipt(int id, int number, const char* date, const char* payer, int status, const char* amount,
                      const char* checks, int paymentType)
    {
        // The check numbers decide how the receipt was paid: with "2214" and 48.00 the cash is 0
        // and the checks 48.00; with an empty text the whole amount is cash and the checks are 0.
        Exec(std::string("insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
                         "CASH_AMOUNT_PAID, CHECK_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CHANGE_DUE, CUSTOMER_NAME, "
                         "CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, CHECK_NUMBERS, "
                         "MODIFIEDBY, MODIFIEDBY_UPPER) values (") +
             std::to_string(id) + ", " + std::to_string(number) + ", '" + date + "', 5, " + amount + ", " +
             (*checks ? "0" : amount) + ", " + (*checks ? amount : "0") + ", " + amount + ", 0, '" + payer +
             "', upper('" + payer + "'), " + std::to_string(paymentType) + ", " + std::to_string(status) + ", '" +
             checks + "', 'MARGARET', 'MARGARET')");
    }

    // Declared before user_, so the folder outlives the ini file object that works in it.
    qortest::TempDir dir_;
    std::unique_ptr<TVelnorIniFile> user_;
    // Declared before panel_, which keeps a pointer to it, so the window is destroyed after the
    // panel.
    CrMrwWindowStandIn window_;
    std::unique_ptr<TCRMRWQuickSearchForm> panel_;
    std::unique_ptr<TCRMRWListViewForm> list_;
};

TEST_F(CrMrwListForms, QuickSearchPresetsFromTheUsersPaymentType)
{
    TCRUserOption::WriteDefaultPaymentType("Visa");
    TCRMRWQuickSearchForm& panel = Panel();
    EXPECT_EQ(panel.objectName(), "CRMRWQuickSearchForm");
    for (const char* name : {"cbCustomer", "cbStatusFilter", "edtBeginReceiptDate", "edtEndreceiptdate",
                             "cbPaymentMethod", "btnSearch", "btnAdvanced"})
        EXPECT_NE(panel.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(panel.cbPaymentMethod()->SelectedKey(), "7");
    // A default payment type moves the status preset as well: 4 here, against 3 in
    // QuickSearchCases, where no default is set.
    EXPECT_EQ(panel.cbStatusFilter()->SelectedKey(), "4");

    // The beginning of a name is enough: the text reaches the clause in upper case as a "starts
    // with" test, not as a payer's key.
    panel.cbCustomer()->AssignText("Hudson");
    panel.edtBeginReceiptDate()->SetDateValue(qor::DateTime::fromDate(2025, 7, 1));
    panel.edtEndreceiptdate()->SetDateValue(qor::DateTime::fromDate(2025, 7, 31));
    Search();
    EXPECT_EQ(window_.refreshes, 1);
    EXPECT_EQ(window_.department, 5);
    // Compared as one string, so the order of the conditions and even the doubled spaces count.
    // Both dates are inclusive, which keeps receipts of July 1 and July 31 in the result.
    EXPECT_EQ(window_.criteria.WhereClause(),
              " customer_name_upper starts with 'HUDSON' and cr_receipt_status_code_id = 4 and cr_payment_type_id = 7 "
              "and  cr_dept_id = 5 and  payment_date >= '2025-07-01' and  payment_date <= '2025-07-31'");
    qortest::saveScreenshot(panel, "CRMRWQuickSearchForm");

    // The default payment type made inactive is not listed: the combo
    // stays blank on no row, and Search searches every payment method.
    Exec("update CR_PAYMENT_TYPES set ACTIVE_YN = 'n' where CR_PAYMENT_TYPE_ID = 7");
    TCRMRWQuickSearchForm& unlisted = Panel();
    EXPECT_EQ(unlisted.cbPaymentMethod()->Text(), "");
    ASSERT_LT(unlisted.cbPaymentMethod()->ItemIndex(), 0);
    EXPECT_NO_THROW(unlisted.CheckAndSearch());
    EXPECT_EQ(window_.refreshes, 2);
    // A combo on no row gives 0, which differs from the -1 that the preset row gives in
    // QuickSearchCases.
    EXPECT_EQ(window_.criteria.PaymentMethodID, 0);
    EXPECT_EQ(window_.criteria.ReceiptStatus, TCrReceiptStatusEnum::esPending);
}

TEST_F(CrMrwListForms, QuickSearchCases)
{
    TCRMRWQuickSearchForm& panel = Panel();
    // Without a default payment type: open receipts of every cash drawer.
    EXPECT_EQ(panel.cbStatusFilter()->SelectedKey(), "3");
    EXPECT_EQ(panel.cbPaymentMethod()->SelectedKey(), "-1");

    panel.cbStatusFilter()->AssignText("");
    Search();
    EXPECT_EQ(window_.criteria.ReceiptStatus, TCrReceiptStatusEnum::esAll);
    // Blanking the status leaves the payment method alone: it still has its preset of -1.
    EXPECT_EQ(window_.criteria.PaymentMethodID, -1);

    // No payer has key 999, yet the window must still be refreshed.
    panel.SearchByPayer(999);
    EXPECT_EQ(window_.refreshes, 2);
    panel.cbCustomer()->AssignText("Baker, Maria");
    panel.SearchByPayer(2);
    EXPECT_EQ(window_.refreshes, 3);
    EXPECT_EQ(window_.criteria.PayerName, panel.cbCustomer()->Text());
    EXPECT_FALSE(window_.criteria.PayerName.empty());
    // The combo's new-item handler is set aside while the payer is chosen
    // by key (it would take the key for a typed name), then put back.
    int newItems = 0;
    panel.cbCustomer()->SetOnNewItem([&newItems](TIncCombo& combo) {
        ++newItems;
        combo.Engine().NewItemAccepted = true;
    });
    // Emptied first, so the name checked below can have come from nothing but key 3.
    panel.cbCustomer()->AssignText("");
    panel.SearchByPayer(3);
    EXPECT_EQ(window_.refreshes, 4);
    EXPECT_EQ(panel.cbCustomer()->Text(), "Hudson Valley Farms");
    EXPECT_EQ(window_.criteria.PayerName, "Hudson Valley Farms");
    EXPECT_EQ(newItems, 0);
    ASSERT_TRUE(static_cast<bool>(panel.cbCustomer()->Engine().OnNewItem));
    // An unknown key takes the other way through the search, and the handler has to be back after
    // that one too.
    panel.SearchByPayer(999);
    EXPECT_EQ(window_.refreshes, 5);
    EXPECT_TRUE(static_cast<bool>(panel.cbCustomer()->Engine().OnNewItem));

    // The payment key goes into the criteria unchanged, negative values and 0 included.
    panel.SearchByStatusAndPayment(TCrReceiptStatusEnum::esPending, -2);
    EXPECT_EQ(window_.criteria.ReceiptStatus, TCrReceiptStatusEnum::esPending);
    EXPECT_EQ(window_.criteria.PaymentMethodID, -2);
    panel.SearchByStatusAndPayment(TCrReceiptStatusEnum::esDeposited, 0);
    EXPECT_EQ(window_.criteria.ReceiptStatus, TCrReceiptStatusEnum::esDeposited);
    EXPECT_EQ(window_.criteria.PaymentMethodID, 0);

    panel.SearchByReceipt(57);
    EXPECT_EQ(window_.criteria.CrReceiptID, 57);
    // The status is widened to all, so the receipt asked for is not hidden by the status left from
    // the search before.
    EXPECT_EQ(window_.criteria.ReceiptStatus, TCrReceiptStatusEnum::esAll);
    panel.cbStatusFilter()->SelectByKey("3");
    Search();
    EXPECT_EQ(window_.criteria.CrReceiptID, 57);

    // A mistyped date stops the search with its message; the window keeps
    // what it had.
    const int before = window_.refreshes;
    // Set as raw text, because SetDateValue takes a finished date. Neither 13 nor 45 can be a
    // month, so no order of day and month makes this valid.
    panel.edtBeginReceiptDate()->setText("13/45/2025");
    EXPECT_ANY_THROW(panel.CheckAndSearch());
    EXPECT_EQ(window_.refreshes, before);
}

TEST_F(CrMrwListForms, AdvancedOpensTheReportsFilterWhenRegistered)
{
    TCRMRWQuickSearchForm& panel = Panel();
    // The hook is shared by the whole program, so it is emptied here rather than trusting what ran
    // earlier.
    CrReceiptFilterDialogHook() = nullptr;
    panel.btnAdvancedClick();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_NE(presenter.Messages[0].Text.find("is not functional at this time"), std::string::npos);
    EXPECT_EQ(window_.refreshes, 0);

    int32_t givenPayment = 0;
    // Plays the filter form: it notes the payment type it was given, changes the criteria in place
    // and returns true as if accepted. It captures a local by reference, so the hook must be
    // emptied again before the test ends.
    CrReceiptFilterDialogHook() = [&](TCRMRWSearchCriteria& criteria, int32_t payment, TCrReceiptStatusEnum) {
        givenPayment = payment;
        criteria.ReceiptStatus = TCrReceiptStatusEnum::esDeposited;
        criteria.BeginReceiptNbr = 100;
        return true;
    };
    panel.cbCustomer()->AssignText("Anderson");
    panel.btnAdvancedClick();
    CrReceiptFilterDialogHook() = nullptr;
    EXPECT_EQ(givenPayment, -1);
    EXPECT_EQ(window_.refreshes, 1);
    // Advanced passes department 0 where the plain search passes 5, so the user's default
    // department no longer narrows the list.
    EXPECT_EQ(window_.department, 0);
    EXPECT_EQ(window_.criteria.BeginReceiptNbr, 100);
    EXPECT_EQ(panel.cbCustomer()->Text(), "");
    // After the filter the panel follows the new criteria: the typed payer is gone and the status
    // combo stands on 2, the key of esDeposited.
    EXPECT_EQ(panel.cbStatusFilter()->SelectedKey(), "2");
}

TEST_F(CrMrwListForms, ListFormShowsTheReceiptUnderTheList)
{
    // Receipts 1, 2 and 5 have status 3 and are the ones the totals at the end add up; 3 and 4
    // have other statuses and must stay out.
    StoreReceipt(1, 1041, "2025-07-14", "Hudson Valley Farms", 3, "125.50", "", 6);
    StoreReceipt(2, 1042, "2025-07-14", "O''Brien, Sean", 3, "48.00", "2214", 8);
    StoreReceipt(3, 1043, "2025-07-15", "Anderson Plumbing", 4, "310.25", "", 7);
    StoreReceipt(4, 1044, "2025-07-15", "Baker, Maria", 2, "15.00", "", 6);
    StoreReceipt(5, 1045, "2025-07-16", "Town of Milford", 3, "1200.00", "5120, 5121", 8);
    RegisterCrReceiptListForms();
    EXPECT_TRUE(FindFormClass("TCRMRWListViewForm"));
    EXPECT_TRUE(FindFormClass("TCRMRWQuickSearchForm"));

    list_ = std::make_unique<TCRMRWListViewForm>();
    TCRMRWListViewForm& form = *list_;
    QTreeWidget* view = form.lvDisplay();
    const char* captions[] = {"Receipt Date", "Receipt Number", "Payer Name", "Status", "Amount"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(view->headerItem()->text(c).toStdString(), captions[c]);
    for (const char* name :
         {"lblDepartment", "lblDepartmentFld", "lblPaymentMethod", "lblPaymentMethodFld", "lblTotalCash",
          "lblTotalCashFld", "lblCheckNbrs", "lblCheckNbrsFld", "lblCheckAmounts", "lblCheckAmountFld", "Label5",
          "lblAmountDue", "Label6", "lblTotalAmountPaid", "lblChangereturned", "lblChangeDue", "lblUser", "lblUserFld"})
        EXPECT_NE(form.Label(name), nullptr) << name;
    EXPECT_EQ(form.Label("lblCheckAmounts")->text(), "Check(s) Amount:");
    EXPECT_EQ(form.btnPrint()->text(), "&Print Receipt");
    EXPECT_EQ(form.btnPrintEndorsement()->text(), "Print &Endorsement");

    // The rows of the window's first page, in its own order.
    TCRListReceiptSearch search(&storage);
    search.SetPageSize(40);
    // The filter lets every receipt through and a page of 40 holds all five. Sorted by date and
    // then number, both descending, they come as 1045, 1044, 1043, 1042, 1041, which puts Town of
    // Milford in row 0.
    search.ApplyFilter("1=1", "Payment_Date desc, Receipt_Num desc");
    for (int r = 0; r < search.PageCount(); ++r) {
        const auto& row = dynamic_cast<const TCRListReceipt&>(*search.DisplayModel(r));
        // Creating the item with the tree as its parent appends it and gives the tree ownership.
        auto* item = new QTreeWidgetItem(view);
        item->setText(0, qor::ansiToQString(row.PaymentdateStr()));
        item->setText(1, qor::ansiToQString(row.UIReceiptNbr()));
        item->setText(2, qor::ansiToQString(row.CustomerName()));
        item->setText(3, qor::ansiToQString(row.StatusStr()));
        item->setText(4, qor::ansiToQString(row.AmountDueStr()));
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
    ASSERT_EQ(view->topLevelItemCount(), 5);
    EXPECT_EQ(view->topLevelItem(0)->text(2).toStdString(), "Town of Milford");

    const auto& shown = dynamic_cast<const TCRListReceipt&>(*search.DisplayModel(0));
    // The list row supplies the id, and the full receipt is looked up by it, because ShowReceipt
    // takes both.
    const TCustomCrReceipt* receipt = TCRReceipt::FindReceipt(shown.CrReceiptId());
    ASSERT_NE(receipt, nullptr);
    form.ShowReceipt(&shown, receipt);
    EXPECT_EQ(form.Label("lblDepartmentFld")->text(), "Clerk");
    EXPECT_EQ(form.Label("lblPaymentMethodFld")->text(), "Check");
    EXPECT_EQ(form.Label("lblCheckNbrsFld")->text(), "5120, 5121");
    EXPECT_EQ(form.Label("lblAmountDue")->text().toStdString(), CurrToDisplay(crtest::CrMoney("1200")));
    EXPECT_EQ(form.Label("lblUserFld")->text(), "MARGARET");
    EXPECT_TRUE(form.btnPrintEndorsement()->isEnabled());
    view->setCurrentItem(view->topLevelItem(0));

    int printed = 0, endorsed = 0;
    form.OnPrintReceipt = [&] { ++printed; };
    form.OnPrintEndorsement = [&] { ++endorsed; };
    form.resize(560, 400);
    form.show();
    QApplication::processEvents();
    // The receipts window widens the columns to their texts.
    for (int c = 0; c < 4; ++c) view->resizeColumnToContents(c);
    // The clicks come while the check receipt is shown: a disabled button ignores the mouse, and
    // the cash receipt below disables the endorsement.
    QTest::mouseClick(form.btnPrint(), Qt::LeftButton);
    QTest::mouseClick(form.btnPrintEndorsement(), Qt::LeftButton);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(endorsed, 1);
    qortest::saveScreenshot(form, "CRMRWListViewForm");

    // A cash receipt has nothing to endorse; no receipt empties the labels.
    const TCustomCrReceipt* cash = TCRReceipt::FindReceipt(1);
    // The list row may be null; the receipt alone decides whether there is something to endorse.
    // Receipt 1 was paid with 125.50 in cash and has no check numbers.
    form.ShowReceipt(nullptr, cash);
    EXPECT_FALSE(form.btnPrintEndorsement()->isEnabled());
    form.ShowReceipt(nullptr, nullptr);
    EXPECT_EQ(form.Label("lblUserFld")->text(), "");

    // The list form keeps criteria handed to it and the totals of its own.
    TCRMRWSearchCriteria criteria;
    criteria.ReceiptStatus = TCrReceiptStatusEnum::esNotDeposited;
    ICRMRWSearchHandler& handler = form;
    handler.AssignCriteria(criteria);
    handler.Refresh();
    // The totals work from criteria of their own, so they must take the handler's before
    // Recompute; a later change to the handler's criteria needs both calls again.
    form.Totals().TakeCriteria(handler.Criteria());
    form.Totals().Recompute();
    EXPECT_EQ(form.Totals().ReceiptCount(), 3);
    // 125.50 + 48.00 + 1200.00 = 1373.50, the three receipts of status 3, although the tree above
    // shows all five.
    EXPECT_EQ(form.Totals().TotalAmount(), crtest::CrMoney("1373.50"));
}

}  // namespace
