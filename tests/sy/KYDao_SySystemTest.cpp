// The system families: event entries, exception messages, report columns,
// filters, formulas, messages and totals, user-defined fields and the system
// list rows.
#include <gtest/gtest.h>

#include <cmath>

#include "FbError.h"
#include "KYDao_TableCases.h"

namespace {

using namespace qortest;

// Each entry gives a family, a column and the text ColumnText must return for a fresh row. The
// markers keep empty states apart: "<null>" is a null reference, "0" a real zero, "" an empty text
// and "day0" an unset date. TOTALS_NAME_ID shows why that matters: it starts as null in
// SY_RPT_FORMULA_DETAILS but as 0 in SY_TOTAL_NAME_SAMPLES.
const DefaultCase kSyDefaults[] = {
    {"SY_EVT_ENTRIES", "ENTRY_PROCESS", "{00000000-0000-0000-0000-000000000000}"},
    {"SY_EVT_ENTRIES", "ENTRY_TYPE", ""},
    {"SY_EXC_MESSAGES", "ACTION_CODE", ""},
    {"SY_RPT_COLUMN_COLLECTIONS", "SYSTEM_YN", "n"},
    {"SY_RPT_COLUMNS", "REPORT_ID", "0"},
    {"SY_RPT_COLUMNS", "FORMULA_ID", "0"},
    {"SY_RPT_FORMULA_DETAILS", "SIGN", "+"},
    {"SY_RPT_FORMULA_DETAILS", "TOTALS_NAME_ID", "<null>"},
    {"SY_RPT_FORMULA_DETAILS", "FORMULA_TOTAL_ID", "<null>"},
    {"SY_RPT_FORMULA_RPTS", "LOCKEDYN", "n"},
    {"SY_RPT_MSG_REPORTS", "REPORT_FILENAME", "n/a"},
    {"SY_RPT_MSG_REPORTS", "REPORT_FILENAME_UPPER", "n/a"},
    {"SY_RPT_MSG_REPORTS", "SOURCEAPP", ""},
    {"SY_TOTAL_NAME_SAMPLES", "TOTALS_NAME_ID", "0"},
    {"SY_UDF_FIELDS", "FIELD_SCALE", "0"},
    {"SY_UDF_FIELDS", "SYSTEM", "n"},
    {"SY_UDF_FIELDS", "LAST_EDIT_DATE", "day0"},
    {"SY_UDF_VALS", "LAST_EDIT_USER", ""},
    {"SY_LIST_RPT_COLUMN_COLLECTIONS", "SYSTEM_YN", "n"},
    {"SY_LIST_TOTAL_NAMES", "TOTAL_TYPE", ""},
    {"SY_VIEW_TOTAL_FORMULA_NAMES", "ID", "0"},
};

TEST(SyFamilies, NewRowsHoldTheirDefaults)
{
    for (const DefaultCase& c : kSyDefaults) {
        // A new row is made for every entry, so no earlier case can have touched the column being
        // read.
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(ColumnText(*r.row, c.column), c.expected) << c.family << "." << c.column;
    }
    // These families number a new row with a negative key until an apply draws the real one, so
    // child rows can refer to an unsaved parent. SY_TOTAL_NAME_SAMPLES is left out on purpose,
    // since its new rows start at 0.
    for (const char* family :
         {"SY_EVT_ENTRIES", "SY_EXC_MESSAGES", "SY_RPT_COLUMN_COLLECTIONS", "SY_RPT_COLUMNS", "SY_RPT_FILTERS",
          "SY_RPT_FORMULA_NAMES", "SY_RPT_FORMULA_DETAILS", "SY_RPT_FORMULA_RPTS", "SY_RPT_MSG_REPORTS",
          "SY_RPT_MSG_DETAILS", "SY_TOTAL_NAMES", "SY_UDF_TABLES", "SY_UDF_FIELDS", "SY_UDF_VALS"}) {
        NewRow r = MakeRow(family);
        EXPECT_LT(r.row->KeyInt(), 0) << family << " draws a provisional key";
    }
}

TEST(SyFamilies, NewRowsFailValidationOnTheBlankColumnsInColumnOrder)
{
    // The second text lists the failing property names, separated by spaces, in column order, so
    // moving a column or changing its default changes the expected text. An empty text means a
    // fresh row already passes. Defaults shorten the lists: SY_RPT_MSG_REPORTS names only
    // Sourceapp because both of its file name columns start as "n/a".
    const FailingCase cases[] = {
        {"SY_EXC_MESSAGES", "ContextCode SubcontextCode ActionCode ExceptionMessage UserMessage"},
        {"SY_RPT_COLUMN_COLLECTIONS", "ReportName ReportNameUpper ReportWarningMessage"},
        {"SY_RPT_COLUMNS", "ColumnHeading"},
        {"SY_RPT_FILTERS", "FilterContext FilterName FilterText"},
        {"SY_RPT_FORMULA_NAMES", "FormulaName FormulaNameUpper"},
        {"SY_RPT_FORMULA_DETAILS", ""},
        {"SY_RPT_FORMULA_RPTS", ""},
        {"SY_RPT_MSG_REPORTS", "Sourceapp"},
        {"SY_RPT_MSG_DETAILS", "MessageType MessageDesc"},
        {"SY_TOTAL_NAMES", "TotalName TotalDescr TotalType TotalNameUpper"},
        {"SY_TOTAL_NAME_SAMPLES", "TotalName TotalDescr TotalType TotalNameUpper"},
        {"SY_UDF_TABLES", "TableName TableAlias"},
        {"SY_UDF_FIELDS", "FieldName FieldAlias FieldType FieldEntryRule LastEditUser"},
        {"SY_UDF_VALS", "FieldValue LastEditUser"},
        {"SY_VIEW_TOTAL_FORMULA_NAMES", "Name NameKind Kind NameUpper NamekindUpper"},
        {"SY_LIST_RPT_COLUMN_COLLECTIONS", "ReportName"},
        {"SY_LIST_RPT_FORMULA_NAMES", "FormulaName"},
        {"SY_LIST_TOTAL_NAMES", "TotalName TotalDescr TotalType TotalNameUpper"},
        {"SY_LIST_UDF_FIELDS", "TableName FieldName FieldAlias FieldEntryRule"},
    };
    for (const FailingCase& c : cases) {
        NewRow r = MakeRow(c.family);
        EXPECT_EQ(FailingProperties(*r.row), c.failing) << c.family;
    }
}

TEST(SyFamilies, OneCharacterCodesAreCutBeforeTheirListCheckAndTextsToTheirWidth)
{
    // At 5000 characters this is far beyond the widest cut tested below, 255, so a column that
    // returns it whole shows that no such width applies to it.
    const std::string longText(5000, 'x');
    // Each case holds family, column, the text set, the text then held and whether the column
    // validates. The cut comes first: "Information" becomes "I" and passes, though the full word
    // is no valid code. The list check respects case, so "information" becomes "i" and fails. A
    // refused value is still held by the row, which is why failing cases also name a resulting
    // text.
    const SetCase cases[] = {
        {"SY_EVT_ENTRIES", "ENTRY_TYPE", "Information", "I", true},
        {"SY_EVT_ENTRIES", "ENTRY_TYPE", "information", "i", false},
        {"SY_EVT_ENTRIES", "ENTRY_TYPE", "Xray", "X", false},
        {"SY_EVT_ENTRIES", "ENTRY_DESCRIPTION", std::string(300, 'd'), std::string(255, 'd'), true},
        {"SY_EVT_ENTRIES", "ENTRY_PROCESS", std::string(40, 'p'), std::string(38, 'p'), true},
        {"SY_EXC_MESSAGES", "ACTION_CODE", "Delete", "D", true},
        {"SY_EXC_MESSAGES", "ACTION_CODE", "d", "d", false},
        {"SY_RPT_COLUMN_COLLECTIONS", "SYSTEM_YN", "Yes", "Y", false},
        {"SY_RPT_COLUMN_COLLECTIONS", "REPORT_WARNING_MESSAGE", " ", " ", false},
        {"SY_RPT_COLUMNS", "COLUMN_HEADING", std::string(60, 'h'), std::string(50, 'h'), true},
        {"SY_RPT_FILTERS", "FILTER_TEXT", longText, longText, true},
        {"SY_RPT_FORMULA_DETAILS", "SIGN", "-x", "-", true},
        {"SY_RPT_FORMULA_DETAILS", "SIGN", " ", " ", false},
        {"SY_TOTAL_NAMES", "TOTAL_TYPE", "c", "c", true},
        {"SY_TOTAL_NAMES", "TOTAL_TYPE", "P", "P", false},
        {"SY_RPT_MSG_REPORTS", "SOURCEAPP", "CRX", "CR", true},
        {"SY_RPT_MSG_REPORTS", "REPORT_FILENAME", longText, longText, true},
        {"SY_RPT_MSG_DETAILS", "MESSAGE_TYPE", std::string(120, 't'), std::string(100, 't'), true},
        {"SY_RPT_MSG_DETAILS", "MESSAGE_DESC", longText, longText, true},
        {"SY_UDF_FIELDS", "FIELD_ENTRY_RULE", "Lookup", "L", true},
        {"SY_UDF_FIELDS", "FIELD_ENTRY_RULE", " ", " ", false},
        {"SY_UDF_VALS", "FIELD_VALUE", std::string(80, 'v'), std::string(50, 'v'), true},
        {"SY_UDF_VALS", "LAST_EDIT_USER", std::string(40, 'u'), std::string(30, 'u'), true},
        {"SY_VIEW_TOTAL_FORMULA_NAMES", "NAME_KIND", std::string(70, 'k'), std::string(60, 'k'), true},
    };
    ExpectSetCases(cases);
}

TEST(SyFamilies, EventStampKeepsTheTimeOfDayOtherDatesKeepTheDay)
{
    TSyEvtEntries events;
    // The default stamp is the current moment and has no fixed expected value, so clock readings
    // taken on both sides of AddModel bracket it.
    const double before = qor::DateTime::now().days();
    TCustomSyEvtEntry* e = events.AddModel();
    const double after = qor::DateTime::now().days();
    EXPECT_GE(e->EntryStamp(), before);
    EXPECT_LE(e->EntryStamp(), after);
    int changes = 0;
    // The handler is attached after AddModel, so the counter sees only what the setter calls below
    // cause.
    events.OnChangeItem = [&](TCustomModels&, TCustomModel*) { ++changes; };
    e->SetEntryStamp(45000.6072);  // 3 March 2023... 14:34
    // An exact comparison is right here, because the stamp must be held without rounding or
    // cutting the fraction.
    EXPECT_EQ(e->EntryStamp(), 45000.6072);
    EXPECT_EQ(changes, 1);
    e->SetEntryStamp(45000.6072);
    EXPECT_EQ(changes, 1);  // the same moment again is no change

    TSyUdfFields fields;
    TCustomSyUdfField* f = fields.AddModel();
    // The fraction .64 is past noon, so rounding to the nearest day would give 45001. The expected
    // 45000.0 shows that the time of day is cut off instead.
    f->SetLastEditDate(45000.64);
    EXPECT_EQ(f->LastEditDate(), 45000.0);
}

TEST(SyFamilies, KeysListsAndEquality)
{
    TSyExcMessages messages;
    TCustomSyExcMessage* a = messages.AddModel();
    TCustomSyExcMessage* b = messages.AddModel();
    // This key is 4294967301, whose low 32 bits are 5. A search that narrowed keys to 32 bits
    // would take both rows for key 5 and return the first one, so the two lookups below prove that
    // the full width is compared.
    a->SetSyExcMessageId((int64_t{1} << 32) + 5);
    b->SetSyExcMessageId(5);
    EXPECT_EQ(messages.FindByKey(5), b);
    EXPECT_EQ(messages.FindByKey((int64_t{1} << 32) + 5), a);
    b->CopyValues(*a);
    EXPECT_TRUE(a->IsSameAs(*b));
    // After the copy the rows count as the same. The two user messages then differ only in letter
    // case, which is enough to make them different.
    b->SetUserMessage("Already used");
    a->SetUserMessage("ALREADY USED");
    EXPECT_FALSE(a->IsSameAs(*b));

    TSyRptFilters filters;
    TCustomSyRptFilter* f = filters.AddModel();
    f->SetFilterId(3);
    // Deleting a key that no row has leaves the list as it was and raises no error; only the
    // matching key 3 removes the row.
    filters.DeleteByKey(4);
    EXPECT_EQ(filters.Count(), 1);
    filters.DeleteByKey(3);
    EXPECT_EQ(filters.Count(), 0);

    TSyRptMsgReports reports;
    reports.AddModel()->SetReportId(8);
    reports.DeleteByKey(9);
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_NE(reports.FindByKey(8), nullptr);

    TSyTotalNameSamples samples;
    // Two new samples both hold 0, unlike the families that number their new rows provisionally,
    // so this value cannot tell unsaved samples apart.
    EXPECT_EQ(samples.AddModel()->TotalsNameId(), 0);
    EXPECT_EQ(samples.AddModel()->TotalsNameId(), 0);

    TSyViewTotalFormulaNames view;
    view.AddModel()->SetId(2);
    // Inserting at position 0 moves the existing row with Id 2 to position 1. The list keeps the
    // order of insertion and not the order in which rows were added.
    view.InsertModel(0)->SetId(1);
    EXPECT_EQ(view.ModelAt(0)->Id(), 1);
    EXPECT_EQ(view.ModelAt(1)->Id(), 2);
}

// ---------------------------------------------------------------------------
// Statement texts

TEST(SyStatements, TheTextsOfTheSystemMutators)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TSyRptFilters fw, fo;
    // Each mutator is built over a working list and an original list. The tests fill both by hand
    // and compare the returned statement character for character, so the odd spacing in the
    // expected texts is part of what is checked.
    TSyRptFiltersMutator filters(storage, fw, fo);
    TCustomSyRptFilter* f = fw.AddModel();
    f->SetFilterId(3);
    f->SetFilterText("all items");
    TCustomSyRptFilter* of = fo.AddModel();
    // The original is copied once key and text are set, so the filter text changed afterwards is
    // the only difference. The update then sets that one column and finds the row by its key.
    of->CopyValues(*f);
    f->SetFilterText("open items");
    EXPECT_EQ(filters.BuildUpdateSql(*of, *f),
              "update SY_RPT_FILTERS    set FILTER_TEXT = 'open items'  where  FILTER_ID = 3");

