// The keyset search and the view service: exact clause texts, literals in
// fixed forms whatever the locale, and paging through a real list view in
// both directions with the look-ahead row, also under a LIKE filter.
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "KYDao.h"
#include "KYDao_cr_views.h"
#include "QORSearch.h"
#include "QorConversions.h"
#include "QorViewService.h"
#include "SchemaTestDb.h"
#include "SearchTestSupport.h"

namespace {

using searchtest::TDeptListRow;
using searchtest::TDeptSearch;
using searchtest::TDeptViewService;

// Sets both names to the same text and changes no case, so a caller that needs a realistic
// DepNameUpper must pass upper-case text.
std::unique_ptr<TDeptListRow> searchRow(int32_t key, const std::string& name)
{
    auto row = std::make_unique<TDeptListRow>();
    row->SetCrDeptId(key);
    row->SetDeptName(name);
    row->SetDepNameUpper(name);
    return row;
}

// Compares whole clauses, so blanks and brackets count too. Each clause has two halves: the
// position relative to the edge row, with a %s slot beside the equality, and the filter joined to
// a plain "at or beyond the edge" condition.
TEST(SearchClauses, KeysetClauseTexts)
{
    // The name carries a quote and a percent sign on purpose. The quote is doubled for SQL, the
    // percent sign because the clause still holds a %s slot and a single % would be read as a
    // format mark.
    const auto edge = searchRow(7, "O'HARA 5%");
    struct Case {
        const char* name;
        TQORSearchDirection direction;
        const char* fields;
        const char* props;
        const char* filter;
        const char* expected;
    };
    // The comparison sign follows from direction and column order together: backward or DESC alone
    // gives <. With two columns the later one decides only among equal earlier ones, so after
    // (O'HARA 5%, 7) with the key descending comes (O'HARA 5%, 6), and then the greater names.
    const Case cases[] = {
        {"one column forward", TQORSearchDirection::Forward, "DEP_NAME_UPPER", "DepNameUpper", "",
         "( (DEP_NAME_UPPER = 'O''HARA 5%%' and (%s)) or ((DEP_NAME_UPPER > 'O''HARA 5%%' ))) and (1=1 and "
         "((DEP_NAME_UPPER = 'O''HARA 5%%') or (DEP_NAME_UPPER > 'O''HARA 5%%' )))"},
        {"one column backward", TQORSearchDirection::Backward, "DEP_NAME_UPPER", "DepNameUpper", "",
         "( (DEP_NAME_UPPER = 'O''HARA 5%%' and (%s)) or ((DEP_NAME_UPPER < 'O''HARA 5%%' ))) and (1=1 and "
         "((DEP_NAME_UPPER = 'O''HARA 5%%') or (DEP_NAME_UPPER < 'O''HARA 5%%' )))"},
        {"descending column forward", TQORSearchDirection::Forward, "DEP_NAME_UPPER DESC ", "DepNameUpper", "",
         "( (DEP_NAME_UPPER = 'O''HARA 5%%' and (%s)) or ((DEP_NAME_UPPER < 'O''HARA 5%%' ))) and (1=1 and "
         "((DEP_NAME_UPPER = 'O''HARA 5%%') or (DEP_NAME_UPPER < 'O''HARA 5%%' )))"},
        {"two columns, filter with a LIKE pattern", TQORSearchDirection::Forward, "DEP_NAME_UPPER, CR_DEPT_ID desc",
         "DepNameUpper,CrDeptId", "DEP_NAME_UPPER like 'O%'",
         "( (DEP_NAME_UPPER = 'O''HARA 5%%' and CR_DEPT_ID = 7 and (%s)) or ((DEP_NAME_UPPER > 'O''HARA 5%%'  or "
         "((DEP_NAME_UPPER = 'O''HARA 5%%') and (CR_DEPT_ID < 7 ))))) and (DEP_NAME_UPPER like 'O%%' and "
         "((DEP_NAME_UPPER = 'O''HARA 5%%' and CR_DEPT_ID = 7) or (DEP_NAME_UPPER > 'O''HARA 5%%'  or "
         "((DEP_NAME_UPPER = 'O''HARA 5%%') and (CR_DEPT_ID < 7 )))))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQORSearch search;
        // The filter has to be set first, because ComputeKeysetWhere builds it into the second
        // half: an empty one appears as 1=1, and like 'O%' comes back as like 'O%%'.
        search.ApplyFilter(c.filter, c.fields);
        std::string clause;
        search.ComputeKeysetWhere(c.direction, *edge, clause, c.fields, c.props);
        EXPECT_EQ(clause, c.expected);
    }

    // No filter is applied to this search, yet 1=1 appears, so that is also the starting value.
    // KeyedPageWhere differs from a next page in its "or" branch, which accepts equality as well,
    // so the page can begin with the row itself.
    TQORSearch search;
    search.KeyedPageWhere(*edge, "CrDeptId", "CR_DEPT_ID");
    EXPECT_EQ(search.PageClause(),
              "( (CR_DEPT_ID = 7 and (%s)) or (((CR_DEPT_ID = 7) or (CR_DEPT_ID > 7 )))) and (1=1 and "
              "((CR_DEPT_ID = 7) or (CR_DEPT_ID > 7 )))");
    // The plain TQORSearch answers false here, but the call still leaves the backward clause in
    // PageClause.
    EXPECT_FALSE(search.PriorPageExists(*edge, "CrDeptId", "CR_DEPT_ID"));
    EXPECT_EQ(search.PageClause(),
              "( (CR_DEPT_ID = 7 and (%s)) or ((CR_DEPT_ID < 7 ))) and (1=1 and "
              "((CR_DEPT_ID = 7) or (CR_DEPT_ID < 7 )))");
}

// A bare value takes the place of an edge row here. The first half keeps the strict comparison
// beside the %s slot, while the second uses >= or <=, so rows equal to the value stay in reach.
TEST(SearchClauses, ValueClauseTextsFiltersAndAdditions)
{
    struct Case {
        const char* name;
        QVariant value;
        const char* fields;
        const char* expected;
    };
    const Case cases[] = {
        {"integer", QVariant(qlonglong(42)), "CR_DEPT_ID",
         "( (CR_DEPT_ID = 42 and (%s)) or (CR_DEPT_ID > 42 )) and (1=1 and (CR_DEPT_ID >= 42))"},
        {"text with a quote and a percent sign", QVariant(QByteArray("O'H 5%")), "DEP_NAME_UPPER",
         "( (DEP_NAME_UPPER = 'O''H 5%%' and (%s)) or (DEP_NAME_UPPER > 'O''H 5%%' )) and (1=1 and "
         "(DEP_NAME_UPPER >= 'O''H 5%%'))"},
        {"floating point with a decimal point", QVariant(12.5), "AMOUNT",
         "( (AMOUNT = 12.5 and (%s)) or (AMOUNT > 12.5 )) and (1=1 and (AMOUNT >= 12.5))"},
        {"date", QVariant(QDate(2024, 3, 15)), "PAYMENT_DATE",
         "( (PAYMENT_DATE = '2024-03-15' and (%s)) or (PAYMENT_DATE > '2024-03-15' )) and (1=1 and "
         "(PAYMENT_DATE >= '2024-03-15'))"},
        {"descending column reads at and below the value", QVariant(qlonglong(42)), "CR_DEPT_ID DESC ",
         "( (CR_DEPT_ID = 42 and (%s)) or (CR_DEPT_ID < 42 )) and (1=1 and (CR_DEPT_ID <= 42))"},
    };
    // German writes a decimal comma, so a literal formatted through the default locale would come
    // out as 12,5 and split into two SQL tokens. The default is process-wide and must be put back
    // after the loop; the EXPECT checks inside let the loop run on to that point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQORSearch search;
        // The key -1 and the empty property list leave no trace in the expected texts: the clause
        // is built from the value and the field alone.
        search.NextPageWhereForKey(-1, c.value, c.fields, "");
        EXPECT_EQ(search.PageClause(), c.expected);
    }
    QLocale::setDefault(QLocale::c());

    TQORSearch search;
    // A filter of blanks counts as no filter and becomes 1=1, which keeps the "and" that follows
    // it valid SQL.
    search.ApplyFilter("   ", "");
    EXPECT_EQ(search.FilterText(), "1=1");
    search.ApplyFilter("ACTIVE_YN = 'y' and DEP_NAME_UPPER like 'A%'", "");
    // The flag picks the joining word: false gives "and", true gives "or". Conditions are chained
    // in call order, each in its own brackets.
    search.AppendCondition("DEPT_PREFIX = 'D'", false);
    search.AppendCondition("CR_DEPT_ID < 10", true);
    EXPECT_EQ(search.Additions(), " and  ( DEPT_PREFIX = 'D' )  or  ( CR_DEPT_ID < 10 ) ");
    // The last-page clause is the filter followed by the additions. It has no %s slot, so the
    // percent sign in 'A%' stays single.
    search.LastPageWhere("");
    EXPECT_EQ(search.PageClause(),
              "ACTIVE_YN = 'y' and DEP_NAME_UPPER like 'A%' and  ( DEPT_PREFIX = 'D' )  or  "
              "( CR_DEPT_ID < 10 ) ");
    // Unlike the last page, the first page leaves the additions out, although they are still set.
    search.FirstPageWhere("");
    EXPECT_EQ(search.PageClause(), "ACTIVE_YN = 'y' and DEP_NAME_UPPER like 'A%'");
    // With a value the filter moves inside the keyset brackets and its percent sign is doubled,
    // while the additions follow outside those brackets.
    search.NextPageWhereForKey(-1, QVariant(qlonglong(3)), "CR_DEPT_ID", "CrDeptId");
    EXPECT_EQ(search.PageClause(),
              "( (CR_DEPT_ID = 3 and (%s)) or (CR_DEPT_ID > 3 )) and (ACTIVE_YN = 'y' and "
              "DEP_NAME_UPPER like 'A%%' and (CR_DEPT_ID >= 3)) and  ( DEPT_PREFIX = 'D' )  or  "
              "( CR_DEPT_ID < 10 ) ");
    search.ClearConditions();
    EXPECT_EQ(search.Additions(), "");
}

TEST(SearchClauses, HelpersAndErrors)
{
    // Inverting writes a direction for each item, with a blank after it. A column without one
    // counts as ascending, so inverting twice gives "DEP_NAME_UPPER ASC " and not the original
    // text, though the order is the same.
    EXPECT_EQ(TQORSearch::InvertOrderBy("NAME, ID DESC"), "NAME DESC ,ID ASC ");
    EXPECT_EQ(TQORSearch::InvertOrderBy("DEP_NAME_UPPER"), "DEP_NAME_UPPER DESC ");
    EXPECT_EQ(TQORSearch::InvertOrderBy(TQORSearch::InvertOrderBy("DEP_NAME_UPPER")), "DEP_NAME_UPPER ASC ");
    // Doubles quotes and percent signs but adds no enclosing quotes; those belong to the literal
    // around it.
    EXPECT_EQ(TQORSearch::QuoteForClause("it's 100%"), "it''s 100%%");

    const auto edge = searchRow(7, "X");
    TQORSearch search;
    std::string clause;
    // Caught by hand because the message is checked too, which EXPECT_THROW does not do.
    // ADD_FAILURE reports the case where nothing is thrown.
    try {
        search.ComputeKeysetWhere(TQORSearchDirection::Forward, *edge, clause, "DEP_NAME_UPPER", "NoSuchName");
        ADD_FAILURE() << "no assertion";
    } catch (const qor::EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "unknown property name: NoSuchName, ensure that it was declared as Published");
    }
    try {
        // Fields and properties are paired by position, so two fields against one property must be
        // refused before a clause is built.
        search.ComputeKeysetWhere(TQORSearchDirection::Forward, *edge, clause, "A,B", "DepNameUpper");
        ADD_FAILURE() << "no assertion";
    } catch (const qor::EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "Must have same number of fields and properties");
    }
}

