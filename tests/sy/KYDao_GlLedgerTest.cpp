// The ledger cycle, amount, budget, encumbrance and transaction families.
#include <gtest/gtest.h>

#include "FbError.h"
#include "KYDao_TableCases.h"

namespace {

using namespace qortest;

// Checks the ledger rows in memory, as statement text, and after posting to the suite database.
// The memory tests cover defaults, validation, provisional keys and key search. The statement
// tests pair a working row with a copied original and compare the exact text, including where the
// stamp is placed. The database tests queue rows in the lists of s and let ApplyUpdates decide
// between insert, update and delete: a working row alone is inserted, a linked pair is updated and
// an original alone is deleted. A transaction and its entries are tied together only by equal
// cycle code, cycle date and number.
const DefaultCase kLedgerDefaults[] = {
    {"GL_ACY_CYCLES", "CYCLE_CODE", ""},
    {"GL_ACY_AMOUNTS", "CYCLE_MDATE", "today"},
    {"GL_ACY_AMOUNTS", "SUBACCOUNT_CODE", "000"},
    {"GL_ACY_AMOUNTS", "PREBUDGET", "0.0000"},
    {"GL_ACY_AMOUNTS", "BUDGET", "0.0000"},
    {"GL_ACY_AMOUNTS", "STARTING_ENTRY", "0.0000"},
    {"GL_ACY_AMOUNTS", "ENTRY", "0.0000"},
    {"GL_ACY_AMOUNTS", "ENCUMBRANCE", "0.0000"},
    {"GL_ACY_AMOUNTS", "ACTIVATED", "n"},
    {"GL_BDG_BUDGET_ENTRIES", "BUDGET_MDATE", "today"},
    {"GL_BDG_BUDGET_ENTRIES", "SUBACCOUNT_CODE", "000"},
    {"GL_BDG_BUDGET_ENTRIES", "ENTRY_DATE", "today"},
    {"GL_BDG_BUDGET_ENTRIES", "AMOUNT", "0.0000"},
    {"GL_BDG_BUDGET_ENTRIES", "STAMP", "today"},
    {"GL_BDG_PREBUDGET_ENTRIES", "PREBUDGET_MDATE", "today"},
    {"GL_BDG_PREBUDGET_ENTRIES", "SUBACCOUNT_CODE", "000"},
    {"GL_BDG_PREBUDGET_ENTRIES", "STAMP", "today"},
    {"GL_ENC_ENTRIES", "SUBACCOUNT_CODE", "000"},
    {"GL_ENC_ENTRIES", "ENTRY_DATE", "today"},
    {"GL_ENC_ENTRIES", "STAMP", "today"},
    {"GL_TRX_SOURCES", "SOURCE_CODE", ""},
    {"GL_TRX_TRANSACTIONS", "TRANSACTION_CYCLE_MDATE", "today"},
    {"GL_TRX_TRANSACTIONS", "TRANSACTION_CYCLE_NBR", "0"},
    {"GL_TRX_TRANSACTIONS", "TRANSACTION_DATE", "today"},
    {"GL_TRX_TRANSACTIONS", "REFERENCE", "000000"},
    {"GL_TRX_TRANSACTIONS", "STAMP", "today"},
    {"GL_TRX_TRANSACTIONS", "NEEDS_UI_AUDIT", "n"},
    {"GL_TRX_TRANSACTIONS", "HASCOMEFROM", "n/a"},
    {"GL_TRX_ENTRIES", "TRANSACTION_CYCLE_MDATE", "today"},
    {"GL_TRX_ENTRIES", "SUBACCOUNT_CODE", "000"},
    {"GL_TRX_ENTRIES", "TRANSACTION_DATE_DN", "today"},
    {"GL_TRX_ENTRIES", "SOURCE_CODE_DN", ""},
    {"GL_TRX_ENTRIES", "AMOUNT", "0.0000"},
    {"GL_TRX_ENTRIES", "STAMP", "today"},
    {"GL_TRX_ENTRIES", "AUTO_GENERATED_YN", "n"},
    {"GL_TRX_REVERSALS", "ORIG_TRANSACTION_CYCLE_MDATE", "today"},
    {"GL_TRX_REVERSALS", "REVERSE_TRANSACTION_CYCLE_MDATE", "today"},
};

TEST(GlLedgerFamilies, NewRowsHoldTheirDefaults)
{
    // The word today stands for a date that changes with each run, so the table stays valid
    // without fixed dates. Amounts are expected with four decimals, the text form of a zero
    // amount.
    for (const DefaultCase& c : kLedgerDefaults) {
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(ColumnText(*r.row, c.column), c.expected) << c.family << "." << c.column;
    }
}

TEST(GlLedgerFamilies, NewRowsFailValidationOnTheBlankColumnsInColumnOrder)
{
    // Transactions and their entries are left to the database test further down, where the
    // connected user fills Modifiedby. The names follow column order, not key order:
    // GL_ACY_AMOUNTS reports CycleCode before FundCode, although its key search starts with the
    // fund.
    const FailingCase cases[] = {
        {"GL_ACY_CYCLES", "CycleCode Description"},
        {"GL_ACY_AMOUNTS", "CycleCode FundCode ActivityCode AccountCode"},
        {"GL_BDG_BUDGET_ENTRIES", "FundCode ActivityCode AccountCode Description"},
        {"GL_BDG_PREBUDGET_ENTRIES", "FundCode ActivityCode AccountCode Description"},
        {"GL_ENC_ENTRIES", "FundCode ActivityCode AccountCode Description"},
        {"GL_TRX_SOURCES", "SourceCode Description"},
        {"GL_TRX_REVERSALS", "OrigTransactionCycleCode ReverseTransactionCycleCode"},
    };
    for (const FailingCase& c : cases) {
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(FailingProperties(*r.row), c.failing) << c.family;
    }
}

TEST(GlLedgerFamilies, EntryTablesCountTheirProvisionalKeysApartInSixtyFourBits)
{
    // The rows are added in mixed order on purpose. If the tables shared one counter, b2 would lie
    // three below b1, because e1 and p1 were added in between; separate counters make it exactly
    // one below.
    TGlBdgBudgetEntries budgets;
    TGlEncEntries encumbrances;
    TGlBdgPrebudgetEntries prebudgets;
    TCustomGlBdgBudgetEntry* b1 = budgets.AddModel();
    TCustomGlEncEntry* e1 = encumbrances.AddModel();
    TCustomGlBdgPrebudgetEntry* p1 = prebudgets.AddModel();
    TCustomGlBdgBudgetEntry* b2 = budgets.AddModel();
    TCustomGlEncEntry* e2 = encumbrances.AddModel();
    EXPECT_EQ(b2->BudgetEntryId(), b1->BudgetEntryId() - 1);
    EXPECT_EQ(e2->EntryId(), e1->EntryId() - 1);
    EXPECT_LT(p1->PrebudgetEntryId(), 0);
    // Provisional keys are negative, so they cannot be mistaken for the positive ids used for
    // stored rows. As a 64-bit value, -1 has all upper bits set, whereas a 32-bit -1 widened
    // without its sign would become 4294967295 and look like a stored key.
    for (int64_t key : {b1->BudgetEntryId(), e1->EntryId(), p1->PrebudgetEntryId()}) {
        EXPECT_LT(key, 0);
        EXPECT_NE(static_cast<uint64_t>(key) >> 32, 0u);  // sign-extended: the upper half is set
    }
    TGlTrxEntries entries;
    TCustomGlTrxEntry* t1 = entries.AddModel();
    TCustomGlTrxEntry* t2 = entries.AddModel();
    // Transaction entries also count downwards by one for each new row.
    EXPECT_EQ(t2->EntryId(), t1->EntryId() - 1);

    TGlTrxTransactions transactions;
    EXPECT_EQ(transactions.AddModel()->TransactionCycleNbr(), 0);  // caller-keyed: no provisional key
}

TEST(GlLedgerFamilies, FindByKeyComparesDatesExactlyAndCutsCodes)
{
    TGlTrxTransactions transactions;
    TCustomGlTrxTransaction* t = transactions.AddModel();
    t->SetTransactionCycleCode("01");
    t->SetTransactionCycleMdate(45000);
    t->SetTransactionCycleNbr(4);
    EXPECT_EQ(transactions.FindByKey("01", 45000, 4), t);
    // The code "01x" is cut to "01" and matches, but the date is not adjusted in the same way:
    // 45000.5 finds nothing although it lies on the same day.
    EXPECT_EQ(transactions.FindByKey("01x", 45000, 4), t);
    EXPECT_EQ(transactions.FindByKey("01", 45000.5, 4), nullptr);
    EXPECT_EQ(transactions.FindByKey("01", 45000, 5), nullptr);

    TGlAcyAmounts amounts;
    TCustomGlAcyAmount* a = amounts.AddModel();
    a->SetFundCode("100");
    a->SetCycleCode("01");
    a->SetCycleMdate(45000.75);  // kept as the day
    EXPECT_EQ(a->CycleMdate(), 45000.0);
    a->SetActivityCode("000");
    a->SetAccountCode("101");
    EXPECT_EQ(amounts.FindByKey("100", "01", 45000, "000", "101", "000"), a);
    // The setter reduced 45000.75 to 45000, but FindByKey compares the date as given. A caller
    // holding a date with a time of day must cut it to the day before searching. FindByModelKey
    // has no such trouble, since it reads the date already stored in the row.
    EXPECT_EQ(amounts.FindByKey("100", "01", 45000.75, "000", "101", "000"), nullptr);
    EXPECT_EQ(amounts.FindByModelKey(*a), a);

    TGlAcyCycles cycles;
    TCustomGlAcyCycle* c = cycles.AddModel();
    c->SetCycleCode("012");
    // The cycle code holds two characters, so both the stored value and the search key "012"
    // become "01".
    EXPECT_EQ(c->CycleCode(), "01");
    EXPECT_EQ(cycles.FindByKey("012"), c);

    TGlTrxTransactions more;
    TCustomGlTrxTransaction* m = more.AddModel();
    m->SetReference("1234567890");
    // The reference holds nine characters, so the tenth digit is lost without an error. The user
    // name is cut to 30 in the same way.
    EXPECT_EQ(m->Reference(), "123456789");
    m->SetModifiedby(std::string(40, 'u'));
    EXPECT_EQ(m->Modifiedby(), std::string(30, 'u'));
    m->SetNeedsUiAudit("N");
    // The spaces around the list and the name make the search match a whole property name, even at
    // either end of the list. The capital "N" is stored but fails, because the allowed values are
    // compared by case.
    EXPECT_NE((" " + FailingProperties(*m) + " ").find(" NeedsUiAudit "), std::string::npos);
}

// ---------------------------------------------------------------------------
// Statement texts

TEST(GlLedgerStatements, AmountKeyConditionStartsWithTheFundAndUsesTheOldDate)
{
    // The insert is built first from the untouched working row, then the row is copied and edited
    // for the update. No statement is sent.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TGlAcyAmounts working, original;
    TGlAcyAmountsMutator amounts(storage, working, original);
    TCustomGlAcyAmount* w = working.AddModel();
    w->SetCycleCode("01");
    w->SetCycleMdate(45000);
    w->SetFundCode("100");
    w->SetActivityCode("000");
    w->SetAccountCode("101");
    // Day 45000 is written as '2023-03-15' with no time of day. Zero amounts are written as plain
    // 0, although their text form elsewhere has four decimals.
    EXPECT_EQ(amounts.BuildInsertSql(*w),
              "insert into GL_ACY_AMOUNTS     (CYCLE_CODE,CYCLE_MDATE,FUND_CODE,ACTIVITY_CODE,ACCOUNT_CODE,"
              "SUBACCOUNT_CODE,PREBUDGET,BUDGET,STARTING_ENTRY,ENTRY,ENCUMBRANCE,ACTIVATED)values ('01','2023-03-15',"
              "'100','000','101','000',0,0,0,0,0,'n')");
    TCustomGlAcyAmount* o = original.AddModel();
    o->CopyValues(*w);
    w->SetCycleMdate(45001.4);  // the same day twice counts as unchanged
    w->SetCycleMdate(45001);
    // Raw money counts ten-thousandths, so 12345 is written as 1.2345.
    w->SetBudget(qor::Money::fromRaw(12345));
    // The insert lists the cycle first, while the key condition starts with the fund. The
    // condition needs the old date, '2023-03-15', because the stored row still carries it when the
    // update runs.
    EXPECT_EQ(amounts.BuildUpdateSql(*o, *w),
              "update GL_ACY_AMOUNTS    set CYCLE_MDATE = '2023-03-16',BUDGET = 1.2345  where  FUND_CODE = '100' and "
              "CYCLE_CODE = '01' and CYCLE_MDATE = '2023-03-15' and ACTIVITY_CODE = '000' and ACCOUNT_CODE = '101' "
              "and SUBACCOUNT_CODE = '000'");
}

TEST(GlLedgerStatements, EntryStampsJoinTheirUpdateAtTheirPlace)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TGlTrxEntries working, original;
    TGlTrxEntriesMutator entries(storage, working, original);
    TCustomGlTrxEntry* w = working.AddModel();
    // A fixed id replaces the provisional key, which depends on how many entries were made before
    // and would make the expected text unstable.
    w->SetEntryId(77);
    TCustomGlTrxEntry* o = original.AddModel();
    o->CopyValues(*w);
    // The raw value -125000 is -12.5 in ten-thousandths; the update text drops the trailing zeros.
    w->SetAmount(qor::Money::fromRaw(-125000));
    // Nobody changed the stamp, yet it joins the update. It is written as current_timestamp
    // without quotes, so the database supplies the time and not the row.
    EXPECT_EQ(entries.BuildUpdateSql(*o, *w),
              "update GL_TRX_ENTRIES    set AMOUNT = -12.5,STAMP = current_timestamp  where  ENTRY_ID = 77");

