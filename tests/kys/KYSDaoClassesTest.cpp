// The business classes of the personal code tables and of the system report
// and user-defined-field tables, put into the storage's class slots, against
// a suite database made by the schema manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KYDao.h"
#include "KYDao_Lookups.h"
#include "KYDao_Models.h"
#include "KYSDaoPersonalCodes.h"
#include "KYSDaoSystemTables.h"
#include "RecordingScreen.h"
#include "SchemaTestDb.h"

namespace {

// Fixture that shares one seeded database and one open storage between its tests. A test adds rows
// to the working collections, checks setters, lookups and validation there, and TearDown drops
// what was not applied. Changes made directly in the database or applied by a test outlive that
// test, so such a test must restore the seeds others count on.
class KysClassesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db_ = new qortest::SchemaDatabase();
        // The tests name these rows by literal keys: totals 1 and 2, formulas 10 and 11, term 100
        // with execution order 7, field 5 with values 50 and 51. 'M' goes in before 'L', so a list
        // in value order can be told from one in key order.
        for (
            const char* sql : {
                "insert into SY_TOTAL_NAMES (TOTALS_NAME_ID, TOTAL_NAME, TOTAL_DESCR, TOTAL_TYPE, TOTAL_NAME_UPPER) "
                "values (1, 'Gross', 'Gross pay', 'p', 'GROSS')",
                "insert into SY_TOTAL_NAMES (TOTALS_NAME_ID, TOTAL_NAME, TOTAL_DESCR, TOTAL_TYPE, TOTAL_NAME_UPPER) "
                "values (2, 'O''Hours', 'Overtime', 'h', 'O''HOURS')",
                "insert into SY_RPT_FORMULA_NAMES (FORMULA_ID, FORMULA_NAME, FORMULA_NAME_UPPER) "
                "values (10, 'Net', 'NET')",
                "insert into SY_RPT_FORMULA_NAMES (FORMULA_ID, FORMULA_NAME, FORMULA_NAME_UPPER) values (11, "
                "'Contributions to the retirement fund of employees.', 'CONTRIBUTIONS TO THE RETIREMENT FUND OF "
                "EMPLOYEES.')",
                "insert into SY_RPT_FORMULA_DETAILS (FORMULA_DETAIL_ID, FORMULA_ID, EXECUTE_ORDER, SIGN, "
                "TOTALS_NAME_ID) values (100, 10, 7, '+', 1)",
                "insert into SY_UDF_TABLES (SY_UDF_TABLE_ID, TABLE_NAME, TABLE_ALIAS) values (1, 'PR_EMPLOYEES', "
                "'Employees')",
                "insert into SY_UDF_FIELDS (SY_UDF_FIELD_ID, SY_UDF_TABLE_ID, FIELD_NAME, FIELD_ALIAS, FIELD_TYPE, "
                "FIELD_ENTRY_RULE) values (5, 1, 'SHIRT', 'Shirt size', 'text', 'O')",
                "insert into SY_UDF_VALS (SY_UDF_VAL_ID, SY_UDF_FIELD_ID, SY_UDF_TABLE_ID, FIELD_VALUE) values (50, 5, "
                "1, 'M')",
                "insert into SY_UDF_VALS (SY_UDF_VAL_ID, SY_UDF_FIELD_ID, SY_UDF_TABLE_ID, FIELD_VALUE) values (51, 5, "
                "1, 'L')",
            })
            db_->execute(sql);
        KYDao::TStorage& s = KYDao::SuiteStorage();
        // The slots are filled before the storage opens. The tests cast rows of these tables to
        // the classes set here, which works only while each slot holds the matching class.
        s.SetKyMaritalStatusCodesClass(TKYSMaritalStatusCode::Class);
        s.SetKyEthnicBackgroundsClass(TKYSEthnicBackground::Class);
        s.SetKyRelationTypesClass(TKYSRelationType::Class);
        s.SetSyTotalNamesClass(TSYTotalName::Class);
        s.SetSyRptFormulaNamesClass(TSYRptFormulaName::Class);
        s.SetSyRptFormulaDetailsClass(TSYRptFormulaDetail::Class);
        s.SetSyRptColumnsClass(TSYRptColumn::Class);
        s.SetSyUdfFieldsClass(TSyUdfField::Class);
        s.SetSyUdfValsClass(TSYUdfVal::Class);
        s.SetConnectParams(db_->params());
        s.Open();
    }
    static void TearDownTestSuite()
    {
        // The storage closes first, while its database still exists. It is reached through
        // SuiteStorage() and not owned here, so each slot gets its table's default class back
        // before the database goes.
        KYDao::TStorage& s = KYDao::SuiteStorage();
        s.Close();
        for (int table = 0; table < kydao::tid::Count; ++table)
            s.SetTableClass(table, *KYDao::TStorage::Tables()[static_cast<size_t>(table)]->defaultClass);
        delete db_;
        db_ = nullptr;
    }
    // Keeps unsaved rows of one test out of the next, where they could upset a key lookup, the
    // next execution order or the check for duplicate column numbers.
    void TearDown() override { s.CancelUpdates(); }

    // The list creates the row and the cast gives the caller its business class, so T must be the
    // class set in that list's slot. The tests do not delete the returned row.
    template <class T>
    static T* Add(kydao::TTableModels& list)
    {
        return ModelCast<T>(list.AddModel());
    }
    static std::string Value(const std::string& sql) { return db_->value(sql); }

    static inline qortest::SchemaDatabase* db_ = nullptr;
    // Same storage as in the static functions above, which run without a fixture object and so
    // fetch it themselves.
    KYDao::TStorage& s = KYDao::SuiteStorage();
};

