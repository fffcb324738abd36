// The cash-receipts preferences dialog on a real embedded database: the
// general and workstation panels against a user option file (the default
// department only ever a department the box holds), the cash drawer's Test
// with a drawer that fails and one that opens, the accounts panel bound to
// the options row (OK saves it in one apply, a blocking message keeps the
// dialog open, Cancel writes nothing, a payables row takes over shared
// checking), and pictures of the three panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <stdexcept>

#include "CRComboCodeTables.h"
#include "CRDepartmentBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRPreferencesFrm.h"
#include "CRPrefsPanelFrms.h"
#include "CRUserOption.h"
#include "CrCashDrawer.h"
#include "CrCodesTestDb.h"
#include "IncCombo.h"
#include "QorComboPrinters.h"
#include "QorFormPanel.h"
#include "QorFormRegistry.h"
#include "RightsTestDb.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// Looked for inside the posting question with find, so the dialog may add text around it, but
// spacing counts: the two literals join into one string, and each gap between sentences is two
// blanks.
const char* const kCrPrefsPostingWarning =
    "If receipts have been entered, changing the post to gl option may result in incorrect G/L transactions.  "
    "Please call the Velnor helpdesk for assistance.  Do you wish to continue?";

// Builds everything a preferences test touches: rows in the database, a user option file in a
// temporary folder, a fixed printer list, the program options naming the panels, and a signed-on
// user. Tests drive the dialog or a bare frame, then read back through SQL, TCRUserOption or the
// raw file. Several of these are static hooks that outlive the fixture, so whatever SetUp installs
// there has to be withdrawn in TearDown.
class CrPreferencesTest : public crtest::CrCodesDbTest {
protected:
    // Done once for the suite and not per test; the three class names that SetUp writes as strings
    // belong to panel forms.
    static void SetUpTestSuite() { RegisterCrPreferencesForms(); }
    static void TearDownTestSuite() { UnregisterCrPreferencesForms(); }
    void SetUp() override
    {
        // The default department stored is looked up as the program's department.
        RegisterCrDepartmentClass(storage);
        // The department class has to be registered before this call: the base SetUp opens the
        // storage, which makes its collections from the classes registered at that moment.
        CrCodesDbTest::SetUp();
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (1, 'Cash', 'Cash at the counter', 'y', 'CASH', 1)");
        // PicturesOfTheUserPanels stores 'Check' as the default payment type, so this code is more
        // than filler.
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (2, 'Check', 'Personal checks', 'y', 'CHECK', 1)");
        Exec("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', 'Balance Sheet')");
        Exec(
            "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION, ACCOUNT_TYPE_CODE) values "
            "('10100', 'Cash in Bank', 'Current Assets')");
        // A clearing account exists in the chart although the options row names none. The refusal
        // in BlockingMessageKeepsTheDialogOpenAndCancelWritesNothing is therefore about the
        // missing choice, not about an empty chart.
        Exec(
            "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION, ACCOUNT_TYPE_CODE) values "
            "('10300', 'Receipts Clearing', 'Current Assets')");
        Exec(
            "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION, ACCOUNT_TYPE_CODE) values "
            "('20100', 'Due to Other Funds', 'Current Liabilities')");
        // The fixture owns the file object and hands TCRUserOption a bare pointer, so TearDown
        // must take that pointer back before user_ is destroyed.
        user_ = std::make_unique<TVelnorIniFile>(dir_.file("user.ini"), "Usr");
        TCRUserOption::SetFile(user_.get());
        // A fixed list keeps results independent of the printers on the machine. Order and number
        // matter: tests select item 0 expecting "Front Counter Receipts" and count 3 items.
        TQorComboConfigurePrinters::SetPrinterNamesSource([] {
            return QStringList{"Front Counter Receipts", "Clerk Office LaserJet", "Endorser TM-U675"};
        });
        program_ = std::make_unique<qortest::ScopedProgramOptions>();
        // The section is emptied first so that the tree holds just the three panels written next;
        // one test counts exactly 3 top-level nodes.
        AppOptions()->EraseSection(PreferencesPanelSection);
        // The key is the caption shown in the tree, by which node() and select() find the panel;
        // the value is the form's class name. The order written here is also the order expected of
        // the nodes.
        AppOptions()->WriteString(PreferencesPanelSection, "Receipts", "TCrPrefsPanelGeneralForm");
        AppOptions()->WriteString(PreferencesPanelSection, "Workstation", "TCRPrefsPanelUserConfigForm");
        AppOptions()->WriteString(PreferencesPanelSection, "Accounts", "TCrPrefsPanelAccountsForm");
        // The setup right opens all three panels, so a test can select any of them unless it
        // replaces this user.
        clerk_ = std::make_unique<qortest::UserWithRights>(db, "prefclerk", std::vector<std::string>{"cr_setup"});
    }
    void TearDown() override
    {
        // The dialog goes first, while the user, the options and the option file it works with
        // still exist. If a test already deleted it or never opened it, the QPointer is null and
        // the delete does nothing.
        delete dialog_.data();
        clerk_.reset();
        program_.reset();
        // The drawer test's maker captures locals of its loop by reference, so leaving it
        // installed would let a later test call it with dangling references.
        TCrCashDrawerFactory::SetMaker(nullptr);
        TQorComboConfigurePrinters::SetPrinterNamesSource(nullptr);
        // Withdraws the bare pointer before the fixture's members, user_ among them, are
        // destroyed.
        TCRUserOption::SetFile(nullptr);
        // The department count is kept per configuration: the next test counts its own.
        CrDepartmentsConfigure().ForgetRecordCount();
        CrCodesDbTest::TearDown();
        // Undoes the department class registered at the start of SetUp, so the next suite or test
        // starts from the default one.
        storage.SetCrDepartmentsClass(TDefaultCrDepartment::Class);
    }
    // Shows the dialog without a modal loop, so the test goes on and can read result() after its
    // clicks. The pointer is simply overwritten: a test that opens several dialogs in a loop must
    // delete each before the next call, and the returned reference is good only until then.
    TCRPreferencesForm& open()
    {
        dialog_ = new TCRPreferencesForm;
        dialog_->resize(760, 560);
        dialog_->show();
        return *dialog_;
    }
    // Returns the first node with this caption at any depth, or null, which is what a panel the
    // user has no right to looks like.
    QTreeWidgetItem* node(const QString& caption)
    {
        for (QTreeWidgetItemIterator it(dialog_->CategoryTreeView()); *it; ++it)
            if ((*it)->text(0) == caption) return *it;
        return nullptr;
    }
    // Makes the node current, as a click in the tree would, and lets pending events run before
    // asking for the panel. Null means either that no such node exists or that its panel is of
    // another class, so callers assert on the result before using it. With QWidget as the type, a
    // panel of whatever class is accepted.
    template <class Panel>
    Panel* select(const QString& caption)
    {
        QTreeWidgetItem* item = node(caption);
        if (!item) return nullptr;
        dialog_->CategoryTreeView()->setCurrentItem(item);
        QApplication::processEvents();
        return qobject_cast<Panel*>(dialog_->PanelOf(item));
    }
    std::string stored(const char* section, const char* key) { return user_->ReadString(section, key, "<none>"); }