    TGlEncEntries ew, eo;
    TGlEncEntriesMutator enc(storage, ew, eo);
    TCustomGlEncEntry* e = ew.AddModel();
    e->SetEntryId(5);
    e->SetEntryDate(45000);
    const std::string insert = enc.BuildInsertSql(*e);
    // The stamp stands at its column position, between the amount and the description, and not at
    // the end. Blank codes are written as empty strings, since building the text does not validate
    // the row.
    EXPECT_EQ(insert,
              "insert into GL_ENC_ENTRIES     (ENTRY_ID,FUND_CODE,ACTIVITY_CODE,ACCOUNT_CODE,SUBACCOUNT_CODE,"
              "ENTRY_DATE,AMOUNT,STAMP,DESCRIPTION)values (5,'','','','000','2023-03-15',0,current_timestamp,'')");

    TGlBdgBudgetEntries bw, bo;
    TGlBdgBudgetEntriesMutator budgets(storage, bw, bo);
    TCustomGlBdgBudgetEntry* b = bw.AddModel();
    b->SetBudgetEntryId(6);
    TCustomGlBdgBudgetEntry* ob = bo.AddModel();
    ob->CopyValues(*b);
    b->SetDescription("Raise");
    // In this table the stamp follows the description, so it comes after the changed column in the
    // set list.
    EXPECT_EQ(budgets.BuildUpdateSql(*ob, *b),
              "update GL_BDG_BUDGET_ENTRIES    set DESCRIPTION = 'Raise',STAMP = current_timestamp  where  "
              "BUDGET_ENTRY_ID = 6");

