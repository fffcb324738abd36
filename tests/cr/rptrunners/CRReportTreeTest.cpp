// Every receipt report and code listing from the report tree, as the user
// runs it: the standard template chosen in the selection dialog, its filter
// answered, the preview printed to a PDF file, then the template opened in
// the designer. The runners are the registered ones, found by the template's
// key.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "CRCodeReportFilterFrms.h"
#include "CRCodeReportRunners.h"
#include "CRReceiptFilterFrm.h"
#include "QorListBoxFilterFrame.h"
#include "CRReportSelectionFrm.h"
#include "CRRptReceiptsExec.h"
#include "CrRptRunnersTestDb.h"
#include "IncCombo.h"
#include "QorFormCore.h"
#include "QorReportDesigner.h"
#include "QorReportDispatch.h"
#include "QorReportPreview.h"
#include "QorReportPrintDialog.h"
#include "QorReportTemplates.h"
#include "ReportSetupEnvironment.h"
#include "RightsTestDb.h"

namespace fs = std::filesystem;
using namespace qor::reports;

namespace crtest {
namespace {

std::string treeText(const std::string& pdf)
{
    std::string output;
    if (FILE* pipe = ::popen(("pdftotext -layout " + pdf + " -").c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
        ::pclose(pipe);
    }
    return output;
}

class CrReportTree : public CrRptRunnersDb {
protected:
    void SetUp() override
    {
        CrRptRunnersDb::SetUp();
        if (HasFatalFailure()) return;
        for (const char* folder : {"receiptrpts", "receiptfrms", "codes"})
            fs::copy(std::string(QOR_STANDARD_REPORTS) + "/" + folder, env.Standard + folder,
                     fs::copy_options::recursive);
        Exec("insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, QUICK_CODE_DESCR_UPPER, "
             "ACTIVE_YN) values (1, 5, 'Water bill', 'WATER BILL', 'y')");
        Exec("insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, CR_TRANSACTION_CODE_ID) "
             "values (1, 1, 13)");
        Exec("insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN) values (1, "
             "'Abbott Farms', 'ABBOTT FARMS', 'y')");
        RegisterCRReceiptReportRunners();
        RegisterCodeReportRunners();
    }
    void TearDown() override
    {
        for (const std::string& key : RegisteredReportRunnerKeys()) UnregisterReportRunner(key);
        CrRptRunnersDb::TearDown();
    }

    // The template chosen in the selection dialog: its node selected, OK.
    std::string Choose(const std::string& file)
    {
        presenter.QueueDialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<TCRReportSelectionForm&>(dialog);
            TQorFormCore::Of(&dialog)->RunPendingStartup();
            form.btnExpandAllClick();
            std::string path;
            for (int i = 0; i < form.shAllReports.count(); ++i)
                if (form.shAllReports.valueFromIndex(i) == file) path = form.shAllReports.nameAt(i);
            ASSERT_FALSE(path.empty()) << file << " is not in the tree";
            for (QTreeWidgetItemIterator it(form.tvReports()); *it; ++it)
                if (form.NodePathOf(*it) == path) form.tvReports()->setCurrentItem(*it);
            ASSERT_EQ(form.ChosenReportFile, file);
            TQorScriptedDialogPresenter::ClickButton(dialog, "btnOK");
        });
        std::string chosen;
        EXPECT_TRUE(ChooseReport("Receiptrpts", false, chosen));
        return chosen;
    }

