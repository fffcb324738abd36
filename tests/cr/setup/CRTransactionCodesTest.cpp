// Transaction codes on a database made by the schema scripts: the defaults
// of a new code, every message of the code's checks and of a line's checks,
// the lock while an open receipt uses the code, the lookups, and the
// questions before a save.
#include "CRTransactionCodes.h"

#include <gtest/gtest.h>

#include "CROptionBusinessRules.h"
#include "CRSummaryCodes.h"
#include "CrCodesTestDb.h"
#include "QorConversions.h"
#include "QorExceptions.h"

namespace {

using crtest::CrCodesDbTest;

// Turned into a standard vector, a list can be compared as a whole, and a failed test prints both
// sides.
std::vector<std::string> tranCodeTestLines(const qor::StringList& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i) lines.push_back(list[i]);
    return lines;
}

// Each test starts with a new, unsaved transaction code. Saving or deleting releases it from
// rules, and Reload is the way to go on with the stored row.
class CrTransactionCodeRules : public CrCodesDbTest {
protected:
    void SetUp() override
    {
        CrCodesDbTest::SetUp();
        rules = TCRTransactionCodeBusinessRules::CreateWithNewRow();
        rules->InitNewItem();
        code = &rules->TransactionCode();
    }
    void TearDown() override
    {
        // Released before the base tear-down, in the reverse order of SetUp.
        rules.reset();
        CrCodesDbTest::TearDown();
    }
    TCRTransactionCodeDetail& AddLine(const char* summary, const char* amount, const char* debit = "",
                                      const char* credit = "")
    {
        auto* line = static_cast<TCRTransactionCodeDetail*>(code->CRTransactionCodeDetails().AddModel());
        // Set by its text, the summary code also brings its id and description, so a line for
        // WATER is complete without setting either. Empty accounts are skipped below and then come
        // from the summary code.
        line->SetSummaryCode(summary);
        line->SetCrReportingCatId(1);
        // Parsed from text so that amounts with four decimals such as 33.3333 stay exact.
        line->SetAmtPct(qor::Money::parse(amount));
        if (*debit) line->SetDebitAcntNbr(debit);
        if (*credit) line->SetCreditAcntNbr(credit);
        return *line;
    }
    // The messages CheckAll raises, none when it passes.
    std::vector<std::string> Messages()
    {
        // A failed check raises after filling the list, so this one exception is swallowed and the
        // texts are read from the list. Other exceptions still reach the test.
        try {
            rules->CheckAll();
        } catch (const EQorSimpleOrDetailException&) {
        }
        return tranCodeTestLines(rules->ErrorList());
    }
    // Saves the code, then edits it as read back (the apply frees the loaded models).
    void Reload()
    {
        // The key is read first because the save releases the row that code points to.
        const int32_t key = code->CrTransactionCodeId();
        rules->SaveData();
        EXPECT_FALSE(rules->HasTransactionCode());
        code = TCRTransactionCodeBusinessRules::FindByKey(key);
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_NE(code, nullptr);
        // Both members change together: code points at the row read back and rules works over that
        // same row.
        rules = TCRTransactionCodeBusinessRules::CreateOverRow(*code);
    }
    // Takes the calculation type by its description, for example Flat or Percent, not by its id.
    void Fill(const char* type)
    {
        code->SetTransCode("Dog");
        code->SetTransDescr("Dog license");
        code->SetCrCalcTypeDesc(type);
    }

    std::unique_ptr<TCRTransactionCodeBusinessRules> rules;
    // Not owned. SetUp and Reload set it, and it is stale once the row has been saved or deleted.
    TCRTransactionCode* code = nullptr;
};

TEST_F(CrTransactionCodeRules, ANewCodeHasTheDefaultDepartmentIsActiveOfTypeNoneWithAGeneratorKey)
{
    EXPECT_GT(code->CrTransactionCodeId(), 0);
    EXPECT_EQ(5, code->CrDeptId());
    // The name is looked up through the department id 5.
    EXPECT_EQ("Clerk", code->DepartmentName());
    EXPECT_TRUE(code->ActiveYnBool());
    EXPECT_EQ("y", code->ActiveYn());
    EXPECT_TRUE(code->CalcTypeNone());
    EXPECT_EQ(3, code->CrCalcTypeId());
    // A description that matches no type is ignored, so the code keeps type 3, None.
    code->SetCrCalcTypeDesc("Unknown");
    EXPECT_EQ(3, code->CrCalcTypeId());
    // The upper-case copy goes with the code.
    code->SetTransCode("dog-1");
    EXPECT_EQ("DOG-1", code->TransCodeUpper());
}