    TGlTrxTransactions tw, to;
    TGlTrxTransactionsMutator transactions(storage, tw, to);
    TCustomGlTrxTransaction* t = tw.AddModel();
    t->SetTransactionCycleCode("01");
    t->SetTransactionCycleMdate(45000);
    t->SetTransactionCycleNbr(4);
    TCustomGlTrxTransaction* ot = to.AddModel();
    ot->CopyValues(*t);
    t->SetTransactionCycleNbr(5);
    // The number is part of the key and may still change: the new value 5 goes into the set list
    // while the condition searches for the old 4. The two unchanged key parts appear only in the
    // condition.
    EXPECT_EQ(transactions.BuildUpdateSql(*ot, *t),
              "update GL_TRX_TRANSACTIONS    set TRANSACTION_CYCLE_NBR = 5,STAMP = current_timestamp  where  "
              "TRANSACTION_CYCLE_CODE = '01' and TRANSACTION_CYCLE_MDATE = '2023-03-15' and TRANSACTION_CYCLE_NBR = 4");
    EXPECT_EQ(transactions.BuildDeleteSql(*ot),
              "delete   from GL_TRX_TRANSACTIONS  where  TRANSACTION_CYCLE_CODE = '01' and TRANSACTION_CYCLE_MDATE = "
              "'2023-03-15' and TRANSACTION_CYCLE_NBR = 4");
}