    // Declared before user_ so that it is destroyed after it: the folder outlives the object whose
    // file lies in it.
    qortest::TempDir dir_;
    std::unique_ptr<TVelnorIniFile> user_;
    std::unique_ptr<qortest::ScopedProgramOptions> program_;
    std::unique_ptr<qortest::UserWithRights> clerk_;
    // A QPointer turns null when the dialog is deleted, which lets both a test and TearDown delete
    // it.
    QPointer<TCRPreferencesForm> dialog_;
};

// --- General ---------------------------------------------------------------------

TEST_F(CrPreferencesTest, ReceiptCountOfZeroOrNothingBecomesOne)
{
    // The frame stands alone, with no dialog and no focus changes, so the test calls the exit
    // handler itself after setting each text.
    TCRPrefsPanelGeneralFrame frame;
    frame.ShowUserOptions();
    // "00" is here because a check against the text "0" alone would let it through as a count.
    for (const char* typed : {"0", "", "00"}) {
        frame.edtNbrreceiptstoprint()->setText(typed);
        frame.edtNbrreceiptstoprintBeforeExit();
        EXPECT_EQ(frame.edtNbrreceiptstoprint()->text(), "1") << "typed '" << typed << "'";
    }
    // The counter-check: a usable count must pass through the same handler untouched.
    frame.edtNbrreceiptstoprint()->setText("3");
    frame.edtNbrreceiptstoprintBeforeExit();
    EXPECT_EQ(frame.edtNbrreceiptstoprint()->text(), "3");
}

