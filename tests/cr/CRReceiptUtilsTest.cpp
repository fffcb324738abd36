// Receipt numbering against a real database (stored numbers, pending
// receipts of the working collection, the department's next number) and the
// shown forms of receipt numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CROptionBusinessRules.h"
#include "CRReceiptUtils.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"
#include "QorExceptions.h"
#include "QorConversions.h"

namespace {

using crtest::CrReceiptsDbTest;

// Checks the numbering code against three sources at once: stored receipts, receipts still
// buffered in the storage, and the department's NEXT_RCPT_NUM. StoreNumber writes rows by direct
// SQL, past the storage's working collections, while NewReceipt adds pending ones. A taken number
// is itself a pending change of the department, so a test cancels it before the next case or
// applies it before reading the table. The last two tests leave numbering and run tables of cases
// over the required preferences and the starting status.
class CrReceiptNumbering : public CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        // The base goes first because the update below needs department 5 to exist; an update that
        // matches no row would change nothing and raise no error.
        CrReceiptsDbTest::SetUp();
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'A', NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
    }
    // The caller picks the receipt key, and the callers here pass a different one for each row of
    // a test. The status is fixed at 2.
    void StoreNumber(int id, int number, int dept = 5)
    {
        Exec("insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID) values (" +
             std::to_string(id) + ", " + std::to_string(dept) + ", " + std::to_string(number) + ", 2)");
    }
};

TEST_F(CrReceiptNumbering, SkipsEveryUsedNumberAndMovesTheDepartmentOn)
{
    struct Case {
        const char* what;
        std::vector<int> stored;     // numbers of department 5 in the database
        std::vector<int> otherDept;  // the same numbers in department 6
        int pending;                 // a new receipt of the working collection (0: none)
        int expected;
    };
    // The search starts at the department's next number and stops at the first free one, not after
    // the highest. With 100 and 102 stored it finds 100 used and returns 101. In the last case 100
    // is stored and 101 is only pending, so both are passed over and 102 comes back.
    const Case cases[] = {
        {"nothing used", {}, {}, 0, 100},
        {"100 and 101 stored", {100, 101}, {}, 0, 102},
        {"a gap is taken", {100, 102}, {}, 0, 101},
        {"numbers below the next one are ignored", {50, 99}, {}, 0, 100},
        {"another department's numbers are free", {}, {100, 101}, 0, 100},
        {"a pending receipt holds its number", {100}, {}, 101, 102},
    };
    int id = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from CR_RECEIPTS");
        Exec("update CR_DEPARTMENTS set NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
        for (int n : c.stored) StoreNumber(++id, n);
        for (int n : c.otherDept) StoreNumber(++id, n, 6);
        if (c.pending) NewReceipt().SetReceiptNum(c.pending);
        EXPECT_EQ(c.expected, TCrReceiptUtils::TakeNextReceiptNumber(5));
        // Drops the pending receipt and the number just taken. Otherwise the third case could
        // start from 103, left behind by the second, and miss the gap at 101.
        storage.CancelUpdates();
    }
}

TEST_F(CrReceiptNumbering, EveryCallTakesANumberAndTheApplyStoresTheNextOne)
{
    StoreNumber(1, 100);
    StoreNumber(2, 101);
    EXPECT_EQ(102, TCrReceiptUtils::TakeNextReceiptNumber(5));
    // No receipt was given 102 in between, so this 103 shows that the first call itself moved the
    // department on, before anything was applied.
    EXPECT_EQ(103, TCrReceiptUtils::TakeNextReceiptNumber(5));
    // Department 0 means no department: the call returns 0 and takes nothing, so the number stored
    // below is still 104.
    EXPECT_EQ(0, TCrReceiptUtils::TakeNextReceiptNumber(0));
    storage.ApplyUpdates();
    EXPECT_EQ("104", Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"));
}

// A run (an import) reads each department's numbers once, at its first
// receipt, and then takes them in order around the used ones, as one call
// after another would.
TEST_F(CrReceiptNumbering, ARunTakesEachDepartmentsNumbersInOrderAroundTheUsedOnes)
{
    Exec("update CR_DEPARTMENTS set NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 6");
    StoreNumber(9001, 101);
    StoreNumber(9002, 103);
    StoreNumber(9003, 100, 6);
    NewReceipt().SetReceiptNum(104);
    TCrReceiptNumbering run;
    std::vector<int> taken;
    // Department 5 takes 100, passes the stored 101 to 102, then passes the stored 103 and the
    // pending 104 to 105, and ends with 106. Department 6 keeps its own count: 100 is stored
    // there, so it takes 101 and 102. The 0 in the middle disturbs neither.
    for (int dept : {5, 5, 6, 5, 0, 6, 5}) taken.push_back(run.Take(dept));
    EXPECT_EQ(taken, (std::vector<int>{100, 102, 101, 105, 0, 102, 106}));
    // A department that does not exist is an error, unlike department 0. The failed call leaves
    // the earlier takes in place, as the numbers applied next show.
    EXPECT_THROW(run.Take(99), qor::Exception);
    storage.ApplyUpdates();
    EXPECT_EQ("107|103", Value("select list(NEXT_RCPT_NUM, '|') from (select NEXT_RCPT_NUM from CR_DEPARTMENTS "
                               "where CR_DEPT_ID in (5, 6) order by CR_DEPT_ID)"));
}

TEST_F(CrReceiptNumbering, NumberTexts)
{
    Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'B' where CR_DEPT_ID = 6");
    EXPECT_EQ("0000042", TCrReceiptUtils::PaddedReceiptNumber(42));
    EXPECT_EQ("", TCrReceiptUtils::PaddedReceiptNumber(0));
    // The text holds seven digits at most, so of an eight-digit number the last seven are kept and
    // the leading 1 is dropped.
    EXPECT_EQ("2345678", TCrReceiptUtils::PaddedReceiptNumber(12345678));
    EXPECT_EQ("B0000042", TCrReceiptUtils::ReceiptNumberText(42, 6));
    EXPECT_EQ("0000042", TCrReceiptUtils::ReceiptNumberText(42, 0));
    // Department 99 has no row, and the text falls back to the bare number just as for department
    // 0, where the run above throws.
    EXPECT_EQ("0000042", TCrReceiptUtils::ReceiptNumberText(42, 99));
    // Without a positive number there is no text at all, not even the prefix B.
    EXPECT_EQ("", TCrReceiptUtils::ReceiptNumberText(0, 6));
    EXPECT_EQ("", TCrReceiptUtils::ReceiptNumberText(-3, 6));

    struct TextCase {
        const char* text;
        const char* padded;
        int number;
    };
    // Padding and reading are separate answers. A single "7" stays unpadded yet reads as 7, and
    // "00" stays as typed and reads as 0. A leading space is ignored, while letters leave the text
    // unchanged and give the number 0.
    const TextCase texts[] = {
        {"42", "0000042", 42},      {"7", "7", 7},   {"X1", "X1", 0}, {"AB42", "AB42", 0}, {" 42", "0000042", 42},
        {"0000042", "0000042", 42}, {"00", "00", 0}, {"", "", 0},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.padded, TCrReceiptUtils::PadReceiptNumberText(c.text));
        EXPECT_EQ(c.number, TCrReceiptUtils::ReceiptNumberFromText(c.text));
    }
}

