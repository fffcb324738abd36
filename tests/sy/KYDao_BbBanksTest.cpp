// The bank-book families: banks, bank accounts and their funds, direct-deposit
// codes, account entries with spans and audit rows, and the bank list view.
#include <gtest/gtest.h>

#include "FbError.h"
#include "KYDao_TableCases.h"

namespace {

using namespace qortest;

// Each entry gives a family, a column and the text ColumnText must return for an untouched row.
// Dates read as "today" or "day0", null as "<null>" and money with four decimals. "<Unknown>" and
// "N/A" are ordinary stored texts, so unlike "<null>" they count as filled when the row is
// validated.
const DefaultCase kBbDefaults[] = {
    {"BB_BANKS", "NAME", ""},
    {"BB_BANKS", "ROUTING_NBR", "000000000"},
    {"BB_BANKS", "DIRECT_DEPOSIT_NAME", "<Unknown>"},
    {"BB_BANKS", "DIRECT_DEPOSIT_NBR", "<Unknown>"},
    {"BB_BANKS", "DIRECT_DEPOSIT_CHECK_DIGIT", "0"},
    {"BB_BANK_ACCOUNTS", "BANK_ID", "0"},
    {"BB_BANK_ACCOUNTS", "SUBACCOUNT_CODE", "000"},
    {"BB_BANK_ACCOUNTS", "BANK_ACCOUNT_NBR", "<Unknown>"},
    {"BB_BANK_ACCOUNTS", "NEXT_CHECK_NBR", "0"},
    {"BB_BANK_ACCOUNTS", "AGENCY_FUND", "n"},
    {"BB_BANK_ACCOUNTS", "ACTIVE_YN", "n"},
    {"BB_BANK_ACCOUNTS", "LAST_RECONCILE_DATE", "day0"},
    {"BB_BANK_ACCOUNTS", "LAST_RECONCILE_BALANCE", "0.0000"},
    {"BB_BANK_ACCOUNTS", "RECONCILE_DONE_YN", "n"},
    {"BB_BANK_ACCOUNTS", "NEXT_ECHECK_NUMBER", "0"},
    {"BB_BANK_ACCOUNT_FUNDS", "BANK_ID", "0"},
    {"BB_BANK_ACCOUNT_FUNDS", "FUND_CODE", ""},
    {"BB_DIRECT_DEP_TRX_CODES", "DIRECT_DEP_TRX_CODE", ""},
    {"BB_BANK_ACCOUNT_ENTRIES", "ENTRY_TYPE", "N/A"},
    {"BB_BANK_ACCOUNT_ENTRIES", "ENTRY_STATUS", "N/A"},
    {"BB_BANK_ACCOUNT_ENTRIES", "ENTRY_DATE", "today"},
    {"BB_BANK_ACCOUNT_ENTRIES", "PAY_TO", "N/A"},
    {"BB_BANK_ACCOUNT_ENTRIES", "AMOUNT", "0.0000"},
    {"BB_BANK_ACCOUNT_ENTRIES", "STAMP", "today"},
    {"BB_BANK_ACCOUNT_ENTRIES", "TRANSACTION_CYCLE_CODE", "<null>"},
    {"BB_BANK_ACCOUNT_ENTRIES", "TRANSACTION_CYCLE_MDATE", "<null>"},
    {"BB_BANK_ACCOUNT_ENTRIES", "TRANSACTION_CYCLE_NBR", "<null>"},
    {"BB_BANK_ACCOUNT_ENTRIES", "NEEDS_UI_AUDIT", "n"},
    {"BB_BANK_ACCOUNT_ENTRIES", "IS_HAND_WRITTEN", "n"},
    {"BB_BANK_ACCOUNT_ENTRIES", "SPAN_ID", "0"},
    {"BB_BANK_ACCOUNT_ENTRIES_SPANS", "STAMP", "today"},
    {"BB_BANK_ACCT_ENTS_AUDIT", "AUDIT_TIME_STAMP", "today"},
    {"BB_BANK_ACCT_ENTS_AUDIT", "AUDIT_ACTION", ""},
    {"BB_LIST_BANKS", "BANK_ID", "0"},
    {"BB_LIST_BANKS", "ROUTING_NBR", "000000000"},
};

TEST(BbFamilies, NewRowsHoldTheirDefaults)
{
    // Every case builds its own row, so no column can be affected by an earlier case. The failure
    // text names family and column because one loop covers the whole table.
    for (const DefaultCase& c : kBbDefaults) {
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(ColumnText(*r.row, c.column), c.expected) << c.family << "." << c.column;
    }
}

TEST(BbFamilies, NewRowsFailValidationOnTheBlankColumnsInColumnOrder)
{
    // The failing side lists property names, not column names, joined by single spaces in column
    // order; an empty string means the untouched row passes. BB_BANKS fails on Name alone because
    // its other columns start with filled defaults such as "000000000" and "<Unknown>".
    const FailingCase cases[] = {
        {"BB_BANKS", "Name"},
        {"BB_BANK_ACCOUNTS", "BankAccountCode FundCode ActivityCode AccountCode"},
        {"BB_BANK_ACCOUNT_FUNDS", "BankAccountCode FundCode"},
        {"BB_DIRECT_DEP_TRX_CODES", "DirectDepTrxCode DirectDepTrxDescr DirectDepTrxCodeUpper"},
        // The null cycle code counts as blank.
        {"BB_BANK_ACCOUNT_ENTRIES", "BankAccountCode TransactionCycleCode EntryMemo"},
        {"BB_BANK_ACCOUNT_ENTRIES_SPANS", ""},
        // The empty action is not in its list.
        {"BB_BANK_ACCT_ENTS_AUDIT", "AuditAction AuditUserName"},
        {"BB_LIST_BANKS", "Name"},
    };
    for (const FailingCase& c : cases) {
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(FailingProperties(*r.row), c.failing) << c.family;
    }
    // CheckFields adds one message per failing column and attaches the row itself to the message,
    // so a caller can get from a text back to its row. The count is asserted first because reading
    // entry 0 of an empty list would make no sense.
    NewRow bank = MakeRow("BB_BANKS");
    qor::StringList messages;
    bank.row->CheckFields(&messages);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0), BlankMessage("Name"));
    EXPECT_EQ(messages.objectAt(0), bank.row);
}

