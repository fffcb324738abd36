// Bank reconciliation tables: defaults and statement texts of new rows, the
// nullable (64-bit) columns, the status codes, keys of the lines, and the keys
// the database gives the ledger summary lines.
#include <gtest/gtest.h>

#include "FbError.h"
#include "KYDao_CrTestDb.h"
#include "KYDao_Mutators.h"

namespace {

using qortest::CrDbTest;

using qortest::kNull64;

// No database statement runs in this test: the mutator is given a working and an original list,
// and its Build methods return the SQL text, which is compared character by character, runs of
// spaces included.
TEST(CrBankRecModels, NewReconciliationHoldsItsDefaultsAndInsertsNullCodes)
{
    TCrBankReconciliations working, original;
    TCrBankReconciliationsMutator m(KYDao::SuiteStorage(), working, original);
    TCustomCrBankReconciliation* r = working.AddModel();
    // A row just added holds a negative, provisional key. The test replaces it with 12 by hand so
    // that the expected texts are fixed.
    EXPECT_LT(r->CrBankReconciliationId(), 0);
    EXPECT_EQ(r->StatementDate(), 0.0);
    EXPECT_EQ(r->AdjustingFundCode(), NullString);
    EXPECT_EQ(r->AdjustingActivityCode(), NullString);
    EXPECT_EQ(r->AdjustingAccountCode(), NullString);
    EXPECT_EQ(r->AdjustingSubaccountCode(), NullString);
    EXPECT_EQ(r->AdjustingAmount().raw(), 0);
    EXPECT_EQ(r->IgnoreSubAccountsYn(), "n");
    EXPECT_EQ(r->BankRecStatus(), "");

    r->SetCrBankReconciliationId(12);
    r->SetBankId(3);
    r->SetBankAccountCode("100");
    r->SetStatementDate(45000.6);  // a table keeps the day
    r->SetBankRecStatus("s");
    // 45000.6 appears as '2023-03-15', the day of 45000, so the fraction is cut; rounding up would
    // give the 16th. The four adjusting codes hold NullString and are written as null without
    // quotes, while the description, which is empty but not null, is written as ''.
    EXPECT_EQ(m.BuildInsertSql(*r),
              "insert into CR_BANK_RECONCILIATIONS     (CR_BANK_RECONCILIATION_ID,BANK_ID,BANK_ACCOUNT_CODE,"
              "STATEMENT_DATE,STARTING_BALANCE,ENDING_BALANCE,BANK_REC_STATUS,ADJUSTING_FUND_CODE,"
              "ADJUSTING_ACTIVITY_CODE,ADJUSTING_ACCOUNT_CODE,ADJUSTING_SUBACCOUNT_CODE,ADJUSTING_AMOUNT,"
              "ADJUSTING_DESCR,IGNORE_SUB_ACCOUNTS_YN)values (12,3,'100','2023-03-15',0,0,'s',null,null,null,null,"
              "0,'','n')");

    // The original row stands for what the database holds. Once the values are copied the two rows
    // are equal, so the one setter that follows decides the whole set list of the update. The
    // where clause carries the key alone.
    TCustomCrBankReconciliation* o = original.AddModel();
    o->CopyValues(*r);
    r->SetAdjustingFundCode("100");
    EXPECT_EQ(
        m.BuildUpdateSql(*o, *r),
        "update CR_BANK_RECONCILIATIONS    set ADJUSTING_FUND_CODE = '100'  where  CR_BANK_RECONCILIATION_ID = 12");
    // Now the other direction: the original holds '100' and the working row NullString. The change
    // must still be seen, and be written as null rather than as a quoted text.
    o->SetAdjustingFundCode("100");
    r->SetAdjustingFundCode(NullString);
    EXPECT_EQ(
        m.BuildUpdateSql(*o, *r),
        "update CR_BANK_RECONCILIATIONS    set ADJUSTING_FUND_CODE = null  where  CR_BANK_RECONCILIATION_ID = 12");
    EXPECT_EQ(m.BuildDeleteSql(*o), "delete   from CR_BANK_RECONCILIATIONS  where  CR_BANK_RECONCILIATION_ID = 12");
}

// The 64-bit columns start at kNull64 and the 32-bit deposit id at NullInteger; both kinds must
// reach the SQL as null.
TEST(CrBankRecModels, NewWithdrawalHoldsWidenedNullsAndInsertsThemAsNull)
{
    TCrBankRecWithdrawals working, original;
    TCrBankRecWithdrawalsMutator m(KYDao::SuiteStorage(), working, original);
    TCustomCrBankRecWithdrawal* w = working.AddModel();
    EXPECT_EQ(w->BankAccountEntryId(), kNull64);
    EXPECT_EQ(w->CheckNum(), kNull64);
    EXPECT_EQ(w->CrDepositId(), NullInteger);
    EXPECT_EQ(w->PayTo(), "N/A");
    EXPECT_EQ(w->SelectedYn(), "n");
    EXPECT_EQ(w->WithdrawalDate(), 0.0);
    w->SetCrBankRecWithdrawalId(5);
    w->SetCrBankReconciliationId(12);
    // Not every unset column becomes null: a withdrawal date of 0.0 is day zero and is written as
    // '1899-12-30', and an unset bank id is written as 0.
    EXPECT_EQ(m.BuildInsertSql(*w),
              "insert into CR_BANK_REC_WITHDRAWALS     (CR_BANK_REC_WITHDRAWAL_ID,CR_BANK_RECONCILIATION_ID,BANK_ID,"
              "BANK_ACCOUNT_CODE,BANK_ACCOUNT_ENTRY_ID,CR_DEPOSIT_ID,SELECTED_YN,WITHDRAWAL_DATE,CHECK_NUM,PAY_TO,"
              "AMOUNT)values (5,12,0,'',null,null,'n','1899-12-30',null,'N/A',0)");

    // Only the widened sentinel is null: a value whose low half alone equals it is a number.
    TCustomCrBankRecWithdrawal* o = original.AddModel();
    o->CopyValues(*w);
    // The upper half is 1 and the lower half has the bits of NullInteger. A null test that first
    // narrowed the value to 32 bits would write null here. The cast to uint32_t keeps a negative
    // NullInteger from being sign-extended, which would alter the upper half as well.
    const int64_t lowHalfOnly = (int64_t{1} << 32) + static_cast<uint32_t>(NullInteger);
    w->SetCheckNum(lowHalfOnly);
    EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update CR_BANK_REC_WITHDRAWALS    set CHECK_NUM = " +
                                            std::to_string(lowHalfOnly) + "  where  CR_BANK_REC_WITHDRAWAL_ID = 5");
    w->SetCheckNum(1001);
    w->SetBankAccountEntryId(77);
    // The original still has null in both columns from the first copy. Without this second copy,
    // setting the working row back to null would leave the two rows equal in these columns, and
    // neither would appear in the update.
    o->CopyValues(*w);
    w->SetCheckNum(kNull64);
    w->SetBankAccountEntryId(kNull64);
    EXPECT_EQ(m.BuildUpdateSql(*o, *w),
              "update CR_BANK_REC_WITHDRAWALS    set BANK_ACCOUNT_ENTRY_ID = null,"
              "CHECK_NUM = null  where  CR_BANK_REC_WITHDRAWAL_ID = 5");
}