// ---------------------------------------------------------------------------
// Against the suite database

class GlLedgerDb : public SuiteDbTest {
protected:
    // Queues a transaction header and two entries without posting them; the caller runs
    // ApplyUpdates. The header stays in the working list of s, and the returned pointer lets a
    // test go on editing it. The cycle, date and number must be the same in header and entries,
    // because nothing else links them.
    TCustomGlTrxTransaction* AddTransaction(int number)
    {
        TCustomGlTrxTransaction* t = s.GlTrxTransactionsWorking().AddModel();
        t->SetTransactionCycleCode("01");
        t->SetTransactionCycleMdate(45000);
        t->SetTransactionCycleNbr(number);
        t->SetSourceCode("CR");
        t->SetDescription("Deposit");
        // One entry puts 25 on account 101 and the other puts -25 on account 301, so the
        // transaction sums to zero. The entry ids are left provisional and are replaced when the
        // rows are posted.
        for (int sign : {1, -1}) {
            TCustomGlTrxEntry* e = s.GlTrxEntriesWorking().AddModel();
            e->SetTransactionCycleCode("01");
            e->SetTransactionCycleMdate(45000);
            e->SetTransactionCycleNbr(number);
            e->SetFundCode("100");
            e->SetActivityCode("000");
            e->SetAccountCode(sign > 0 ? "101" : "301");
            e->SetSourceCodeDn("CR");
            e->SetDescription("Deposit");
            e->SetAmount(qor::Money::fromUnits(25 * sign));
        }
        return t;
    }
};

