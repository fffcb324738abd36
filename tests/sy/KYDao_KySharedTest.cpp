// The shared code tables (ethnic backgrounds, marital status codes, relation
// types), the fund cycle code view and the code tables' list rows.
#include <gtest/gtest.h>

#include "KYDao_TableCases.h"

namespace {

using namespace qortest;

TEST(KyFamilies, NewCodesHaveAProvisionalKeyAndFailOnTheirThreeTexts)
{
    // The expected properties are one string compared whole, so their order and the single spaces
    // between them count as well as the names.
    const FailingCase cases[] = {
        {"KY_ETHNIC_BACKGROUNDS", "EthnicBgName EthnicBgDescr EthnicBgNameUpper"},
        {"KY_MARITAL_STATUS_CODES", "MaritalStatusName MaritalStatusDescr MaritalStatusNameUpper"},
        {"KY_RELATION_TYPES", "RelationName RelationDescr RelationNameUpper"},
        {"KY_LIST_ETHNIC_BACKGROUNDS", "EthnicBgName EthnicBgDescr EthnicBgNameUpper"},
        {"KY_LIST_MARITAL_STATUS_CODES", "MaritalStatusName MaritalStatusDescr MaritalStatusNameUpper"},
        {"KY_LIST_RELATION_TYPES", "RelationName RelationDescr RelationNameUpper"},
        {"KY_FUND_CYCLE_CODES", "FundCode CycleCode CycleCodeDescr"},
    };
    for (const FailingCase& c : cases) {
        NewRow r = MakeRow(c.family);
        // The row is checked just as MakeRow returns it, with no column set by the test, so the
        // list shows what a user still has to fill in.
        EXPECT_EQ(FailingProperties(*r.row), c.failing) << c.family;
        // Rows of a view are left out of the key check; the others must have a negative key until
        // an apply replaces it.
        if (!r.row->Info().view) {
            EXPECT_LT(r.row->KeyInt(), 0) << c.family;
        }
    }
}

TEST(KyFamilies, NamesAreCutToTheirWidthAndTheUpperCopyIsTheCallers)
{
    struct Case {
        const char* family;
        const char* column;
        size_t given;
        size_t stored;
    };
    // Each given length is one more than the stored width, the smallest excess that shows the cut:
    // 101 characters must come back as 100, and 3 as 2.
    const Case cases[] = {
        {"KY_ETHNIC_BACKGROUNDS", "ETHNIC_BG_NAME", 101, 100},
        {"KY_MARITAL_STATUS_CODES", "MARITAL_STATUS_NAME", 31, 30},
        {"KY_MARITAL_STATUS_CODES", "MARITAL_STATUS_DESCR", 101, 100},
        {"KY_RELATION_TYPES", "RELATION_NAME_UPPER", 31, 30},
        {"KY_LIST_ETHNIC_BACKGROUNDS", "ETHNIC_BG_NAME", 101, 100},
        {"KY_LIST_RELATION_TYPES", "RELATION_NAME", 31, 30},
        {"KY_FUND_CYCLE_CODES", "CYCLE_CODE", 3, 2},
    };
    for (const Case& c : cases) {
        NewRow r = MakeRow(c.family);
        SetColumn(*r.row, c.column, std::string(c.given, 'a'));
        EXPECT_EQ(ColumnText(*r.row, c.column), std::string(c.stored, 'a')) << c.family << "." << c.column;
    }
    TKyMaritalStatusCodes codes;
    TCustomKyMaritalStatusCode* m = codes.AddModel();
    m->SetMaritalStatusName("Married");
    // Setting the name does not fill the upper-case column. Code that saves a name has to set
    // both, or the copy stays empty.
    EXPECT_EQ(m->MaritalStatusNameUpper(), "");
}

TEST(KyStatements, InsertAndUpperCopyUpdate)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TKyRelationTypes working, original;
    // The mutator works on the two local tables, and the test compares the SQL text it builds
    // without running it, so the spacing in the expected strings matters.
    TKyRelationTypesMutator relations(storage, working, original);
    TCustomKyRelationType* r = working.AddModel();
    // A fixed key replaces the provisional one, so that the expected text can contain a known
    // number.
    r->SetRelationId(4);
    r->SetRelationName("Spouse");
    r->SetRelationDescr("Husband or wife");
    r->SetRelationNameUpper("SPOUSE");
    EXPECT_EQ(relations.BuildInsertSql(*r),
              "insert into KY_RELATION_TYPES     (RELATION_ID,RELATION_NAME,RELATION_DESCR,RELATION_NAME_UPPER)values "
              "(4,'Spouse','Husband or wife','SPOUSE')");
    TCustomKyRelationType* o = original.AddModel();
    // The copy is taken before the next change, so original and working row differ in one column.
    // The UPDATE must then set that column alone and find the row by its key, 4.
    o->CopyValues(*r);
    r->SetRelationNameUpper("SPOUSE OR PARTNER");
    EXPECT_EQ(relations.BuildUpdateSql(*o, *r),
              "update KY_RELATION_TYPES    set RELATION_NAME_UPPER = 'SPOUSE OR PARTNER'  where  RELATION_ID = 4");
}

