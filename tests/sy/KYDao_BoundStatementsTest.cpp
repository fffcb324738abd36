// The apply prepares its statements once per table and column set and binds
// the values; the same rows written as literal SQL (what the trace shows and
// what the storage sent before) must store the same bytes. Every written
// table of the suite is filled through both roads with values of every kind
// its columns take, and the two sets of rows are compared column by column.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FbError.h"
#include "FbStatement.h"
#include "FbTestSupport.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYDao_Mutators.h"
#include "KYDao_TableCases.h"
#include "KYDao_TestDb.h"
#include "TestSupport.h"

namespace {

using kydao::ColKind;
using kydao::TableInfo;
using kydao::TTableModel;

constexpr int kBoundRows = 7;  // rows per road and table

// A column as the database declares it.
struct BoundColumnType {
    int type = 0;  // RDB$FIELD_TYPE: 7 smallint, 8 integer, 16 bigint, 27 double, 12 date, 35 timestamp,
                   // 14 char, 37 varchar, 261 blob
    int scale = 0;
    bool nullable = true;
};

// The suite's tables and generators without constraints other than their
// keys, so that any value of a column's type is stored.
class BoundStatementsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        temp_ = std::make_unique<qortest::TempDatabase>("bound.fdb");
        for (const std::string& sql : qortest::ScriptStatements(qortest::readFile(qortest::SchemaScriptPath())))
            if (sql.rfind("create table", 0) == 0 || sql.rfind("create generator", 0) == 0) temp_->execute(sql);
        // The columns later scripts add, without their constraints.
        for (const std::string& path : qortest::LaterColumnScriptPaths())
            for (std::string sql : qortest::ScriptStatements(qortest::readFile(path))) {
                while (sql.rfind("/*", 0) == 0) sql.erase(0, sql.find_first_not_of(" \r\n", sql.find("*/") + 2));
                if (sql.rfind("alter table", 0) == 0 && sql.find(" add constraint ") == std::string::npos)
                    temp_->execute(sql);
            }
        KYDao::SuiteStorage().SetConnectParams(temp_->params());
        KYDao::SuiteStorage().Open();
        ReadColumnTypes();
    }
    static void TearDownTestSuite()
    {
        KYDao::SuiteStorage().Close();
        temp_.reset();
    }
    void TearDown() override
    {
        if (s.Active()) s.CancelUpdates();
        s.Database().setTraceHook({});
    }

    static void ReadColumnTypes()
    {
        fb::Transaction tr(temp_->attachment());
        fb::Statement q(tr);
        q.prepare(
            "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$field_scale, "
            "coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0) from rdb$relation_fields rf join rdb$fields f on "
            "f.rdb$field_name = rf.rdb$field_source where rf.rdb$system_flag = 0");
        for (q.open(); !q.eof(); q.next())
            types_[q[0].asString() + "." + q[1].asString()] = {q[2].asInt32(), q[3].asInt32(), q[4].asInt32() == 0};
        tr.commit();
    }

    static BoundColumnType TypeOf(const TableInfo& info, int column)
    {
        return types_.at(std::string(info.name) + "." + info.column(column).name);
    }

    // Columns whose value the server sets itself at each statement.
    static bool ServerStamped(const kydao::ColumnInfo& c)
    {
        return c.has(kydao::StampInsert) || c.has(kydao::StampUpdate) ||
               kydao::domainInfo(c.writer).literal == kydao::LiteralForm::ServerTime;
    }

    // The n-th value of a column (n counts from the column's own place, so
    // that neighbouring columns take different cases), or a key value that no
    // other row of the table has (`key` counts rows over both roads).
    static void SetValue(TTableModel& row, int column, int n, int key)
    {
        const TableInfo& info = row.Info();
        const kydao::ColumnInfo& c = info.column(column);
        const BoundColumnType type = TypeOf(info, column);
        // A sentinel in a NOT NULL column that writes it as null is refused on
        // both roads alike; leave those out.
        const bool nullOk = type.nullable || !c.has(kydao::NullWrite);
        switch (c.kind) {
            case ColKind::Int16:
            case ColKind::Int32:
            case ColKind::Int64: {
                if (key >= 0) {
                    row.SetColInt(column, 1000 + key);
                    return;
                }
                std::vector<int64_t> values{0, -1, 7, 32767, -32768};
                if (type.type == 8 || type.type == 16) values.insert(values.end(), {2147483647, -2147483646, 123456});
                if (type.type == 16)
                    values.insert(values.end(), {9223372036854775807LL, -9223372036854775807LL, 1000000000000000LL});
                if (type.type == 27) values.insert(values.end(), {2147483647, 123456});
                if (nullOk && type.type != 7) values.push_back(NullInteger);
                row.SetColInt(column, values[static_cast<size_t>(n) % values.size()]);
                return;
            }
            case ColKind::Money: {
                if (key >= 0) {
                    row.SetColMoney(column, qor::Money::fromUnits(key));
                    return;
                }
                const int64_t raws[] = {0, 1001000, -5000, 1, 999999999999999999LL, -123456789012LL, 12345};
                row.SetColMoney(column, qor::Money::fromRaw(raws[n % std::size(raws)]));
                return;
            }
            case ColKind::Float: {
                const double values[] = {0,
                                         1.5,
                                         0.1,
                                         1.0 / 3,
                                         1e-5,
                                         2.5e15,
                                         -7.77e-300,
                                         1e300,
                                         6.02e23,
                                         4.2e-05,
                                         123456789.12345678,
                                         0.000123456789012345678};
                row.SetColNumber(column, key >= 0 ? 40000 + key : values[n % std::size(values)]);
                return;
            }
            case ColKind::Date: {
                if (key >= 0) {
                    row.SetColNumber(column, 40000 + key);
                    return;
                }
                // Day 0, a day, times of day (one a hair below the next
                // second, one below midnight), before day 0, the earliest day.
                std::vector<double> values{0,      45356, 45356.588298611,          45356.999999,
                                           -36524, -1.25, 45356.5 + 0.9996 / 86400, -657434.0 + 0.5};
                if (nullOk) values.push_back(NullDate);
                row.SetColNumber(column, values[static_cast<size_t>(n) % values.size()]);
                return;
            }
            case ColKind::Text:
            case ColKind::Memo: {
                if (key >= 0) {
                    const int width = c.width;
                    char text[16];
                    std::snprintf(text, sizeof text, "K%02d", key);  // sorts in key order
                    row.SetColText(column, width > 0 && width < 3 ? std::string(1, static_cast<char>('A' + key))
                                                                  : std::string(text));
                    return;
                }
                std::vector<std::string> values{
                    "O'Brien",
                    "''",
                    "",
                    "  blank ends  ",
                    "\x80\x8a\x9f\xa0 caf\xe9 \xff",
                    "line\r\nbreak\ttab",
                    "x'); delete from T; --",
                };
                if (c.kind == ColKind::Memo) {
                    std::string memo;
                    for (int i = 0; i < 300; ++i)
                        memo += "Memo line " + std::to_string(i) + ": O'Neil \x93quoted\x94\r\n";
                    values.push_back(memo);
                }
                if (nullOk) values.push_back(NullString);
                row.SetColText(column, values[static_cast<size_t>(n) % values.size()]);
                return;
            }
        }
    }

    // The key number SetValue gave a row (every key column holds the same one).
    static int KeyNumber(const TTableModel& row)
    {
        const int k = row.Info().firstKey();
        const kydao::ColumnInfo& c = row.Info().column(k);
        switch (c.kind) {
            case ColKind::Money:
                return static_cast<int>(row.ColMoney(k).raw() / qor::Money::kScale);
            case ColKind::Date:
            case ColKind::Float:
                return static_cast<int>(row.ColDate(k)) - 40000;
            case ColKind::Text:
            case ColKind::Memo: {
                const std::string& text = row.ColText(k);
                return text.size() == 1 ? text[0] - 'A' : std::stoi(text.substr(1));
            }
            default:
                return static_cast<int>(row.ColInt64(k) - 1000);
        }
    }

    static bool IsKey(const TableInfo& info, int column)
    {
        for (int k : info.keyColumns)
            if (k == column) return true;
        return false;
    }

    // A new row of the table in the working collection, every column set.
    TTableModel* AddRow(const TableInfo& info, int caseNumber, int key)
    {
        TTableModel* row = s.Working(info.id).AddModel();
        for (int c = 0; c < info.columnCount(); ++c) SetValue(*row, c, caseNumber + c, IsKey(info, c) ? key : -1);
        return row;
    }

    // Every stored row of the table, key order, each column as comparable text
    // (the server's bytes: floats by their bits, dates by their day count).
    std::vector<std::vector<std::string>> StoredRows(const TableInfo& info)
    {
        std::string order;
        for (int k : info.keyColumns) order += (order.empty() ? "" : ", ") + info.column(k).sqlName();
        fb::Transaction tr(temp_->attachment());
        fb::Statement q(tr);
        q.prepare(std::string("select * from ") + info.name + " order by " + order);
        std::vector<std::vector<std::string>> rows;
        for (q.open(); !q.eof(); q.next()) {
            std::vector<std::string> row;
            for (unsigned i = 0; i < q.fieldCount(); ++i) {
                const fb::Field f = q.field(i);
                if (f.isNull()) {
                    row.emplace_back("<null>");
                    continue;
                }
                switch (f.type()) {
                    case fb::FieldType::Double:
                    case fb::FieldType::Float: {
                        const double d = f.asDouble();
                        uint64_t bits = 0;
                        std::memcpy(&bits, &d, sizeof bits);
                        row.push_back("f" + std::to_string(bits));
                        break;
                    }
                    case fb::FieldType::Date:
                    case fb::FieldType::Timestamp:
                    case fb::FieldType::Time: {
                        char text[40];
                        std::snprintf(text, sizeof text, "d%.12f", f.asDateTime().days());
                        row.emplace_back(text);
                        break;
                    }
                    default:
                        row.push_back(f.asString());
                }
            }
            rows.push_back(std::move(row));
        }
        tr.commit();
        return rows;
    }

    // The first rows (the bound road's keys sort first) against the last,
    // keys and server stamps left out.
    void ExpectRoadsAgree(const TableInfo& info)
    {
        SCOPED_TRACE(info.name);
        const auto rows = StoredRows(info);
        ASSERT_EQ(rows.size(), static_cast<size_t>(2 * kBoundRows));
        for (int i = 0; i < kBoundRows; ++i)
            for (int c = 0; c < info.columnCount(); ++c) {
                if (IsKey(info, c) || ServerStamped(info.column(c))) continue;
                EXPECT_EQ(rows[i][c], rows[i + kBoundRows][c]) << info.column(c).name << ", row " << i;
            }
    }

    static std::vector<const TableInfo*> WrittenTables()
    {
        std::vector<const TableInfo*> tables;
        for (int id : KYDao::TStorage::ApplyOrder()) {
            const TableInfo& info = *KYDao::TStorage::Tables()[static_cast<size_t>(id)];
            if (!info.keyless()) tables.push_back(&info);
        }
        return tables;
    }

    // Runs a statement as the storage sent it before: literal SQL compiled
    // by the server, in the storage's transaction.
    void SendLiteral(const TableInfo& info, const std::string& sql) { s.Mutator(info.id).ExecuteSql(sql); }

    KYDao::TStorage& s = KYDao::SuiteStorage();
    static inline std::unique_ptr<qortest::TempDatabase> temp_;
    static inline std::map<std::string, BoundColumnType> types_;
};

