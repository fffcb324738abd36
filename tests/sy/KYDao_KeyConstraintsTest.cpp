// A key that no cascade corrects is refused by a named constraint of the
// database: the apply fails whole, with the constraint's name where the
// exception handler looks for it, and the buffered rows stay for a retry.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FbError.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_CrTestDb.h"
#include "KYDao_Models.h"
#include "KYDao_Mutators.h"

namespace {

// The first word of an error message that ends in a constraint suffix, as the
// exception handler picks it (a word in double quotes counts without them).
std::string KeyConstraintsNamedIn(const std::string& message)
{
    // Words are split at whitespace, so a name is recognised when its quotes, if it has them, are
    // the outermost characters of the word. An empty message has no words and falls through to the
    // empty result.
    std::istringstream words(message);
    for (std::string w; words >> w;) {
        // The size test keeps out a lone quote, which would be both the front and the back of the
        // word. "AP_VOUCHERS_BANK_CHK" in quotes is 22 characters and leaves the 20 between them.
        if (w.size() > 1 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
        for (const char* suffix : {"_PK", "_FK", "_CHK", "_U", "_UK"}) {
            const std::string s = suffix;
            // The word must be longer than the suffix: that keeps the subtraction from wrapping
            // below zero and stops a bare "_FK" from counting as a name. The order of the suffixes
            // has no effect, since a match returns the whole word.
            if (w.size() > s.size() && w.compare(w.size() - s.size(), s.size(), s) == 0) return w;
        }
    }
    return {};
}

// One refusal to provoke: buffer fills the working tables, the first apply must fail on constraint
// with stored still counting 0, and after the returned function has run a second apply must bring
// the count to rows.
struct KeyRefusalCase {
    const char* what;
    const char* constraint;
    // Counts the rows of the unit of work that reached the database.
    const char* stored;
    // The voucher case buffers three rows but expects 2, because its stored query leaves the
    // vendor out.
    int rows;
    // Buffers a new row and one that names its provisional key; answers how
    // to name the row's real key instead, once the failed apply gave it one.
    std::function<std::function<void()>(KYDao::TStorage&)> buffer;
};

// The cases run one after another on the same storage and database, so each uses receipt numbers,
// names or codes that its own count can tell from the rows earlier cases left behind.
const KeyRefusalCase kKeyRefusalCases[] = {
    {"return naming a receipt of the same apply", "CR_RECEIPIG_RECEIPT_RETURNED_FK",
     "select count(*) from CR_RECEIPTS where RECEIPT_NUM in (9101, 9102)", 2,
     [](KYDao::TStorage& s) -> std::function<void()> {
         TCustomCrReceipt* original = s.CrReceiptsWorking().AddModel();
         original->SetReceiptNum(9101);
         TCustomCrReceipt* ret = s.CrReceiptsWorking().AddModel();
         ret->SetReceiptNum(9102);
         // This copies the value the key has now, before any apply, so a later change to the
         // original's key does not show in this column by itself.
         ret->SetCrOrigReceiptReturnedId(original->CrReceiptId());
         // The capture copies the two pointers, not the key, so the key is read when the function
         // runs. The rows must therefore still be the same objects in the working table after the
         // failed apply.
         return [=] { ret->SetCrOrigReceiptReturnedId(original->CrReceiptId()); };
     }},
    {"deposit naming a department of the same apply", "CR_DEPOSITS_CR_DEPT_FK",
     "select (select count(*) from CR_DEPARTMENTS where DEPT_NAME = 'Keys') + "
     "(select count(*) from CR_DEPOSITS where BANK_ACCOUNT_CODE = 'KEYS') from rdb$database",
     2,
     [](KYDao::TStorage& s) -> std::function<void()> {
         // The stored query adds both counts into one number through rdb$database, Firebird's
         // one-row system table. If just the department had survived the failed apply, it would
         // give 1 and not 0.
         TCustomCrDepartment* dept = s.CrDepartmentsWorking().AddModel();
         dept->SetDeptName("Keys");
         TCustomCrDeposit* deposit = s.CrDepositsWorking().AddModel();
         deposit->SetBankAccountCode("KEYS");
         deposit->SetCrDeptId(dept->CrDeptId());
         return [=] { deposit->SetCrDeptId(dept->CrDeptId()); };
     }},
    {"receipt naming a payment type of the same apply", "CR_RECEIPTS_CR_PAYMENT_TYPE_CHK",
     "select (select count(*) from CR_PAYMENT_TYPES where PAYMENT_TYPE_CODE = 'KEYS') + "
     "(select count(*) from CR_RECEIPTS where RECEIPT_NUM = 9103) from rdb$database",
     2,
     [](KYDao::TStorage& s) -> std::function<void()> {
         TCustomCrPaymentType* type = s.CrPaymentTypesWorking().AddModel();
         type->SetPaymentTypeCode("KEYS");
         TCustomCrReceipt* receipt = s.CrReceiptsWorking().AddModel();
         receipt->SetReceiptNum(9103);
         receipt->SetCrPaymentTypeId(type->CrPaymentTypeId());
         return [=] { receipt->SetCrPaymentTypeId(type->CrPaymentTypeId()); };
     }},
    {"voucher naming a bank of the same apply", "AP_VOUCHERS_BANK_CHK",
     "select (select count(*) from BB_BANKS where NAME = 'Keys') + "
     "(select count(*) from AP_VOUCHERS where INVOICE_NBR = 'KEYS') from rdb$database",
     2,
     [](KYDao::TStorage& s) -> std::function<void()> {
         TCustomBbBank* bank = s.BbBanksWorking().AddModel();
         bank->SetName("Keys");
         // The voucher also names a vendor buffered in the same apply, but the returned function
         // sets the bank alone. The retry thus relies on the storage to have put the vendor's real
         // key into the voucher.
         TCustomApVendor* vendor = s.ApVendorsWorking().AddModel();
         vendor->SetOrderName("KEYS");
         TCustomApVoucher* voucher = s.ApVouchersWorking().AddModel();
         voucher->SetVendorId(vendor->VendorId());
         voucher->SetInvoiceNbr("KEYS");
         voucher->SetBankId(bank->BankId());
         return [=] { voucher->SetBankId(bank->BankId()); };
     }},
};

class KeyConstraintsDb : public qortest::CrDbTest {};

TEST_F(KeyConstraintsDb, AKeyNoCascadeCorrectsIsRefusedByNameAndTheRowsStayForARetry)
{
    for (const KeyRefusalCase& c : kKeyRefusalCases) {
        SCOPED_TRACE(c.what);
        // The rows are buffered before the counts are taken, so the counts include them and a row
        // dropped by the failed apply would show up.
        const std::function<void()> nameTheRealKey = c.buffer(s);
        std::vector<int> counts;
        for (int table = 0; table < static_cast<int>(KYDao::TStorage::Tables().size()); ++table)
            counts.push_back(s.Working(table).Count());

        std::string message;
        // An apply that wrongly succeeds needs no check of its own here: message stays empty, no
        // name is found in it, and the comparison below fails.
        try {
            s.ApplyUpdates();
        } catch (const fb::Error& e) {
            message = e.what();
        }
        EXPECT_EQ(KeyConstraintsNamedIn(message), c.constraint) << message;
        EXPECT_EQ(Count(c.stored), 0) << "the apply is rolled back whole";
        for (int table = 0; table < static_cast<int>(counts.size()); ++table)
            EXPECT_EQ(s.Working(table).Count(), counts[static_cast<size_t>(table)]) << table;

        nameTheRealKey();
        // This call stands outside any try block, so a second refusal ends the test. Later cases
        // share the storage and would otherwise run into the same uncorrected row.
        s.ApplyUpdates();
        EXPECT_EQ(Count(c.stored), c.rows);
    }
}

TEST_F(KeyConstraintsDb, NegativeKeysWrittenPastTheStorageAreRefusedToo)
{
    // The same holds for a statement of the program's own: the database, not
    // the storage, keeps the rule.
    const struct {
        // The row's own key is positive in each statement, so the negative value in the other
        // column is what the database has to refuse.
        const char* sql;
        const char* constraint;
    } cases[] = {
        {"insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID) values (9201, 9201, -3)",
         "CR_RECEIPTS_CR_DEPT_CHK"},
        {"insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID) "
         "values (9201, -1, 0)",
         "CR_RCPTDTL_RECEIPT_FK"},
        {"insert into PR_W2S (PR_W2_ID, ORIGINAL_W2_ID) values (9201, -1)", "PR_W2S_ORIGINAL_W2_FK"},
        {"insert into PR_W2S (PR_W2_ID, W2_YEAR) values (9202, -2025)", "PR_W2S_W2_YEAR_CHK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            Exec(c.sql);
            // ADD_FAILURE records the failure without leaving the loop, so the remaining
            // statements are still tried.
            ADD_FAILURE() << "stored";
        } catch (const fb::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.constraint), std::string::npos) << e.what();
        }
    }
}

