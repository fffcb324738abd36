// Ledger consolidation and fund balancing on a real database: the balancing
// lines to the ten-thousandth, the kind each factory chooses, the
// transactions and entries the kinds write, the clearing move of receipts
// that posted when saved, and the balance check that refuses a transaction
// out of balance in total or within a fund before anything is written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "BBBanks.h"
#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDepositsStrategies.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptUtils.h"
#include "CRReceiptVoid.h"
#include "CRUserOption.h"
#include "CrBalanceFunds.h"
#include "CrDepositsTestDb.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"
#include "KYSStoredProcDM.h"
#include "KySAccumulator.h"
#include "QorTransactionDateRule.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

using crtest::ConsolidationTestDateRule;
using crtest::CrConsolidationDb;
using crtest::CrMoney;
using crtest::CrReceiptsDbTest;
using crtest::kConsolidationToday;

// Shows only the debit side and the amount, always in the order fund, activity, account,
// subaccount. A line set from "20-000-101.000" with 100.00 becomes "20-000-101.000 100.0000". The
// credit-side fields never appear here, so a test that cares about them has to read CreditAccntNbr
// itself.
std::string ConsolidationLineText(const TCrReceiptDetailDistEntry& line)
{
    return line.DebitFund + "-" + line.DebitActivity + "-" + line.DebitAccount + "." + line.DebitSubAccount + " " +
           line.Amount.toString();
}

// Starting at "from" lets a test skip the lines it put in itself and compare just what the code
// under test appended. When nothing was appended, "from" equals Count() and the result is an empty
// list, which is what the "one fund" balancing case expects.
std::vector<std::string> ConsolidationLines(const TCrReceiptDetailDistEntries& lines, int from = 0)
{
    std::vector<std::string> texts;
    for (int i = from; i < lines.Count(); ++i) texts.push_back(ConsolidationLineText(*lines.ItemAt(i)));
    return texts;
}

// Returns the line that AddEntry put into the list, so a call can be nested straight inside
// AddDistribution or VoidDistribution. The tests read the account back through the separate debit
// fields, above all DebitFund, so they depend on SetDebitAccntNbr splitting the number into its
// parts.
TCrReceiptDetailDistEntry& ConsolidationAddLine(TCrReceiptDetailDistEntries& lines, const std::string& account,
                                                const char* amount)
{
    TCrReceiptDetailDistEntry& line = *lines.AddEntry();
    line.SetDebitAccntNbr(account);
    line.Amount = CrMoney(amount);
    return line;
}

// --- Fund balancing ------------------------------------------------------------------------

class CrFundBalancing : public CrConsolidationDb {
protected:
    // Held by the fixture so that the account Bank() hands out by address stays alive for the
    // whole test, longer than the balancing objects that were given it.
    std::unique_ptr<TCustomModel> bankModel = TBBBankAccount::Class.Create();
    // Rewrites and returns the one bankModel object; it does not make a new account. A second call
    // therefore also changes the account passed to an earlier balancing object, so each test asks
    // for the account right where it calls the factory. Activity, account and subaccount are
    // fixed, which is where 20-000-10100.000 in the agency test comes from.
    TBBBankAccount& Bank(const char* fund, bool agency = false)
    {
        // The unchecked downcast holds because bankModel was created from TBBBankAccount::Class;
        // creating another class there would make it undefined behaviour.
        auto& bank = static_cast<TBBBankAccount&>(*bankModel);
        bank.SetFundCode(fund);
        bank.SetActivityCode("000");
        bank.SetAccountCode("10100");
        bank.SetSubaccountCode("000");
        bank.SetIsAgencyFund(agency);
        return bank;
    }
};