TEST_F(KysClassesTest, PersonalCodeNamesKeepAnUpperCaseCopyAndNAForEmpty)
{
    auto* marital = Add<TKYSMaritalStatusCode>(s.KyMaritalStatusCodesWorking());
    // An empty name is stored as "n/a", with "N/A" as its upper-case copy, and the Str getter
    // turns it back into "". Screens using that getter see a blank while the column holds text.
    marital->SetMaritalstatusnameStr("");
    EXPECT_EQ(marital->MaritalStatusName(), "n/a");
    EXPECT_EQ(marital->MaritalStatusNameUpper(), "N/A");
    EXPECT_EQ(marital->MaritalstatusnameStr(), "");
    marital->SetMaritalstatusnameStr("Married");
    EXPECT_EQ(marital->MaritalStatusName(), "Married");
    EXPECT_EQ(marital->MaritalStatusNameUpper(), "MARRIED");
    // The description follows the same rule as the name: "" is stored as "n/a" and read back as
    // "".
    marital->SetMaritalstatusdescrStr("");
    EXPECT_EQ(marital->MaritalStatusDescr(), "n/a");
    EXPECT_EQ(marital->MaritalstatusdescrStr(), "");

    auto* ethnic = Add<TKYSEthnicBackground>(s.KyEthnicBackgroundsWorking());
    ethnic->SetEthnicBGNameStr("Basque");
    ethnic->SetEthnicBGDescrStr("From the Pyrenees");
    EXPECT_EQ(ethnic->EthnicBgNameUpper(), "BASQUE");
    EXPECT_EQ(ethnic->EthnicBGDescrStr(), "From the Pyrenees");

    // A name longer than the column: the copy is of the name as stored.
    auto* relation = Add<TKYSRelationType>(s.KyRelationTypesWorking());
    // Forty characters go in and thirty are kept. Thirty capitals in the copy show that it is made
    // after the cut, so the two columns cannot disagree in length.
    relation->SetRelationNameStr(std::string(40, 'x'));
    EXPECT_EQ(relation->RelationName(), std::string(30, 'x'));
    EXPECT_EQ(relation->RelationNameUpper(), std::string(30, 'X'));

    // The list view's row is a separate class, made here without the storage, and has to translate
    // the stored "n/a" to a blank by itself.
    TKYSListMaritalStatusCode listRow;
    listRow.SetMaritalStatusDescr("n/a");
    EXPECT_EQ(listRow.MaritalstatusdescrStr(), "");
}