TEST_F(CrPreferencesTest, UncheckingEndorsementClearsAndStoresTheSixOptionsAndTheText)
{
    // Every option of the group starts out set, so one that OK fails to clear still reads true, or
    // as the old text, at the end.
    TCRUserOption::WriteEndorseChecks(true);
    TCRUserOption::WriteEndorsementText("For deposit only");
    TCRUserOption::WriteEndorsePrintOrganization(true);
    TCRUserOption::WriteEndorsePrintDeptDepositName(true);
    TCRUserOption::WriteEndorsePrintBankName(true);
    TCRUserOption::WriteEndorsePrintBankAccount(true);
    TCRUserOption::WriteEndorsePrintDateTime(true);
    TCRUserOption::WriteEndorsePrintReceiptNbr(true);
    // A choice outside the endorsement group. It is read again after OK to show that clearing the
    // group leaves the rest of the panel's options alone.
    TCRUserOption::WritePrintReceiptOption(TCrPrintReceiptOption::proNever);

    TCRPreferencesForm& dialog = open();
    auto* panel = select<TCrPrefsPanelGeneralForm>("Receipts");
    ASSERT_NE(panel, nullptr);
    TCRPrefsPanelGeneralFrame& frame = *panel->Frame();
    EXPECT_EQ(frame.cbPrintreceiptoption()->Text(), "Never");
    EXPECT_EQ(frame.edtEndorseAddnlText()->text(), "For deposit only");
    EXPECT_TRUE(frame.ckbEndorsePrintBankName()->isChecked());

    // click() emits clicked as well as toggled, like a user's click; setChecked would emit only
    // toggled.
    frame.ckbEndorseReceivedChecksYnBool()->click();
    EXPECT_FALSE(frame.ckbEndorseReceivedChecksYnBool()->isChecked());
    EXPECT_TRUE(frame.edtEndorseAddnlText()->text().isEmpty());
    for (QCheckBox* box :
         {frame.ckbEndorsePrintOrganization(), frame.ckbEndorsePrintDepositorName(), frame.ckbEndorsePrintBankName(),
          frame.ckbEndorsePrintBankAccount(), frame.ckbEndorsePrintDateTime(), frame.ckbEndorsePrintReceiptNbr()})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // Nothing is written before OK.
    EXPECT_TRUE(TCRUserOption::ReadEndorseChecks());

    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_FALSE(TCRUserOption::ReadEndorseChecks());
    EXPECT_EQ(TCRUserOption::ReadEndorsementText(), "");
    EXPECT_FALSE(TCRUserOption::ReadEndorsePrintOrganization());
    EXPECT_FALSE(TCRUserOption::ReadEndorsePrintDeptDepositName());
    EXPECT_FALSE(TCRUserOption::ReadEndorsePrintBankName());
    EXPECT_FALSE(TCRUserOption::ReadEndorsePrintBankAccount());
    EXPECT_FALSE(TCRUserOption::ReadEndorsePrintDateTime());
    EXPECT_FALSE(TCRUserOption::ReadEndorsePrintReceiptNbr());
    EXPECT_EQ(TCRUserOption::ReadPrintReceiptOption(), TCrPrintReceiptOption::proNever);
}

// --- Workstation ---------------------------------------------------------------------

TEST_F(CrPreferencesTest, ComDrawerShowsEmptyAndSavesNone)
{
    // Traces one stored value through the frame: "COM" in the file has no entry to show, so the
    // box is empty, and storing an empty box writes "NONE". Opening and saving thus drops the COM
    // type even if the user changed nothing.
    user_->WriteString("CashDrawer", "Type", "COM");
    TCRPrefsPanelUserConfigFrame frame;
    frame.ShowUserOptions();
    EXPECT_EQ(frame.cbCashDrawerType()->Text(), "");
    EXPECT_FALSE(frame.btnTest()->isEnabled());
    EXPECT_FALSE(frame.edtDLLPathFileName()->isEnabled());
    frame.StoreUserOptions();
    EXPECT_EQ(stored("CashDrawer", "Type"), "NONE");
}

TEST_F(CrPreferencesTest, UsbDrawerShowsTheOposDriverReadOnlyAndSavesItsTypeAndDriver)
{
    TCRPrefsPanelUserConfigFrame frame;
    frame.ShowUserOptions();
    // Item 1 is the USB drawer and item 0 the receipt-printer drawer, as the stored codes below
    // show. The change handler is called explicitly after each selection, and the label, the
    // read-only state and the enabled fields are checked after it.
    frame.cbCashDrawerType()->SelectItem(1);
    frame.cbCashDrawerTypeChange();
    EXPECT_EQ(frame.cbDriverType()->Text(), "OPOS Driver");
    EXPECT_TRUE(frame.cbDriverType()->ComboReadOnly());
    EXPECT_TRUE(frame.edtDLLPathFileName()->isEnabled());
    EXPECT_TRUE(frame.btnTest()->isEnabled());
    EXPECT_EQ(frame.lblDriverType()->text(), "Driver Type:");
    frame.edtDLLPathFileName()->setText("/opt/drawer/libopos.so");
    frame.StoreUserOptions();
    EXPECT_EQ(stored("CashDrawer", "Type"), "USB");
    // One box serves two options. With a USB drawer its text goes to the printer option and the
    // driver option is emptied; with a receipt-printer drawer it is the other way round. Hence
    // "OPOS Driver" is read from ReadCashDrawerPrinter here, and "Front Counter Receipts" from
    // ReadCashDrawerDriver further down.
    EXPECT_EQ(TCRUserOption::ReadCashDrawerPrinter(), "OPOS Driver");
    EXPECT_EQ(TCRUserOption::ReadCashDrawerDriver(), "");
    EXPECT_EQ(TCRUserOption::ReadCashDrawerDLL(), "/opt/drawer/libopos.so");

    // The receipt-printer drawer offers the printers and stores the driver.
    frame.cbCashDrawerType()->SelectItem(0);
    // The same frame is used on purpose: the read-only state and the label left by the USB choice
    // have to be undone by the handler.
    frame.cbCashDrawerTypeChange();
    EXPECT_EQ(frame.lblDriverType()->text(), "Printer:");
    EXPECT_FALSE(frame.cbDriverType()->ComboReadOnly());
    // Three is the length of the printer list installed in SetUp; the USB entry must not remain
    // among them.
    EXPECT_EQ(frame.cbDriverType()->Items().Count(), 3);
    frame.cbDriverType()->SelectItem(0);
    frame.StoreUserOptions();
    EXPECT_EQ(stored("CashDrawer", "Type"), "RECEIPT");
    EXPECT_EQ(TCRUserOption::ReadCashDrawerDriver(), "Front Counter Receipts");
    EXPECT_EQ(TCRUserOption::ReadCashDrawerPrinter(), "");
}