// The other texts are filled in first, so the status is the one field left that can fail and each
// bad value must give exactly one message.
TEST(CrBankRecModels, StatusIsCutToOneCharacterAndChecksCaseSensitively)
{
    TCrBankReconciliations list;
    TCustomCrBankReconciliation* r = list.AddModel();
    r->SetBankAccountCode("100");
    r->SetAdjustingFundCode("100");
    r->SetAdjustingActivityCode("000");
    r->SetAdjustingAccountCode("10100");
    r->SetAdjustingSubaccountCode("000");
    r->SetAdjustingDescr("none");
    qor::StringList messages;
    for (const char* ok : {"s", "r", "saved"}) {
        r->SetBankRecStatus(ok);
        EXPECT_TRUE(r->CheckFields(&messages)) << ok << ": " << messages.text();
    }
    // The last value of the loop was "saved", so reading back "s" shows that the setter itself
    // shortens the text, before any check or write.
    EXPECT_EQ(r->BankRecStatus(), "s");
    for (const char* bad : {"", "S", "R", "x"}) {
        r->SetBankRecStatus(bad);
        EXPECT_FALSE(r->CheckFields(&messages)) << bad;
        // The same list is passed in each round and must still hold one message, so CheckFields
        // may not add to what an earlier call left there.
        ASSERT_EQ(messages.count(), 1) << bad;
        EXPECT_EQ(messages[0], "'" + std::string(bad) + "' is not in the list of allowed BankRecStatus values.");
    }
}

