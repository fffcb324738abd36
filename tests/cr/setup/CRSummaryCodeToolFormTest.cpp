// The summary-code tool window on a real embedded database, driven through
// its buttons and fields: the list's columns and order, New with a refused
// save that keeps the window editing, Edit with a refused account pair that
// leaves the stored row alone, Save, Delete, the go-to combo, the funds
// question of a code without a debit account (answered through the funds
// dialog), and the offer to refresh the open receipts when the window
// closes after an account changed. A picture of the window with realistic
// rows goes to the build's screens folder.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "CRListRows.h"
#include "CRMTWToolSummaryCodeFrame.h"
#include "CRMTWToolSummaryCodeFrm.h"
#include "CRSummaryCodes.h"
#include "CRUserOption.h"
#include "CrCodesTestDb.h"
#include "CrToolWindowTestSupport.h"
#include "IncCombo.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorExceptions.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorText.h"
#include "RightsTestDb.h"
#include "TestSupport.h"
#include "bbBankAccountFundsFrm.h"

namespace {

using crtest::column;
using crtest::type;

using crtest::CrCodesDbTest;

class CrSummaryCodeTool : public CrCodesDbTest {
protected:
    static void SetUpTestSuite() { RegisterCrSummaryCodeToolForms(); }
    static void TearDownTestSuite() { UnregisterCrSummaryCodeToolForms(); }
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        CrCodesDbTest::SetUp();
        // Baseline for the refresh test: with 'd' an account change leads to a refresh on closing,
        // and one case there switches to 'r' to see it withheld.
        Exec("update CR_OPTIONS set GL_POST_OPTION = 'd', SHARED_CHECKING_ACCTS_YN = 'n'");
        Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('210', 'Sewer', '01')");
        AddBankAccount("SEWER", "210", false);
        // Fund, activity, account, subaccount and description. The combos key a row by joining the
        // first four, so the first row becomes 100-000-10100.000. Funds 100 and 210 both have cash
        // and revenue accounts, which the two-fund refusal needs.
        const char* const accounts[][5] = {{"100", "000", "10100", "000", "Cash - general checking"},
                                           {"100", "000", "10150", "000", "Cash - petty cash"},
                                           {"100", "000", "40100", "000", "Town clerk fees"},
                                           {"100", "000", "40000", "000", "Water use charges"},
                                           {"100", "000", "40500", "000", "Park and pavilion rentals"},
                                           {"100", "000", "41200", "000", "Dog licenses"},
                                           {"200", "000", "10100", "000", "Cash - water fund"},
                                           {"210", "000", "10100", "000", "Cash - sewer checking"},
                                           {"210", "000", "40300", "000", "Sewer use charges"}};
        // The values are pasted into the SQL text, so a description added here must not contain an
        // apostrophe.
        for (const auto& a : accounts)
            Exec(std::string("insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                             "SUBACCOUNT_CODE, DESCRIPTION) values ('") +
                 a[0] + "', '" + a[1] + "', '" + a[2] + "', '" + a[3] + "', '" + a[4] + "')");
        AddSummaryCode(2, "CLERKFEE", "GEN", "100-000-10100.000", "100-000-40100.000", 5);
        AddSummaryCode(3, "SEWER", "SEWER", "210-000-10100.000", "210-000-40300.000");
        AddSummaryCode(4, "DOGLIC", "GEN", "100-000-10100.000", "100-000-41200.000", 5);
        // One inactive code shows that the list keeps such codes and marks them in its status
        // column.
        Exec("update CR_SUMMARY_CODES set ACTIVE_YN = 'n' where CR_SUMMARY_ID = 4");
        const char* const descriptions[] = {"Water and sewer billing", "Town clerk fees", "Sewer use charges",
                                            "Dog licenses"};
        // Ids start at 1 while the array starts at 0, hence id - 1. Id 1 is the WATER code, which
        // the base fixture's SetUp supplies; the other three were added above.
        for (int id = 1; id <= 4; ++id)
            Exec(std::string("update CR_SUMMARY_CODES set SUMMARY_DESCR = '") + descriptions[id - 1] +
                 "' where CR_SUMMARY_ID = " + std::to_string(id));
        refreshes = 0;
        // The refresh applies the storage, which frees the code shown: the
        // window's rules over it must be gone by then.
        CrRefreshOpenReceiptsHook() = [this] {
            ++refreshes;
            // The flag is only ever raised here, so a test that refreshes more than once has to
            // clear it itself. The window pointer is tested first because the window may already
            // be deleted when the hook runs.
            if (window && !window->ListService().HasNoRules()) rulesHeldAtRefresh = true;
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is cleared before the window closes; otherwise
        // closing could call back into it. The window in turn goes before the base class takes
        // down what it works on.
        CrRefreshOpenReceiptsHook() = nullptr;
        crtest::closeToolWindow(window);
        CrCodesDbTest::TearDown();
    }
    void open() { window = crtest::openToolWindow<TCRMTWToolSummaryCodeForm>(520, 560); }
    // The list row with the code, expanded and current.
    void pick(const QString& code)
    {
        window->Rollout().Expand();
        QTreeWidget* list = window->ListView();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == code) {
                // Making the item current is what the later Edit and Delete act on. The match is
                // exact and case-sensitive, on the first column.
                list->setCurrentItem(list->topLevelItem(i));
                return;
            }
        // FAIL returns from this helper only, which is why the helper is void; the calling test
        // records the failure and carries on with its next line.
        FAIL() << "no row " << code.toStdString();
    }
    // The save's validation error (empty when it saved).
    std::string saveError()
    {
        try {
            // Called directly rather than through the Save button, because an exception must not
            // travel through Qt's event handling. This way the refusal reaches the catch below.
            // Exceptions of other types pass on and fail the test.
            window->actSaveExecute();
        } catch (const EQorSimpleOrDetailException& e) {
            // The detail text wins when there is one, and what() is the fallback. Trimming lets
            // the tests compare whole messages.
            return qor::Trimmed(e.Detail().empty() ? e.what() : e.Detail());
        }
        return {};
    }
    TCRMTWToolSummaryCodeFrame& frame() { return window->Frame(); }