// Stands in for real hardware. It notes which options are in force at the moment it is opened,
// which can't be seen afterwards because the Test button puts the old ones back.
class CrPrefsTestDrawer : public ICrCashDrawer {
public:
    // The record is a reference to the test's own string, since the drawer belongs to whoever
    // called the factory and may be gone by the time the test looks.
    CrPrefsTestDrawer(bool fails, std::string& seen) : fails_(fails), seen_(seen) {}
    void Open() override
    {
        // Recorded before the possible throw, so the failing run leaves the same evidence as the
        // other. For a USB drawer it reads "USB OPOS Driver /tmp/missing.so".
        seen_ = TCrConvertEnum::CashDrawerTypeCode(TCRUserOption::ReadCashDrawerType()) + " " +
                TCRUserOption::ReadCashDrawerPrinter() + " " + TCRUserOption::ReadCashDrawerDLL();
        if (fails_) throw std::runtime_error("Unable to load /tmp/missing.so.");
    }

private:
    bool fails_;
    std::string& seen_;
};

TEST_F(CrPreferencesTest, DrawerTestWritesTheScreenChoicesAndRestoresTheSixOptionsEitherWay)
{
    // Run at the start of each pass, so the second doesn't depend on the first having restored
    // anything. The signal and the port get distinctive values because an empty one could be lost
    // without notice.
    const auto storeOld = [] {
        TCRUserOption::WriteCashDrawerType(TCrCashDrawerType::cdtReceipt);
        TCRUserOption::WriteCashDrawerDriver("Front Counter Receipts");
        TCRUserOption::WriteCashDrawerPrinter("");
        TCRUserOption::WriteCashDrawerDLL("");
        TCRUserOption::WriteCashDrawerOpenSignal("27,112,0,25,250");
        TCRUserOption::WriteCashDrawerPort("2");
    };
    // The type is compared as the code in the file, the other five through TCRUserOption. It runs
    // after the failing and the succeeding drawer alike.
    const auto expectOld = [this] {
        EXPECT_EQ(stored("CashDrawer", "Type"), "RECEIPT");
        EXPECT_EQ(TCRUserOption::ReadCashDrawerDriver(), "Front Counter Receipts");
        EXPECT_EQ(TCRUserOption::ReadCashDrawerPrinter(), "");
        EXPECT_EQ(TCRUserOption::ReadCashDrawerDLL(), "");
        EXPECT_EQ(TCRUserOption::ReadCashDrawerOpenSignal(), "27,112,0,25,250");
        EXPECT_EQ(TCRUserOption::ReadCashDrawerPort(), "2");
    };
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failing drawer" : "drawer that opens");
        storeOld();
        std::string seen;
        // The maker captures fails and seen by reference, and both live only for this pass. The
        // next pass replaces it, and TearDown removes the last one.
        TCrCashDrawerFactory::SetMaker([&] { return std::make_unique<CrPrefsTestDrawer>(fails, seen); });
        TCRPrefsPanelUserConfigFrame frame;
        frame.ShowUserOptions();
        frame.cbCashDrawerType()->SelectItem(1);
        frame.cbCashDrawerTypeChange();
        frame.edtDLLPathFileName()->setText("/tmp/missing.so");
        // Cleared so that the count below covers the click alone.
        presenter.Messages.clear();
        QTest::mouseClick(frame.btnTest(), Qt::LeftButton);
        // Shows that the options held the screen's choices while the drawer was opening: had the
        // stored ones still been in force, this would begin with "RECEIPT".
        EXPECT_EQ(seen, "USB OPOS Driver /tmp/missing.so");
        expectOld();
        // The failure reaches the user through the exception handler.
        EXPECT_EQ(presenter.Messages.size(), fails ? 1u : 0u);
    }
}

TEST_F(CrPreferencesTest, ProgramDrawerIsNotAvailableYetAndNoneGivesNoDrawer)
{
    // No maker is installed here, so the factory's own choice by stored type is tested. None gives
    // a null pointer that callers must check for, while the COM type gives a drawer whose Open
    // shows a message instead of throwing.
    TCRUserOption::WriteCashDrawerType(TCrCashDrawerType::cdtNone);
    EXPECT_TRUE(TCrCashDrawerFactory::CreateDrawer() == nullptr);
    TCRUserOption::WriteCashDrawerType(TCrCashDrawerType::cdtCom);
    auto drawer = TCrCashDrawerFactory::CreateDrawer();
    ASSERT_TRUE(drawer != nullptr);
    drawer->Open();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Caption, "Not Implemented");
    EXPECT_EQ(presenter.Messages[0].Text,
              "Com Port Cash Drawer is not functional at this time.  Contact Velnor for implementation schedule.");
}

// --- The dialog and the options row ---------------------------------------------------------