    TSyEvtEntries ew, eo;
    TSyEvtEntriesMutator events(storage, ew, eo);
    TCustomSyEvtEntry* e = ew.AddModel();
    e->SetEntryId(17);
    // The whole part 45000 is written as 2023-03-15. The fraction .6072916667 of 86400 seconds is
    // 52470 seconds, which gives 14:34:30.
    e->SetEntryStamp(45000.6072916667);  // 14:34:30
    // This name must not reach the statement: the insert writes current_user in its place, so the
    // server decides who is recorded.
    e->SetEntryUser("someone else");
    e->SetEntryType("I");
    e->SetEntrySource("CR");
    e->SetEntryCategory("Deposits");
    e->SetEntrySubcategory("Process");
    e->SetEntryDescription("Deposit 12 made");
    EXPECT_EQ(events.BuildInsertSql(*e),
              "insert into SY_EVT_ENTRIES     (ENTRY_ID,ENTRY_STAMP,ENTRY_USER,ENTRY_PROCESS,ENTRY_TYPE,ENTRY_SOURCE,"
              "ENTRY_CATEGORY,ENTRY_SUBCATEGORY,ENTRY_DESCRIPTION)values (17,'2023-03-15 14:34:30',current_user,"
              "'{00000000-0000-0000-0000-000000000000}','I','CR','Deposits','Process','Deposit 12 made')");
    EXPECT_EQ(events.BuildDeleteSql(*e), "delete   from SY_EVT_ENTRIES  where  ENTRY_ID = 17");

