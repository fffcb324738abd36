// A key that no cascade corrects is refused by a named constraint of the
// database: the apply fails whole, with the constraint's name where the
// exception handler looks for it, and the buffered rows stay for a retry.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "FbError.h"
#include "KYDao_CrTestDb.h"
#include "KYDao_Models.h"

namespace {

// The first word of an error message that ends in a constraint suffix, as the
// exception handler picks it (a word in double quotes counts without them).
std::string KeyConstraintsNamedIn(const std::string& message)
{
    std::istringstream words(message);
    for (std::string w; words >> w;) {
        if (w.size() > 1 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
        for (const char* suffix : {"_PK", "_FK", "_CHK", "_U", "_UK"}) {
            const std::string s = suffix;
            if (w.size() > s.size() && w.compare(w.size() - s.size(), s.size(), s) == 0) return w;
        }
    }
    return {};
}

struct KeyRefusalCase {
    const char* what;
    const char* constraint;
    // Counts the rows of the unit of work that reached the database.
    const char* stored;
    int rows;
    // Buffers a new row and one that names its provisional key; answers how
    // to name the row's real key instead, once the failed apply gave it one.
    std::function<std::function<void()>(KYDao::TStorage&)> buffer;
};

const KeyRefusalCase kKeyRefusalCases[] = {
    {"return naming a receipt of the same apply", "CR_RECEIPIG_RECEIPT_RETURNED_FK",
     "select count(*) from CR_RECEIPTS where RECEIPT_NUM in (9101, 9102)", 2,
     [](KYDao::TStorage& s) -> std::function<void()> {
         TCustomCrReceipt* original = s.CrReceiptsWorking().AddModel();
         original->SetReceiptNum(9101);
         TCustomCrReceipt* ret = s.CrReceiptsWorking().AddModel();
         ret->SetReceiptNum(9102);
         ret->SetCrOrigReceiptReturnedId(original->CrReceiptId());
         return [=] { ret->SetCrOrigReceiptReturnedId(original->CrReceiptId()); };
     }},
    {"deposit naming a department of the same apply", "CR_DEPOSITS_CR_DEPT_FK",
     "select (select count(*) from CR_DEPARTMENTS where DEPT_NAME = 'Keys') + "
     "(select count(*) from CR_DEPOSITS where BANK_ACCOUNT_CODE = 'KEYS') from rdb$database",
     2,
     [](KYDao::TStorage& s) -> std::function<void()> {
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
        const std::function<void()> nameTheRealKey = c.buffer(s);
        std::vector<int> counts;
        for (int table = 0; table < static_cast<int>(KYDao::TStorage::Tables().size()); ++table)
            counts.push_back(s.Working(table).Count());

        std::string message;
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
        s.ApplyUpdates();
        EXPECT_EQ(Count(c.stored), c.rows);
    }
}

TEST_F(KeyConstraintsDb, NegativeKeysWrittenPastTheStorageAreRefusedToo)
{
    // The same holds for a statement of the program's own: the database, not
    // the storage, keeps the rule.
    const struct {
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
            ADD_FAILURE() << "stored";
        } catch (const fb::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.constraint), std::string::npos) << e.what();
        }
    }
}

}  // namespace