TEST(SearchClauses, LiteralsKeepFixedFormsWhateverTheLocale)
{
    // German would change both the decimal sign and the order of the date parts, so a literal that
    // went through the locale shows up here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TCrListDeposits deposits;
    TCustomCrListDeposit* d = deposits.AddModel();
    d->SetCrDepositDate(qor::DateTime::fromDate(2024, 3, 15).days());
    // The time of day makes the difference: Stamp keeps it down to the second, while the pure date
    // above gives a literal without a time.
    d->SetStamp(qor::DateTime::fromDateTime(2024, 3, 15, 10, 30, 5).days());
    d->SetCrDepositAmount(qor::Money::parse("1234.5"));
    d->SetBankName("Smith & O'Neil");
    EXPECT_EQ(TQORSearch::LiteralOf(*d, "CrDepositDate"), "'2024-03-15'");
    EXPECT_EQ(TQORSearch::LiteralOf(*d, "Stamp"), "'2024-03-15 10:30:05'");
    EXPECT_EQ(TQORSearch::LiteralOf(*d, "CrDepositAmount"), "1234.5");
    EXPECT_EQ(TQORSearch::LiteralOf(*d, "BankName"), "'Smith & O''Neil'");
    // The key was not set on this model; the literal is then an unquoted 0, not an empty text or
    // null.
    EXPECT_EQ(TQORSearch::LiteralOf(*d, "CrDeptId"), "0");
    QLocale::setDefault(QLocale::c());
}

