// The receipts window as the main window's task while the clerk types a
// receipt: a dialog opened through the main window's menus (the
// utility-billing import here) neither moves the window off the receipt nor
// reloads it, so the receipt saved afterwards is stored as typed and the
// receipt saved before it stays as it was.
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "CRImportDOSUBFrm.h"
#include "CRImportDataFrme.h"
#include "CRMainFrm.h"
#include "CrReceiptsWindowTest.h"
#include "QorControls.h"
#include "QorFormCore.h"
#include "QorFormatSettings.h"
#include "QorIbxDM.h"
#include "QorWizardPages.h"

namespace {

using crtest::CrMoney;
using crtest::CrReceiptsWindow;
using crtest::kCrMrwAllRights;

class CrReceiptsWindowInTheMainWindow : public CrReceiptsWindow {
protected:
    CrReceiptsWindowInTheMainWindow()
        : home_("HOME", dir_.file("home")), config_("XDG_CONFIG_HOME", dir_.file("config"))
    {
    }
    void SetUp() override
    {
        CrReceiptsWindow::SetUp();
        RegisterCrImportDOSUBForm();
        // The connection module is the main window's, which frees it.
        (new TQorIbxDataModule())->IBDatabase.connect(db.params());
        std::filesystem::create_directories(dir_.file("home/ub/data"));
        qortest::writeFile(
            dir_.file("home/ub/data/crrcpts.asc"),
            "A1\t12/1/2026\t12/2/2026\t90.00\tSMITH, JOHN\t12 Main St\t\tTown\tOH\t44000\t100.00\t0\t\t\t"
            "NONE\tWater bill\t90.00\r\n");
        main_ = std::make_unique<TCRMainForm>();
        // The storage is open on the test's database: the start-up's login
        // belongs to the login tests.
        TQorFormCore::Of(main_.get())->FormStartupAction()->setEnabled(false);
        main_->resize(1280, 800);
        main_->show();
    }
    // The receipts window as the main window's task, for a user given his rights.
    void openTask()
    {
        main_->ShowTaskWindow("TCRMRWForm");
        form = dynamic_cast<TCRMRWForm*>(main_->TaskWindow());
        ASSERT_NE(form.data(), nullptr);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        main_.reset();
        UnregisterFormClass("TCRImportDOSUBForm");
        CrReceiptsWindow::TearDown();
    }
    qortest::ScopedProgramOptions program_;
    qortest::ScopedEnv home_;
    qortest::ScopedEnv config_;
    qor::ScopedFormatSettings settings_{qor::FormatSettings{}};
    std::unique_ptr<TCRMainForm> main_;
};

// Receipt A saved, B half typed, File > Import > Import QOR UB Receipts run
// to its transfer and refused, the wizard cancelled, B saved.
TEST_F(CrReceiptsWindowInTheMainWindow, AnImportRefusedWhileAReceiptIsTypedLeavesBothReceiptsAsTheClerkSavedThem)
{
    std::vector<std::string> rights = kCrMrwAllRights;
    rights.push_back("cr_import_ub");
    rights.push_back("sy_admin_auth");
    qortest::UserWithRights clerk(db, "clerk", rights);
    ASSERT_NO_FATAL_FAILURE(openTask());
    ASSERT_NO_FATAL_FAILURE(saveAlphaAndTypeBravo());
    const int b = receipt().CrReceiptId();
    EXPECT_EQ(main_->EditMode, 2);
    EXPECT_FALSE(main_->actImportUB->isEnabled()) << "no import while a receipt is typed";
    EXPECT_FALSE(main_->CRFileConvertDOSDataAction->isEnabled());

    // The menu item as it stood before: the import's own refusal is the
    // second line of defence, and the main window's dialog scope around it
    // leaves the receipt alone.
    main_->actImportUB->setEnabled(true);
    std::string refusal;
    presenter.QueueDialog([&](QDialog& d) {
        auto& wizard = dynamic_cast<TCRImportDOSUBForm&>(d);
        wizard.frameImport()->rbTransfer()->setChecked(true);
        wizard.NextButton()->click();
        SelectIncComboKey(*wizard.cbCycleCode(), "01");
        // The refusal, shown by the exception dialog.
        presenter.QueueDialog([&](QDialog& shown) {
            for (auto* text : shown.findChildren<QPlainTextEdit*>()) refusal += text->toPlainText().toStdString();
        });
        wizard.NextButton()->click();
        EXPECT_EQ(wizard.ActivePage()->objectName(), "tbsImport");
        EXPECT_EQ(wizard.lblImporting()->text(), "The import was refused.  Nothing was imported.");
        EXPECT_FALSE(wizard.NextButton()->isEnabled());
        EXPECT_TRUE(wizard.BackButton()->isEnabled());
        EXPECT_TRUE(wizard.CancelButton()->isEnabled());
        qortest::saveScreenshot(wizard, "cr_import_dosub_refused");
        // Back leads to the defaults for another run; the clerk cancels.
        wizard.BackButton()->click();
        EXPECT_EQ(wizard.ActivePage()->objectName(), "tbsDefaults");
        EXPECT_EQ(wizard.lblImporting()->text(), "Importing DOS UB Receipts....");
        wizard.CancelButton()->click();
    });
    main_->actImportUB->trigger();
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    EXPECT_EQ(refusal, kCrMrwReceiptBeingEntered);
    EXPECT_EQ("0", Count("CR_RECEIPTS where CUSTOMER_NAME = 'SMITH, JOHN'"));

    // The window is still on receipt B, with B's rules and numbers.
    ASSERT_NE(form->ReceiptRules(), nullptr);
    EXPECT_EQ(receipt().CrReceiptId(), b);
    EXPECT_EQ(receipt().CustomerName(), "Bravo Payer");
    EXPECT_EQ(receipt().AmountDue(), CrMoney("2.00"));
    EXPECT_EQ(form->RollupMode(), 2);
    ASSERT_NO_FATAL_FAILURE(saveBravoAndExpectBothAsSaved());
    EXPECT_EQ("2", Count("CR_RECEIPTS"));
    EXPECT_TRUE(main_->actImportUB->isEnabled()) << "the import is back once the receipt is saved";
}

// An import finished over the receipts list with the refresh of its
// receipts: the refresh's own tool comes after the import's apply let go of
// the rows the list showed, and the list comes back on its receipt without
// a word.
TEST_F(CrReceiptsWindowInTheMainWindow, AnImportFinishedOverTheListRefreshesItsReceiptsAndTheListKeepsItsPlace)
{
    std::vector<std::string> rights = kCrMrwAllRights;
    rights.push_back("cr_import_ub");
    qortest::UserWithRights clerk(db, "clerk", rights);
    ASSERT_NO_FATAL_FAILURE(openTask());
    ASSERT_NO_FATAL_FAILURE(typeReceipt("Alpha Payer", "10.00"));
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);
    ASSERT_NE(form->ReceiptRules(), nullptr);
    ASSERT_EQ(receipt().CustomerName(), "Alpha Payer");
    presenter.Messages.clear();
    presenter.QueueDialog([&](QDialog& d) {
        auto& wizard = dynamic_cast<TCRImportDOSUBForm&>(d);
        wizard.frameImport()->rbTransfer()->setChecked(true);
        wizard.NextButton()->click();
        SelectIncComboKey(*wizard.cbCycleCode(), "01");
        wizard.NextButton()->click();
        ASSERT_EQ(wizard.ActivePage()->objectName(), "tbsStats");
        presenter.QueueAnswer(mrYes);  // the imported receipts refreshed
        wizard.FinishButton()->click();
    });
    main_->actImportUB->trigger();
    EXPECT_EQ(texts(), std::vector<std::string>{"There are open receipts that may need to be updated to reflect "
                                                "changes that were just saved. Do you want to refresh the receipts?"});
    EXPECT_EQ("1", Count("CR_RECEIPTS where CUSTOMER_NAME = 'SMITH, JOHN'"));
    ASSERT_NE(form->ReceiptRules(), nullptr);
    EXPECT_EQ(receipt().CustomerName(), "Alpha Payer");
    EXPECT_EQ(storedReceipt("Alpha Payer"), kAlphaStored);
}

// The main window's dialog scope by itself (any dialog opened through it):
// the task window neither moves nor reloads while a receipt is typed.
TEST_F(CrReceiptsWindowInTheMainWindow, TheDialogScopeLeavesAReceiptBeingTypedAlone)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(openTask());
    ASSERT_NO_FATAL_FAILURE(saveAlphaAndTypeBravo());
    TCRReceiptBusinessRules* rules = form->ReceiptRules();
    main_->SaveBeforeToolWindow();
    main_->ReloadAfterToolWindow(false);
    main_->RefreshAfterToolWindow(true);
    EXPECT_EQ(form->ReceiptRules(), rules);
    EXPECT_EQ(receipt().CustomerName(), "Bravo Payer");
    ASSERT_NO_FATAL_FAILURE(saveBravoAndExpectBothAsSaved());
}

}  // namespace