// Each fund other than the bank account's gets a pair of lines: due-from in that fund and due-to
// in the bank's fund, with opposite signs. With three funds, fund 10 at -60.00 and fund 30 at
// -40.00 receive +60.00 and +40.00, while fund 20 receives -60.00 and -40.00 against its 100.00,
// so all three end at zero.
TEST_F(CrFundBalancing, DefaultBalancingAddsDueFromAndDueToLinesPerFund)
{
    // An empty dueFromSub or dueToSub means the subaccount is the other fund's code, as in
    // 10-100-130.20 paired with 20-100-230.10. A set value replaces it, giving 10-100-130.001 and
    // 20-100-230.002. The added lines are compared in order, pair after pair.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> lines;
        const char* bankFund;
        const char* dueFromSub;
        const char* dueToSub;
        std::vector<std::string> added;
    };
    // In the "cents" case 12.3450 is balanced by 12.3500, which leaves fund 10 at +0.0050 and fund
    // 20 at -0.0050. That remainder is expected, and it is why the zero check at the end of the
    // loop skips this case.
    const std::vector<Case> cases = {
        {"fund 10 into a fund-20 account",
         {{"20-000-101.000", "100.00"}, {"10-000-4100.000", "-100.00"}},
         "20",
         "",
         "",
         {"10-100-130.20 100.0000", "20-100-230.10 -100.0000"}},
        {"one fund", {{"20-000-101.000", "100.00"}, {"20-000-4100.000", "-100.00"}}, "20", "", "", {}},
        {"subaccount options set",
         {{"20-000-101.000", "100.00"}, {"10-000-4100.000", "-100.00"}},
         "20",
         "001",
         "002",
         {"10-100-130.001 100.0000", "20-100-230.002 -100.0000"}},
        {"three funds",
         {{"20-000-101.000", "100.00"}, {"10-000-4100.000", "-60.00"}, {"30-000-4100.000", "-40.00"}},
         "20",
         "",
         "",
         {"10-100-130.20 60.0000", "20-100-230.10 -60.0000", "30-100-130.20 40.0000", "20-100-230.30 -40.0000"}},
        // Totals go to the ledger in cents, halves away from zero.
        {"cents",
         {{"20-000-101.000", "12.3450"}, {"10-000-4100.000", "-12.3450"}},
         "20",
         "",
         "",
         {"10-100-130.20 12.3500", "20-100-230.10 -12.3500"}},
        // The bank account's own fund is balanced by the others' lines.
        {"bank fund not first",
         {{"10-000-4100.000", "-5.00"}, {"20-000-101.000", "5.00"}},
         "20",
         "",
         "",
         {"10-100-130.20 5.0000", "20-100-230.10 -5.0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The options go in before the factory is called, because both the kind it returns and the
        // subaccounts of the added lines depend on them. The second argument is what the shared
        // checking test turns on to get different kinds for the same sort of lines.
        Options("d", false, c.dueFromSub, c.dueToSub);
        TCrReceiptDetailDistEntries lines;
        for (const auto& [account, amount] : c.lines) ConsolidationAddLine(lines, account, amount);
        auto balancing = TCrBalanceFundsFactory::ForBankAccount(lines, &Bank(c.bankFund));
        ASSERT_NE(nullptr, dynamic_cast<TCrBalanceFundsDefault*>(balancing.get()));
        balancing->AddBalancingRows();
        EXPECT_EQ(c.added, ConsolidationLines(lines, static_cast<int>(c.lines.size())));
        // Adds up all lines again by fund, the given ones together with the added ones. This
        // checks the outcome independently of the expected texts, so a wrong figure in the table
        // that still matched the code would show up here.
        TKYSAccumulator funds;
        for (int i = 0; i < lines.Count(); ++i) funds.AddAmount(lines.ItemAt(i)->DebitFund, lines.ItemAt(i)->Amount);
        // Whole cents balance every fund exactly.
        if (std::string(c.name) != "cents")
            for (int i = 0; i < funds.KeyCount(); ++i) {
                EXPECT_TRUE(funds.TotalAt(i).isZero()) << funds.KeyAt(i);
            }
    }
}

// With shared checking on, the bank account's agency flag decides: an agency account gets the
// agency balancing, while an ordinary account or no account at all gets the kind that stands for
// no balancing. The null case matters because callers may have no bank account to give.
TEST_F(CrFundBalancing, SharedCheckingChoosesAgencyOrNoBalancing)
{
    Options("d", true);
    TCrReceiptDetailDistEntries lines;
    ConsolidationAddLine(lines, "20-000-101.000", "100.00");
    ConsolidationAddLine(lines, "10-000-4100.000", "-100.00");
    // The factory's result is a temporary that lives until the end of this statement, long enough
    // for the cast and the null comparison. The agency object further down is kept in a variable
    // because it is used afterwards.
    EXPECT_NE(nullptr, dynamic_cast<TCrBalanceAgencyFundsNone*>(
                           TCrBalanceFundsFactory::ForBankAccount(lines, &Bank("20", false)).get()));
    EXPECT_NE(nullptr,
              dynamic_cast<TCrBalanceAgencyFundsNone*>(TCrBalanceFundsFactory::ForBankAccount(lines, nullptr).get()));
    auto agency = TCrBalanceFundsFactory::ForBankAccount(lines, &Bank("20", true));
    ASSERT_NE(nullptr, dynamic_cast<TCrBalanceFundsAgency*>(agency.get()));
    agency->AddBalancingRows();
    // Two given lines plus two added ones: index 2 is the due-to line for fund 10 and index 3 the
    // cash line. Counting with ASSERT stops the test before ItemAt is called on positions that
    // might not exist.
    ASSERT_EQ(4, lines.Count());
    // The due-to account of fund 10 in the credit-side fields, the cash
    // account with the grand total (zero for a balanced distribution).
    const TCrReceiptDetailDistEntry& dueTo = *lines.ItemAt(2);
    // Read through CreditAccntNbr because ConsolidationLineText would show only the debit fields.
    // The amount is +100.0000, the opposite of fund 10's -100.00.
    EXPECT_EQ("10-100-230.10", dueTo.CreditAccntNbr());
    EXPECT_EQ("100.0000", dueTo.Amount.toString());
    EXPECT_EQ("20-000-10100.000 0.0000", ConsolidationLineText(*lines.ItemAt(3)));
}

// "AB" is added to the entry first seen as "ab", which keeps its first spelling and its first
// place: 1.0001 - 0.0002 = 0.9999, and with the 2 of key "10" the sum is 2.9999. Nothing is
// rounded to cents here. With two keys the valid indexes are 0 and 1, so TotalAt(2) is an
// assertion failure.
TEST_F(CrFundBalancing, AccumulatorKeepsFirstSeenOrderAndIgnoresCase)
{
    TKYSAccumulator totals;
    totals.AddAmount("ab", CrMoney("1.0001"));
    totals.AddAmount("10", CrMoney("2"));
    totals.AddAmount("AB", CrMoney("-0.0002"));
    ASSERT_EQ(2, totals.KeyCount());
    EXPECT_EQ("ab", totals.KeyAt(0));
    EXPECT_EQ("0.9999", totals.TotalAt(0).toString());
    EXPECT_EQ("2.9999", totals.SumOfTotals().toString());
    EXPECT_THROW(totals.TotalAt(2), qor::EAssertionFailed);
    // A fund without a cycle is refused by the date rule: one message, no exception.
    qor::StringList messages;
    // The date check reports through the list and does not throw, so a caller has to look at
    // whether messages is empty. The first message is about "ab" because the funds are checked in
    // the order they were first added.
    totals.CheckFiscalYearDates(messages, kConsolidationToday);
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(0u, messages[0].find("For Fund ab "));
}

// --- Factory -----------------------------------------------------------------------------

TEST_F(CrConsolidationDb, FactoryChoosesTheKindByOptionRoleFlagsAndCaller)
{
    // The caller text selects which factory function is called and with what arguments; it is not
    // passed on to the factory. The reference to type_info can be stored because such objects last
    // for the whole program.
    struct Case {
        const char* posting;
        bool sends;
        bool consolidates;
        const char* caller;
        const std::type_info& kind;
    };
    // Under "n" the result is the kind that posts nothing. Under "d" the department's flag picks
    // by account or one per receipt, but a sending department gets no posting even with the flag
    // set, and a voided deposit goes by account even without it. Under "r" a sending department's
    // run writes nothing to the ledger, while a returned item with the same settings still posts.
    const std::vector<Case> cases = {
        {"n", false, false, "department", typeid(TCrConsolidationGlNone)},
        {"r", true, false, "department", typeid(TCrConsolidationDoNotUpdateGL)},
        {"r", true, false, "no department", typeid(TCrConsolidationPostPerReceipt)},
        {"r", false, false, "department single", typeid(TCrConsolidationPostPerReceiptSingleReceipt)},
        {"r", false, false, "department", typeid(TCrConsolidationPostPerReceipt)},
        {"d", false, false, "no department", typeid(TCrConsolidationPostPerReceiptSingleReceipt)},
        {"d", true, true, "department", typeid(TCrConsolidationGlNone)},
        {"d", false, true, "department", typeid(TCrConsolidationByAccount)},
        {"d", false, false, "department", typeid(TCrConsolidationNone)},
        {"n", false, false, "returned item", typeid(TCrConsolidationGlNone)},
        {"r", true, false, "returned item", typeid(TCrConsolidationPostPerReceipt)},
        {"d", false, true, "returned item", typeid(TCrConsolidationByAccount)},
        {"d", false, false, "returned item", typeid(TCrConsolidationNone)},
        {"n", false, false, "void deposit", typeid(TCrConsolidationGlNone)},
        {"r", false, false, "void deposit", typeid(TCrConsolidationPostPerReceipt)},
        {"d", false, false, "void deposit", typeid(TCrConsolidationByAccount)},
        {"d", false, false, "reopened", typeid(TCrConsolidationNone)},
        {"d", false, false, "reopened transmitted", typeid(TCrConsolidationGlNone)},
    };
    TCRReceipt& receipt = Receipt(12, "SMITH");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.posting) + " " + c.caller + (c.sends ? " sends" : "") +
                     (c.consolidates ? " consolidates" : ""));
        Options(c.posting);
        CurrentCrOption()->SetUseTransmittalBool(c.sends);
        Department().SetTransmittalRole(c.sends ? TCrTransmittalTypeEnum::ttSend : TCrTransmittalTypeEnum::ttNone);
        Department().SetConsjrnlenriesynBool(c.consolidates);
        const std::string caller = c.caller;
        // The same receipt serves every row, so its status is set anew each time. Only the
        // "reopened transmitted" row needs a transmitted receipt, and that status alone turns its
        // expected kind from one per receipt into no posting.
        receipt.ChangeStatus(caller == "reopened transmitted" ? TCrReceiptStatusEnum::esTransmitted
                                                              : TCrReceiptStatusEnum::esNotDeposited);
        std::unique_ptr<TCrConsolidation> made;
        // The rfind call with position 0 is a test for a prefix, so both "reopened" callers take
        // that branch and differ only in the status set above. Everything not matched falls
        // through to ForDepartment, so a misspelt caller in the table would be tested as a plain
        // department.
        if (caller == "returned item")
            made = TCrConsolidationFactory::ForReturnedItem(receipt);
        else if (caller == "void deposit")
            made = TCrConsolidationFactory::ForVoidDeposit();
        else if (caller.rfind("reopened", 0) == 0)
            made = TCrConsolidationFactory::ForReopenedReceipt(receipt, false);
        else
            made = TCrConsolidationFactory::ForDepartment(caller == "no department" ? nullptr : &Department(),
                                                          caller == "department single");
        ASSERT_NE(nullptr, made);
        // Compares the exact dynamic type, where a dynamic_cast would also accept a kind derived
        // from the wanted one. Comparing the names as strings makes a failure show both kinds.
        EXPECT_EQ(std::string(c.kind.name()), std::string(typeid(*made).name()));
    }
}