TEST_F(KysClassesTest, RelationTypeIsFoundAgainByItsKeyAfterASave)
{
    // This unit of work is really saved, so the CancelUpdates in TearDown does not take the row
    // out again; "Spouse" stays in the suite database for later tests.
    s.BeginUpdates();
    auto* relation = Add<TKYSRelationType>(s.KyRelationTypesWorking());
    relation->SetRelationNameStr("Spouse");
    relation->SetRelationDescrStr("");
    s.ApplyUpdates();
    const std::string key = Value("select RELATION_ID from KY_RELATION_TYPES where RELATION_NAME = 'Spouse'");
    ASSERT_NE(key, "<none>");
    // No where clause is needed, as this is the one relation type the suite applies; the row of
    // x's in the test above is never saved. The empty description arrives in the table as "n/a".
    EXPECT_EQ(Value("select RELATION_NAME_UPPER || '/' || RELATION_DESCR from KY_RELATION_TYPES"), "SPOUSE/n/a");
    // The list view's row class exposes the same key.
    TKYSListRelationType row;
    row.SetRelationId(std::stoi(key));
    // Read through the interface, because code that holds just an IQorExposePK has to get the same
    // key as the column.
    const IQorExposePK& exposed = row;
    EXPECT_EQ(exposed.PrimaryKeyValue(), std::stoi(key));
}

TEST_F(KysClassesTest, TotalNamesTypesAndListTexts)
{
    auto* total = Add<TSYTotalName>(s.SyTotalNamesWorking());
    // Totals follow the rule of the personal codes: "" becomes "N/A" in the upper-case copy and
    // reads back as "".
    total->SetTotalnameStr("");
    EXPECT_EQ(total->TotalNameUpper(), "N/A");
    EXPECT_EQ(total->TotalnameStr(), "");
    total->SetTotalnameStr("Net pay");
    EXPECT_EQ(total->TotalNameUpper(), "NET PAY");
    struct Case {
        const char* stored;
        TTotalType type;
    };
    // Just the lower-case letters "h" and "r" select their own type. Pay type is the fallback, so
    // "c" and even a capital "H" end up there.
    for (const Case& c :
         {Case{"h", TTotalType::ttHour}, Case{"r", TTotalType::ttReportCategory}, Case{"p", TTotalType::ttPayType},
          Case{"c", TTotalType::ttPayType}, Case{"H", TTotalType::ttPayType}}) {
        total->SetTotaltypeStr(c.stored);
        EXPECT_EQ(total->TotalTypeTT(), c.type) << c.stored;
    }
    // Each type must survive being written as a letter and read back. Pay type comes last, which
    // is why the stored letter checked after the loop is "p".
    for (TTotalType t : {TTotalType::ttHour, TTotalType::ttReportCategory, TTotalType::ttPayType}) {
        total->SetTotalTypeTT(t);
        EXPECT_EQ(total->TotalTypeTT(), t);
    }
    EXPECT_EQ(total->TotaltypeStr(), "p");

    TSYListTotalName listed;
    // The list text has no fallback name: "p" and an empty type both show as blank, although the
    // business class reads "p" as pay type.
    for (auto [stored, text] : std::vector<std::pair<const char*, const char*>>{
             {"r", "Report Category"}, {"h", "Hours"}, {"p", ""}, {"", ""}}) {
        listed.SetTotalType(stored);
        EXPECT_EQ(listed.TotalTypeStr(), text) << stored;
    }
    TSyListRptColumnCollection collection;
    // Here case does not matter, unlike in the total type: "y" and "Y" both mark a system
    // collection.
    for (auto [stored, system] : std::vector<std::pair<const char*, bool>>{{"y", true}, {"Y", true}, {"n", false}}) {
        collection.SetSystemYn(stored);
        EXPECT_EQ(collection.SystemBool(), system) << stored;
    }
}