TEST_F(CrTransactionCodeRules, TheChecksOfABlankCodeAndOfTheCalculationTypes)
{
    // A new code comes with a department and a type, so both have to be cleared before their
    // messages can appear.
    code->SetCrDeptId(0);
    code->SetCrCalcTypeId(0);
    // The whole list is compared, so the order of the checks is fixed as well: first the fields,
    // then the grid.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Department may not be left blank.  Please enter a department.",
                              "Transaction Code may not be left blank.  Please enter a transaction code.",
                              "Description may not be left blank.  Please enter a description.",
                              "Calculation Type may not be left blank.  Please enter a calculation type.",
                              "You must enter at least one row in the general ledger summary grid, or check the "
                              "'enter g/l summary in receipt' checkbox.",
                          }));
    code->SetCrDeptId(5);
    Fill("None");
    AddLine("WATER", "10");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(qor::Money::fromUnits(10), code->TotalAmtPct());
    // The code has no cycle set by hand; 01 comes from the accounts of its line.
    EXPECT_EQ("01", code->CycleCodeDn());
    AddLine("WATER", "5");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"You may only enter 1 row when the calculation type is none."}));
    // The rule is also available as a call of its own that raises at once, apart from the list
    // that CheckAll builds.
    EXPECT_THROW(code->RefuseSecondRowForNone(), qor::Exception);
    // The two lines stay as they are; changing the type alone lifts the limit.
    code->SetCalcTypeFlat(true);
    EXPECT_NO_THROW(code->RefuseSecondRowForNone());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CrTransactionCodeRules, PercentLinesMustTotalExactlyOneHundred)
{
    Fill("Percent");
    // The total has no tolerance: 33.3333 + 33.3333 + 33.3334 is exactly 100 and passes, while
    // three times 33.33 is 99.99 and fails, as does a single 99.9999.
    struct Case {
        std::vector<const char*> amounts;
        bool passes;
    } cases[] = {{{"33.3333", "33.3333", "33.3334"}, true},
                 {{"33.33", "33.33", "33.33"}, false},
                 {{"100"}, true},
                 {{"99.9999"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amounts.size());
        // Lines of the case before would otherwise count towards this total.
        code->CRTransactionCodeDetails().ClearModels();
        for (const char* amount : c.amounts) AddLine("WATER", amount);
        const std::vector<std::string> messages = Messages();
        EXPECT_EQ(c.passes, messages.empty());
        if (!c.passes) {
            EXPECT_EQ(messages, (std::vector<std::string>{"The total amounts of the GL Summary must equal 100 when the "
                                                          "calculation type is percent."}));
        }
    }
}

TEST_F(CrTransactionCodeRules, AWindowCodeNeedsNoLinesAndLocksTheOtherTypes)
{
    Fill("Flat");
    // No line has been added, yet the checks below pass. For the other types an empty grid is an
    // error.
    code->SetCalcTypeWindow(true);
    EXPECT_TRUE(code->CalcTypeWindow());
    EXPECT_TRUE(code->IsPropertyLocked("CalcTypeFlat"));
    EXPECT_TRUE(Messages().empty());
    // Switching Window off leads to None and not back to Flat, the type chosen before it.
    code->SetCalcTypeWindow(false);
    EXPECT_TRUE(code->CalcTypeNone());
    EXPECT_FALSE(code->IsPropertyLocked("CalcTypePercent"));
}

TEST_F(CrTransactionCodeRules, LinesInFundsOfDifferentCyclesFailWithSeveralFiscalYears)
{
    AddSecondCycle();
    Fill("Flat");
    AddLine("WATER", "1");
    // Debit and credit are both in fund 300, so the line agrees with itself. It conflicts only
    // with the first line, which takes its accounts in fund 100 from WATER.
    AddLine("WATER", "2", "300-000-10100.000", "300-000-40000.000");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"All General Ledger Summary lines must use the same cycle code."}));
}

