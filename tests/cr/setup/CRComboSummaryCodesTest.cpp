// The summary-code combos: the department filter, the switch to type-ahead
// above 99 codes, and adding a typed code from a grid column through the
// new-summary-code dialog (No, Cancel, OK, and a code the rules refuse).
#include "CRComboSummaryCodes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "CRMTWToolSummaryCodeAddFrm.h"
#include "CRMTWToolSummaryCodeFrame.h"
#include "CrCodesTestDb.h"
#include "IncCombo.h"
#include "QorAnsi.h"
#include "QorGridView.h"
#include "TestSupport.h"

namespace {

using crtest::CrCodesDbTest;

// The tests rely on a starting database that holds one active summary code, WATER, belonging to no
// department; each expected count and list below includes it. Answers and dialog handlers go into
// presenter before the call under test, because AddFromTypedText asks its question and runs the
// dialog before it returns.
class CrSummaryCodeCombos : public CrCodesDbTest {
protected:
    // Returns the code texts the loader lists for one department, in the loader's order, which the
    // tests compare exactly. Department 0 means no filter.
    std::vector<std::string> Codes(int32_t department)
    {
        std::vector<std::string> codes;
        LoadSummaryCodeLists(nullptr, nullptr, &codes, {}, "", 0, department, nullptr, nullptr);
        return codes;
    }
    // The summary-code column of a grid of transaction-code details, for
    // department 5 and bank account GEN.
    TCrComboConfigureSummaryCodes& SetUpColumn(TQorGridView& view)
    {
        view.AddColumn("cxgCRTransactionCodeDetails_SummaryCode", "Summary Code", TQorGridEditorKind::Combo, 120);
        view.ApplyColumns();
        // The helper hands this reference on to the test, so it must name an object that outlives
        // the call. SetUpGridColumn has to run before AddFromTypedText, since it supplies the
        // department and bank account the dialog starts with.
        TCrComboConfigureSummaryCodes& configure = CrSummaryCodesGridConfigure();
        configure.SetUpGridColumn(view, 0, 5, "GEN", 1);
        return configure;
    }
    // The dialog gets a description and accounts, then OK.
    void QueueNewCode(const char* debit, const char* picture = nullptr)
    {
        // The handler runs after this method has returned, so both pointers are captured by value;
        // references to the parameters would dangle. The callers pass string literals, which stay
        // valid.
        presenter.QueueDialog([debit, picture](QDialog& dialog) {
            // Casting to a reference throws if some other dialog appears, instead of yielding a
            // null pointer.
            auto& form = dynamic_cast<TCRMTWToolSummaryCodeAddForm&>(dialog);
            TCRMTWToolSummaryCodeFrame& f = *form.frameSummaryCode;
            EXPECT_EQ("XYZ", f.edtSummarycode->text().toStdString());
            // Bank account and department come from the grid column and the user cannot change
            // them here; a new code cannot be made inactive either.
            EXPECT_TRUE(f.cbBankAccountCodeStr->isReadOnly());
            EXPECT_TRUE(f.cbCrDeptId->isReadOnly());
            EXPECT_FALSE(f.ckbActiveYnBool->isEnabled());
            f.edtSummarydescr->setText("Dog tags");
            f.cbDebitAcntNbr->AssignText(debit);
            // The credit account lies in fund 100, like GEN, so the debit argument alone decides
            // whether the rules accept the code.
            f.cbCreditAcntNbr->AssignText("100-000-40200.000");
            // The picture must be taken before the click, as a successful OK closes the form.
            if (picture) qortest::saveScreenshot(form, picture);
            form.btnOK->click();
        });
    }
};

TEST_F(CrSummaryCodeCombos, ADepartmentGetsItsOwnCodesAndTheSharedOnes)
{
    AddSummaryCode(2, "CLERKFEE", "GEN", "100-000-10100.000", "100-000-40100.000", 5);
    AddSummaryCode(3, "TAX", "GEN", "100-000-10100.000", "100-000-40200.000", 6);
    // ZERO has a null department and so is listed for every department. OLD below has none either,
    // but its 'n' keeps it out of the lists.
    Exec(
        "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, SUMMARY_CODE, SUMMARY_CODE_UPPER, ACTIVE_YN, CR_DEPT_ID) values "
        "(4, 'ZERO', 'ZERO', 'y', null)");
    Exec(
        "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, SUMMARY_CODE, SUMMARY_CODE_UPPER, ACTIVE_YN) values "
        "(5, 'OLD', 'OLD', 'n')");
    EXPECT_EQ(Codes(5), (std::vector<std::string>{"CLERKFEE", "WATER", "ZERO"}));
    EXPECT_EQ(Codes(6), (std::vector<std::string>{"TAX", "WATER", "ZERO"}));
    EXPECT_EQ(Codes(0), (std::vector<std::string>{"CLERKFEE", "TAX", "WATER", "ZERO"}));
    std::vector<std::string> codes;
    // The filter can also be given as a set of departments: {6} with department 0 yields the same
    // list as Codes(6).
    LoadSummaryCodeLists(nullptr, nullptr, &codes, {6}, "", 0, 0, nullptr, nullptr);
    EXPECT_EQ(codes, (std::vector<std::string>{"TAX", "WATER", "ZERO"}));
    // The count includes the inactive code.
    TCrComboConfigureSummaryCodes configure(false);
    configure.RecountRecords();
    // WATER, CLERKFEE, TAX, ZERO and OLD make 5.
    EXPECT_EQ(5, configure.RecordCount);
}

TEST_F(CrSummaryCodeCombos, AboveNinetyNineCodesTheComboTypesAhead)
{
    // Adding 100 to i gives C102 to C199, 98 codes that all begin with C1, which the prefix search
    // at the end depends on.
    for (int i = 2; i <= 99; ++i)  // with "WATER": 99 codes
        Exec(
            "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, SUMMARY_CODE, SUMMARY_DESCR, "
            "SUMMARY_CODE_UPPER, ACTIVE_YN) values (" +
            std::to_string(i) + ", 1, 'GEN', 'C" + std::to_string(100 + i) + "', 'Code', 'C" + std::to_string(100 + i) +
            "', 'y')");
    TIncCombo combo;
    TCrComboConfigureSummaryCodes plain(false);
    plain.SetUpCombo(combo, "", 0);
    EXPECT_EQ(99, combo.Items().Count());
    // At 99 codes the combo is still filled completely and has no type-ahead list.
    EXPECT_EQ(nullptr, combo.Engine().ComboList());
    TCrComboConfigureSummaryCodes adding(true);
    adding.SetUpCombo(combo, "", 0);
    // The adding variant puts one extra entry, keyed -1, in front of the 99 codes. That entry does
    // not count towards the limit.
    EXPECT_EQ(100, combo.Items().Count());
    EXPECT_EQ("-1", combo.Keys().front());
    Exec(
        "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, SUMMARY_CODE, SUMMARY_CODE_UPPER, ACTIVE_YN) values "
        "(100, 'C200', 'C200', 'y')");
    // The count of 99 from the first setup is remembered, so it has to be dropped before the
    // hundredth code can switch the combo over.
    plain.ForgetRecordCount();
    plain.SetUpCombo(combo, "", 0);
    ASSERT_NE(nullptr, combo.Engine().ComboList());
    EXPECT_EQ(3, combo.Engine().Values().Count());
    // The lower-case prefix finds upper-case codes; C200 and WATER do not match.
    combo.Engine().ComboList()->LoadRows(combo.Engine(), combo.Items(), "c1");
    EXPECT_EQ(98, combo.Items().Count());  // C102 to C199
}

TEST_F(CrSummaryCodeCombos, ATypedCodeIsAddedFromTheGridThroughTheDialog)
{
    TQorGridView view;
    TCrComboConfigureSummaryCodes& configure = SetUpColumn(view);
    TKysGridComboColumn* column = TKysGridComboColumn::Of(view, 0);
    // WATER, the shared code, is all department 5 has so far.
    EXPECT_EQ(1, column->ItemCount());

    std::string text = "XYZ";
    presenter.QueueAnswer(mrNo);
    EXPECT_FALSE(configure.AddFromTypedText(view, 0, text));
    EXPECT_EQ(presenter.Messages.back().Text, "Add new summary code \"XYZ\" ?");

    presenter.QueueAnswer(mrYes);
    presenter.QueueDialog([](QDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(configure.AddFromTypedText(view, 0, text));

    // The rules refuse a debit outside the bank account's fund: the dialog stays open.
    presenter.QueueAnswer(mrYes);
    // A debit in fund 200 does not match the bank account's fund of 100.
    QueueNewCode("200-000-10100.000");
    EXPECT_FALSE(configure.AddFromTypedText(view, 0, text));
    EXPECT_NE(presenter.Messages.back().Text.find("The Debit Account # must match the bank account fund of 100."),
              std::string::npos);
    EXPECT_EQ("1", Value("select count(*) from CR_SUMMARY_CODES"));

    presenter.QueueAnswer(mrYes);
    QueueNewCode("100-000-10100.000", "CRMTWToolSummaryCodeAddForm");
    ASSERT_TRUE(configure.AddFromTypedText(view, 0, text));
    EXPECT_EQ("XYZ", text);
    EXPECT_EQ(2, column->ItemCount());
    // Department 5 comes from the column setup and the description from the dialog; the handler
    // never enters the cycle code 01.
    EXPECT_EQ("Dog tags|5|y|XYZ|01", Value("select SUMMARY_DESCR || '|' || CR_DEPT_ID || '|' || ACTIVE_YN || '|' || "
                                           "SUMMARY_CODE_UPPER || '|' || CYCLE_CODE_DN from CR_SUMMARY_CODES where "
                                           "SUMMARY_CODE = 'XYZ'"));
}

TEST_F(CrSummaryCodeCombos, TheDialogRefusesAnotherDepartment)
{
    TCRMTWToolSummaryCodeAddForm form;
    TCRSummaryCodeOptions options;
    options.DepartmentKey = 5;
    options.SummaryCode = "XYZ";
    form.LoadOptions(options);
    // Selecting by key in code changes the department although the user could not.
    form.frameSummaryCode->cbCrDeptId->SelectByKey("6");
    try {
        form.CheckValues();
        // FAIL() records the failure and returns from the test, so the catch block does not
        // swallow it.
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        const std::string text = e.what();
        // All three complaints are sought in one exception text: CheckValues gathers the failures
        // rather than stopping at the first.
        EXPECT_NE(text.find("Description may not be left blank.  Please enter a description."), std::string::npos);
        EXPECT_NE(text.find("Bank Code may not be left blank.  Please enter a bank code."), std::string::npos);
        EXPECT_NE(text.find("Department Code must either be blank or Clerk."), std::string::npos);
    }
}

// The dialog's insert is built by hand: text the database cannot hold is
// refused as the table layer refuses it, naming each field and its
// characters, and the dialog stays open with nothing written.
TEST_F(CrSummaryCodeCombos, TheDialogRefusesTextTheDatabaseCannotHold)
{
    TQorGridView view;
    TCrComboConfigureSummaryCodes& configure = SetUpColumn(view);
    const auto ansi = [](const char* utf8) { return qor::qStringToAnsi(QString::fromUtf8(utf8)); };

    std::string text = ansi("\u0141\u00f3d\u017a");
    presenter.QueueAnswer(mrYes);
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TCRMTWToolSummaryCodeAddForm&>(dialog);
        TCRMTWToolSummaryCodeFrame& f = *form.frameSummaryCode;
        f.edtSummarydescr->setText(QString::fromUtf8("Op\u0142aty \u0141\u00f3d\u017a"));
        // Both accounts are valid, leaving the characters as the reason for the refusal.
        f.cbDebitAcntNbr->AssignText("100-000-10100.000");
        f.cbCreditAcntNbr->AssignText("100-000-40200.000");
        form.btnOK->click();
    });
    EXPECT_FALSE(configure.AddFromTypedText(view, 0, text));
    const std::string shown = presenter.Messages.back().Text;
    // The ó is storable and so is not named. The expected text goes through the same conversion as
    // the typed text, so the bytes compare equal.
    EXPECT_NE(shown.find(ansi("Summary Code holds characters the database cannot store: \u0141 \u017a.")),
              std::string::npos)
        << shown;
    // Characters are listed in order of appearance, with ł and Ł named separately.
    EXPECT_NE(shown.find(ansi("Summary Descr holds characters the database cannot store: \u0142 \u0141 \u017a.")),
              std::string::npos)
        << shown;
    EXPECT_EQ("1", Value("select count(*) from CR_SUMMARY_CODES"));
}

}  // namespace