// --- Kinds -------------------------------------------------------------------------------

TEST_F(CrConsolidationDb, KindNoneMakesOneTransactionPerReceiptAndByAccountOneForAll)
{
    // Runs the same two receipts through both kinds. Transactions and links are cleared at the
    // start of a round and entries at its end, so the unfiltered queries see only the rows of the
    // current round.
    for (const bool byAccount : {false, true}) {
        SCOPED_TRACE(byAccount ? "by account" : "none");
        Exec("delete from GL_TRX_TRANSACTIONS");
        Exec("delete from CR_DEPOSIT_GL_TRXS");
        Options("d");
        Department().SetConsjrnlenriesynBool(byAccount);
        auto consolidation = TCrConsolidationFactory::ForDepartment(&Department(), false);
        // Has to be set before the first BeginReceiptTransaction, which raises an assertion
        // failure when the consolidation has no deposit date.
        consolidation->DepositDate = kConsolidationToday;
        TCrReceiptDetailDistEntries lines;
        // The second receipt has no payer, so its transaction description ends right after the
        // dash. By account, the two receipts merge into 50 + 30 = 80 on 10-100-101.000 and -80 on
        // 10-000-4100.000.
        const struct {
            int number;
            const char* payer;
            const char* amount;
            const char* minus;
        } receipts[] = {{12, "SMITH", "50", "-50"}, {13, "", "30", "-30"}};
        for (const auto& r : receipts) {
            // Numbers stay unique over both rounds.
            TCRReceipt& receipt = Receipt(r.number + (byAccount ? 2 : 0), r.payer);
            // Each receipt goes through begin, distribute, link, in that order. By account, the
            // second begin carries on with the transaction of the first, so its lines are added to
            // entries that are already there.
            consolidation->BeginReceiptTransaction(receipt);
            consolidation->AddDistribution(receipt, ConsolidationAddLine(lines, "10-100-101.000", r.amount));
            consolidation->AddDistribution(receipt, ConsolidationAddLine(lines, "10-000-4100.000", r.minus));
            consolidation->LinkToDeposit(900);
        }
        // By account the link row is made once for the run and then given its deposit.
        // LinkToDeposit was also called for both receipts, yet only one link is expected in the
        // database.
        if (byAccount) consolidation->AddLinkRow();
        if (byAccount) consolidation->LinkRow->SetCrDepositId(900);
        consolidation->RemoveZeroEntries();
        // The order matters: entries that net to zero are removed first, then BeforeApply checks
        // the balance and can still refuse by throwing, and only then does ApplyUpdates write.
        // Applying before the check would store an unbalanced transaction.
        consolidation->BeforeApply();
        storage.ApplyUpdates();
        if (byAccount) {
            // The reference between the first two slashes is empty because this transaction covers
            // several receipts and so carries no single receipt's number.
            EXPECT_EQ("01//CASH RECEIPTS DEPOSIT/CR", Transactions());
            EXPECT_EQ("10-000-4100.000=-80.0000 10-100-101.000=80.0000", Entries());
            EXPECT_EQ("1", Count("CR_DEPOSIT_GL_TRXS"));
        } else {
            EXPECT_EQ("01/A0000012/CASH RECEIPTS DEPOSIT - SMITH/CR | 01/A0000013/CASH RECEIPTS DEPOSIT - /CR",
                      Transactions());
            EXPECT_EQ(
                "10-000-4100.000=-50.0000 10-100-101.000=50.0000 10-000-4100.000=-30.0000 "
                "10-100-101.000=30.0000",
                Entries());
            // Each transaction is linked to the deposit.
            EXPECT_EQ("2", Value("select count(*) from CR_DEPOSIT_GL_TRXS where CR_DEPOSIT_ID = 900"));
            // An entry's own description is just the payer, unlike the transaction's longer text.
            // Ordering by ENTRY_ID takes the first entry written, which belongs to the first
            // receipt.
            EXPECT_EQ("SMITH", Value("select first 1 DESCRIPTION from GL_TRX_ENTRIES order by ENTRY_ID"));
        }
        // Entries carry their transaction's date and source.
        EXPECT_EQ("0", Value("select count(*) from GL_TRX_ENTRIES e join GL_TRX_TRANSACTIONS t on "
                             "t.TRANSACTION_CYCLE_CODE = e.TRANSACTION_CYCLE_CODE and t.TRANSACTION_CYCLE_MDATE = "
                             "e.TRANSACTION_CYCLE_MDATE and t.TRANSACTION_CYCLE_NBR = e.TRANSACTION_CYCLE_NBR where "
                             "e.TRANSACTION_DATE_DN is distinct from t.TRANSACTION_DATE or e.SOURCE_CODE_DN is "
                             "distinct from t.SOURCE_CODE"));
        Exec("delete from GL_TRX_ENTRIES");
    }
}