TEST_F(CrTransactionCodeRules, EditingAFlatCodeAnOpenReceiptUsesLocksItAndKeepsItsTotal)
{
    Fill("Flat");
    AddLine("WATER", "10");
    rules->CheckAll();
    // The code has to be stored first: the receipt below refers to it by key, and the total that
    // may not change is the stored one of 10.
    Reload();
    // Status 3 is one that counts as open; status 2, set further down, is deposited.
    Exec("insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, CR_RECEIPT_STATUS_CODE_ID) values (1, 5, 3)");
    Exec("insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID) values (1, 1, " +
         std::to_string(code->CrTransactionCodeId()) + ")");
    EXPECT_TRUE(code->UsedByOpenReceipt());
    SetOptions("d", false);
    // The notice appears at this call, once, and the properties are then found locked.
    rules->SetWindowMode(1);
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_EQ(presenter.Messages[0].Text,
              "This transaction code is used in a receipt that is not deposited and so the Department, G/L Summary "
              "and Calculation Type may not be modified.");
    for (const char* name : {"CrDeptID", "BankAccountCode", "CalcTypeFlat", "CalcTypeWindow"})
        EXPECT_TRUE(code->IsPropertyLocked(name)) << name;
    // Raises the total from 10 to 12. The line can still be changed in memory; it is the check
    // that refuses the new total.
    code->CRTransactionCodeDetails().ModelAt(0)->SetAmtPct(qor::Money::fromUnits(12));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"The total amount of this transaction code may not change when editing."}));
    // A deposited receipt does not count.
    Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = 2");
    // The answer follows the table at once, without the code being loaded again.
    EXPECT_FALSE(code->UsedByOpenReceipt());
}

TEST_F(CrTransactionCodeRules, SavedCodesAreFoundInTheirDepartmentWhateverTheCase)
{
    Fill("None");
    // An amount of zero passes for the type None, whereas a line of a Flat code must have an
    // amount.
    AddLine("WATER", "0");
    rules->CheckAll();
    const int32_t key = code->CrTransactionCodeId();
    rules->SaveData();
    EXPECT_EQ("DOG", Value("select TRANS_CODE_UPPER from CR_TRANSACTION_CODES"));
    TCRTransactionCode* found = TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(5, "dog");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(key, found->CrTransactionCodeId());
    // The department is part of the lookup: the same code is not found in department 6.
    EXPECT_EQ(nullptr, TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(6, "DOG"));
    EXPECT_EQ(1, found->CRTransactionCodeDetails().Count());
    // Both lookups return the same object and not two copies, so a change made through one pointer
    // is seen through the other.
    EXPECT_EQ(found, TCRTransactionCodeBusinessRules::FindByKey(key));
}

TEST_F(CrTransactionCodeRules, DeletingAsksFirst)
{
    Fill("None");
    AddLine("WATER", "0");
    // Deleting is tried on a stored row, so that the count at the end says something about the
    // table.
    Reload();
    int asked = 0;
    rules->OnQuestion = [&](TQORCustomBusinessRules&, const std::string& text, TMsgDlgButtons, int& answer) {
        ++asked;
        EXPECT_EQ(text, "WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?");
        // The first question gets No and the row must stay; the second gets Yes and it must go.
        answer = asked == 1 ? mrNo : mrYes;
    };
    rules->DeleteData();
    EXPECT_TRUE(rules->HasTransactionCode());
    rules->DeleteData();
    EXPECT_FALSE(rules->HasTransactionCode());
    // The updates are applied before the count, which reads the table directly.
    storage.ApplyUpdates();
    EXPECT_EQ("0", Value("select count(*) from CR_TRANSACTION_CODES"));
}

// A summary code brings its description only when it changes the line's:
// the grid writes the same code again on Save, over a description typed.
TEST_F(CrTransactionCodeRules, TheSummaryCodeOfALineBringsItsDescriptionTheReportingCategoryDoesNot)
{
    AddSummaryCode(2, "SEWER", "GEN", "100-000-10100.000", "200-000-40100.000");
    // Typed in lower case, the code takes on the stored spelling WATER and its description.
    TCRTransactionCodeDetail& line = AddLine("water", "1");
    EXPECT_EQ(1, line.CrSummaryId());
    EXPECT_EQ("WATER", line.SummaryCode());
    EXPECT_EQ("WATER receipts", line.Descr());
    line.SetDescr("Meter");
    line.SetReportingCat("fees");
    EXPECT_EQ(1, line.CrReportingCatId());
    EXPECT_EQ("Fees", line.ReportingCat());
    EXPECT_EQ("Meter", line.Descr());
    // An unknown code changes nothing and the id stays 1. That is why WATER afterwards counts as
    // the same code and the typed description Meter survives.
    line.SetSummaryCode("NOSUCH");
    EXPECT_EQ(1, line.CrSummaryId());
    line.SetSummaryCode("WATER");
    EXPECT_EQ("Meter", line.Descr()) << "the same code again";
    line.SetSummaryCode("sewer");
    EXPECT_EQ(2, line.CrSummaryId());
    EXPECT_EQ("SEWER receipts", line.Descr()) << "another code";
    // The account texts with their descriptions.
    EXPECT_EQ("", line.DebitAcntNbrWithDesc());
    // Only the number in front of the blanks is kept; the description is cut off.
    line.SetDebitAcntNbrWithDesc("200-000-10100.000   Cash");
    EXPECT_EQ("200-000-10100.000", line.DebitAcntNbr());
}