TEST(BbFamilies, ListChecksAreCaseSensitiveAndTextsAreCutToTheirWidth)
{
    // One column is set on an otherwise untouched row, so the failing list is the family's default
    // list with that column's name added or removed. Setting NAME, for instance, empties the list
    // of BB_BANKS, while setting ROUTING_NBR leaves Name in it.
    struct Case {
        const char* family;
        const char* column;
        std::string given;
        std::string stored;
        const char* failing;  // the failing properties of a row with only this column set on the defaults
    };
    const std::string name31(31, 'B'), pay121(121, 'P'), user32(32, 'u');
    // Setters cut a text to the column's width but accept values outside the column's list; only
    // the later check reports those. The ten digits "0123456789" are stored as the nine
    // "012345678", and "Y" is stored unchanged yet adds AgencyFund to the failures. Lists are
    // matched letter for letter: "Cleared" and "Withdrawl" pass, "cleared" and "Withdrawal" do
    // not.
    const Case cases[] = {
        {"BB_BANKS", "NAME", name31, std::string(30, 'B'), ""},
        {"BB_BANKS", "ROUTING_NBR", "0123456789", "012345678", "Name"},
        {"BB_BANKS", "DIRECT_DEPOSIT_CHECK_DIGIT", "12", "1", "Name"},
        {"BB_BANK_ACCOUNTS", "AGENCY_FUND", "Y", "Y", "BankAccountCode FundCode ActivityCode AccountCode AgencyFund"},
        {"BB_BANK_ACCOUNT_ENTRIES", "ENTRY_STATUS", "cleared", "cleared",
         "BankAccountCode EntryStatus TransactionCycleCode EntryMemo"},
        {"BB_BANK_ACCOUNT_ENTRIES", "ENTRY_STATUS", "Cleared", "Cleared",
         "BankAccountCode TransactionCycleCode EntryMemo"},
        {"BB_BANK_ACCOUNT_ENTRIES", "ENTRY_TYPE", "Withdrawal", "Withdrawal",
         "BankAccountCode EntryType TransactionCycleCode EntryMemo"},
        {"BB_BANK_ACCOUNT_ENTRIES", "ENTRY_TYPE", "Withdrawl", "Withdrawl",
         "BankAccountCode TransactionCycleCode EntryMemo"},
        {"BB_BANK_ACCOUNT_ENTRIES", "PAY_TO", pay121, std::string(120, 'P'),
         "BankAccountCode TransactionCycleCode EntryMemo"},
        {"BB_BANK_ACCT_ENTS_AUDIT", "AUDIT_USER_NAME", user32, std::string(31, 'u'), "AuditAction"},
        {"BB_BANK_ACCT_ENTS_AUDIT", "AUDIT_ACTION", "change", "change", "AuditUserName"},
    };
    for (const Case& c : cases) {
        NewRow r = MakeRow(c.family);
        SetColumn(*r.row, c.column, c.given);
        EXPECT_EQ(ColumnText(*r.row, c.column), c.stored) << c.family << "." << c.column;
        EXPECT_EQ(FailingProperties(*r.row), c.failing) << c.family << "." << c.column << " = " << c.given;
    }
    // The message is searched for rather than read at a fixed place, because this row also reports
    // its blank columns. Its text carries both the refused value and the property name.
    NewRow entry = MakeRow("BB_BANK_ACCOUNT_ENTRIES");
    qor::StringList messages;
    SetColumn(*entry.row, "ENTRY_TYPE", "Checks");
    entry.row->CheckFields(&messages);
    EXPECT_NE(messages.indexOf(NotInListMessage("Checks", "EntryType")), -1) << messages.text();
}