    TSyRptFormulaDetails dw, dd;
    TSyRptFormulaDetailsMutator details(storage, dw, dd);
    TCustomSyRptFormulaDetail* d = dw.AddModel();
    d->SetFormulaDetailId(4);
    d->SetFormulaId(2);
    d->SetExecuteOrder(1);
    // SIGN was not set and goes out with its default '+'. The two references were not set either
    // and appear as the bare word null, not as 0 or a quoted text.
    EXPECT_EQ(details.BuildInsertSql(*d),
              "insert into SY_RPT_FORMULA_DETAILS     (FORMULA_DETAIL_ID,FORMULA_ID,EXECUTE_ORDER,SIGN,TOTALS_NAME_ID,"
              "FORMULA_TOTAL_ID)values (4,2,1,'+',null,null)");
    d->SetTotalsNameId(12);
    EXPECT_EQ(details.BuildInsertSql(*d),
              "insert into SY_RPT_FORMULA_DETAILS     (FORMULA_DETAIL_ID,FORMULA_ID,EXECUTE_ORDER,SIGN,TOTALS_NAME_ID,"
              "FORMULA_TOTAL_ID)values (4,2,1,'+',12,null)");
    TCustomSyRptFormulaDetail* od = dd.AddModel();
    od->CopyValues(*d);
    // NullInteger is the in-memory mark for a missing reference. The original still holds 12, so
    // this counts as a change and the update writes null, not the number behind the mark.
    d->SetTotalsNameId(NullInteger);
    EXPECT_EQ(details.BuildUpdateSql(*od, *d),
              "update SY_RPT_FORMULA_DETAILS    set TOTALS_NAME_ID = null  where  FORMULA_DETAIL_ID = 4");