TEST(CrBankRecModels, NewRowsOfEachTableFailOnlyTheirBlankTexts)
{
    qor::StringList messages;
    TCrBankRecDeposits deposits;
    TCustomCrBankRecDeposit* d = deposits.AddModel();
    EXPECT_EQ(d->DepositDate(), qor::DateTime::today().days());
    EXPECT_EQ(d->SelectedYn(), "n");
    EXPECT_FALSE(d->CheckFields(&messages));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0], "DepositDescr may not be blank. Please enter a DepositDescr.");

    TCrBankRecGlsummarys lines;
    TCustomCrBankRecGlsummary* g = lines.AddModel();
    EXPECT_EQ(g->CrBankRecGlsummaryId(), 0);  // the database keys the lines
    EXPECT_EQ(g->SubaccountCode(), "000");
    EXPECT_FALSE(g->CheckFields(&messages));
    // Three messages and not four, because the subaccount already has its default "000". The
    // messages are expected in the order fund, activity, account.
    ASSERT_EQ(messages.count(), 3);
    EXPECT_EQ(messages[0], "FundCode may not be blank. Please enter a FundCode.");
    EXPECT_EQ(messages[1], "ActivityCode may not be blank. Please enter a ActivityCode.");
    EXPECT_EQ(messages[2], "AccountCode may not be blank. Please enter a AccountCode.");
}

// ---------------------------------------------------------------------------
// Against the database

struct CrBankRecDb : CrDbTest {
    // A reconciliation as its callers make it: keyed from its generator at once.
    TCustomCrBankReconciliation* NewReconciliation()
    {
        TCustomCrBankReconciliation* r = s.CrBankReconciliationsWorking().AddModel();
        // The key is drawn here, before any line is added, because the lines take a copy of it and
        // are not corrected later.
        r->SetCrBankReconciliationId(s.NextGeneratorValue("cr_bank_reconciliation_ids", 1));
        r->SetBankId(3);
        r->SetBankAccountCode("100");
        r->SetStatementDate(45000);
        r->SetBankRecStatus("s");
        return r;
    }
    // Adds a summary line to the working list, to be written by the next ApplyUpdates. Its own key
    // stays 0 and its subaccount keeps the default; units may be negative.
    TCustomCrBankRecGlsummary* AddLine(int32_t reconciliation, const char* fund, int units)
    {
        TCustomCrBankRecGlsummary* g = s.CrBankRecGlsummarysWorking().AddModel();
        g->SetCrBankReconciliationId(reconciliation);
        g->SetFundCode(fund);
        g->SetActivityCode("000");
        g->SetAccountCode("10100");
        g->SetAmount(qor::Money::fromUnits(units));
        return g;
    }
    // Inserts a deposit row directly, outside the storage's working lists, and returns its id. The
    // static counter starts at 900 and is raised before use, so the first id is 901 and no two
    // calls in one run share an id.
    static int32_t Deposit()
    {
        static int32_t next = 900;
        const int32_t id = ++next;
        Exec("insert into CR_DEPOSITS (CR_DEPOSIT_ID, STATUS) values (" + std::to_string(id) + ", 'd')");
        return id;
    }
};