TEST_F(KysClassesTest, NewFormulaTermsTakeTheNextExecutionOrder)
{
    // Nothing loaded: the database's largest (7) plus one; the next one more.
    auto* first = Add<TSYRptFormulaDetail>(s.SyRptFormulaDetailsWorking());
    // The test calls DataLoaded itself to have the new term numbered.
    first->DataLoaded();
    EXPECT_EQ(first->ExecuteOrder(), 8);
    auto* second = Add<TSYRptFormulaDetail>(s.SyRptFormulaDetailsWorking());
    second->DataLoaded();
    // The first term is still unsaved, so the database's largest order is 7 as before. The 9
    // therefore depends on counting the pending term with its 8 too.
    EXPECT_EQ(second->ExecuteOrder(), 9);
    // The pending terms 8 and 9 have to go first, or they would count as well. With the table
    // emptied too, numbering starts at 1.
    s.CancelUpdates();
    db_->execute("delete from SY_RPT_FORMULA_DETAILS where FORMULA_DETAIL_ID = 100");
    EXPECT_EQ(NextExecuteOrder(), 1);
    // Puts back the seeded term, which the operand test expects as the single term of formula 10
    // with order 7.
    db_->execute(
        "insert into SY_RPT_FORMULA_DETAILS (FORMULA_DETAIL_ID, FORMULA_ID, EXECUTE_ORDER, SIGN, TOTALS_NAME_ID) "
        "values (100, 10, 7, '+', 1)");
}

TEST_F(KysClassesTest, FormulaTermOperandsByNameAndTheirValidation)
{
    auto* formula = ModelCast<TSYRptFormulaName>(s.FindSyRptFormulaName(10));
    ASSERT_NE(formula, nullptr);
    // The formula hands out the same list object on each call, as the comparison below checks, so
    // a pointer to it stays good while the formula is in use.
    TSyRptFormulaDetails* terms = formula->SyRptFormulaDetails();
    ASSERT_EQ(terms->Count(), 1);
    auto* loaded = ModelCast<TSYRptFormulaDetail>(terms->ModelAt(0));
    EXPECT_EQ(loaded->ExecuteOrder(), 7);
    // The text shown is made of the stored name and its kind: total 1, "Gross", reads "Gross
    // (total)". The same form is accepted when a name is typed in.
    EXPECT_EQ(loaded->TotalsNameStr(), "Gross (total)");
    EXPECT_EQ(loaded->TotalTypeStr(), "total");
    EXPECT_EQ(formula->SyRptFormulaDetails(), terms);

    // A term added to the formula's terms belongs to it and reaches the storage.
    auto* term = ModelCast<TSYRptFormulaDetail>(terms->AddModel());
    // Nobody sets the formula id here: the list fills in its owner's key, 10. The same term can
    // then be found in the storage's working collection.
    EXPECT_EQ(term->FormulaId(), 10);
    EXPECT_NE(s.SyRptFormulaDetailsWorking().FindByKey(term->FormulaDetailId()), nullptr);

    // A total by its name with kind (the apostrophe reaches SQL as a literal).
    term->SetTotalsNameStr("o'hours (total)");
    EXPECT_EQ(term->TotalsNameId(), 2);
    EXPECT_EQ(term->FormulaTotalId(), NullInteger);
    EXPECT_EQ(term->TotalTypeStr(), "total");
    // A formula by its name, with or without the suffix.
    term->SetTotalsNameStr("contributions to the retirement fund of employees. - formula");
    EXPECT_EQ(term->TotalsNameId(), NullInteger);
    EXPECT_EQ(term->FormulaTotalId(), 11);
    EXPECT_EQ(term->TotalTypeStr(), "Formula");
    // The longest name the column holds fills the 60 characters with its suffix.
    EXPECT_EQ(term->TotalsNameStr(), "Contributions to the retirement fund of employees. - formula");
    EXPECT_EQ(term->TotalsNameStr().size(), 60u);
    qor::StringList messages;
    EXPECT_TRUE(term->CheckFields(&messages));

    // Neither a total nor a formula: both operands null, validation asks for a name.
    term->SetTotalsNameStr("nothing of that name");
    EXPECT_EQ(term->TotalsNameId(), NullInteger);
    EXPECT_EQ(term->FormulaTotalId(), NullInteger);
    EXPECT_EQ(term->TotalsNameStr(), "");
    EXPECT_FALSE(term->CheckFields(&messages));
    EXPECT_EQ(messages.text(), "Name may not be left blank.  Please enter a name.\r\n");

    // The term's own formula may not be its operand.
    term->SetTotalsNameStr("Net");
    EXPECT_EQ(term->FormulaTotalId(), 10);
    EXPECT_FALSE(term->CheckFields(&messages));
    // The list still held the blank-name message from the previous call. Just the new one is
    // expected, so CheckFields does not add to old messages.
    EXPECT_EQ(messages.text(), "Name may not be the same as the formula name.\r\n");

    // Deleting a term there deletes it in the storage.
    const int32_t key = term->FormulaDetailId();
    terms->DeleteModel(terms->Count() - 1);
    EXPECT_EQ(s.SyRptFormulaDetailsWorking().FindByKey(key), nullptr);
}

