// The bank book's business classes against a real suite database: the
// placeholders of blank values, the direct-deposit check digit, the bank's
// validation and its rules (new key, delete question, duplicate name), the
// inactive-account checks, the funds of an account and the shared cash
// account question.
#include <gtest/gtest.h>

#include "BBBankBusinessRules.h"
#include "BBBanks.h"
#include "BBComboBBBankAccounts.h"
#include "BBComboBBBanks.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "QorConversions.h"
#include "QorExceptions.h"
#include "SchemaTestDb.h"
#include "bbComboBBBankAccountFunds.h"

namespace {

// Opens the suite storage on a schema database with the bank business classes registered. The
// storage is shared by the program while the database belongs to the test, so TearDown has to
// close the storage and restore its classes before the database goes away.
class BBBanksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedBank_ = &storage.BbBanksClass();
        savedAccount_ = &storage.BbBankAccountsClass();
        savedFund_ = &storage.BbBankAccountFundsClass();
        // Comes after the three former classes are noted, since it replaces them, and before Open,
        // so that the rows are made as business classes.
        RegisterBankClasses(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    void TearDown() override
    {
        // Drops changes a test left pending, so they cannot reach the next test through the shared
        // storage. The check covers a storage whose collections are not open.
        if (storage.CollectionsOpen()) storage.CancelUpdates();
        storage.Close();
        storage.SetBbBanksClass(*savedBank_);
        storage.SetBbBankAccountsClass(*savedAccount_);
        storage.SetBbBankAccountFundsClass(*savedFund_);
    }
    void Exec(const std::string& sql) { db.execute(sql); }
    // Reads a single number in a transaction of its own, so it sees only committed rows. Changes
    // still waiting in the storage are not counted until they are applied.
    int Count(const std::string& sql)
    {
        fb::Transaction tr(db.attachment());
        tr.start();
        fb::Statement q(tr);
        q.prepare(sql);
        q.open();
        const int n = q.field(0u).asInt32();
        q.close();
        tr.commit();
        return n;
    }
    // The activity, account and subaccount are fixed at 00, 10100 and 000, so two accounts added
    // with the same fund share one ledger cash account. The texts go into the SQL literals
    // unescaped.
    void AddAccount(int bank, const std::string& code, const std::string& fund, const std::string& active = "y",
                    const std::string& agency = "n")
    {
        Exec(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (" +
            std::to_string(bank) + ", '" + code + "', '" + fund + "', '00', '10100', '000', '" + active + "', '" +
            agency + "')");
    }
    // Ties one more fund to an account. The row's key is given by the test, so that later checks
    // can tell rows apart.
    void AddFundRow(int id, int bank, const std::string& code, const std::string& fund)
    {
        Exec(
            "insert into BB_BANK_ACCOUNT_FUNDS (BANK_ACCOUNT_FUND_ID, BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE) values (" +
            std::to_string(id) + ", " + std::to_string(bank) + ", '" + code + "', '" + fund + "')");
    }

    qortest::SchemaDatabase db;
    // Only a reference to the suite's storage; destroying the fixture does not reset it.
    KYDao::TStorage& storage = KYDao::SuiteStorage();

private:
    // The saved pointers refer to class objects the fixture does not own.
    const ModelClass* savedBank_ = nullptr;
    const ModelClass* savedAccount_ = nullptr;
    const ModelClass* savedFund_ = nullptr;
};

TEST(BBCheckDigitTest, TheWeightedSumGivesTheDigitAndBadNumbersRaise)
{
    const TKysDdCheckDigit digit;
    // The results fit the weights 3, 7, 1 repeated over the eight digits, with the sum filled up
    // to the next ten. 00000004 gives 4 x 7 = 28, so 2 is missing to 30. 12345678 sums to 150,
    // which is already a full ten, so the digit is 0 and not 10.
    const struct {
        const char* number;
        const char* check;
    } cases[] = {{"12345678", "0"}, {"00000004", "2"}, {"00000001", "3"}, {"10000000", "7"}, {"00000000", "0"}};
    for (const auto& c : cases) EXPECT_EQ(c.check, digit.ComputeCheckDigit(c.number)) << c.number;
    try {
        digit.ComputeCheckDigit("123");
        ADD_FAILURE() << "a short number passed";
    } catch (const qor::Exception& e) {
        EXPECT_STREQ("Bank identification number must be 8 characteres.  Value passed was \"123\"", e.what());
    }
    // The length is right here, so the number gets past the length check and fails on converting
    // "x", with another exception type.
    EXPECT_THROW(digit.ComputeCheckDigit("1234567x"), qor::EConvertError);
    // A currency sign, a thousands comma and a leading blank are skipped, and reading stops at the
    // first letter after a digit. A text that starts with a letter has no number to give and
    // raises.
    EXPECT_EQ(12, TKysDdCheckDigit::DigitValue("$1,2"));
    EXPECT_EQ(7, TKysDdCheckDigit::DigitValue(" 7a"));
    EXPECT_THROW(TKysDdCheckDigit::DigitValue("a7"), qor::EConvertError);
}

// Each value has two faces: the stored one, such as RoutingNbr, which holds a placeholder when
// nothing was entered, and the one for display, such as RoutingNumber, which turns the placeholder
// back into blank.
TEST_F(BBBanksTest, BlankValuesAreStoredAsPlaceholdersAndReadBackBlank)
{
    auto rules = TBBBankBusinessRules::CreateWithNewRow();
    rules->InitNewItem();
    TBBBank& bank = rules->Bank();
    // The new bank already has a positive key at this point, before anything is saved.
    EXPECT_GT(bank.BankID(), 0);
    EXPECT_EQ("000000000", bank.RoutingNbr());
    EXPECT_EQ("<Unknown>", bank.DirectDepositName());
    EXPECT_EQ("<Unknown>", bank.DirectDepositNbr());
    EXPECT_EQ("0", bank.DirectDepositCheckDigit());
    EXPECT_EQ("", bank.RoutingNumber());
    EXPECT_EQ("", bank.DirectDepName());
    EXPECT_EQ("", bank.DirectDepNbr());
    EXPECT_EQ("", bank.DirectDepCheckDigit());

    // Values are stored right-aligned in nine characters, so "12345" gets four blanks in front,
    // and outer blanks are trimmed first. Only a truly empty value becomes nine zeros: three
    // blanks are stored as nine blanks, so the test for emptiness looks at the value before
    // trimming. Both read back as blank.
    const struct {
        const char* value;
        const char* stored;
        const char* read;
    } routing[] = {{"12345", "    12345", "12345"},
                   {"", "000000000", ""},
                   {"   ", "         ", ""},
                   {" 071000013 ", "071000013", "071000013"}};
    for (const auto& c : routing) {
        bank.SetRoutingNumber(c.value);
        EXPECT_EQ(c.stored, bank.RoutingNbr()) << c.value;
        EXPECT_EQ(c.read, bank.RoutingNumber()) << c.value;
    }

    // The direct-deposit number brings its check digit.
    const struct {
        const char* number;
        const char* storedDigit;
    } numbers[] = {{"4", "2"}, {"12345678", "0"}, {"912345678", "0"}, {"00000001", "3"}, {"", "0"}};
    for (const auto& c : numbers) {
        bank.SetDirectDepNbr(c.number);
        EXPECT_EQ(c.storedDigit, bank.DirectDepositCheckDigit()) << c.number;
    }
    // These two checks rely on the empty number being the last case of the loop, which leaves both
    // the number and its digit at their placeholders.
    EXPECT_EQ("", bank.DirectDepCheckDigit());
    EXPECT_EQ("<Unknown>", bank.DirectDepositNbr());
    // A dash is not skipped here: the setter computes the check digit at once, and that raises on
    // a character that is no digit.
    EXPECT_THROW(bank.SetDirectDepNbr("12-4"), qor::Exception);

    Exec("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First')");
    AddAccount(1, "CHK", "100");
    TBBBankAccount* account = TBBBankAccount::FindByKey(1, "CHK");
    ASSERT_NE(nullptr, account);
    account->SetBankAccountNumber("");
    EXPECT_EQ("<Unknown>", account->BankAccountNbr());
    EXPECT_EQ("", account->BankAccountNumber());
    // A flag that is neither "y" nor "n" falls a different way in each reader: the account counts
    // as active but not as an agency fund.
    account->SetActiveYn("x");
    account->SetAgencyFund("x");
    EXPECT_EQ("Yes", account->ActiveYesNo());
    EXPECT_EQ("No", account->AgencyFundYesNo());
    EXPECT_EQ("100-00-10100.000", account->Account());
    // The setter splits the same text form that Account builds. The fund and the subaccount are
    // the first and last parts, so checking them covers both ends of the split.
    account->SetAccount("200-10-10200.001");
    EXPECT_EQ("200", account->FundCode());
    EXPECT_EQ("001", account->SubaccountCode());
}

// CheckAll gathers the messages and raises once with the whole text, instead of stopping at the
// first error.
TEST_F(BBBanksTest, BankValidationReportsEveryMessageWithTheAccountsOnes)
{
    auto rules = TBBBankBusinessRules::CreateWithNewRow();
    rules->InitNewItem();
    TBBBank& bank = rules->Bank();
    bank.SetName("   ");  // blanks pass: the rule tests emptiness
    bank.SetRoutingNumber("12345");
    EXPECT_NO_THROW(rules->CheckAll());
    // An empty routing number is stored as nine zeros, which passes because the rule allows zero.
    // The rule for the direct deposit number asks for more than zero.
    bank.SetRoutingNumber("");
    EXPECT_NO_THROW(rules->CheckAll());

    bank.SetName("");
    bank.SetRoutingNumber("12a45");
    // Writes the stored field directly. SetDirectDepNbr would compute the check digit and raise on
    // the dash before the validation could be tried.
    bank.SetDirectDepositNbr("-5");
    // Messages left here by the accounts are added after the bank's own, and their presence is
    // part of what CheckAll reports.
    rules->BankAccountMessages.add("Bank account code may not be blank.  Please enter a code.");
    try {
        rules->CheckAll();
        ADD_FAILURE() << "a bank without a name passed";
    } catch (const EQorSimpleOrDetailException& e) {
        // The comparison fixes the order of the messages and the line end after each one, the last
        // included.
        EXPECT_EQ(
            "Bank Name may not be left blank.  Please enter a bank name.\r\n"
            "The routing number may only contain numbers and must be greater than or equal to zero.\r\n"
            "The direct deposit destination number may only contain numbers and must be greater than zero.\r\n"
            "Bank account code may not be blank.  Please enter a code.\r\n",
            e.Detail());
    }
}

TEST_F(BBBanksTest, RulesAskBeforeDeletingAndAboutADuplicateName)
{
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First National')");
    TBBBank* bank = TBBBank::FindByKey(1);
    ASSERT_NE(nullptr, bank);
    // The name lookup ignores case and returns the same loaded object as the lookup by key.
    EXPECT_EQ(bank, TBBBank::FindByName("first NATIONAL"));
    TBBBankBusinessRules rules(*bank);
    // One answer for each question, in the order asked: No and Yes for the duplicate name, then No
    // and Yes for the delete. A fifth question would make at() throw and fail the test.
    std::vector<int> answers{mrNo, mrYes, mrNo, mrYes};
    std::vector<std::string> asked;
    rules.OnQuestion = [&](TQORCustomBusinessRules&, const std::string& question, TMsgDlgButtons, int& answer) {
        asked.push_back(question);
        answer = answers.at(asked.size() - 1);
    };
    bool canSave = true;
    rules.ConfirmNewBankName("Other Bank", canSave);
    EXPECT_TRUE(canSave);
    EXPECT_TRUE(asked.empty());
    // The name found belongs to the very bank these rules hold, so the check does not leave that
    // bank out. The name differs only in case, and it still counts as a duplicate.
    rules.ConfirmNewBankName("first national", canSave);
    EXPECT_FALSE(canSave);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("You already have a bank with this name.  Do you wish to continue?", asked[0]);
    // canSave comes in as false from the refusal before, and the Yes sets it to true, so the flag
    // is written on both answers.
    rules.ConfirmNewBankName("First National", canSave);
    EXPECT_TRUE(canSave);

    // Takes the third answer, No: the bank stays in the working collection and the rules keep hold
    // of it.
    rules.DeleteData();
    EXPECT_EQ("WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?", asked[2]);
    EXPECT_NE(nullptr, storage.BbBanksWorking().FindByKey(1));
    EXPECT_TRUE(rules.HasBank());
    // Takes the fourth answer, Yes: the row leaves the working collection and the rules let go of
    // the bank.
    rules.DeleteData();
    EXPECT_EQ(nullptr, storage.BbBanksWorking().FindByKey(1));
    EXPECT_FALSE(rules.HasBank());
    // The deletion reaches the database only with this call, which has to work although the rules
    // no longer hold a bank. Count must come after it, since it sees committed rows only.
    rules.SaveData();
    EXPECT_EQ(0, Count("select count(*) from BB_BANKS"));
}

TEST_F(BBBanksTest, AnInactiveAccountThatIsTheDefaultBankWithAnOpenVoucherReportsBoth)
{
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First')");
    // The account is inactive, which is what brings on the checks for places that still use it.
    AddAccount(1, "CHK", "100", "n");
    Exec("insert into AP_OPTIONS (USE_COMMON_CASH, DEFAULT_BANK_ACCOUNT_CODE) values ('n', 'CHK')");
    Exec("insert into AP_VOUCHERS (VOUCHER_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS) values (1, 1, 'CHK', 'open')");
    // The doubled apostrophe is SQL for the code O'B. This voucher must not be counted for CHK.
    Exec("insert into AP_VOUCHERS (VOUCHER_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS) values (2, 1, 'O''B', 'open')");
    TBBBankAccount* account = TBBBankAccount::FindByKey(1, "CHK");
    ASSERT_NE(nullptr, account);
    qor::StringList messages;
    // The old entry has to be gone afterwards: CheckRules starts from an empty list, so the count
    // below is two and not three.
    messages.add("left over");
    EXPECT_TRUE(account->CheckRules(messages));
    ASSERT_EQ(2, messages.count());
    EXPECT_EQ("This bank account code is setup to be the default bank for AP and cannot be marked as inactive.",
              messages[0]);
    EXPECT_EQ("You have open vouchers using this bank account code and so it may not be marked as inactive.",
              messages[1]);
    EXPECT_EQ(1, account->ApVoucherCount());

    // An apostrophe in a code stays inside its literal.
    account->SetBankAccountCode("O'B");
    // The one voucher counted now is number 2, found by the code just set on the account, although
    // that code has not been saved.
    EXPECT_EQ(1, account->ApVoucherCount());
    account->SetBankAccountCode("CHK");
    // With no voucher open any more, the open-voucher message has to be missing from the list
    // expected below.
    Exec("update AP_VOUCHERS set STATUS = 'paid'");
    Exec(
        "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, ACTIVE_YN) values (1, 1, 'CHK', "
        "'y')");
    Exec("insert into PR_OPTIONS (PR_CHECKING_BANK_ACCOUNT_CODE) values ('CHK')");
    // The blank fund adds a message of its own, which comes ahead of those about the inactive
    // account.
    account->SetFundCode("");
    account->CheckRules(messages);
    // The whole list is compared, so the order counts: fund, payroll, payables default, then
    // summary code.
    EXPECT_EQ((std::vector<std::string>{
                  "Fund may not be blank.  Please enter a fund.",
                  "This bank account code is setup to be the payroll bank and cannot be marked as inactive.",
                  "This bank account code is setup to be the default bank for AP and cannot be marked as inactive.",
                  "This Bank Acct Code is used in an active Summary Code.  Set the Summary Code to use a different "
                  "Bank Acct Code before you set this bank acct code to inactive."}),
              messages.lines());
}

// Storing a fund list compares it with the rows loaded under the old code. Here 100 and 200 are
// stored and 200 and 300 wanted, so 100 is deleted, 200 is left alone and 300 is added.
TEST_F(BBBanksTest, StoreFundListAfterACodeChangeKeepsAddsAndDeletes)
{
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First')");
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION) values ('300', 'Water')");
    AddAccount(1, "OLD", "100");
    AddFundRow(1, 1, "OLD", "100");
    AddFundRow(2, 1, "OLD", "200");
    TBBBankAccount* account = TBBBankAccount::FindByKey(1, "OLD");
    ASSERT_NE(nullptr, account);
    TBBFundList funds;
    account->FillFundList(funds, false);
    ASSERT_EQ(2u, funds.size());
    EXPECT_EQ("100", funds[0].Code);
    // The account remembers the code it was loaded with. The existing fund rows are under that
    // code, so it is needed after the code is changed.
    EXPECT_EQ("OLD", account->LoadedBankAccountCode());

    // The code changes before the list is stored, so the old rows can no longer be found by the
    // account's current code.
    account->SetBankAccountCode("NEW");
    account->StoreFundList({"200", "300"});
    storage.ApplyUpdates();
    EXPECT_EQ(0, Count("select count(*) from BB_BANK_ACCOUNT_FUNDS where FUND_CODE = '100'"));
    // A fund that stays in the list is not rewritten: its row keeps code OLD, while the row added
    // for 300 carries NEW.
    EXPECT_EQ(
        1, Count("select count(*) from BB_BANK_ACCOUNT_FUNDS where FUND_CODE = '200' and BANK_ACCOUNT_CODE = 'OLD'"));
    // The condition on the id shows that the added row was given a key of its own.
    EXPECT_EQ(1,
              Count("select count(*) from BB_BANK_ACCOUNT_FUNDS where FUND_CODE = '300' and BANK_ACCOUNT_CODE = 'NEW' "
                    "and BANK_ACCOUNT_FUND_ID > 0"));
    // The apply renews the loaded rows.
    account = TBBBankAccount::FindByKey(1, "NEW");
    ASSERT_NE(nullptr, account);
    TBBFundList now;
    account->FillFundList(now, false);
    // Fund 200 is still stored under OLD, so the account NEW lists only fund 300, with its
    // description from the chart.
    ASSERT_EQ(1u, now.size());
    EXPECT_EQ("Water", now[0].Description->Value());
}

// The question compares the account being saved with a table of the other accounts' cash accounts,
// loaded once and then used for several searches.
TEST_F(BBBanksTest, SharedCashAccountsAreFoundAndBlankAccountsAskNothing)
{
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First')");
    AddAccount(1, "AGY", "700", "y", "y");
    AddAccount(1, "POOL", "100");
    AddAccount(1, "MINE", "100");
    AddFundRow(1, 1, "POOL", "100");
    AddFundRow(2, 1, "POOL", "200");
    TBBBankAccount::CashAccountTable table;
    TBBBankAccount::LoadOtherCashAccounts("MINE", table);
    // MINE itself is left out. AGY gives one line and POOL one for each of its two fund rows,
    // which makes three.
    ASSERT_EQ(3u, table.size());
    // Starts with text to show that a search without a match clears it.
    std::string question = "stale";
    // Fund 700 alone would match AGY, but the blank activity, account and subaccount stop the
    // search from asking.
    TBBBankAccount::FindSharedCashAccounts("700", "", "", "", true, question, table, {});
    EXPECT_EQ("", question);
    // The other parts match, but no account uses fund 900, so nothing is shared.
    TBBBankAccount::FindSharedCashAccounts("900", "00", "10100", "000", true, question, table, {});
    EXPECT_EQ("", question);
    TBBBankAccount::FindSharedCashAccounts("700", "00", "10100", "000", true, question, table, {});
    EXPECT_NE(std::string::npos, question.find("with bank account code AGY.  Neither"));
    // The funds come from the list this time and the single fund is empty. POOL matches by 200 and
    // again by 100, so it is named twice. AGY comes first although 200 leads the list, so the
    // names do not follow the order of the funds given.
    TBBBankAccount::FindSharedCashAccounts("", "00", "10100", "000", false, question, table, {"200", "700", "100"});
    EXPECT_EQ(
        "Only one bank account should be associated with a GL cash account. This bank account shares the same "
        "account information with bank account code AGY,POOL,POOL.  Neither account will be able to reconcile "
        "with General Ledger.  Do you wish to save this bank account anyway?",
        question);
}

// The combos are filled from the database or from the loaded rows, and only the first way leaves
// anything out for the banks.
TEST_F(BBBanksTest, BankCombosLeaveOutNaAndKeyZeroBanksAndInactiveAccounts)
{
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (0, 'Default')");
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (1, 'n/a')");
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (2, 'Second Bank')");
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (3, 'First Bank')");
    TIncCombo banks;
    BBBanksConfigure().SetUpCombo(banks, false);
    // Key 0 and the name n/a are left out. The rest is sorted by name and not by key, with the
    // keys kept in step: First Bank is 3 and Second Bank is 2.
    EXPECT_EQ((std::vector<std::string>{"First Bank", "Second Bank"}), banks.Items().Texts());
    EXPECT_EQ((std::vector<std::string>{"3", "2"}), banks.Keys());
    EXPECT_EQ(TComboStyle::csIncSearch, banks.Engine().Style);
    EXPECT_EQ("bb_banks", BBBanksConfigure().TableEventName());
    // From the loaded rows every bank is listed.
    auto all = storage.EnumerateBbBanksBySql("from bb_banks");
    // The loop needs no body: walking to the end is what loads each bank into the storage, where
    // the next SetUpCombo finds them.
    while (all->NextRow()) {
    }
    all.reset();
    BBBanksConfigure().SetUpCombo(banks, true);
    // All four are counted, the n/a bank and the one with key 0 included.
    EXPECT_EQ(4, banks.Items().Count());

    AddAccount(3, "CHK", "100");
    AddAccount(3, "OLD", "100", "n");
    // The filter matches a lower-case "y" only, so an account marked "Y" is left out just like the
    // inactive one.
    AddAccount(3, "UPPER", "100", "Y");
    AddAccount(2, "PAY", "200");
    TIncCombo accounts;
    BBBankAccountsConfigure().SetUpCombo(accounts, false);
    EXPECT_EQ((std::vector<std::string>{"CHK", "PAY"}), accounts.Items().Texts());
    // For accounts the code is both the text shown and the key.
    EXPECT_EQ(accounts.Items().Texts(), accounts.Keys());
    std::vector<TBBCodeWithBank> withBank;
    // Null may be passed for each output that is not wanted. The lines are in code order, CHK of
    // bank 3 and then PAY of bank 2, so the second one carries bank 2.
    FillBankAccountItems(nullptr, nullptr, &withBank, false);
    ASSERT_EQ(2u, withBank.size());
    EXPECT_EQ(2, withBank[1].BankId);
    TIncComboItems ofBank;
    FillBankAccountsOfBank(&ofBank, nullptr, 3);
    // OLD and UPPER belong to bank 3 too, but they fail the active filter here as well.
    EXPECT_EQ((std::vector<std::string>{"CHK"}), ofBank.Texts());
}

TEST_F(BBBanksTest, FundCombosListTheFundsOfTheAccountOnceAndItsOwnFundWhereItApplies)
{
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First')");
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION) values ('100', 'General')");
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION) values ('200', 'Water')");
    AddAccount(1, "POOL", "100");
    AddAccount(1, "EMPTY", "100");
    AddFundRow(1, 1, "POOL", "200");
    // A second row for the same fund, to show that the combo lists a fund once however many rows
    // name it.
    AddFundRow(2, 1, "POOL", "200");
    TIncCombo funds;
    BBBankAccountFundsConfigure().SetUpCombo(funds, "POOL", true, true);
    // The text holds the two drop-down columns divided by a semicolon, in step with the title text
    // below. The account's own fund 100 is absent because POOL has fund rows to list.
    EXPECT_EQ((std::vector<std::string>{"200;Water"}), funds.Items().Texts());
    EXPECT_EQ((std::vector<std::string>{"200"}), funds.Keys());
    EXPECT_EQ("Fund Code;Description", funds.Engine().DropDownOptions.TitleText);
    // EMPTY has no fund rows. With the last argument true nothing stands in for them; with false,
    // as in the next call, its own fund 100 is listed.
    BBBankAccountFundsConfigure().SetUpCombo(funds, "EMPTY", true, true);
    EXPECT_EQ(0, funds.Items().Count());
    BBBankAccountFundsConfigure().SetUpCombo(funds, "EMPTY", true, false);
    EXPECT_EQ((std::vector<std::string>{"100;General"}), funds.Items().Texts());

    // The payroll checking account of a payroll that does not share accounts adds its own fund.
    Exec("insert into PR_OPTIONS (PR_CHECKING_BANK_ACCOUNT_CODE, SHARED_CHECKING_ACCTS_YN) values ('EMPTY', 'n')");
    std::vector<std::string> ids;
    TBBFundList holders;
    // The same last argument that gave an empty list before now gives fund 100, because EMPTY has
    // become the payroll checking account and sharing is off.
    FillBankAccountFundItems(&holders, &funds.Items(), &funds.Keys(), &ids, "EMPTY", true);
    EXPECT_EQ((std::vector<std::string>{"100;General"}), funds.Items().Texts());
    // Fund 100 comes from the account itself and not from a fund row, so there is no row id to
    // return.
    EXPECT_TRUE(ids.empty());
    ASSERT_EQ(1u, holders.size());
    EXPECT_EQ("General", holders[0].Description->Value());
    FillBankAccountFundItems(nullptr, nullptr, nullptr, &ids, "POOL", true);
    // The ids name rows and not funds, so both rows of fund 200 appear although the combo shows
    // that fund once.
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), ids);
}

}  // namespace