TEST(BbFamilies, KeysAreSixtyFourBitAndProvisionalWhereAGeneratorGivesThem)
{
    // A new bank gets a negative provisional key, which keeps it apart from the positive keys the
    // generator hands out. The cast to 32 bits and back must not change it, so a provisional key
    // also fits a 32-bit integer.
    TBbBanks banks;
    TCustomBbBank* bank = banks.AddModel();
    EXPECT_LT(bank->BankId(), 0);
    EXPECT_EQ(bank->BankId(), static_cast<int64_t>(static_cast<int32_t>(bank->BankId())));
    // 5 shifted left by 32 is 21474836480, whose lower 32 bits are all zero. Code that cut the key
    // to 32 bits would store this bank under 0, and the lookup of 0 below would find it.
    bank->SetBankId(int64_t{5} << 32);
    EXPECT_EQ(banks.FindByKey(int64_t{5} << 32), bank);
    EXPECT_EQ(banks.FindByKey(0), nullptr);  // the upper 32 bits count

    TBbBankAccounts accounts;
    TCustomBbBankAccount* account = accounts.AddModel();
    EXPECT_EQ(account->BankId(), 0);  // caller-keyed: no provisional key
    // An account's key is the pair of bank and code. The lookup cuts its argument to the column
    // width just as the setter does, so thirty letters C find the row stored with twenty-five.
    // Case still counts: the same number of small letters finds nothing.
    account->SetBankId(5);
    account->SetBankAccountCode(std::string(25, 'C'));
    EXPECT_EQ(accounts.FindByKey(5, std::string(30, 'C')), account);  // the code is cut to 25
    EXPECT_EQ(accounts.FindByKey(5, std::string(25, 'c')), nullptr);
    // After CopyValues two rows share one key, which the collection allows. DeleteByKey takes the
    // key values from the row it is given, not its identity: it removes the first match and stops,
    // so the row passed in is the one that stays.
    TCustomBbBankAccount* other = accounts.AddModel();
    other->CopyValues(*account);
    accounts.DeleteByKey(*other);
    EXPECT_EQ(accounts.Count(), 1);
    EXPECT_EQ(accounts.ModelAt(0), other);

    // These families have a single integer key filled by a generator, so a new row starts with a
    // negative one. Account funds belong here although they also hold a bank and an account code:
    // those columns are not their key.
    for (const char* family : {"BB_BANK_ACCOUNT_FUNDS", "BB_DIRECT_DEP_TRX_CODES", "BB_BANK_ACCOUNT_ENTRIES",
                               "BB_BANK_ACCOUNT_ENTRIES_SPANS", "BB_BANK_ACCT_ENTS_AUDIT"}) {
        NewRow r = MakeRow(family);
        EXPECT_LT(r.row->KeyInt(), 0) << family;
    }
}