// The missing preferences of the options row (the user's default payment
// method is reported or not alike in every case, so only the rest is
// compared).
TEST_F(CrReceiptNumbering, RequirePreferencesReportsEveryMissingAccount)
{
    const std::string dueTo = "You must setup your Due To Account in preferences before you may add receipts.";
    const std::string dueFrom = "You must setup your Due From Account in preferences before you may add receipts.";
    const std::string clearing = "You must setup your C/R Clearing Account in preferences before you may add receipts.";
    struct Case {
        const char* what;
        const char* post;
        bool shared;
        bool accounts;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"blank accounts, not shared", "r", false, false, {dueTo, dueFrom, clearing}},
        {"shared checking hides due-to and due-from", "r", true, false, {clearing}},
        {"clearing only matters posting by receipt", "d", false, false, {dueTo, dueFrom}},
        {"every account set", "r", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same options object serves all the cases and nothing is cancelled between them, so
        // each case sets every field it depends on.
        TCROption* options = CurrentCrOption();
        options->SetGlPostOption(c.post);
        options->SetSharedCheckingAcctsBool(c.shared);
        const std::string account = c.accounts ? "10100" : "";
        options->SetDueToAccountCodeStr(account);
        options->SetDueFromAccountCodeStr(account);
        options->SetCrClearingAccountCodeStr(account);
        using Setter = void (TCROption::*)(std::string_view);
        // Activity and subaccount codes are blank in every case, also in the one that expects no
        // message, so the account code alone decides whether an account counts as set up.
        for (Setter set : {&TCROption::SetDueToActivityCodeStr, &TCROption::SetDueToSubAcctCodeStr,
                           &TCROption::SetDueFromActivityCodeStr, &TCROption::SetDueFromSubAcctCodeStr,
                           &TCROption::SetCrClearingActivityCodeStr, &TCROption::SetCrClearingSubAcctCodeStr})
            (options->*set)("");
        std::vector<std::string> reported;
        try {
            TCrReceiptUtils::RequirePreferences();
        } catch (const EQorSimpleOrDetailException& e) {
            // A message may stand in the summary or in the detail, so both are searched as one
            // text. The search order matches the order of the expected lists.
            const std::string text = e.what() + std::string("\n") + e.Detail();
            for (const std::string* m : {&dueTo, &dueFrom, &clearing})
                if (text.find(*m) != std::string::npos) reported.push_back(*m);
        }
        EXPECT_EQ(c.expected, reported);
    }
}

// The status a new receipt of a payment type starts with comes from the
// type's payment code; an unknown type or code gives no status at all.
TEST_F(CrReceiptNumbering, DefaultStatusFollowsThePaymentCode)
{
    Exec(
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
        "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Visa', 'Visa', 'y', 'VISA', 2)");
    Exec(
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
        "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (8, 'Odd', 'No such code', 'y', 'ODD', 9)");
    // Moves the default away from its stored value, so that type 6 can give 5 only if the status
    // is read from the code's row.
    Exec("update CR_PAYMENT_CODES set DEFAULT_STATUS_CODE_ID = 5 where CR_PAYMENT_CODE_ID = 1");
    struct Case {
        int paymentType;
        int expected;
    };
    // The lookup goes from type to code to default status. Type 8 exists but its code 9 does not,
    // 999 is no type, and 0 and -1 stand for none chosen; each of these ends in 0.
    const Case cases[] = {{6, 5}, {7, 4}, {8, 0}, {999, 0}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, TCrReceiptUtils::DefaultStatusOf(c.paymentType)) << c.paymentType;
}

}  // namespace
