// The suite's keyset search: the from/where split of a filter, the one-column
// keyset clauses by value type (integers, text with quotes and percent signs,
// dates), the operators by direction and order, the sort value read from a
// model, and the framework's clause kept for a sort over several columns.
#include "KYSSearch.h"

#include <gtest/gtest.h>

#include <QDate>

#include "KYDao_Lookups.h"
#include "KYDao_cr_views.h"
#include "QorDateTime.h"
#include "QorExceptions.h"

namespace {

// A paged search continues from the sort value of a row, and these tests follow that value into
// SQL. ApplyFilter takes the filter and the order first, because the filter's where part becomes
// part of the clause. BuildKeysetWhere then adds the comparison and leaves a %s where the key
// condition belongs, which kydao::FormatPattern fills in last. NextPageWhere and PriorPageWhere
// read the value from a model instead and keep their result in PageClause. Since the clause is a
// format pattern until that last step, percent signs in values must be doubled.
struct KysSplitCase {
    const char* filter;
    const char* from;
    const char* where;
};

TEST(KysSearch, SplitsTheFilterIntoFromAndWhereParts)
{
    // A bare condition is all where part, and a select without a where gets 1=1. The keyword is
    // found in any of the spellings used here and dropped, but the blanks around it stay on both
    // sides.
    const KysSplitCase cases[] = {
        {"CR_DEPT_ID > 0", "", "CR_DEPT_ID > 0"},
        {"select * from cr_list_receipts", "select * from cr_list_receipts", "1=1"},
        {"select * From cr_list_receipts Where STATUS = 'o'", "select * From cr_list_receipts ", " STATUS = 'o'"},
    };
    for (const KysSplitCase& c : cases) {
        TKYSSearch search;
        search.ApplyFilter(c.filter, "");
        EXPECT_EQ(search.FromPart(), c.from) << c.filter;
        EXPECT_EQ(search.WherePart(), c.where) << c.filter;
    }
    // Blanks alone count as no filter; 1=1 keeps the where part a valid condition to which more
    // can be joined with "and".
    TKYSSearch blank;
    blank.ApplyFilter("  ", "");
    EXPECT_EQ(blank.WherePart(), "1=1");
}

// The order goes to both ApplyFilter and BuildKeysetWhere, the property names the model's field
// for the value, and the clause is compared character by character.
struct KysClauseCase {
    TQORSearchDirection direction;
    const char* order;
    const char* property;
    QVariant value;
    const char* clause;
};

TEST(KysSearch, BuildsTheKeysetClauseOfEachValueKind)
{
    // The date travels as a plain number of days, yet must come out as '2009-06-01', so the kind
    // of value cannot be told from the variant alone.
    const double june1st2009 = qor::DateTime::fromQDate(QDate(2009, 6, 1)).days();
    // With 105 read forward, a row numbered 106 passes, 104 does not, and another 105 passes only
    // if the key condition holds, so rows with equal sort values are neither skipped nor repeated.
    // The closing >= follows from the first half and removes no further row. In text, quotes are
    // doubled for SQL and percent signs for the formatting. An empty date becomes 1899-12-30.
    const KysClauseCase cases[] = {
        {TQORSearchDirection::Forward, "Receipt_Num", "ReceiptNum", QVariant(105),
         "( (Receipt_Num = 105 and (%s)) or (Receipt_Num > 105 )) and (1=1 and (Receipt_Num >= 105))"},
        {TQORSearchDirection::Backward, "Receipt_Num", "ReceiptNum", QVariant(105),
         "( (Receipt_Num = 105 and (%s)) or (Receipt_Num < 105 )) and (1=1 and (Receipt_Num <= 105))"},
        // The inverted order ends in " DESC ": forward reads downwards.
        {TQORSearchDirection::Forward, "Receipt_Num DESC ", "ReceiptNum", QVariant(105),
         "( (Receipt_Num = 105 and (%s)) or (Receipt_Num < 105 )) and (1=1 and (Receipt_Num <= 105))"},
        {TQORSearchDirection::Forward, "CUSTOMER_NAME_UPPER, CR_CUSTOMER_ID", "CustomerNameUpper",
         QVariant(QString("O'BRIEN 5%")),
         "( (CUSTOMER_NAME_UPPER = 'O''BRIEN 5%%' and (%s)) or (CUSTOMER_NAME_UPPER > 'O''BRIEN 5%%' )) and (1=1 and "
         "(CUSTOMER_NAME_UPPER >= 'O''BRIEN 5%%'))"},
        {TQORSearchDirection::Forward, "PAYMENT_DATE", "PaymentDate", QVariant(june1st2009),
         "( (PAYMENT_DATE = '2009-06-01' and (%s)) or (PAYMENT_DATE > '2009-06-01' )) and (1=1 and (PAYMENT_DATE >= "
         "'2009-06-01'))"},
        {TQORSearchDirection::Forward, "PAYMENT_DATE", "PaymentDate", QVariant(QString("")),
         "( (PAYMENT_DATE = '1899-12-30' and (%s)) or (PAYMENT_DATE > '1899-12-30' )) and (1=1 and (PAYMENT_DATE >= "
         "'1899-12-30'))"},
    };
    for (const KysClauseCase& c : cases) {
        TKYSSearch search;
        search.ApplyFilter("1=1", c.order);
        std::string clause;
        search.BuildKeysetWhere(c.direction, clause, c.order, c.property, c.value);
        EXPECT_EQ(clause, c.clause) << c.order;
        // The reader's formatting puts the key condition in and keeps every
        // value intact.
        EXPECT_NO_THROW(kydao::FormatPattern(clause, "CR_X_ID > 3")) << clause;
    }
}

TEST(KysSearch, FilterPercentsAndExtraConditionsSurviveTheReadersFormatting)
{
    TKYSSearch search;
    // The filter is given with a single percent sign and must show a single one again after
    // formatting.
    search.ApplyFilter("DEPT_NAME like 'A%'", "DEP_NAME_UPPER");
    // The added condition gets its own parentheses, so an "or" inside it could not loosen the rest
    // of the clause.
    search.AppendCondition("ACTIVE_YN = 'y'", false);
    std::string clause;
    search.BuildKeysetWhere(TQORSearchDirection::Forward, clause, "DEP_NAME_UPPER", "DepNameUpper",
                            QVariant(QString("B")));
    const std::string formatted = kydao::FormatPattern(clause, "CR_DEPT_ID > 7");
    EXPECT_NE(formatted.find("DEPT_NAME like 'A%'"), std::string::npos) << formatted;
    EXPECT_NE(formatted.find("(CR_DEPT_ID > 7)"), std::string::npos) << formatted;
    EXPECT_NE(formatted.find("and  ( ACTIVE_YN = 'y' )"), std::string::npos) << formatted;
}

TEST(KysSearch, ReadsTheSortValueFromTheModelAndRefusesAnUnknownProperty)
{
    std::unique_ptr<TCustomModel> made = TDefaultCrListDepartment::Class.Create();
    // The cast is unchecked and relies on the class object creating a department. The row lives
    // inside made, which must outlast it.
    auto& row = static_cast<TCustomCrListDepartment&>(*made);
    row.SetCrDeptId(12);
    row.SetDepNameUpper("NORTH");
    TKYSSearch search;
    search.ApplyFilter("1=1", "DEP_NAME_UPPER");
    std::string clause;
    // The property comes before the column here, while WhereForModel below takes the column first.
    // Both are text, so a swap would still compile.
    search.NextPageWhere(row, "DepNameUpper", "DEP_NAME_UPPER");
    EXPECT_EQ(search.PageClause(),
              "( (DEP_NAME_UPPER = 'NORTH' and (%s)) or (DEP_NAME_UPPER > 'NORTH' )) and (1=1 and (DEP_NAME_UPPER >= "
              "'NORTH'))");
    // Replaces the clause of the call before. The id is a number and is written without quotes.
    search.PriorPageWhere(row, "CrDeptId", "CR_DEPT_ID");
    EXPECT_EQ(search.PageClause(),
              "( (CR_DEPT_ID = 12 and (%s)) or (CR_DEPT_ID < 12 )) and (1=1 and (CR_DEPT_ID <= 12))");
    // A date property's value is written as a date.
    std::unique_ptr<TCustomModel> deposit = TDefaultCrListDeposit::Class.Create();
    static_cast<TCustomCrListDeposit&>(*deposit).SetCrDepositDate(qor::DateTime::fromQDate(QDate(2009, 6, 1)).days());
    search.WhereForModel(TQORSearchDirection::Forward, *deposit, clause, "CR_DEPOSIT_DATE", "CrDepositDate");
    EXPECT_NE(clause.find("CR_DEPOSIT_DATE > '2009-06-01'"), std::string::npos) << clause;
    // An unknown property raises an assertion error instead of giving a clause without a proper
    // value.
    EXPECT_THROW(search.WhereForModel(TQORSearchDirection::Forward, row, clause, "X", "NoSuchProperty"),
                 qor::EAssertionFailed);
}

TEST(KysSearch, ASortOverSeveralColumnsKeepsEveryColumnInTheClause)
{
    std::unique_ptr<TCustomModel> made = TDefaultCrListDepartment::Class.Create();
    auto& row = static_cast<TCustomCrListDepartment&>(*made);
    row.SetCrDeptId(4);
    row.SetDepNameUpper("SOUTH");
    row.SetDeptPrefix("S");
    TKYSSearch search;
    search.ApplyFilter("1=1", "");
    // Properties and columns are listed in the same order: DepNameUpper belongs to DEP_NAME_UPPER,
    // DeptPrefix to DEPT_PREFIX.
    search.NextPageWhere(row, "DepNameUpper, DeptPrefix", "DEP_NAME_UPPER, DEPT_PREFIX");
    EXPECT_NE(search.PageClause().find("DEPT_PREFIX"), std::string::npos) << search.PageClause();
    EXPECT_NE(search.PageClause().find("'SOUTH'"), std::string::npos);
}

TEST(KysSearch, CompareOperatorsByDirectionAndOrder)
{
    TKYSSearch search;
    std::string inclusive, strict;
    search.CompareOperators(TQORSearchDirection::Forward, false, inclusive, strict);
    // Both results are joined to check them at once: ">" followed by ">=" reads ">>=".
    EXPECT_EQ(strict + inclusive, ">>=");
    search.CompareOperators(TQORSearchDirection::Backward, false, inclusive, strict);
    EXPECT_EQ(strict + inclusive, "<<=");
    // The flag stands for a descending order: reading it forward needs the same operators as
    // reading an ascending one backward.
    search.CompareOperators(TQORSearchDirection::Forward, true, inclusive, strict);
    EXPECT_EQ(strict + inclusive, "<<=");
    EXPECT_EQ(TKYSSearch::DoublePercents("5% of 10%"), "5%% of 10%%");
}

}  // namespace
