// The transaction-code search criteria: each condition in its order, the end
// code's padding, the saved keys that keep a code listed, the department
// keys moving into the code-table sub-select, key lists made of integer keys
// only, and the defaults (the user's department unless switched off).
#include "CRMTWSearchCriteria.h"

#include <gtest/gtest.h>

#include <functional>

#include "CRUserDefaults.h"
#include "CrCodesTestDb.h"

namespace {

// Each row runs on a criteria object of its own and the whole text is compared, so leading and
// double blanks count. A row that leaves State alone gets the default condition, active codes
// only; State = 2 drops that condition so the row shows just its own.
TEST(CrMTWSearchCriteria, WhereClauseConditionsInOrder)
{
    const struct {
        const char* name;
        std::function<void(TCRMTWSearchCriteria&)> set;
        bool subselect;
        const char* expected;
    } cases[] = {
        {"active only", [](TCRMTWSearchCriteria&) {}, false, " Active_Yn = 'y'"},
        {"inactive", [](TCRMTWSearchCriteria& c) { c.State = 1; }, false, " Active_Yn = 'n'"},
        {"all", [](TCRMTWSearchCriteria& c) { c.State = 2; }, false, ""},
        {"prefixes in upper case, apostrophes doubled",
         [](TCRMTWSearchCriteria& c) {
             // The prefix goes inside a quoted SQL literal, where a single apostrophe would end
             // the text early, hence O''NEIL.
             c.DepartmentPrefix = "o'neil";
             c.CodePrefix = "dog";
             c.State = 2;
         },
         false, " Dep_Name_Upper Starts with 'O''NEIL' and  Trans_Code_Upper Starts with 'DOG'"},
        {"two-character end code padded with 23 Z",
         [](TCRMTWSearchCriteria& c) {
             c.BeginCode = "ab";
             // 2 characters plus 23 Z make 25, so a code such as CDX1 still falls under the upper
             // bound. The begin code needs no padding, as AB already sorts before every longer
             // code starting with AB.
             c.EndCode = "cd";
             c.State = 2;
         },
         false, " Trans_Code_Upper >= 'AB' and  Trans_Code_Upper <= 'CDZZZZZZZZZZZZZZZZZZZZZZZ'"},
        {"long end code cut to 25",
         [](TCRMTWSearchCriteria& c) {
             c.EndCode = std::string(30, 'q');
             c.State = 2;
         },
         false, " Trans_Code_Upper <= 'QQQQQQQQQQQQQQQQQQQQQQQQQ'"},
        {"department prefix and one saved key",
         [](TCRMTWSearchCriteria& c) {
             c.DepartmentPrefix = "Cl";
             // The key is joined with "or", so code 42 stays listed even when it is inactive or
             // belongs to another department.
             c.AddKeyId(42);
         },
         false, " (  Dep_Name_Upper Starts with 'CL' and  Active_Yn = 'y' ) or  (CR_TRANSACTION_CODE_ID in ( 42)) "},
        {"saved keys alone",
         [](TCRMTWSearchCriteria& c) {
             c.State = 2;
             // With no other condition there is neither a bracketed group nor an "or", and the
             // keys keep the order in which they were added.
             c.AddKeyId(4);
             c.AddKeyId(9);
         },
         false, " (CR_TRANSACTION_CODE_ID in ( 4,9)) "},
        {"department keys in the main text", [](TCRMTWSearchCriteria& c) { c.SetDepartmentKeys("5,6"); }, false,
         " cr_dept_id in (5,6)  and  Active_Yn = 'y'"},
        {"department keys in the sub-select", [](TCRMTWSearchCriteria& c) { c.SetDepartmentKeys("'5','6'"); }, true,
         " Active_Yn = 'y' and  cr_transaction_code_id in (select cr_transaction_code_id from cr_transaction_codes "
         "where  cr_dept_id in (5,6) ) "},
        {"detail keys",
         [](TCRMTWSearchCriteria& c) {
             // The three lists share one sub-select, so a single detail row must satisfy all of
             // them. Blanks around the keys are dropped: " 2 , 3 " becomes (2,3).
             c.State = 2;
             c.SetReportingCatKeys("1");
             c.SetSummaryCodeKeys(" 2 , 3 ");
             c.SetCalcTypeKeys("4");
         },
         false,
         " cr_transaction_code_id in (select cr_transaction_code_id from cr_transaction_code_details where  "
         "cr_reporting_cat_id in (1)  and  cr_summary_id in (2,3)  and  CR_CALC_TYPE_ID in (4) ) "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCRMTWSearchCriteria criteria;
        c.set(criteria);
        EXPECT_EQ(criteria.WhereClause(c.subselect), c.expected);
    }
}

TEST(CrMTWSearchCriteria, KeyListsHoldIntegerKeysOnly)
{
    TCRMTWSearchCriteria criteria;
    // A good value goes in first, so that the loop can tell a refused list from one that was
    // cleared or half taken.
    criteria.SetDepartmentKeys("5");
    // The lists are written unquoted into "in (...)", so a stray bracket, an empty entry, a
    // letter, a wrong separator or an unpaired quote must be refused.
    for (const char* bad : {"5) or (1=1", "5,,6", "x", "5;6", "'5"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(criteria.SetDepartmentKeys(bad), ECrMTWKeyListError);
        EXPECT_THROW(criteria.SetSummaryCodeKeys(bad), ECrMTWKeyListError);
        EXPECT_EQ(criteria.DepartmentKeys(), "5") << "a refused list changes nothing";
    }
    // A list of blanks is no error: it clears the keys.
    criteria.SetDepartmentKeys("  ");
    EXPECT_EQ(criteria.DepartmentKeys(), "");
}

TEST(CrMTWSearchCriteria, CopyFromTakesEveryField)
{
    TCRMTWSearchCriteria from, to;
    from.DepartmentPrefix = "Cl";
    from.CodePrefix = "D";
    from.BeginCode = "A";
    from.EndCode = "M";
    from.State = 1;
    // Checked by itself below, because equal where clauses alone need not reveal a flag that was
    // not copied.
    from.NoDefaultDepartment = true;
    from.AddKeyId(7);
    from.SetDepartmentKeys("5");
    from.SetReportingCatKeys("1");
    from.SetSummaryCodeKeys("2");
    from.SetCalcTypeKeys("3");
    to.CopyFrom(from);
    EXPECT_EQ(to.WhereClause(true), from.WhereClause(true));
    EXPECT_TRUE(to.NoDefaultDepartment);
    EXPECT_EQ(to.KeyList(), std::vector<std::string>{"7"});
}

// A separate suite name, since GoogleTest does not allow TEST and TEST_F to share one.
class CrMTWSearchCriteriaDefaults : public crtest::CrCodesDbTest {};

TEST_F(CrMTWSearchCriteriaDefaults, ResetGivesActiveCodesOfTheUsersDepartmentUnlessSwitchedOff)
{
    TCRMTWSearchCriteria criteria;
    // Everything set here must be gone after the reset, or it would show up in the clause or the
    // key list.
    criteria.State = 2;
    criteria.CodePrefix = "x";
    criteria.AddKeyId(3);
    criteria.SetCalcTypeKeys("1");
    criteria.ResetToDefault();
    EXPECT_EQ(criteria.WhereClause(false), " Dep_Name_Upper Starts with 'CLERK' and  Active_Yn = 'y'");
    EXPECT_TRUE(criteria.KeyList().empty());
    // The reset has to read this flag and leave it set; clearing it first would bring the
    // department condition back.
    criteria.NoDefaultDepartment = true;
    criteria.ResetToDefault();
    EXPECT_EQ(criteria.WhereClause(false), " Active_Yn = 'y'");
}

}  // namespace
