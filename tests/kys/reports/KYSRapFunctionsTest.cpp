// The suite's report-language functions by the examples they must meet,
// called from template code the way templates call them.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

#include "KYSRapFunctions.h"
#include "QorReportLayout.h"
#include "QorReportModel.h"
#include "QorScriptedDialogPresenter.h"

using namespace qor::reports;

namespace {

// The label's text after the code ran over one record.
std::string kysRapText(const std::string& code, const std::string& start = "")
{
    // The code under test contains quotes of its own, as in Text := 'hidden', so it goes through
    // QuoteRtmText before it is placed in the template as a parenthesised list.
    auto list = [](const std::string& c) { return "(\n      " + QuoteRtmText(c) + ")\n"; };
    std::string t = "object ppReport: Report\n  ArchiveFileName = 'KYS'\n  Tag = 1\n";
    // Variables declared in the start code are visible to the label's OnGetText, which is how the
    // cases receive results through out parameters.
    if (!start.empty()) t += "  OnStartReport = " + list(start);
    t += "  object Detail: DetailBand\n    Height = 6\n";
    t += "    object lblOut: Label\n      Caption = ''\n      Width = 100\n      Height = 5\n";
    t += "      OnGetText = " + list(code) + "    end\n";
    // The line gives ShowHideLines something to hide. Whether it reaches a page decides the " [no
    // lines]" suffix of the result.
    t += "    object lnTop: Line\n      Width = 40\n      Height = 1\n    end\n  end\nend\n";
    auto def = BuildReportDefinition(ParseRtm(t), "kys.rtm");
    TQorReportPipelines pipes;
    TQorReportLayout layout(def, pipes);
    std::string out;
    int lines = 0;
    layout.run([&](const ReportPage& p) {
        for (const PageItem& it : p.items) {
            // Page items may come without a component, hence the check before the name is read. If
            // the label prints more than once, the last text wins.
            if (it.component && it.component->name == "lblOut") out = it.text;
            if (it.kind == PageItem::Kind::Line) ++lines;
        }
    });
    return out + (lines ? "" : " [no lines]");
}

class KYSRapFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterQorRoutines();
        RegisterKysRoutines();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. The empty lookup replaces the one a test
        // installed, so its keys do not carry over to the next test.
        UnregisterKysRoutines();
        UnregisterQorRoutines();
        SetBankAccountEntryTypeLookup({});
    }
};

