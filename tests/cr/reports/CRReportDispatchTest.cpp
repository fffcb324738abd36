// Report dispatch with fixture runners registered under the runner keys:
// the template's key and options reach the runner, unknown keys run
// nothing, the endorsement refuses a preview from the tree; the fixed
// documents find the user's preferred template in the metadata database
// with the defaults and messages of each document.
#include "CRReportDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorRapFunctions.h"
#include "QorReportDispatch.h"
#include "QorScriptedDialogPresenter.h"
#include "QorSysPrefReportCopyFrm.h"
#include "ReportSetupEnvironment.h"

using namespace qor::reports;

namespace {

// What the fixture runners were asked, in order.
std::vector<std::string>& dispatchLog()
{
    // Created on first use and shared by the runners and every test in this file, so the fixture
    // constructor has to empty it.
    static std::vector<std::string> log;
    return log;
}

struct DispatchFixtureRunner {
    explicit DispatchFixtureRunner(std::string file) : TemplateFile(std::move(file))
    {
        dispatchLog().push_back("create " + TemplateFile.substr(TemplateFile.rfind('/') + 1));
    }
    ~DispatchFixtureRunner() { dispatchLog().push_back("free"); }
    void SetAllowAutoSearch(bool value)
    {
        dispatchLog().push_back(std::string("autosearch ") + (value ? "on" : "off"));
    }
    void SetExtraOptions(const std::string& options) { dispatchLog().push_back("options " + options); }
    // Logs the two flags as they stand at this moment, which shows that dispatch set them before
    // asking for the criteria. The result decides whether Preview or Design follows.
    bool TakeFilterChoices()
    {
        dispatchLog().push_back(std::string("filter skip=") + (SkipFilterForm ? "1" : "0") +
                                " direct=" + (PrintDirect ? "1" : "0"));
        return Accept;
    }
    void Preview() { dispatchLog().push_back("preview"); }
    void Design() { dispatchLog().push_back("design"); }

    std::string TemplateFile;
    bool PrintDirect = false;
    bool SkipFilterForm = false;
    // Static because dispatch owns the instance; a test sets the answer here before the runner
    // exists. The fixture constructor sets it back to true.
    static inline bool Accept = true;
};

// Fixture that fills two separate registries: runner classes for reports started from a template
// file, and callbacks for the fixed documents. Both write to dispatchLog, so a test checks one
// ordered list whichever way a report was started.
class ReportDispatch : public ::testing::Test {
protected:
    ReportDispatch()
    {
        dispatchLog().clear();
        DispatchFixtureRunner::Accept = true;
        // CR_RPT_RECEIPT_EXEC is registered here and again among the fixed documents below; the
        // entry point called decides which of the two runs.
        for (const char* key : {"CR_RPT_RECEIPT_EXEC", kCheckEndorsementRunnerKey})
            RegisterReportRunnerClass<DispatchFixtureRunner>(key);
        // The callback copies the key pointer, which stays valid after the loop because it points
        // to a string literal.
        for (const char* key : {"CR_RPT_RECEIPT_EXEC", "CR_RPT_RCPTFORMS_EXEC", "CR_RPT_DEPOSITSLIP_EXEC",
                                "CR_RPT_TRANSMITTAL_EXEC", "CR_RPT_CHECKENDORSEMENT_EXEC", "CR_RPT_BANKREC_EXEC"})
            RegisterFixedDocumentRunner(key, [key](const std::string& file, const TCRFixedDocumentCall& call) {
                // An entry reads like "CR_RPT_RECEIPT_EXEC PrintForReceipt Plain.rtm r8 d0 c1
                // receipt-printer". Printer marks and the condition are added only when set, so an
                // entry without them also proves that they were not passed.
                dispatchLog().push_back(std::string(key) + " " + call.Operation + " " +
                                        file.substr(file.rfind('/') + 1) + " r" + std::to_string(call.ReceiptKey) +
                                        " d" + std::to_string(call.DepositKey) + " c" + std::to_string(call.Copies) +
                                        (call.UseReceiptPrinter ? " receipt-printer" : "") +
                                        (call.UseEndorsementPrinter ? " endorsement-printer" : "") +
                                        (call.Condition.empty() ? "" : " " + call.Condition));
                return true;
            });
    }
    ~ReportDispatch() override
    {
        // Works from the registered keys rather than a fixed list, so runners that a test added
        // are removed as well.
        for (const std::string& key : RegisteredReportRunnerKeys()) UnregisterReportRunner(key);
        for (const char* key : {"CR_RPT_RECEIPT_EXEC", "CR_RPT_RCPTFORMS_EXEC", "CR_RPT_DEPOSITSLIP_EXEC",
                                "CR_RPT_TRANSMITTAL_EXEC", "CR_RPT_CHECKENDORSEMENT_EXEC", "CR_RPT_BANKREC_EXEC"})
            UnregisterFixedDocumentRunner(key);
    }
    // Stores the path as the first entry of the section, the place from which the fixed documents
    // take the user's preferred template.
    void prefer(const std::string& section, const std::string& stored)
    {
        UserOptionsService().OptionFile().WriteString(section, "Reports1", stored);
    }
    // Returns the exception text, or "(nothing)" when the call returns normally, so a missing
    // exception shows up as a plain text mismatch in the comparison.
    std::string raised(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(nothing)";
    }

