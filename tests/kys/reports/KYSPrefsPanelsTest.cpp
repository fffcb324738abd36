// The suite's preference panels: the ledger-flavour filter of the report
// assignments, the optional warnings against the application and user
// option files (keys with blanks, "Uncheck All" then OK, Cancel, the
// server's administrator account), the branch headings' permits, and the
// report messages panel against a suite database.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "KYDao.h"
#include "KYSPrefsPanelFrms.h"
#include "KYSSyRptMsgReportsBusinessRules.h"
#include "KYSSysPrefReportMessageExecUnit.h"
#include "QorDialogs.h"
#include "QorIbxDM.h"
#include "QorPrefsOptionalErrorMessagesFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "RightsTestDb.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// Drives the preference panels directly, without a preferences dialog around them. The message
// tests set up two option stores: the program's options list the warnings with their texts, the
// user's options hold the answers. A panel merges both into its grid when it is built and writes
// answers back on CommitPanel, and the skippable dialogs' check then reads the same user section.
// The permit tests call static PanelPermits functions, whose answer depends on who is connected
// and with which rights, so connections and users are set up in a fixed order around those calls.
struct KysFlavorCase {
    const char* caption;
    const char* flavor;
    bool accept;
    const char* shown;
};

TEST(KysReportFlavorFilter, CaptionsWithCodesAreListedOnlyForTheirFlavours)
{
    // The part after "&" is a list of flavour codes: "SL PS" accepts either flavour, "SL" refuses
    // "PS" and the empty flavour. A caption without "&" is accepted whatever the flavour, while
    // "Deposit Slip &" has an empty list and is refused for "SL". The shown caption loses the code
    // part and the blanks before it even when the report is refused.
    const KysFlavorCase cases[] = {
        {"Receipts by Fund & SL", "SL", true, "Receipts by Fund"},
        {"Receipts by Fund & SL", "PS", false, "Receipts by Fund"},
        {"Receipts by Fund&SL PS", "SL", true, "Receipts by Fund"},
        {"Receipts by Fund&SL PS", "PS", true, "Receipts by Fund"},
        {"Receipts by Fund & SL", "", false, "Receipts by Fund"},
        {"Daily Cash Report", "", true, "Daily Cash Report"},
        {"Daily Cash Report", "SL", true, "Daily Cash Report"},
        {"Deposit Slip &", "SL", false, "Deposit Slip"},
    };
    for (const auto& c : cases) {
        std::string caption = c.caption;
        // Starting from the opposite of the expected answer makes a filter that leaves accept
        // untouched fail the case.
        bool accept = !c.accept;
        TKYSReportPreferencesPanelForm::FilterByLedgerFlavor(caption, accept, c.flavor);
        EXPECT_EQ(accept, c.accept) << c.caption << " / " << c.flavor;
        EXPECT_EQ(caption, c.shown) << c.caption << " / " << c.flavor;
    }
}

class KysOptionalMessagesTest : public ::testing::Test {
protected:
    // scope_ is built from presenter, so it must stay declared below it: members are constructed
    // in declaration order and destroyed in reverse.
    KysOptionalMessagesTest() : scope_(presenter) {}
    void SetUp() override
    {
        // The grid tests count rows and address them by index, so entries left over in this
        // section would shift them.
        AppOptions()->EraseSection("OptionalMessages");
        AppOptions()->WriteString("OptionalMessages", "CASHCHECK WARNING", "Check and cash total with change returned");
        AppOptions()->WriteString("OptionalMessages", "ENDORSE PRINT WARNING",
                                  "Check endorsements disabled without an endorsement printer");
        AppOptions()->WriteString("OptionalMessages", "Void Receipt", "Voiding a receipt that was deposited");
        // The user file sits in the test's own temporary directory and starts without answers.
        // Only the endorsement warning gets one, stored under the key with underscores, which
        // leaves the other two as messages never answered.
        OpenUserOptions(dir_.file("user.ini"));
        UserOptions()->WriteBool(kOptionalMessagesSection, "ENDORSE_PRINT_WARNING", false);
    }
    void TearDown() override { CloseUserOptions(); }
    std::string Stored(const char* key) { return UserOptions()->ReadString(kOptionalMessagesSection, key, "<none>"); }

    qortest::TempDir dir_;
    qortest::ScopedProgramOptions program_;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope_;
};