    // Becomes null by itself when the window is deleted, so the hook and the tests can check it
    // after a close.
    QPointer<TCRMTWToolSummaryCodeForm> window;
    int refreshes = 0;
    bool rulesHeldAtRefresh = false;
};

// Both account combos offer every ledger account, the revenue accounts as
// well as the cash accounts; the department combo offers the active
// departments by name (a summary code may also have none).
TEST_F(CrSummaryCodeTool, CombosOfferEveryLedgerAccountAndTheActiveDepartments)
{
    // Inactive, so it must stay out of the combo; sorted by name it would otherwise come second,
    // right after Animal control.
    Exec(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) "
        "values (7, 'Assessor', 'ASSESSOR', 'N')");
    Exec(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) "
        "values (8, 'Animal control', 'ANIMAL CONTROL', 'Y')");
    open();
    const std::vector<std::string> accounts{"100-000-10100.000", "100-000-10150.000", "100-000-40000.000",
                                            "100-000-40100.000", "100-000-40500.000", "100-000-41200.000",
                                            "200-000-10100.000", "210-000-10100.000", "210-000-40300.000"};
    for (TIncCombo* combo : {frame().cbDebitAcntNbr, frame().cbCreditAcntNbr}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        std::vector<std::string> keys = combo->Keys();
        // Only the set of accounts matters here, so the keys are sorted before the comparison; the
        // department keys below are compared in the combo's own order.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, accounts);
        EXPECT_TRUE(combo->Engine().CanBeBlank);
    }
    TIncCombo* department = frame().cbCrDeptId;
    // Key 8 comes first although it is the highest id, which shows that the order follows the name
    // (Animal control) and not the id.
    EXPECT_EQ(department->Keys(), (std::vector<std::string>{"8", "5", "6"}));
    EXPECT_TRUE(department->Engine().CanBeBlank);

    // A stored code shows its department by name; another is chosen by key.
    pick("CLERKFEE");
    EXPECT_EQ(department->Text(), "Clerk");
    QTest::mouseClick(window->btnEdit, Qt::LeftButton);
    EXPECT_EQ(std::count(department->Keys().begin(), department->Keys().end(), "7"), 0);
    department->SelectByKey("8");
    EXPECT_EQ(department->Text(), "Animal control");
}