    qortest::ReportSetupEnvironment env;
    TQorScriptedDialogPresenter presenter;
    // Refers to presenter and therefore has to be declared after it.
    TScopedDialogPresenter scoped{presenter};
};

// Follows one template through the whole life of its runner: created, set up, asked for criteria,
// run and freed, for VIEW, EDIT and cancelled criteria.
TEST_F(ReportDispatch, TheTemplatesKeyMakesItsRunnerWhichRunsAndIsFreed)
{
    const std::string file = env.Standard + "receiptrpts/Receipts.rtm";
    // The part before the first & picks the runner. The rest goes to it as options, with %20
    // decoded and letters raised to upper case: NoDeposit&By%20Date arrives as NODEPOSIT&BY DATE.
    qortest::writeReportTemplate(file, "Receipts", "CR_RPT_RECEIPT_EXEC&NoDeposit&By%20Date");
    // Starts at a value other than 0 so that the reset done by the run can be seen.
    RapSharedState().NotationAskCount = 4;
    RunReportFile(file, "VIEW", true, true);
    EXPECT_EQ(RapSharedState().NotationAskCount, 0);
    EXPECT_EQ(dispatchLog(),
              (std::vector<std::string>{"create Receipts.rtm", "autosearch off", "options NODEPOSIT&BY DATE",
                                        "filter skip=1 direct=1", "preview", "free"}));

    dispatchLog().clear();
    // EDIT ends in design instead of preview, and with both flags false the auto search call is
    // not made at all.
    RunReportFile(file, "EDIT", false, false);
    EXPECT_EQ(dispatchLog(), (std::vector<std::string>{"create Receipts.rtm", "options NODEPOSIT&BY DATE",
                                                       "filter skip=0 direct=0", "design", "free"}));

    // Cancelled criteria: neither preview nor designer, the runner still freed.
    dispatchLog().clear();
    DispatchFixtureRunner::Accept = false;
    RunReportFile(file, "VIEW", false, false);
    EXPECT_EQ(dispatchLog().back(), "free");
    EXPECT_EQ(std::count(dispatchLog().begin(), dispatchLog().end(), "preview"), 0);
}

// Dispatch passes silently over a key it cannot match: no runner is created and no dialog appears.
TEST_F(ReportDispatch, NoKeyAnUnknownKeyOrTheWrongCaseRunNothing)
{
    const std::vector<std::string> keys{"", "CR_RPT_NOSUCH_EXEC", "cr_rpt_receipt_exec_x"};
    for (const std::string& key : keys) {
        const std::string file = env.Standard + "t.rtm";
        qortest::writeReportTemplate(file, "T", key);
        RunReportFile(file, "VIEW", false, false);
        EXPECT_TRUE(dispatchLog().empty()) << key;
    }
    // Names the runner directly, without a template. The key differs from a registered one only in
    // case, so the empty log shows that matching is case sensitive.
    RunReportByDataModuleName("cr_rpt_receipt_exec", "x.rtm", "VIEW", false, false, "");
    EXPECT_TRUE(dispatchLog().empty());
    EXPECT_TRUE(presenter.Messages.empty());
}

// The refusal depends on the mode, not on the key alone: the same template is turned away for VIEW
// and opens in the designer for EDIT.
TEST_F(ReportDispatch, AnEndorsementIsDesignedButNotViewedFromTheTree)
{
    const std::string file = env.Standard + "receiptfrms/Endorse.rtm";
    qortest::writeReportTemplate(file, "Endorsement", kCheckEndorsementRunnerKey);
    presenter.QueueAnswer(mrOk);
    RunReportFile(file, "VIEW", false, false);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "A check endorsement must be done from the Manage Receipts task.");
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);
    // Not even a create entry, so the refusal comes before the runner is made.
    EXPECT_TRUE(dispatchLog().empty());
    RunReportFile(file, "EDIT", false, false);
    // The last entry is "free", so the action stands one before it.
    EXPECT_EQ(dispatchLog().at(dispatchLog().size() - 2), "design");
}