// The answer is the first row not below the sought value. -2 means the value sorts before the
// first row without matching it, -1 that it lies behind the last one.
TEST(SearchClauses, NearestIndexOfThePageModels)
{
    TCrListDepartments page(TDeptListRow::Class);
    for (const char* name : {"BAKER", "COOK", "SMITH", "SMYTHE"}) {
        TCustomCrListDepartment* row = page.AddModel();
        row->SetDepNameUpper(name);
    }
    TQORSearch search;
    search.SetPage(&page);
    struct Case {
        const char* sought;
        int expected;
    };
    // "C" lies between BAKER and COOK and gives 1; "SMZ" lies behind SMYTHE and gives -1. "ba"
    // gives -2 because case is ignored: compared by bytes, lower case would sort behind all four
    // names. The blanks after "COOK" do not count either.
    const Case cases[] = {{"AARON", -2}, {"BAKER", 0}, {"ba", -2},  {"C", 1},   {"COOK  ", 1},
                          {"SMY", 3},    {"SMI", 2},   {"ZED", -1}, {"SMZ", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sought);
        EXPECT_EQ(search.NearestIndexOf(QVariant(QByteArray(c.sought)), "DepNameUpper"), c.expected);
    }
    // Without a page the answer is -1, the same as for a value behind the last row.
    search.SetPage(nullptr);
    EXPECT_EQ(search.NearestIndexOf(QVariant(QByteArray("A")), "DepNameUpper"), -1);
}