TEST_F(CrSummaryCodeTool, ListNewEditSaveAndDelete)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Summary Codes");
    QTreeWidget* list = window->ListView();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->headerItem()->text(0), "Summary Code");
    EXPECT_EQ(list->headerItem()->text(2), "Bank Code");
    // Ordered by code, not by id: the ids in this order are 2, 4, 3, 1.
    EXPECT_EQ(column(list, 0), (QStringList{"CLERKFEE", "DOGLIC", "SEWER", "WATER"}));
    EXPECT_EQ(column(list, 2), (QStringList{"GEN", "GEN", "SEWER", "GEN"}));
    EXPECT_EQ(column(list, 3), (QStringList{"Active", "Inactive", "Active", "Active"}));
    // Without the advanced ledger option only the debit account is shown.
    EXPECT_FALSE(TCRUserOption::ReadShowAdvancedGL());
    EXPECT_FALSE(frame().cbCreditAcntNbr->isVisible());
    EXPECT_TRUE(frame().cbDebitAcntNbr->isVisible());

    // New: active, in the user's department; the blank fields are refused
    // together and the window keeps editing.
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    // Mode is 2 while a new code is entered, 1 while a stored one is edited and 0 when nothing is
    // being edited.
    EXPECT_EQ(window->Mode, 2);
    EXPECT_TRUE(frame().ckbActiveYnBool->isChecked());
    EXPECT_FALSE(window->cbGotoCode()->isEnabled());
    // One refusal carries all three messages, so each is searched for within the text instead of
    // comparing the whole.
    const std::string blank = saveError();
    EXPECT_NE(blank.find("Summary code may not be left blank.  Please enter a summary code."), std::string::npos);
    EXPECT_NE(blank.find("Description may not be left blank.  Please enter a description."), std::string::npos);
    EXPECT_NE(blank.find("Bank Code may not be left blank.  Please enter a bank code."), std::string::npos);
    EXPECT_EQ(window->Mode, 2);
    EXPECT_EQ(Value("select count(*) from CR_SUMMARY_CODES"), "4");

    type(frame().edtSummarycode, "Parks");
    type(frame().edtSummarydescr, "Park and pavilion rentals");
    frame().cbDebitAcntNbr->SelectByKey("100-000-10100.000");
    // The credit combo is hidden without the advanced ledger option, yet a key selected in it is
    // still saved, as the 40500 in the stored row shows.
    frame().cbCreditAcntNbr->SelectByKey("100-000-40500.000");
    frame().cbBankAccountCodeStr->AssignText("GEN");
    EXPECT_EQ(saveError(), "");
    EXPECT_EQ(window->Mode, 0);
    EXPECT_TRUE(window->cbGotoCode()->isEnabled());
    // Typed as Parks, the code is stored that way and also as PARKS. Department 5 was never chosen
    // but comes from the user, GEN is stored as bank id 1, the account number is cut out of its
    // key (100-000-10100.000 gives 10100), and the cycle 01 is filled in by the save.
    EXPECT_EQ(Value("select SUMMARY_CODE_UPPER || '|' || CR_DEPT_ID || '|' || BANK_ID || '|' || ACTIVE_YN || '|' || "
                    "DEBIT_ACCOUNT_CODE || '|' || CREDIT_ACCOUNT_CODE || '|' || CYCLE_CODE_DN from CR_SUMMARY_CODES "
                    "where SUMMARY_CODE = 'Parks'"),
              "PARKS|5|1|y|10100|40500|01");
    ASSERT_EQ(list->topLevelItemCount(), 5);

    // Edit: accounts of two funds are refused, the stored row stays as it was.
    pick("SEWER");
    window->actEditExecute();
    EXPECT_EQ(window->Mode, 1);
    EXPECT_EQ(frame().edtSummarydescr->text(), "Sewer use charges");
    // The stored debit account of SEWER is in fund 210, so a credit account in fund 100 makes the
    // mixed pair.
    frame().cbCreditAcntNbr->SelectByKey("100-000-40000.000");
    EXPECT_EQ(saveError(), "The Debit and Credit Account numbers must be from the same fund.");
    EXPECT_EQ(window->Mode, 1);
    // A refused save leaves the window in edit mode, so the edit has to be cancelled before
    // another row is picked.
    window->actCancelExecute();
    EXPECT_EQ(Value("select CREDIT_FUND_CODE from CR_SUMMARY_CODES where CR_SUMMARY_ID = 3"), "210");

    pick("SEWER");
    window->actEditExecute();
    type(frame().edtSummarydescr, "Sewer use and connection charges");
    // A real click is fine here because this save is expected to succeed and throws nothing.
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    EXPECT_EQ(window->Mode, 0);
    EXPECT_EQ(Value("select SUMMARY_DESCR from CR_SUMMARY_CODES where CR_SUMMARY_ID = 3"),
              "Sewer use and connection charges");

    // The go-to combo selects the listed code.
    window->cbGotoCode()->setText("WATER");
    // Stands in for the user closing the drop-down. The combo is emptied afterwards, ready for the
    // next search.
    window->cbGotoCodeCloseUp();
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(0), "WATER");
    EXPECT_EQ(window->cbGotoCode()->text(), "");

    pick("DOGLIC");
    // The answer is queued first because the question comes up, and is answered, inside
    // actDeleteExecute.
    presenter.QueueAnswer(mrNo);
    window->actDeleteExecute();
    EXPECT_EQ(Value("select count(*) from CR_SUMMARY_CODES where CR_SUMMARY_ID = 4"), "1");
    pick("DOGLIC");
    presenter.QueueAnswer(mrYes);
    window->actDeleteExecute();
    EXPECT_EQ(Value("select count(*) from CR_SUMMARY_CODES where CR_SUMMARY_ID = 4"), "0");
    // Four codes at the start, plus Parks, minus DOGLIC.
    EXPECT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(presenter.Messages.back().Text,
              "WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?");

    pick("CLERKFEE");
    window->ShowSelectedRecord();
    // Lets the pending paint and layout events run, so the picture shows the selected record.
    QApplication::processEvents();
    qortest::saveScreenshot(*window, "CrSummaryCodesToolWindow");
}