    TSyRptMsgReports rw, ro;
    TSyRptMsgReportsMutator reports(storage, rw, ro);
    TCustomSyRptMsgReport* r = rw.AddModel();
    r->SetReportId(6);
    TCustomSyRptMsgReport* orr = ro.AddModel();
    orr->CopyValues(*r);
    // The path is 415 characters long: 11 for the folder, 400 for the name and 4 for the
    // extension. It must appear uncut and with its single backslashes unchanged.
    // REPORT_FILENAME_UPPER stays out of the update, as setting the file name does not alter it.
    const std::string path = "C:\\Reports\\" + std::string(400, 'r') + ".rtm";
    r->SetReportFilename(path);
    EXPECT_EQ(reports.BuildUpdateSql(*orr, *r),
              "update SY_RPT_MSG_REPORTS    set REPORT_FILENAME = '" + path + "'  where  REPORT_ID = 6");

    TSyUdfFields uw, uo;
    TSyUdfFieldsMutator fields(storage, uw, uo);
    TCustomSyUdfField* u = uw.AddModel();
    u->SetSyUdfFieldId(8);
    TCustomSyUdfField* ou = uo.AddModel();
    ou->CopyValues(*u);
    // Although this property holds only a day, the statement still writes a full timestamp, with
    // midnight as the time.
    u->SetLastEditDate(45000);
    EXPECT_EQ(fields.BuildUpdateSql(*ou, *u),
              "update SY_UDF_FIELDS    set LAST_EDIT_DATE = '2023-03-15 00:00:00'  where  SY_UDF_FIELD_ID = 8");
}

