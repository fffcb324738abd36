// Report tables over queries of a real embedded database: typed rows, a
// detail query that follows its master's record through a sub-report,
// memory tables, lookup by name.
#include <gtest/gtest.h>

#include "FbTestSupport.h"
#include "QorExceptions.h"
#include "QorReportLayout.h"
#include "QorReportModel.h"
#include "QorRtmTables.h"
#include "QorRtmText.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Checks report tables against one embedded Firebird database, which is built once for the suite
// and shared by its tests. SetUp joins a fresh set of tables to that database and to a fresh
// pipeline registry. A test then adds tables, opens them with SQL or fills them by hand, and reads
// the rows back directly or through a report layout. The tests only select from the shared
// database, so they do not depend on each other's order.
class RtmTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db_ = new qortest::TempDatabase("rtm.fdb");
        // The columns cover the field types checked below: INTEGER, two kinds of text, a scaled
        // NUMERIC read as money, DATE, and a text blob read as a memo.
        db_->execute(
            "create table RCPT (RECEIPT integer not null primary key, PAYER varchar(40), DEPT char(8), "
            "AMOUNT numeric(18,4), PAIDON date, NOTES blob sub_type text)");
        db_->execute("create table RLINE (RECEIPT integer not null, CODE varchar(10), LINEAMT numeric(18,4))");
        // The data is chosen for its gaps: receipt 2 has neither date nor note, and no row in
        // RLINE, so it serves both the null checks and the empty detail case.
        db_->execute("insert into RCPT values (1, 'O''Neil', 'CLERK', 12.5, '2026-03-14', 'first note')");
        db_->execute("insert into RCPT values (2, 'Smith', 'PARKS', 7.25, null, null)");
        db_->execute("insert into RCPT values (3, 'Jones', 'PARKS', 100, '2026-01-02', null)");
        db_->execute("insert into RLINE values (1, 'FEE', 10.5)");
        db_->execute("insert into RLINE values (1, 'TAX', 2)");
        db_->execute("insert into RLINE values (3, 'PERMIT', 100)");
    }
    static void TearDownTestSuite()
    {
        delete db_;
        db_ = nullptr;
    }
    void SetUp() override
    {
        // Both links are set before a test adds its first table, so that the table finds its
        // registry and has a database to open on.
        tables.SetDatabase(&db_->attachment());
        tables.SetReportModule(&pipelines);
    }

    static qortest::TempDatabase* db_;
    TQorReportPipelines pipelines;  // declared first: the tables remove their pipelines from it
    TQORRtmTables tables;
};

qortest::TempDatabase* RtmTablesTest::db_ = nullptr;

// Joins one column from the first row to the last, with a semicolon after each value. A null
// becomes an empty piece, so three dates with the middle one missing read
// "03/14/2026;;01/02/2026;".
std::string rtmTablesTestColumn(const TQorReportRowSet& rows, const std::string& field)
{
    std::string out;
    for (int r = 0; r < rows.rowCount(); ++r) out += FormatValue(rows.value(r, rows.fieldIndex(field))) + ";";
    return out;
}