TEST_F(CrBankRecDb, ReconciliationWithItsLinesRoundTrips)
{
    const int32_t deposit = Deposit();
    TCustomCrBankReconciliation* r = NewReconciliation();
    const int32_t key = r->CrBankReconciliationId();
    ASSERT_GT(key, 0);
    TCustomCrBankRecDeposit* d = s.CrBankRecDepositsWorking().AddModel();
    d->SetCrBankReconciliationId(key);
    d->SetCrDepositId(deposit);
    d->SetDepositDescr("Deposited Cash Drawers");
    d->SetDepositAmt(qor::Money::fromUnits(25));
    // The check of the bank book that the line stands for.
    Exec(
        "update or insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID) values (70, 0) "
        "matching (BANK_ACCOUNT_ENTRY_ID)");
    // The two withdrawals complement each other: the check names a bank entry and no deposit, the
    // transfer a deposit and no bank entry. Each therefore leaves nulls where the other has
    // values. The apostrophe in the payee tests the quoting of texts.
    TCustomCrBankRecWithdrawal* check = s.CrBankRecWithdrawalsWorking().AddModel();
    check->SetCrBankReconciliationId(key);
    check->SetBankAccountEntryId(70);
    check->SetCheckNum(1001);
    check->SetPayTo("O'Neil Supply");
    TCustomCrBankRecWithdrawal* transfer = s.CrBankRecWithdrawalsWorking().AddModel();
    transfer->SetCrBankReconciliationId(key);
    transfer->SetCrDepositId(deposit);
    s.ApplyUpdates();

    EXPECT_EQ(
        Rows("select CR_BANK_RECONCILIATION_ID, ADJUSTING_FUND_CODE, ADJUSTING_SUBACCOUNT_CODE, "
             "IGNORE_SUB_ACCOUNTS_YN, STATEMENT_DATE from CR_BANK_RECONCILIATIONS where CR_BANK_RECONCILIATION_ID = " +
             std::to_string(key)),
        std::vector<std::string>{std::to_string(key) + "|<null>|<null>|n|2023-03-15"});
    // Neither withdrawal was given a key by the test, yet the check is expected first, so the keys
    // they receive must rise in the order the rows were added.
    EXPECT_EQ(Rows("select BANK_ACCOUNT_ENTRY_ID, CR_DEPOSIT_ID, CHECK_NUM, PAY_TO from CR_BANK_REC_WITHDRAWALS "
                   "where CR_BANK_RECONCILIATION_ID = " +
                   std::to_string(key) + " order by CR_BANK_REC_WITHDRAWAL_ID"),
              (std::vector<std::string>{"70|<null>|1001|O'Neil Supply",
                                        "<null>|" + std::to_string(deposit) + "|<null>|N/A"}));

    // Read back: SQL null comes back as the (widened) sentinels.
    auto rec = TCrBankReconciliationsEnumerator::OpenByKey(s, key);
    ASSERT_TRUE(rec->NextRow());
    EXPECT_EQ(rec->Current()->AdjustingAccountCode(), NullString);
    EXPECT_EQ(rec->Current()->StatementDate(), 45000.0);
    auto lines = TCrBankRecWithdrawalsEnumerator::OpenBySql(
        s, "from CR_BANK_REC_WITHDRAWALS where CR_BANK_RECONCILIATION_ID = " + std::to_string(key) +
               " order by CR_BANK_REC_WITHDRAWAL_ID");
    // The caller passes the text from "from" onward and the enumerator puts the select list before
    // it. Calling rfind with position 0 looks at the start of the text alone, so a result of 0
    // means "starts with".
    EXPECT_EQ(lines->SqlText().rfind("       select CR_BANK_REC_WITHDRAWALS.* \nfrom CR_BANK_REC_WITHDRAWALS", 0), 0u);
    ASSERT_TRUE(lines->NextRow());
    EXPECT_EQ(lines->Current()->BankAccountEntryId(), 70);
    EXPECT_EQ(lines->Current()->CrDepositId(), NullInteger);
    ASSERT_TRUE(lines->NextRow());
    EXPECT_EQ(lines->Current()->BankAccountEntryId(), kNull64);
    EXPECT_EQ(lines->Current()->CheckNum(), kNull64);
    EXPECT_EQ(lines->Current()->CrDepositId(), deposit);
    EXPECT_FALSE(lines->NextRow());

    // Lines go with their reconciliation.
    lines.reset();
    rec.reset();
    // The delete names the reconciliation alone; no line is deleted by the test itself.
    s.CrBankReconciliationsWorking().DeleteByKey(key);
    s.ApplyUpdates();
    for (const char* table : {"CR_BANK_REC_DEPOSITS", "CR_BANK_REC_WITHDRAWALS", "CR_BANK_REC_GLSUMMARYS"})
        EXPECT_EQ(Count(std::string("select count(*) from ") + table +
                        " where CR_BANK_RECONCILIATION_ID = " + std::to_string(key)),
                  0)
            << table;
}