// ---------------------------------------------------------------------------
// Against the suite database

class SyDb : public SuiteDbTest {};

TEST_F(SyDb, EventEntryKeepsItsTimeOfDayAndIsWrittenByTheConnectedUser)
{
    TCustomSyEvtEntry* e = s.SyEvtEntriesWorking().AddModel();
    EXPECT_EQ(e->EntryUser(), s.ConnectedUser());
    // Stamp, user and process already have usable defaults, so only the columns the caller must
    // fill are listed.
    EXPECT_EQ(FailingProperties(*e), "EntryType EntrySource EntryCategory EntrySubcategory EntryDescription");
    e->SetEntryStamp(45000.6072916667);  // 14:34:30
    e->SetEntryUser("someone else");
    e->SetEntryType("W");
    e->SetEntrySource("CR");
    e->SetEntryCategory("Deposits");
    e->SetEntrySubcategory("Process");
    e->SetEntryDescription("It's late");
    s.ApplyUpdates();
    // After the apply the generator stands at the key drawn for this row, which is how the query
    // finds it. The query also proves that the seconds survived, that the server's user replaced
    // the name set above, and that the apostrophe in the description was doubled on its way into
    // the statement.
    EXPECT_EQ(
        Count("select count(*) from SY_EVT_ENTRIES where ENTRY_ID = " + std::to_string(Generator("sy_evt_entries_id")) +
              " and ENTRY_STAMP = '2023-03-15 14:34:30' and ENTRY_USER = current_user and ENTRY_DESCRIPTION = "
              "'It''s late'"),
        1);
}

