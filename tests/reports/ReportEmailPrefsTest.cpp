// The SMTP settings panel of the preferences: load, validation, the
// restart notice, save, the test message to a local SMTP server, and when
// the panel is offered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "QorConversions.h"
#include "QorIbxDM.h"
#include "QorMemIniFile.h"
#include "QorPrefsReportEmailFrame.h"
#include "QorPrefsReportEmailFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "QorStrUtils.h"
#include "SmtpTestServer.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

using namespace qor::reports;

namespace {

// Holds the options in memory: UpdateFile counts the call instead of writing a file, so a test can
// tell a save from a mere change of values. ReloadSections does nothing, which keeps the values in
// place for reading back.
class EmailPrefsMemIni : public TQORMemIniFile {
public:
    void UpdateFile() override { ++saves; }
    void ReloadSections() override {}
    int saves = 0;
};

class EmailPrefsTest : public ::testing::Test {
protected:
    // The presenter is installed before the panel runs, so notices and errors land in
    // presenter.Messages. The option file has to be set before FormShow, which fills the controls
    // from it.
    EmailPrefsTest() : scoped(presenter)
    {
        panel.Frame().SetOptionFile(&options);
        panel.FormShow();
    }
    // Looks a control up by type and object name. A missing one is recorded by EXPECT, since
    // ASSERT needs a void function, and the null pointer is still returned, so the caller's next
    // use of it would crash.
    template <class W>
    W* control(const char* name)
    {
        W* w = panel.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void type(const char* name, const char* text) { control<QLineEdit>(name)->setText(text); }
    // The detail of the validation error; empty when it passed.
    std::string validationDetail()
    {
        // ValidatePanel reports bad entries by throwing, and the text to compare is in the
        // exception's detail. Exceptions of other types pass through and fail the test.
        try {
            EXPECT_TRUE(panel.ValidatePanel());
            return {};
        } catch (const EQorDetailedException& e) {
            return e.Detail();
        }
    }

    // The order of these members matters: scoped takes the presenter, and the panel keeps working
    // on options. Members are destroyed in reverse, so the panel goes first and the presenter
    // last.
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped;
    EmailPrefsMemIni options;
    TQorPrefsReportEmailForm panel;
};

}  // namespace

TEST_F(EmailPrefsTest, EmptySettingsLoadAndPass)
{
    EXPECT_EQ(control<QLineEdit>("edtSmtpServer")->text(), "");
    EXPECT_EQ(control<QLineEdit>("edtSmtpUser")->text(), "");
    EXPECT_EQ(control<QLineEdit>("edtSmtpPassword1")->text(), "");
    EXPECT_EQ(control<QLineEdit>("edtSmtpPassword1")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLineEdit>("edtSmtpPassword2")->echoMode(), QLineEdit::Password);
    // No server is named here, so a port of zero is accepted by the validation below.
    EXPECT_EQ(control<QLineEdit>("edtPortNumberInt")->text(), "0");
    EXPECT_FALSE(control<QCheckBox>("ckbUseTLSYnBool")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("ckbCCToSelf")->isChecked());
    // The label speaks of a login although the control and its setting are named after TLS. The
    // setting decides whether the user name and password are sent.
    EXPECT_EQ(control<QCheckBox>("ckbUseTLSYnBool")->text(), "Require &Login");
    EXPECT_EQ(validationDetail(), "");
    EXPECT_TRUE(presenter.Messages.empty());
    // From here on the entries are filled for the screenshot alone.
    panel.resize(520, 380);
    panel.show();
    type("edtSmtpServer", "mail.town.example");
    type("edtSmtpUser", "clerk@town.example");
    type("edtSmtpPassword1", "s3cret");
    type("edtSmtpPassword2", "s3cret");
    type("edtPortNumberInt", "587");
    qortest::saveScreenshot(panel, "report_email_preferences");
}

TEST_F(EmailPrefsTest, ValidationMessagesAndNothingWritten)
{
    // The first row names a server without a port. The second has no server, so its zero port
    // passes, but "abc" and "abC" differ by case. The third breaks both rules and expects both
    // messages, port first, joined by CR LF.
    const struct {
        const char* server;
        const char* port;
        const char* p1;
        const char* p2;
        std::string detail;
    } cases[] = {
        {"mail.town.example", "0", "a", "a", kPortNumberMissingMessage},
        {"", "0", "abc", "abC", kPasswordsDifferMessage},
        {"mail.town.example", "0", "abc", "xyz",
         std::string(kPortNumberMissingMessage) + "\r\n" + kPasswordsDifferMessage},
    };
    // One panel serves all rows, so each row sets all four entries and nothing is left over from
    // the row before.
    for (const auto& c : cases) {
        type("edtSmtpServer", c.server);
        type("edtPortNumberInt", c.port);
        type("edtSmtpPassword1", c.p1);
        type("edtSmtpPassword2", c.p2);
        EXPECT_EQ(validationDetail(), c.detail) << c.server << c.p1 << c.p2;
    }
    // A refused validation must leave the options alone: no save, and not even an empty section.
    EXPECT_EQ(options.saves, 0);
    EXPECT_FALSE(options.SectionExists(kEmailSettingsSection));
}

TEST_F(EmailPrefsTest, ServerChangeNoticeOnceAndSaveStoresScrambledPassword)
{
    type("edtSmtpServer", "mail.town.example");
    type("edtSmtpUser", "clerk@town.example");
    type("edtSmtpPassword1", "s3cret");
    type("edtSmtpPassword2", "s3cret");
    type("edtPortNumberInt", "587");
    control<QCheckBox>("ckbUseTLSYnBool")->setChecked(true);
    EXPECT_EQ(validationDetail(), "");
    // The stored server name was empty, so the new name counts as a change and validation shows
    // the notice while still passing. ASSERT protects the index below.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "Changing the SMTP Outgoing Server Name will require you to close the application and reopen it.");
    panel.CommitPanel();
    EXPECT_EQ(options.saves, 1);
    EXPECT_EQ(options.ReadString(kEmailSettingsSection, "HostServer", ""), "mail.town.example");
    EXPECT_EQ(options.ReadInteger(kEmailSettingsSection, "PortNumber", 0), 587);
    EXPECT_TRUE(options.ReadBool(kEmailSettingsSection, "UseTLS", false));
    // The password is stored scrambled, and UnscrambleText must give back exactly what was typed.
    const std::string stored = options.ReadString(kEmailSettingsSection, "Password", "");
    EXPECT_NE(stored, "s3cret");
    EXPECT_EQ(UnscrambleText(stored), "s3cret");

    // Unchanged settings: no notice.
    TQorPrefsReportEmailForm again;
    // A second form on the same options stands for opening the preferences again after the save.
    again.Frame().SetOptionFile(&options);
    again.FormShow();
    // Both password entries are filled with the readable password, so an untouched panel passes
    // the comparison of the two.
    EXPECT_EQ(again.findChild<QLineEdit*>("edtSmtpPassword1")->text(), "s3cret");
    EXPECT_EQ(again.findChild<QLineEdit*>("edtSmtpPassword2")->text(), "s3cret");
    EXPECT_EQ(again.findChild<QLineEdit*>("edtPortNumberInt")->text(), "587");
    EXPECT_TRUE(again.ValidatePanel());
    // The presenter is shared and was not cleared, so a count of one means the second validation
    // added nothing.
    EXPECT_EQ(presenter.Messages.size(), 1u);
}

TEST_F(EmailPrefsTest, TestButtonSendsWhatTheControlsHold)
{
    // A blank server: nothing at all.
    type("edtSmtpServer", "  ");
    // Two blanks count as no server: the click opens no dialog and shows no message.
    control<QPushButton>("btnTestConnection")->click();
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_TRUE(presenter.Dialogs.empty());

    qortest::SmtpTestServer server;
    type("edtSmtpServer", "localhost");
    type("edtSmtpUser", "clerk@town.example");
    type("edtSmtpPassword1", "s3cret");
    type("edtSmtpPassword2", "s3cret");
    type("edtPortNumberInt", std::to_string(server.port).c_str());
    control<QCheckBox>("ckbUseTLSYnBool")->setChecked(true);
    // The hook takes the place of the dialog. It adds the test server's certificate file, without
    // which the TLS check would refuse the server, and returns true to go on with the send.
    panel.Frame().Settings().EmailDialog = [&](TQorReportEmailSettings& s) {
        s.CaFile = server.caFile;
        return true;
    };
    control<QPushButton>("btnTestConnection")->click();
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The inner parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(messages[0]["auth"].toArray(), (QJsonArray{"clerk@town.example", "s3cret"}));
    EXPECT_EQ(messages[0]["rcpt"].toArray(), (QJsonArray{"<clerk@town.example>"}));
    ASSERT_FALSE(presenter.Messages.empty());
    EXPECT_EQ(presenter.Messages.back().Text, "The email has been sent.");
    // Sent, not saved.
    EXPECT_EQ(options.saves, 0);

    // A failing send is an error with the transfer's reason.
    type("edtPortNumberInt", "1");
    // Cleared so that the count below covers the second click alone.
    presenter.Messages.clear();
    control<QPushButton>("btnTestConnection")->click();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
    // The error text is shown to the user and must not contain the password.
    EXPECT_EQ(presenter.Messages[0].Text.find("s3cret"), std::string::npos);
}

TEST(EmailPrefsPermits, OfferedOnlyWithTheOptionALoginAndTheFlag)
{
    qortest::TempDir dir;
    const std::string appFile = dir.file("App.ini");
    // The options file is new and holds no ShowEmailPrefForm yet. The panel is offered below
    // before the option is first written, so a missing option counts as true.
    OpenAppOptions(appFile);
    TQorPrefsReportEmailForm::SetPanelPermitFlag(true);
    EXPECT_FALSE(TQorPrefsReportEmailForm::PanelPermits());  // nobody logged in
    {
        TQorIbxDataModule module;
        fb::ConnectParams p;
        p.database = dir.file("login.fdb");
        p.user = "SYSDBA";
        // Creating the database also connects to it, and that connection is what PanelPermits
        // takes as a login.
        module.IBDatabase.createDatabase(p, 4096, "ISO8859_1", false);
        EXPECT_TRUE(TQorPrefsReportEmailForm::PanelPermits());
        // A user holding "sy_admin_auth": the main window clears the flag.
        TQorPrefsReportEmailForm::SetPanelPermitFlag(false);
        EXPECT_FALSE(TQorPrefsReportEmailForm::PanelPermits());
        // The flag is set again first, so the refusal below can come from the option alone.
        TQorPrefsReportEmailForm::SetPanelPermitFlag(true);
        AppOptions()->WriteBool("Reports", "ShowEmailPrefForm", false);
        EXPECT_FALSE(TQorPrefsReportEmailForm::PanelPermits());
        AppOptions()->WriteBool("Reports", "ShowEmailPrefForm", true);
        EXPECT_TRUE(TQorPrefsReportEmailForm::PanelPermits());
        // Dropped while the module still holds the connection and before the temporary folder
        // goes.
        module.IBDatabase.dropDatabase();
    }
    // The flag is static and outlives the test, so it is put back for tests that run later in the
    // same process.
    TQorPrefsReportEmailForm::SetPanelPermitFlag(false);
    CloseAppOptions();
}