TEST_F(CrPreferencesTest, SetupUserChangesTheOptionsRowAndTheirOwnPreferences)
{
    TCRPreferencesForm& dialog = open();
    ASSERT_EQ(dialog.CategoryTreeView()->topLevelItemCount(), 3);
    auto* workstation = select<TCRPrefsPanelUserConfigForm>("Workstation");
    ASSERT_NE(workstation, nullptr);
    // Edits on two different panels are left pending here, and a single OK further down has to
    // store both the user's file and the options row.
    workstation->Frame()->cbDepartment()->AssignText("Treasurer");
    workstation->Frame()->cbReceiptPrinter()->SelectItem(0);
    auto* accounts = select<TCrPrefsPanelAccountsForm>("Accounts");
    ASSERT_NE(accounts, nullptr);
    TCrPrefsPanelAccountsFrame& frame = *accounts->Frame();
    ASSERT_NE(frame.BoundRules(), nullptr);
    // The starting state matters: each of the three choices changed below differs from what the
    // row holds now, so the final query can't pass by accident.
    EXPECT_TRUE(frame.rbPosttoGLViaDeposits()->isChecked());
    EXPECT_TRUE(frame.ckbSharedCheckingAccntsNoBool()->isChecked());
    EXPECT_EQ(frame.cbDefaultDateOption()->Text(), "Today");
    EXPECT_EQ(frame.lblSharedChecking()->text(), "Checking account(s) are shared by more than one fund");
    EXPECT_TRUE(frame.ckbSharedCheckingAccntsYesBool()->isEnabled());
    qortest::saveScreenshot(dialog, "CRPreferencesAccountsPanel");

    frame.rbPosttoGLNone()->click();
    frame.ckbSharedCheckingAccntsYesBool()->click();
    frame.cbDefaultDateOption()->SelectItem(1);
    // Queued before OK because the posting question is asked while OK is being handled, not when
    // the radio button is clicked.
    presenter.QueueAnswer(mrYes);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrOk);
    ASSERT_FALSE(presenter.Messages.empty());
    EXPECT_NE(presenter.Messages.back().Text.find(kCrPrefsPostingWarning), std::string::npos);
    // Three one-letter columns joined for one comparison: "n" for no posting, "y" for shared
    // checking and "l" for the second date option.
    EXPECT_EQ(Value("select GL_POST_OPTION || SHARED_CHECKING_ACCTS_YN || DEFAULT_DATE_OPTION from CR_OPTIONS"), "nyl");
    EXPECT_EQ(TCRUserOption::ReadDefaultDepartment(), "Treasurer");
    EXPECT_EQ(TCRUserOption::ReadReceiptPrinter(), "Front Counter Receipts");
}

TEST_F(CrPreferencesTest, BlockingMessageKeepsTheDialogOpenAndCancelWritesNothing)
{
    TCRPreferencesForm& dialog = open();
    auto* general = select<TCrPrefsPanelGeneralForm>("Receipts");
    ASSERT_NE(general, nullptr);
    // An edit on another panel, made so the test can show that a refusal on the accounts panel
    // also keeps this panel's option out of the user file.
    general->Frame()->ckbShowAdvancedGLEntries()->setChecked(true);
    auto* accounts = select<TCrPrefsPanelAccountsForm>("Accounts");
    ASSERT_NE(accounts, nullptr);
    // Per receipt needs a clearing account, which the row does not have.
    accounts->Frame()->rbPosttoGLViaReceipts()->click();
    // Answers are queued in the order they are needed: Yes to the posting question, then OK to the
    // message about the clearing account.
    presenter.QueueAnswer(mrYes);
    presenter.QueueAnswer(mrOk);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), mrOk);
    // All messages are searched because the posting question is among them too; the test doesn't
    // rely on their order.
    bool clearingAsked = false;
    for (const auto& m : presenter.Messages)
        clearingAsked |= m.Text.find("C/R Clearing department and account are required") != std::string::npos;
    EXPECT_TRUE(clearingAsked);
    // "d" is posting by deposit, the value the row had before. It is checked once after the
    // refused OK and again after Cancel.
    EXPECT_EQ(Value("select GL_POST_OPTION from CR_OPTIONS"), "d");
    EXPECT_FALSE(TCRUserOption::ReadShowAdvancedGL());

    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrCancel);
    EXPECT_EQ(Value("select GL_POST_OPTION from CR_OPTIONS"), "d");
    EXPECT_FALSE(TCRUserOption::ReadShowAdvancedGL());
    // The storage forgot the edit: the row reads as stored.
    EXPECT_TRUE(CurrentCrOption()->PosttoGLViaDeposits());
}

