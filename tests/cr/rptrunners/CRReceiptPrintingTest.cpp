// A receipt printed the way the receipt window prints it: the template the
// user prefers, the receipt forms runner registered for it, the "Forms
// Print" preference sending it straight to the receipt printer, and the
// printer's output read back from a PDF.
#include <gtest/gtest.h>

#include <QDialog>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CRReportDispatch.h"
#include "CRRptReceiptsExec.h"
#include "CRUserOption.h"
#include "CrRptRunnersTestDb.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "QorReportPrintDialog.h"
#include "ReportFixture.h"
#include "ReportSetupEnvironment.h"
#include "RightsTestDb.h"
#include "VelnorIniFiles.h"

using namespace qor::reports;

namespace crtest {
namespace {

// The environment is held by pointer so that it can be made after the base class's SetUp and
// released before its TearDown.
class CrReceiptPrinting : public CrRptRunnersDb {
protected:
    void SetUp() override
    {
        CrRptRunnersDb::SetUp();
        // Must come before the option writes below, since its constructor opens the user options
        // and assigns the user they go to.
        env = std::make_unique<qortest::ReportSetupEnvironment>();
        // The shipped receipt form is the user's preferred receipt.
        std::filesystem::create_directories(env->Standard + "receiptfrms");
        std::filesystem::copy_file(std::string(QOR_STANDARD_REPORTS) + "/receiptfrms/Receipt.rtm",
                                   env->Standard + "receiptfrms/Receipt.rtm");
        UserOptionsService().OptionFile().WriteString("Print Receipts", "Reports1",
                                                      "standard/receiptfrms/Receipt.rtm");
        // "Forms Print" prints without a preview.
        AppOptions()->WriteString("ReportPreferences", "TaskListTypeKeyVals",
                                  "PrintButtons&ReportsTab&FormandReports");
        // The third flag belongs to "FormandReports", by its position in the key list above.
        UserOptionsService().OptionFile().WriteString("ReportPreferences", "TaskListTypePrintToPrinter", "F&F&T");
        RegisterCRReceiptReportRunners();
        pdf = dir.file("printed.pdf");
        // A global setting that sends printer output to a PDF file, so no real printer is needed
        // and the result can be read back.
        TQorReportBuilderDataModule::DefaultPrinterOutputFile() = pdf;
        // The check is global too. It is saved here and replaced by one that knows a single
        // printer name, so the result does not depend on the machine's printers.
        savedCheck = TCRRptReceiptFormsExec::PrinterAvailable();
        TCRRptReceiptFormsExec::PrinterAvailable() = [](const std::string& name) { return name == "Front Counter"; };
    }
    // Undoes the global settings and runner registrations before the environment goes away, so
    // that later tests start without them.
    void TearDown() override
    {
        TCRRptReceiptFormsExec::PrinterAvailable() = savedCheck;
        TQorReportBuilderDataModule::DefaultPrinterOutputFile().clear();
        for (const std::string& key : RegisteredReportRunnerKeys()) UnregisterReportRunner(key);
        UnregisterFixedDocumentRunner(kCrRptReceiptsKey);
        UnregisterFixedDocumentRunner(kCrRptReceiptFormsKey);
        env.reset();
        CrRptRunnersDb::TearDown();
    }

    std::unique_ptr<qortest::ReportSetupEnvironment> env;
    std::string pdf;
    TCRRptReceiptFormsExec::PrinterCheck savedCheck;
};

TEST_F(CrReceiptPrinting, TheReceiptPrinterPrintsThePreferredReceiptWithoutTheDialog)
{
    qortest::UserWithRights clerk(db, "clerk", {"cr_print_receipts"});
    TCRUserOption::WriteReceiptPrinter("Front Counter");
    // No dialog step is queued: the stored printer name passes the availability check and the
    // preference skips the preview.
    PrintReceiptWithPreferredTemplate(21, 1);
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_TRUE(presenter.Dialogs.empty()) << "neither the print dialog nor a preview";
    // Stops the test here if nothing was printed, before the text tool is run on a missing file.
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // Receipt 21: department 5 (prefix C), "Baker, Susan", one NONE line of
    // 31.25 paid by check 1021.
    qortest::ExpectInOrder(qortest::RunTool("pdftotext", {"-layout", pdf, "-"}), {"RECEIPT", "C0000021", "Received from", "Baker, Susan", "121 Main Street",
                                     "NONE", "31.25", "Amount due", "$31.25", "Total paid", "$31.25", "1021"});
}

TEST_F(CrReceiptPrinting, WithoutAReceiptPrinterThePrintDialogChoosesThePrinter)
{
    qortest::UserWithRights clerk(db, "clerk", {"cr_print_receipts"});
    TCRUserOption::WriteReceiptPrinter("");
    // Set inside the step and checked after the run, so the test also fails when no dialog opens
    // at all.
    bool printDialog = false;
    presenter.QueueDialog([&](QDialog& dialog) {
        printDialog = dynamic_cast<TQorReportPrintDialog*>(&dialog) != nullptr;
        // Accepted without changing the request; the output still lands in the PDF because of the
        // file set in SetUp.
        dialog.accept();
    });
    PrintReceiptWithPreferredTemplate(22, 1);
    EXPECT_TRUE(printDialog);
    EXPECT_TRUE(presenter.Messages.empty());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The printed number is a prefix and the receipt number padded to seven digits: 22 becomes
    // "T0000022".
    qortest::ExpectInOrder(qortest::RunTool("pdftotext", {"-layout", pdf, "-"}), {"T0000022", "Cole Hardware", "$32.25"});
}

}  // namespace
}  // namespace crtest
