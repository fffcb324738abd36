// The transaction-code combos over their cache: the bank-account
// restriction (a code on two accounts, or on one and a line without summary
// code, is left out), one entry per code, the switch to type-ahead at 100
// codes of a department and at 30 over several, the type-ahead's own read,
// the department lists built from integer keys only, and the cache read
// again after it was dropped (after a save, on a table event).
#include "CRComboTranCodes.h"

#include <gtest/gtest.h>

#include "CrCodesTestDb.h"
#include "IncCombo.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"

namespace {

using crtest::CrCodesDbTest;

// Fixture for the code combos. The configurators and their list are reached through free functions
// and keep their cache between tests, so a test that changes the codes directly in the database
// sees them in a combo only after the cache is dropped.
class CrTranCodeCombos : public CrCodesDbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, then both configurators forget their codes and their record
        // count. Rows or counts kept from an earlier test would otherwise be served for this
        // test's codes.
        CrCodesDbTest::SetUp();
        CrTranCodesConfigure().ClearCodeCache();
        CrTranCodesConfigure().ForgetRecordCount();
        CrTranCodesSearchConfigure().ClearCodeCache();
        CrTranCodesSearchConfigure().ForgetRecordCount();
    }
    // The description is the code plus " fee", which is where expected texts such as
    // "GenOnly|GenOnly fee" come from. The code goes into the statement unescaped, so it must not
    // hold an apostrophe.
    void AddCode(int id, int department, const std::string& code, bool active = true)
    {
        Exec(
            "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
            "TRANS_DESCR, ACTIVE_YN, TOTAL_AMT_PCT, TRANS_CODE_UPPER) values (" +
            std::to_string(id) + ", " + std::to_string(department) + ", 1, '" + code + "', '" + code + " fee', '" +
            (active ? "y" : "n") + "', 5, upper('" + code + "'))");
    }
    // A line on summary code `summary` (0: none).
    void AddLine(int code, int summary)
    {
        // The line's key comes from the generator, so calling this twice with the same arguments
        // gives a code two separate lines on one summary code, as GenOnly has.
        Exec(
            "insert into CR_TRANSACTION_CODE_DETAILS (CR_TRANSACTION_CODE_DETAIL_ID, CR_TRANSACTION_CODE_ID, "
            "CR_REPORTING_CAT_ID, CR_SUMMARY_ID, DESCR, AMT_PCT) values (gen_id(cr_transaction_code_dtls_ids, 1), " +
            std::to_string(code) + ", 1, " + (summary ? std::to_string(summary) : std::string("null")) +
            ", 'Line', 5)");
    }
    // Codes in department 5: TWOBANKS (GEN and PAY), HALFLINED (GEN and a line
    // without summary code), GENONLY (GEN twice), BARE (no lines), OLD
    // (inactive); TREAS in department 6 on GEN.
    void SeedBankCases()
    {
        AddBankAccount("PAY", "100", false);
        AddSummaryCode(2, "PAYROLL", "PAY", "100-000-10100.000", "100-000-40100.000");
        AddCode(1, 5, "TwoBanks");
        AddLine(1, 1);
        AddLine(1, 2);
        AddCode(2, 5, "HalfLined");
        AddLine(2, 1);
        AddLine(2, 0);
        AddCode(3, 5, "GenOnly");
        AddLine(3, 1);
        AddLine(3, 1);
        AddCode(4, 5, "Bare");
        AddCode(5, 5, "Old", false);
        AddLine(5, 1);
        AddCode(6, 6, "Treas");
        AddLine(6, 1);
    }
    // Reads column 0 as "text|value" in list order. A column without an item list gives an empty
    // vector too, so an empty result does not tell the two apart.
    std::vector<std::string> ColumnTexts(TQorGridView& view)
    {
        std::vector<std::string> texts;
        const TKysGridComboItemsPtr& items = TKysGridComboColumn::Of(view, 0)->Items();
        if (items)
            for (const TKysGridComboItem& item : *items) texts.push_back(item.Text + "|" + item.Object->Value());
        return texts;
    }
    // Adds keys from up to from + count - 1 in one server-side block. Code and description are
    // built from the key (key 7 is T7, "Code 7"), so a test can work out an item's text from its
    // key. Ranges for two departments must not overlap.
    void AddCodes(int from, int count, int department)
    {
        Exec("execute block as declare i integer = " + std::to_string(from) + "; begin while (i < " +
             std::to_string(from + count) +
             ") do begin insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, "
             "TRANS_CODE, TRANS_DESCR, ACTIVE_YN, TOTAL_AMT_PCT, TRANS_CODE_UPPER) values (:i, " +
             std::to_string(department) + ", 3, 'T' || :i, 'Code ' || :i, 'y', 0, 'T' || :i); i = i + 1; end end");
    }
    TQorGridView view;
};

