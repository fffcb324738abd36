// Quick codes on a database made by the schema scripts: a new quick code's
// defaults and its save (the upper-case description, the lines with the
// quick code's key), a department change that drops the lines (nothing of
// them written), typed transaction codes resolved in and outside the
// department, the messages of the checks (the cycle check only with several
// fiscal years), a line's code taken in the quick code's own department
// where another has the same text, the delete question, and the combo's
// switch to type-ahead at 100 quick codes.
#include "CRQuickCodeBusinessRules.h"

#include <gtest/gtest.h>

#include "CRComboQuickCode.h"
#include "CrCodeTableSupport.h"
#include "CrCodesTestDb.h"
#include "IncCombo.h"
#include "KYSFiscalYear.h"
#include "QorConversions.h"

namespace {

using crtest::CrCodesDbTest;

class CrQuickCodeRules : public CrCodesDbTest {
protected:
    void SetUp() override
    {
        CrCodesDbTest::SetUp();
        // The storage makes its collections of the classes registered when it opens.
        storage.Close();
        RegisterCrQuickCodeClasses(storage);
        storage.Open();
        // Dog (5, cycle 01), Cat (5, cycle 02), Cow (6 only).
        AddTranCode(1, 5, "Dog", "01", "10");
        AddTranCode(2, 5, "Cat", "02", "7.5");
        AddTranCode(3, 6, "Cow", "01", "20");
    }
    void TearDown() override
    {
        rules.reset();
        CrCodesDbTest::TearDown();
        storage.SetCrQuickCodesClass(TDefaultCrQuickCode::Class);
        storage.SetCrQuickCodeDetailsClass(TDefaultCrQuickCodeDetail::Class);
    }
    void AddTranCode(int id, int department, const std::string& code, const char* cycle, const char* total)
    {
        Exec(
            "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
            "TRANS_DESCR, ACTIVE_YN, TOTAL_AMT_PCT, TRANS_CODE_UPPER, CYCLE_CODE_DN) values (" +
            std::to_string(id) + ", " + std::to_string(department) + ", 1, '" + code + "', '" + code +
            " license', 'y', " + total + ", upper('" + code + "'), '" + cycle + "')");
    }
    TCRQuickCode& NewQuickCode()
    {
        rules = TCRQuickCodeBusinessRules::CreateWithNewRow();
        rules->InitNewItem();
        return rules->QuickCode();
    }
    TCRQuickCodeDetail& AddLine(TCRQuickCode& code, const char* tranCode)
    {
        auto* line = static_cast<TCRQuickCodeDetail*>(code.QuickCodeDetails().AddModel());
        line->SetTranCodeStr(tranCode);
        return *line;
    }
    std::vector<std::string> Messages() { return crtest::CheckMessages(*rules); }
    std::unique_ptr<TCRQuickCodeBusinessRules> rules;
};

TEST_F(CrQuickCodeRules, ANewQuickCodeIsSavedWithItsLinesAndItsUpperCaseDescription)
{
    TCRQuickCode& code = NewQuickCode();
    EXPECT_GT(code.CrQuickCodeId(), 0);
    EXPECT_EQ(5, code.CrDeptId());
    EXPECT_TRUE(code.ActiveYnBool());
    code.SetQuickCodeDescr("Pet licenses");
    EXPECT_EQ("PET LICENSES", code.QuickCodeDescrUpper());
    TCRQuickCodeDetail& dog = AddLine(code, "dog");
    EXPECT_EQ(code.CrQuickCodeId(), dog.CrQuickCodeId());
    EXPECT_EQ("Dog", dog.TranCodeStr());
    EXPECT_EQ("Dog license", dog.TranCodeDescStr());
    EXPECT_EQ(qor::Money::parse("10"), dog.Amount());
    AddLine(code, "Cat");
    EXPECT_TRUE(Messages().empty());
    const int32_t key = code.CrQuickCodeId();
    rules->SaveData();
    EXPECT_EQ("PET LICENSES", Value("select QUICK_CODE_DESCR_UPPER from CR_QUICK_CODES where CR_QUICK_CODE_ID = " +
                                    std::to_string(key)));
    EXPECT_EQ("1,2", Value("select list(CR_TRANSACTION_CODE_ID, ',') from (select CR_TRANSACTION_CODE_ID from "
                           "CR_QUICK_CODE_DETAILS where CR_QUICK_CODE_ID = " +
                           std::to_string(key) + " order by CR_QUICK_CODE_DETAIL_ID)"));

    // Read again: the lines come in their order; a missing code shows empty.
    TCRQuickCode* read = TCRQuickCode::FindQuickCode(key);
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(2, read->QuickCodeDetails().Count());
    auto* line = static_cast<TCRQuickCodeDetail*>(read->QuickCodeDetails().ModelAt(1));
    EXPECT_EQ("Cat", line->TranCodeStr());
    line->SetCrTransactionCodeId(99);
    EXPECT_EQ("", line->TranCodeStr());
    EXPECT_EQ(qor::Money(), line->Amount());
    EXPECT_TRUE(line->TranCodeActive());
}

TEST_F(CrQuickCodeRules, ChangingTheDepartmentDropsTheLinesUnlessItHadNone)
{
    TCRQuickCode& code = NewQuickCode();
    code.SetQuickCodeDescr("Pets");
    code.SetCrDeptId(0);
    AddLine(code, "Dog");
    code.SetCrDeptId(5);  // from none: the lines stay
    EXPECT_EQ(1, code.QuickCodeDetails().Count());
    code.SetCrDeptId(6);
    EXPECT_FALSE(code.HasDetails());
    EXPECT_EQ(0, code.QuickCodeDetails().Count());
    AddLine(code, "Cow");
    rules->SaveData();
    // Only the line added after the change is written.
    EXPECT_EQ("3", Value("select list(CR_TRANSACTION_CODE_ID) from CR_QUICK_CODE_DETAILS"));
}

TEST_F(CrQuickCodeRules, ATypedCodeResolvesInTheDepartmentThenAnywhere)
{
    TCRQuickCode& code = NewQuickCode();
    // Loaded codes of both departments with the same text: the department's wins.
    AddTranCode(4, 6, "Dog", "01", "1");
    storage.FetchCrTransactionCodesFirstPage(INT32_MAX, "CR_TRANSACTION_CODE_ID > 0", "CR_TRANSACTION_CODE_ID desc");
    struct Case {
        const char* typed;
        int32_t key;
    } cases[] = {{"DOG", 1}, {"cow", 3}, {"Horse", 0}, {"x' or 'a'='a", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(c.key, AddLine(code, c.typed).CrTransactionCodeId());
    }
    // Not loaded: the first stored row with the code, whatever its department.
    storage.CancelUpdates();
    TCRQuickCode& fresh = NewQuickCode();
    EXPECT_EQ(3, AddLine(fresh, "Cow").CrTransactionCodeId());
}

// Two departments with a code of the same text (as Copy Transaction Codes
// makes them), Treasurer's with the lower key: a line typed on a Clerk
// quick code, new or stored, is stored with Clerk's code whichever of the
// two codes were loaded before.
TEST_F(CrQuickCodeRules, ALineTakesTheCodeOfTheQuickCodesOwnDepartment)
{
    AddTranCode(10, 6, "RS2", "01", "4");
    AddTranCode(11, 5, "RS2", "01", "4");
    struct Case {
        const char* loaded;  // the codes read before the line is typed
        bool stored;         // the quick code was saved before (Edit)
    };
    const Case cases[] = {{"0", false}, {"10", false}, {"10, 11", false}, {"0", true}, {"10", true}, {"10, 11", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("loaded ") + c.loaded + (c.stored ? ", stored" : ", new"));
        storage.CancelUpdates();
        TCRQuickCode* code = &NewQuickCode();
        ASSERT_EQ(5, code->CrDeptId());
        code->SetQuickCodeDescr("Resume fees");
        const int32_t key = code->CrQuickCodeId();
        if (c.stored) {
            rules->SaveData();
            code = TCRQuickCode::FindQuickCode(key);
            ASSERT_NE(nullptr, code);
            rules = TCRQuickCodeBusinessRules::CreateOverRow(*code);
        }
        storage.FetchCrTransactionCodesFirstPage(INT32_MAX, std::string("CR_TRANSACTION_CODE_ID in (") + c.loaded + ")",
                                                 "CR_TRANSACTION_CODE_ID");
        EXPECT_EQ(11, AddLine(*code, "rs2").CrTransactionCodeId());
        rules->SaveData();
        EXPECT_EQ("11",
                  Value("select list(CR_TRANSACTION_CODE_ID) from CR_QUICK_CODE_DETAILS where CR_QUICK_CODE_ID = " +
                        std::to_string(key)));
    }
}

TEST_F(CrQuickCodeRules, TheChecksCollectEveryMessageAndTheCycleTestNeedsSeveralYears)
{
    TCRQuickCode& code = NewQuickCode();
    code.SetCrDeptId(0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{kCrQuickCodeDeptBlank, kCrQuickCodeDescrBlank}));
    code.SetCrDeptId(5);
    code.SetQuickCodeDescr("   ");  // blanks pass
    AddLine(code, "Dog");
    AddLine(code, "Cat");
    EXPECT_TRUE(Messages().empty());  // one fiscal year: cycles are not compared
    AddSecondCycle();
    EXPECT_EQ(Messages(), (std::vector<std::string>{kCrQuickCodeCycles}));
    EXPECT_THROW(rules->CheckAll(), EQorSimpleOrDetailException);
}

TEST_F(CrQuickCodeRules, DeletingAsksFirst)
{
    TCRQuickCode& code = NewQuickCode();
    code.SetQuickCodeDescr("Pets");
    const int32_t key = code.CrQuickCodeId();
    rules->SaveData();
    rules = TCRQuickCodeBusinessRules::CreateOverRow(*TCRQuickCode::FindQuickCode(key));
    std::vector<std::string> questions;
    int answer = mrNo;
    rules->OnQuestion = [&](TQORCustomBusinessRules&, const std::string& text, TMsgDlgButtons, int& result) {
        questions.push_back(text);
        result = answer;
    };
    rules->DeleteData();
    EXPECT_TRUE(rules->HasRow());
    answer = mrYes;
    rules->DeleteData();
    EXPECT_FALSE(rules->HasRow());
    EXPECT_EQ(questions, std::vector<std::string>(2, kCrDeleteWarning));
    storage.ApplyUpdates();
    EXPECT_EQ("0", Value("select count(*) from CR_QUICK_CODES"));
}

TEST_F(CrQuickCodeRules, TheComboTypesAheadFromOneHundredQuickCodes)
{
    auto addQuickCodes = [this](int from, int to) {
        Exec("execute block as declare i integer = " + std::to_string(from) +
             "; begin while (i <= " + std::to_string(to) +
             ") do begin insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
             "QUICK_CODE_DESCR_UPPER) values (:i, 5, 'Quick ' || :i, 'y', 'QUICK ' || :i); i = i + 1; end end");
    };
    addQuickCodes(1, 99);
    Exec(
        "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
        "QUICK_CODE_DESCR_UPPER) values (500, 6, 'Other', 'y', 'OTHER')");
    TCrComboConfigureQuickCodes configure;
    TIncCombo combo;
    configure.SetUpCombo(combo, 5);
    EXPECT_EQ(nullptr, combo.Engine().ComboList());
    EXPECT_EQ(99, combo.Items().Count());
    // Over every department there are 100.
    configure.SetUpCombo(combo, 0);
    EXPECT_NE(nullptr, combo.Engine().ComboList());
    EXPECT_EQ(0, combo.Items().Count());
    Exec("update CR_QUICK_CODES set ACTIVE_YN = 'n' where CR_QUICK_CODE_ID = 500");
    addQuickCodes(100, 100);
    configure.ForgetRecordCount();
    configure.SetUpCombo(combo, 5);
    ASSERT_NE(nullptr, combo.Engine().ComboList());
    EXPECT_EQ("CrDeptID=5", combo.Engine().Values()[0]);
    combo.Engine().ComboList()->LoadRows(combo.Engine(), combo.Items(), "qui");
    EXPECT_EQ(100, combo.Items().Count());
    combo.Engine().ComboList()->LoadRows(combo.Engine(), combo.Items(), "oth");
    EXPECT_EQ(0, combo.Items().Count());
    EXPECT_EQ("Quick 7", CrQuickCodesList().TextOfKey(7));
}

}  // namespace
