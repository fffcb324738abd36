// The reporting categories and customer categories tool windows on a real
// embedded database, driven through their buttons and fields: the list's
// columns and order, New with its refused save, Edit, Save and Delete, and
// a category still given to payers that the delete leaves in place. Pictures
// of both windows with realistic rows go to the build's screens folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "CRCustomerBusinessRules.h"
#include "CRCustomerCategoryBusinessRules.h"
#include "CRCustomerToolFrms.h"
#include "CRListRows.h"
#include "CRMCWToolCustomerCategoriesFrme.h"
#include "CRMTWToolReportingCatFrme.h"
#include "CRReportingCatBusinessRules.h"
#include "CrToolWindowTestSupport.h"
#include "KYDao.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorFormRegistry.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

using crtest::column;
using crtest::type;

// Seeds five reporting categories, four customer categories and one payer, then drives a tool
// window for each kind of category against that database. Both windows follow the same path: New,
// a save refused for blank fields, the same entry completed and saved, then a delete whose answer
// is queued beforehand. The lists are checked by row position, so the steps depend on the sort
// order and on the rows added earlier in the same test. Stored values are read back through db and
// not taken from the window.
class CrCategoryTools : public ::testing::Test {
protected:
    // Registered once for the suite. The last test finds the list view classes by name because of
    // this call.
    static void SetUpTestSuite() { RegisterCrCategoryToolForms(); }
    static void TearDownTestSuite() { UnregisterCrCategoryToolForms(); }
    void SetUp() override
    {
        // The rows are deliberately checkable for sorting: GRANT gets key 1 and FEES key 2, while
        // the window must show FEES first. RENT is the inactive one.
        const char* const cats[][3] = {{"GRANT", "Grants and awards", "y"},
                                       {"FEES", "Permit and license fees", "y"},
                                       {"FINES", "Court fines and forfeitures", "y"},
                                       {"RENT", "Rental of town property", "n"},
                                       {"TAX", "Property tax collections", "y"}};
        int key = 1;
        for (const auto& c : cats)
            db.execute(std::string("insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, "
                                   "REPORTING_CAT_DESCR, ACTIVE_YN, REPORTING_CAT_CODE_UPPER) values (") +
                       std::to_string(key++) + ", '" + c[0] + "', '" + c[1] + "', '" + c[2] + "', '" + c[0] + "')");
        // Keys 1 to 5 are taken by hand. After this restart the first generated key is 101, which
        // the tests expect by number.
        db.execute("alter sequence cr_reporting_cats_ids restart with 100");
        const char* const groups[][2] = {
            {"Residents", "y"}, {"Businesses", "y"}, {"Contractors", "y"}, {"Other governments", "n"}};
        // The count starts again for the second table: Residents 1, Businesses 2, Contractors 3
        // and Other governments 4.
        key = 1;
        for (const auto& g : groups)
            db.execute(std::string("insert into CR_CUSTOMER_CATEGORIES (CR_CUSTOMER_CATEGORY_ID, CUSTOMER_CATEGORY, "
                                   "CUSTOMER_CATEGORY_UPPER, ACTIVEYN) values (") +
                       std::to_string(key++) + ", '" + g[0] + "', upper('" + g[0] + "'), '" + g[1] + "')");
        db.execute("alter sequence cr_customer_category_ids restart with 100");
        // Category 3 is Contractors, so this payer is what keeps that category from being deleted
        // later.
        db.execute(
            "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN, "
            "CR_CUSTOMER_CATEGORY_ID) values (1, 'Acme Builders', 'ACME BUILDERS', 'y', 3)");
        // The classes are registered before Open, and the shared storage is given this test's
        // database each time.
        RegisterCrListRowClasses(storage);
        RegisterCrReportingCatClass(storage);
        RegisterCrCustomerCategoryClass(storage);
        RegisterCrCustomerClass(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    void TearDown() override
    {
        // A test opens one window at most, so at least one of these pointers is null here. The
        // windows are closed before the storage they use.
        crtest::closeToolWindow(reporting);
        crtest::closeToolWindow(categories);
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
    }
    template <class Window>
    Window* open()
    {
        // The fixed size keeps the pictures the same from run to run.
        return crtest::openToolWindow<Window>(480, 420);
    }
    template <class Window>
    void pick(Window* window, int row)
    {
        crtest::pickRow(window, row);
    }

    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    // Comes after presenter so that it is destroyed first.
    TScopedDialogPresenter scoped{presenter};
    QPointer<TCRMTWToolReportingCatForm> reporting;
    QPointer<TCRMCWToolCustomerCategoriesForm> categories;
};

TEST_F(CrCategoryTools, ReportingCategoriesListNewEditAndDelete)
{
    reporting = open<TCRMTWToolReportingCatForm>();
    EXPECT_EQ(reporting->windowTitle(), "Reporting Category");
    QTreeWidget* list = reporting->ListView();
    ASSERT_EQ(list->topLevelItemCount(), 5);
    EXPECT_EQ(list->headerItem()->text(0), "Code");
    EXPECT_EQ(list->headerItem()->text(1), "Description");
    EXPECT_EQ(list->headerItem()->text(2), "Status");
    EXPECT_EQ(column(list, 0), (QStringList{"FEES", "FINES", "GRANT", "RENT", "TAX"}));
    // Row 3 is RENT, stored with n, and the list shows the flag as a word.
    EXPECT_EQ(list->topLevelItem(3)->text(2), "Inactive");
    qortest::saveScreenshot(*reporting, "CrReportingCategoriesToolWindow");

    TCRMTWToolReportingCatFrame& f = reporting->Frame();
    QTest::mouseClick(reporting->btnNew, Qt::LeftButton);
    EXPECT_EQ(reporting->Mode, 2);
    EXPECT_TRUE(f.ckbActiveYnBool()->isChecked());
    try {
        // Called directly so that the exception reaches the catch and does not pass through Qt's
        // signal delivery.
        reporting->actSaveExecute();
        FAIL() << "saved";
    } catch (const EQorSimpleOrDetailException& e) {
        // Both blank fields are reported by the one refused save, so the user does not meet the
        // errors one at a time.
        EXPECT_NE(e.Detail().find(kCrRepCatCodeBlank), std::string::npos);
        EXPECT_NE(e.Detail().find(kCrRepCatDescrBlank), std::string::npos);
    }
    type(f.edtReportingcatcode(), "Water");
    type(f.edtReportingcatdescr(), "Water and sewer charges");
    QTest::mouseClick(reporting->btnSave, Qt::LeftButton);
    EXPECT_EQ(reporting->Mode, 0);
    // 101 is the first key after the restart at 100, and WATER is the upper-case copy made from
    // the typed Water.
    EXPECT_EQ(db.value("select CR_REPORTING_CAT_ID || '|' || REPORTING_CAT_CODE_UPPER || '|' || ACTIVE_YN from "
                       "CR_REPORTING_CATS where REPORTING_CAT_CODE = 'Water'"),
              "101|WATER|y");
    ASSERT_EQ(list->topLevelItemCount(), 6);

    // Water sorts after TAX, so GRANT is still at row 2.
    pick(reporting.data(), 2);  // GRANT
    reporting->actEditExecute();
    EXPECT_EQ(f.edtReportingcatdescr()->text(), "Grants and awards");
    type(f.edtReportingcatcode(), "Grants");
    QTest::mouseClick(reporting->btnSave, Qt::LeftButton);
    // The upper-case copy must follow the renamed code. The row is looked up by key 1 because its
    // code has just changed.
    EXPECT_EQ(db.value("select REPORTING_CAT_CODE_UPPER from CR_REPORTING_CATS where CR_REPORTING_CAT_ID = 1"),
              "GRANTS");

    // Renaming GRANT to Grants does not move it, so RENT is still at row 3.
    pick(reporting.data(), 3);  // RENT
    presenter.QueueAnswer(mrYes);
    reporting->actDeleteExecute();
    EXPECT_EQ(db.value("select count(*) from CR_REPORTING_CATS where REPORTING_CAT_CODE = 'RENT'"), "0");
    EXPECT_EQ(list->topLevelItemCount(), 5);
}

TEST_F(CrCategoryTools, CustomerCategoriesListNewAndACategoryInUseStays)
{
    categories = open<TCRMCWToolCustomerCategoriesForm>();
    EXPECT_EQ(categories->windowTitle(), "Customer Categories");
    QTreeWidget* list = categories->ListView();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->headerItem()->text(0), "Category");
    EXPECT_EQ(column(list, 0), (QStringList{"Businesses", "Contractors", "Other governments", "Residents"}));
    EXPECT_EQ(column(list, 1), (QStringList{"Active", "Active", "Inactive", "Active"}));

    TCRMCWToolCustomerCategoriesFrame& f = categories->Frame();
    QTest::mouseClick(categories->btnNew, Qt::LeftButton);
    // The name is blank, so the save throws, and the entry stays open for the typing that follows.
    EXPECT_THROW(categories->actSaveExecute(), EQorSimpleOrDetailException);
    type(f.edtCustomerCategory(), "Nonprofits");
    qortest::saveScreenshot(*categories, "CrCustomerCategoriesToolWindowNew");
    QTest::mouseClick(categories->btnSave, Qt::LeftButton);
    EXPECT_EQ(categories->Mode, 0);
    // The query goes by key 101, so it checks the generated key along with the upper-case copy and
    // the default active flag.
    EXPECT_EQ(db.value("select CUSTOMER_CATEGORY_UPPER || '|' || ACTIVEYN from CR_CUSTOMER_CATEGORIES where "
                       "CR_CUSTOMER_CATEGORY_ID = 101"),
              "NONPROFITS|y");
    ASSERT_EQ(list->topLevelItemCount(), 5);
    qortest::saveScreenshot(*categories, "CrCustomerCategoriesToolWindow");

    // Contractors still belong to a payer: the delete is refused.
    pick(categories.data(), 1);
    presenter.QueueAnswer(mrYes);
    // The refusal may be thrown to the caller or reported through the application's handler. The
    // recorder and the empty catch cover both ways, and the row count below decides the test.
    qor::TScopedRecordingExceptionHandler errors;
    try {
        categories->actDeleteExecute();
    } catch (const std::exception&) {
    }
    EXPECT_EQ(db.value("select count(*) from CR_CUSTOMER_CATEGORIES where CR_CUSTOMER_CATEGORY_ID = 3"), "1");
}

TEST_F(CrCategoryTools, TheToolWindowsOpenOnlyWithTheToolsRight)
{
    // No user with the right is set up in this test, so neither form may be opened, although their
    // list view classes are registered.
    EXPECT_FALSE(IsFormClassAllowed("TCRMTWToolReportingCatForm"));
    EXPECT_FALSE(IsFormClassAllowed("TCRMCWToolCustomerCategoriesForm"));
    EXPECT_NE(FindFormClass("TCRMTWToolReportingCatListViewForm"), nullptr);
    EXPECT_NE(FindFormClass("TCRMCWToolCustomerCategoriesListviewForm"), nullptr);
}

}  // namespace