TEST(BbFamilies, DatesAndStampsKeepTheDay)
{
    // The fraction of a date number is the time of day, and the setters drop it instead of
    // rounding: 45001.6 becomes 45001, not 45002. A stamp held in memory therefore has no time;
    // the statements below write current_timestamp in its place.
    TBbBankAccounts accounts;
    TCustomBbBankAccount* a = accounts.AddModel();
    a->SetLastReconcileDate(45000.75);
    EXPECT_EQ(a->LastReconcileDate(), 45000.0);
    TBbBankAccountEntries entries;
    TCustomBbBankAccountEntry* e = entries.AddModel();
    e->SetStamp(45001.6);
    EXPECT_EQ(e->Stamp(), 45001.0);
}

// ---------------------------------------------------------------------------
// Statement texts

TEST(BbStatements, SpanInsertAccountRenameAndDelete)
{
    // The mutators work on local collections, so these rows never enter the storage's own working
    // set. The Build methods only return text and send nothing, and the tests compare it exactly,
    // including the runs of spaces.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TBbBankAccountEntriesSpans spanWorking, spanOriginal;
    TBbBankAccountEntriesSpansMutator spans(storage, spanWorking, spanOriginal);
    TCustomBbBankAccountEntriesSpan* span = spanWorking.AddModel();
    span->SetSpanId(7);
    // The stamp is written as current_timestamp whatever the row holds, so the server's clock
    // decides it.
    EXPECT_EQ(spans.BuildInsertSql(*span),
              "insert into BB_BANK_ACCOUNT_ENTRIES_SPANS     (SPAN_ID,STAMP)values (7,current_timestamp)");

    TBbBankAccounts working, original;
    TBbBankAccountsMutator accounts(storage, working, original);
    TCustomBbBankAccount* w = working.AddModel();
    w->SetBankId(5);
    w->SetBankAccountCode("100");
    // The original row is the snapshot an update is measured against. While both rows agree the
    // statement is empty, which means there is nothing to send.
    TCustomBbBankAccount* o = original.AddModel();
    o->CopyValues(*w);
    EXPECT_EQ(accounts.BuildUpdateSql(*o, *w), "");
    // The code is part of the key, so renaming changes the key itself. The new value goes into the
    // set list while the where clause takes the old one from the original row; looking for '200'
    // would match no stored row. The delete below is likewise built from the original.
    w->SetBankAccountCode("200");
    EXPECT_EQ(
        accounts.BuildUpdateSql(*o, *w),
        "update BB_BANK_ACCOUNTS    set BANK_ACCOUNT_CODE = '200'  where  BANK_ID = 5 and BANK_ACCOUNT_CODE = '100'");
    EXPECT_EQ(accounts.BuildDeleteSql(*o),
              "delete   from BB_BANK_ACCOUNTS  where  BANK_ID = 5 and BANK_ACCOUNT_CODE = '100'");

    // Money compares all four decimals.
    w->SetBankAccountCode("100");
    // Raw money counts ten-thousandths, so these are 10.5000 and 10.5001. Compared at two decimals
    // they would look equal and the change would be lost. The code was set back to '100' first, so
    // the balance is the only difference.
    o->SetLastReconcileBalance(qor::Money::fromRaw(105000));
    w->SetLastReconcileBalance(qor::Money::fromRaw(105001));
    EXPECT_EQ(accounts.BuildUpdateSql(*o, *w),
              "update BB_BANK_ACCOUNTS    set LAST_RECONCILE_BALANCE = 10.5001  where  BANK_ID = 5 and "
              "BANK_ACCOUNT_CODE = '100'");
}