TEST_F(CrTranCodeCombos, ABankRestrictedColumnLeavesOutCodesOnSeveralAccounts)
{
    SeedBankCases();
    view.AddColumn("TranCodeStr", "Transaction Code", TQorGridEditorKind::Combo, 75);
    view.ApplyColumns();
    TCrComboConfigureTranCodes& plain = CrTranCodesConfigure();
    // The load counter runs on across tests, so only the difference from this starting value means
    // anything.
    const int loads = plain.Cache().Loads();
    plain.SetUpGridColumnForBank(view, 0, 5, "GEN");
    // TwoBanks also has a PAY line, HalfLined a line without summary code, Bare no line at all,
    // and Old is inactive. GenOnly has two GEN lines and still shows once.
    EXPECT_EQ(ColumnTexts(view), (std::vector<std::string>{"GenOnly|GenOnly fee"}));
    TKysGridComboColumn* column = TKysGridComboColumn::Of(view, 0);
    EXPECT_EQ(230, column->DropDownWidth);
    EXPECT_EQ(TKysDropDownListStyle::lsFixedList, column->DropDownListStyle);
    // TwoBanks is the only code with a PAY line and it is on GEN as well, so nothing is left.
    plain.SetUpGridColumnForBank(view, 0, 5, "PAY");
    EXPECT_TRUE(ColumnTexts(view).empty());

    // Unrestricted: each active code once, whatever its lines.
    plain.SetUpGridColumn(view, 0, 5);
    EXPECT_EQ(ColumnTexts(view), (std::vector<std::string>{"Bare|Bare fee", "GenOnly|GenOnly fee",
                                                           "HalfLined|HalfLined fee", "TwoBanks|TwoBanks fee"}));
    EXPECT_EQ(375, column->DropDownWidth);
    // Department 0 means every department: the four active codes of department 5 plus Treas make
    // 5.
    plain.SetUpGridColumn(view, 0, 0);
    EXPECT_EQ(5u, ColumnTexts(view).size());
    // One read served every fill.
    EXPECT_EQ(loads + 1, plain.Cache().Loads());

    std::vector<std::string> keys, codes, descriptions, items, withDepartment;
    plain.LoadTranCodeLists(0, {6}, "", nullptr, &withDepartment, &keys, &codes, &descriptions, &items);
    EXPECT_EQ(keys, (std::vector<std::string>{"6"}));
    EXPECT_EQ(items, (std::vector<std::string>{"Treas;Treas fee"}));
    EXPECT_EQ(withDepartment, (std::vector<std::string>{"Treas;Treas fee;Treasurer"}));
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Treas fee"}));
    // The lists still hold department 6's entries here, so this also shows that a fill replaces
    // them. The keys follow the codes' alphabetical order: Bare 4, GenOnly 3, HalfLined 2,
    // TwoBanks 1.
    plain.FillKeyAndItemLists(keys, items, 5);
    EXPECT_EQ(keys, (std::vector<std::string>{"4", "3", "2", "1"}));
}