TEST_F(SyDb, TotalAndFormulaCascadesReachTheirTermsAndColumns)
{
    // Recording has to start before the apply, or the insert order compared further down would not
    // be captured.
    RecordStatements();
    TCustomSyTotalName* total = s.SyTotalNamesWorking().AddModel();
    total->SetTotalName("GROSS");
    total->SetTotalType("p");
    TCustomSyRptFormulaName* formula = s.SyRptFormulaNamesWorking().AddModel();
    formula->SetFormulaName("Net");
    TCustomSyRptColumnCollection* layout = s.SyRptColumnCollectionsWorking().AddModel();
    layout->SetReportName("Payroll register");
    TCustomSyRptColumn* column = s.SyRptColumnsWorking().AddModel();
    // Layout and formula are unsaved here, so the column takes their provisional keys. The apply
    // draws the real ones and the cascades carry them into the column, which the count after the
    // apply confirms.
    column->SetReportId(layout->ReportId());
    column->SetFormulaId(formula->FormulaId());
    column->SetColumnHeading("Net pay");
    TCustomSyRptFormulaRpt* locked = s.SyRptFormulaRptsWorking().AddModel();
    locked->SetReportId(layout->ReportId());
    s.ApplyUpdates();

    // The generators are read straight after the apply, while they still stand at the keys of the
    // rows just stored. Formula and layout keys are needed to the end of the test, and the second
    // apply moves the totals generator on.
    const int64_t totalId = Generator("sy_total_name_ids");
    const int64_t formulaId = Generator("sy_rpt_formula_name_ids");
    const int64_t layoutId = Generator("sy_rpt_col_collect_ids");
    EXPECT_EQ(Count("select count(*) from SY_RPT_COLUMNS where REPORT_ID = " + std::to_string(layoutId) +
                    " and FORMULA_ID = " + std::to_string(formulaId)),
              1);
    EXPECT_EQ(Count("select count(*) from SY_RPT_FORMULA_RPTS where LOCKEDYN = 'n' and REPORT_ID = " +
                    std::to_string(layoutId)),
              1);
    // The parent must be inserted before the child that refers to it.
    EXPECT_LT(FirstStatement("insert into SY_RPT_COLUMN_COLLECTIONS "), FirstStatement("insert into SY_RPT_COLUMNS "));

    // A term of the stored formula naming a new total and, as its other term, the formula itself.
    TCustomSyTotalName* hours = s.SyTotalNamesWorking().AddModel();
    hours->SetTotalName("HOURS");
    TCustomSyRptFormulaDetail* term = s.SyRptFormulaDetailsWorking().AddModel();
    // The formula is already stored, so its real key can be used directly. That is needed here,
    // because the cascade from formula names does not reach FORMULA_ID of the details.
    term->SetFormulaId(static_cast<int32_t>(formulaId));
    // HOURS is still unsaved, so this is a provisional key that the cascade from SY_TOTAL_NAMES
    // has to replace during the apply.
    term->SetTotalsNameId(hours->TotalsNameId());
    TCustomSyRptFormulaDetail* nested = s.SyRptFormulaDetailsWorking().AddModel();
    nested->SetFormulaId(static_cast<int32_t>(formulaId));
    nested->SetSign("-");
    nested->SetFormulaTotalId(static_cast<int32_t>(formulaId));
    s.ApplyUpdates();
    // The totals generator now stands at the key of HOURS, so a match means the term received the
    // drawn key and not the provisional one.
    EXPECT_EQ(Count("select count(*) from SY_RPT_FORMULA_DETAILS where TOTALS_NAME_ID = " +
                    std::to_string(Generator("sy_total_name_ids")) + " and FORMULA_TOTAL_ID is null"),
              1);
    EXPECT_EQ(Count("select count(*) from SY_RPT_FORMULA_DETAILS where TOTALS_NAME_ID is null and SIGN = '-'"), 1);
    EXPECT_GT(Generator("sy_total_name_ids"), totalId);

    auto names = TSyRptFormulaNamesEnumerator::OpenByKey(s, static_cast<int32_t>(formulaId));
    ASSERT_TRUE(names->NextRow());
    auto terms = TSyRptFormulaDetailsEnumerator::OpenFirstPageBySql(
        s, "  from SY_RPT_FORMULA_DETAILS where FORMULA_ID = " + std::to_string(formulaId), 10, "");
    // The caller's text begins at "from". The reader puts the select with its row limit in front
    // and, as the order argument is empty, sorts by the primary key alone, so a page has a
    // definite order.
    EXPECT_EQ(terms->SqlText(),
              "       select first 10 SY_RPT_FORMULA_DETAILS.*\n  from SY_RPT_FORMULA_DETAILS where "
              "FORMULA_ID = " +
                  std::to_string(formulaId) +
                  "\n        order by \n        SY_RPT_FORMULA_DETAILS.FORMULA_DETAIL_ID  ");
    int rows = 0, nulls = 0;
    while (terms->NextRow()) {
        ++rows;
        // A null column must read back as NullInteger. Of the two terms, the first names HOURS and
        // the nested one names no total, so exactly one null is expected.
        if (terms->Current()->TotalsNameId() == NullInteger) ++nulls;
    }
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(nulls, 1);

    // Deleting the layout takes its columns and locked flag along.
    auto layouts = TSyRptColumnCollectionsEnumerator::OpenFirstPageBySql(
        s, "  from SY_RPT_COLUMN_COLLECTIONS where REPORT_ID = " + std::to_string(layoutId), 1, "");
    // This confirms that the layout is still stored before the delete, so the zero count at the
    // end is the effect of the delete.
    ASSERT_TRUE(layouts->NextRow());
    layouts.reset();
    // The typed list has no delete by key: the storage's own key search finds the row.
    const kydao::KeyValue layoutKey[] = {kydao::KeyValue::ofInt(layoutId)};
    s.SyRptColumnCollectionsWorking().DeleteByKeyValues(layoutKey);
    s.ApplyUpdates();
    EXPECT_EQ(Count("select count(*) from SY_RPT_COLUMNS where REPORT_ID = " + std::to_string(layoutId)), 0);
}

