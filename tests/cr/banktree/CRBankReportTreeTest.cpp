// The bank-side reports from the report tree, as the user runs them: the
// standard template chosen in the selection dialog, its filter answered, the
// preview printed to a PDF file, then the template opened in the designer.
// The runners are the registered ones, found by the template's key. The
// database is the transmittal reports' one (deposit 900 of GEN beside the
// deposit run's transmittals), with a reconciliation of GEN for 12/31/2025
// and two reason codes.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BBBankAccountEntries.h"
#include "CRBankRecManager.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CRCMWFilterFrm.h"
#include "CRReasonCodeBusinessRules.h"
#include "CRRptBankRecExec.h"
#include "CRRptCashManagementExec.h"
#include "CRRptTranCodeExec.h"
#include "CRSmallFilterFrms.h"
#include "CRTransactionCodesFilterFrm.h"
#include "CrTransmittalTestDb.h"
#include "IncCombo.h"
#include "QorFormCore.h"
#include "QorRadioGroup.h"
#include "QorReportTemplates.h"
#include "QorScriptedDialogPresenter.h"
#include "CrReportTreeRun.h"
#include "ReportFixture.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace qor::reports;

namespace {

class CrBankReportTree : public crtest::CrTransmittalDb {
protected:
    void SetUp() override
    {
        RegisterCrBankRecClasses(storage);
        RegisterBankAccountEntryClass(storage);
        RegisterCrReasonCodeClass(storage);
        CrTransmittalDb::SetUp();
        if (HasFatalFailure()) return;
        for (const char* folder : {"bankrec", "deposits", "codes"})
            fs::copy(std::string(QOR_STANDARD_REPORTS) + "/" + folder, env->Standard + folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        TCRReasonCodeBusinessRules::AddReasonCode("Bank service charge", "", true, false, false, "", "");
        TCRReasonCodeBusinessRules::AddReasonCode("Interest earned", "", false, true, false, "", "");
        storage.ApplyUpdates();
        Reconcile();
        RegisterCRBankRecReportRunner();
        RegisterCRCashManagementReportRunner();
        RegisterCRCodeListReportRunners();
    }
    void TearDown() override
    {
        UnregisterFixedDocumentRunner("CR_RPT_BANKREC_EXEC");
        CrTransmittalDb::TearDown();
        UnregisterCrBankRecClasses(storage);
        storage.SetBbBankAccountEntriesClass(TDefaultBbBankAccountEntry::Class);
        storage.SetCrReasonCodesClass(TDefaultCrReasonCode::Class);
    }

    // GEN for 12/31/2025 from nothing to 80.00: deposit 900 cleared.
    void Reconcile()
    {
        TCRBankRecManager manager;
        manager.StartNew("GEN");
        TCRBankReconciliation& rec = *manager.Reconciliation();
        rec.SetStatementDate(qor::DateTime::fromDate(2025, 12, 31).days());
        rec.SetStartingBalance(crtest::CrMoney("0"));
        rec.SetEndingBalance(crtest::CrMoney("80.00"));
        manager.LoadCandidates();
        TCrBankRecDeposits& deposits = rec.CrBankRecDeposits();
        for (int i = 0; i < deposits.Count(); ++i)
            if (deposits.ModelAt(i)->DepositAmt() == crtest::CrMoney("80")) deposits.ModelAt(i)->SetSelectedYn("y");
        TCrBankRecGrid accounts;
        manager.FillAccountGrid(accounts);
        manager.ReadAccountGrid(accounts);
        manager.SaveReconciliation();
        manager.AbandonReconciliation();
    }
};

// The filter forms' answers: the form's start-up, the choices, OK.
using TreeFilter = std::function<void(QDialog&, int transmittal)>;

// GEN's only statement date.
void treeGenStatement(QDialog& dialog, int)
{
    auto& form = dynamic_cast<TCRBankRecReportFilterForm&>(dialog);
    form.FormCore().RunPendingStartup();
    form.cbBankAcntToReconcile()->SelectItem(form.cbBankAcntToReconcile()->IndexOfText("GEN"));
    form.BankAccountCloseUp();
    ASSERT_EQ(form.cbStatementDate()->Items().Count(), 1);
    form.cbStatementDate()->SelectItem(0);
    form.OKButton()->click();
}

// GEN's deposits, reconciled or not.
void treeGenDeposits(QDialog& dialog, int)
{
    auto& form = dynamic_cast<TCRCMWFilterForm&>(dialog);
    form.FormCore().RunPendingStartup();
    form.rgReconcile()->SetItemIndex(2);
    dialog.findChild<TIncCombo*>("cbBeginBankAcnt")->AssignText("GEN");
    dialog.findChild<TIncCombo*>("cbEndBankAcnt")->AssignText("GEN");
    TQorScriptedDialogPresenter::ClickButton(dialog, "OKButton");
}

// The codes from N to P.
void treeCodesNToP(QDialog& dialog, int)
{
    auto& form = dynamic_cast<TCRTransactionCodesFilterForm&>(dialog);
    form.FormCore().RunPendingStartup();
    form.edtBeginTranCode()->AssignText("n");
    form.edtEndTranCode()->AssignText("p");
    form.OKButton()->click();
}

// The reasons beginning with B.
void treeReasonsB(QDialog& dialog, int)
{
    auto& form = dynamic_cast<TCRReasonCodeFilterForm&>(dialog);
    form.FormCore().RunPendingStartup();
    form.cbBeginCode()->AssignText("b");
    form.cbEndCode()->AssignText("b");
    form.OKButton()->click();
}

// The transmittal of GEN.
void treeTransmittal(QDialog& dialog, int transmittal)
{
    auto& form = dynamic_cast<TCRTransmittalReportFilterForm&>(dialog);
    form.FormCore().RunPendingStartup();
    TIncCombo& combo = *form.cbTransmittal();
    for (int i = 0; i < combo.Items().Count(); ++i) {
        combo.SelectItem(i);
        if (combo.SelectedKey() == std::to_string(transmittal)) break;
    }
    ASSERT_EQ(combo.SelectedKey(), std::to_string(transmittal));
    form.OKButton()->click();
}

TEST_F(CrBankReportTree, EveryBankReportPreviewsPrintsAndDesignsFromTheTree)
{
    struct Case {
        const char* key;
        const char* file;  // below the standard folder
        TreeFilter filter;
        std::vector<std::string> printed;  // in this order
        std::vector<std::string> filteredOut;
    };
    const Case cases[] = {
        {"CR_RPT_BANKREC_EXEC", "bankrec/BankRec.rtm", treeGenStatement,
         {"Bank Reconciliation Report", "GEN", "12/31/2025", "1 Deposit (plus):", "80.00", "12/14/2025", "80.00"},
         {}},
        // The SEW transmittal's 60.50 is left out.
        {"CR_RPT_CASHMANAGE_EXEC", "deposits/CashManagement.rtm", treeGenDeposits,
         {"Cash Management Report", "12/12/2025", "GEN", "Transmittal", "95.00", "Abbott Farms", "900", "12/14/2025",
          "80.00", "2 deposits", "175.00"},
         {"60.50"}},
        {"CR_RPT_TRANCODE_EXEC", "codes/TransactionCodes.rtm", treeCodesNToP,
         {"Transaction Code Listing", "Clerk", "NONE", "PCT", "Total Listed:           2"},
         {"FLAT", "SPLIT"}},
        {"CR_RPT_REASONCODE_EXEC", "codes/ReasonCodes.rtm", treeReasonsB,
         {"Reason Code Listing", "Bank service charge", "Bank Debit", "Total Listed:           1"},
         {"Interest earned"}},
        // The GEN transmittal alone: O'Brien's SEW part went with the SEW one.
        {"CR_RPT_TRANSMITTAL_EXEC", "deposits/TransmittalReport.rtm", treeTransmittal,
         {"Transmittal Report", "Clerk of Courts", "12/12/2025", "100", "95.00", "$95.00"},
         {"60.50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string file = env->Standard + c.file;
        ASSERT_EQ(ReportTemplateSetting(file, "RTMDMNAME").rfind(c.key, 0), 0u);
        ASSERT_TRUE(FindReportRunner(c.key)) << "no runner registered";
        ASSERT_EQ(crtest::ChooseFromReportTree(presenter, "Deposits", file), file);
        const auto filter = [&](QDialog& dialog) { c.filter(dialog, transmittal); };

        // Preview, the preview's Print button, the print dialog to a PDF.
        const std::string pdf = dir.file(std::string(c.key) + ".pdf");
        EXPECT_TRUE(crtest::PreviewAndPrintFromTree(presenter, file, filter, pdf));
        ASSERT_TRUE(fs::exists(pdf)) << "nothing printed";
        const std::string text = qortest::RunTool("pdftotext", {"-layout", pdf, "-"});
        qortest::ExpectInOrder(text, c.printed);
        for (const std::string& item : c.filteredOut) EXPECT_EQ(text.find(item), std::string::npos) << item << "\n" << text;

        // The designer opens the same template.
        EXPECT_TRUE(crtest::DesignFromTree(presenter, file, filter));
        EXPECT_EQ(presenter.Unanswered, 0);
        EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
        presenter.Messages.clear();
    }
}

}  // namespace
