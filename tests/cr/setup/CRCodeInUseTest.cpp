// A code that stored rows still name is not deleted: every code table's
// delete, through the rules of the window's list and through the edit rules
// of the chosen row, refuses it before the delete question, naming what uses
// it; a code nothing names still deletes after the question. One row per
// code table, on one database where receipt 1 of department 7 uses a code of
// each table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BBBankBusinessRules.h"
#include "BBBanks.h"
#include "BBBanksToolFrm.h"
#include "CRCodeTableLists.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListRows.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRReasonCodeBusinessRules.h"
#include "CRReportingCatBusinessRules.h"
#include "CRSummaryCodes.h"
#include "CRTransactionCodeLists.h"
#include "CrCodesTestDb.h"
#include "QorBusinessRules.h"
#include "QorDialogs.h"
#include "QorExceptions.h"

namespace {

// Checks that a code still named by stored rows cannot be deleted, while an unused one can. SetUp
// builds a single set of rows in which receipt 1 and its details, the deposit, the quick code and
// the transaction code line point at chosen keys. The test walks a table of cases, one per code
// table, and deleteRow carries out each delete through either the list rules or the edit rules and
// returns the error text. The cases share the database and run in order, so what one deletes is
// gone for those after it.
class CrCodeInUse : public crtest::CrCodesDbTest {
protected:
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        RegisterCrDepartmentClass(storage);
        RegisterCrPaymentTypeClasses(storage);
        RegisterCrReasonCodeClass(storage);
        RegisterCrReportingCatClass(storage);
        RegisterCrQuickCodeClasses(storage);
        CrCodesDbTest::SetUp();
        // Department 7 is the one that gets rows of its own below; nothing names department 8, so
        // it can be deleted.
        for (const char* name : {"(7, 'Parks', 'PARKS')", "(8, 'Library', 'LIBRARY')"})
            Exec(std::string("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER) values ") + name);
        // Each pass adds a payment type, reporting category, reason code, summary code and
        // transaction code under the same key. The rows below refer to 50, while 51 stays an
        // unused twin that differs only in not being named.
        for (int key : {50, 51}) {
            const std::string k = std::to_string(key);
            Exec(
                "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, "
                "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID, ACTIVE_YN) values (" +
                k + ", 'PT" + k + "', 'Payment " + k + "', 'PT" + k + "', 1, 'y')");
            Exec(
                "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
                "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (" +
                k + ", 'RC" + k + "', 'Category " + k + "', 'RC" + k + "', 'y')");
            Exec(
                "insert into CR_REASON_CODES (CR_REASON_CODE_ID, REASON_CODE_NAME, REASON_CODE_TYPE, "
                "REASON_CODE_NAME_UPPER, ACTIVE_YN) values (" +
                k + ", 'Reason " + k + "', 'bc', 'REASON " + k + "', 'y')");
            AddSummaryCode(key, "SC" + k, "GEN", "100-000-10100.000", "100-000-40000.000");
            // These two belong to department 5, so transaction code 52 below is the only one that
            // ties department 7 to this table.
            Exec(
                "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
                "TRANS_DESCR, TRANS_CODE_UPPER, ACTIVE_YN) values (" +
                k + ", 5, 3, 'TC" + k + "', 'Code " + k + "', 'TC" + k + "', 'y')");
        }
        // Department 7: a transaction code, a summary code and a quick code of
        // its own, a receipt and a deposit.
        Exec(
            "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
            "TRANS_DESCR, TRANS_CODE_UPPER, ACTIVE_YN) values (52, 7, 3, 'PARK', 'Park rental', 'PARK', 'y')");
        // The last argument places this summary code in department 7; the calls for 50 and 51
        // leave it out.
        AddSummaryCode(52, "PARKS", "GEN", "100-000-10100.000", "100-000-40000.000", 7);
        Exec(
            "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, QUICK_CODE_DESCR_UPPER, "
            "ACTIVE_YN) values (60, 7, 'Summer', 'SUMMER', 'y')");
        // This line makes transaction code 50 used by a quick code. Quick code 60 is itself named
        // by nothing and is deleted in the last case.
        Exec(
            "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, CR_TRANSACTION_CODE_ID) "
            "values (1, 60, 50)");
        Exec(
            "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, QUICK_CODE_DESCR_UPPER, "
            "ACTIVE_YN) values (61, 5, 'Winter', 'WINTER', 'y')");
        // Start of the chain that uses the codes: the receipt names department 7 and payment type
        // 50, its detail names transaction code 50, and the distribution of that detail names
        // summary code 50 and reporting category 50.
        Exec(
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, CR_PAYMENT_TYPE_ID, AMOUNT_DUE) "
            "values (1, 1, 7, 50, 25)");
        Exec(
            "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, AMOUNT) "
            "values (1, 1, 50, 25)");
        Exec(
            "insert into CR_RECEIPT_DETAIL_DISTS (CR_RECEIPT_DETAIL_DIST_ID, CR_RECEIPT_DETAIL_ID, CR_SUMMARY_ID, "
            "CR_REPORTING_CAT_ID, AMOUNT) values (1, 1, 50, 50, 25)");
        // Ties the receipt to bank 1 through its account GEN; the deposit below names the same
        // account.
        Exec(
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (1, 1, 1, 'GEN', 25)");
        Exec(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS, CR_DEPT_ID) values (1, 1, "
            "'GEN', 'd', 7)");
        // A transaction code's own line names a summary code and a category.
        Exec(
            "insert into CR_TRANSACTION_CODE_DETAILS (CR_TRANSACTION_CODE_DETAIL_ID, CR_TRANSACTION_CODE_ID, "
            "CR_REPORTING_CAT_ID, CR_SUMMARY_ID, DESCR, AMT_PCT) values (1, 52, 50, 50, 'Rental', 0)");
        // Bank 2 holds one account that nothing names.
        Exec("insert into BB_BANKS (BANK_ID, NAME) values (2, 'Lakeside Credit Union')");
        // An account of its own does not count as a use of the bank. Bank 2 must delete even
        // though this row belongs to it.
        Exec(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN) values (2, 'SPARE', '100', '000', '10100', '000', 'y')");
    }