TEST_F(CrPreferencesTest, FailingSaveIsReportedRolledBackAndCanBeRetried)
{
    // The exception has to exist before the trigger that names it. The trigger refuses every
    // update of CR_OPTIONS, so the save gets past the dialog's checks and fails in the database.
    Exec("create exception CR_PREFS_TEST_REFUSED 'refused'");
    Exec(
        "create trigger CR_PREFS_TEST_REFUSE for CR_OPTIONS before update as begin "
        "exception CR_PREFS_TEST_REFUSED; end");
    TCRPreferencesForm& dialog = open();
    auto* general = select<TCrPrefsPanelGeneralForm>("Receipts");
    ASSERT_NE(general, nullptr);
    // Belongs to the user file, which the database can't roll back. It has to stay unwritten when
    // the row fails, and be written when the retry succeeds.
    general->Frame()->ckbShowAdvancedGLEntries()->setChecked(true);
    auto* accounts = select<TCrPrefsPanelAccountsForm>("Accounts");
    ASSERT_NE(accounts, nullptr);
    accounts->Frame()->rbUseTransmittalYesBool()->click();
    presenter.Messages.clear();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    // The handler told the user; nothing was written, the dialog kept the edits.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_NE(presenter.Messages[0].Text.find("refused"), std::string::npos) << presenter.Messages[0].Text;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), mrOk);
    EXPECT_EQ(Value("select USE_TRANSMITTALS_YN from CR_OPTIONS"), "n");
    EXPECT_FALSE(TCRUserOption::ReadShowAdvancedGL());
    // The edit must still be on the screen, since the retry below clicks OK again without entering
    // anything anew.
    EXPECT_TRUE(accounts->Frame()->rbUseTransmittalYesBool()->isChecked());

    // With the trigger gone the same dialog can save. One more OK takes USE_TRANSMITTALS_YN from
    // "n" to "y" and the user's option from false to true.
    Exec("drop trigger CR_PREFS_TEST_REFUSE");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(Value("select USE_TRANSMITTALS_YN from CR_OPTIONS"), "y");
    EXPECT_TRUE(TCRUserOption::ReadShowAdvancedGL());
}

TEST_F(CrPreferencesTest, PayablesOptionsRowControlsSharedChecking)
{
    // Inserted before the dialog opens. The receipts row itself says not shared, as
    // SetupUserChangesTheOptionsRowAndTheirOwnPreferences shows, so the checked Yes below can only
    // come from this row.
    Exec("insert into AP_OPTIONS (SHARED_BY_MULTIPLE_FUNDS) values ('Y')");
    open();
    auto* accounts = select<TCrPrefsPanelAccountsForm>("Accounts");
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->Frame()->lblSharedChecking()->text(),
              "Checking account(s) are shared by more than one fund (controlled by AP)");
    EXPECT_FALSE(accounts->Frame()->ckbSharedCheckingAccntsYesBool()->isEnabled());
    EXPECT_TRUE(accounts->Frame()->ckbSharedCheckingAccntsYesBool()->isChecked());
}

// The user's own panels (receipt printing, the workstation's defaults) open
// to whoever takes receipts: without the workstation's default payment
// method no receipt can be added. The organisation's accounts need the
// setup right.
TEST_F(CrPreferencesTest, TheUsersOwnPanelsOpenToAClerkAndTheAccountsNeedTheSetupRight)
{
    // Pairs a set of rights with what each panel's own check should answer and with the captions
    // expected in the tree, in order.
    struct Case {
        std::vector<std::string> rights;
        bool general, workstation, accounts;
        QStringList nodes;
    };
    // Adding receipts is what decides: alone it opens the user's two panels, while printing alone
    // opens none. A user with no panel still gets a dialog, with an empty tree.
    const Case cases[] = {
        {{"cr_setup"}, true, true, true, {"Receipts", "Workstation", "Accounts"}},
        {{"cr_add_receipts", "cr_print_receipts"}, true, true, false, {"Receipts", "Workstation"}},
        {{"cr_add_receipts"}, true, true, false, {"Receipts", "Workstation"}},
        {{"cr_print_receipts"}, false, false, false, {}},
        {{"cr_void_receipts", "cr_process_deposits"}, false, false, false, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rights));
        // Reset first on purpose: assignment alone would construct the new user while the old one
        // still exists, and only then destroy the old one.
        clerk_.reset();
        // The counter gives each pass its own user name, from clerk1 to clerk5.
        clerk_ = std::make_unique<qortest::UserWithRights>(db, "clerk" + std::to_string(++n), c.rights);
        EXPECT_EQ(TCrPrefsPanelGeneralForm::PanelPermits(), c.general);
        EXPECT_EQ(TCRPrefsPanelUserConfigForm::PanelPermits(), c.workstation);
        EXPECT_EQ(TCrPrefsPanelAccountsForm::PanelPermits(), c.accounts);
        TCRPreferencesForm& dialog = open();
        QStringList nodes;
        // The panels' checks are asked directly above; the tree is read as well, to show that the
        // dialog obeys them.
        for (QTreeWidgetItemIterator it(dialog.CategoryTreeView()); *it; ++it) nodes << (*it)->text(0);
        EXPECT_EQ(nodes, c.nodes);
        delete dialog_.data();
    }
}

// --- Size ------------------------------------------------------------------------