// BeforeApply tests the total as well as each fund. In the "by fund" case +5.00 and -5.00 cancel
// in total, but fund 10 is left at +5.00 and fund 20 at -5.00, so it is refused and the message
// names fund 10. The "balanced" case adds the pair that brings both funds to zero.
TEST_F(CrConsolidationDb, TheBalanceIsCheckedPerTransactionAndPerFund)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> lines;
        const char* message;  // empty: balanced
    };
    // The amounts in the messages are signed and rounded to cents. "total" gives 5.00 - 4.99 =
    // $0.01. "half cent" leaves fund 10 at 0.0050 - 0.01 = -0.0050, shown as ($0.01) with
    // parentheses for a negative amount, although all four lines together sum to zero.
    const std::vector<Case> cases = {
        {"balanced",
         {{"10-100-101.000", "5.00"},
          {"20-000-4100.000", "-5.00"},
          {"10-100-130.20", "-5.00"},
          {"20-100-230.10", "5.00"}},
         ""},
        {"total",
         {{"10-100-101.000", "5.00"}, {"10-000-4100.000", "-4.99"}},
         "Processing deposit for date 12/14/2025, G/L Transaction is out of balance by $0.01.\r\nFund 10"},
        // Zero in total, yet fund 10 and fund 20 are each out.
        {"by fund",
         {{"10-100-101.000", "5.00"}, {"20-000-4100.000", "-5.00"}},
         "Processing deposit for date 12/14/2025, G/L Transaction is out of balance by $5.00.\r\nFund 10"},
        // A half cent left by cents rounding.
        {"half cent",
         {{"10-100-101.000", "0.0050"},
          {"20-000-4100.000", "-0.0050"},
          {"10-100-130.20", "-0.01"},
          {"20-100-230.10", "0.01"}},
         "Processing deposit for date 12/14/2025, G/L Transaction is out of "
         "balance by ($0.01).\r\nFund 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options("d");
        Department().SetConsjrnlenriesynBool(true);
        auto consolidation = TCrConsolidationFactory::ForDepartment(&Department(), false);
        consolidation->DepositDate = kConsolidationToday;
        TCRReceipt& receipt = Receipt(12, "SMITH");
        consolidation->BeginReceiptTransaction(receipt);
        TCrReceiptDetailDistEntries lines;
        for (const auto& [account, amount] : c.lines)
            consolidation->AddDistribution(receipt, ConsolidationAddLine(lines, account, amount));
        if (std::string(c.message).empty()) {
            EXPECT_NO_THROW(consolidation->BeforeApply());
        } else {
            // A try block is used instead of EXPECT_THROW so that the message text can be
            // compared. ADD_FAILURE records a throw that did not happen without leaving the test,
            // so the CancelUpdates below still runs and the next case starts without leftovers.
            try {
                consolidation->BeforeApply();
                ADD_FAILURE() << "no error";
            } catch (const EGlOutOfBalance& e) {
                EXPECT_EQ(c.message, std::string(e.what()));
            }
        }
        // Drops the pending rows of this case. The count stays at zero even for the balanced case,
        // because BeforeApply only checks and prepares, and nothing here calls ApplyUpdates.
        storage.CancelUpdates();
        EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
    }
}