TEST_F(GlLedgerDb, NewTransactionAndEntriesCarryTheConnectedUserAndValidate)
{
    const std::string user = s.ConnectedUser();
    // An empty name would let the comparisons below pass even if Modifiedby were never filled in.
    ASSERT_FALSE(user.empty());
    TCustomGlTrxTransaction* t = s.GlTrxTransactionsWorking().AddModel();
    EXPECT_EQ(t->Modifiedby(), user);
    // Modifiedby is missing from the failing list because the connected user has already filled
    // it. Rows made without a connection do not get this value from the session.
    EXPECT_EQ(FailingProperties(*t), "TransactionCycleCode SourceCode Description");
    // The default "n/a" passes, so the blank has to be set by hand. Two spaces count as blank,
    // just like an empty text.
    t->SetHascomefrom("  ");
    qor::StringList messages;
    t->CheckFields(&messages);
    EXPECT_NE(messages.indexOf(BlankMessage("Hascomefrom")), -1) << messages.text();
    TCustomGlTrxEntry* e = s.GlTrxEntriesWorking().AddModel();
    EXPECT_EQ(e->Modifiedby(), user);
    EXPECT_EQ(FailingProperties(*e), "TransactionCycleCode FundCode ActivityCode AccountCode SourceCodeDn Description");
}

