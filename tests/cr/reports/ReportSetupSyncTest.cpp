// The report lists a user gets after a database open, the move of the old
// local options into the metadata database, and copying one user's report
// setup to another on the copy panel; all against an embedded metadata
// database.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include "CRVelnorMetadataSyncAppUserOptions.h"
#include "QorDialogs.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorScriptedDialogPresenter.h"
#include "QorSysPrefReportCopyFrm.h"
#include "QorText.h"
#include "ReportSetupEnvironment.h"
#include "VelnorIniFiles.h"

namespace {

// Tests put rows straight into the tables, run the code, and compare the tables afterwards.
// Dialogs are answered from the presenter's queue, so each answer must be queued before the call
// that opens the dialog.
class ReportSetupSync : public ::testing::Test {
protected:
    // The extra condition goes between the user test and the sort, so it must start with " and".
    // Sorting is on the joined text "section.ident=value", which fixes the order in the expected
    // strings.
    std::string rows(const std::string& user, const std::string& extra = "")
    {
        return env.Metadata().column(
            "select OPT_SECTION || '.' || OPT_IDENT || '=' || OPT_VALUE from USER_OPTIONS "
            "where OPT_USER = '" +
            user + "'" + extra + " order by 1");
    }
    // Bypasses the option service. For a user already assigned, the tests follow it with
    // ServerChanged and AssignUser so that the service reads the new rows.
    void userRow(const std::string& user, const std::string& section, const std::string& ident,
                 const std::string& value)
    {
        env.Metadata().execute("insert into USER_OPTIONS values ('kys','cr','" + user + "','" + section + "','" +
                               ident + "','" + value + "')");
    }