TEST(BbStatements, EntryNullCyclesStampPlaceAndAuditStampAlone)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TBbBankAccountEntries working, original;
    TBbBankAccountEntriesMutator entries(storage, working, original);
    TCustomBbBankAccountEntry* w = working.AddModel();
    w->SetBankAccountEntryId(9);
    w->SetBankId(5);
    w->SetBankAccountCode("100");
    w->SetEntryMemo("Rent");
    // The insert is checked in two pieces because the entry date between them changes daily.
    // Searching backwards from position 0 can only match at the start, which makes the first check
    // a prefix test.
    const std::string insert = entries.BuildInsertSql(*w);
    EXPECT_EQ(insert.rfind("insert into BB_BANK_ACCOUNT_ENTRIES     (BANK_ACCOUNT_ENTRY_ID,BANK_ID,BANK_ACCOUNT_CODE,"
                           "BANK_ACCOUNT_ENTRY_NBR,ENTRY_TYPE,ENTRY_STATUS,ENTRY_DATE,PAY_TO,AMOUNT,STAMP,"
                           "TRANSACTION_CYCLE_CODE,ENTRY_MEMO,TRANSACTION_CYCLE_MDATE,TRANSACTION_CYCLE_NBR,"
                           "NEEDS_UI_AUDIT,IS_HAND_WRITTEN,SPAN_ID)values (9,5,'100',0,'N/A','N/A',",
                           0),
              0u)
        << insert;
    // The tail runs from PAY_TO to SPAN_ID. The three unset cycle columns go out as a bare null,
    // not as quoted text or 0, while the unset SPAN_ID is written as its default 0.
    EXPECT_NE(insert.find(",'N/A',0,current_timestamp,null,'Rent',null,null,'n','n',0)"), std::string::npos) << insert;

    TCustomBbBankAccountEntry* o = original.AddModel();
    // The original is copied while the cycle number is 4, then the working row goes back to
    // NullInteger. Going from a value to null counts as a change and is written as null. The stamp
    // joins the set list in its column position, ahead of the cycle number.
    w->SetTransactionCycleNbr(4);
    o->CopyValues(*w);
    w->SetTransactionCycleNbr(NullInteger);
    EXPECT_EQ(entries.BuildUpdateSql(*o, *w),
              "update BB_BANK_ACCOUNT_ENTRIES    set STAMP = current_timestamp,TRANSACTION_CYCLE_NBR = null  where  "
              "BANK_ACCOUNT_ENTRY_ID = 9");

    TBbBankAcctEntsAudit auditWorking, auditOriginal;
    TBbBankAcctEntsAuditMutator audit(storage, auditWorking, auditOriginal);
    TCustomBbBankAcctEntsAudit* aw = auditWorking.AddModel();
    aw->SetBankAccountEntryAuditId(3);
    TCustomBbBankAcctEntsAudit* ao = auditOriginal.AddModel();
    ao->CopyValues(*aw);
    // The rows now differ in the stamp only, and that alone must not cause an update. Once the
    // action changes too, the stamp is sent as current_timestamp, not as the date moved here by
    // two days.
    aw->SetAuditTimeStamp(aw->AuditTimeStamp() + 2);
    EXPECT_EQ(audit.BuildUpdateSql(*ao, *aw), "");  // the stamp alone sends nothing
    aw->SetAuditAction("delete");
    EXPECT_EQ(
        audit.BuildUpdateSql(*ao, *aw),
        "update BB_BANK_ACCT_ENTS_AUDIT    set AUDIT_ACTION = 'delete',AUDIT_TIME_STAMP = current_timestamp  where  "
        "BANK_ACCOUNT_ENTRY_AUDIT_ID = 3");
}

// ---------------------------------------------------------------------------
// Against the suite database

class BbDb : public SuiteDbTest {};