TEST_F(GlLedgerDb, TransactionWithEntriesIsPostedHeaderFirstWithGeneratedEntryKeys)
{
    RecordStatements();
    // The transaction is queued before its cycle and source, so the insert order checked below
    // cannot come from the order of the calls.
    AddTransaction(4);
    TCustomGlTrxSource* source = s.GlTrxSourcesWorking().AddModel();
    source->SetSourceCode("CR");
    source->SetDescription("Cash receipts");
    TCustomGlAcyCycle* cycle = s.GlAcyCyclesWorking().AddModel();
    cycle->SetCycleCode("01");
    cycle->SetDescription("Fiscal year");
    s.ApplyUpdates();

    // The generator holds the last number it gave out. With two entries posted, their ids must be
    // that number and the one before it; if it stands at 12, the entries have 11 and 12.
    const int64_t last = Generator("gl_trx_entry_ids");
    EXPECT_EQ(Count("select count(*) from GL_TRX_ENTRIES where ENTRY_ID in (" + std::to_string(last - 1) + ", " +
                    std::to_string(last) +
                    ") and TRANSACTION_CYCLE_MDATE = '2023-03-15' and STAMP is not null and "
                    "MODIFIEDBY = current_user"),
              2);
    // The two amounts, 25 and -25, must cancel out after being stored, which also shows that the
    // sign survives.
    EXPECT_EQ(Count("select sum(AMOUNT) from GL_TRX_ENTRIES where TRANSACTION_CYCLE_NBR = 4"), 0);
    EXPECT_EQ(Count("select count(*) from GL_TRX_TRANSACTIONS where TRANSACTION_CYCLE_NBR = 4 and REFERENCE = "
                    "'000000' and HASCOMEFROM = 'n/a' and STAMP is not null"),
              1);
    // A cycle has to exist before a transaction refers to it, and a header before its entries, so
    // parents are written first.
    EXPECT_LT(FirstStatement("insert into GL_ACY_CYCLES "), FirstStatement("insert into GL_TRX_TRANSACTIONS "));
    EXPECT_LT(FirstStatement("insert into GL_TRX_TRANSACTIONS "), FirstStatement("insert into GL_TRX_ENTRIES "));

    auto cycles = TGlAcyCyclesEnumerator::OpenAll(s);
    EXPECT_EQ(cycles->SqlText(), "select *\n  from GL_ACY_CYCLES");
    ASSERT_TRUE(cycles->NextRow());
    EXPECT_EQ(cycles->Current()->Description(), "Fiscal year");
}

TEST_F(GlLedgerDb, EntriesOfATransactionGoWithItAndCannotBeOrphanedByARenumber)
{
    AddTransaction(7);
    s.ApplyUpdates();
    ASSERT_EQ(Count("select count(*) from GL_TRX_ENTRIES where TRANSACTION_CYCLE_NBR = 7"), 2);

    // Renumbering a posted transaction would leave its entries naming no transaction.
    TCustomGlTrxTransaction* t = s.GlTrxTransactionsWorking().AddModel();
    t->SetTransactionCycleCode("01");
    t->SetTransactionCycleMdate(45000);
    t->SetTransactionCycleNbr(7);
    TCustomGlTrxTransaction* o = s.GlTrxTransactionsOriginal().AddModel();
    o->CopyValues(*t);
    t->SetTwinItemID(o->ItemID());
    o->SetTwinItemID(t->ItemID());
    t->SetTransactionCycleNbr(8);
    EXPECT_THROW(s.ApplyUpdates(), fb::Error);
    // The refused change is still waiting in the lists and would be sent again by the next
    // ApplyUpdates, so it has to be dropped before the test goes on.
    s.CancelUpdates();
    EXPECT_EQ(Count("select count(*) from GL_TRX_TRANSACTIONS where TRANSACTION_CYCLE_NBR = 7"), 1);

    // Deleting it takes its entries and its reversal link along.
    TCustomGlTrxReversal* link = s.GlTrxReversalsWorking().AddModel();
    link->SetOrigTransactionCycleCode("01");
    link->SetOrigTransactionCycleMdate(45000);
    link->SetOrigTransactionCycleNbr(7);
    link->SetReverseTransactionCycleCode("01");
    link->SetReverseTransactionCycleNbr(9);
    s.ApplyUpdates();
    // The link must be there before the delete, or the final count of zero would prove nothing.
    ASSERT_EQ(Count("select count(*) from GL_TRX_REVERSALS where ORIG_TRANSACTION_CYCLE_NBR = 7"), 1);
    // A row in the original list with no working partner means a delete. The three key columns are
    // enough, because the delete condition uses nothing else.
    TCustomGlTrxTransaction* gone = s.GlTrxTransactionsOriginal().AddModel();
    gone->SetTransactionCycleCode("01");
    gone->SetTransactionCycleMdate(45000);
    gone->SetTransactionCycleNbr(7);
    s.ApplyUpdates();
    // Only the header was queued for deletion, so the entries and the link must have gone as a
    // result of it.
    EXPECT_EQ(Count("select count(*) from GL_TRX_ENTRIES where TRANSACTION_CYCLE_NBR = 7"), 0);
    EXPECT_EQ(Count("select count(*) from GL_TRX_REVERSALS where ORIG_TRANSACTION_CYCLE_NBR = 7"), 0);
}