// Runs each fixed document once or twice and compares the full log at the end, so the order of the
// calls below must match the order of the expected entries.
TEST_F(ReportDispatch, FixedDocumentsUseThePreferredTemplateOrTheirDefault)
{
    qortest::writeReportTemplate(env.Standard + "receiptfrms/Forms.rtm", "Forms", "CR_RPT_RCPTFORMS_EXEC");
    qortest::writeReportTemplate(env.Custom + "mine/Plain.rtm", "Plain", "CR_RPT_RECEIPT_EXEC");
    // No key is given for the templates from here on, yet each document still reaches its own
    // runner in the expected log.
    qortest::writeReportTemplate(env.Standard + "receiptfrms/DepositSlip.rtm", "Deposit Slip");
    qortest::writeReportTemplate(env.Standard + "deposits/TransmittalReport.rtm", "Transmittal");
    qortest::writeReportTemplate(env.Standard + "deposits/TransmittalReceipt.rtm", "Transmittal Receipt");
    qortest::writeReportTemplate(env.Standard + "receiptrpts/RcptExpt.rtm", "Exceptions");
    qortest::writeReportTemplate(env.Custom + "Bank.rtm", "Bank Rec");

    // A standard stored path lies below the reports root, any other below
    // the custom folder; the runner key picks the receipt forms runner.
    prefer("Print Receipts", "standard\\receiptfrms\\Forms.rtm");
    // The stored path uses backslashes and still leads to Forms.rtm, and the key inside that
    // template sends the receipt to CR_RPT_RCPTFORMS_EXEC.
    PrintReceiptWithPreferredTemplate(7, 2);
    prefer("Print Receipts", "mine/Plain.rtm");
    PrintReceiptWithPreferredTemplate(8, 1);
    // No preference is stored for the deposit slip, so it uses the default, DepositSlip.rtm below
    // standard/receiptfrms.
    PrintDepositSlip(3, "First Bank", "10", "0710", "1234");
    ShowTransmittalReport(4);
    prefer("Print BankRec", "Bank.rtm");
    // Set to true beforehand so that the check after the report proves it was cleared.
    RapSharedState().ReuseNotation = true;
    ShowBankRecReport(5, "VIEW");
    EXPECT_FALSE(RapSharedState().ReuseNotation);
    // EDIT changes only the operation, from PreviewForReconciliation to DesignForReconciliation;
    // the template and runner stay the same.
    ShowBankRecReport(5, "EDIT");
    // Shares the runner of the transmittal report; the two differ in the template file.
    ShowTransmittalReceipt(6);
    // Runs under the receipt runner's key, and the condition reaches it unchanged at the end of
    // the entry.
    EXPECT_TRUE(ShowReceiptExceptionReport("RCPT_STATUS = 'V'"));
    EXPECT_EQ(dispatchLog(), (std::vector<std::string>{
                                 "CR_RPT_RCPTFORMS_EXEC PrintForReceipt Forms.rtm r7 d0 c2 receipt-printer",
                                 "CR_RPT_RECEIPT_EXEC PrintForReceipt Plain.rtm r8 d0 c1 receipt-printer",
                                 "CR_RPT_DEPOSITSLIP_EXEC PrintForDeposit DepositSlip.rtm r0 d3 c1",
                                 "CR_RPT_TRANSMITTAL_EXEC PrintForDeposit TransmittalReport.rtm r0 d4 c1",
                                 "CR_RPT_BANKREC_EXEC PreviewForReconciliation Bank.rtm r0 d0 c1",
                                 "CR_RPT_BANKREC_EXEC DesignForReconciliation Bank.rtm r0 d0 c1",
                                 "CR_RPT_TRANSMITTAL_EXEC PrintForDeposit TransmittalReceipt.rtm r0 d6 c1",
                                 "CR_RPT_RECEIPT_EXEC RunExceptionReport RcptExpt.rtm r0 d0 c1 RCPT_STATUS = 'V'"}));
}