// The key columns where 0 means none, read from the database: each one's
// CHECK, and the single-column foreign keys a row of its table must satisfy.
class KeyConstraintsSentinelRows {
public:
    struct Checked {
        std::string table, column, constraint;
    };

    // Both catalogue queries run in one transaction of the constructor's own, which is finished
    // before a test opens another on the same attachment. The first fills checked, the second
    // parents_.
    explicit KeyConstraintsSentinelRows(KYDao::TStorage& storage, fb::Attachment& attachment)
        : storage_(storage), attachment_(attachment)
    {
        fb::Transaction tr(attachment_);
        tr.start();
        auto read = [&](const std::string& sql, const std::function<void(fb::Statement&)>& row) {
            fb::Statement q(tr);
            q.prepare(sql);
            q.open();
            for (; !q.eof(); q.next()) row(q);
            q.close();
        };
        // The catalogue pads names with blanks, so they are trimmed to match the names in the
        // table descriptions. Firebird keeps a CHECK as an insert and an update trigger; trigger
        // type 1 picks the insert one, so a constraint is not listed twice.
        read("select trim(rc.rdb$relation_name), trim(rc.rdb$constraint_name), "
             "cast(t.rdb$trigger_source as varchar(2000)) from rdb$relation_constraints rc "
             "join rdb$check_constraints cc on cc.rdb$constraint_name = rc.rdb$constraint_name "
             "join rdb$triggers t on t.rdb$trigger_name = cc.rdb$trigger_name "
             "where rc.rdb$constraint_type = 'CHECK' and t.rdb$trigger_type = 1 order by 1, 2",
             [&](fb::Statement& q) {
                 const std::string source = q.field(2u).asString();
                 const size_t open = source.find("check (");
                 const size_t test = source.find(" >= 0");
                 if (open == std::string::npos || test == std::string::npos || test < open) return;
                 // The column name is what stands between the two markers. For "check (CR_DEPT_ID
                 // >= 0)" open is 0 and test is 17, so 10 characters are taken from position 7.
                 // Sources without both markers in this order were skipped above.
                 checked.push_back({q.field(0u).asString(), source.substr(open + 7, test - open - 7),
                                    q.field(1u).asString()});
             });
        // The count of index segments leaves out composite keys, whose columns could not be
        // satisfied one at a time. What remains maps a table and column to the parent table.
        read("select trim(fk.rdb$relation_name), trim(fs.rdb$field_name), trim(pk.rdb$relation_name) "
             "from rdb$relation_constraints fk "
             "join rdb$ref_constraints rf on rf.rdb$constraint_name = fk.rdb$constraint_name "
             "join rdb$relation_constraints pk on pk.rdb$constraint_name = rf.rdb$const_name_uq "
             "join rdb$index_segments fs on fs.rdb$index_name = fk.rdb$index_name "
             "where fk.rdb$constraint_type = 'FOREIGN KEY' "
             "and (select count(*) from rdb$index_segments n where n.rdb$index_name = fk.rdb$index_name) = 1",
             [&](fb::Statement& q) { parents_[{q.field(0u).asString(), q.field(1u).asString()}] = q.field(2u).asString(); });
        tr.commit();
    }

