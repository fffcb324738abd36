// The ledger chart families: funds, activities, accounts and their code tables,
// the ledger accounts (subaccounts), the ledger options and the ledger list rows.
#include <gtest/gtest.h>

#include "KYDao_TableCases.h"

namespace {

using namespace qortest;

// Checks chart rows in three stages: in memory, as generated statement text, and against the suite
// database. The first tests build rows through MakeRow or typed lists and look at defaults,
// validation, cutting to width, key search and comparison. The statement tests give a mutator a
// working and an original list and compare the returned text character for character, spacing
// included. The database test queues rows in the working lists of s, sends them with ApplyUpdates,
// then reads them back through counts and enumerators. Its checks on statement order need
// RecordStatements to run before the rows are sent.
const DefaultCase kChartDefaults[] = {
    {"GL_CHT_FUNDS", "FUND_CODE", ""},
    {"GL_CHT_FUNDS", "FUND_CATEGORY", "Unknown"},
    {"GL_CHT_FUNDS", "FUND_TYPE", "Unknown"},
    {"GL_CHT_FUNDS", "CYCLE_CODE", ""},
    {"GL_CHT_FUNDS", "COMPONENT_UNIT", "n"},
    {"GL_CHT_FUNDS", "EQUITY_SUBACCOUNT_CODE", "000"},
    {"GL_CHT_FUND_CATEGORIES", "FUND_CATEGORY", "Unknown"},
    {"GL_CHT_FUND_TYPES", "FUND_CATEGORY", "Unknown"},
    {"GL_CHT_FUND_TYPES", "FUND_TYPE", "Unknown"},
    {"GL_CHT_RESTRICTIONS", "RESTRICTION", "None"},
    {"GL_CHT_ACTIVITIES", "FUNCTION_CODE", "000"},
    {"GL_CHT_ACTIVITIES", "SUBFUNCTION_CODE", "000"},
    {"GL_CHT_ACTIVITY_FUNCTIONS", "FUNCTION_CODE", "000"},
    {"GL_CHT_ACTIVITY_SUBFUNCTIONS", "FUNCTION_CODE", "000"},
    {"GL_CHT_ACTIVITY_SUBFUNCTIONS", "SUBFUNCTION_CODE", "000"},
    {"GL_CHT_ACCOUNTS", "ACCOUNT_TYPE_CODE", "Unknown"},
    {"GL_CHT_ACCOUNTS", "ACCOUNT_SUBTYPE_CODE", "Unknown"},
    {"GL_CHT_ACCOUNTS", "ACCOUNT_SUBSUBTYPE_CODE", "0000"},
    {"GL_CHT_ACCOUNTS", "NORMAL_BALANCE", ""},
    {"GL_CHT_ACCOUNTS", "RESTRICTION", "None"},
    {"GL_CHT_ACCOUNT_TYPES", "ACCOUNT_TYPE_CODE", "Unknown"},
    {"GL_CHT_ACCOUNT_SUBTYPES", "ACCOUNT_SUBTYPE_CODE", "Unknown"},
    {"GL_CHT_ACCOUNT_SUBTYPES", "PRIORITY", "0"},
    {"GL_CHT_ACCOUNT_SUBSUBTYPES", "ACCOUNT_SUBSUBTYPE_CODE", "0000"},
    {"GL_CHT_SUBACCOUNTS", "SUBACCOUNT_CODE", "000"},
    {"GL_CHT_SUBACCOUNTS", "SUFFIX_CODE", "0000"},
    {"GL_CHT_SUBACCOUNTS", "STATE_CODE", "0000"},
    {"GL_CHT_SUBACCOUNTS", "FACILITY", "00000"},
    {"GL_CHT_SUBACCOUNTS", "PROGRAM", "000"},
    {"GL_CHT_SUBACCOUNTS", "OTHER", "0000"},
    {"GL_CHT_OPTIONS", "SCHOOL_FID", "N/A"},
    {"GL_CHT_OPTIONS", "ALLOWBACKFILLBUDGETYN", "n"},
    {"GL_CHT_OPTIONS", "UNIT_TYPE", "to"},
    {"GL_LIST_CHT_ACCOUNTS", "ACCOUNT_TYPE_CODE", "Unknown"},
    {"GL_LIST_CHT_ACCOUNTS", "RESTRICTION", "None"},
    {"GL_LIST_CHT_ACCOUNT_SUBTYPES", "ACCOUNT_TYPE_CODE", "Unknown"},
    {"GL_LIST_CHT_ACCOUNT_SUBTYPES", "ACCOUNT_SUBTYPE_CODE", "Unknown"},
    {"GL_LIST_CHT_ACTIVITY_FUNCTIONS", "FUNCTION_CODE", "000"},
    {"GL_LIST_BUDGETS", "CYCLE_MDATE", "day0"},
};

TEST(GlChartFamilies, NewRowsHoldTheirDefaults)
{
    // Each case gets a fresh row, so no default can be hidden by an earlier change. ColumnText
    // turns a value into text before the comparison, which is why a date default appears as the
    // word day0 and a numeric priority as "0".
    for (const DefaultCase& c : kChartDefaults) {
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(ColumnText(*r.row, c.column), c.expected) << c.family << "." << c.column;
        EXPECT_EQ(r.row->Info().provisional, false) << c.family << ": every chart key is the caller's";
    }
}

TEST(GlChartFamilies, NewRowsFailValidationOnTheBlankColumnsInColumnOrder)
{
    // The second field lists the failing properties, parted by single spaces, in column order. An
    // empty string means that a new row already passes, as for GL_CHT_FUND_CATEGORIES, whose key
    // starts as "Unknown". A new required column without a default must be added here at its
    // column position.
    const FailingCase cases[] = {
        {"GL_CHT_FUNDS", "FundCode CycleCode EquityActivityCode EquityAccountCode Description"},
        {"GL_CHT_FUND_CATEGORIES", ""},
        {"GL_CHT_FUND_TYPES", "Description"},
        {"GL_CHT_RESTRICTIONS", ""},
        {"GL_CHT_ACTIVITIES", "ActivityCode Description"},
        {"GL_CHT_ACTIVITY_FUNCTIONS", "Description"},
        {"GL_CHT_ACTIVITY_SUBFUNCTIONS", "Description"},
        // NormalBalance has no default and its empty text is not in the list.
        {"GL_CHT_ACCOUNTS", "AccountCode NormalBalance Description"},
        {"GL_CHT_ACCOUNT_TYPES", ""},
        {"GL_CHT_ACCOUNT_SUBTYPES", ""},
        {"GL_CHT_ACCOUNT_SUBSUBTYPES", "Description"},
        {"GL_CHT_SUBACCOUNTS", "FundCode ActivityCode AccountCode Description"},
        {"GL_CHT_OPTIONS",
         "Organization LedgerFlavor CompanyAddress CompanyCity CompanyState CompanyZipcode CountyName"},
        {"GL_LIST_BUDGETS", "CycleCode"},
        {"GL_LIST_CHT_ACCOUNTS", "AccountCode Description"},
        {"GL_LIST_CHT_ACCOUNT_SUBTYPES", ""},
        {"GL_LIST_CHT_ACTIVITIES", "ActivityCode Description"},
        {"GL_LIST_CHT_ACTIVITY_FUNCTIONS", "Description"},
        {"GL_LIST_CHT_FUNDS", "FundCode Description"},
    };
    for (const FailingCase& c : cases) {
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(FailingProperties(*r.row), c.failing) << c.family;
    }
    // The default program "000" passes, so the failure has to be provoked. Three spaces fill the
    // column without giving it a value and must be reported as blank. The message carries the
    // property name Progra, while the column is called PROGRAM.
    NewRow sub = MakeRow("GL_CHT_SUBACCOUNTS");
    SetColumn(*sub.row, "PROGRAM", "   ");
    qor::StringList messages;
    sub.row->CheckFields(&messages);
    EXPECT_NE(messages.indexOf(BlankMessage("Progra")), -1) << messages.text();
}

TEST(GlChartFamilies, CodesAreCutToTheirWidthAndListsAreCaseSensitive)
{
    // The fields are family, column, given text, stored text and whether the stored text passes
    // validation. Cutting comes before the check: "yes" is stored as "y" and passes, while "Y" is
    // stored unchanged and fails because the list holds the small letter. A rejected value is
    // still stored, so the setter itself refuses nothing.
    const SetCase cases[] = {
        {"GL_CHT_FUNDS", "COMPONENT_UNIT", "Y", "Y", false},
        {"GL_CHT_FUNDS", "COMPONENT_UNIT", "yes", "y", true},
        {"GL_CHT_FUND_TYPES", "DESCRIPTION", std::string(100, 'd'), std::string(100, 'd'), true},
        {"GL_CHT_FUND_TYPES", "DESCRIPTION", std::string(101, 'd'), std::string(100, 'd'), true},
        {"GL_CHT_ACTIVITIES", "FUNCTION_CODE", "1234", "123", true},
        {"GL_CHT_ACTIVITIES", "SUBFUNCTION_CODE", "   ", "   ", false},
        {"GL_CHT_ACCOUNTS", "NORMAL_BALANCE", "d", "d", false},
        {"GL_CHT_ACCOUNTS", "NORMAL_BALANCE", "C", "C", true},
        {"GL_CHT_ACCOUNT_SUBTYPES", "ACCOUNT_SUBTYPE_CODE", std::string(33, 's'), std::string(33, 's'), true},
        {"GL_CHT_ACCOUNT_SUBSUBTYPES", "ACCOUNT_SUBSUBTYPE_CODE", "12345", "1234", true},
        {"GL_CHT_OPTIONS", "UNIT_TYPE", "TO", "TO", false},
        {"GL_CHT_OPTIONS", "UNIT_TYPE", "vi", "vi", true},
        {"GL_CHT_OPTIONS", "UNIT_TYPE", "cox", "co", true},
    };
    ExpectSetCases(cases);
}

TEST(GlChartFamilies, FindByKeyCutsTheGivenCodesAndComparesExactly)
{
    // The stored code has five characters, so the key "ABCDEF" is cut to "ABCDE" and matches. The
    // small-letter key has the right length but differs in case, so it finds nothing.
    // FindByModelKey takes the key from a row instead of from separate arguments.
    TGlChtFunds funds;
    TCustomGlChtFund* fund = funds.AddModel();
    fund->SetFundCode("ABCDE");
    EXPECT_EQ(funds.FindByKey("ABCDEF"), fund);
    EXPECT_EQ(funds.FindByKey("abcde"), nullptr);
    EXPECT_EQ(funds.FindByModelKey(*fund), fund);

    TGlChtActivities activities;
    TCustomGlChtActivity* activity = activities.AddModel();
    activity->SetActivityCode("00100");
    // The sixth character is dropped, so "001009" is compared as "00100".
    EXPECT_EQ(activities.FindByKey("001009"), activity);

    TGlChtSubaccounts subs;
    TCustomGlChtSubaccount* a = subs.AddModel();
    TCustomGlChtSubaccount* b = subs.AddModel();
    // Both rows get the same first three key parts, and both still have the default subaccount
    // "000". Only the later change of b to "001" tells them apart, so the lookups depend on the
    // fourth part as well.
    for (TCustomGlChtSubaccount* m : {a, b}) {
        m->SetFundCode("100");
        m->SetActivityCode("000");
        m->SetAccountCode("101");
    }
    b->SetSubaccountCode("001");
    // "001x" is cut to "001" and must reach b, not the first row with the same fund, activity and
    // account. The next lookup finds a through its untouched default.
    EXPECT_EQ(subs.FindByKey("100", "000", "101", "001x"), b);
    EXPECT_EQ(subs.FindByKey("100", "000", "101", "000"), a);
    EXPECT_EQ(subs.FindByKey("100", "000", "102", "000"), nullptr);
    EXPECT_EQ(subs.FindByModelKey(*b), b);

    TGlChtOptions options;
    TCustomGlChtOption* o = options.AddModel();
    o->SetOrganization(std::string(50, 'T'));
    // The stored name was set from 50 letters and the key has 60, so they can only match if the
    // key is cut to the column width too.
    EXPECT_EQ(options.FindByKey(std::string(60, 'T')), o);
}

TEST(GlChartFamilies, PriorityIsASixteenBitValueOfTheComparison)
{
    TGlChtAccountSubtypes list;
    TCustomGlChtAccountSubtype* a = list.AddModel();
    TCustomGlChtAccountSubtype* b = list.AddModel();
    // The two ends of the signed 16-bit range, -32768 and 32767, must come back unchanged. They
    // also have to count in IsSameAs: with every other column at its default, the rows differ only
    // while their priorities differ.
    a->SetPriority(-32768);
    EXPECT_EQ(a->Priority(), -32768);
    b->SetPriority(32767);
    EXPECT_EQ(b->Priority(), 32767);
    EXPECT_FALSE(a->IsSameAs(*b));
    b->SetPriority(-32768);
    EXPECT_TRUE(a->IsSameAs(*b));

    // List rows keep the time of day of their dates.
    NewRow budget1 = MakeRow("GL_LIST_BUDGETS");
    // Both values fall on day 45000, one at a quarter and one at half of the day. If the setter
    // dropped the fraction, as the cycle date of GL_ACY_AMOUNTS does, the two rows would compare
    // as equal.
    NewRow budget2 = MakeRow("GL_LIST_BUDGETS");
    SetColumn(*budget1.row, "CYCLE_MDATE", "45000.25");
    SetColumn(*budget2.row, "CYCLE_MDATE", "45000.5");
    EXPECT_EQ(ColumnText(*budget1.row, "CYCLE_MDATE"), "45000.250000");
    EXPECT_FALSE(budget1.row->IsSameAs(*budget2.row));
}

// ---------------------------------------------------------------------------
// Statement texts

TEST(GlChartStatements, KeyConditionsNameTheOriginalCodes)
{
    // The mutators need a storage to be constructed, but this test only asks them for text and
    // never calls ApplyUpdates. The working and original lists are local, so the rows of one test
    // cannot reach another.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TGlChtSubaccounts working, original;
    TGlChtSubaccountsMutator subs(storage, working, original);
    TCustomGlChtSubaccount* w = working.AddModel();
    w->SetFundCode("100");
    w->SetActivityCode("000");
    w->SetAccountCode("101");
    w->SetDescription("Cash");
    // An insert names all columns, including those the caller never set: the subaccount code,
    // suffix, state, facility, program and other columns appear with their defaults. The run of
    // spaces after the table name and the missing space before "values" belong to the expected
    // text.
    EXPECT_EQ(subs.BuildInsertSql(*w),
              "insert into GL_CHT_SUBACCOUNTS     (FUND_CODE,ACTIVITY_CODE,ACCOUNT_CODE,SUBACCOUNT_CODE,DESCRIPTION,"
              "SUFFIX_CODE,STATE_CODE,FACILITY,PROGRAM,OTHER)values ('100','000','101','000','Cash','0000','0000',"
              "'00000','000','0000')");
    // The copy freezes the values as they were before the edits. BuildUpdateSql compares the two
    // rows, so the copy must be made before the working row changes, or there would be no
    // difference to write.
    TCustomGlChtSubaccount* o = original.AddModel();
    o->CopyValues(*w);
    w->SetDescription("Cash in bank");
    EXPECT_EQ(subs.BuildUpdateSql(*o, *w),
              "update GL_CHT_SUBACCOUNTS    set DESCRIPTION = 'Cash in bank'  where  FUND_CODE = '100' and "
              "ACTIVITY_CODE = '000' and ACCOUNT_CODE = '101' and SUBACCOUNT_CODE = '000'");
    // Setting the description back to "Cash" makes it equal to the original again, so it drops out
    // of the set list. What counts is the difference between the two rows, not which setters were
    // called.
    w->SetDescription("Cash");
    w->SetAccountCode("102");
    w->SetProgra("7");
    // The changed account code appears twice with different values: '102' in the set list and
    // '101' in the condition. Using the new code in the condition would look for a row that is not
    // stored yet. The program is written as '7', without padding to three digits.
    EXPECT_EQ(subs.BuildUpdateSql(*o, *w),
              "update GL_CHT_SUBACCOUNTS    set ACCOUNT_CODE = '102',PROGRAM = '7'  where  FUND_CODE = '100' and "
              "ACTIVITY_CODE = '000' and ACCOUNT_CODE = '101' and SUBACCOUNT_CODE = '000'");

    TGlChtFundCategories cw, co;
    TGlChtFundCategoriesMutator categories(storage, cw, co);
    TCustomGlChtFundCategory* c = cw.AddModel();
    TCustomGlChtFundCategory* oc = co.AddModel();
    // The original keeps the default key, so renaming the category must search for 'Unknown', just
    // as it would for any other old code.
    oc->CopyValues(*c);
    c->SetFundCategory("Governmental");
    EXPECT_EQ(categories.BuildUpdateSql(*oc, *c),
              "update GL_CHT_FUND_CATEGORIES    set FUND_CATEGORY = 'Governmental'  where  FUND_CATEGORY = 'Unknown'");

    TGlChtAccountSubtypes sw, so;
    TGlChtAccountSubtypesMutator subtypes(storage, sw, so);
    TCustomGlChtAccountSubtype* st = sw.AddModel();
    TCustomGlChtAccountSubtype* ost = so.AddModel();
    ost->CopyValues(*st);
    // A negative number shows that the priority is written as a bare signed value, not as quoted
    // text. Neither key column changes, so both appear only in the condition.
    st->SetPriority(-1);
    EXPECT_EQ(subtypes.BuildUpdateSql(*ost, *st),
              "update GL_CHT_ACCOUNT_SUBTYPES    set PRIORITY = -1  where  ACCOUNT_TYPE_CODE = 'Unknown' and "
              "ACCOUNT_SUBTYPE_CODE = 'Unknown'");

    TGlChtOptions ow, oo;
    TGlChtOptionsMutator options(storage, ow, oo);
    TCustomGlChtOption* opt = ow.AddModel();
    opt->SetOrganization("Old Town");
    TCustomGlChtOption* oopt = oo.AddModel();
    oopt->CopyValues(*opt);
    opt->SetOrganization("New Town");
    EXPECT_EQ(options.BuildUpdateSql(*oopt, *opt),
              "update GL_CHT_OPTIONS    set ORGANIZATION = 'New Town'  where  ORGANIZATION = 'Old Town'");
    // A delete also takes its key from the row it is given. The original still says "Old Town"
    // although the working row has been renamed, and the stored row can only be found under the
    // old name.
    EXPECT_EQ(options.BuildDeleteSql(*oopt), "delete   from GL_CHT_OPTIONS  where  ORGANIZATION = 'Old Town'");

    TGlChtFunds fw, fo;
    TGlChtFundsMutator funds(storage, fw, fo);
    TCustomGlChtFund* f = fw.AddModel();
    f->SetFundCode("100");
    // Blank codes and the blank description are written as empty strings, not as null, while the
    // category, type, component unit and equity subaccount carry their defaults.
    EXPECT_EQ(funds.BuildInsertSql(*f),
              "insert into GL_CHT_FUNDS     (FUND_CODE,FUND_CATEGORY,FUND_TYPE,CYCLE_CODE,EQUITY_ACTIVITY_CODE,"
              "EQUITY_ACCOUNT_CODE,DESCRIPTION,COMPONENT_UNIT,EQUITY_SUBACCOUNT_CODE)values ('100','Unknown',"
              "'Unknown','','','','','n','000')");
}

// ---------------------------------------------------------------------------
// Against the suite database

class GlChartDb : public SuiteDbTest {
protected:
    // Queues one fund and two ledger accounts, 101 and 201, without sending anything; the caller
    // must run ApplyUpdates. The subaccount code is left at its default "000", which the key
    // searches in the test rely on. Two calls with different funds therefore give two funds and
    // four ledger accounts.
    void AddChart(const std::string& fund, const std::string& cycle)
    {
        TCustomGlChtFund* f = s.GlChtFundsWorking().AddModel();
        f->SetFundCode(fund);
        f->SetCycleCode(cycle);
        f->SetDescription("Fund " + fund);
        for (const char* account : {"101", "201"}) {
            TCustomGlChtSubaccount* sub = s.GlChtSubaccountsWorking().AddModel();
            sub->SetFundCode(fund);
            sub->SetActivityCode("000");
            sub->SetAccountCode(account);
            sub->SetDescription(std::string("Account ") + account);
        }
    }
};

TEST_F(GlChartDb, ChartIsWrittenParentsFirstAndReadThroughItsReaders)
{
    // Recording has to start before ApplyUpdates, because FirstStatement compares positions among
    // the recorded statements.
    RecordStatements();
    TCustomGlChtFundCategory* category = s.GlChtFundCategoriesWorking().AddModel();
    category->SetFundCategory("Governmental");
    TCustomGlChtFundType* type = s.GlChtFundTypesWorking().AddModel();
    type->SetFundCategory("Governmental");
    type->SetFundType("General");
    type->SetDescription(std::string(100, 'G'));
    TCustomGlChtAccount* account = s.GlChtAccountsWorking().AddModel();
    account->SetAccountCode("101");
    account->SetNormalBalance("D");
    account->SetDescription("Cash");
    TCustomGlChtAccountSubtype* subtype = s.GlChtAccountSubtypesWorking().AddModel();
    subtype->SetPriority(-1);
    // The activity is queued after the account, yet its insert is expected first. The order of
    // writing thus comes from the tables and not from the order in which a caller adds rows.
    TCustomGlChtActivity* activity = s.GlChtActivitiesWorking().AddModel();
    activity->SetActivityCode("000");
    activity->SetDescription("None");
    TCustomGlChtOption* options = s.GlChtOptionsWorking().AddModel();
    // The apostrophe would end a quoted text early if it were not escaped in the insert. Reading
    // the same name back through the options reader below proves the round trip.
    options->SetOrganization("Town of O'Fallon");
    options->SetLedgerFlavor("SL");
    AddChart("100", "01");
    AddChart("200", "02");
    s.ApplyUpdates();

    EXPECT_LT(FirstStatement("insert into GL_CHT_FUND_CATEGORIES "), FirstStatement("insert into GL_CHT_FUND_TYPES "));
    EXPECT_LT(FirstStatement("insert into GL_CHT_ACTIVITIES "), FirstStatement("insert into GL_CHT_ACCOUNTS "));
    EXPECT_LT(FirstStatement("insert into GL_CHT_ACCOUNTS "), FirstStatement("insert into GL_CHT_FUNDS "));
    EXPECT_LT(FirstStatement("insert into GL_CHT_FUNDS "), FirstStatement("insert into GL_CHT_SUBACCOUNTS "));
    EXPECT_EQ(Count("select count(*) from GL_CHT_ACCOUNT_SUBTYPES where PRIORITY = -1"), 1);
    EXPECT_EQ(Count("select count(*) from GL_CHT_FUND_TYPES where char_length(DESCRIPTION) = 100"), 1);
    // Two funds with two accounts each make four rows, and all of them must have the defaults that
    // AddChart never set.
    EXPECT_EQ(Count("select count(*) from GL_CHT_SUBACCOUNTS where PROGRAM = '000' and FACILITY = '00000'"), 4);

    {
        // Only fund 200 was given cycle "02", so the reader must deliver exactly one row and then
        // end.
        auto byCycle = TGlChtFundsEnumerator::OpenByCycleCode(s, "02");
        EXPECT_EQ(byCycle->SqlText(), "       select *\n         from GL_CHT_FUNDS\n where CYCLE_CODE = '02'");
        ASSERT_TRUE(byCycle->NextRow());
        EXPECT_EQ(byCycle->Current()->FundCode(), "200");
        EXPECT_FALSE(byCycle->NextRow());
        auto all = TGlChtFundsEnumerator::OpenAll(s);
        // The unfiltered text has no leading spaces, unlike the filtered one above. The texts are
        // compared exactly, so the two layouts cannot be swapped.
        EXPECT_EQ(all->SqlText(), "select *\n  from GL_CHT_FUNDS");
        int funds = 0;
        while (all->NextRow()) ++funds;
        EXPECT_EQ(funds, 2);
        auto opts = TGlChtOptionsEnumerator::OpenAll(s);
        ASSERT_TRUE(opts->NextRow());
        EXPECT_EQ(opts->Current()->Organization(), "Town of O'Fallon");
        EXPECT_EQ(opts->Current()->UnitType(), "to");

        auto sub = TGlChtSubaccountsEnumerator::OpenByKey(s, "100", "000", "201", "000");
        EXPECT_EQ(sub->SqlText(),
                  "       select *\n         from GL_CHT_SUBACCOUNTS\n where FUND_CODE = '100'\n   and ACTIVITY_CODE = "
                  "'000'\n   and ACCOUNT_CODE = '201'\n   and SUBACCOUNT_CODE = '000'");
        ASSERT_TRUE(sub->NextRow());
        EXPECT_EQ(sub->Current()->Description(), "Account 201");
        // The limit is 3 but the filter leaves only the two accounts of fund 200, so the page ends
        // early. With no order given, the reader sorts by the full key. The filter is put in
        // parentheses, which keeps an "or" inside it from mixing with other conditions.
        auto page = TGlChtSubaccountsEnumerator::OpenFirstPage(s, 3, "FUND_CODE = '200'", "");
        EXPECT_EQ(page->SqlText(),
                  "       select first 3 *\n         from GL_CHT_SUBACCOUNTS\n      where (FUND_CODE = '200')\n        "
                  "order by \n        GL_CHT_SUBACCOUNTS.FUND_CODE , GL_CHT_SUBACCOUNTS.ACTIVITY_CODE , "
                  "GL_CHT_SUBACCOUNTS.ACCOUNT_CODE , GL_CHT_SUBACCOUNTS.SUBACCOUNT_CODE  ");
        int rows = 0;
        while (page->NextRow()) ++rows;
        EXPECT_EQ(rows, 2);
        // An empty filter leaves out the where clause altogether. The caller's order comes first
        // and the key follows it, so rows with equal descriptions still have a fixed order.
        auto accounts = TGlChtAccountsEnumerator::OpenFirstPage(s, 10, "", "DESCRIPTION");
        EXPECT_EQ(accounts->SqlText(),
                  "       select first 10 *\n         from GL_CHT_ACCOUNTS\n        order by \n        DESCRIPTION\n"
                  "        , GL_CHT_ACCOUNTS.ACCOUNT_CODE  ");
        auto activities =
            TGlChtActivitiesEnumerator::OpenBySql(s, "  from GL_CHT_ACTIVITIES where ACTIVITY_CODE = '000'");
        EXPECT_EQ(activities->SqlText(),
                  "       select GL_CHT_ACTIVITIES.* \n  from GL_CHT_ACTIVITIES where ACTIVITY_CODE = '000'");
        ASSERT_TRUE(activities->NextRow());
        EXPECT_EQ(activities->Current()->SubfunctionCode(), "000");
    }

    // A fund deleted together with its ledger accounts: the fund goes first.
    statements.clear();
    // Neither typed list deletes by key; the storage's own key search does.
    using kydao::KeyValue;
    // Key values are given by position in key order: one part for a fund, and fund, activity,
    // account and subaccount for a ledger account.
    const KeyValue fund[] = {KeyValue::ofText("200")};
    s.GlChtFundsWorking().DeleteByKeyValues(fund);
    for (const char* account : {"101", "201"}) {
        const KeyValue sub[] = {KeyValue::ofText("200"), KeyValue::ofText("000"), KeyValue::ofText(account),
                                KeyValue::ofText("000")};
        s.GlChtSubaccountsWorking().DeleteByKeyValues(sub);
    }
    s.ApplyUpdates();
    // Inserts put the fund before its ledger accounts, and deletes keep that same order instead of
    // reversing it.
    EXPECT_LT(FirstStatement("delete   from GL_CHT_FUNDS "), FirstStatement("delete   from GL_CHT_SUBACCOUNTS "));
    EXPECT_EQ(Count("select count(*) from GL_CHT_SUBACCOUNTS where FUND_CODE = '200'"), 0);
    // The accounts of fund 100 share their activity, account and subaccount codes with the deleted
    // ones, so their survival shows that the fund code took part in the search.
    EXPECT_EQ(Count("select count(*) from GL_CHT_SUBACCOUNTS where FUND_CODE = '100'"), 2);
}

}  // namespace