class SearchPaging : public ::testing::Test {
protected:
    // The filled database is shared by the tests of this suite; the storage is opened and closed
    // around each one. A test must therefore not commit changes to the departments.
    static void SetUpTestSuite()
    {
        db_ = new qortest::SchemaDatabase();
        db_->execute(searchtest::FillDepartmentsSql(1000));
    }
    static void TearDownTestSuite()
    {
        delete db_;
        db_ = nullptr;
    }
    void SetUp() override { searchtest::OpenDeptStorage(s, db_->params()); }
    void TearDown() override { searchtest::CloseDeptStorage(s); }

    // Every key of the view under the filter, in the order the reader sorts
    // by the fields, read as one page.
    std::vector<int32_t> allKeys(const std::string& filter, const std::string& fields)
    {
        // The page size is far above the 1000 rows, so no paging clause takes part and the result
        // can serve as the yardstick for the paged reads. The keys are copied out before the page
        // is released.
        TCrListDepartments* all = s.FetchCrListDepartmentsFirstPage(100000, filter, fields);
        std::vector<int32_t> keys;
        for (int i = 0; i < all->Count(); ++i) keys.push_back(all->ModelAt(i)->CrDeptId());
        s.ReleaseHeapObject(all);
        return keys;
    }
    static std::vector<int32_t> keysOf(const TQORSearch& search)
    {
        std::vector<int32_t> keys;
        for (int i = 0; i < search.PageCount(); ++i)
            keys.push_back(static_cast<TCustomCrListDepartment*>(search.Page()->ModelAt(i))->CrDeptId());
        return keys;
    }
    // One read with the look-ahead row: answers whether it was the end
    // (fewer rows than size + 1) and drops the look-ahead row otherwise,
    // at the back (reading forward) or the front (reading backward).
    template <class Read>
    static bool readWithLookAhead(TQORSearch& search, int size, bool atBack, Read read)
    {
        // Asks for one row more than the page shows. With 1000 rows and size 40, the 25th read
        // returns 40 rows instead of 41, so the end is known without a further, empty read.
        search.SetPageSize(size + 1);
        read();
        search.SetPageSize(size);
        const bool end = search.PageCount() < size + 1;
        if (!end) search.Page()->DeleteModel(atBack ? search.PageCount() - 1 : 0);
        return end;
    }