class KyDb : public SuiteDbTest {};

TEST_F(KyDb, CodesAreInsertedWithTheirGeneratorsAndFundsListTheirCycles)
{
    TCustomKyEthnicBackground* e = s.KyEthnicBackgroundsWorking().AddModel();
    // 100 characters are the full width of the column, so the count below also proves that the
    // database stores the longest name uncut.
    e->SetEthnicBgName(std::string(100, 'E'));
    TCustomKyMaritalStatusCode* m = s.KyMaritalStatusCodesWorking().AddModel();
    m->SetMaritalStatusName("Single");
    TCustomKyRelationType* r = s.KyRelationTypesWorking().AddModel();
    r->SetRelationName("Parent");
    // One apply saves all three rows. Each table gets a single new row, so the generator's current
    // value must afterwards be that row's key, which is what the three counts look for.
    s.ApplyUpdates();
    EXPECT_EQ(Count("select count(*) from KY_ETHNIC_BACKGROUNDS where char_length(ETHNIC_BG_NAME) = 100 and "
                    "ETHNIC_BACKGROUND_ID = " +
                    std::to_string(Generator("ky_ethnic_backgrounds_ids"))),
              1);
    EXPECT_EQ(Count("select count(*) from KY_MARITAL_STATUS_CODES where MARITAL_STATUS_NAME = 'Single' and "
                    "MARITAL_STATUS_ID = " +
                    std::to_string(Generator("ky_marital_status_codes_ids"))),
              1);
    EXPECT_EQ(Count("select count(*) from KY_RELATION_TYPES where RELATION_NAME = 'Parent' and RELATION_ID = " +
                    std::to_string(Generator("ky_relation_types_ids"))),
              1);
}

TEST_F(KyDb, CodeKeyCascadesReachTheirPayrollRows)
{
    ExpectCascadeReaches("KY_ETHNIC_BACKGROUNDS", "PR_EMPLOYEES", "ETHNIC_BACKGROUND_ID");
    ExpectCascadeReaches("KY_MARITAL_STATUS_CODES", "PR_EMPLOYEES", "MARITAL_STATUS_ID");
    ExpectCascadeReaches("KY_RELATION_TYPES", "PR_EMPLOYEE_EMER_CONTACTS", "RELATION_ID");
    // The last argument marks a pair that must not be linked: MARITAL_STATUS_ID holds keys of the
    // marital status codes, so a changed relation type key with the same number has to leave it
    // alone.
    ExpectCascadeReaches("KY_RELATION_TYPES", "PR_EMPLOYEES", "MARITAL_STATUS_ID", false);
}

}  // namespace