TEST_F(CrConsolidationDb, ZeroEntriesAreRemovedAndDateZeroIsToday)
{
    Options("d");
    Department().SetConsjrnlenriesynBool(true);
    auto consolidation = TCrConsolidationFactory::ForDepartment(&Department(), false);
    TCRReceipt& receipt = Receipt(12, "SMITH");
    // The two calls treat an unset deposit date differently: beginning a transaction is refused,
    // while TransactionDateFor falls back to today. Once DepositDate is set, both work from it.
    EXPECT_THROW(consolidation->BeginReceiptTransaction(receipt), qor::EAssertionFailed);  // no deposit date
    EXPECT_EQ(kConsolidationToday.days(), consolidation->TransactionDateFor(receipt).days());
    consolidation->DepositDate = qor::DateTime::fromDate(2025, 12, 1);
    EXPECT_EQ(consolidation->DepositDate.days(), consolidation->TransactionDateFor(receipt).days());
    TCustomGlTrxTransaction* transaction = consolidation->BeginReceiptTransaction(receipt);
    ASSERT_NE(nullptr, transaction);
    TCrReceiptDetailDistEntries lines;
    for (const auto& [account, amount] :
         std::vector<std::pair<const char*, const char*>>{{"10-100-101.000", "5.00"},
                                                          {"10-000-4100.000", "-5.00"},
                                                          {"10-000-10300.000", "2.00"},
                                                          {"10-000-10300.000", "-2.00"}})
        consolidation->AddDistribution(receipt, ConsolidationAddLine(lines, account, amount));
    // The two lines on 10-000-10300.000 come to 2.00 - 2.00 = 0, so that account must not reach
    // the ledger. The other two accounts keep their 5.00 and -5.00.
    consolidation->RemoveZeroEntries();
    // A later date change reaches the entries.
    transaction->SetTransactionDate(qor::DateTime::fromDate(2025, 12, 2).days());
    // The entries were added while the transaction was dated December 1 and are read back with
    // December 2, so their date is brought into line with the transaction after they are added. A
    // date change therefore belongs before this call.
    consolidation->BeforeApply();
    storage.ApplyUpdates();
    EXPECT_EQ("10-000-4100.000=-5.0000 10-100-101.000=5.0000", Entries());
    EXPECT_EQ("2025-12-02", Value("select distinct TRANSACTION_DATE_DN from GL_TRX_ENTRIES"));
    // A receipt without lines of an amount is refused with its number.
    TCRReceipt& empty = NewReceipt();
    // This receipt has an amount due of 20.00 but no lines, which is an error that names the
    // receipt number. The next test covers the other side: without lines and without an amount,
    // the same call quietly returns null.
    empty.SetReceiptNum(77);
    empty.SetAmountDue(CrMoney("20.00"));
    auto none = TCrConsolidationFactory::ForDepartment(nullptr, false);
    try {
        none->NewReceiptTransaction(empty, qor::DateTime(qor::kNullDateDays));
        ADD_FAILURE() << "no error";
    } catch (const qor::Exception& e) {
        EXPECT_EQ("Cannot deposit a receipt without details - receipt# 77", std::string(e.what()));
    }
}