TEST_F(SyDb, ChildrenNoCascadeReachesAreRefusedUnderAProvisionalKey)
{
    // The message details and the values' table key follow no cascade.
    const std::string footers = "select count(*) from SY_RPT_MSG_DETAILS where MESSAGE_TYPE = 'Footer'";
    const int64_t footersBefore = Count(footers);  // other tests' rows of the suite's database
    TCustomSyRptMsgReport* report = s.SyRptMsgReportsWorking().AddModel();
    report->SetSourceapp("CR");
    TCustomSyRptMsgDetail* message = s.SyRptMsgDetailsWorking().AddModel();
    // The report's key is still provisional. The apply gives the report a real key, but the
    // message keeps the old number, which matches no stored report, and the database refuses the
    // row.
    message->SetReportId(report->ReportId());
    message->SetMessageType("Footer");
    EXPECT_THROW(s.ApplyUpdates(), fb::Error);
    // The refused rows would otherwise stay pending and make the next apply in this test fail as
    // well.
    s.CancelUpdates();
    EXPECT_EQ(Count(footers), footersBefore);

    TCustomSyUdfTable* table = s.SyUdfTablesWorking().AddModel();
    table->SetTableName("AP_VENDORS");
    TCustomSyUdfField* field = s.SyUdfFieldsWorking().AddModel();
    field->SetSyUdfTableId(table->SyUdfTableId());
    field->SetFieldName("Region");
    TCustomSyUdfVal* value = s.SyUdfValsWorking().AddModel();
    value->SetSyUdfFieldId(field->SyUdfFieldId());
    // The value refers to two unsaved parents. Its field key follows the cascade from
    // SY_UDF_FIELDS, but its table key does not and stays provisional, so the first apply throws.
    value->SetSyUdfTableId(table->SyUdfTableId());
    value->SetFieldValue("North");
    EXPECT_THROW(s.ApplyUpdates(), fb::Error);
    EXPECT_GT(table->SyUdfTableId(), 0);  // keys drawn by the failed apply stay for a retry
    EXPECT_EQ(value->SyUdfFieldId(), field->SyUdfFieldId());
    // Copying the table's key again now yields the real number, which was the only thing standing
    // in the way, and the same pending rows go through on the second apply.
    value->SetSyUdfTableId(table->SyUdfTableId());
    s.ApplyUpdates();
    // The join compares the table key of the value with that of its field, so it counts the row
    // only if both ended up with the same drawn key.
    EXPECT_EQ(Count("select count(*) from SY_UDF_VALS v join SY_UDF_FIELDS f on f.SY_UDF_FIELD_ID = v.SY_UDF_FIELD_ID "
                    "where v.SY_UDF_TABLE_ID = f.SY_UDF_TABLE_ID and v.FIELD_VALUE = 'North'"),
              1);

    // The filter is put in parentheses, and the primary key is added after the requested sort
    // column, so rows with equal FIELD_VALUE still come in a fixed order.
    auto values = TSyUdfValsEnumerator::OpenFirstPage(s, 5, "FIELD_VALUE = 'North'", "FIELD_VALUE");
    EXPECT_EQ(
        values->SqlText(),
        "       select first 5 *\n         from SY_UDF_VALS\n      where (FIELD_VALUE = 'North')\n        order by "
        "\n        FIELD_VALUE\n        , SY_UDF_VALS.SY_UDF_VAL_ID  ");
    ASSERT_TRUE(values->NextRow());
}