    // Inserts, with the table's own INSERT, a row whose checked column holds
    // `value` and whose other key columns hold real keys (parents inserted
    // first); the rows go with the transaction.
    void Insert(fb::Transaction& tr, const std::string& table, const std::string& column, int64_t value)
    {
        // The checked column is passed as the one to skip, so no parent key or 0 is put there
        // before value is set. Any parents are already inserted when this returns.
        kydao::TTableModel& row = NewRow(tr, table, column);
        row.SetColInt(row.Info().columnIndex(column), value);
        Write(tr, row);
    }

    // The column also has a foreign key: it names a real row (category 0
    // of the customers is one), never the sentinel.
    bool HasForeignKey(const std::string& table, const std::string& column) const
    {
        return parents_.count({table, column}) > 0;
    }

    std::vector<Checked> checked;

private:
    const kydao::TableInfo& InfoOf(const std::string& table)
    {
        for (const kydao::TableInfo* info : KYDao::TStorage::Tables())
            if (info->name == table) return *info;
        // This is not an fb::Error, so the test's catch does not mistake it for a refusal by the
        // database.
        throw std::runtime_error("no table " + table);
    }

    // Builds a row that should be refused for nothing but the skipped column: defaults first, then
    // a fresh key, then the references. A parent may need parents itself, so this and InsertParent
    // call each other.
    kydao::TTableModel& NewRow(fb::Transaction& tr, const std::string& table, const std::string& skip = {})
    {
        const kydao::TableInfo& info = InfoOf(table);
        // rows_ owns the models through pointers, so the reference below stays valid when a nested
        // InsertParent makes the vector grow.
        rows_.push_back(info.defaultClass->Create());
        auto& row = static_cast<kydao::TTableModel&>(*rows_.back());
        row.SetDefaults();
        // The counter is never set back, so parents and children differ in key even across
        // rolled-back transactions. The first row gets 7001, or "K7001" in a text key column.
        const int key = ++lastKey_;
        for (int k : info.keyColumns) {
            const kydao::ColumnInfo& c = info.column(k);
            if (c.isText())
                row.SetColText(k, "K" + std::to_string(key));
            else if (c.kind == kydao::ColKind::Money)
                row.SetColMoney(k, qor::Money::fromUnits(key));
            else if (c.isInteger())
                row.SetColInt(k, key);
            else
                row.SetColNumber(k, key);
        }
        // This pass comes after the keys are set because a key column may also be a foreign key,
        // and then the parent's key has to replace the generated number.
        for (int i = 0; i < info.columnCount(); ++i) {
            const kydao::ColumnInfo& c = info.column(i);
            if (!c.isInteger() || c.name == skip) continue;
            const auto parent = parents_.find({table, c.name});
            // A nullable reference outside the key is left empty, which saves a parent row. A
            // required one gets a newly inserted parent, except when the table refers to itself,
            // where following it would recurse without end.
            if (parent != parents_.end()) {
                if (c.has(kydao::NullWrite) && !IsKey(info, i))
                    row.SetColInt(i, NullInteger);
                else if (parent->second != table)
                    row.SetColInt(i, InsertParent(tr, parent->second));
            } else if (IsChecked(table, c.name)) {
                // 0 passes a ">= 0" test, so the other checked columns cannot cause the refusal
                // that the test puts down to the skipped one.
                row.SetColInt(i, 0);
            }
        }
        return row;
    }

