// The payer search criteria's condition: each term, their order, the name
// range's padding, the extra keys that show a payer whatever else is asked,
// and the category list made of integer keys only.
#include "CRMCWSearchCriteria.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(CrMCWSearchCriteria, WhereClauseTermsInOrder)
{
    const struct {
        const char* name;
        std::function<void(TCrMCWSearchCriteria&)> set;
        const char* expected;
    } cases[] = {
        {"defaults", [](TCrMCWSearchCriteria&) {}, "ActiveYn = 'y'"},
        {"all", [](TCrMCWSearchCriteria& c) { c.ClearAll(); }, ""},
        {"inactive", [](TCrMCWSearchCriteria& c) { c.StatusIndex = 1; }, "ActiveYn = 'n'"},
        {"exact name", [](TCrMCWSearchCriteria& c) { c.ExactName = "o'brien"; },
         "Customer_Name_Upper = 'O''BRIEN' and ActiveYn = 'y'"},
        {"blank exact name", [](TCrMCWSearchCriteria& c) { c.ExactName = "  "; }, "ActiveYn = 'y'"},
        {"five letters to",
         [](TCrMCWSearchCriteria& c) {
             c.ClearAll();
             c.NameFrom = "adams";
             c.NameTo = " smith ";
         },
         "Customer_Name_Upper >= 'ADAMS' and  Customer_Name_Upper <= 'SMITHZZZZZZZZZZZZZZZZZZZZZZZZZ'"},
        {"long name to",
         [](TCrMCWSearchCriteria& c) {
             c.ClearAll();
             c.NameTo = std::string(31, 'b');
         },
         " Customer_Name_Upper <= 'BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB'"},
        {"categories", [](TCrMCWSearchCriteria& c) { c.SetCategories(" 3, 7 "); },
         "ActiveYn = 'y' and cr_customer_category_id in (3,7) "},
        {"extra keys",
         [](TCrMCWSearchCriteria& c) {
             c.StatusIndex = 1;
             c.AddKey(12);
             c.AddKey(40);
         },
         " ( ActiveYn = 'n' ) or  (cr_customer_id in ( 12,40)) "},
        {"extra keys alone",
         [](TCrMCWSearchCriteria& c) {
             c.ClearAll();
             c.AddKey(5);
         },
         " (cr_customer_id in ( 5)) "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCrMCWSearchCriteria criteria;
        criteria.ResetToDefaults();
        c.set(criteria);
        EXPECT_EQ(criteria.WhereClause(), c.expected);
    }
}

TEST(CrMCWSearchCriteria, ResetForgetsEverythingAndCategoriesAreIntegerKeysOnly)
{
    TCrMCWSearchCriteria criteria;
    criteria.ExactName = "x";
    criteria.NameFrom = "a";
    criteria.NameTo = "b";
    criteria.SetCategoryKeys({1, 2});
    criteria.AddKey(3);
    criteria.ResetToDefaults();
    EXPECT_EQ(criteria.WhereClause(), "ActiveYn = 'y'");
    EXPECT_TRUE(criteria.ExtraKeys().empty());

    criteria.SetCategories("4");
    for (const char* bad : {"1) or (1=1", "1,,2", "1;2", "x", "1,"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(criteria.SetCategories(bad), ECrCategoryKeyListError);
        EXPECT_EQ(criteria.Categories(), "4");
    }
    criteria.SetCategories("");
    EXPECT_EQ(criteria.Categories(), "");
}

}  // namespace