TEST_F(CrSummaryCodeTool, ACodeWithoutDebitAccountAsksForTheBankAccountsFunds)
{
    open();
    QTest::mouseClick(window->btnNew, Qt::LeftButton);
    type(frame().edtSummarycode, "MISC");
    type(frame().edtSummarydescr, "Miscellaneous receipts");
    // Only the credit account is chosen; the debit combo stays blank, and that is what raises the
    // funds question on saving.
    frame().cbCreditAcntNbr->SelectByKey("100-000-40100.000");
    frame().cbBankAccountCodeStr->AssignText("GEN");

    // No: the save is refused with the funds message.
    presenter.QueueAnswer(mrNo);
    EXPECT_EQ(saveError(), "You must setup bank account fund(s) for GEN before you may save this record.");
    // Still entering the new code, so the second save below can reuse the fields without typing
    // them again.
    EXPECT_EQ(window->Mode, 2);
    EXPECT_EQ(presenter.Messages.back().Text,
              "You must setup bank account fund(s) for GEN before you may save this record.  Do you wish to edit "
              "them now?");

    // Yes, then the funds dialog with 100 and 200 and OK: the funds are
    // stored and the code saves.
    presenter.QueueAnswer(mrYes);
    // Both the Yes and this handler must be queued before the save, since the question and the
    // dialog appear one after the other within that single call. The cast to a reference throws if
    // a different dialog turns up.
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TBBBankAccountFundsAddForm&>(dialog);
        TQORCXGDataSource* source = form.cxgBankAccountFunds->DataSource();
        // AppendRecord yields the index of the new row, and the fund code goes into column 1 of
        // it.
        for (const char* fund : {"100", "200"}) source->SetValue(source->AppendRecord(), 1, QByteArray(fund));
        form.accept();
    });
    EXPECT_EQ(saveError(), "");
    EXPECT_EQ(window->Mode, 0);
    // The inner query sorts the funds so that the joined text comes out in a fixed order.
    EXPECT_EQ(Value("select list(FUND_CODE, ',') from (select FUND_CODE from BB_BANK_ACCOUNT_FUNDS where "
                    "BANK_ACCOUNT_CODE = 'GEN' order by FUND_CODE)"),
              "100,200");
    EXPECT_EQ(Value("select count(*) from CR_SUMMARY_CODES where SUMMARY_CODE_UPPER = 'MISC'"), "1");
}