    qortest::ReportSetupEnvironment env;
    TQorScriptedDialogPresenter presenter;
    // Refers to the presenter, so it is declared after it and destroyed before it.
    TScopedDialogPresenter scoped{presenter};
};

TEST_F(ReportSetupSync, ANewUserGetsTheApplicationListsAndKeepsTheirOwn)
{
    env.Metadata().execute("insert into APP_OPTIONS values ('kys','cr','Print Receipts','Reports1','standard/a.rtm')");
    env.Metadata().execute("insert into APP_OPTIONS values ('kys','cr','TCRMRWForm','Reports1','standard/b.rtm')");
    env.Metadata().execute("insert into APP_OPTIONS values ('kys','cr','TCRMRWForm','Reports2','standard/c.rtm')");
    env.Metadata().execute("insert into APP_OPTIONS values ('kys','cr','Other Section','Reports1','x.rtm')");
    // BOB's one entry shields the whole section: the application's "Reports2" for "TCRMRWForm" is
    // not merged in. "Other Section" is not copied either.
    userRow("BOB", "TCRMRWForm", "Reports1", "mine.rtm");
    env.SwitchUser("BOB");
    // The application rows were inserted after the environment had set up this service, so it has
    // to be told to read again.
    AppOptionsService().ServerChanged();
    TCRVelnorMetadataSyncAppUserOptions sync;
    sync.Run();
    // The bank reconciliation's list, seeded with its standard template, too.
    EXPECT_EQ(rows("BOB"),
              "Print BankRec.Reports1=standard/bankrec/BankRec.rtm|Print Receipts.Reports1=standard/a.rtm|"
              "TCRMRWForm.Reports1=mine.rtm");

    sync.ClearReportLists();
    EXPECT_EQ(rows("BOB"), "");
}

TEST_F(ReportSetupSync, OldLocalOptionsMoveIntoTheMetadataDatabase)
{
    TVelnorIniFile& local = *UserOptions();
    local.WriteString("DBAlias", "Default_Department", "Clerk");
    // A blank value is not moved: no row for it appears in the result below.
    local.WriteString("DBAlias", "Default_Payment_Type", " ");
    local.WriteString("Other", "ShowAdvancedGL", "1");
    local.WriteString("ReceiptOptions", "NbrofReceipts", "2");
    local.WriteString("ReceiptOptions", "Print", "never");
    // The database already has "1" for this option, and that value wins over the local "0".
    local.WriteString("ReceiptOptions", "EndorseCheck", "0");
    // This one local option yields two rows, for the bank name and for the bank account.
    local.WriteString("ReceiptOptions", "EndorsePrintBankName", "1");
    // The type is stored in upper case, as "COM".
    local.WriteString("CashDrawer", "Type", "com");
    local.WriteString("CashDrawer", "PORT", "2");
    local.WriteString("Printers", "Receipt", "Front Desk");
    userRow("ANN", "ReceiptOptions", "EndorseCheck", "1");
    UserOptionsService().ServerChanged();
    UserOptionsService().AssignUser("ANN");

    TCRVelnorMetadataSyncAppUserOptions().CopyUserOptions();
    EXPECT_EQ(rows("ANN"),
              "CashDrawer.PORT=2|CashDrawer.Type=COM|DBAlias.Default_Department=Clerk|Other.ShowAdvancedGL=1|"
              "Printers.Receipt=Front Desk|ReceiptOptions.EndorseCheck=1|ReceiptOptions.EndorsePrintBankAccount=1|"
              "ReceiptOptions.EndorsePrintBankName=1|ReceiptOptions.NbrofReceipts=2|ReceiptOptions.Print=never");
    // The moved sections must be gone from the local file, including the values that were blank or
    // lost to an existing row. Otherwise a later run would meet them again.
    qor::StringList sections;
    local.ReadSections(sections);
    for (const char* gone : {"DBAlias", "Other", "ReceiptOptions", "CashDrawer", "Printers"})
        EXPECT_LT(sections.indexOf(gone), 0) << gone;

    // "ask" (the default) leaves the option as it is.
    local.WriteString("ReceiptOptions", "Print", "ask");
    TCRVelnorMetadataSyncAppUserOptions().CopyUserOptions();
    EXPECT_EQ(rows("ANN", " and OPT_IDENT = 'Print'"), "ReceiptOptions.Print=never");
}

TEST_F(ReportSetupSync, CopyingAReportSetupReplacesTheTargetsOptions)
{
    qortest::writeReportTemplate(env.Standard + "receiptrpts/Daily.rtm", "Daily Receipts");
    // The section name is the program's name in upper case followed by "PrimaryTasks". Its entry
    // gives the copy panel a readable caption for the window class.
    AppOptions()->WriteString(qor::UpperAscii(ProgramBaseName()) + "PrimaryTasks", "1", "Manage Receipts&TCRMRWForm");
    userRow("ANN", "TCRMRWForm", "Reports1", "standard/receiptrpts/Daily.rtm");
    userRow("ANN", "Print Receipts", "Reports1", "gone.rtm");
    userRow("ANN", "Printers", "Receipt", "Ann Desk");
    userRow("BOB", "DBAlias", "Default_Department", "Clerk");
    userRow("BOB", "TCRMRWForm", "Reports4", "old.rtm");
    UserOptionsService().ServerChanged();
    UserOptionsService().AssignUser("ANN");

    TQorSysPrefReportCopyForm panel;
    TQorSysPrefReportCopyFrame& frame = *panel.Frame();
    EXPECT_EQ(frame.TaskCaptions["TCRMRWForm"], "Manage Receipts");
    // The button needs both names. Equal names still enable it, and are refused only on the click.
    EXPECT_FALSE(frame.btnCopy()->isEnabled());
    frame.cbCopyFromUserName()->setEditText("ANN");
    frame.cbCopyToUserName()->setEditText("ANN");
    EXPECT_TRUE(frame.btnCopy()->isEnabled());
    presenter.QueueAnswer(mrOk);
    frame.btnCopyClick();
    EXPECT_EQ(presenter.Messages.back().Text, "The copy from user may not be the same as the copy to user.");

    frame.cbCopyToUserName()->setEditText("BOB");
    presenter.QueueAnswer(mrOk);
    frame.btnCopyClick();
    // ANN does have report rows, but setting the edit text has not filled the list. The check
    // looks at the list on display, so ListUserReports has to run before a copy.
    EXPECT_EQ(presenter.Messages.back().Text, "The copy from user does not have any reports assigned to them.");

    frame.ListUserReports("ANN", *frame.lvCopyFromUserReports());
    QTreeWidget& from = *frame.lvCopyFromUserReports();
    // Two of ANN's three rows count as report lists; "Printers" is left out.
    ASSERT_EQ(from.topLevelItemCount(), 2);
    EXPECT_EQ(from.topLevelItem(0)->text(0), "Print Receipts");
    EXPECT_EQ(from.topLevelItem(0)->text(1), "");  // the template is missing
    EXPECT_EQ(from.topLevelItem(1)->text(0), "Manage Receipts");
    EXPECT_EQ(from.topLevelItem(1)->text(1), "Daily Receipts");

    // "No" stops; "Yes" writes at once.
    presenter.QueueAnswer(mrNo);
    frame.btnCopyClick();
    EXPECT_EQ(rows("BOB"), "DBAlias.Default_Department=Clerk|TCRMRWForm.Reports4=old.rtm");
    presenter.QueueAnswer(mrYes);
    // Two answers are needed, in this order: one for the question and one for the closing message.
    presenter.QueueAnswer(mrOk);
    frame.btnCopyClick();
    EXPECT_EQ(presenter.Messages.back().Text, "The report setup has been copied.");
    // BOB loses all former rows, even "DBAlias", and gets only ANN's report lists. The entry for
    // the missing template is copied as it stands, and "Reports4" leaves no trace.
    EXPECT_EQ(rows("BOB"), "Print Receipts.Reports1=gone.rtm|TCRMRWForm.Reports1=standard/receiptrpts/Daily.rtm");
    EXPECT_EQ(frame.lvCopyToUserReports()->topLevelItemCount(), 2);
    // The service is back on the current user.
    EXPECT_EQ(dynamic_cast<TQorMetadataUserINIFile&>(UserOptionsService().OptionFile()).UserName(), "ANN");
    EXPECT_EQ(UserOptionsService().OptionFile().ReadString("Printers", "Receipt", ""), "Ann Desk");

    panel.resize(660, 380);
    panel.show();
    qortest::saveScreenshot(panel, "ReportCopyPanel");
}

}  // namespace