    // One code table: its list, its table and its bound service; a key
    // that stored rows name with the refusal, and a key that deletes.
    struct Case {
        const char* name;
        TCRCodeTable member;
        const char* listKey;  // in the list view
        const char* order;
        const char* table;
        const char* tableKey;
        // Builds the service only once a search exists, because deleteRow makes a new search for
        // each delete.
        std::function<std::unique_ptr<TCRListFromListViewService>(TQORSearch*)> boundService;
        int32_t used;  // 0: nothing stored names a row of this table
        // Compared as a whole with the error text, so a change of wording in the rules has to be
        // made here too.
        std::string refusal;
        int32_t unused;
    };
    // The list row with the key, then the delete through the list rules
    // (edit false) or the edit rules of the window's bound service; the
    // error it raised, empty when none.
    std::string deleteRow(const Case& c, int32_t key, bool edit);
    // Counts with SQL in the table itself, so it shows what is stored and not what the list still
    // holds.
    int rowsWithKey(const Case& c, int32_t key)
    {
        return std::stoi(Value("select count(*) from " + std::string(c.table) + " where " + c.tableKey + " = " +
                               std::to_string(key)));
    }
};

// Returns the error text, or an empty string when the delete went through. The search is declared
// before the service and the rules built on it, and is therefore destroyed after them.
std::string CrCodeInUse::deleteRow(const Case& c, int32_t key, bool edit)
{
    TCRListSearch search(CrCodeTableList(c.member));
    search.ApplyFilter(std::string(c.listKey) + " = " + std::to_string(key), c.order);
    // This text equals neither a refusal nor the empty string of a success, so a row the list
    // cannot find fails the case in both directions.
    if (search.PageCount() != 1) return "no list row";
    TCustomModel* row = search.Page()->ModelAt(0);
    std::unique_ptr<TCRListFromListViewService> service = c.boundService(&search);
    std::unique_ptr<TQORCustomBusinessRules> rules =
        edit ? service->RulesForModel(row) : CrCodeTableList(c.member).ListRules(row);
    // As the windows do: the rules' questions go to the user.
    rules->OnQuestion = [](TQORCustomBusinessRules&, const std::string& text, TMsgDlgButtons buttons, int& answer) {
        // The call ends at the scripted presenter, which records the text and gives the queued
        // answer. That record is how the test tells whether the question was asked.
        answer = ShowMsgDialog(text, TMsgDlgType::mtConfirmation, buttons);
    };
    try {
        // Inside the try block, so rules of an unexpected type also end up as a returned error
        // text, through the failed cast.
        dynamic_cast<TQORBusinessRules&>(*rules).DeleteData();
        // The delete has to be applied before rowsWithKey can see it in the table. An error raised
        // only while applying is caught in the same way.
        storage.ApplyUpdates();
    } catch (const std::exception& e) {
        // Drops what the failed delete may have left pending, since the next delete uses the same
        // storage and its apply would carry it along.
        storage.CancelUpdates();
        return e.what();
    }
    return {};
}

