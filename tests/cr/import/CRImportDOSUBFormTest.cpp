/*
 * Drives the import wizard as a clerk would, against a temporary database and home folder, and
 * checks page texts, stored rows, the questions asked and what becomes of the data file. A test
 * writes a tab-separated file, builds the form, and calls actNextExecute twice: once to reach the
 * defaults page, once to check the defaults and run the whole import, which ends on the statistics
 * page. btnFinishClick then acts on the outcome. Answers and dialog handlers must be queued on the
 * presenter before the call that asks for them.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "CRImportDOSUBFrm.h"
#include "CRImportDOSUBLedger.h"
#include "CRImportDOSUBUnit.h"
#include "CRImportDataFrme.h"
#include "CRRefreshCashReceipts.h"
#include "CrReceiptsTestDb.h"
#include "IncCombo.h"
#include "KYSStoredProcDM.h"
#include "QOREventEntriesReportFrm.h"
#include "QorAnsi.h"
#include "QorControls.h"
#include "QorConversions.h"
#include "QorFormRegistry.h"
#include "QorFormatSettings.h"
#include "QorIbxDM.h"
#include "QorReportBuilderDM.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// Joins the 17 fields the importer expects. The amount goes in twice, as field 4 (due) and field
// 17 (detail), so a receipt adds up only if its key appears once in the file. Cash is fixed at
// 100.00, so an amount above that would be refused as underpaid; 90.00 leaves 10.00 change.
std::string CRImportDOSUBFormLine(const std::string& key, const std::string& paid, const std::string& code,
                                  const std::string& amount, const std::string& description = "Water bill")
{
    // The receipt is due its one line's amount.
    return key + "\t" + paid + "\t12/2/2026\t" + amount + "\tSMITH, JOHN\t12 Main St\t\tTown\tOH\t44000\t100.00\t0\t\t\t" +
           code + "\t" + description + "\t" + amount;
}

// The wizard over department 5 of the receipts fixture, with the home folder,
// the user's option file and the program folder (for the report template)
// in temporary folders; today is 15 December 2026, in the fiscal year from
// July 2026, which the clerk may post to.
class CRImportDOSUBFormTest : public crtest::CrReceiptsDbTest {
protected:
    // Both variables point into dir_, which works because dir_ is declared before home_ and
    // config_ and so is constructed first.
    CRImportDOSUBFormTest() : home_("HOME", dir_.file("home")), config_("XDG_CONFIG_HOME", dir_.file("config")) {}
    void SetUp() override
    {
        crtest::CrReceiptsDbTest::SetUp();
        // The end year is exclusive: this adds July 2025 to July 2026 and July 2026 to July 2027,
        // the prior and current years for the pinned date.
        crtest::AddCycleYears(db, 2025, 2027);
        procedures_ = std::make_unique<TKYSStoredProcDataModule>(storage);
        connection_.IBDatabase.connect(db.params());
        // The wizard remembers the browsed file in these options. Each test has its own folder, so
        // a remembered path cannot reach the next test.
        OpenUserOptions(dir_.file("user.ini"));
        // With HOME redirected, this is the default folder in which the wizard looks for its file.
        std::filesystem::create_directories(dir_.file("home/ub/data"));
    }
    void TearDown() override
    {
        CloseUserOptions();
        // Built over storage, so it is released before the base fixture takes its own parts down.
        procedures_.reset();
        crtest::CrReceiptsDbTest::TearDown();
    }
    // An empty name gives the folder itself with a trailing slash, which the browse test relies
    // on.
    std::string dataFile(const std::string& name) const { return dir_.file("home/ub/data/" + name); }
    // Each line ends in CR LF, and an empty list still creates a file, of zero bytes. The default
    // name is lower case although the wizard's own default is CRRCPTS.ASC.
    void writeFile(const std::vector<std::string>& lines, const std::string& name = "crrcpts.asc")
    {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        qortest::writeFile(dataFile(name), text);
    }
    // Chooses the defaults and runs the import from the defaults page.
    void runImport(TCRImportDOSUBForm& form, bool review)
    {
        (review ? form.frameImport()->rbReview() : form.frameImport()->rbTransfer())->setChecked(true);
        form.actNextExecute();
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(form.ActivePage()->objectName(), "tbsDefaults");
        // Status is not chosen here because the form already starts with one; the other three
        // start blank and would stop the wizard.
        SelectIncComboKey(*form.cbDepartment(), "5");
        SelectIncComboKey(*form.cbPaymentMethod(), "6");
        SelectIncComboKey(*form.cbCycleCode(), "01");
        form.actNextExecute();
    }

    // Declared first so that it is destroyed after the members below, which hold paths inside it.
    qortest::TempDir dir_;
    qortest::ScopedEnv home_;
    qortest::ScopedEnv config_;
    qor::ScopedFormatSettings settings_{qor::FormatSettings{}};
    qortest::ScopedProgramOptions program_;
    TQorIbxDataModule connection_;
    crtest::CRImportDOSUBDateRuleSetting dateRule_{db, qor::DateTime::fromDate(2026, 12, 15)};
    // A pointer, because it can be built only in SetUp, once the base fixture is ready.
    std::unique_ptr<TKYSStoredProcDataModule> procedures_;
};

TEST_F(CRImportDOSUBFormTest, PagesCarryTheirTextsAndTheDefaultsMustAllBeChosen)
{
    RegisterCrImportDOSUBForm();
    ASSERT_TRUE(FindFormClass("TCRImportDOSUBForm"));
    writeFile({CRImportDOSUBFormLine("A1", "12/1/2026", "NONE", "90.00")});
    TCRImportDOSUBForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Import QOR DOS UB Receipts");
    TCRImportDataFrame& frame = *form.frameImport();
    EXPECT_EQ(frame.lblSelectFile()->text(), "Select the ASCII File to Import");
    EXPECT_EQ(frame.rbReviewTransfer()->title(), "Do you wish to review or transfer the transactions?");
    EXPECT_EQ(frame.btnBrowse()->text(), "&Browse");
    EXPECT_TRUE(frame.rbReview()->isChecked());
    // The file is found without case in the default folder.
    EXPECT_EQ(frame.FileName(), dataFile("crrcpts.asc"));
    EXPECT_EQ(frame.memInstructions()->toPlainText().toStdString(),
              "1. Run this selection prior to running a transfer to verify the information contained in the import "
              "file.\n2. Review the \"Transfer Review Report\" for accuracy and completedness.\n3. You may run this "
              "selection multiple times, as needed.\n4. If the Transfer Review Report indicates that there are "
              "errors, do not proceed without correcting these errors.");
    frame.rbTransfer()->setChecked(true);
    EXPECT_EQ(frame.memInstructions()->toPlainText().toStdString(),
              "1. It is recommended you process a Review Import prior to processing a Transfer.\n2. Do not proceed "
              "with the Import unless you have reviewed the Transfer Review Report.\n3. You may only run this "
              "selection ONCE per import file.");
    // Back to review, so that the run further down checks the file without saving it.
    frame.rbReview()->setChecked(true);
    EXPECT_FALSE(form.BackButton()->isEnabled());
    EXPECT_FALSE(form.FinishButton()->isEnabled());
    EXPECT_FALSE(frame.btnViewLastReport()->isEnabled()) << "no run yet";
    qortest::saveScreenshot(form, "cr_import_dosub_main");

    form.actNextExecute();
    ASSERT_EQ(form.ActivePage()->objectName(), "tbsDefaults");
    EXPECT_EQ(form.cbStatus()->Text(), "Open") << "not deposited";
    // Status is the one default filled in beforehand; clearing it makes all four messages due at
    // once.
    SelectIncComboKey(*form.cbStatus(), "");
    try {
        form.actNextExecute();
        FAIL() << "the blank defaults stop the wizard";
    } catch (const EQorSimpleOrDetailException& e) {
        // The messages may be split between the summary and the detail, so both are searched as
        // one text.
        const std::string text = std::string(e.what()) + "\n" + e.Detail();
        size_t at = 0;
        for (const char* message : {"You must enter a default department.", "You must enter a default status.",
                                    "You must enter a default payment method.", "You must enter a cycle code."}) {
            // Searching from the previous hit also checks the order of the messages. When one is
            // missing, the position stays put so the later ones are still looked for.
            const size_t found = text.find(message, at);
            EXPECT_NE(found, std::string::npos) << message << " in " << text;
            at = found == std::string::npos ? at : found;
        }
    }
    EXPECT_EQ(form.ActivePage()->objectName(), "tbsDefaults");
    SelectIncComboKey(*form.cbStatus(), "3");
    SelectIncComboKey(*form.cbDepartment(), "5");
    SelectIncComboKey(*form.cbPaymentMethod(), "6");
    SelectIncComboKey(*form.cbCycleCode(), "01");
    qortest::saveScreenshot(form, "cr_import_dosub_defaults");

    form.actNextExecute();
    ASSERT_EQ(form.ActivePage()->objectName(), "tbsStats");
    // The total is the amount due, 90.00, not the 100.00 of cash handed over.
    EXPECT_EQ(form.memStats()->toPlainText().toStdString(),
              "Context: Import DOS UB Entries\nRows Imported: 1\nRows Rejected: 0\nRows Processed: 1\nTotal Rows "
              "Processed: 1\nTotal Amount Imported: $90.00");
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "0") << "a review saves nothing";
    EXPECT_TRUE(form.FinishButton()->isEnabled());
    EXPECT_FALSE(form.BackButton()->isEnabled());
    EXPECT_EQ(form.pbMinor()->value(), 1);
    EXPECT_EQ(form.lblMinor()->text(), "1 of 1");
    // The label reads this at the end of a review too, although nothing was saved.
    EXPECT_EQ(form.lblPass()->text(), "Importing Data");
    qortest::saveScreenshot(form, "cr_import_dosub_stats");

    // The progress page as it stands during the checks.
    form.actBackExecute();
    form.Pages()->setCurrentWidget(form.Page("tbsImport"));
    form.ShowImportProgress(form.Importer(), 1, 2500, 1200);
    EXPECT_EQ(form.lblPass()->text(), "Validating Data");
    EXPECT_EQ(form.lblMinor()->text(), "1200 of 2500");
    qortest::saveScreenshot(form, "cr_import_dosub_import");
}

// Finish refreshes the imported receipts: their distributions and bank
// rows are built, and the lines keep the descriptions of the file.
TEST_F(CRImportDOSUBFormTest, FinishAfterAGoodTransferMarksTheFileDone)
{
    writeFile({CRImportDOSUBFormLine("A1", "12/1/2026", "NONE", "90.00", "Trash bill"),
               CRImportDOSUBFormLine("B2", "12/1/2026", "NONE", "5.00", "Trash bill")});
    TCRImportDOSUBForm form;
    runImport(form, false);
    ASSERT_TRUE(form.Importer().TransferCommitted());
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "2");
    presenter.QueueAnswer(mrYes);
    form.btnFinishClick();
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, kCrRefreshQuestion);
    EXPECT_EQ(Value("select list(DESCRIPTION || ' ' || AMOUNT, ', ') from (select DESCRIPTION, AMOUNT from "
                    "CR_RECEIPT_DETAILS order by AMOUNT)"),
              "Trash bill 5.0000, Trash bill 90.0000");
    EXPECT_EQ(Value("select list(AMOUNT, ', ') from (select AMOUNT from CR_RECEIPT_DETAIL_DISTS order by AMOUNT)"),
              "5.0000, 90.0000");
    // Bank rows hold what was paid less change: 200.00 in cash less 10.00 and 95.00 change is 95.
    EXPECT_EQ(Value("select sum(DEPOSIT_AMT) from CR_RECEIPT_BANKS"), "95");
    EXPECT_FALSE(std::filesystem::exists(dataFile("crrcpts.asc")));
    EXPECT_TRUE(std::filesystem::exists(dataFile("crrcpts.done")));
    // The first key shows that the .done file holds the imported lines and is not just an empty
    // marker.
    EXPECT_EQ(qortest::readFile(dataFile("crrcpts.done")).substr(0, 2), "A1");
}

TEST_F(CRImportDOSUBFormTest, FinishAfterARefusedTransferAsksForTheReportAndKeepsTheFile)
{
    // Each line fails for its own reason: A1 has no payment date, B2 has an unknown code.
    writeFile({CRImportDOSUBFormLine("A1", "", "NONE", "90.00"), CRImportDOSUBFormLine("B2", "12/1/2026", "BAD", "5")});
    TCRImportDOSUBForm form;
    runImport(form, false);
    EXPECT_EQ(form.Importer().RowsRejected(), 2);
    const std::string pdf = dir_.file("report.pdf");
    // Sends the report to a file before Finish prints it, so that its existence proves the Yes was
    // acted on.
    form.frameImport()->ReportForm().ppReport().SetPrinterOutputFile(pdf);
    presenter.QueueAnswer(mrYes);
    form.btnFinishClick();
    // One message means the refresh question of a good transfer was not asked as well.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "You have 2 rejected rows.  Do you wish to view the error report before closing this form?");
    EXPECT_TRUE(std::filesystem::exists(pdf)) << "Yes prints the report";
    EXPECT_TRUE(std::filesystem::exists(dataFile("crrcpts.asc")));
    EXPECT_FALSE(std::filesystem::exists(dataFile("crrcpts.done")));

    // After the report was viewed: no question, and still nothing done with the file.
    form.ReportViewed = true;
    form.btnFinishClick();
    EXPECT_EQ(presenter.Messages.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dataFile("crrcpts.asc")));
    EXPECT_FALSE(std::filesystem::exists(dataFile("crrcpts.done")));
}

TEST_F(CRImportDOSUBFormTest, AMissingFileHasNoRecordsAndTheBrowsedFileIsRemembered)
{
    TCRImportDOSUBForm form;
    // With no file to match, the name stays in its upper-case default spelling.
    EXPECT_EQ(form.frameImport()->FileName(), dataFile("CRRCPTS.ASC"));
    runImport(form, true);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "There were no records to import.");
    EXPECT_EQ(form.ActivePage()->objectName(), "tbsStats");

    writeFile({CRImportDOSUBFormLine("A1", "12/1/2026", "NONE", "90.00")}, "june.txt");
    // The handler plays the clerk when the browse button opens its dialog. The cast is unchecked,
    // so the next dialog opened must be the file dialog.
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.nameFilters(), QStringList({"ASC File (*.asc)", "Text Files (*.txt)", "All Files (*.*)"}));
        EXPECT_EQ(files.directory().absolutePath().toStdString() + "/", dataFile(""));
        files.selectFile(QString::fromStdString(dataFile("june.txt")));
        dialog.accept();
    });
    TCRImportDOSUBForm second;
    second.frameImportbtnBrowseClick();
    EXPECT_EQ(second.frameImport()->FileName(), dataFile("june.txt"));
    // Despite its name, the option holds the full path of the file, not just its folder.
    EXPECT_EQ(UserOptions()->ReadString("TCRImportDOSUBForm", "LastFolder", ""), dataFile("june.txt"));
    // A new form takes the remembered path from the options, ahead of the default name.
    TCRImportDOSUBForm third;
    EXPECT_EQ(third.frameImport()->FileName(), dataFile("june.txt"));
}

TEST_F(CRImportDOSUBFormTest, AnEmptyFileSaysItHoldsNoLinesAndIsNotMarkedDone)
{
    // The file exists but has zero bytes, which gets a different message from a missing one.
    writeFile({});
    TCRImportDOSUBForm form;
    runImport(form, false);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "The file " + dataFile("crrcpts.asc") + " holds no lines. Nothing was imported.");
    EXPECT_EQ(form.ActivePage()->objectName(), "tbsStats");
    EXPECT_FALSE(form.Importer().TransferCommitted());
    // No row was rejected, yet the file keeps its name, because the renaming depends on a
    // committed transfer.
    form.btnFinishClick();
    EXPECT_TRUE(std::filesystem::exists(dataFile("crrcpts.asc")));
    EXPECT_FALSE(std::filesystem::exists(dataFile("crrcpts.done")));
}

}  // namespace