    int64_t InsertParent(fb::Transaction& tr, const std::string& table)
    {
        kydao::TTableModel& row = NewRow(tr, table);
        // The parent is written before its key is handed back, so the child's INSERT finds it in
        // the same transaction.
        Write(tr, row);
        return row.KeyInt();
    }

    void Write(fb::Transaction& tr, const kydao::TTableModel& row)
    {
        attachment_.executeImmediate(tr, storage_.Mutator(row.Info().id).BuildInsertSql(row));
    }

    static bool IsKey(const kydao::TableInfo& info, int column)
    {
        for (int k : info.keyColumns)
            if (k == column) return true;
        return false;
    }
    bool IsChecked(const std::string& table, const std::string& column) const
    {
        for (const Checked& c : checked)
            if (c.table == table && c.column == column) return true;
        return false;
    }

    // Both references are borrowed, so the storage and the attachment must outlive this object.
    KYDao::TStorage& storage_;
    fb::Attachment& attachment_;
    std::map<std::pair<std::string, std::string>, std::string> parents_;
    std::vector<std::unique_ptr<TCustomModel>> rows_;
    int lastKey_ = 7000;
};

// A column without a null rule stores the null-integer sentinel as a number:
// every key column whose CHECK lets 0 mean none takes it, saved by its
// table's own INSERT, while a provisional key is still refused by name.
TEST_F(KeyConstraintsDb, EveryKeyCheckTakesTheNullSentinelAndRefusesAProvisionalKey)
{
    fb::Attachment& attachment = db().db().attachment();
    KeyConstraintsSentinelRows rows(s, attachment);
    // Without this floor, a catalogue query or a source text that no longer matched would leave
    // the list empty and the loop would pass having tested nothing.
    ASSERT_GT(rows.checked.size(), 100u);
    for (const KeyConstraintsSentinelRows::Checked& c : rows.checked) {
        if (rows.HasForeignKey(c.table, c.column)) continue;
        SCOPED_TRACE(c.table + "." + c.column);
        // Each value gets a transaction of its own, so a refused insert and its parent rows cannot
        // affect the next try.
        for (const int64_t value : {int64_t{NullInteger}, int64_t{-1}}) {
            fb::Transaction tr(attachment);
            tr.start();
            std::string refusal;
            try {
                rows.Insert(tr, c.table, c.column, value);
            } catch (const fb::Error& e) {
                refusal = e.what();
            }
            // The rollback is reached whether the insert was refused or not, and takes the parent
            // rows with it.
            tr.rollback();
            if (value == NullInteger) {
                EXPECT_EQ(refusal, "");
            } else {
                // An accepted -1 leaves refusal empty, which names no constraint and so fails
                // here.
                EXPECT_EQ(KeyConstraintsNamedIn(refusal), c.constraint) << refusal;
            }
        }
    }
}

}  // namespace