TEST_F(CrBankRecDb, SummaryLinesWrittenWithKeyZeroEachGetAKeyOfTheirOwn)
{
    TCustomCrBankReconciliation* r = NewReconciliation();
    const int32_t key = r->CrBankReconciliationId();
    AddLine(key, "100", 10);
    AddLine(key, "200", -4);
    // Recording has to begin before the apply, or the inserts examined below would not be caught.
    RecordStatements();
    s.ApplyUpdates();
    const auto inserts = StatementsStartingWith("insert into CR_BANK_REC_GLSUMMARYS ");
    ASSERT_EQ(inserts.size(), 2u);
    // Both statements carry the key 0, so the distinct keys found afterwards come from the
    // database and not from the storage.
    for (const std::string& sql : inserts) EXPECT_NE(sql.find("values (0,"), std::string::npos) << sql;
    const auto rows = Rows(
        "select CR_BANK_REC_GLSUMMARY_ID, FUND_CODE, AMOUNT from CR_BANK_REC_GLSUMMARYS where "
        "CR_BANK_RECONCILIATION_ID = " +
        std::to_string(key) + " order by FUND_CODE");
    ASSERT_EQ(rows.size(), 2u);
    // Rows joins the columns with '|', so the text before the first one is the key.
    EXPECT_NE(rows[0].substr(0, rows[0].find('|')), "0");
    EXPECT_NE(rows[0].substr(0, rows[0].find('|')), rows[1].substr(0, rows[1].find('|')));

    // A key the caller gives stays.
    Exec(
        "insert into CR_BANK_REC_GLSUMMARYS (CR_BANK_REC_GLSUMMARY_ID, CR_BANK_RECONCILIATION_ID, FUND_CODE) values "
        "(987654, " +
        std::to_string(key) + ", '900')");
    EXPECT_EQ(Count("select count(*) from CR_BANK_REC_GLSUMMARYS where CR_BANK_REC_GLSUMMARY_ID = 987654"), 1);

    // The summary is replaced as a whole: the read lines are deleted by their keys, new ones inserted.
    auto read = TCrBankRecGlsummarysEnumerator::OpenFirstPage(s, 2147483647,
                                                              "CR_BANK_RECONCILIATION_ID = " + std::to_string(key), "");
    // The pointers from Current() are kept and used after the reader is reset, so this relies on
    // each row read being an object of its own that outlives the reader. The page size passed
    // above is the largest 32-bit integer, so one page takes in all the lines.
    std::vector<TCustomCrBankRecGlsummary*> old;
    while (read->NextRow()) old.push_back(read->Current());
    read.reset();
    // The two lines written by the apply, '100' and '200', and the one inserted with key 987654.
    ASSERT_EQ(old.size(), 3u);
    for (TCustomCrBankRecGlsummary* g : old) s.CrBankRecGlsummarysWorking().DeleteByKey(*g);
    // The clear comes after the deletes and must not cancel them: the final read expects the new
    // line '300' and none of the three old ones.
    s.CrBankRecGlsummarysWorking().ClearModels();
    AddLine(key, "300", 6);
    s.ApplyUpdates();
    EXPECT_EQ(Rows("select FUND_CODE, AMOUNT from CR_BANK_REC_GLSUMMARYS where CR_BANK_RECONCILIATION_ID = " +
                   std::to_string(key)),
              std::vector<std::string>{"300|6"});
}

TEST_F(CrBankRecDb, LineHoldingAProvisionalReconciliationKeyIsRefused)
{
    // Nothing carries a new reconciliation's key into its lines, so a line added
    // before the reconciliation was keyed must not be stored with -1.
    TCustomCrBankReconciliation* r = s.CrBankReconciliationsWorking().AddModel();
    r->SetBankAccountCode("100");
    ASSERT_LT(r->CrBankReconciliationId(), 0);
    AddLine(r->CrBankReconciliationId(), "100", 1);
    // Taken before the apply, so that the count afterwards shows whether the reconciliation's own
    // insert was undone along with the refused line.
    const int64_t before = Count("select count(*) from CR_BANK_RECONCILIATIONS");
    try {
        s.ApplyUpdates();
        ADD_FAILURE() << "the apply went through";
    } catch (const fb::Error& e) {
        // The constraint name in the message shows that the foreign key of the summary lines
        // refused the work, and not some other database error.
        EXPECT_NE(std::string(e.what()).find("CR_BRGLS_BANKREC_FK"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Count("select count(*) from CR_BANK_RECONCILIATIONS"), before);
    EXPECT_EQ(Count("select count(*) from CR_BANK_REC_GLSUMMARYS where CR_BANK_RECONCILIATION_ID < 0"), 0);
    // The reconciliation kept the key the failed apply gave it.
    EXPECT_GT(r->CrBankReconciliationId(), 0);
}

}  // namespace
