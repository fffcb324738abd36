// The security administration panels and their dialogs on an embedded suite
// database opened by the connection module as its administrator: lists
// with data, adding and editing users and groups, memberships and rights
// through the assignment dialog, saving with the dialog's OK and throwing
// the changes away with Cancel.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "QORDualListBoxFrame.h"
#include "QorFormRegistry.h"
#include "QorIbxAuthDM.h"
#include "QorIbxAuthDialogsFrm.h"
#include "QorIbxAuthPanelFrm.h"
#include "QorIbxDM.h"
#include "QorIbxDualListBoxFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

// googletest builds a new fixture object for each test, so the seeding, the login and both modules
// are set up again every time. Tests change data through a panel and then check it twice: in the
// panel or the auth module's record lists, and in the tables through column().
class AuthPanelsTest : public ::testing::Test {
protected:
    AuthPanelsTest()
    {
        // The memberships overlap on purpose: JSMITH is only in CR_CLERKS, MJONES is in CR_CLERKS
        // and GL_USERS. The user panel test expects just CR_CLERKS for MJONES, so the GL_USERS row
        // has to stay for that check to mean anything.
        for (const char* sql : {
                 "insert into SY_ATH_GROUPS values ('CR_CLERKS', 'Clerks')",
                 "insert into SY_ATH_GROUPS values ('CR_MANAGERS', 'Managers')",
                 "insert into SY_ATH_GROUPS values ('GL_USERS', 'Ledger')",
                 "insert into SY_ATH_USERS values ('JSMITH', 'John', 'Smith')",
                 "insert into SY_ATH_USERS values ('MJONES', 'Mary', 'Jones')",
                 "insert into SY_ATH_GROUPS_USERS values ('CR_CLERKS', 'JSMITH')",
                 "insert into SY_ATH_GROUPS_USERS values ('CR_CLERKS', 'MJONES')",
                 "insert into SY_ATH_GROUPS_USERS values ('GL_USERS', 'MJONES')",
             })
            suite.execute(sql);
        // Seeding ends here. From now on the tests reach the database through the module's own
        // connection, column() included.
        suite.attachment().disconnect();
        module = std::make_unique<TQorIbxDataModule>();
        qor::StringList login;
        // The login travels as name=value lines separated by a newline, and the path comes from
        // the suite, so the module opens the same database that was just seeded.
        login.setText("USERNAME=sysdba\nDATABASENAME=" + suite.path());
        module->OpenDatabase(login);
        auth = std::make_unique<TQorIbxAuthDataModule>();
    }
    ~AuthPanelsTest() override
    {
        // Without these resets the members would go in reverse order of declaration, taking scope
        // and presenter first. Here the auth module ends before the data module, and both end
        // while the scripted presenter is still installed.
        auth.reset();
        module.reset();
    }
    // Joins the first column of the rows with "|", so two rows give "ALEE:ALEE|JSMITH:Smythe" and
    // no rows give an empty string. It reads in a transaction of its own, which sees committed
    // work only, so it tells saved changes from pending ones. Numbers come back as text, hence the
    // comparisons with "0" and "1".
    std::string column(const std::string& sql)
    {
        fb::Transaction t(module->IBDatabase);
        t.start();
        fb::Statement q(t);
        q.prepare(sql);
        std::string out;
        for (q.open(); !q.eof(); q.next()) out += (out.empty() ? "" : "|") + q.field(0u).asTrimmedString();
        q.close();
        t.commit();
        return out;
    }
    // Keeps the order shown in the list, so a comparison with the result checks the sorting as
    // well as the codes.
    static std::vector<std::string> rows(QTreeWidget* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out.push_back(list->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    // The assertion leaves only this helper when the code is absent or listed twice. The calling
    // test runs on with the former selection.
    void select(TQorIbxAuthPanelForm& panel, const std::string& code)
    {
        const auto found = panel.ListView()->findItems(QString::fromStdString(code), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << code;
        panel.ListView()->setCurrentItem(found.front());
    }
    qortest::ScopedProgramOptions program;
    qortest::SchemaDatabase suite;
    std::unique_ptr<TQorIbxDataModule> module;
    std::unique_ptr<TQorIbxAuthDataModule> auth;
    TQorScriptedDialogPresenter presenter;
    // Takes the presenter by reference, so it must stay declared after it: it is then built later
    // and destroyed earlier.
    TScopedDialogPresenter scope{presenter};
};

}  // namespace

TEST_F(AuthPanelsTest, OfferedOnlyWithTheAdministrationRightAndNoAccountsForAnEmbeddedDatabase)
{
    EXPECT_TRUE(TQorIbxAuthUserPanelForm::PanelPermits());
    EXPECT_FALSE(auth->ManagesServerAccounts);
    auth.reset();
    // PanelPermits is static and is asked without a panel. Once the auth module is gone the answer
    // is no, and the later reset in the destructor finds an empty pointer, which is harmless.
    EXPECT_FALSE(TQorIbxAuthGroupPanelForm::PanelPermits());
}

TEST_F(AuthPanelsTest, UserPanelAddsEditsDeletesAndSavesOnOk)
{
    TQorIbxAuthUserPanelForm panel;
    panel.resize(460, 380);
    panel.show();
    EXPECT_EQ(rows(panel.ListView()), (std::vector<std::string>{"JSMITH", "MJONES"}));
    select(panel, "MJONES");
    // Only this application's groups show.
    EXPECT_EQ(panel.GroupsMemo()->toPlainText().toStdString(), "CR_CLERKS");
    EXPECT_EQ(panel.GroupsMemo()->objectName().toStdString(), "GroupsMemo");
    // MJONES is the last of the two rows, so there is no next user to go to.
    EXPECT_FALSE(panel.actNext->isEnabled());
    qortest::saveScreenshot(panel, "auth_user_panel");

    // The script is queued before the click because the click is what brings the dialog up. The
    // cast is to a reference, so a dialog of another type throws instead of being filled in
    // wrongly.
    presenter.QueueDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TQorIbxAuthUserForm&>(d);
        dialog.UserNameEditBox()->setText("ALEE");
        dialog.PasswordEditBox()->setText("pw1");
        dialog.ConfirmPasswordEditBox()->setText("pw1");
        dialog.FirstNameEditBox()->setText("Ann");
        dialog.findChild<QPushButton*>("OkButton")->click();
    });
    panel.NewButton()->click();
    EXPECT_EQ(panel.SelectedCode(), "ALEE");
    // The password is looked up by user code in the auth module's PasswordSH, before the panel is
    // committed.
    EXPECT_EQ(auth->PasswordSH->Strings().value("ALEE"), "pw1");

