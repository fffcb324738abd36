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
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <functional>

#include "CRCodeReportFilterFrms.h"
#include "CRCodeReportRunners.h"
#include "CRFilterDialogs.h"
#include "CRMRWSearchCriteria.h"
#include "CRReceiptFilterFrm.h"
#include "CRRptReceiptsExec.h"
#include "CrReportTreeRun.h"
#include "CrRptRunnersTestDb.h"
#include "IncCombo.h"
#include "QORComboBox.h"
#include "QorFormCore.h"
#include "QorListBoxFilterFrame.h"
#include "QorReportDispatch.h"
#include "QorReportTemplates.h"
#include "ReportFixture.h"
#include "ReportSetupEnvironment.h"
#include "RightsTestDb.h"

namespace fs = std::filesystem;
using namespace qor::reports;

namespace crtest {
namespace {

class CrReportTree : public CrRptRunnersDb {
protected:
    void SetUp() override
    {
        CrRptRunnersDb::SetUp();
        if (HasFatalFailure()) return;
        for (const char* folder : {"receiptrpts", "receiptfrms", "codes"})
            fs::copy(std::string(QOR_STANDARD_REPORTS) + "/" + folder, env.Standard + folder,
                     fs::copy_options::recursive);
        Exec(
            "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, QUICK_CODE_DESCR_UPPER, "
            "ACTIVE_YN) values (1, 5, 'Water bill', 'WATER BILL', 'y')");
        Exec(
            "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, CR_TRANSACTION_CODE_ID) "
            "values (1, 1, 13)");
        Exec(
            "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN) values (1, "
            "'Abbott Farms', 'ABBOTT FARMS', 'y')");
        RegisterCRReceiptReportRunners();
        RegisterCodeReportRunners();
    }
    void TearDown() override
    {
        for (const std::string& key : RegisteredReportRunnerKeys()) UnregisterReportRunner(key);
        CrRptRunnersDb::TearDown();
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
        {"CR_RPT_RECEIPT_EXEC",
         "receiptrpts/ReceiptsByDept.rtm",
         treeReceipts,
         {"Receipts by Department", "0000020 to 0000022", "Clerk", "C0000021", "Baker, Susan", "31.25", "1 receipts"}},
        {"CR_RPT_RCPTFORMS_EXEC",
         "receiptfrms/Receipt.rtm",
         treeReceipts,
         {"RECEIPT", "C0000021", "Baker, Susan", "$31.25", "1021"}},
        {"CR_RPT_VOIDEDRCPTS_EXEC",
         "receiptrpts/VoidedReceipts.rtm",
         treeClerkAndParks,
         {"Voided Receipts", "P0000061", "Fischer Homes", "P0000008", "Voided by", "-18.25"}},
        {"CR_RPT_RETURNEDRCPTS_EXEC",
         "receiptrpts/ReturnedReceipts.rtm",
         treeOk,
         {"Returned Receipts", "C0000062", "Cole Hardware", "C0000012", "NSF check", "-22.25"}},
        {"CR_RPT_LEDGERDIST_EXEC",
         "receiptrpts/LedgerDist.rtm",
         treeOk,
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
        ASSERT_EQ(ChooseFromReportTree(presenter, "Receiptrpts", file), file);

        // Preview, the preview's Print button, the print dialog to a PDF.
        const std::string pdf = dir.file(std::string(c.key) + ".pdf");
        EXPECT_TRUE(PreviewAndPrintFromTree(presenter, file, c.filter, pdf));
        ASSERT_TRUE(fs::exists(pdf)) << "nothing printed";
        qortest::ExpectInOrder(qortest::RunTool("pdftotext", {"-layout", pdf, "-"}), c.printed);

        // The designer opens the same template.
        EXPECT_TRUE(DesignFromTree(presenter, file, c.filter));
        EXPECT_EQ(presenter.Unanswered, 0);
        EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
        presenter.Messages.clear();
    }
}

// A filter saved in Manage Receipts' advanced search (no Order page there,
// so it holds the order Receipt Number) is offered in the receipts reports'
// filter box and picked there: the report's first level stays the
// department, locked, and each department prints as one group.
TEST_F(CrReportTree, AFilterSavedInManageReceiptsKeepsEachReceiptsReportByDepartment)
{
    const std::string name = "Clerk and Parks";
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRReceiptFilterForm&>(dialog);
        form.FormCore().RunPendingStartup();
        EXPECT_FALSE(form.FilterPageControl()->isTabVisible(form.FilterPageControl()->indexOf(form.OrderTabSheet())));
        EXPECT_EQ(form.SortByIncCombo(1)->Text(), "Receipt Number");
        form.frameDepartments()->CheckKeys("7");
        presenter.QueueAnswer(mrOk);
        form.FilterComboBox()->setEditText(QString::fromStdString(name));
        form.SaveFilterButton()->click();
        form.OKButton()->click();
    });
    TCRMRWSearchCriteria criteria;
    ASSERT_TRUE(RunReceiptsWindowFilter(criteria, 0, TCrReceiptStatusEnum::esAll));
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "Filter was successfully saved.");
    presenter.Messages.clear();

    std::string first;
    bool firstLocked = false;
    const TreeFilter pickSaved = [&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRReceiptFilterForm&>(dialog);
        form.FormCore().RunPendingStartup();
        QComboBox& filters = *form.FilterComboBox();
        const int saved = filters.findText(QString::fromStdString(name));
        ASSERT_GE(saved, 1);
        {
            const QSignalBlocker blocker(filters);
            filters.setCurrentIndex(saved - 1);
        }
        QTest::keyClick(&filters, Qt::Key_Down);
        first = form.SortByIncCombo(1)->Text();
        firstLocked = form.SortByIncCombo(1)->ComboReadOnly();
        form.OKButton()->click();
    };
    for (const char* report : {"ReceiptsByDept", "ReceiptsByPayer", "ReceiptsByDate", "NotDeposited"}) {
        SCOPED_TRACE(report);
        first.clear();
        const std::string pdf = dir.file(std::string(report) + "-saved.pdf");
        ASSERT_TRUE(
            PreviewAndPrintFromTree(presenter, env.Standard + "receiptrpts/" + report + ".rtm", pickSaved, pdf));
        EXPECT_EQ(first, "Department Name");
        EXPECT_TRUE(firstLocked);
        const std::string text = qortest::RunTool("pdftotext", {"-layout", pdf, "-"});
        qortest::ExpectInOrder(text, {"Order By:", "Department Name,"});
        // The receipts of both departments interleave by number: one group
        // each, with every receipt of it.
        int groups = 0;
        for (size_t at = text.find("Department total"); at != std::string::npos;
             at = text.find("Department total", at + 1))
            ++groups;
        EXPECT_EQ(groups, 2) << text;
        qortest::ExpectInOrder(text, {"Department total", "Clerk", "812.75", "Department total", "Parks", "796.75",
                                      "Report total", "1,609.50"});
        EXPECT_EQ(presenter.Unanswered, 0);
        EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
    }
}

}  // namespace
}  // namespace crtest