// A receipt of zero without lines has nothing to post: no kind makes a
// transaction, a link row or takes a cycle number for it, to deposit it or
// to void it, and the run's next receipt begins the run's transaction.
TEST_F(CrConsolidationDb, AReceiptOfZeroWithoutLinesBeginsNoTransaction)
{
    struct Case {
        const char* name;
        const char* posting;
        bool consolidates;
        bool oneReceipt;  // posted at save time
    };
    const std::vector<Case> cases = {
        {"one transaction per receipt", "d", false, false},
        {"one transaction for the run", "d", true, false},
        {"moved from clearing at deposit", "r", false, false},
        {"posted when saved", "r", false, true},
    };
    // Summing the last number of all cycles shows whether a number was taken from any of them,
    // without knowing which cycle a receipt would use. The coalesce gives 0 when the table has no
    // rows, where sum alone would give null.
    const char* numbers = "select coalesce(sum(LAST_NBR), 0) from GL_ACY_CYCLE_NBRS";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options(c.posting);
        Department().SetConsjrnlenriesynBool(c.consolidates);
        TCRDepartment* department = c.oneReceipt ? nullptr : &Department();
        auto consolidation = TCrConsolidationFactory::ForDepartment(department, c.oneReceipt);
        consolidation->DepositDate = kConsolidationToday;
        TCRReceipt& zero = NewReceipt();
        zero.SetReceiptNum(78);
        zero.SetCustomerName("ZERO PAYER");
        // Read just before the calls under test and compared after them, so a number taken by the
        // deposit or by the void would show up as a difference. It is taken anew in each case.
        const std::string taken = Value(numbers);
        EXPECT_EQ(nullptr, consolidation->NewReceiptTransaction(zero, qor::DateTime(qor::kNullDateDays)));
        EXPECT_EQ(nullptr, consolidation->BeginReceiptTransaction(zero));
        EXPECT_EQ(nullptr, consolidation->LinkRow);
        // A second consolidation is used so that the void starts from a fresh object. BeforeApply
        // has to accept that no transaction was ever begun, because a caller still runs it when
        // the only receipt had nothing to post.
        auto voiding = TCrConsolidationFactory::ForDepartment(department, c.oneReceipt);
        EXPECT_EQ(nullptr, voiding->BeginVoidTransaction(zero, "", qor::DateTime(qor::kNullDateDays)));
        EXPECT_NO_THROW(voiding->BeforeApply());
        EXPECT_EQ(0, storage.GlTrxTransactionsWorking().Count());
        EXPECT_EQ(0, storage.CrDepositGlTrxsWorking().Count());
        EXPECT_EQ(taken, Value(numbers));
        // The null returned for the zero receipt must not count as the run having begun: the next
        // receipt with lines still gets a transaction, and it is the only one pending. Posting at
        // save time handles a single receipt, so it has no next one to try.
        if (!c.oneReceipt) {
            EXPECT_NE(nullptr, consolidation->BeginReceiptTransaction(Receipt(12, "SMITH")));
            EXPECT_EQ(1, storage.GlTrxTransactionsWorking().Count());
        }
        storage.CancelUpdates();
    }
}

// --- Clearing move -----------------------------------------------------------------------

