// The account resolution of distributions: the line's own accounts and the
// summary code's, the diversion to the clearing account when posting per
// receipt (debit or credit side) and its second pass, the cycle code of a
// code's lines, and the in-memory distribution entries.
#include "CRTransactionCodeUtils.h"

#include <gtest/gtest.h>

#include "CROptionBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRSummaryCodes.h"
#include "CRTransactionCodes.h"
#include "CrCodesTestDb.h"
#include "KYDao_Domains.h"
#include "QorExceptions.h"

namespace {

using crtest::CrCodesDbTest;

// Each test has a new transaction code whose lines exist only in memory. They are resolved against
// the summary codes in the database.
class CrResolution : public CrCodesDbTest {
protected:
    void SetUp() override
    {
        CrCodesDbTest::SetUp();
        rules = TCRTransactionCodeBusinessRules::CreateWithNewRow();
        rules->InitNewItem();
        code = &rules->TransactionCode();
        // A new code has the type None, which allows a single line; Flat allows the several lines
        // these tests add.
        code->SetCalcTypeFlat(true);
    }
    void TearDown() override
    {
        rules.reset();
        CrCodesDbTest::TearDown();
    }
    // Empty account arguments are skipped, not set, so such a line has no account of its own and
    // takes the one of its summary code. Each call adds a further line to the same code.
    TCRTransactionCodeDetail& AddLine(int summary, const char* debit = "", const char* credit = "")
    {
        auto* line = static_cast<TCRTransactionCodeDetail*>(code->CRTransactionCodeDetails().AddModel());
        line->SetCrSummaryId(summary);
        line->SetCrReportingCatId(1);
        line->SetAmtPct(qor::Money::fromUnits(1));
        if (*debit) line->SetDebitAcntNbr(debit);
        if (*credit) line->SetCreditAcntNbr(credit);
        return *line;
    }
    // Starts from an empty result, so nothing of an earlier resolution can show through.
    TCrDetailDistInfo Resolve(const TCRTransactionCodeDetail& line)
    {
        TCrDetailDistInfo info;
        TCrTransactionCodeUtils::ResolveDetailAccounts(line, info);
        return info;
    }