TEST_F(KYSRapFunctionsTest, ExamplesOfTheFunctions)
{
    // Key 7 is an e-check, 8 is known but of another type, and a key such as 99 is unknown.
    // IsECheck must answer False for both of the latter.
    SetBankAccountEntryTypeLookup([](int64_t key) -> std::optional<std::string> {
        if (key == 7) return std::string("E-Check");
        if (key == 8) return std::string("Check");
        return std::nullopt;
    });
    const std::string vars = "var L, R, A: string; E: boolean; L := ''";
    struct Case {
        const char* code;
        const char* text;
    };
    // SplitNumber gives two digits of cents, so 1234.5 becomes "1234" and "50", and -0.5 keeps its
    // sign as "-0". The 'x' and the brackets stand around results expected to be empty: kysRapText
    // also returns an empty string when the label never printed, and the extra characters tell the
    // two apart.
    const Case cases[] = {
        {"Text := CurrencyToEnglish(1234.56, False)", "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS AND 56 CENTS"},
        {"Text := CurrencyToEnglish(0.01, True)", "ZERO DOLLARS AND 1 CENT"},
        {"Text := CurrencyToEnglish(1, True)", "ONE DOLLAR AND 0 CENTS"},
        {"Text := CurrencyToEnglish(1000050, True)", "ONE MILLION AND FIFTY DOLLARS AND 0 CENTS"},
        {"Text := CurrencyToEnglish(-25, True)", "MINUS TWENTY FIVE DOLLARS AND 0 CENTS"},
        {"Text := 'x' + CurrencyToEnglish(0, False)", "x"},
        {"SplitNumber(1234.5, L, R); Text := L + '|' + R", "1234|50"},
        {"SplitNumber(-0.5, L, R); Text := L + '|' + R", "-0|50"},
        {"SplitNumber(7, L, R); Text := L + '|' + R", "7|00"},
        {"FormatAccountNumber(' 10 ', '200', '3000', '01', A); Text := A", "10-200-3000.01"},
        {"FormatAccountNumber('000', '00', '0000', '00', A); Text := '[' + A + ']'", "[]"},
        {"IsECheck(7, E); if E then Text := 'yes' else Text := 'no'", "yes"},
        {"IsECheck(8, E); if E then Text := 'yes' else Text := 'no'", "no"},
        {"IsECheck(99, E); if E then Text := 'yes' else Text := 'no'", "no"},
        {"ShowHideLines(Detail, False); Text := 'hidden'", "hidden [no lines]"},
        {"ShowHideLines(Detail, True); Text := 'shown'", "shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(kysRapText(c.code, vars), c.text);
    }
}

TEST_F(KYSRapFunctionsTest, RegisteredInOrderUnderTheirCategory)
{
    // Names are collected in the order RapFunctionNames returns them, so comparing the vectors
    // checks the order as well. Whatever is not in "KYS Routines" lands in qor, so a function
    // under an unexpected category would upset the count of 11.
    std::vector<std::string> kys, qor;
    for (const std::string& n : RapFunctionNames())
        (FindRapFunction(n)->Category() == "KYS Routines" ? kys : qor).push_back(n);
    EXPECT_EQ(qor.size(), 11u);
    EXPECT_EQ(kys, (std::vector<std::string>{"CurrencyToEnglish", "AssignCheckMessage", "ReportDetailTotalOptions",
                                             "SplitNumber", "ShowHideLines", "FormatAccountNumber", "IsECheck"}));
}

TEST_F(KYSRapFunctionsTest, CheckMessageSharesTheNotationAndDetailTotalsAsksEveryCall)
{
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // One dialog is queued although the code calls two functions that need the text; the second
    // has to reuse the first one's answer.
    presenter.QueueDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Enter Advice Message");
        TQorScriptedDialogPresenter::TypeText(d, "Paid in full");
        TQorScriptedDialogPresenter::ClickButton(d, "OK");
    });
    // The count is shared state that outlives a report, so it is cleared to make sure this run
    // asks.
    ResetNotationAskCount();
    EXPECT_EQ(kysRapText("Text := AssignCheckMessage(True) + '/' + AssignReportNotation"), "Paid in full/Paid in full");
    EXPECT_EQ(presenter.Dialogs.size(), 1u);

    // Both choices false: the dialog opens on Detail; its state comes back.
    for (int round = 0; round < 2; ++round) {
        // Two dialogs are queued for the two runs below. Each opens on Detail again although the
        // first was left on Totals, because the start code of each run declares fresh variables.
        // The dialog is rejected on purpose: the notation and the choice must come back even so.
        presenter.QueueDialog([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Report Options");
            EXPECT_TRUE(d.findChild<QRadioButton*>("rbDetail")->isChecked());
            d.findChild<QLineEdit*>("edtNotation")->setText("Summary");
            d.findChild<QRadioButton*>("rbTotals")->setChecked(true);
            d.reject();
        });
    }
    // Asked at the report's start, once for both passes of a run.
    const std::string code = "var N: string; D, T: boolean; N := ''; ReportDetailTotalOptions(N, D, T)";
    // The text stays empty unless Totals came back true and Detail false, so one string checks
    // three results.
    EXPECT_EQ(kysRapText("if T and not D then Text := N", code), "Summary");
    EXPECT_EQ(presenter.Dialogs.size(), 2u);
    EXPECT_EQ(kysRapText("if T then Text := N", code), "Summary");
    EXPECT_EQ(presenter.Dialogs.size(), 3u);  // asked at every call
    // Redrawing a kept result: the stored answers, no question.
    RapSharedState().ReuseNotation = true;
    // No dialog is queued for this run. N starts as '' and can get "Summary" only from the stored
    // answers, and the dialog count stays at 3.
    EXPECT_EQ(kysRapText("if T then Text := N", code), "Summary");
    EXPECT_EQ(presenter.Dialogs.size(), 3u);
}

}  // namespace