// The fields a first receipt needs are readable in the dialog as it opens:
// each has at least its size hint and lies inside the dialog, and the dialog
// stays on the screen and within 1024x768.
TEST_F(CrPreferencesTest, TheFieldsOfTheFirstReceiptAreReadableAtTheDefaultSize)
{
    const struct {
        const char* panel;
        std::vector<const char*> fields;
    } cases[] = {
        {"Accounts",
         {"lblDueto", "cbDuetoactivitycodeStr", "cbDuetoaccountcodeStr", "edtDuetosubacctcodeStr", "lblDuefrom",
          "cbDuefromactivitycodeStr", "cbDuefromaccountcodeStr", "edtDuefromsubacctcodeStr"}},
        {"Workstation", {"lblDepartment", "cbDepartment", "lblPaymentType", "cbPaymentType"}},
        // Back to the tallest panel: nothing shrank on the way.
        {"Accounts", {"cbDuetoaccountcodeStr", "edtDuefromsubacctcodeStr"}},
    };
    // Not made through open(), which would force 760 by 560: here the dialog's own opening size is
    // under test.
    dialog_ = new TCRPreferencesForm;
    dialog_->show();
    // Frame and field geometry is dependable only once the window system has really shown the
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_));
    const QRect screen = dialog_->screen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        ASSERT_NE(select<QWidget>(c.panel), nullptr);
        QApplication::processEvents();
        // Taken anew for every panel, because the dialog may change size when one is selected. It
        // includes the window frame, so title bar and borders count toward the 1024 by 768 limit.
        const QRect outline = dialog_->frameGeometry();
        EXPECT_TRUE(screen.contains(outline)) << outline.width() << "x" << outline.height();
        EXPECT_LE(outline.width(), 1024);
        EXPECT_LE(outline.height(), 768);
        for (const char* name : c.fields) {
            SCOPED_TRACE(name);
            auto* field = dialog_->findChild<QWidget*>(name);
            ASSERT_NE(field, nullptr);
            // Stops the test here, since the measurements that follow mean little for a hidden
            // field.
            ASSERT_TRUE(field->isVisible());
            EXPECT_GE(field->width(), field->sizeHint().width());
            EXPECT_GE(field->height(), field->sizeHint().height());
            // The field's rectangle is moved into the dialog's coordinates, so nesting doesn't
            // matter. In a dialog 760 wide, for instance, a field at x 700 that is 100 wide would
            // reach 799 and fail, the last column being 759.
            const QRect shown(field->mapTo(dialog_.data(), QPoint(0, 0)), field->size());
            EXPECT_TRUE(dialog_->rect().contains(shown)) << "at " << shown.x() << "," << shown.y();
        }
    }
}