TEST_F(CrTransactionCodeRules, EachMessageOfALine)
{
    Fill("Flat");
    // WATER debits 100-000-10100.000 and credits 100-000-40000.000. A line that leaves one side
    // blank takes that account, which is how a single own account can collide with the summary
    // code.
    struct Case {
        const char* summary;
        const char* amount;
        const char* debit;
        const char* credit;
        std::vector<std::string> messages;
    } cases[] = {
        {"WATER", "1", "", "", {}},
        {"",
         "0",
         "",
         "",
         {"Please enter a summary code for the transaction.", "Please enter a description for the transaction.",
          "Please enter an amt/pct for the transaction.", "You must enter a debit nbr for this line.",
          "You must enter a credit nbr for this line."}},
        {"WATER",
         "1",
         "100-000-40000.000",
         "100-000-40000.000",
         {"Your debit and credit account numbers may not be the same."}},
        // The summary's credit is the line's own debit, and the other way round.
        {"WATER",
         "1",
         "100-000-40000.000",
         "",
         {"Your debit account number matches the credit account number on your summary code."}},
        {"WATER",
         "1",
         "",
         "100-000-10100.000",
         {"Your credit account number matches the debit account number on your summary code."}},
        // Without shared checking the debit fund must be the bank account's.
        {"WATER",
         "1",
         "200-000-10100.000",
         "200-000-40000.000",
         {"The Debit Account # must match the bank account fund of 100."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.summary) + " " + c.debit + " " + c.credit);
        // Each case is checked on a line of its own, and the earlier reference is no longer used
        // once the lines are cleared.
        code->CRTransactionCodeDetails().ClearModels();
        TCRTransactionCodeDetail& line = AddLine(c.summary, c.amount, c.debit, c.credit);
        qor::StringList messages;
        const bool valid = line.Validate(messages);
        EXPECT_EQ(tranCodeTestLines(messages), c.messages);
        // The message about the bank account fund is listed but does not make the line invalid.
        // Validate returns true in that case, so its result is not the same as an empty list.
        EXPECT_EQ(valid, c.messages.empty() || c.messages.back().find("bank account fund") != std::string::npos);
    }
    // A Window code's line needs only its summary code.
    code->SetCalcTypeWindow(true);
    code->CRTransactionCodeDetails().ClearModels();
    qor::StringList messages;
    // The same zero amount that a Flat line is refused for is accepted here.
    EXPECT_TRUE(AddLine("WATER", "0").Validate(messages));
    EXPECT_EQ(0, messages.count());
}

TEST_F(CrTransactionCodeRules, SharedCheckingLinesKeepOneFund)
{
    SetOptions("d", true);
    Fill("Flat");
    // WATER has both accounts in fund 100. Two own accounts are compared with each other; a single
    // one is compared with the opposite side of the summary code, so a debit in fund 200 conflicts
    // with the credit in 100.
    struct Case {
        const char* debit;
        const char* credit;
        const char* message;
    } cases[] = {
        {"100-000-10100.000", "200-000-40000.000", "Your debit and credit account numbers must be in the same fund."},
        {"200-000-10100.000", "",
         "Your debit account number fund must match the credit account number fund for the summary code."},
        {"", "200-000-40000.000",
         "Your credit account number fund must match the debit account number fund for the summary code."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        code->CRTransactionCodeDetails().ClearModels();
        qor::StringList messages;
        AddLine("WATER", "1", c.debit, c.credit).Validate(messages);
        // Further messages may follow, so at least one is required and only the first is compared.
        ASSERT_GE(messages.count(), 1);
        EXPECT_EQ(messages[0], c.message);
    }
}

TEST_F(CrTransactionCodeRules, ADueToDueFromLineIsAskedAboutBeforeTheSave)
{
    Fill("Flat");
    // The debit comes from WATER in fund 100 and the credit is in fund 200; a line across two
    // funds is what the question is about.
    AddLine("WATER", "1", "", "200-000-40000.000");
    presenter.QueueAnswer(mrNo);
    // No makes ConfirmSave return false, without an exception, so the caller has to look at the
    // result.
    EXPECT_FALSE(rules->ConfirmSave());
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_EQ(presenter.Messages[0].Text,
              "This entry will cause due-to and due-from entries to be written.  Do you wish to continue?");
    presenter.QueueAnswer(mrYes);
    EXPECT_TRUE(rules->ConfirmSave());
    // With shared checking only agency bank accounts ask.
    SetOptions("d", true);
    // No answer is queued because no question is expected. The count staying at two confirms that
    // none was asked for this line.
    EXPECT_TRUE(rules->ConfirmSave());
    EXPECT_EQ(2u, presenter.Messages.size());
}

}  // namespace