    presenter.QueueDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TQorIbxAuthUserForm&>(d);
        dialog.LastNameEditBox()->setText("Smythe");
        dialog.findChild<QPushButton*>("OkButton")->click();
    });
    select(panel, "JSMITH");
    panel.EditButton()->click();

    // The answer must be waiting before Delete is clicked, as the confirmation is asked during the
    // click.
    presenter.QueueAnswer(mrYes);
    select(panel, "MJONES");
    panel.DeleteButton()->click();
    EXPECT_EQ(presenter.Messages.back().Text, "Are you sure you want to delete the user MJONES?");
    EXPECT_EQ(rows(panel.ListView()), (std::vector<std::string>{"ALEE", "JSMITH"}));

    panel.CommitPanel();
    // No last name was entered for ALEE, and the saved row carries the user code in its place,
    // hence "ALEE:ALEE". JSMITH shows the last name typed in the edit dialog.
    EXPECT_EQ(column("select USER_CODE || ':' || LAST_NAME from SY_ATH_USERS where USER_CODE <> 'SYSDBA' order by 1"),
              "ALEE:ALEE|JSMITH:Smythe");
    // Deleting the user takes the memberships along: MJONES started with two rows here, one of
    // them in a group the panel does not show.
    EXPECT_EQ(column("select count(*) from SY_ATH_GROUPS_USERS where USER_CODE = 'MJONES'"), "0");
    EXPECT_EQ(presenter.Unanswered, 0);
}

TEST_F(AuthPanelsTest, CancelThrowsTheChangesAway)
{
    TQorIbxAuthUserPanelForm panel;
    panel.show();
    presenter.QueueAnswer(mrYes);
    select(panel, "JSMITH");
    panel.DeleteButton()->click();
    EXPECT_EQ(rows(panel.ListView()), std::vector<std::string>{"MJONES"});
    panel.CancelPanel();
    // The list is filled again after the cancel, and the deleted user is back in its sorted place.
    panel.Reload();
    EXPECT_EQ(rows(panel.ListView()), (std::vector<std::string>{"JSMITH", "MJONES"}));
    EXPECT_EQ(column("select count(*) from SY_ATH_USERS where USER_CODE = 'JSMITH'"), "1");
}