TEST_F(KysOptionalMessagesTest, KeysTakeUnderscoresAndAMessageNeverAnsweredIsChecked)
{
    TQorPrefsOptionalErrorMessagesForm panel;
    panel.resize(560, 300);
    panel.show();
    QTableWidget& grid = *panel.Frame()->grdMessages();
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_TRUE(grid.isColumnHidden(TQorPrefsOptionalErrorMessagesFrame::colKey));
    // Column 2 carries the key as it is stored, with blanks turned into underscores and the case
    // kept; column 1 carries the text and column 0 the check mark.
    EXPECT_EQ(grid.item(0, 2)->text(), "CASHCHECK_WARNING");
    EXPECT_EQ(grid.item(2, 2)->text(), "Void_Receipt");
    EXPECT_EQ(grid.item(0, 1)->text(), "Check and cash total with change returned");
    EXPECT_EQ(grid.item(0, 0)->checkState(), Qt::Checked);
    // Row 1 is the one message with a stored false; rows 0 and 2 have no stored value and
    // therefore start checked.
    EXPECT_EQ(grid.item(1, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(grid.item(2, 0)->checkState(), Qt::Checked);
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);
    qortest::saveScreenshot(panel, "KYSPrefsOptionalMessagesPanel");

    // The skippable dialog reads the same switches.
    panel.CommitPanel();
    // Committing also writes rows nobody touched: this key was absent after SetUp and now reads
    // "1".
    EXPECT_EQ(Stored("Void_Receipt"), "1");
    EXPECT_TRUE(OptionalMessageEnabled("Void_Receipt"));
    EXPECT_FALSE(OptionalMessageEnabled("ENDORSE_PRINT_WARNING"));
}

TEST_F(KysOptionalMessagesTest, UncheckAllThenOkWritesFalseForEveryMessageAndCancelWritesNothing)
{
    {
        // The cancelled panel lives in its own block, so it is gone before the second panel reads
        // the options.
        TQorPrefsOptionalErrorMessagesForm panel;
        panel.show();
        QTest::mouseClick(panel.Frame()->btnSelectNone(), Qt::LeftButton);
        panel.CancelPanel();
    }
    EXPECT_EQ(Stored("CASHCHECK_WARNING"), "<none>");
    EXPECT_EQ(Stored("Void_Receipt"), "<none>");

    TQorPrefsOptionalErrorMessagesForm panel;
    panel.show();
    QTest::mouseClick(panel.Frame()->btnSelectNone(), Qt::LeftButton);
    panel.CommitPanel();
    for (const char* key : {"CASHCHECK_WARNING", "ENDORSE_PRINT_WARNING", "Void_Receipt"})
        EXPECT_EQ(Stored(key), "0") << key;
    EXPECT_FALSE(OptionalMessageEnabled("CASHCHECK_WARNING"));

    // The same panel can be changed and committed again; the second commit replaces each "0" with
    // "1".
    QTest::mouseClick(panel.Frame()->btnSelectAll(), Qt::LeftButton);
    panel.CommitPanel();
    for (const char* key : {"CASHCHECK_WARNING", "ENDORSE_PRINT_WARNING", "Void_Receipt"})
        EXPECT_EQ(Stored(key), "1") << key;
}

TEST_F(KysOptionalMessagesTest, TheAdministratorAccountIsNotOfferedTheMessagesPanel)
{
    // Nothing is connected yet at this point, and the panel is refused then too.
    EXPECT_FALSE(TQorPrefsOptionalErrorMessagesForm::PanelPermits());
    qortest::SchemaDatabase db;
    static const std::pair<const char*, bool> accounts[] = {{"SYSDBA", false}, {"ANN", true}};
    for (const auto& [user, offered] : accounts) {
        // PanelPermits takes no argument and has to find the connected user by itself, so each
        // account gets a fresh module that is disconnected before the next round.
        TQorIbxDataModule module;
        fb::ConnectParams params = db.params();
        params.user = user;
        module.IBDatabase.connect(params);
        EXPECT_EQ(TQorPrefsOptionalErrorMessagesForm::PanelPermits(), offered) << user;
        module.IBDatabase.disconnect();
    }
}

// --- Headings and their permits --------------------------------------------------------

TEST(KysPrefsHeadings, HeadingsAreOfferedToUsersWithoutTheAdministratorRight)
{
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    qortest::SchemaDatabase db;
    // No security module: nobody is an administrator, nothing about reports is open.
    EXPECT_TRUE(TKYSPrefsPanelSystemConfigForm::PanelPermits());
    EXPECT_FALSE(TKYSSysPrefReportMessagePanelForm::PanelPermits());
    EXPECT_FALSE(TKYSSysPrefReportPanelForm::PanelPermits());
    {
        // The block ends the administrator's session before the clerk's begins; otherwise two
        // users would be set up at once.
        qortest::UserWithRights admin(db, "boss", {"sy_admin_auth"});
        EXPECT_FALSE(TKYSPrefsPanelSystemConfigForm::PanelPermits());
        EXPECT_FALSE(TKYSPrefsPanelUserConfigForm::PanelPermits());
        EXPECT_FALSE(TKYSSysPrefReportMessagePanelForm::PanelPermits());
    }
    qortest::UserWithRights clerk(db, "clerk", {"cr_customize_reports"});
    EXPECT_TRUE(TKYSPrefsPanelSystemConfigForm::PanelPermits());
    EXPECT_TRUE(TKYSPrefsPanelUserConfigForm::PanelPermits());
    EXPECT_TRUE(TKYSSysPrefReportMessagePanelForm::PanelPermits());
    // The report heading follows a flag set on another panel class. The clerk stays the same
    // between the two checks, so the flag alone changes the answer, and the last call puts it back
    // to false because a static setting outlives the test.
    TQorReportPreferencesPanelForm::SetPanelPermitted(true);
    EXPECT_TRUE(TKYSSysPrefReportPanelForm::PanelPermits());
    TQorReportPreferencesPanelForm::SetPanelPermitted(false);
    EXPECT_FALSE(TKYSSysPrefReportPanelForm::PanelPermits());

    TKYSPrefsPanelSystemConfigForm system;
    TKYSPrefsPanelUserConfigForm user;
    TKYSSysPrefReportPanelForm reports;
    EXPECT_EQ(system.findChild<QLabel*>("lblLine1")->text(), "System Configuration");
    EXPECT_EQ(user.findChild<QLabel*>("lblLine6")->text(),
              "these, but keep in mind these will only apply to the current user");
    EXPECT_EQ(reports.findChild<QLabel*>("lblLine4")->text(),
              "forms.  Forms are assigned to form buttons in this node also.");
    system.resize(520, 260);
    qortest::saveScreenshot(system, "KYSPrefsSystemConfigPanel");
}

}  // namespace