    std::unique_ptr<TCRTransactionCodeBusinessRules> rules;
    TCRTransactionCode* code = nullptr;
};

TEST_F(CrResolution, WithoutPostingPerReceiptTheAccountsAreTheLinesOrTheSummarys)
{
    // Both options give the same result: no account is diverted.
    for (const char* option : {"d", "n"}) {
        SCOPED_TRACE(option);
        SetOptions(option, false);
        TCrDetailDistInfo info = Resolve(AddLine(1));
        EXPECT_EQ("100-000-10100.000", info.DebitAccntNbr());
        EXPECT_EQ("100-000-40000.000", info.CreditAccntNbr());
        // NullString marks a part that was not filled. Without a diversion both per-receipt
        // deposit accounts stay that way.
        EXPECT_EQ(NullString, info.PerReceiptDepositCredit.Fund);
        EXPECT_EQ(NullString, info.PerReceiptDepositDebit.Account);
        EXPECT_EQ("100-000-10100.000", info.ReturnReceiptDebit.Text());
        // The line's own accounts win over those of summary code 1, and since they differ from
        // them, neither flag is set.
        info = Resolve(AddLine(1, "200-000-10100.000", "200-000-40000.000"));
        EXPECT_EQ("200-000-10100.000", info.DebitAccntNbr());
        EXPECT_EQ("200-000-40000.000", info.CreditAccntNbr());
        EXPECT_FALSE(info.DebitFromSummaryIsOwnCredit || info.CreditFromSummaryIsOwnDebit);
    }
}

TEST_F(CrResolution, PostingPerReceiptDivertsTheDebitToTheClearingAccountAndASecondPassKeepsIt)
{
    SetOptions("r", false);
    const TCrDetailDistInfo info = Resolve(AddLine(1));
    // The debit 100-000-10100.000 gives way to the clearing account 100-000-10300.000 and moves to
    // the deposit credit. The credit side is left as it was, so the deposit debit stays empty.
    EXPECT_EQ("100-000-10300.000", info.DebitAccntNbr());
    EXPECT_EQ("100-000-10100.000", info.PerReceiptDepositCreditAccntNbr());
    EXPECT_EQ("100-000-40000.000", info.CreditAccntNbr());
    EXPECT_EQ(NullString, info.PerReceiptDepositDebit.Fund);
    // The return-receipt accounts are those before the diversion.
    EXPECT_EQ("100-000-10100.000", info.ReturnReceiptDebit.Text());

    TCrReceiptDetailDistEntry entry;
    // The entry carries the result of the first pass. The second pass has to recognise it as
    // diverted: diverting again would put 10300 in the deposit credit and lose the real account
    // 10100.
    entry.CrSummaryID = 1;
    entry.SetDebitAccntNbr(info.DebitAccntNbr());
    entry.SetPerReceiptDepositCreditAccntNbr(info.PerReceiptDepositCreditAccntNbr());
    TCrDetailDistInfo again;
    TCrTransactionCodeUtils::ResolveDistributionAccounts(entry, again);
    EXPECT_EQ("100-000-10300.000", again.DebitAccntNbr());
    EXPECT_EQ("100-000-10100.000", again.PerReceiptDepositCreditAccntNbr());
    // The entry was given no credit, so this one comes from the summary code.
    EXPECT_EQ("100-000-40000.000", again.CreditAccntNbr());
    // A fresh entry without accounts is diverted once like the line.
    TCrReceiptDetailDistEntry fresh;
    fresh.CrSummaryID = 1;
    TCrTransactionCodeUtils::ResolveDistributionAccounts(fresh, again);
    EXPECT_EQ("100-000-10300.000", again.DebitAccntNbr());
    EXPECT_EQ("100-000-10100.000", again.PerReceiptDepositCreditAccntNbr());
}

TEST_F(CrResolution, ASummaryWithOnlyACreditFundDivertsTheCredit)
{
    SetOptions("r", false);
    // This summary code has a credit account but no debit, which moves the diversion to the other
    // side.
    AddSummaryCode(2, "FINES", "GEN", "", "100-000-40100.000");
    const TCrDetailDistInfo info = Resolve(AddLine(2, "100-000-10100.000"));
    EXPECT_EQ("100-000-10100.000", info.DebitAccntNbr());
    // The mirror image of the debit case: the credit 100-000-40100.000 becomes the clearing
    // account and is kept as the deposit debit, while the line's own debit stays untouched.
    EXPECT_EQ("100-000-10300.000", info.CreditAccntNbr());
    EXPECT_EQ("100-000-40100.000", info.PerReceiptDepositDebitAccntNbr());
    EXPECT_EQ(NullString, info.PerReceiptDepositCredit.Fund);
}

TEST_F(CrResolution, ASummaryDebitEqualToTheLinesOwnCreditIsFlagged)
{
    // The line has no debit, so it would take 100-000-10100.000 from the summary code, which is
    // the very account it credits. The resolver flags this and does not raise.
    TCrDetailDistInfo info = Resolve(AddLine(1, "", "100-000-10100.000"));
    EXPECT_TRUE(info.DebitFromSummaryIsOwnCredit);
    EXPECT_FALSE(info.CreditFromSummaryIsOwnDebit);
    // The same the other way round: the line debits 100-000-40000.000, which is the credit it
    // would take from the summary code.
    info = Resolve(AddLine(1, "100-000-40000.000", ""));
    EXPECT_TRUE(info.CreditFromSummaryIsOwnDebit);
}

TEST_F(CrResolution, TheCycleCodeOfTheLines)
{
    // Gives the summary code a cycle of its own, which the first line uses.
    Exec("update CR_SUMMARY_CODES set CYCLE_CODE_DN = '01'");
    AddLine(1);
    TCrDetailDistInfo info;
    TCrTransactionCodeUtils::FindSingleCycleCode(code->CRTransactionCodeDetails(), info);
    EXPECT_EQ("01", info.CycleCode);
    AddSecondCycle();
    // One year per cycle, but two cycles: the lines must agree.
    TCrTransactionCodeUtils::FindSingleCycleCode(code->CRTransactionCodeDetails(), info);
    EXPECT_EQ("01", info.CycleCode);
    // The first line is in cycle 01 and this one in fund 300 of the second cycle, so there is no
    // single answer.
    AddLine(1, "300-000-10100.000", "300-000-40000.000");
    // The same info is passed again, so the 01 found before has to be cleared when the lines
    // disagree.
    TCrTransactionCodeUtils::FindSingleCycleCode(code->CRTransactionCodeDetails(), info);
    EXPECT_EQ("", info.CycleCode);
}

TEST_F(CrResolution, TheCreditFundsOfTheLinesOfASummaryCode)
{
    // With no line using the summary code there is nothing to contradict the fund, so the answer
    // is true.
    EXPECT_TRUE(TCrTransactionCodeUtils::TransactionCreditFundsMatch(1, "100"));
    Exec(
        "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE) values "
        "(1, 5, 1, 'DOG')");
    // The credit fund is spliced into the statement as it stands, so the caller supplies the
    // quotes: '100' in quotes, but null without.
    auto addLine = [this](int id, const char* creditFund) {
        Exec(
            "insert into CR_TRANSACTION_CODE_DETAILS (CR_TRANSACTION_CODE_DETAIL_ID, CR_TRANSACTION_CODE_ID, "
            "CR_REPORTING_CAT_ID, CR_SUMMARY_ID, CREDIT_FUND_CODE) values (" +
            std::to_string(id) + ", 1, 1, 1, " + creditFund + ")");
    };
    addLine(1, "'100'");
    EXPECT_TRUE(TCrTransactionCodeUtils::TransactionCreditFundsMatch(1, "100"));
    EXPECT_FALSE(TCrTransactionCodeUtils::TransactionCreditFundsMatch(1, "200"));
    addLine(2, "null");  // no credit fund of its own
    // The first line still matches 100, but a null fund counts as a mismatch and one such line is
    // enough for false.
    EXPECT_FALSE(TCrTransactionCodeUtils::TransactionCreditFundsMatch(1, "100"));
}

TEST(CrDistEntries, ZeroAmountsGoMergesFollowTheOptionAndAnUnknownOptionRaises)
{
    TCrReceiptDetailDistEntries entries;
    // The two zeros stand next to each other on purpose: a loop that steps on after removing an
    // entry would miss the second one.
    for (int amount : {5, 0, 0, 3}) {
        TCrReceiptDetailDistEntry* e = entries.AddEntry();
        e->Amount = qor::Money::fromUnits(amount);
        // Using the amount as the id leaves the summary ids 5 and 3 after the removal, and the
        // merge below relies on them.
        e->CrSummaryID = amount;
    }
    entries.RemoveZeroAmounts();
    ASSERT_EQ(2, entries.Count());
    EXPECT_EQ(qor::Money::fromUnits(5), entries.ItemAt(0)->Amount);
    EXPECT_EQ(qor::Money::fromUnits(3), entries.ItemAt(1)->Amount);
    EXPECT_EQ(qor::Money::fromUnits(5), entries.ItemAt(0)->DrAmount());

    TCrReceiptDetailDistEntries source;
    TCrReceiptDetailDistEntry* same = source.AddEntry();
    same->CrSummaryID = 5;
    same->Amount = qor::Money::fromUnits(-7);
    source.AddEntry()->CrSummaryID = 9;
    // A negative amount belongs to the credit side and is given there without its sign: -7 reads
    // as a credit of 7.
    EXPECT_EQ(qor::Money::fromUnits(7), same->CrAmount());

    TCrReceiptDetailDistEntries overwritten;
    overwritten.Assign(entries);
    EXPECT_TRUE(overwritten.Equals(entries));
    // Option 0 overwrites: the entry for summary 5 takes the amount -7, the one for 3 stays, and
    // the one for 9 is added, which makes three.
    overwritten.MergeFrom(source, 0);
    ASSERT_EQ(3, overwritten.Count());
    EXPECT_EQ(qor::Money::fromUnits(-7), overwritten.ItemAt(0)->Amount);
    EXPECT_FALSE(overwritten.Equals(entries));
    // Options 1 and 2 only append, so summary 5 appears twice: two entries plus two make four.
    for (int option : {1, 2}) {
        TCrReceiptDetailDistEntries appended;
        appended.Assign(entries);
        appended.MergeFrom(source, option);
        EXPECT_EQ(4, appended.Count());
    }
    // Only 0 to 2 are valid; a value just beyond either end raises an assertion.
    EXPECT_THROW(overwritten.MergeFrom(source, 3), qor::EAssertionFailed);
    EXPECT_THROW(overwritten.MergeFrom(source, -1), qor::EAssertionFailed);
}

TEST_F(CrResolution, TheChecksOfADistributionEntry)
{
    TCrReceiptDetailDistEntry entry;
    qor::StringList messages;
    entry.SetDebitAccntNbr("100-000-10100.000");
    entry.SetCreditAccntNbr("100-000-10100.000");
    // Equal accounts, no summary code and no amount give three messages in this fixed order.
    entry.Validate(messages);
    ASSERT_EQ(3, messages.count());
    EXPECT_EQ(messages[0], "The Debit Nbr may not match the Credit Nbr.");
    EXPECT_EQ(messages[1], "You must enter a summary code before you may save this line.");
    EXPECT_EQ(messages[2], "You must enter an amount before you may save this line.");
    AddSummaryCode(2, "FINES", "GEN", "", "100-000-40100.000");
    TCrReceiptDetailDistEntry blank;
    // The code is looked up whatever its case, and the id is filled in with it.
    blank.SetSummarycode("fines");
    EXPECT_EQ(2, blank.CrSummaryID);
    // AmtPct alone satisfies the check for an amount; Amount is not set here.
    blank.AmtPct = qor::Money::fromUnits(1);
    messages.clear();
    // The entry has no credit either, but FINES supplies one. It has no debit account, so only
    // that is asked for.
    blank.Validate(messages);
    ASSERT_EQ(1, messages.count());
    EXPECT_EQ(messages[0], "You must enter a debit account number before you may save this line.");
    blank.SetDebitAccntNbr("100-000-10100.000");
    EXPECT_EQ("100-000-10100.000   Account not found", blank.AccountStr());
    // The number is looked up by its parts: 100-000-10100.000 is fund 100, activity 000, account
    // 10100 and subaccount 000.
    Exec(
        "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, DESCRIPTION) values "
        "('100', '000', '10100', '000', 'Cash')");
    // The description is found although the lookup before failed, so a miss is not remembered.
    EXPECT_EQ("100-000-10100.000   Cash", blank.AccountStr());
}

}  // namespace