TEST_F(BbDb, NewBankAndItsAccountsAreInsertedParentFirstWithTheGeneratedKey)
{
    // Recording has to start before the apply, since the order of the inserts is checked from the
    // recorded statements.
    RecordStatements();
    TCustomBbBank* bank = s.BbBanksWorking().AddModel();
    bank->SetName("First National");
    TCustomBbBankAccount* account = s.BbBankAccountsWorking().AddModel();
    // The account holds the bank's negative provisional key. During the apply the bank receives
    // its generated key and the cascade carries it into this column, so the stored account names
    // the real bank.
    account->SetBankId(bank->BankId());
    account->SetBankAccountCode("OPERATING");
    // ActivityCode and AccountCode stay blank here, which CheckFields would report, yet the row is
    // stored. The apply does not run that validation; a caller who wants it must call it first.
    account->SetFundCode("100");
    TCustomBbDirectDepTrxCode* code = s.BbDirectDepTrxCodesWorking().AddModel();
    code->SetDirectDepTrxCode("22");
    s.ApplyUpdates();

    // The generator's current value is the last key handed out, which after this apply is the new
    // bank's key.
    const int64_t key = Generator("bb_bank_ids");
    EXPECT_GT(key, 0);
    EXPECT_EQ(Count("select count(*) from BB_BANKS where BANK_ID = " + std::to_string(key) +
                    " and ROUTING_NBR = '000000000' and DIRECT_DEPOSIT_CHECK_DIGIT = '0'"),
              1);
    // The reconcile date was never set, so it is stored as day 0, which is 1899-12-30.
    EXPECT_EQ(Count("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = " + std::to_string(key) +
                    " and BANK_ACCOUNT_CODE = 'OPERATING' and SUBACCOUNT_CODE = '000' and LAST_RECONCILE_DATE = "
                    "'1899-12-30'"),
              1);
    EXPECT_EQ(Count("select count(*) from BB_DIRECT_DEP_TRX_CODES where DIRECT_DEP_TRX_CODE_ID = " +
                    std::to_string(Generator("bb_direct_dep_trx_code_ids"))),
              1);
    const int banks = FirstStatement("insert into BB_BANKS ");
    const int accounts = FirstStatement("insert into BB_BANK_ACCOUNTS ");
    // FirstStatement returns -1 when nothing matches. Without this check a missing bank insert
    // would still compare as lower than the account's place and pass.
    ASSERT_GE(banks, 0);
    EXPECT_LT(banks, accounts);
}

TEST_F(BbDb, AccountFundHoldingAProvisionalBankKeyIsRefusedAndNothingIsStored)
{
    // No cascade carries a new bank's key into its account funds.
    TCustomBbBank* bank = s.BbBanksWorking().AddModel();
    bank->SetName("Refused Bank");
    TCustomBbBankAccountFund* fund = s.BbBankAccountFundsWorking().AddModel();
    fund->SetBankId(bank->BankId());
    fund->SetBankAccountCode("X");
    fund->SetFundCode("100");
    // The bank itself is valid, but the fund still names it by a negative key. The failure undoes
    // the whole apply, so the bank is not stored either, and the fund row in memory keeps its
    // provisional key.
    EXPECT_THROW(s.ApplyUpdates(), fb::Error);
    EXPECT_EQ(Count("select count(*) from BB_BANKS where NAME = 'Refused Bank'"), 0);
    EXPECT_LT(fund->BankId(), 0);
}