template <class Service>
std::function<std::unique_ptr<TCRListFromListViewService>(TQORSearch*)> bound()
{
    // Wraps the construction of one service type in a common signature, so that cases with
    // different services fit in one array.
    return [](TQORSearch* search) { return std::make_unique<Service>(search); };
}

TEST_F(CrCodeInUse, ACodeThatStoredRowsNameIsRefusedBeforeTheQuestionAndAnUnusedOneDeletes)
{
    // A used key of 0 skips the refusal part, and its refusal text stays empty. For bank 1 it is
    // the accounts that are named, not the bank alone, which is why its message speaks of
    // accounts.
    const Case cases[] = {
        {"transaction code", TCRCodeTable::ctTransactionCodes, "CR_TRANSACTION_CODE_ID", "TRANS_CODE_UPPER",
         "CR_TRANSACTION_CODES", "CR_TRANSACTION_CODE_ID", bound<TCRListTransactionCodeFromListViewService>(), 50,
         "This transaction code is used by receipts and quick codes and may not be deleted.  Make it inactive "
         "instead.",
         51},
        {"payment method", TCRCodeTable::ctPaymentTypes, "CR_PAYMENT_TYPE_ID", "PAYMENT_TYPE_CODE_UPPER",
         "CR_PAYMENT_TYPES", "CR_PAYMENT_TYPE_ID", bound<TCRListPaymentTypeFromListViewService>(), 50,
         kCrPaymentTypeInUse, 51},
        {"department", TCRCodeTable::ctDepartments, "CR_DEPT_ID", "DEP_NAME_UPPER", "CR_DEPARTMENTS", "CR_DEPT_ID",
         bound<TCRListDepartmentFromListViewService>(), 7,
         "This department is used by receipts, deposits, transaction codes, quick codes and summary codes and may "
         "not be deleted.  Make it inactive instead.",
         8},
        {"summary code", TCRCodeTable::ctSummaryCodes, "CR_SUMMARY_ID", "SUMMARY_CODE_UPPER", "CR_SUMMARY_CODES",
         "CR_SUMMARY_ID", bound<TCRListSummaryCodeFromListViewService>(), 50,
         "This summary code is used by receipts and transaction codes and may not be deleted.  Make it inactive "
         "instead.",
         51},
        {"reporting category", TCRCodeTable::ctReportingCats, "CR_REPORTING_CAT_ID", "REPORTING_CAT_CODE_UPPER",
         "CR_REPORTING_CATS", "CR_REPORTING_CAT_ID", bound<TCRListReportingCatFromListViewService>(), 50,
         "This reporting category is used by receipts and transaction codes and may not be deleted.  Make it "
         "inactive instead.",
         51},
        {"bank", TCRCodeTable::ctBanks, "BANK_ID", "NAME", "BB_BANKS", "BANK_ID",
         bound<TBbListBankFromListViewService>(), 1,
         "This bank's accounts are used by receipts, deposits and summary codes, so the bank may not be deleted.  "
         "Make its accounts inactive instead.",
         2},
        // Nothing stored names a reason code or a quick code: a quick code
        // with a line deletes with it.
        {"reason code", TCRCodeTable::ctReasonCodes, "CR_REASON_CODE_ID", "REASON_CODE_NAME_UPPER", "CR_REASON_CODES",
         "CR_REASON_CODE_ID", bound<TCRListReasonCodeFromListViewService>(), 0, "", 50},
        {"quick code", TCRCodeTable::ctQuickCodes, "CR_QUICK_CODE_ID", "QUICK_CODE_DESCR_UPPER", "CR_QUICK_CODES",
         "CR_QUICK_CODE_ID", bound<TCRListQuickCodeFromListViewService>(), 0, "", 60},
    };
    // The quick code case must stay behind those for transaction codes and departments. Deleting
    // quick code 60 removes the line that names transaction code 50 and the only quick code of
    // department 7, both of which the refusals above mention.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.used) {
            // Both ways of deleting have to refuse with the same text. The row must survive the
            // first attempt for the second to find it in the list.
            for (bool edit : {false, true}) {
                SCOPED_TRACE(edit ? "the edit rules" : "the list rules");
                EXPECT_EQ(deleteRow(c, c.used, edit), c.refusal);
                // No answer is queued for this part, as the refusal has to come before anything is
                // asked.
                EXPECT_TRUE(presenter.Messages.empty()) << "refused before the question";
                // Emptied even after a failure, so that one stray question is not reported again
                // in the next pass.
                presenter.Messages.clear();
                EXPECT_EQ(rowsWithKey(c, c.used), 1);
            }
        }
        // One answer for one delete: the unused row can go only once, so this part runs through
        // the edit rules alone.
        presenter.QueueAnswer(mrYes);
        EXPECT_EQ(deleteRow(c, c.unused, true), "");
        // Stops the test when the question is missing, because the next line reads the first
        // message.
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, kCrDeleteRecordsQuestion);
        // The next case starts by expecting no messages, or exactly one after its own delete.
        presenter.Messages.clear();
        EXPECT_EQ(rowsWithKey(c, c.unused), 0);
    }
    // The receipt still finds every code it names.
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS r join CR_DEPARTMENTS d on d.CR_DEPT_ID = r.CR_DEPT_ID join "
                    "CR_PAYMENT_TYPES p on p.CR_PAYMENT_TYPE_ID = r.CR_PAYMENT_TYPE_ID join CR_RECEIPT_DETAILS l on "
                    "l.CR_RECEIPT_ID = r.CR_RECEIPT_ID join CR_TRANSACTION_CODES t on t.CR_TRANSACTION_CODE_ID = "
                    "l.CR_TRANSACTION_CODE_ID join CR_RECEIPT_DETAIL_DISTS s on s.CR_RECEIPT_DETAIL_ID = "
                    "l.CR_RECEIPT_DETAIL_ID join CR_SUMMARY_CODES c on c.CR_SUMMARY_ID = s.CR_SUMMARY_ID join "
                    "CR_REPORTING_CATS g on g.CR_REPORTING_CAT_ID = s.CR_REPORTING_CAT_ID join BB_BANK_ACCOUNTS b "
                    "on b.BANK_ID = 1 and b.BANK_ACCOUNT_CODE = 'GEN'"),
              "1");
    // The only detail line belonged to quick code 60, so the table must be empty once that code is
    // deleted.
    EXPECT_EQ(Value("select count(*) from CR_QUICK_CODE_DETAILS"), "0") << "the deleted quick code's line went with it";
}

}  // namespace