TEST_F(CrTranCodeCombos, TheComboTypesAheadFromOneHundredCodesOrThirtyOverSeveralDepartments)
{
    struct Case {
        const char* name;
        int department5, department6;
        bool several, typeAhead;
    } cases[] = {
        {"99 in the department", 99, 5, false, false},
        {"100 in the department", 100, 5, false, true},
        {"29 over two", 20, 9, true, false},
        {"30 over two", 20, 10, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("delete from CR_TRANSACTION_CODES");
        AddCodes(1, c.department5, 5);
        AddCodes(1000, c.department6, 6);
        TCrComboConfigureTranCodes& plain = CrTranCodesConfigure();
        // The rows were just replaced behind the configurator's back. Without dropping both the
        // codes and the count, the next case would be decided on the previous case's numbers.
        plain.ClearCodeCache();
        plain.ForgetRecordCount();
        TIncCombo combo;
        if (c.several)
            plain.ConfigureForDepartments(combo, {5, 6});
        else
            plain.ConfigureForDepartment(combo, 5);
        TIncComboEngine& e = combo.Engine();
        // A combo that types ahead is recognised by its attached list object; a plain one has none
        // and holds its items from the start.
        EXPECT_EQ(c.typeAhead, e.ComboList() != nullptr);
        EXPECT_EQ("Code;Description", e.DropDownOptions.TitleText);
        if (!c.typeAhead) {
            const int listed = c.several ? c.department5 + c.department6 : c.department5;
            ASSERT_EQ(listed, combo.Items().Count());
            EXPECT_TRUE(e.DropDownOptions.Sorted);
            // Sorted with their keys.
            for (int i = 0; i < combo.Items().Count(); ++i)
                EXPECT_EQ(combo.Items()[i], "T" + combo.Keys()[i] + ";Code " + combo.Keys()[i]);
            EXPECT_EQ(TComboStyle::csIncSearch, e.Style);
            continue;
        }
        EXPECT_EQ(0, combo.Items().Count());
        // With several departments the single key is 0 and the second value carries the list.
        // These values are all the type-ahead read has to tell which departments to search.
        EXPECT_EQ("CrDeptID=" + std::string(c.several ? "0" : "5"), e.Values()[0]);
        if (c.several) {
            EXPECT_EQ("CrDeptIDs=5,6", e.Values()[1]);
        }
        // The typed text is lower case while the codes start with a capital T, so the match has to
        // ignore case.
        e.ComboList()->LoadRows(e, combo.Items(), "t1");
        // T1, T10..T19, T100 of department 5; over both also T1000..T1009.
        const int expected = c.several ? 11 + 10 : 12;
        EXPECT_EQ(expected, combo.Items().Count());
        EXPECT_EQ(combo.Items().Count(), static_cast<int>(combo.Keys().size()));
    }
}

TEST_F(CrTranCodeCombos, TheSearchComboShowsDepartmentsAndTakesTypedText)
{
    SeedBankCases();
    TIncCombo combo;
    CrTranCodesSearchConfigure().ConfigureForDepartment(combo, 0);
    TIncComboEngine& e = combo.Engine();
    EXPECT_EQ("Code;Description;Department", e.DropDownOptions.TitleText);
    EXPECT_EQ(500, e.DropDownOptions.Width);
    EXPECT_EQ(TComboStyle::csIncSearchEdit, e.Style);
    EXPECT_FALSE(e.AutoSelect);
    EXPECT_TRUE(static_cast<bool>(e.OnNewItem));
    ASSERT_EQ(5, combo.Items().Count());
    EXPECT_EQ("Bare;Bare fee;Clerk", combo.Items()[0]);
    // Treas sorts between HalfLined and TwoBanks, so index 3 must give department 6's name in the
    // third column and key 6 below.
    EXPECT_EQ("Treas;Treas fee;Treasurer", combo.Items()[3]);
    EXPECT_EQ("6", combo.Keys()[3]);
    EXPECT_EQ("Treas", CrTranCodesList().TextOfKey(6));
    EXPECT_EQ("", CrTranCodesList().TextOfKey(99));
}

TEST_F(CrTranCodeCombos, DepartmentListsReachStatementsAsIntegerKeysOnly)
{
    EXPECT_EQ(CrDepartmentKeys("5,'6', 7"), (std::vector<int32_t>{5, 6, 7}));
    // The text has no comma, so it is one entry, and an entry that is not a whole integer is
    // dropped entirely instead of being cut down to its leading 5.
    EXPECT_EQ(CrDepartmentKeys("5) or (1=1"), (std::vector<int32_t>{}));
    EXPECT_EQ(CrDepartmentKeys("5,x,"), (std::vector<int32_t>{5}));
    EXPECT_EQ(DepartmentOrList("cr_dept_id", "'5','6'"), "(  ( cr_dept_id = '5' )  or  ( cr_dept_id = '6' )  ) ");
    EXPECT_EQ(DepartmentOrList("cr_dept_id", "5 or 1=1"), "");
    // The typed text is upper-cased by the caller, and its apostrophe is doubled to stay inside
    // the literal. Without typed text the condition becomes "greater than empty", as in the next
    // check.
    EXPECT_EQ(TCrComboListTranCodes::Condition("O'B", 5, {}),
              " Active_Yn = 'y' and Trans_Code_Upper like 'O''B%' and Cr_Dept_ID = 5");
    EXPECT_EQ(TCrComboListTranCodes::Condition("", 0, {5, 6}),
              " Active_Yn = 'y' and Trans_Code_Upper > '' and Cr_Dept_ID in (5,6) ");
    // A value planted in the combo is read as keys.
    TIncCombo combo;
    // No key survives from this value, so the read runs without a department restriction and still
    // lists Dog.
    combo.Values().Add("CrDeptIDs=5) or (1=1");
    AddCode(1, 5, "Dog");
    EXPECT_NO_THROW(CrTranCodesList().LoadRows(combo.Engine(), combo.Items(), ""));
    EXPECT_EQ(1, combo.Items().Count());
}

TEST_F(CrTranCodeCombos, TheCacheIsReadAgainAfterASaveOrATableEvent)
{
    AddCode(1, 5, "Dog");
    view.AddColumn("TranCodeStr", "Transaction Code", TQorGridEditorKind::Combo, 75);
    view.ApplyColumns();
    TCrComboConfigureTranCodes& plain = CrTranCodesConfigure();
    const int loads = plain.Cache().Loads();
    plain.SetUpGridColumn(view, 0, 5);
    EXPECT_EQ(1u, ColumnTexts(view).size());

    // A code saved (by the transaction-code window, the copy tool).
    AddCode(2, 5, "Cat");
    plain.SetUpGridColumn(view, 0, 5);
    EXPECT_EQ(1u, ColumnTexts(view).size());  // the cache still holds the old codes
    // The window drops the cache when it closes after the save.
    plain.ClearCodeCache();
    plain.SetUpGridColumn(view, 0, 5);
    // Cat appears only now, although it was stored before the previous fill. Two reads so far: the
    // first fill and the one after the drop.
    EXPECT_EQ(ColumnTexts(view), (std::vector<std::string>{"Cat|Cat fee", "Dog|Dog fee"}));
    EXPECT_EQ(loads + 2, plain.Cache().Loads());

    // A table event drops it too, and a reload of the column reads again.
    Exec("update CR_TRANSACTION_CODES set ACTIVE_YN = 'n' where TRANS_CODE = 'Dog'");
    // The event only empties the cache; nothing is read until a column asks for codes again.
    plain.TableChanged(plain.Observer());
    EXPECT_FALSE(plain.Cache().Loaded());
    // The reload is given no department, so the column has to be filled again from what its last
    // set-up left behind.
    plain.ReloadGridColumn(view, 0);
    EXPECT_EQ(ColumnTexts(view), (std::vector<std::string>{"Cat|Cat fee"}));
    EXPECT_EQ(loads + 3, plain.Cache().Loads());
}

}  // namespace