TEST_F(BoundStatementsTest, EveryTableStoresTheSameBytesBoundAsWrittenAsLiterals)
{
    const auto tables = WrittenTables();
    std::set<std::pair<ColKind, kydao::LiteralForm>> kinds;
    std::vector<std::string> expectedTrace;
    s.BeginUpdates();
    for (const TableInfo* info : tables) {
        for (int c = 0; c < info->columnCount(); ++c)
            kinds.emplace(info->column(c).kind, kydao::domainInfo(info->column(c).writer).literal);
        // The literal road's rows, keys kBoundRows.., sent at once.
        for (int i = 0; i < kBoundRows; ++i) {
            TTableModel* row = AddRow(*info, i, kBoundRows + i);
            SendLiteral(*info, s.Mutator(info->id).BuildInsertSql(*row));
            s.Working(info->id).DeleteModel(row->Index());
        }
        // The bound road's rows, the same values under keys 0..; the trace
        // shows their literal statements.
        for (int i = 0; i < kBoundRows; ++i) {
            TTableModel* row = AddRow(*info, i, i);
            expectedTrace.push_back(s.Mutator(info->id).BuildInsertSql(*row));
        }
    }
    std::vector<std::string> traced;
    std::vector<std::string> otherEvents;
    s.Database().setTraceHook([&](const fb::TraceEvent& e) {
        if (e.kind == fb::TraceKind::Statement)
            traced.push_back(e.text);
        else if (e.kind == fb::TraceKind::Prepare || e.kind == fb::TraceKind::Execute)
            if (e.text.find('?') != std::string::npos) otherEvents.push_back(e.text);
    });
    s.ApplyUpdates();
    s.Database().setTraceHook({});
    EXPECT_EQ(traced, expectedTrace);
    EXPECT_TRUE(otherEvents.empty()) << otherEvents.front();

    // Every kind of column and literal is among them.
    for (auto form : {kydao::LiteralForm::Integer, kydao::LiteralForm::Money, kydao::LiteralForm::Float,
                      kydao::LiteralForm::Date, kydao::LiteralForm::DateTime, kydao::LiteralForm::ServerTime,
                      kydao::LiteralForm::ServerUser, kydao::LiteralForm::Text}) {
        bool found = false;
        for (const auto& k : kinds) found = found || k.second == form;
        EXPECT_TRUE(found) << static_cast<int>(form);
    }
    EXPECT_TRUE(kinds.count({ColKind::Memo, kydao::LiteralForm::Text}));
    EXPECT_TRUE(kinds.count({ColKind::Int16, kydao::LiteralForm::Integer}));
    EXPECT_TRUE(kinds.count({ColKind::Int64, kydao::LiteralForm::Integer}));
    EXPECT_TRUE(kinds.count({ColKind::Date, kydao::LiteralForm::DateTime}));
    for (const TableInfo* info : tables) ExpectRoadsAgree(*info);

    // Updates: every column but the key takes the next case, on both roads.
    s.BeginUpdates();
    for (const TableInfo* info : tables) {
        kydao::TTableEnumerator reader(s, *info, kydao::TTableEnumerator::AllLines(*info));
        while (reader.NextRow()) {
        }
        kydao::TTableModels& working = s.Working(info->id);
        kydao::TTableModels& original = s.Original(info->id);
        ASSERT_EQ(working.Count(), 2 * kBoundRows) << info->name;
        for (int r = 0; r < working.Count(); ++r) {
            TTableModel* row = working.ModelAt(r);
            TTableModel* twin = original.ModelByItemID(row->TwinItemID());
            ASSERT_NE(twin, nullptr);
            const int key = KeyNumber(*row);
            for (int c = 0; c < info->columnCount(); ++c)
                if (!IsKey(*info, c)) SetValue(*row, c, key % kBoundRows + c + 3, -1);
            if (key < kBoundRows) continue;
            SendLiteral(*info, s.Mutator(info->id).BuildUpdateSql(*twin, *row));
            row->CopyValues(*twin);  // nothing left for the apply to write
        }
    }
    s.ApplyUpdates();
    for (const TableInfo* info : tables) ExpectRoadsAgree(*info);
}