TEST_F(GlLedgerDb, BudgetAndEncumbranceEntriesTakeTheirGeneratorsAndAmountsAreReadByKey)
{
    // Activity and account codes stay blank here. The rows are posted all the same, since this
    // test looks at the generated ids and not at field validation.
    for (int i = 0; i < 2; ++i) {
        TCustomGlBdgBudgetEntry* b = s.GlBdgBudgetEntriesWorking().AddModel();
        b->SetFundCode("100");
        b->SetDescription("Budget " + std::to_string(i));
    }
    TCustomGlBdgPrebudgetEntry* p = s.GlBdgPrebudgetEntriesWorking().AddModel();
    p->SetDescription("Pre-budget");
    TCustomGlEncEntry* e = s.GlEncEntriesWorking().AddModel();
    e->SetDescription("Purchase order 12");
    // The raw value 10001 is 1.0001, so the last of the four decimals must reach the database
    // unrounded.
    e->SetAmount(qor::Money::fromRaw(10001));
    TCustomGlAcyAmount* a = s.GlAcyAmountsWorking().AddModel();
    a->SetCycleCode("01");
    a->SetCycleMdate(45000);
    a->SetFundCode("100");
    a->SetActivityCode("000");
    a->SetAccountCode("101");
    a->SetStartingEntry(qor::Money::fromUnits(500));
    s.ApplyUpdates();

    // Two budget entries were posted, so they hold the last generator value and the one before it.
    // The single pre-budget and encumbrance entries each hold the last value of their own
    // generator.
    const int64_t budget = Generator("gl_bdg_budget_entry_ids");
    EXPECT_EQ(
        Count("select count(*) from GL_BDG_BUDGET_ENTRIES where BUDGET_ENTRY_ID in (" + std::to_string(budget - 1) +
              ", " + std::to_string(budget) + ") and STAMP is not null and SUBACCOUNT_CODE = '000'"),
        2);
    EXPECT_EQ(Count("select count(*) from GL_BDG_PREBUDGET_ENTRIES where PREBUDGET_ENTRY_ID = " +
                    std::to_string(Generator("gl_bdg_prebudget_entry_ids"))),
              1);
    EXPECT_EQ(Count("select count(*) from GL_ENC_ENTRIES where AMOUNT = 1.0001 and ENTRY_ID = " +
                    std::to_string(Generator("gl_enc_entry_ids"))),
              1);

    // The arguments follow the key order with the fund first, and day 45000 is written as
    // '2023-03-15', the same form the insert used.
    auto reader = TGlAcyAmountsEnumerator::OpenByKey(s, "100", "01", 45000, "000", "101", "000");
    EXPECT_EQ(
        reader->SqlText(),
        "       select *\n         from GL_ACY_AMOUNTS\n where FUND_CODE = '100'\n   and CYCLE_CODE = '01'\n   and "
        "CYCLE_MDATE = '2023-03-15'\n   and ACTIVITY_CODE = '000'\n   and ACCOUNT_CODE = '101'\n   and "
        "SUBACCOUNT_CODE = '000'");
    ASSERT_TRUE(reader->NextRow());
    // The amount is compared as money and not as text, so the number of decimals shown does not
    // matter. The activated flag was never set and must come back as its default.
    EXPECT_EQ(reader->Current()->StartingEntry(), qor::Money::fromUnits(500));
    EXPECT_EQ(reader->Current()->Activated(), "n");
    // All six key parts are given, so a second row would mean that the key is not unique.
    EXPECT_FALSE(reader->NextRow());
}

TEST_F(GlLedgerDb, EntryKeyCascadesReachThePayablesRows)
{
    // Encumbrance entries are checked against one payables table and transaction entries against
    // two, each through ENTRY_ID. A further table that refers to these ids needs its own line
    // here.
    ExpectCascadeReaches("GL_ENC_ENTRIES", "AP_VOUCHER_CASH_ENCUMBRANCES", "ENTRY_ID");
    ExpectCascadeReaches("GL_TRX_ENTRIES", "AP_VOUCHER_TRANSACTION_ENTRIES", "ENTRY_ID");
    ExpectCascadeReaches("GL_TRX_ENTRIES", "AP_VOUCHER_CHECK_ENTRIES", "ENTRY_ID");
}

}  // namespace