TEST_F(BbDb, SpanAndItsEntryTakeOneKeyAndNullCyclesRoundTrip)
{
    RecordStatements();
    // The bank is applied on its own first because its key does not cascade into account entries.
    // The entry below needs the stored key from the start.
    TCustomBbBank* bank = s.BbBanksWorking().AddModel();
    bank->SetName("Span Bank");
    s.ApplyUpdates();
    const int64_t bankId = Generator("bb_bank_ids");

    TCustomBbBankAccountEntriesSpan* span = s.BbBankAccountEntriesSpansWorking().AddModel();
    TCustomBbBankAccountEntry* entry = s.BbBankAccountEntriesWorking().AddModel();
    entry->SetBankId(bankId);
    entry->SetBankAccountCode("OPERATING");
    // Span and entry share the span's provisional key, and this link does cascade: both rows end
    // up with the same generated SPAN_ID.
    entry->SetSpanId(span->SpanId());
    // 3 shifted left by 33 is 25769803776, too large for 32 bits, so the number must survive both
    // the insert and the read at full width.
    entry->SetBankAccountEntryNbr(int64_t{3} << 33);
    entry->SetEntryType("Check");
    entry->SetEntryMemo("Check 1001");
    // Clearing drops the bank's statements. The list then collects both the span and entry apply
    // and the later audit apply, which lets the order be compared across the two.
    statements.clear();
    s.ApplyUpdates();

    const int64_t spanId = Generator("BB_BANK_ACCT_ENTS_SPAN_IDS");
    const int64_t entryId = Generator("bb_bank_account_entry_ids");
    // No cascade reaches the audit rows (a provisional entry key there is
    // refused): they name the stored entry.
    TCustomBbBankAcctEntsAudit* audit = s.BbBankAcctEntsAuditWorking().AddModel();
    audit->SetBankAccountEntryId(entryId);
    audit->SetAuditAction("new");
    audit->SetAuditUserName("CLERK");
    s.ApplyUpdates();
    EXPECT_EQ(Count("select count(*) from BB_BANK_ACCOUNT_ENTRIES where BANK_ACCOUNT_ENTRY_ID = " +
                    std::to_string(entryId) + " and SPAN_ID = " + std::to_string(spanId) +
                    " and TRANSACTION_CYCLE_CODE is null and TRANSACTION_CYCLE_MDATE is null and "
                    "TRANSACTION_CYCLE_NBR is null and STAMP is not null and BANK_ACCOUNT_ENTRY_NBR = " +
                    std::to_string(int64_t{3} << 33)),
              1);
    EXPECT_EQ(Count("select count(*) from BB_BANK_ACCOUNT_ENTRIES_SPANS where SPAN_ID = " + std::to_string(spanId) +
                    " and STAMP is not null"),
              1);
    EXPECT_EQ(Count("select count(*) from BB_BANK_ACCT_ENTS_AUDIT where BANK_ACCOUNT_ENTRY_ID = " +
                    std::to_string(entryId) + " and AUDIT_TIME_STAMP is not null and AUDIT_ACTION = 'new'"),
              1);
    // The blank after the table name matters: without it the text for BB_BANK_ACCOUNT_ENTRIES
    // would also fit the insert into BB_BANK_ACCOUNT_ENTRIES_SPANS.
    EXPECT_LT(FirstStatement("insert into BB_BANK_ACCOUNT_ENTRIES_SPANS "),
              FirstStatement("insert into BB_BANK_ACCOUNT_ENTRIES "));
    EXPECT_LT(FirstStatement("insert into BB_BANK_ACCOUNT_ENTRIES "),
              FirstStatement("insert into BB_BANK_ACCT_ENTS_AUDIT "));

    auto reader = TBbBankAccountEntriesEnumerator::OpenByKey(s, entryId);
    EXPECT_EQ(reader->SqlText(),
              "       select *\n         from BB_BANK_ACCOUNT_ENTRIES\n where BANK_ACCOUNT_ENTRY_ID = " +
                  std::to_string(entryId));
    // Current is used only after NextRow has succeeded. Database nulls come back as NullString,
    // NullDate and NullInteger, the same values an unset row holds, so a null survives the round
    // trip without turning into "" or 0.
    ASSERT_TRUE(reader->NextRow());
    TCustomBbBankAccountEntry* read = reader->Current();
    EXPECT_EQ(read->TransactionCycleCode(), NullString);
    EXPECT_EQ(read->TransactionCycleMdate(), NullDate);
    EXPECT_EQ(read->TransactionCycleNbr(), NullInteger);
    EXPECT_EQ(read->BankAccountEntryNbr(), int64_t{3} << 33);
    EXPECT_EQ(read->SpanId(), spanId);
    EXPECT_FALSE(reader->NextRow());
}