    KYDao::TStorage& s = KYDao::SuiteStorage();
    static inline qortest::SchemaDatabase* db_ = nullptr;
};

TEST_F(SearchPaging, ForwardAndBackThroughAThousandRowsEveryRowOnce)
{
    struct Order {
        const char* fields;
        const char* props;
    };
    const Order orders[] = {
        {"DEP_NAME_UPPER", "DepNameUpper"}, {"DEP_NAME_UPPER DESC ", "DepNameUpper"}, {"CR_DEPT_ID", "CrDeptId"}};
    for (const char* filter : {"1=1", "DEP_NAME_UPPER like 'A%'"}) {
        for (const Order& o : orders) {
            const std::vector<int32_t> expected = allKeys(filter, o.fields);
            // 502 is the 500 even keys, named ALPHA, plus the two special names of keys 3 and 5,
            // which also begin with A.
            ASSERT_EQ(expected.size(), std::string(filter) == "1=1" ? 1000u : 502u);
            for (int size : {40, 60}) {
                SCOPED_TRACE(std::string(filter) + " / " + o.fields + " / " + std::to_string(size));
                TDeptSearch search(s);
                search.ApplyFilter(filter, o.fields);

                std::vector<int32_t> forward;
                int pages = 1;
                bool last = readWithLookAhead(search, size, true, [&] { search.FirstPageWhere(o.fields); });
                for (int32_t k : keysOf(search)) forward.push_back(k);
                while (!last) {
                    ASSERT_EQ(search.PageCount(), size);
                    // The look-ahead row is already gone, so the edge is the last row kept and the
                    // dropped row opens the next page. The reference points into the current page,
                    // which is released only after the new one has been read.
                    const TCustomModel& edge = *search.Page()->ModelAt(search.PageCount() - 1);
                    last =
                        readWithLookAhead(search, size, true, [&] { search.NextPageWhere(edge, o.props, o.fields); });
                    for (int32_t k : keysOf(search)) forward.push_back(k);
                    ++pages;
                }
                EXPECT_EQ(forward, expected);
                // Division rounded up: 1000 rows by 60 give 1059 / 60 = 17 pages, 502 rows by 40
                // give 541 / 40 = 13.
                EXPECT_EQ(pages, static_cast<int>((expected.size() + size - 1) / size));

                // Pages read backward still hold their rows in forward order, so the extra row is
                // at the front. The page limits differ from the forward pass: with 1000 rows by 60
                // the short page of 40 is now the first one.
                bool first = readWithLookAhead(search, size, false, [&] { search.LastPageWhere(o.fields); });
                std::vector<int32_t> backward = keysOf(search);
                while (!first) {
                    const TCustomModel& edge = *search.Page()->ModelAt(0);
                    first =
                        readWithLookAhead(search, size, false, [&] { search.PriorPageWhere(edge, o.props, o.fields); });
                    const std::vector<int32_t> page = keysOf(search);
                    // Each earlier page goes in front of what was collected, which makes the
                    // result comparable with the forward order.
                    backward.insert(backward.begin(), page.begin(), page.end());
                }
                EXPECT_EQ(backward, expected);
            }
        }
    }
}

