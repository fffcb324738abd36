// The list views of the bank-book, shared and system tables (kys_views.sql):
// a database built by the schema scripts has them with the columns their
// families read, and they list the rows of their tables.
#include <gtest/gtest.h>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_TableCases.h"

namespace {

using namespace qortest;

// Checks the views of kys_views.sql against a live database in two ways: their catalog columns
// against the family descriptions, and their rows against models saved through the storage. The
// suite set-up builds the database once and then runs the view script on it, statement by
// statement. Both tests read back through Rows, which opens its own attachment and so sees only
// what has been committed. A test that adds models must therefore apply them before it calls Rows.
class KysViews : public SuiteDbTest {
protected:
    static void SetUpTestSuite()
    {
        SuiteDbTest::SetUpTestSuite();
        for (const std::string& sql :
             ScriptStatements(readFile(std::string(QOR_SOURCE_DIR) + "/src/sy/ddl/schema/kys_views.sql")))
            suiteDb_->db().execute(sql);
    }

    // The rows of a query from a fresh attachment, their fields joined by "|".
    std::vector<std::string> Rows(const std::string& sql)
    {
        fb::Attachment other;
        other.connect(db().params());
        fb::Transaction tr(other);
        tr.start();
        fb::Statement q(tr);
        q.prepare(sql);
        q.open();
        std::vector<std::string> rows;
        for (; !q.eof(); q.next()) {
            std::string row;
            // The parentheses keep the choice of separator apart from the field's text; the first
            // field gets no bar, so a trailing bar means that the last field is empty.
            for (unsigned i = 0; i < q.fieldCount(); ++i) row += (i ? "|" : "") + q.field(i).asString();
            rows.push_back(row);
        }
        q.close();
        tr.commit();
        return rows;
    }
};

TEST_F(KysViews, ViewsHaveTheColumnsTheirFamiliesRead)
{
    for (const char* view : {"BB_LIST_BANKS", "KY_FUND_CYCLE_CODES", "SY_VIEW_TOTAL_FORMULA_NAMES"}) {
        const kydao::TableInfo& info = FamilyInfo(view);
        // System names are blank-padded, hence the trim. The coalesce gives columns without a
        // character length a 0, and ordering by position makes the column order part of the check.
        const std::vector<std::string> cols = Rows(
            "select trim(rf.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$character_length, 0) "
            "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
            "where rf.rdb$relation_name = '" +
            std::string(view) + "' order by rf.rdb$field_position");
        // A mismatch ends the test here, so the loop below cannot index past the end of cols.
        ASSERT_EQ(cols.size(), info.columns.size()) << view;
        for (int i = 0; i < info.columnCount(); ++i) {
            const kydao::ColumnInfo& c = info.column(i);
            std::string expected = std::string(c.name) + "|";
            // Only text columns have their length compared: one named NAME with width 40 must read
            // NAME|37|40.
            if (c.kind == kydao::ColKind::Text)
                expected += "37|" + std::to_string(c.width);
            else if (c.kind == kydao::ColKind::Int64)
                expected += "16|0";
            else
                expected += "8|0";
            EXPECT_EQ(cols[static_cast<size_t>(i)], expected) << view;
        }
    }
}

TEST_F(KysViews, ViewsListTheRowsOfTheirTables)
{
    TCustomBbBank* bank = s.BbBanksWorking().AddModel();
    bank->SetName("Lake Bank");
    bank->SetRoutingNbr("071000013");
    TCustomGlAcyCycle* cycle = s.GlAcyCyclesWorking().AddModel();
    cycle->SetCycleCode("01");
    cycle->SetDescription("July to June");
    for (const char* code : {"100", "900"}) {
        TCustomGlChtFund* fund = s.GlChtFundsWorking().AddModel();
        fund->SetFundCode(code);
        // Fund 100 gets the cycle added above, while 900 gets 09, which has no cycle row. The view
        // must still list fund 900, with an empty description.
        fund->SetCycleCode(code[0] == '1' ? "01" : "09");
    }
    TCustomSyTotalName* total = s.SyTotalNamesWorking().AddModel();
    total->SetTotalName("Gross");
    total->SetTotalNameUpper("GROSS");
    TCustomSyRptFormulaName* formula = s.SyRptFormulaNamesWorking().AddModel();
    // With the 10 characters of " (formula)" appended, the view has to return 60 characters uncut.
    formula->SetFormulaName(std::string(50, 'n'));
    formula->SetFormulaNameUpper(std::string(50, 'N'));
    s.ApplyUpdates();

    EXPECT_EQ(Rows("select * from BB_LIST_BANKS"),
              std::vector<std::string>{std::to_string(Generator("bb_bank_ids")) + "|Lake Bank|071000013"});
    EXPECT_EQ(Rows("select * from KY_FUND_CYCLE_CODES order by FUND_CODE"),
              (std::vector<std::string>{"100|01|July to June", "900|09|"}));
    const std::string totalId = std::to_string(Generator("sy_total_name_ids"));
    const std::string formulaId = std::to_string(Generator("sy_rpt_formula_name_ids"));
    // This query and the next split the view on KIND, so an extra row of either sort fails one of
    // them.
    EXPECT_EQ(Rows("select * from SY_VIEW_TOTAL_FORMULA_NAMES where KIND <> 'formula'"),
              std::vector<std::string>{totalId + "|Gross|Gross (total)|total|GROSS|GROSS (TOTAL)"});
    EXPECT_EQ(Rows("select * from SY_VIEW_TOTAL_FORMULA_NAMES where KIND = 'formula'"),
              std::vector<std::string>{formulaId + "|" + std::string(50, 'n') + "|" + std::string(50, 'n') +
                                       " (formula)|formula|" + std::string(50, 'N') + "|" + std::string(50, 'N') +
                                       " (FORMULA)"});
}

}  // namespace