TEST_F(KysClassesTest, ReportColumnsNumbersFormulasAndValidationInOrder)
{
    auto* column = Add<TSYRptColumn>(s.SyRptColumnsWorking());
    column->SetReportId(1);
    column->SetFormulaId(NullInteger);
    qor::StringList messages;
    // One call reports each failed check, in the order formula, heading, number. The order matters
    // because the whole text is compared.
    EXPECT_FALSE(column->CheckFields(&messages));
    EXPECT_EQ(messages.text(),
              "Formula Name may not be left blank.  Please enter a formula name.\r\n"
              "Column Heading may not be left blank.  Please enter a column heading.\r\n"
              "Column Number must be greater than zero.\r\n");

    // The lookup ignores case and the getter returns the stored spelling, so "net" shows as "Net".
    // A name that is not found clears the id instead of keeping the old formula.
    column->SetFormulaNameStr("net");
    EXPECT_EQ(column->FormulaId(), 10);
    EXPECT_EQ(column->FormulaNameStr(), "Net");
    column->SetFormulaNameStr("no such formula");
    EXPECT_EQ(column->FormulaId(), NullInteger);
    EXPECT_EQ(column->FormulaNameStr(), "");
    // Formula and heading are made valid here, so that the later checks depend on the column
    // number.
    column->SetFormulaNameStr("NET");
    column->SetColumnHeadingStr("Net pay");

    struct Case {
        const char* typed;
        int32_t stored;
        const char* shown;
    };
    // Text that is not a number, or no text, becomes column 1. Zero is kept as 0 but shown as
    // blank, so typing back what is shown would store 1.
    for (const Case& c :
         {Case{"3", 3, "3"}, Case{"-1", -1, "-1"}, Case{"abc", 1, "1"}, Case{"", 1, "1"}, Case{"0", 0, ""}}) {
        column->SetColumnNbrStr(c.typed);
        EXPECT_EQ(column->ColumnNumber(), c.stored) << c.typed;
        EXPECT_EQ(column->ColumnNbrStr(), c.shown) << c.typed;
    }
    column->SetColumnNbrStr("-1");
    EXPECT_TRUE(column->CheckFields(&messages)) << messages.text();

    // Two columns of one report with number 3; the same number in another report passes.
    column->SetColumnNbrStr("3");
    // Neither column is saved, so the clash on number 3 must be found among the pending rows and
    // not in the database.
    auto* twin = Add<TSYRptColumn>(s.SyRptColumnsWorking());
    twin->SetReportId(1);
    twin->SetFormulaNameStr("Net");
    twin->SetColumnHeadingStr("Again");
    twin->SetColumnNbrStr("3");
    EXPECT_FALSE(twin->CheckFields(&messages));
    EXPECT_EQ(messages.text(),
              "Column Number 3 has already been assigned.  Please enter a different column number.\r\n");
    // Moving the twin to report 2 ends the clash for both. The first column passing too shows that
    // a row is not taken for its own duplicate.
    twin->SetReportId(2);
    EXPECT_TRUE(twin->CheckFields(&messages));
    EXPECT_TRUE(column->CheckFields(&messages));
}