TEST_F(SearchPaging, AValueReadsThePageStartingAtIt)
{
    TDeptSearch search(s);
    search.SetPageSize(40);
    search.ApplyFilter("", "DEP_NAME_UPPER");
    // Many rows share a name, so the page has to begin with the first BETA 010 by key. The
    // expected keys come from a plain >= filter, which knows nothing of keyset clauses.
    search.NextPageWhereForKey(-1, QVariant(QByteArray("BETA 010")), "DEP_NAME_UPPER", "DepNameUpper");
    const std::vector<int32_t> all = allKeys("1=1", "DEP_NAME_UPPER");
    const std::vector<int32_t> fromValue = allKeys("DEP_NAME_UPPER >= 'BETA 010'", "DEP_NAME_UPPER");
    ASSERT_EQ(search.PageCount(), 40);
    EXPECT_EQ(keysOf(search), std::vector<int32_t>(fromValue.begin(), fromValue.begin() + 40));
    EXPECT_EQ(static_cast<TCustomCrListDepartment*>(search.Page()->ModelAt(0))->DepNameUpper(), "BETA 010");
    EXPECT_EQ(search.NearestIndexOf(QVariant(QByteArray("BETA 011")), "DepNameUpper") > 0, true);
}

TEST_F(SearchPaging, ViewServiceCursorRulesAndQuestions)
{
    TDeptSearch search(s);
    search.SetPageSize(10);
    search.ApplyFilter("", "CR_DEPT_ID");
    TDeptViewService service(&search);
    std::vector<std::string> asked;
    // Stands in for the window: notes the question and declines it.
    service.OnQuestion = [&](const void*, const std::string& text, TMsgDlgButtons, int& answer) {
        asked.push_back(text);
        answer = mrNo;
    };

    service.GoFirst();
    ASSERT_NE(service.CurrentRules(), nullptr);
    // The rules work on the page's own row, not on a copy, so edits through them change the page.
    EXPECT_EQ(service.CurrentRules()->DataObject(), search.Page()->ModelAt(0));
    // Last means the last row of the loaded page of ten, not of the table. Going on from there
    // reads no further page; it leaves the cursor without rules.
    service.GoLast();
    EXPECT_EQ(service.Position(), 9);
    service.GoNext();
    EXPECT_TRUE(service.AtEnd());
    EXPECT_TRUE(service.HasNoRules());
    EXPECT_EQ(service.Position(), -1);
    service.MoveTo(-1);
    EXPECT_EQ(service.CurrentModel(), nullptr);

    const auto probe = searchRow(0, "");
    // The probe is a separate object, so Locate has to compare values. Changing the name alone,
    // with the key untouched, is enough to lose the match.
    probe->CopyValues(*search.Page()->ModelAt(4));
    EXPECT_TRUE(service.Locate(*probe));
    EXPECT_EQ(service.Position(), 4);
    probe->SetDeptName("no such department");
    EXPECT_FALSE(service.Locate(*probe));

    // A question of the rules reaches the window through the service.
    service.GoFirst();
    // The handler answers no, so DeleteData leaves by EAbort before it touches the storage.
    EXPECT_THROW(static_cast<searchtest::TDeptRules*>(service.CurrentRules())->DeleteData(), qor::EAbort);
    EXPECT_EQ(asked, std::vector<std::string>{"Delete this department?"});
    EXPECT_EQ(service.PoseQuestion("Sure?", TMsgDlgButtons{TMsgDlgBtn::mbYes}), mrNo);

    // A new record joins the page as a copy; the rules then wrap the copy.
    const int index = service.InsertNew();
    // The page held rows 0 to 9, so the copy is appended at 10.
    EXPECT_EQ(index, 10);
    EXPECT_TRUE(service.Inserting());
    EXPECT_EQ(service.CurrentRules()->DataObject(), search.Page()->ModelAt(10));
    // The new record has no department name yet, which CheckAll refuses.
    EXPECT_THROW(service.ValidateCurrent(), EQorSimpleOrDetailException);
    service.DropRules();
    EXPECT_FALSE(service.Inserting());
    EXPECT_TRUE(service.HasNoRules());
}

}  // namespace
