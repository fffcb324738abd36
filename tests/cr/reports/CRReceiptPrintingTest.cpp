// Printing a receipt after a save or as a reprint: the user's print option
// and number of copies decide, the receipt report runs through the preferred
// receipt template, and while no receipt runner is registered the user is
// told that printing is not available. A recording runner stands under the
// receipt report's key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRReceiptBusinessRules.h"
#include "CRReceiptUtils.h"
#include "CRReportDispatch.h"
#include "CRUserOption.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorScriptedDialogPresenter.h"
#include "QorTransactionDateRule.h"
#include "ReportSetupEnvironment.h"

namespace {

// Fixture that joins a preferred receipt template, receipt 77 with its business rules and a
// scripted dialog presenter. Tests call TCrReceiptUtils::PrintReceiptWithQuestion and then read
// two records: the runs in printed and the dialogs in presenter.Messages. The runner and the print
// hook outlive a single test, so the destructor removes both.
class ReceiptPrinting : public ::testing::Test {
protected:
    ReceiptPrinting()
    {
        qortest::writeReportTemplate(env.Custom + "receipts/Plain.rtm", "Plain", "CR_RPT_RECEIPT_EXEC");
        // The stored path is relative and matches the file just written below env.Custom, so the
        // lookup of the preferred template ends at Plain.rtm.
        UserOptionsService().OptionFile().WriteString("Print Receipts", "Reports1", "receipts/Plain.rtm");
        receipt.SetCrReceiptId(77);
        RegisterReceiptPrinting();
    }
    ~ReceiptPrinting() override
    {
        // The recorder holds a pointer to this fixture, so it must be gone from the registry
        // before the fixture is.
        UnregisterFixedDocumentRunner("CR_RPT_RECEIPT_EXEC");
        CrPrintReceiptHook() = nullptr;
    }
    // Kept out of the constructor so that a test can first run with no receipt runner registered.
    void RegisterRecorder()
    {
        RegisterFixedDocumentRunner(
            "CR_RPT_RECEIPT_EXEC", [this](const std::string& file, const TCRFixedDocumentCall& call) {
                // One entry per run, such as "PrintForReceipt Plain.rtm r77 c2": operation, file
                // name after the last slash, receipt key, copies.
                printed.push_back(call.Operation + " " + file.substr(file.rfind('/') + 1) + " r" +
                                  std::to_string(call.ReceiptKey) + " c" + std::to_string(call.Copies));
                return true;
            });
    }

    qortest::ReportSetupEnvironment env;
    TQorScriptedDialogPresenter presenter;
    // Declared after presenter, which it refers to, so it is destroyed first.
    TScopedDialogPresenter scoped{presenter};
    TCRReceipt receipt;
    TCRReceiptBusinessRules rules{receipt};
    std::vector<std::string> printed;
};

// Runs a table of option, after-save flag, answer and copies. Only mrNo declines the question, so
// a dialog closed with mrCancel still prints, and a stored count of 0 comes out as one copy.
TEST_F(ReceiptPrinting, TheOptionDecidesAfterASaveAndAReprintAlwaysPrints)
{
    RegisterRecorder();
    struct Case {
        const char* what;
        TCrPrintReceiptOption option;
        bool afterSave;
        int answer;  // queued answer to the question (0: none expected)
        int copies;
        const char* expected;  // "" prints nothing
    };
    const Case cases[] = {
        {"ask, Yes", TCrPrintReceiptOption::proAsk, true, mrYes, 2, "PrintForReceipt Plain.rtm r77 c2"},
        {"ask, No", TCrPrintReceiptOption::proAsk, true, mrNo, 2, ""},
        {"ask, closed (not No)", TCrPrintReceiptOption::proAsk, true, mrCancel, 1, "PrintForReceipt Plain.rtm r77 c1"},
        {"always", TCrPrintReceiptOption::proAlways, true, 0, 3, "PrintForReceipt Plain.rtm r77 c3"},
        {"never", TCrPrintReceiptOption::proNever, true, 0, 3, ""},
        {"reprint under never", TCrPrintReceiptOption::proNever, false, 0, 1, "PrintForReceipt Plain.rtm r77 c1"},
        {"reprint under ask asks nothing", TCrPrintReceiptOption::proAsk, false, 0, 2,
         "PrintForReceipt Plain.rtm r77 c2"},
        {"no copies still prints one", TCrPrintReceiptOption::proAlways, true, 0, 0,
         "PrintForReceipt Plain.rtm r77 c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both records are emptied for each case, because the checks below compare their whole
        // content.
        printed.clear();
        presenter.Messages.clear();
        TCRUserOption::WritePrintReceiptOption(c.option);
        TCRUserOption::WriteReceiptCopies(c.copies);
        if (c.answer) presenter.QueueAnswer(c.answer);
        TCrReceiptUtils::PrintReceiptWithQuestion(&rules, c.afterSave);
        // An empty expected text has to become an empty list, not a list holding one empty string.
        EXPECT_EQ(std::string(c.expected).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected},
                  printed);
        // Asserted rather than expected, since Messages[0] is read next and must exist.
        ASSERT_EQ(c.answer ? 1u : 0u, presenter.Messages.size());
        if (c.answer) {
            EXPECT_EQ(kCrPrintReceiptQuestion, presenter.Messages[0].Text);
            EXPECT_EQ((TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}), presenter.Messages[0].Buttons);
        }
    }
    EXPECT_EQ(0, presenter.Unanswered);
}

// Takes away one condition for printing at a time. The message count runs 1, 2, 2: each of the
// first two calls adds a notice, while null rules add none.
TEST_F(ReceiptPrinting, WithoutTheReceiptRunnerOrRulesNothingPrints)
{
    TCRUserOption::WritePrintReceiptOption(TCrPrintReceiptOption::proAlways);
    // No runner under the receipt keys: the notice, and no error.
    presenter.QueueAnswer(mrOk);
    TCrReceiptUtils::PrintReceiptWithQuestion(&rules, true);
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_NE(std::string::npos, presenter.Messages[0].Text.find("Receipt printing is not functional at this time"));

    // The report layer not installed at all: the same notice.
    CrPrintReceiptHook() = nullptr;
    // With a runner now present, the cleared hook is the only thing left that can stop the
    // printing.
    RegisterRecorder();
    presenter.QueueAnswer(mrOk);
    TCrReceiptUtils::PrintReceiptWithQuestion(&rules, false);
    EXPECT_EQ(2u, presenter.Messages.size());
    EXPECT_TRUE(printed.empty());

    // The hook is put back so that the null rules alone account for the empty result.
    RegisterReceiptPrinting();
    TCrReceiptUtils::PrintReceiptWithQuestion(nullptr, false);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(2u, presenter.Messages.size());
}

}  // namespace