// Separates two failures: no template chosen, which asks the user to select one, and a chosen or
// default template whose file does not exist, which names the full path that was tried.
TEST_F(ReportDispatch, FixedDocumentsRaiseTheirMessages)
{
    EXPECT_EQ(raised([] { PrintReceiptWithPreferredTemplate(1, 1); }),
              "You must select the type of receipt to print from preferences before you may print a receipt.");
    EXPECT_EQ(raised([] { PrintCheckEndorsement(1); }),
              "You must select the type of check endorsement to print from preferences before you may print a "
              "check endorsement.");
    EXPECT_EQ(raised([] { ShowBankRecReport(1, "VIEW"); }),
              "You must select the type of bank reconciliation report to print from preferences before you may "
              "print the bank reconciliation report..");
    // With a preference now stored, the same call gets past the first message and fails on the
    // file instead.
    prefer("Print Receipts", "gone.rtm");
    EXPECT_EQ(raised([] { PrintReceiptWithPreferredTemplate(1, 1); }),
              "Unable to find the receipt file " + env.Custom + "gone.rtm.");
    // Deposit slip and transmittal fall back on their defaults.
    EXPECT_EQ(raised([] { PrintDepositSlip(1, "", "", "", ""); }),
              "Unable to find the file " + env.Root + "standard/receiptfrms/DepositSlip.rtm.");
    EXPECT_EQ(raised([] { ShowTransmittalReport(1); }),
              "Unable to find the file " + env.Root + "standard/deposits/TransmittalReport.rtm.");
    EXPECT_EQ(raised([] { ShowReceiptExceptionReport("1=1"); }),
              "Unable to find the report file " + env.Root + "standard/receiptrpts/RcptExpt.rtm.");
    // Every failure above came before a runner was called.
    EXPECT_TRUE(dispatchLog().empty());
}

// Looks up by name what RegisterCRReportEntryPoints registers, and runs a report through the entry
// found, as a caller without a direct link to the dispatch code would.
TEST_F(ReportDispatch, TheMainWindowFindsTheEntryPointsByName)
{
    RegisterCRReportEntryPoints();
    EXPECT_TRUE(static_cast<bool>(FindEntryPoint<TChooseReportEntry>(kChooseReportEntry)));
    auto run = FindEntryPoint<TRunReportFileEntry>(kRunReportFileEntry);
    // The entry is called below, so the test stops here if it was not found.
    ASSERT_TRUE(static_cast<bool>(run));
    const std::string file = env.Standard + "R.rtm";
    qortest::writeReportTemplate(file, "R", "CR_RPT_RECEIPT_EXEC");
    run(file, "VIEW", false, false);
    EXPECT_EQ(dispatchLog().at(dispatchLog().size() - 2), "preview");
    EXPECT_NE(FindFormClass("TCRReportSelectionForm"), nullptr);
    const TQorFormClass* copy = FindFormClass("TQorSysPrefReportCopyForm");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsPreferencePanel);
    // Without a security module no right is held: neither panel is offered.
    TQorSysPrefReportCopyForm::SetPanelPermitted(true);
    // The copy panel was permitted just before, so the refusal checked next must come from this
    // call.
    ApplyReportPanelRights();
    EXPECT_FALSE(FormClassPermits("TQorSysPrefReportCopyForm"));
    EXPECT_FALSE(FormClassPermits("TQorReportPreferencesPanelForm"));
    // The fixture's destructor removes only runners, so the form classes and entry points are
    // taken out here to keep them from later tests.
    for (const char* name : {"TCRReportSelectionForm", "TQorSysPrefReportCopyForm", "TQorReportPreferencesPanelForm"})
        UnregisterFormClass(name);
    UnregisterEntryPoint(kChooseReportEntry);
    UnregisterEntryPoint(kRunReportFileEntry);
}

}  // namespace