TEST_F(KysClassesTest, UserDefinedFieldsEntryRulesAndAllowedValues)
{
    TSyListUdfField listed;
    // Just capital "O" and "L" have texts of their own; anything else, even a small "o" or
    // nothing, reads as "Edit".
    for (auto [stored, text] : std::vector<std::pair<const char*, const char*>>{
             {"O", "Lookup Only"}, {"L", "Lookup and Edit"}, {"E", "Edit"}, {"", "Edit"}, {"o", "Edit"}}) {
        listed.SetFieldEntryRule(stored);
        EXPECT_EQ(listed.FieldEntryRuleStr(), text) << stored;
    }

    auto* field = Add<TSyUdfField>(s.SyUdfFieldsWorking());
    // Just the first character is kept: "Lookup please" is stored as "L", which means lookup and
    // edit.
    field->SetFieldEntryRule("Lookup please");
    EXPECT_EQ(field->FieldEntryRule(), "L");
    EXPECT_EQ(field->FldEntryRule(), TFieldEntryRule::feLookupandEdit);
    field->SetFieldEntryRule("");
    EXPECT_EQ(field->FldEntryRule(), TFieldEntryRule::feEdit);
    // The round trip ends with the edit rule, so the letter expected after the loop is "E".
    for (TFieldEntryRule rule :
         {TFieldEntryRule::feLookupOnly, TFieldEntryRule::feLookupandEdit, TFieldEntryRule::feEdit}) {
        field->SetFldEntryRule(rule);
        EXPECT_EQ(field->FldEntryRule(), rule);
    }
    EXPECT_EQ(field->FieldEntryRule(), "E");

    // With the rules' publisher attached, a new entry rule reaches the bound
    // screens as the allowed values changed, with all metadata.
    TQORBusinessRules rules(field);
    auto screen = std::make_shared<qortest::RecordingScreen>();
    rules.ChangePublisher().AddSubscriber(screen);
    // Attached after the changes above, so those leave no calls in the record.
    field->SetPublisher(&rules.ChangePublisher());
    field->SetFieldEntryRule("O");
    field->SetFieldAlias("Not the rule");
    // Both calls come from the entry rule. The alias is changed afterwards and adds none, and the
    // empty list of changed names shows that nothing is left waiting to be published.
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"metadata", "sysfvals"}));
    EXPECT_TRUE(rules.ChangePublisher().ChangedNames().empty());
    // The publisher belongs to the local rules object, while the field belongs to the storage.
    // Detaching keeps the field from holding a pointer to it after the test.
    field->SetPublisher(nullptr);

    // The stored field's values, in value order; a new one belongs to the field.
    s.CancelUpdates();
    const kydao::TableInfo& info = kydao::info::table_SY_UDF_FIELDS;
    const kydao::KeyValue key[] = {kydao::KeyValue::ofInt(5)};
    // Loads the stored field by its key through an enumerator limited to the line with key 5; the
    // cast again relies on the class slot.
    auto* stored = ModelCast<TSyUdfField>(kydao::FindRow(
        std::make_unique<kydao::TTableEnumerator>(s, info, kydao::TTableEnumerator::ByKeyLines(info, key))));
    ASSERT_NE(stored, nullptr);
    TSyUdfVals* values = stored->SysFVals();
    ASSERT_EQ(values->Count(), 2);
    // "L" has the higher key, 51, and was inserted last, so its first place comes from sorting by
    // value.
    EXPECT_EQ(values->ModelAt(0)->FieldValue(), "L");
    EXPECT_EQ(values->ModelAt(1)->FieldValue(), "M");
    TCustomSyUdfVal* added = values->AddModel();
    // The new value takes both keys from its field: field 5 and that field's table, 1.
    EXPECT_EQ(added->SyUdfFieldId(), 5);
    EXPECT_EQ(added->SyUdfTableId(), 1);
    EXPECT_NE(s.SyUdfValsWorking().FindByKey(added->SyUdfValId()), nullptr);
    const IQorExposePK& exposed = *stored;
    EXPECT_EQ(exposed.PrimaryKeyValue(), 5);
}

}  // namespace