    qortest::ReportSetupEnvironment env;
};

// The filter forms' answers: the form's start-up, the choices, OK.
using TreeFilter = std::function<void(QDialog&)>;

void treeOk(QDialog& dialog)
{
    if (TQorFormCore* core = TQorFormCore::Of(&dialog)) core->RunPendingStartup();
    TQorScriptedDialogPresenter::ClickButton(dialog, "OKButton");
}

// Receipts 20 to 22 only.
void treeReceipts(QDialog& dialog)
{
    auto& form = dynamic_cast<TCRReceiptFilterForm&>(dialog);
    form.FormCore().RunPendingStartup();
    form.edtBeginReceiptNbr()->setText("20");
    dialog.findChild<QLineEdit*>("edtEndReceiptNbr")->setText("22");
    form.OKButton()->click();
}

// The user's department (Clerk, preset) and Parks.
void treeClerkAndParks(QDialog& dialog)
{
    auto& form = dynamic_cast<TCRReceiptFilterForm&>(dialog);
    form.FormCore().RunPendingStartup();
    form.frameDepartments()->CheckKeys("7");
    form.OKButton()->click();
}

// Every row, active or not.
void treeAllCodes(QDialog& dialog)
{
    auto& form = dynamic_cast<TCRCodeTableFilterForm&>(dialog);
    form.rbAllTypes()->setChecked(true);
    TQorScriptedDialogPresenter::ClickButton(dialog, "OKButton");
}

TEST_F(CrReportTree, EveryReportPreviewsPrintsAndDesignsFromTheTree)
{
    qortest::UserWithRights printer(db, "printer", {"cr_print_receipts"});
    struct Case {
        const char* key;
        const char* file;  // below the standard folder
        TreeFilter filter;
        std::vector<std::string> printed;  // in this order
    };
    const Case cases[] = {
        // The filters preset the user's department, Clerk: of receipts 20
        // to 22 only 21.
        {"CR_RPT_RECEIPT_EXEC", "receiptrpts/ReceiptsByDept.rtm", treeReceipts,
         {"Receipts by Department", "0000020 to 0000022", "Clerk", "C0000021", "Baker, Susan", "31.25",
          "1 receipts"}},
        {"CR_RPT_RCPTFORMS_EXEC", "receiptfrms/Receipt.rtm", treeReceipts,
         {"RECEIPT", "C0000021", "Baker, Susan", "$31.25", "1021"}},
        {"CR_RPT_VOIDEDRCPTS_EXEC", "receiptrpts/VoidedReceipts.rtm", treeClerkAndParks,
         {"Voided Receipts", "P0000061", "Fischer Homes", "P0000008", "Voided by", "-18.25"}},
        {"CR_RPT_RETURNEDRCPTS_EXEC", "receiptrpts/ReturnedReceipts.rtm", treeOk,
         {"Returned Receipts", "C0000062", "Cole Hardware", "C0000012", "NSF check", "-22.25"}},
        {"CR_RPT_LEDGERDIST_EXEC", "receiptrpts/LedgerDist.rtm", treeOk,
         {"Ledger Distribution", "100-000-10100.000", "Report total"}},
        {"CR_RPT_CUSTOMERS_EXEC", "codes/Customers.rtm", treeOk, {"Abbott Farms"}},
        {"CR_RPT_REPORTINGCAT_EXEC", "codes/ReportingCats.rtm", treeAllCodes, {"Fees"}},
        {"CR_RPT_PAYMENTTYPES_EXEC", "codes/PaymentTypes.rtm", treeAllCodes, {"Cash", "Check", "Visa"}},
        {"CR_RPT_DEPARTMENTS_EXEC", "codes/Departments.rtm", treeAllCodes, {"Clerk", "Parks", "Treasurer"}},
        {"CR_RPT_SUMMARYCODES_EXEC", "codes/SummaryCodes.rtm", treeAllCodes, {"FINES", "SEWER", "WATER"}},
        {"BB_RPT_BANKS_EXEC", "codes/Banks.rtm", treeOk, {"First National"}},
        {"CR_RPT_QUICKCODES_EXEC", "codes/QuickCodes.rtm", treeOk, {"Clerk", "Water bill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string file = env.Standard + c.file;
        ASSERT_EQ(ReportTemplateSetting(file, "RTMDMNAME").rfind(c.key, 0), 0u);
        ASSERT_TRUE(FindReportRunner(c.key)) << "no runner registered";
        ASSERT_EQ(Choose(file), file);

        // Preview, the preview's Print button, the print dialog to a PDF.
        const std::string pdf = dir.file(std::string(c.key) + ".pdf");
        bool previewed = false;
        presenter.QueueDialog(c.filter);
        presenter.QueueDialog([&](QDialog& dialog) {
            previewed = dynamic_cast<TQorReportPreviewForm*>(&dialog) != nullptr;
            ASSERT_TRUE(previewed) << dialog.metaObject()->className();
            presenter.QueueDialog([&](QDialog& print) {
                auto& form = dynamic_cast<TQorReportPrintDialog&>(print);
                TQorPrintRequest request = form.request();
                request.toFile = true;
                request.device = "Portable Document Format (PDF)";
                request.fileName = pdf;
                form.setRequest(request);
                form.accept();
            });
            TQorScriptedDialogPresenter::ClickButton(dialog, "btnPrint");
            dialog.reject();
        });
        RunReportFile(file, "VIEW", false, false);
        EXPECT_TRUE(previewed);
        ASSERT_TRUE(fs::exists(pdf)) << "nothing printed";
        const std::string text = treeText(pdf);
        size_t at = 0;
        for (const std::string& item : c.printed) {
            const size_t found = text.find(item, at);
            EXPECT_NE(found, std::string::npos) << item << "\n" << text;
            if (found != std::string::npos) at = found + item.size();
        }

        // The designer opens the same template.
        bool designed = false;
        presenter.QueueDialog(c.filter);
        presenter.QueueDialog([&](QDialog& dialog) {
            auto* designer = dynamic_cast<TQorReportDesignerForm*>(&dialog);
            ASSERT_NE(designer, nullptr) << dialog.metaObject()->className();
            designed = designer->FileName() == file;
            dialog.reject();
        });
        RunReportFile(file, "EDIT", false, false);
        EXPECT_TRUE(designed);
        EXPECT_EQ(presenter.Unanswered, 0);
        EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
        presenter.Messages.clear();
    }
}

}  // namespace
}  // namespace crtest