TEST_F(CrSummaryCodeTool, ClosingOffersTheReceiptRefreshOnlyAfterAnAccountChanged)
{
    // Only the second case meets every condition: an account changed, posting option 'd' and the
    // refresh right. Each of the others drops exactly one of them and expects no refresh.
    struct Case {
        const char* name;
        std::vector<std::string> rights;
        const char* post;
        bool changeDebit;
        int refreshes;
    } cases[] = {
        {"description only", {"cr_edit_tools", "cr_refresh_receipts"}, "d", false, 0},
        {"debit account", {"cr_edit_tools", "cr_refresh_receipts"}, "d", true, 1},
        {"posting per receipt", {"cr_edit_tools", "cr_refresh_receipts"}, "r", true, 0},
        {"without the refresh right", {"cr_edit_tools"}, "d", true, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate user for each case, clerk0 to clerk3, in place before the window opens so
        // that its rights apply.
        qortest::UserWithRights user(db, "clerk" + std::to_string(n++), c.rights);
        Exec(std::string("update CR_OPTIONS set GL_POST_OPTION = '") + c.post + "'");
        if (std::string(c.post) == "r")
            Exec(
                "update CR_OPTIONS set CR_CLEARING_ACTIVITY_CODE = '000', CR_CLEARING_ACCOUNT_CODE = '10300', "
                "CR_CLEARING_SUB_ACCT_CODE = '000'");
        // The second case stores 10150. Without this reset, selecting 10150 in the later cases
        // would change nothing, and they would pass for the wrong reason.
        Exec("update CR_SUMMARY_CODES set DEBIT_ACCOUNT_CODE = '10100' where CR_SUMMARY_ID = 2");
        refreshes = 0;
        rulesHeldAtRefresh = false;
        open();
        EXPECT_TRUE(IsFormClassAllowed("TCRMTWToolSummaryCodeForm"));
        pick("CLERKFEE");
        window->actEditExecute();
        // In the first case this is the only edit, and it must not count as an account change.
        type(frame().edtSummarydescr, "Town clerk fees and copies");
        if (c.changeDebit) frame().cbDebitAcntNbr->SelectByKey("100-000-10150.000");
        EXPECT_EQ(saveError(), "");
        EXPECT_EQ(window->AccountsWatch().AccountsChanged(), c.changeDebit);
        // Saving alone must not refresh; the count may rise only once the window closes.
        EXPECT_EQ(refreshes, 0);
        window->close();
        QApplication::processEvents();
        EXPECT_EQ(refreshes, c.refreshes);
        EXPECT_FALSE(rulesHeldAtRefresh);
        // The window has to be gone before the storage it works on drops its pending updates and
        // the next case opens a new one.
        if (window) delete window.data();
        storage.CancelUpdates();
    }
}

TEST_F(CrSummaryCodeTool, TheWindowOpensOnlyWithTheToolsRight)
{
    // Checked before any user with rights is set up: the form is refused, while the list view form
    // can be found because registration does not depend on rights.
    EXPECT_FALSE(IsFormClassAllowed("TCRMTWToolSummaryCodeForm"));
    EXPECT_NE(FindFormClass("TCRMTWToolSummaryCodeListViewForm"), nullptr);
    qortest::UserWithRights user(db, "cashier", {"cr_add_receipts"});
    EXPECT_FALSE(TCRMTWToolSummaryCodeForm::MayOpen());
    // Created while the cashier still exists, this user takes over as the current one, so the same
    // check now succeeds.
    qortest::UserWithRights tools(db, "admin", {"cr_edit_tools"});
    EXPECT_TRUE(TCRMTWToolSummaryCodeForm::MayOpen());
}

}  // namespace