// The workstation's boxes name their fields as the clerk reads them beside
// each box when they refuse letters the database cannot store.
TEST_F(CrPreferencesTest, TheWorkstationBoxesRefuseLettersNamingTheirLabels)
{
    TCRPrefsPanelUserConfigFrame frame;
    frame.ShowUserOptions();
    // The second column is the name the user sees, which can differ from the member's:
    // cbPaymentType is "Payment Method".
    const struct Case {
        TIncCombo* box;
        const char* field;
    } cases[] = {
        {frame.cbDepartment(), "Department"},
        {frame.cbPaymentType(), "Payment Method"},
        {frame.cbReceiptPrinter(), "Receipt Printer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        presenter.Messages.clear();
        // One Cyrillic letter per box. The messages are cleared beforehand, so exactly one refusal
        // must come from this box.
        qortest::typeLetters(c.box, QString::fromUtf8("\u0416"));
        ASSERT_EQ(presenter.Messages.size(), 1u) << "refused";
        const std::string& message = presenter.Messages.front().Text;
        // rfind with position 0 can match only at the very start, which makes this a "starts with"
        // check; the rest of the message is left open.
        EXPECT_EQ(message.rfind(std::string(c.field) + " holds characters the database cannot store: ", 0), 0u)
            << message;
    }
}

// With 102 departments the Department box reads its rows as typed, after
// "<Add New>". Whatever the box shows at OK, the workstation's default is a
// department or none: a row moved to in the list and let go, or a text typed
// that names no department, leaves Treasurer; a default that names no
// department (an "<Add New>" stored before) and an emptied box store none.
TEST_F(CrPreferencesTest, TheDefaultDepartmentIsADepartmentTheBoxHolds)
{
    // Adds keys 101 to 200 in one statement: i = 7 gives key 107, 'Division 007' and 'DIVISION
    // 007'.
    Exec(
        "execute block as declare i integer = 1; begin while (i <= 100) do begin "
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values (100 + :i, "
        "'Division ' || lpad(:i, 3, '0'), 'DIVISION ' || lpad(:i, 3, '0'), 'Y'); i = i + 1; end end");
    // The rows came in by plain SQL, so a count kept from before would be out of date, and the box
    // would be set up for the smaller number.
    CrDepartmentsConfigure().ForgetRecordCount();
    const auto clickOk = [this] { QTest::mouseClick(dialog_->OkButton(), Qt::LeftButton); };
    // Each case gives the default stored beforehand, the keys and clicks that follow, and the
    // default expected after OK. An empty string stands for no department.
    const struct {
        const char* name;
        const char* before;
        // The ASSERT lines inside a road return from that lambda only, not from the test; the
        // checks after the call still run for the same case.
        std::function<void(TIncCombo&)> road;
        const char* stored;
    } cases[] = {
        {"the look-up, Down, Up onto <Add New>, Escape, Tab, OK", "Treasurer",
         [&](TIncCombo& box) {
             // The look-up waits on a timer; it is fired by hand so the test needn't wait for it.
             ASSERT_TRUE(box.FillTimer().isActive());
             box.FireFillTimer();
             QTest::keyClick(&box, Qt::Key_Down);
             ASSERT_TRUE(box.ListVisible());
             ASSERT_EQ(box.IndexOfText("<Add New>"), 0);
             // Moving onto the row is enough to put "<Add New>" into the box, and Escape follows
             // without its having been chosen. This is the text that must not end up as the
             // default.
             QTest::keyClick(&box, Qt::Key_Up);
             ASSERT_EQ(box.Text(), "<Add New>");
             QTest::keyClick(&box, Qt::Key_Escape);
             QTest::keyClick(&box, Qt::Key_Tab);
             clickOk();
         },
         "Treasurer"},
        {"a text of no department, Return, Return", "Treasurer",
         [](TIncCombo& box) {
             // The typed letters replace "Treasurer" instead of being added to it, as the next
             // check confirms. No click on OK follows: the two Returns have to bring the dialog to
             // mrOk themselves.
             QTest::keyClicks(&box, "Zzz");
             ASSERT_EQ(box.Text(), "Zzz");
             QTest::keyClick(&box, Qt::Key_Return);
             QTest::keyClick(&box, Qt::Key_Return);
         },
         "Treasurer"},
        {"a default of no department, OK", "<Add New>", [&](TIncCombo&) { clickOk(); }, ""},
        {"the box emptied, Tab, OK", "Treasurer",
         [&](TIncCombo& box) {
             // A single Delete has to remove all nine letters of "Treasurer", which works only
             // while the whole text is selected; the check after it guards that.
             QTest::keyClick(&box, Qt::Key_Delete);
             ASSERT_EQ(box.Text(), "");
             QTest::keyClick(&box, Qt::Key_Tab);
             clickOk();
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the dialog opens, because the box takes its text from the stored default.
        TCRUserOption::WriteDefaultDepartment(c.before);
        TCRPreferencesForm& dialog = open();
        auto* workstation = select<TCRPrefsPanelUserConfigForm>("Workstation");
        ASSERT_NE(workstation, nullptr);
        TIncCombo& box = *workstation->Frame()->cbDepartment();
        ASSERT_NE(box.Engine().ComboList(), nullptr);
        dialog.activateWindow();
        // Keys and focus need an active window, so the test waits for activation before giving the
        // box the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        box.setFocus();
        // Confirms the starting point, including "<Add New>" in the third case, which the box
        // shows as stored even though it names no department.
        ASSERT_EQ(box.Text(), c.before);
        c.road(box);
        QApplication::processEvents();
        EXPECT_EQ(dialog.result(), mrOk);
        EXPECT_EQ(TCRUserOption::ReadDefaultDepartment(), c.stored);
        // Deleted inside the loop because the next open() overwrites the pointer.
        delete dialog_.data();
    }
}

TEST_F(CrPreferencesTest, PicturesOfTheUserPanels)
{
    // All options are stored before the dialog opens, so both pictures show filled-in panels
    // without any typing.
    TCRUserOption::WriteReceiptCopies(2);
    TCRUserOption::WriteEndorseChecks(true);
    TCRUserOption::WriteEndorsementText("For deposit only - Town of Millbrook");
    TCRUserOption::WriteEndorsePrintOrganization(true);
    TCRUserOption::WriteEndorsePrintBankName(true);
    TCRUserOption::WriteEndorsePrintDateTime(true);
    TCRUserOption::WriteCashDrawerType(TCrCashDrawerType::cdtReceipt);
    TCRUserOption::WriteCashDrawerDriver("Front Counter Receipts");
    TCRUserOption::WriteReceiptPrinter("Front Counter Receipts");
    TCRUserOption::WriteEndorsementPrinter("Endorser TM-U675");
    TCRUserOption::WriteDefaultDepartment("Clerk");
    TCRUserOption::WriteDefaultPaymentType("Check");
    TCRPreferencesForm& dialog = open();
    ASSERT_NE(select<TCrPrefsPanelGeneralForm>("Receipts"), nullptr);
    EXPECT_FALSE(qortest::saveScreenshot(dialog, "CRPreferencesGeneralPanel").empty());
    auto* workstation = select<TCRPrefsPanelUserConfigForm>("Workstation");
    ASSERT_NE(workstation, nullptr);
    // The reading side of the box with two meanings: for a receipt-printer drawer it shows the
    // driver option, not the printer option.
    EXPECT_EQ(workstation->Frame()->cbDriverType()->Text(), "Front Counter Receipts");
    EXPECT_EQ(workstation->Frame()->cbDepartment()->Text(), "Clerk");
    EXPECT_FALSE(qortest::saveScreenshot(dialog, "CRPreferencesWorkstationPanel").empty());
}

}  // namespace
