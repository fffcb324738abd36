// Transaction, summary and quick code tables: statement texts of new rows,
// nullable codes (the 64-bit bank key among them), text cuts, and the key
// cascades of the parent codes into their lines.
#include <gtest/gtest.h>

#include "FbError.h"
#include "KYDao_CrTestDb.h"
#include "KYDao_Mutators.h"

namespace {

using qortest::CrDbTest;

using qortest::kNull64;

// Compares the full insert text of a fresh summary code, then checks that a nullable number and a
// nullable text each go back to null in an update.
TEST(CrTranCodesModels, NewSummaryCodeInsertsNullsTextsAndSubaccounts)
{
    TCrSummaryCodes working, original;
    TCrSummaryCodesMutator m(KYDao::SuiteStorage(), working, original);
    TCustomCrSummaryCode* w = working.AddModel();
    EXPECT_EQ(w->BankId(), kNull64);
    w->SetCrSummaryId(12);
    // Three kinds of default meet here: the bank, its account, the department and the cycle code
    // are null, both subaccounts are '000', and the other codes are empty texts.
    EXPECT_EQ(m.BuildInsertSql(*w),
              "insert into CR_SUMMARY_CODES     (CR_SUMMARY_ID,BANK_ID,BANK_ACCOUNT_CODE,CR_DEPT_ID,SUMMARY_CODE,"
              "SUMMARY_DESCR,CREDIT_FUND_CODE,CREDIT_ACTIVITY_CODE,CREDIT_ACCOUNT_CODE,CREDIT_SUBACCOUNT_CODE,"
              "DEBIT_FUND_CODE,DEBIT_ACTIVITY_CODE,DEBIT_ACCOUNT_CODE,DEBIT_SUBACCOUNT_CODE,ACTIVE_YN,"
              "SUMMARY_CODE_UPPER,CYCLE_CODE_DN)values (12,null,null,null,'','','','','','000','','','','000','n','',"
              "null)");

    w->SetBankId(7);
    w->SetCycleCodeDn("01");
    TCustomCrSummaryCode* o = original.AddModel();
    // Copied after the bank and cycle code are set, so both rows hold 7 and "01" and each later
    // change stands out by itself.
    o->CopyValues(*w);
    w->SetBankId(kNull64);
    EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update CR_SUMMARY_CODES    set BANK_ID = null  where  CR_SUMMARY_ID = 12");
    // Restores the bank to the original's value; otherwise the next update would name BANK_ID as
    // well as CYCLE_CODE_DN.
    w->SetBankId(7);
    w->SetCycleCodeDn(NullString);
    EXPECT_EQ(m.BuildUpdateSql(*o, *w),
              "update CR_SUMMARY_CODES    set CYCLE_CODE_DN = null  where  CR_SUMMARY_ID = 12");
}

TEST(CrTranCodesModels, NewTransactionCodeLineInsertsNullAccounts)
{
    TCrTransactionCodeDetails working, original;
    TCrTransactionCodeDetailsMutator m(KYDao::SuiteStorage(), working, original);
    TCustomCrTransactionCodeDetail* w = working.AddModel();
    w->SetCrTransactionCodeDetailId(7);
    w->SetCrTransactionCodeId(3);
    w->SetCrReportingCatId(2);
    w->SetCrSummaryId(5);
    // The eight account columns of a line start as null, unlike the debit and credit codes of a
    // summary code, while the description is an empty text and the amount 0.
    EXPECT_EQ(m.BuildInsertSql(*w),
              "insert into CR_TRANSACTION_CODE_DETAILS     (CR_TRANSACTION_CODE_DETAIL_ID,CR_TRANSACTION_CODE_ID,"
              "CR_REPORTING_CAT_ID,CR_SUMMARY_ID,DESCR,AMT_PCT,DEBIT_FUND_CODE,DEBIT_ACTIVITY_CODE,DEBIT_ACCOUNT_CODE,"
              "DEBIT_SUBACCOUNT_CODE,CREDIT_FUND_CODE,CREDIT_ACTIVITY_CODE,CREDIT_ACCOUNT_CODE,CREDIT_SUBACCOUNT_CODE)"
              "values (7,3,2,5,'',0,null,null,null,null,null,null,null,null)");

    TCrTransactionCodes codes;
    TCustomCrTransactionCode* t = codes.AddModel();
    EXPECT_EQ(t->CycleCodeDn(), NullString);
    EXPECT_EQ(t->ActiveYn(), "n");
    TCrCalcTypes calcTypes;
    EXPECT_EQ(calcTypes.AddModel()->SortOrder(), 0);
    TCrQuickCodeDetails quickLines;
    TCustomCrQuickCodeDetail* q = quickLines.AddModel();
    // The line's own key is provisional from the start, but its link to the parent is a plain 0
    // until the caller fills it in.
    EXPECT_LT(q->CrQuickCodeDetailId(), 0);
    EXPECT_EQ(q->CrQuickCodeId(), 0);
}

TEST(CrTranCodesModels, TextsAreCutToTheirWidth)
{
    TCrSummaryCodes list;
    TCustomCrSummaryCode* c = list.AddModel();
    c->SetCreditSubaccountCode("0001");
    EXPECT_EQ(c->CreditSubaccountCode(), "000");
    c->SetActiveYn("yes");
    // Cutting to one character turns "yes" into the valid flag "y".
    EXPECT_EQ(c->ActiveYn(), "y");
    c->SetSummaryCode(std::string(25, 'S') + "TAIL!");
    EXPECT_EQ(c->SummaryCode(), std::string(25, 'S'));
}

// ---------------------------------------------------------------------------
// Against the database: department, calculation type, reporting category,
// summary code and quick code 9001 exist (above the keys the generators give).

struct CrTranCodesDb : CrDbTest {
    // Runs once for the suite and commits the parent rows that the tests refer to. The department
    // goes in before the quick code that names it.
    static void SetUpTestSuite()
    {
        CrDbTest::SetUpTestSuite();
        Exec("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME) values (9001, 'Clerk')");
        Exec("insert into CR_CALC_TYPES (CR_CALC_TYPE_ID, CR_CALC_TYPE_DESC, SORT_ORDER) values (9001, 'None', 1)");
        Exec("insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE) values (9001, 'FEES')");
        Exec("insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, SUMMARY_CODE) values (9001, 'GEN')");
        Exec(
            "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR) values (9001, 9001, "
            "'Counter')");
    }
    // Adds a transaction code to the storage's working rows with parents that already exist. Its
    // own key stays provisional, so that key is the one a test sees being replaced.
    TCustomCrTransactionCode* NewCode(const char* code)
    {
        TCustomCrTransactionCode* t = s.CrTransactionCodesWorking().AddModel();
        t->SetCrDeptId(9001);
        t->SetCrCalcTypeId(9001);
        t->SetTransCode(code);
        return t;
    }
};

// Follows one new code through its whole life: the key is swapped into two child tables, the
// parent is written first, and deleting the code later takes the children away.
TEST_F(CrTranCodesDb, NewCodeCarriesItsKeyIntoItsLinesAndIsWrittenFirst)
{
    TCustomCrTransactionCode* t = NewCode("DOG");
    // Kept as a copy because both child rows must carry the value the code has before the apply.
    const int32_t provisional = t->CrTransactionCodeId();
    ASSERT_LT(provisional, 0);
    TCustomCrTransactionCodeDetail* line = s.CrTransactionCodeDetailsWorking().AddModel();
    line->SetCrTransactionCodeId(provisional);
    line->SetCrReportingCatId(9001);
    line->SetCrSummaryId(9001);
    line->SetDebitFundCode("100");
    TCustomCrQuickCodeDetail* quick = s.CrQuickCodeDetailsWorking().AddModel();
    quick->SetCrQuickCodeId(9001);
    quick->SetCrTransactionCodeId(provisional);
    RecordStatements();
    s.ApplyUpdates();

    // One transaction code was inserted, so the generator's present value is its key.
    const std::string key = std::to_string(Generator("cr_transaction_codes_ids"));
    const auto code = StatementsStartingWith("insert into CR_TRANSACTION_CODES ");
    const auto lines = StatementsStartingWith("insert into CR_TRANSACTION_CODE_DETAILS ");
    const auto quicks = StatementsStartingWith("insert into CR_QUICK_CODE_DETAILS ");
    ASSERT_EQ(code.size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(quicks.size(), 1u);
    EXPECT_NE(code[0].find("values (" + key + ","), std::string::npos) << code[0];
    // The match starts at the comma after the line's own key: the code's key, reporting category
    // 9001, summary code 9001 and an empty description must follow in that order.
    EXPECT_NE(lines[0].find("," + key + ",9001,9001,''"), std::string::npos) << lines[0];
    // In a quick code line the quick code 9001 stands before the transaction code, which is the
    // last value.
    EXPECT_NE(quicks[0].find(",9001," + key + ")"), std::string::npos) << quicks[0];
    // Finds where a statement stands in the recorded list. Both positions come from the same
    // vector, so comparing them tells which was sent first.
    auto pos = [&](const std::string& st) { return std::find(statements.begin(), statements.end(), st); };
    EXPECT_LT(pos(code[0]), pos(lines[0]));
    EXPECT_LT(pos(code[0]), pos(quicks[0]));
    EXPECT_EQ(Rows("select DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, CREDIT_FUND_CODE from CR_TRANSACTION_CODE_DETAILS "
                   "where CR_TRANSACTION_CODE_ID = " +
                   key),
              std::vector<std::string>{"100|<null>|<null>"});

    // A code's lines and its quick-code lines go with it.
    auto read = TCrTransactionCodesEnumerator::OpenByKey(s, std::stoi(key));
    // Reading the row brings the code back into the storage under its real key, which the delete
    // by key needs, as the first apply's commit emptied the lists.
    ASSERT_TRUE(read->NextRow());
    read.reset();
    s.CrTransactionCodesWorking().DeleteByKey(std::stoi(key));
    s.ApplyUpdates();
    // The test deletes just the code itself, so the missing lines show that its removal reached
    // both child tables.
    EXPECT_EQ(Count("select count(*) from CR_TRANSACTION_CODE_DETAILS where CR_TRANSACTION_CODE_ID = " + key), 0);
    EXPECT_EQ(Count("select count(*) from CR_QUICK_CODE_DETAILS where CR_TRANSACTION_CODE_ID = " + key), 0);
}

// Calls the cascade directly, without an apply. Working rows follow the new key in either case;
// original rows follow only when the parent's own original row is passed along.
TEST_F(CrTranCodesDb, CalcTypeCascadeReachesOriginalRowsOnlyThroughAPartner)
{
    TCustomCrCalcType* calc = s.CrCalcTypesWorking().AddModel();
    const int32_t old = calc->CrCalcTypeId();
    TCustomCrTransactionCode* a = NewCode("A");
    TCustomCrTransactionCode* b = NewCode("B");
    a->SetCrCalcTypeId(old);
    // Two rows share the old key to show that the cascade goes on after its first match.
    b->SetCrCalcTypeId(old);
    TCustomCrTransactionCode* asRead = s.CrTransactionCodesOriginal().AddModel();
    asRead->SetCrCalcTypeId(old);

    // Null for the partner means the parent is new and has no original row, so the original list
    // is left as it was.
    s.CascadeCrCalcTypesKey(nullptr, calc);
    const int32_t key = calc->CrCalcTypeId();
    EXPECT_GT(key, 0);
    EXPECT_EQ(a->CrCalcTypeId(), key);
    EXPECT_EQ(b->CrCalcTypeId(), key);
    EXPECT_EQ(asRead->CrCalcTypeId(), old);

    TCustomCrCalcType* second = s.CrCalcTypesWorking().AddModel();
    TCustomCrCalcType* partner = s.CrCalcTypesOriginal().AddModel();
    // The partner needs the same provisional key as the working row, because the cascade looks for
    // that old value among the original rows.
    partner->SetCrCalcTypeId(second->CrCalcTypeId());
    asRead->SetCrCalcTypeId(second->CrCalcTypeId());
    s.CascadeCrCalcTypesKey(partner, second);
    EXPECT_EQ(partner->CrCalcTypeId(), second->CrCalcTypeId());
    EXPECT_EQ(asRead->CrCalcTypeId(), second->CrCalcTypeId());
    // Drops the made-up rows so that none of them reaches the database.
    s.CancelUpdates();
}

TEST_F(CrTranCodesDb, SummaryCodeReadWithNullBankHoldsTheWidenedSentinel)
{
    Exec(
        "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, SUMMARY_CODE, CREDIT_SUBACCOUNT_CODE) values (20, 'NOBANK', "
        "'000')");
    auto read = TCrSummaryCodesEnumerator::OpenByKey(s, 20);
    ASSERT_TRUE(read->NextRow());
    TCustomCrSummaryCode* w = read->Current();
    read.reset();
    EXPECT_EQ(w->BankId(), kNull64);
    EXPECT_EQ(w->BankAccountCode(), NullString);
    EXPECT_EQ(w->CrDeptId(), NullInteger);
    EXPECT_EQ(w->CycleCodeDn(), NullString);
    EXPECT_EQ(w->DebitSubaccountCode(), "");  // read plainly: null is an empty text here
    // Reading put the row into both lists; the original is what the later update is measured
    // against.
    TCustomCrSummaryCode* o = s.CrSummaryCodesOriginal().FindByModelKey(*w);
    ASSERT_NE(o, nullptr);
    // Null sentinels on both sides compare as equal, so a row just read yields an empty update
    // text. The 64-bit bank key is the delicate one, as its sentinel is widened from 32 bits.
    EXPECT_EQ(static_cast<kydao::TTableMutator&>(s.Mutator(kydao::tid::CR_SUMMARY_CODES)).BuildUpdateSql(*o, *w), "");
    w->SetBankId(3);
    w->SetBankAccountCode("100");
    s.ApplyUpdates();
    // The department was not touched and must still be null, which shows that its sentinel was not
    // written out as a number.
    EXPECT_EQ(Rows("select BANK_ID, BANK_ACCOUNT_CODE, CR_DEPT_ID from CR_SUMMARY_CODES where CR_SUMMARY_ID = 20"),
              std::vector<std::string>{"3|100|<null>"});
}

TEST_F(CrTranCodesDb, SummaryCodeOfADepartmentAddedInTheSameApplyIsRefused)
{
    // The department cascade leaves summary codes out; the provisional key must not be stored.
    TCustomCrDepartment* d = s.CrDepartmentsWorking().AddModel();
    TCustomCrSummaryCode* c = s.CrSummaryCodesWorking().AddModel();
    // The summary code takes the department's provisional key, which no cascade will replace, so
    // the foreign key rejects the row at the insert.
    c->SetCrDeptId(d->CrDeptId());
    c->SetSummaryCode("ORPHAN");
    try {
        s.ApplyUpdates();
        // Reached only if the apply does not throw; without it the test would pass silently in
        // that case.
        ADD_FAILURE() << "the apply went through";
    } catch (const fb::Error& e) {
        EXPECT_NE(std::string(e.what()).find("CR_SUMCODE_DEPT_FK"), std::string::npos) << e.what();
    }
    // The department was valid by itself, yet it must be missing too: the apply is one unit, and
    // the failure undoes what was written before it.
    EXPECT_EQ(Count("select count(*) from CR_SUMMARY_CODES where SUMMARY_CODE = 'ORPHAN'"), 0);
    EXPECT_EQ(Count("select count(*) from CR_DEPARTMENTS where CR_DEPT_ID = " + std::to_string(d->CrDeptId())), 0);
}

}  // namespace