// A statement the database refuses fails the apply with the message its
// literal form got: the exception handler turns constraint names into the
// user's texts, and the receipts window renumbers on the duplicate's text.
class BoundRefusalsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db_ = new qortest::SuiteDb(); }
    static void TearDownTestSuite()
    {
        delete db_;
        db_ = nullptr;
    }
    void TearDown() override
    {
        if (s.Active()) s.CancelUpdates();
    }

    // The message of the statement sent as literal SQL, and of the same row
    // applied; empty when it went through.
    std::pair<std::string, std::string> Messages(const std::function<TTableModel*()>& addRow)
    {
        std::string literal;
        std::string bound;
        s.BeginProcedures();
        TTableModel* row = addRow();
        try {
            s.Mutator(row->Info().id).ExecuteSql(s.Mutator(row->Info().id).BuildInsertSql(*row));
        } catch (const fb::Error& e) {
            literal = e.what();
        }
        s.AbandonProcedures(true);
        addRow();
        try {
            s.ApplyUpdates();
        } catch (const fb::Error& e) {
            bound = e.what();
        }
        s.CancelUpdates();
        return {literal, bound};
    }

    KYDao::TStorage& s = KYDao::SuiteStorage();
    static inline qortest::SuiteDb* db_ = nullptr;
};

TEST_F(BoundRefusalsTest, ARefusedStatementFailsWithTheMessageOfItsLiteral)
{
    db_->db().execute("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME) values (1, 'D1')");
    db_->db().execute("insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM) values (1, 1, 5)");
    const struct {
        const char* what;
        std::function<TTableModel*()> addRow;
    } cases[] = {
        {"duplicate key",
         [&] {
             TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
             r->SetCrReceiptId(1);
             r->SetCrDeptId(1);
             return r;
         }},
        {"duplicate in a unique index",
         [&] {
             TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
             r->SetCrReceiptId(2);
             r->SetCrDeptId(1);
             r->SetReceiptNum(5);
             return r;
         }},
        {"missing parent",
         [&] {
             TCustomCrReceiptDetail* d = s.CrReceiptDetailsWorking().AddModel();
             d->SetCrReceiptDetailId(1);
             d->SetCrReceiptId(424242);
             return d;
         }},
        {"negative key refused by its check",
         [&] {
             TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
             r->SetCrReceiptId(3);
             r->SetCrDeptId(-7);
             return r;
         }},
        {"number beyond a 32-bit column",
         [&] {
             TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
             r->SetCrReceiptId(4);
             r->SetCrDeptId(1);
             r->SetColInt(r->Info().columnIndex("RECEIPT_NUM"), 3000000000LL);
             return r;
         }},
        {"number out of the column's range",
         [&] {
             const kydao::TableInfo& info = qortest::FamilyInfo("GL_CHT_ACCOUNT_SUBTYPES");
             TTableModel* row = s.Working(info.id).AddModel();
             row->SetColInt(info.columnIndex("PRIORITY"), 70000);
             return row;
         }},
    };
    for (const auto& c : cases) {
        const auto [literal, bound] = Messages(c.addRow);
        EXPECT_FALSE(literal.empty()) << c.what;
        EXPECT_EQ(literal, bound) << c.what;
    }
}

}  // namespace