TEST_F(RtmTablesTest, QueryTableReadsTypedRowsIntoItsNamedPipeline)
{
    // One name yields three: "Receipts" gives the data set qryReceipts, the pipeline ppDBReceipts
    // and the pipeline's user name Receipts.
    TQORRtmTable& table = tables.AddTable("Receipts");
    EXPECT_EQ(table.DataSetName(), "qryReceipts");
    TQorReportPipeline* pipe = pipelines.find("ppDBReceipts");
    ASSERT_EQ(pipe, &table.Pipeline());
    EXPECT_EQ(pipe->userName(), "Receipts");
    EXPECT_FALSE(pipe->skipWhenNoRecords());

    // Hidden first, so that the check after the open proves that opening makes the table visible
    // again.
    table.SetVisible(false);
    table.OpenWithSQL("select RECEIPT, PAYER, DEPT, AMOUNT, PAIDON, NOTES from RCPT order by RECEIPT");
    EXPECT_TRUE(table.Visible());
    const TQorReportRowSet& rows = table.Rows();
    ASSERT_EQ(rows.rowCount(), 3);
    const struct {
        const char* field;
        ReportFieldType type;
        const char* values;
    } cases[] = {
        {"RECEIPT", ReportFieldType::Integer, "1;2;3;"},
        {"PAYER", ReportFieldType::Text, "O'Neil;Smith;Jones;"},
        {"DEPT", ReportFieldType::Text, "CLERK;PARKS;PARKS;"},  // CHAR padding gone
        {"AMOUNT", ReportFieldType::Money, "12.50;7.25;100.00;"},
        {"PAIDON", ReportFieldType::Date, "03/14/2026;;01/02/2026;"},
        {"NOTES", ReportFieldType::Memo, "first note;;;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Stops the test on a negative index, which the cast to size_t below would turn into a
        // huge subscript.
        ASSERT_GE(rows.fieldIndex(c.field), 0);
        EXPECT_EQ(rows.fields()[static_cast<size_t>(rows.fieldIndex(c.field))].type, c.type);
        EXPECT_EQ(rtmTablesTestColumn(rows, c.field), c.values);
    }
    // An empty string would also format as nothing, so the value itself is asked whether it is
    // null.
    EXPECT_TRUE(IsNullValue(rows.value(1, rows.fieldIndex("PAIDON"))));
    EXPECT_EQ(pipe->current(), 0);  // on the first row, as an opened query

    // A second open replaces the rows; a faulty statement fails at the open.
    table.OpenWithSQL("select RECEIPT from RCPT where RECEIPT > 2");
    EXPECT_EQ(rtmTablesTestColumn(table.Rows(), "RECEIPT"), "3;");
    EXPECT_ANY_THROW(table.OpenWithSQL("select NOSUCH from RCPT"));
}

TEST_F(RtmTablesTest, DetailQueryFollowsTheMastersRecordThroughASubReport)
{
    TQORRtmTable& master = tables.AddTable("Receipts");
    TQORRtmTable& detail = tables.AddTable("Lines", &master.Pipeline());
    // The master is opened first because :RECEIPT in the detail's SQL takes its value from the
    // master's current record, here receipt 1.
    master.OpenWithSQL("select RECEIPT, PAYER from RCPT order by RECEIPT");
    detail.OpenWithSQL("select CODE, LINEAMT from RLINE where RECEIPT = :RECEIPT order by CODE");
    EXPECT_EQ(rtmTablesTestColumn(detail.Rows(), "CODE"), "FEE;TAX;");  // the master's first record
    detail.SetSkipWhenEmpty(true);

    qortest::TempDir dir;
    const std::string rtm = dir.file("lines.rtm");
    // The outer report names its pipeline by component name, ppDBReceipts, while the child report
    // uses the user name, Lines. Both forms have to resolve in the same registry.
    qortest::writeFile(rtm,
                       "object ppReport: Report\r\n"
                       "  ArchiveFileName = 'Lines'\r\n"
                       "  Tag = 0\r\n"
                       "  DataPipeline = ppDBReceipts\r\n"
                       "  object Detail: DetailBand\r\n"
                       "    Height = 6\r\n"
                       "    object txtPayer: DBText\r\n"
                       "      DataField = 'PAYER'\r\n"
                       "      Width = 40\r\n"
                       "      Height = 5\r\n"
                       "    end\r\n"
                       "    object subLines: SubReport\r\n"
                       "      Left = 50\r\n"
                       "      object LinesReport: ChildReport\r\n"
                       "        DataPipeline = Lines\r\n"
                       "        object LinesDetail: DetailBand\r\n"
                       "          Height = 5\r\n"
                       "          object txtCode: DBText\r\n"
                       "            DataField = 'CODE'\r\n"
                       "            Width = 30\r\n"
                       "            Height = 4\r\n"
                       "          end\r\n"
                       "        end\r\n"
                       "      end\r\n"
                       "    end\r\n"
                       "  end\r\n"
                       "end\r\n");
    TQorReportLayout layout(LoadReportDefinition(rtm), pipelines);
    std::string printed;
    // Collects item texts in print order. Moving the master reruns the detail: receipt 1 gives
    // O'Neil, FEE, TAX, and receipt 3 gives Jones, PERMIT.
    layout.run([&](const ReportPage& page) {
        for (const PageItem& it : page.items) printed += it.text + ";";
    });
    // Smith has no lines: the skipped sub-report prints nothing for him.
    EXPECT_EQ(printed, "O'Neil;FEE;TAX;Smith;Jones;PERMIT;");
}

TEST_F(RtmTablesTest, TablesAreFoundByNameMemoryTablesAreFilledByTheirOwner)
{
    tables.AddTable("ReportLabels");
    TQORRtmTable& memory = tables.AddMemoryTable("Totals");
    EXPECT_EQ(tables.Count(), 2);
    // Lookup ignores case and surrounding blanks. Comparing addresses shows that the table itself
    // is returned and not a copy.
    EXPECT_EQ(&tables.TableByName("reportlabels  "), &tables.Table(0));
    EXPECT_EQ(&tables.TableByName(" TOTALS"), &memory);
    try {
        tables.TableByName("Missing");
        FAIL() << "no exception";
    } catch (const qor::Exception& e) {
        EXPECT_STREQ(e.what(), "Report Table Missing not found");
    }

    EXPECT_EQ(memory.DataSetName(), "memTotals");
    EXPECT_TRUE(memory.Rows().fields().empty());  // closed, no fields until the owner defines them
    EXPECT_THROW(memory.OpenWithSQL("select 1 from RDB$DATABASE"), qor::Exception);
    // Spelled in lower case on purpose: the source calls it CODE, and the copy must still match
    // the two. TOTAL has no counterpart in the source and stays empty, while the source's OTHER
    // has no target and is dropped.
    memory.Rows().addField("code", ReportFieldType::Text);
    memory.Rows().addField("TOTAL", ReportFieldType::Money);
    TQorReportRowSet source;
    source.addField("CODE", ReportFieldType::Text);
    source.addField("OTHER", ReportFieldType::Integer);
    source.appendRow({std::string("A"), int64_t(7)});
    source.appendRow({std::string("B"), int64_t(8)});
    CopyMatchingRows(source, memory.Rows());
    EXPECT_EQ(rtmTablesTestColumn(memory.Rows(), "CODE"), "A;B;");
    EXPECT_EQ(rtmTablesTestColumn(memory.Rows(), "TOTAL"), ";;");

    // Freeing the tables frees their pipelines.
    {
        // A second set of tables on the same registry. When it goes out of scope it must take away
        // its own pipeline and leave the other two, ReportLabels and Totals.
        TQORRtmTables scoped;
        scoped.SetReportModule(&pipelines);
        scoped.AddMemoryTable("Scratch");
        EXPECT_NE(pipelines.find("ppDBScratch"), nullptr);
    }
    EXPECT_EQ(pipelines.find("ppDBScratch"), nullptr);
    EXPECT_EQ(pipelines.count(), 2);
}

}  // namespace