TEST_F(BbDb, AccountsAreReadByBankRenamedByTheirOldCodeAndGoWithTheirBank)
{
    TCustomBbBank* bank = s.BbBanksWorking().AddModel();
    bank->SetName("Rename Bank");
    for (const char* code : {"100", "300"}) {
        TCustomBbBankAccount* a = s.BbBankAccountsWorking().AddModel();
        a->SetBankId(bank->BankId());
        a->SetBankAccountCode(code);
        a->SetActiveYn("y");
    }
    s.ApplyUpdates();
    const int64_t bankId = Generator("bb_bank_ids");

    {
        // Opening by bank uses only the first half of the account key, so it returns both
        // accounts. Reading also puts the rows into the working collection with an unchanged twin
        // in the original one, and an update takes its old key from that twin.
        auto reader = TBbBankAccountsEnumerator::OpenByBankId(s, bankId);
        EXPECT_EQ(reader->SqlText(),
                  "       select *\n         from BB_BANK_ACCOUNTS\n where BANK_ID = " + std::to_string(bankId));
        int rows = 0;
        while (reader->NextRow()) ++rows;
        EXPECT_EQ(rows, 2);
    }
    // The lookup uses the generated bank key, no longer the provisional one the accounts were
    // created with.
    TCustomBbBankAccount* a = s.BbBankAccountsWorking().FindByKey(bankId, "100");
    ASSERT_NE(a, nullptr);
    a->SetBankAccountCode("200");
    RecordStatements();
    s.ApplyUpdates();
    EXPECT_NE(FirstStatement("update BB_BANK_ACCOUNTS    set BANK_ACCOUNT_CODE = '200'  where  BANK_ID = " +
                             std::to_string(bankId) + " and BANK_ACCOUNT_CODE = '100'"),
              -1);
    EXPECT_EQ(Count("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = " + std::to_string(bankId) +
                    " and BANK_ACCOUNT_CODE in ('200', '300')"),
              2);

    {
        // Opening by key needs both halves and adds the code as a second condition. OpenByFilter
        // instead places the caller's condition behind "where" exactly as given, so it must
        // already be valid SQL with its own quotes.
        auto byKey = TBbBankAccountsEnumerator::OpenByKey(s, bankId, "300");
        EXPECT_EQ(byKey->SqlText(), "       select *\n         from BB_BANK_ACCOUNTS\n where BANK_ID = " +
                                        std::to_string(bankId) + "\n   and BANK_ACCOUNT_CODE = '300'");
        ASSERT_TRUE(byKey->NextRow());
        auto filtered = TBbBankAccountsEnumerator::OpenByFilter(s, "ACTIVE_YN = 'y'");
        EXPECT_EQ(filtered->SqlText(),
                  "       select *\n         from BB_BANK_ACCOUNTS\n        where ACTIVE_YN = 'y'");
        auto banks = TBbBanksEnumerator::OpenByKey(s, bankId);
        ASSERT_TRUE(banks->NextRow());
    }
    // Deleting the bank takes its accounts along.
    s.BbBanksWorking().DeleteByKey(bankId);
    s.ApplyUpdates();
    EXPECT_EQ(Count("select count(*) from BB_BANK_ACCOUNTS where BANK_ID = " + std::to_string(bankId)), 0);
}

TEST_F(BbDb, KeyCascadesReachTheirChildColumnsAndNoOthers)
{
    // With no last argument the parent's new key must arrive in the child column; with false it
    // must not. The false cases are the links where a caller has to store the parent first and use
    // its real key, as the fund and audit tests above show.
    ExpectCascadeReaches("BB_BANKS", "AP_VOUCHER_TEMPLATES", "BANK_ID");
    ExpectCascadeReaches("BB_BANKS", "BB_BANK_ACCOUNTS", "BANK_ID");
    ExpectCascadeReaches("BB_BANKS", "BB_BANK_ACCOUNT_FUNDS", "BANK_ID", false);
    ExpectCascadeReaches("BB_BANKS", "BB_BANK_ACCOUNT_ENTRIES", "BANK_ID", false);
    ExpectCascadeReaches("BB_BANK_ACCOUNT_ENTRIES", "AP_VOUCHER_CHECKS", "BANK_ACCOUNT_ENTRY_ID");
    ExpectCascadeReaches("BB_BANK_ACCOUNT_ENTRIES", "AP_VOUCHER_CHECK_ENTRIES", "BANK_ACCOUNT_ENTRY_ID");
    ExpectCascadeReaches("BB_BANK_ACCOUNT_ENTRIES", "PR_CHECKS", "BANK_ACCOUNT_ENTRY_ID");
    ExpectCascadeReaches("BB_BANK_ACCOUNT_ENTRIES", "BB_BANK_ACCT_ENTS_AUDIT", "BANK_ACCOUNT_ENTRY_ID", false);
    ExpectCascadeReaches("BB_BANK_ACCOUNT_ENTRIES_SPANS", "BB_BANK_ACCOUNT_ENTRIES", "SPAN_ID");
    // All four child tables refer to the code by the same column name, so one loop covers them.
    for (const char* child :
         {"PR_RECURS", "PR_PAY_VOUCHER_NOGL_ENTRIES", "PR_PAY_VOUCHER_TRX_ENTRIES", "PR_CHECK_DD_STUBS"})
        ExpectCascadeReaches("BB_DIRECT_DEP_TRX_CODES", child, "DIRECT_DEP_TRX_CODE_ID");
}

}  // namespace