TEST_F(AuthPanelsTest, GroupPanelMembershipsRightsAndTheGroupDialog)
{
    TQorIbxAuthGroupPanelForm panel;
    panel.resize(460, 380);
    panel.show();
    select(panel, "CR_CLERKS");
    EXPECT_EQ(panel.UsersMemo()->toPlainText().toStdString(), "JSMITH,MJONES");
    qortest::saveScreenshot(panel, "auth_group_panel");

    // A user taken out of the group is marked changed: the account is written again.
    for (TAuthUserRecord& u : auth->UsersCDS.Rows()) u.IsChanged = false;
    // The flags were cleared just before, so a set flag on MJONES afterwards can only come from
    // this assignment.
    presenter.QueueDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TQorIbxDualListBoxForm&>(d);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Assign Users");
        TQORDualListBoxFrame& frame = *dialog.frameListBox();
        // A failed assertion returns from the script alone, before OK is clicked. The count also
        // guards the use of row 1 below, which is MJONES in the order JSMITH, MJONES.
        ASSERT_EQ(frame.ThisRecordItems().count(), 2);
        frame.ThisRecordList()->setCurrentRow(1);
        frame.ThisRecordList()->item(1)->setSelected(true);
        frame.actRemoveButtonExecute();
        dialog.findChild<QPushButton*>("OkButton")->click();
    });
    panel.AssignButton()->click();
    EXPECT_EQ(panel.UsersMemo()->toPlainText().toStdString(), "JSMITH");
    EXPECT_TRUE(auth->UsersCDS.Find("MJONES")->IsChanged);

    // The group dialog's rules: the application's prefix, then the characters.
    struct Case {
        const char* code;
        // Only the beginning of the expected text, as the first case stops where the message goes
        // on.
        const char* message;
    };
    for (const Case& c :
         {Case{"GL_NEW", "New group codes must start with "},
          Case{"CR-NEW", "Group Codes may only contain underscores, letters and numbers.  Please try again."},
          Case{"cr_clerks", "Group Code cr_clerks already exists.  Please try again."},
          Case{" ", "Group Code cannot be blank.  Please try again."}}) {
        // Each case starts with an empty message list, so the count of one below belongs to this
        // code alone.
        presenter.Messages.clear();
        // Capturing the loop variable by reference works because the script runs during the click
        // further down, within the same pass.
        presenter.QueueDialog([&c](QDialog& d) {
            auto& dialog = dynamic_cast<TQorIbxAuthGroupForm&>(d);
            dialog.GroupCodeEditBox()->setText(c.code);
            dialog.findChild<QPushButton*>("OkButton")->click();
        });
        panel.NewButton()->click();
        ASSERT_EQ(presenter.Messages.size(), 1u) << c.code;
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // message begins with the expected text.
        EXPECT_EQ(presenter.Messages[0].Text.rfind(c.message, 0), 0u) << presenter.Messages[0].Text;
    }
    presenter.QueueDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TQorIbxAuthGroupForm&>(d);
        // Sent as key strokes, unlike the setText calls above. The lower-case input ends up as the
        // group code CR_TELLERS.
        QTest::keyClicks(dialog.GroupCodeEditBox(), "cr_tellers");
        qortest::saveScreenshot(dialog, "group_dialog_add");
        dialog.findChild<QPushButton*>("OkButton")->click();
    });
    panel.NewButton()->click();
    EXPECT_EQ(panel.SelectedCode(), "CR_TELLERS");
    // The group name was left alone in the dialog, and the record has the code as its name.
    EXPECT_EQ(auth->GroupsCDS.Find("CR_TELLERS")->Group_Name, "CR_TELLERS");

    panel.CommitPanel();
    EXPECT_EQ(column("select USER_CODE from SY_ATH_GROUPS_USERS where GROUP_CODE = 'CR_CLERKS'"), "JSMITH");
    EXPECT_EQ(column("select count(*) from SY_ATH_GROUPS where GROUP_CODE = 'CR_TELLERS'"), "1");
}

TEST_F(AuthPanelsTest, RightsPanelAndThePasswordDialog)
{
    TQorIbxAuthRightPanelForm panel;
    panel.resize(460, 380);
    panel.show();
    // The fixture inserts no rights itself, so this only asks for some rows and names none.
    ASSERT_GT(panel.ListView()->topLevelItemCount(), 0);
    EXPECT_EQ(panel.NewButton()->isVisible(), false);
    qortest::saveScreenshot(panel, "auth_right_panel");

    TQorIbxAuthPasswordDialogForm dialog;
    dialog.show();
    QPushButton* ok = dialog.findChild<QPushButton*>("OkButton");
    // OK follows the two boxes: disabled while both are empty, enabled for abc and abc, disabled
    // again once the second becomes abd.
    EXPECT_FALSE(ok->isEnabled());
    dialog.Edit1()->setText("abc");
    dialog.Edit2()->setText("abc");
    EXPECT_TRUE(ok->isEnabled());
    qortest::saveScreenshot(dialog, "password_dialog");
    dialog.Edit2()->setText("abd");
    EXPECT_FALSE(ok->isEnabled());
}