TEST_F(CrConsolidationDb, MoveClearingToDepositMakesTwoLinesInOneFundAndFourAcross)
{
    // creditFund is the fund of the clearing side; the deposit side is in fund 10 in both cases.
    // Within one fund, two lines are enough. Across funds, a due pair is added so that fund 10 has
    // 25.00 - 25.00 and fund 20 has -25.00 + 25.00.
    struct Case {
        const char* name;
        const char* creditFund;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"one fund", "10", {"10-100-101.000 25.0000", "10-000-10300.000 -25.0000"}},
        {"two funds",
         "20",
         {"10-100-101.000 25.0000", "20-000-10300.000 -25.0000", "20-100-130.10 25.0000", "10-100-230.20 -25.0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto move = StartClearingMove(c.creditFund);
        // Set on the source line before the move so that the loop below can tell that every line
        // made from it carries the same summary id, the balancing pair included.
        move->line->CrSummaryID = 1;
        TCrPostToGLReceiptAtDeposit::MoveClearingToDeposit(*move->consolidation, move->scratch, *move->receipt,
                                                           *move->line);
        EXPECT_EQ(c.lines, ConsolidationLines(move->scratch));
        for (int i = 0; i < move->scratch.Count(); ++i) EXPECT_EQ(1, move->scratch.ItemAt(i)->CrSummaryID);
        EXPECT_NO_THROW(move->consolidation->BeforeApply());
        storage.CancelUpdates();
    }
}

TEST_F(CrConsolidationDb, MoveClearingRefusedWhenTheMovedFundsDoNotBalance)
{
    // The clearing move's balancing pair uses the due-to/due-from
    // subaccount options: with the lines in three funds the check refuses.
    auto move = StartClearingMove("20");
    TCrConsolidation* consolidation = move->consolidation.get();
    TCRReceipt& receipt = *move->receipt;
    TCrReceiptDetailDistEntries& scratch = move->scratch;
    // The move by itself gives four lines that balance in both funds, as the test above shows. The
    // refusal below is therefore caused by the two stray lines alone: they cancel in total but
    // leave fund 30 at -1.00 and fund 10 at +1.00.
    TCrPostToGLReceiptAtDeposit::MoveClearingToDeposit(*consolidation, scratch, receipt, *move->line);
    // A stray line of fund 30 against fund 10.
    consolidation->AddDistribution(receipt, ConsolidationAddLine(scratch, "30-000-4100.000", "-1.00"));
    consolidation->AddDistribution(receipt, ConsolidationAddLine(scratch, "10-000-4100.000", "1.00"));
    EXPECT_THROW(consolidation->BeforeApply(), EGlOutOfBalance);
    storage.CancelUpdates();
    EXPECT_EQ("0", Count("GL_TRX_ENTRIES"));
}

// The same kind behaves in two ways: for a deposit run it writes nothing, but for a void it builds
// a real reversing transaction, since the receipt's entries were already posted when it was saved.
TEST_F(CrConsolidationDb, DoNotUpdateGLWritesNothingForARunAndReversesOnAVoid)
{
    Options("r");
    CurrentCrOption()->SetUseTransmittalBool(true);
    Department().SetTransmittalRole(TCrTransmittalTypeEnum::ttSend);
    auto run = TCrConsolidationFactory::ForDepartment(&Department(), false);
    ASSERT_NE(nullptr, dynamic_cast<TCrConsolidationDoNotUpdateGL*>(run.get()));
    run->DepositDate = kConsolidationToday;
    TCRReceipt& receipt = Receipt(12, "SMITH");
    // No transaction is made, so the calls that follow (AddDistribution, LinkToDeposit and
    // BeforeApply) all have to cope with there being none. The counts are taken from the pending
    // rows in storage, which shows that nothing was even prepared for writing.
    EXPECT_EQ(nullptr, run->BeginReceiptTransaction(receipt));
    TCrReceiptDetailDistEntries scratch;
    run->AddDistribution(receipt, ConsolidationAddLine(scratch, "10-100-101.000", "5.00"));
    run->LinkToDeposit(900);
    run->BeforeApply();
    EXPECT_EQ(0, storage.GlTrxTransactionsWorking().Count());
    EXPECT_EQ(0, storage.GlTrxEntriesWorking().Count());
    EXPECT_EQ(0, storage.CrDepositGlTrxsWorking().Count());

    // The void of a receipt that posted when saved reverses its entries.
    auto voiding = TCrConsolidationFactory::ForDepartment(&Department(), false);
    // The empty reason leads to the standard description and the null date passes no date of its
    // own. VoidDistribution is given the amounts as they were posted and turns the signs itself:
    // 5.00 becomes -5.00 and -5.00 becomes 5.00.
    ASSERT_NE(nullptr, voiding->BeginVoidTransaction(receipt, "", qor::DateTime(qor::kNullDateDays)));
    TCrReceiptDetailDistEntries posted;
    voiding->VoidDistribution(receipt, ConsolidationAddLine(posted, "10-100-101.000", "5.00"));
    voiding->VoidDistribution(receipt, ConsolidationAddLine(posted, "10-000-4100.000", "-5.00"));
    voiding->LinkToDeposit(900);
    voiding->BeforeApply();
    storage.ApplyUpdates();
    EXPECT_EQ("01/A0000012/VOIDED FROM CASH RECEIPTS/CR", Transactions());
    EXPECT_EQ("10-000-4100.000=5.0000 10-100-101.000=-5.0000", Entries());
    EXPECT_EQ("900", Value("select CR_DEPOSIT_ID from CR_DEPOSIT_GL_TRXS"));
}

// --- Receipt voids through the registered consolidations --------------------------------------

class CrConsolidationVoids : public CrConsolidationDb {
protected:
    // A receipt of 25.00 on NONE (WATER: 100-000-10100.000 / 100-000-40000.000)
    // saved under the posting option and applied.
    int Saved(TCrReceiptStatusEnum status, const char* posting) { return SaveReceipt(status, "d", posting); }
};

// RegisterLedgerConsolidations is deliberately not called here. A void that needs the ledger then
// has to fail with an exception and leave no transaction, instead of voiding the receipt without
// its reversal.
TEST_F(CrConsolidationVoids, WithoutRegistrationAVoidNeedingTheLedgerIsRefused)
{
    const int id = Saved(TCrReceiptStatusEnum::esNotDeposited, "r");
    TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(id), std::make_unique<ConsolidationTestDateRule>());
    EXPECT_THROW(rules.VoidOrReturn(), qor::Exception);
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
}

TEST_F(CrConsolidationVoids, VoidUnderPostingViaReceiptsReversesTheReceiptInTheLedger)
{
    TCrConsolidationFactory::RegisterLedgerConsolidations();
    const int id = Saved(TCrReceiptStatusEnum::esNotDeposited, "r");
    TCRReceipt& receipt = *TCRReceipt::FindCrReceipt(id);
    TCRReceiptBusinessRules rules(receipt, std::make_unique<ConsolidationTestDateRule>());
    ASSERT_TRUE(rules.VoidOrReturn());
    // The one transaction is the reversal. Saved passes "d" for the save and "r" only as the
    // second option, so the save itself posted nothing that would be counted here.
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    // Every fund of the reversal balances.
    EXPECT_EQ("0", Value("select count(*) from (select FUND_CODE from GL_TRX_ENTRIES group by FUND_CODE having "
                         "sum(AMOUNT) <> 0)"));
    // The balance query above also returns 0 when there are no entries at all, so this line is
    // needed to show that something was really posted.
    EXPECT_NE("0", Count("GL_TRX_ENTRIES"));
    EXPECT_EQ("CR", Value("select distinct SOURCE_CODE_DN from GL_TRX_ENTRIES"));
}