TEST_F(SyDb, ReadersOfMessagesFiltersAndReportTexts)
{
    TCustomSyExcMessage* m = s.SyExcMessagesWorking().AddModel();
    m->SetActionCode("D");
    m->SetExceptionMessage("SY_UDF_FIELDS_TABLE_FK");
    m->SetUserMessage("The table still has fields.");
    TCustomSyRptFilter* f = s.SyRptFiltersWorking().AddModel();
    f->SetFilterContext("Receipts");
    f->SetFilterName("Open");
    f->SetFilterText(std::string(6000, 'f'));
    TCustomSyRptMsgReport* report = s.SyRptMsgReportsWorking().AddModel();
    report->SetSourceapp("CR");
    TCustomSyTotalNameSample* sample = s.SyTotalNameSamplesWorking().AddModel();
    // Samples can be filled in the working list like other rows, but the apply sends nothing for
    // them, so the table stays empty.
    sample->SetTotalsNameId(1);
    sample->SetTotalName("NEVER");
    s.ApplyUpdates();
    EXPECT_EQ(Count("select count(*) from SY_TOTAL_NAME_SAMPLES"), 0);  // never written

    // The report has to be stored by an earlier apply, because no cascade would carry a drawn key
    // into the message detail. The detail then starts out with the real key.
    const int64_t reportId = Generator("sy_rpt_msg_reports_ids");
    TCustomSyRptMsgDetail* detail = s.SyRptMsgDetailsWorking().AddModel();
    detail->SetReportId(static_cast<int32_t>(reportId));
    detail->SetMessageType("Footer");
    detail->SetMessageDesc(std::string(7000, 'm'));
    s.ApplyUpdates();

    auto messages =
        TSyExcMessagesEnumerator::OpenByFilter(s, "EXCEPTION_MESSAGE = 'SY_UDF_FIELDS_TABLE_FK' and ACTION_CODE = 'D'");
    EXPECT_EQ(messages->SqlText(),
              "       select *\n         from SY_EXC_MESSAGES\n        where EXCEPTION_MESSAGE = "
              "'SY_UDF_FIELDS_TABLE_FK' and ACTION_CODE = 'D'");
    ASSERT_TRUE(messages->NextRow());
    EXPECT_EQ(messages->Current()->UserMessage(), "The table still has fields.");
    EXPECT_EQ(messages->Current()->SyExcMessageId(), Generator("sy_exc_message_ids"));

    auto filters = TSyRptFiltersEnumerator::OpenBySql(s, "  from SY_RPT_FILTERS where FILTER_CONTEXT = 'Receipts'");
    ASSERT_TRUE(filters->NextRow());
    // The 6000 characters must come back complete, which shows that neither writing nor reading
    // cuts the long text.
    EXPECT_EQ(filters->Current()->FilterText(), std::string(6000, 'f'));

    auto details = TSyRptMsgDetailsEnumerator::OpenByKey(s, static_cast<int32_t>(Generator("sy_rpt_msg_details_ids")));
    ASSERT_TRUE(details->NextRow());
    EXPECT_EQ(details->Current()->MessageDesc(), std::string(7000, 'm'));
    auto reports = TSyRptMsgReportsEnumerator::OpenFirstPage(s, 1, "SOURCEAPP = 'CR'", "");
    ASSERT_TRUE(reports->NextRow());
    // The file name was not set, so this is the default "n/a" after its way through the database.
    EXPECT_EQ(reports->Current()->ReportFilename(), "n/a");
}

TEST_F(SyDb, KeyCascadesReachTheirChildColumnsAndNoOthers)
{
    // Each call names parent, child and the child column that should receive the parent's drawn
    // key. A final false expects the opposite, that the column is left alone.
    ExpectCascadeReaches("SY_RPT_COLUMN_COLLECTIONS", "SY_RPT_COLUMNS", "REPORT_ID");
    ExpectCascadeReaches("SY_RPT_COLUMN_COLLECTIONS", "SY_RPT_FORMULA_RPTS", "REPORT_ID");
    ExpectCascadeReaches("SY_RPT_FORMULA_NAMES", "SY_RPT_COLUMNS", "FORMULA_ID");
    ExpectCascadeReaches("SY_RPT_FORMULA_NAMES", "SY_RPT_FORMULA_DETAILS", "FORMULA_TOTAL_ID");
    // The same parent and child are linked through two columns, and only FORMULA_TOTAL_ID follows.
    // Code that adds terms to a formula must therefore store the formula first.
    ExpectCascadeReaches("SY_RPT_FORMULA_NAMES", "SY_RPT_FORMULA_DETAILS", "FORMULA_ID", false);
    ExpectCascadeReaches("SY_TOTAL_NAMES", "SY_RPT_FORMULA_DETAILS", "TOTALS_NAME_ID");
    ExpectCascadeReaches("SY_UDF_TABLES", "SY_UDF_FIELDS", "SY_UDF_TABLE_ID");
    // Values follow their field but not their table, which is why the test of refused children has
    // to copy the table key again before its retry.
    ExpectCascadeReaches("SY_UDF_TABLES", "SY_UDF_VALS", "SY_UDF_TABLE_ID", false);
    ExpectCascadeReaches("SY_UDF_FIELDS", "SY_UDF_VALS", "SY_UDF_FIELD_ID");
}

}  // namespace