TEST_F(CrConsolidationVoids, ReturnedItemPostsItsReversalAndLinksTheReturnDeposit)
{
    TCrConsolidationFactory::RegisterLedgerConsolidations();
    const int id = Saved(TCrReceiptStatusEnum::esDeposited, "d");
    // The deposit and its detail are inserted by hand because Saved only gives the receipt the
    // deposited status. The return needs a deposit that the receipt belongs to, and the detail row
    // joins the two.
    Exec(
        "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
        "STATUS, RECONCILED_YN, CR_DEPT_ID) values (901, 1, 'GEN', '2025-12-10', 25, 'd', 'n', 5)");
    Exec(
        "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) "
        "values (9010, 901, " +
        std::to_string(id) + ", 'n')");
    TCRReceipt& receipt = *TCRReceipt::FindCrReceipt(id);
    TCRReceiptBusinessRules rules(receipt, std::make_unique<ConsolidationTestDateRule>());
    // Stands in for the dialog: returning true accepts the void, and leaving both arguments
    // untouched supplies neither a reason nor a date. The transaction then gets the standard text
    // RETURNED ITEM.
    rules.AskVoidReason = [](std::string&, qor::DateTime&) { return true; };
    ASSERT_TRUE(rules.VoidOrReturn());
    // The reference is the number of the new receipt made for the return, found through
    // CR_ORIG_RECEIPT_RETURNED_ID, not the number of the receipt being returned.
    EXPECT_EQ("01/" +
                  Value("select 'A' || lpad(RECEIPT_NUM, 7, '0') from CR_RECEIPTS where "
                        "CR_ORIG_RECEIPT_RETURNED_ID = " +
                        std::to_string(id)) +
                  "/RETURNED ITEM/CR",
              Transactions());
    EXPECT_EQ("0", Value("select count(*) from (select FUND_CODE from GL_TRX_ENTRIES group by FUND_CODE having "
                         "sum(AMOUNT) <> 0)"));
    EXPECT_NE("0", Count("GL_TRX_ENTRIES"));
    // The returned-item deposit ("n") is linked to the reversing transaction.
    EXPECT_EQ("1", Value("select count(*) from CR_DEPOSIT_GL_TRXS g join CR_DEPOSITS d on d.CR_DEPOSIT_ID = "
                         "g.CR_DEPOSIT_ID where d.STATUS = 'n'"));
}

}  // namespace

namespace {

// A deposit has no ledger cycle of its own to offer, so the void looks for a receipt in it that is
// deposited or transmitted. The first half finds one and checks the transaction; the second half
// reopens the only receipt and expects a refusal.
TEST_F(CrConsolidationVoids, DepositVoidTransactionComesFromTheFirstDepositedReceipt)
{
    const int id = Saved(TCrReceiptStatusEnum::esDeposited, "d");
    Exec(
        "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
        "STATUS, RECONCILED_YN, CR_DEPT_ID) values (901, 1, 'GEN', '2025-12-10', 25, 'd', 'n', 5)");
    Exec(
        "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) "
        "values (9010, 901, " +
        std::to_string(id) + ", 'n')");
    TCRDeposit* deposit = TCRDeposit::FindDeposit(901);
    ASSERT_NE(nullptr, deposit);
    auto consolidation = TCrConsolidationFactory::ForVoidDeposit();
    // The reason is a single blank, which is treated like no reason: the description is the
    // standard one. The reference is the deposit's id, 901, where receipt transactions carry a
    // receipt number.
    TCustomGlTrxTransaction* transaction =
        consolidation->BeginVoidDepositTransaction(*deposit, " ", qor::DateTime(qor::kNullDateDays));
    ASSERT_NE(nullptr, transaction);
    EXPECT_EQ("901", transaction->Reference());
    EXPECT_EQ("VOIDED DEPOSIT FROM CASH RECEIPTS", transaction->Description());
    EXPECT_EQ("01", transaction->TransactionCycleCode());
    // Posting per deposit without a deposit date: today.
    EXPECT_EQ(kConsolidationToday.days(), transaction->TransactionDate());
    // A second call keeps the transaction.
    EXPECT_EQ(transaction, consolidation->BeginVoidDepositTransaction(*deposit, "", kConsolidationToday));
    storage.CancelUpdates();

    // Every receipt reopened meanwhile: nothing to take the cycle from.
    TCRReceipt::FindCrReceipt(id)->ChangeStatus(TCrReceiptStatusEnum::esNotDeposited);
    // A new consolidation is needed because the first one would hand back the transaction it
    // already holds and never look at the receipts again. The deposit is also looked up afresh
    // after CancelUpdates.
    auto again = TCrConsolidationFactory::ForVoidDeposit();
    try {
        again->BeginVoidDepositTransaction(*TCRDeposit::FindDeposit(901), "", qor::DateTime(qor::kNullDateDays));
        ADD_FAILURE() << "no error";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(
            "Deposit 901 for bank account GEN did not have any receipts that were deposited or transmitted, so "
            "could not void.",
            std::string(e.what()));
    }
    // The refusal comes before a transaction is created, so a caller that catches the exception
    // has no half-made row to remove.
    EXPECT_EQ(nullptr, again->Transaction());
}

}  // namespace
