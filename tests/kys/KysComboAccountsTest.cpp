// The combos of the chart of accounts against a real suite database: the
// switch from a full list to the type-ahead list at 750 rows, the type-ahead
// conditions for each shape of typed text, the validators' messages and
// focus veto, the configurators' table events and the shared ledger account
// cache (reloaded on its event and after another database is opened).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "IncCombo.h"
#include "IncRowText.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYSAccountLabels.h"
#include "KYSDataModule.h"
#include "KysComboAccounts.h"
#include "KysGridComboColumn.h"
#include "KysTestDb.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorExceptions.h"
#include "QorGridView.h"
#include "TestSupport.h"

namespace {

// Accounts 100-00-40000.000, 100-00-40001.000, ... : a hundred accounts per
// fund, funds 100, 101, ...; plus what the test adds.
void kysAccountsAddChart(qortest::SchemaDatabase& db, int count, int firstIndex = 0)
{
    // Integer division picks the fund and the remainder picks the account: index 799 gives fund
    // 107 and account 40099. The loop runs from firstIndex up to, but not including, firstIndex +
    // count, so a second call that starts where the first ended adds new accounts and repeats
    // none.
    db.execute("execute block as declare i integer = " + std::to_string(firstIndex) + "; begin while (i < " +
               std::to_string(firstIndex + count) +
               ") do begin insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
               "SUBACCOUNT_CODE, DESCRIPTION) values (cast(100 + :i / 100 as varchar(5)), '00', "
               "cast(40000 + mod(:i, 100) as varchar(5)), '000', 'Account ' || :i); i = i + 1; end end");
}

class KysComboAccountsTest : public qortest::KysDbTest {
protected:
    void SetUp() override
    {
        // The configurators and the ledger cache are shared objects that outlive a test. Their
        // remembered counts and rows are dropped here, or a test would choose its list style by
        // the chart of the test before it.
        qortest::KysDbTest::SetUp();
        KysLedgerAccountConfigure().ForgetRecordCount();
        KysAccountCodeConfigure().ForgetRecordCount();
        KysLedgerAccounts().Clear();
    }
    void TearDown() override
    {
        // The cached rows and the captions belong to this test's database, so both are given up
        // before the base class takes its turn.
        KysLedgerAccounts().Clear();
        CloseKYSAccountLabels();
        qortest::KysDbTest::TearDown();
    }
};

TEST_F(KysComboAccountsTest, SevenHundredFortyNineAccountsFillTheComboAndSevenHundredFiftySwitchToTypeAhead)
{
    // With the blank row added below, the count becomes 750, which is exactly the limit.
    kysAccountsAddChart(*db, 749);
    // A blank subaccount is counted but never listed.
    Exec(
        "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE) "
        "values ('100', '00', '49999', ' ')");
    TIncCombo combo;
    KysLedgerAccountConfigure().SetUpCombo(combo, TKysAccountTypes::All(), false, false);
    // The blank subaccount is part of this number, so it can tip the combo into type-ahead
    // although it would not appear in the list.
    EXPECT_EQ(750, KysLedgerAccountConfigure().RecordCount);
    EXPECT_EQ(TComboStyle::csIncSearchEdit, combo.Engine().Style);
    EXPECT_EQ(&KysLedgerAccountList(), combo.Engine().ComboList());
    EXPECT_EQ(&KysLedgerAccountValidator(), combo.Engine().ComboValidate());
    // In type-ahead mode the set-up reads no rows; they come when the list is loaded for a typed
    // text.
    EXPECT_EQ(0, combo.Items().Count());

    // This leaves 749 rows, one below the limit, but the remembered count still says 750.
    Exec("delete from GL_CHT_SUBACCOUNTS where SUBACCOUNT_CODE = ' '");
    // The count is kept until the table's event comes.
    KysLedgerAccountConfigure().Observer().Enabled = true;
    // The notification sets the count to -1, which stands for "not counted", and the next set-up
    // counts again.
    KysLedgerAccountConfigure().Observer().Notify();
    EXPECT_EQ(-1, KysLedgerAccountConfigure().RecordCount);
    KysLedgerAccountConfigure().SetUpCombo(combo, TKysAccountTypes::All(), false, false);
    // The observer is shared with the other tests, so it is switched off again as soon as the
    // set-up is done.
    KysLedgerAccountConfigure().Observer().Enabled = false;
    EXPECT_EQ(749, KysLedgerAccountConfigure().RecordCount);
    EXPECT_EQ(TComboStyle::csIncSearch, combo.Engine().Style);
    // The same combo was in type-ahead mode before. Going back to a full list must also take away
    // its list object and its validator, or typed text would still be handled the old way.
    EXPECT_EQ(nullptr, combo.Engine().ComboList());
    EXPECT_EQ(nullptr, combo.Engine().ComboValidate());
    ASSERT_EQ(749, combo.Items().Count());
    // Keys run parallel to the rows: the key at an index belongs to the row at that index, so both
    // must have the same length.
    ASSERT_EQ(749u, combo.Keys().size());
    // A row holds its columns separated by ";", while the key is the account text alone.
    EXPECT_EQ("100-00-40000.000;Account 0", combo.Items()[0]);
    EXPECT_EQ("100-00-40000.000", combo.Keys()[0]);
    // Titles and column widths use the same ";" order as the rows, so a change to one of the three
    // has to be made in all.
    EXPECT_EQ("Account;Description", combo.Engine().DropDownOptions.TitleText);
    EXPECT_EQ("20;30", combo.Engine().DropDownOptions.ColWidths);
    EXPECT_EQ(400, combo.Engine().DropDownOptions.Width);
}

// A set without any named type limits nothing: its full list, its count and
// its type-ahead page read every ledger account instead of failing on an
// empty type list.
TEST_F(KysComboAccountsTest, AnEmptyTypeSetListsEveryLedgerAccount)
{
    kysAccountsAddChart(*db, 20);
    TIncCombo combo;
    KysLedgerAccountConfigure().SetUpCombo(combo, TKysAccountTypes{}, false, false);
    EXPECT_EQ(20, KysLedgerAccountConfigure().RecordCount);
    EXPECT_EQ(20, combo.Items().Count());

    // Starting at index 20 continues the chart to index 759 and makes 760 accounts, enough for
    // type-ahead.
    kysAccountsAddChart(*db, 740, 20);
    // Without this the set-up would still go by the 20 counted above and fill the whole list.
    KysLedgerAccountConfigure().ForgetRecordCount();
    KysLedgerAccountConfigure().SetUpCombo(combo, TKysAccountTypes{}, false, false);
    EXPECT_EQ(760, KysLedgerAccountConfigure().RecordCount);
    TQorComboList* owned = combo.Engine().ComboList();
    // The list object is used through its pointer on the next line, so the test has to stop here
    // when there is none.
    ASSERT_NE(nullptr, owned);
    owned->LoadRows(combo.Engine(), combo.Items(), "101");
    // Fund 101 holds the indexes 100 to 199, hence a hundred rows out of 760.
    EXPECT_EQ(100, combo.Items().Count());
}

TEST_F(KysComboAccountsTest, AccountCodesSwitchToTypeAheadAtSevenHundredFiftyOfTheirTypes)
{
    // The codes run from 40000 to 40759. The first ten are current assets and the other 750 are
    // revenues, so a filter by type can fall far below the limit while the whole table is above
    // it.
    Exec(
        "execute block as declare i integer = 0; begin while (i < 760) do begin insert into GL_CHT_ACCOUNTS "
        "(ACCOUNT_CODE, ACCOUNT_TYPE_CODE, DESCRIPTION) values (cast(40000 + :i as varchar(5)), iif(:i < 10, "
        "'Current Assets', 'Revenues'), 'Account ' || :i); i = i + 1; end end");
    TIncCombo combo;
    KysAccountCodeConfigure().SetUpCombo(combo, TKysAccountTypes::All(), false);
    EXPECT_EQ(760, KysAccountCodeConfigure().RecordCount);
    EXPECT_EQ(&KysAccountCodeList(), combo.Engine().ComboList());
    EXPECT_EQ(&KysAccountCodeValidator(), combo.Engine().ComboValidate());
    // The pattern is cut to the first three characters. Uncut, "4075" would find just the ten
    // codes 40750 to 40759.
    KysAccountCodeList().LoadRows(combo.Engine(), combo.Items(), "4075");
    EXPECT_EQ(60, combo.Items().Count());  // "407%": 40700 to 40759
    EXPECT_EQ("40700;Account 700", combo.Items()[0]);

    // A filtered list belongs to its combo; the count follows the stored types
    // only after the table's event.
    KysAccountCodeConfigure().SetUpCombo(combo, {TKysAccountType::atCurrentAssets}, false);
    // The count of 760 taken for all types is still remembered, so the combo stays in type-ahead
    // mode although just ten codes are current assets.
    TQorComboList* owned = combo.Engine().ComboList();
    ASSERT_NE(nullptr, dynamic_cast<TKysComboListAccountCodesFiltered*>(owned));
    owned->LoadRows(combo.Engine(), combo.Items(), "");
    // An empty typed text sets no pattern, but the type filter still holds: ten rows come back,
    // not a page of all codes.
    EXPECT_EQ(10, combo.Items().Count());
    // Dropping the count here makes the next set-up count with the type filter, which gives 10 and
    // therefore a full list without validator.
    KysAccountCodeConfigure().Observer().Notify();
    KysAccountCodeConfigure().SetUpCombo(combo, {TKysAccountType::atCurrentAssets}, false);
    EXPECT_EQ(10, KysAccountCodeConfigure().RecordCount);
    EXPECT_EQ(nullptr, combo.Engine().ComboList());
    EXPECT_EQ(nullptr, combo.Engine().ComboValidate());
    EXPECT_EQ(10, combo.Items().Count());
    // A code loaded by an earlier read passes the validator's cache test.
    EXPECT_TRUE(KysAccountCodeValidator().IsValueCached(combo.Engine(), "40700"));
    // A beginning of a cached code is not enough; the cache is asked for the whole code.
    EXPECT_FALSE(KysAccountCodeValidator().IsValueCached(combo.Engine(), "4070"));
}

TEST(KysComboAccountsConditionTest, EachShapeOfTypedTextGivesItsCondition)
{
    // Parts that are finished by their separator become equalities, and the last typed part
    // becomes a pattern. In "100-00-40012.0" the two dashes close the fund and the activity, the
    // dot closes the account, and the "0" after it is left as the pattern for the subaccount.
    const struct {
        const char* typed;
        const char* condition;
    } cases[] = {
        {"", "Fund_Code || Activity_Code || Account_Code || SubAccount_Code > ''"},
        {"  ", "Fund_Code || Activity_Code || Account_Code || SubAccount_Code > ''"},
        {"1", "Fund_Code like '1%'"},
        {"10045", "Fund_Code like '100%'"},
        {"100-", "Fund_Code like '100%'"},
        {"100-0", "Fund_Code = '100' and Activity_Code like '0%'"},
        // Without "." the third part is no account: the activity is typed.
        {"100-00-4", "Fund_Code = '100' and Activity_Code like '00%'"},
        {"100-00-4.", "Fund_Code = '100' and Activity_Code = '00' and Account_Code like '4%'"},
        {"100-00-40012.0",
         "Fund_Code = '100' and Activity_Code = '00' and Account_Code = '40012' and "
         "SubAccount_Code like '0%'"},
        // An apostrophe stays inside its literal, in patterns and equalities.
        {"O'B", "Fund_Code like 'O''B%'"},
        {"1'1-O'", "Fund_Code = '1''1' and Activity_Code like 'O''%'"},
    };
    // The condition is built from the text alone, so no database is opened for these cases.
    for (const auto& c : cases) EXPECT_EQ(c.condition, TKysComboListLedgerAccounts::Condition(c.typed)) << c.typed;

    // The filtered list also names gl_cht_accounts, which has an Account_Code of its own. The
    // column is therefore written with its table name, as the bare name would be ambiguous in a
    // statement that reads both tables.
    TKysComboListLedgerAccountsFiltered filtered({TKysAccountType::atRevenues});
    EXPECT_EQ(
        "Fund_Code = '100' and Activity_Code = '00' and gl_cht_subaccounts.Account_Code like '4%' and "
        "gl_cht_accounts.Account_Type_Code  in ('Revenues')",
        filtered.Condition("100-00-4."));
    TKysComboListLedgerAccountsFilteredFundOnly fundOnly(TKysAccountTypes::All());
    // This variant looks at the fund part and drops whatever follows the first dash, so the
    // activity and account typed here do not narrow the list.
    EXPECT_EQ("Fund_Code like '100%'", fundOnly.Condition("100-00-4"));

    // The text starts with a blank, so it can be put straight behind a column name; that is where
    // the two blanks in the filtered condition above come from.
    EXPECT_EQ(" in ('Current Assets','Current Liabilities')",
              AccountTypesInList({TKysAccountType::atCurrentAssets, TKysAccountType::atCurrentLiabilities}));
    // A set with no named type and the full set both give an empty text, which callers must take
    // as "no limit" and not put behind a column name.
    EXPECT_EQ("", AccountTypesInList({TKysAccountType::atUnnamed}));
    EXPECT_EQ("", AccountTypesInList(TKysAccountTypes::All()));
}

TEST_F(KysComboAccountsTest, TypeAheadReadsOnePageForTheTypedPattern)
{
    // Twelve hundred accounts fill the funds 100 to 111, more than one page can hold.
    kysAccountsAddChart(*db, 1200);
    Exec(
        "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, DESCRIPTION) "
        "values ('O''B', '00', '40000', '000', 'Quoted')");
    TIncCombo combo;
    KysLedgerAccountConfigure().SetUpCombo(combo, TKysAccountTypes::All(), false, false);
    ASSERT_EQ(&KysLedgerAccountList(), combo.Engine().ComboList());
    // Loads the list for one typed text and returns how many rows it now has. Each call also
    // checks that the keys were replaced together with the rows.
    auto fill = [&](const std::string& typed) {
        KysLedgerAccountList().LoadRows(combo.Engine(), combo.Items(), typed);
        EXPECT_EQ(static_cast<size_t>(combo.Items().Count()), combo.Keys().size());
        return combo.Items().Count();
    };
    // The page ends at 750 of the 1201 stored accounts.
    EXPECT_EQ(750, fill(""));
    EXPECT_EQ("100-00-40000.000;Account 0", combo.Items()[0]);
    // All 1200 accounts of the generated chart match "1", so here too the page limit decides the
    // number.
    EXPECT_EQ(750, fill("1"));
    // "1054" filters the fund by its first three characters: every fund 105.
    EXPECT_EQ(100, fill("1054"));
    EXPECT_EQ("105-00-40000.000", combo.Keys()[0]);
    // No dot has been typed, so "4005" does not count as an account yet and all hundred accounts
    // of fund 103 and activity 00 are listed.
    EXPECT_EQ(100, fill("103-00-4005"));
    // The dot makes the account count, but its pattern is cut to "400". With the full "4005" just
    // the ten accounts 40050 to 40059 would be left.
    EXPECT_EQ(100, fill("103-00-4005."));  // every account starts with "400"
    // The dot is now followed by a subaccount, so the account has to match in full.
    EXPECT_EQ(1, fill("103-00-40050.0"));
    EXPECT_EQ("103-00-40050.000", combo.Keys()[0]);
    // This is the last generated account: index 1199 gives fund 111 and account 40099.
    EXPECT_EQ(1, fill("111-00-40099.0"));
    // The typed text is raised to upper case before it is compared, and its apostrophe has to
    // survive inside the statement.
    EXPECT_EQ(1, fill("o'b"));
    EXPECT_EQ("O'B-00-40000.000;Quoted", combo.Items()[0]);
    // A text without a match empties the list; the rows of the call before must not stay.
    EXPECT_EQ(0, fill("999"));
}

// The type-ahead bounds the account-text index by the typed fund; the page
// must hold the rows the condition alone admits, also for stored codes with
// blanks after them, wildcards in the typed text and codes that share the
// fund's first characters.
TEST_F(KysComboAccountsTest, TheIndexBoundKeepsThePageOfTheCondition)
{
    kysAccountsAddChart(*db, 1200);
    // Each string is a set of ready SQL literals that goes into the insert as it stands. The rows
    // are the cases where a bound on the joined codes could differ from the condition: blanks
    // after or before a code, funds 10 and 1000 beside 100, wildcards stored as plain characters,
    // an apostrophe, lower case and an empty fund.
    for (const char* row : {"'100 ', '00', '49999', '000'", "'100', '00 ', '49998', '000'",
                            "'10', '00', '49997', '000'", "'1000', '00', '40001', '000'", "'1_0', '00', '40000', '000'",
                            "'1%0', '00', '40000', '000'", "'O''B', '00', '40000', '000'",
                            "'abc', '00', '40000', '000'", "'', '00', '40000', '000'", "' 10', '00', '40000', '000'"})
        Exec(std::string("insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, "
                         "DESCRIPTION) values (") +
             row + ", 'Odd')");
    TIncCombo combo;
    KysLedgerAccountConfigure().SetUpCombo(combo, TKysAccountTypes::All(), false, false);
    // The texts stop at different parts of an account and also use "_" and "%" both alone and
    // inside a fund, where the condition treats them as wildcards.
    const char* const typedTexts[] = {"1",
                                      "10",
                                      "100",
                                      "1000",
                                      "1_",
                                      "1%",
                                      "_",
                                      "%",
                                      "100-",
                                      "100-0",
                                      "100-00-4",
                                      "100-00-4.",
                                      "100-00-4999.",
                                      "100-00-49999.0",
                                      "100-00-40050.000",
                                      "10-00-4.",
                                      "1_0-00-4.",
                                      "1%0-00-4.",
                                      "o'b-00-4.",
                                      "abc-00-4.",
                                      "-00-4.",
                                      " 10-00-",
                                      "111-00-40099.0"};
    for (const char* typed : typedTexts) {
        SCOPED_TRACE(typed);
        // The list is given the text as it was typed and raises it itself. The condition is called
        // directly here, so the test has to do that step: "o'b-00-4." becomes "O'B-00-4.".
        const std::string upper = qor::Upper1252(typed);
        KysLedgerAccountList().LoadRows(combo.Engine(), combo.Items(), typed);
        // The comparison query has the condition, order and page size but no index bound. Its
        // order matters: "1" matches more than 750 rows, so a different order would put different
        // accounts on the page.
        TGlChtSubaccountsEnumerator reader(
            storage,
            {"select first 750 * from GL_CHT_SUBACCOUNTS where (" + TKysComboListLedgerAccounts::Condition(upper) +
             ") order by Fund_Code || Activity_Code || Account_Code || SubAccount_Code"});
        std::vector<std::string> expected;
        while (reader.NextRow()) {
            const TCustomGlChtSubaccount* a = reader.Current();
            // The stored codes are put together by the account utility, so that they have the same
            // form as the combo's keys.
            expected.push_back(
                TKYAccountUtils::AccountText(a->FundCode(), a->ActivityCode(), a->AccountCode(), a->SubaccountCode()));
        }
        // The combo keeps its rows sorted by their text.
        std::vector<std::string> listed = combo.Keys();
        // The query orders by the codes joined without separators, the combo by the finished text.
        // Joined, fund 100 with "1000040000000" comes before fund 10 with "100049997000"; as text,
        // "10-00" comes before "100-00". Both sides are sorted so that just the choice of rows is
        // compared.
        std::sort(expected.begin(), expected.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(expected, listed);
    }
    // "starting with" takes its characters literally, so the bound has to stop before the first
    // wildcard. For "1_0" that leaves "1", which is wider than the condition but loses no row.
    EXPECT_EQ("Fund_Code || Activity_Code || Account_Code || SubAccount_Code starting with '1'",
              TKysComboListLedgerAccounts::IndexBound("1_0"));
    // Just the fund goes into the bound, with its apostrophe doubled for the literal.
    EXPECT_EQ("Fund_Code || Activity_Code || Account_Code || SubAccount_Code starting with 'O''B'",
              TKysComboListLedgerAccounts::IndexBound("O'B-00-4."));
    // Nothing stands before the wildcard, so there is no beginning to bound by and the condition
    // works alone. Blank text likewise gives no bound.
    EXPECT_EQ("", TKysComboListLedgerAccounts::IndexBound("%1"));
    EXPECT_EQ("", TKysComboListLedgerAccounts::IndexBound("  "));
}

TEST_F(KysComboAccountsTest, ValidatorMessagesFollowTheAccountCaptions)
{
    KYDao::SuiteStorage().CancelUpdates();
    // With the captions closed the validators use their built-in words, which are checked first.
    CloseKYSAccountLabels();
    EXPECT_EQ("The Fund code you entered is not valid.\r\rPlease enter or select a Fund code from the drop down list.",
              KysFundCodeValidator().ErrorText());
    // The second sentence writes the caption in lower case, unlike the fund message above, which
    // keeps its capital in both places.
    EXPECT_EQ(
        "The Department code you entered is not valid.\r\rPlease enter or select a department code from the "
        "drop down list.",
        KysActivityCodeValidator().ErrorText());
    EXPECT_EQ(
        "The Account code you entered is not valid.\r\rPlease enter or select a Account code from the drop down "
        "list.",
        KysAccountCodeValidator().ErrorText());
    const std::string ledger =
        "The Ledger Account you entered is not valid.\r\rPlease enter or select a ledger account from the drop down "
        "list.";
    EXPECT_EQ(ledger, KysLedgerAccountValidator().ErrorText());

    // The captions are read when the labels are opened, so the options row has to be there before
    // that call.
    Exec("insert into GL_CHT_OPTIONS (ORGANIZATION, LEDGER_FLAVOR) values ('Springfield Schools', 'SL')");
    OpenKYSAccountLabels(KYDao::SuiteStorage());
    const TKYSAccountLabels& labels = *KYSAccountLabels();
    // An empty caption would let the comparisons below succeed without showing that a caption was
    // used.
    ASSERT_FALSE(labels.ShortFundCaption.empty());
    ASSERT_FALSE(labels.ShortDepartmentCaption.empty());
    EXPECT_EQ("The " + labels.ShortFundCaption + " you entered is not valid.\r\rPlease enter or select a " +
                  labels.ShortFundCaption + " from the drop down list.",
              KysFundCodeValidator().ErrorText());
    // The department caption is lowered for the second half of its message. The cast to unsigned
    // char is needed because tolower is undefined for negative values, which a caption letter
    // outside ASCII can have.
    std::string lower = labels.ShortDepartmentCaption;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ("The " + labels.ShortDepartmentCaption + " you entered is not valid.\r\rPlease enter or select a " +
                  lower + " from the drop down list.",
              KysActivityCodeValidator().ErrorText());
    // The ledger message contains no caption, so opening the labels must leave it as it was.
    EXPECT_EQ(ledger, KysLedgerAccountValidator().ErrorText());
}

TEST_F(KysComboAccountsTest, ATypedAccountOutsideTheListIsRefusedAndTheComboKeepsTheFocus)
{
    // Eight hundred accounts are above the limit, so the combo gets the validator that this test
    // is about.
    kysAccountsAddChart(*db, 800);
    // Collects the messages of reported exceptions, so that the refusal can be counted and
    // compared below.
    qor::TScopedRecordingExceptionHandler handler;
    QWidget form;
    form.setWindowTitle("Bank account");
    auto* layout = new QFormLayout(&form);
    // The layout hands both widgets to the form as its children, so the form deletes them and the
    // test must not.
    auto* account = new TIncCombo;
    account->setObjectName("cbAccount");
    auto* next = new QLineEdit;
    layout->addRow("&Account:", account);
    layout->addRow("&Number:", next);
    form.resize(420, form.sizeHint().height());
    form.show();
    form.activateWindow();
    // Keys and focus changes depend on an active window, so without one the rest of the test would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    KysLedgerAccountConfigure().SetUpCombo(*account, TKysAccountTypes::All(), false, false);
    account->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(account, "100-00-4");
    // Runs the fill that otherwise waits for a pause in typing, so the test need not wait for the
    // timer.
    account->FireFillTimer();
    // Without a dot the "4" is ignored, and all hundred accounts of fund 100 and activity 00 are
    // listed.
    EXPECT_EQ(100, account->Items().Count());
    (void)qortest::saveScreenshot(form, "KysLedgerAccountCombo");
    // The open list can hold the activation. It is closed and the form is made active again, so
    // that the Tab key below leaves the combo and not the list.
    account->CloseDropDown();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    account->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(account->hasFocus());
    // The text is well formed, but the chart has no activity 77, so the refusal comes from looking
    // the account up.
    account->AssignText("100-77-40000.000");
    QTest::keyClick(account, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(account->hasFocus());
    // One Tab gives one message; keeping the focus in the combo must not start a second check.
    ASSERT_EQ(1u, handler.Messages.size());
    EXPECT_EQ(KysLedgerAccountValidator().ErrorText(), handler.Messages[0]);

    // A listed account leaves; an account loaded by an earlier read counts as listed.
    account->AssignText("100-00-40007.000");
    QTest::keyClick(account, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(next->hasFocus());
    // The message count has not moved, so the listed account left without any report.
    EXPECT_EQ(1u, handler.Messages.size());
}

TEST_F(KysComboAccountsTest, FundActivityAndAccountCombosFillFromTheirTables)
{
    Exec("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July')");
    // The funds, like the activities below, are written with the higher code first. The expected
    // lists can then come out right just by sorting on the code.
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('200', 'Water', '01')");
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', null)");
    Exec("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('20', 'Parks')");
    Exec("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('10', 'Clerk')");
    Exec(
        "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, ACCOUNT_TYPE_CODE, DESCRIPTION) values ('10100', "
        "'Current Assets', 'Cash')");
    Exec(
        "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, ACCOUNT_TYPE_CODE, DESCRIPTION) values ('40100', 'Revenues', "
        "'Taxes')");

    TIncCombo fund;
    // An empty cycle means no filter, so both funds are listed, also the one that has no cycle.
    KysFundCodeConfigure().SetUpCombo(fund, "");
    EXPECT_EQ((std::vector<std::string>{"100;General", "200;Water"}), fund.Items().Texts());
    EXPECT_EQ((std::vector<std::string>{"100", "200"}), fund.Keys());
    // The fund combo has its validator with two rows in the table, whereas the account combos get
    // theirs when they switch to type-ahead.
    EXPECT_EQ(&KysFundCodeValidator(), fund.Engine().ComboValidate());
    EXPECT_EQ(TComboStyle::csIncSearchEdit, fund.Engine().Style);
    EXPECT_TRUE(static_cast<bool>(fund.Engine().OnNewItem));
    // Fund 100 has no cycle and drops out. The rows of the first set-up must be replaced, not
    // added to.
    KysFundCodeConfigure().SetUpCombo(fund, "01");
    EXPECT_EQ((std::vector<std::string>{"200;Water"}), fund.Items().Texts());

    TIncCombo activity;
    KysActivityCodeConfigure().SetUpCombo(activity, false);
    EXPECT_EQ((std::vector<std::string>{"10;Clerk", "20;Parks"}), activity.Items().Texts());
    EXPECT_EQ("Department Code;Description", activity.Engine().DropDownOptions.TitleText);

    TIncCombo account;
    KysAccountCodeConfigure().SetUpCombo(account, TKysAccountTypes::All(), false);
    KysAccountCodeConfigure().ForgetRecordCount();
    // The set-up counts before it takes over its own types. With the count forgotten, it therefore
    // counts by the types of the call above and gets 2, although it lists one account.
    KysAccountCodeConfigure().SetUpCombo(account, {TKysAccountType::atCurrentAssets}, false);
    EXPECT_EQ((std::vector<std::string>{"10100;Cash"}), account.Items().Texts());
    // After the set-up the statement already names the new types, so it differs from the one that
    // gave the remembered count.
    EXPECT_EQ("Select count(*) from gl_cht_accounts  WHERE Account_Type_Code  in ('Current Assets')",
              KysAccountCodeConfigure().CountSql());
    // Counted with the types of the set-up before (all types).
    EXPECT_EQ(2, KysAccountCodeConfigure().RecordCount);
    KysAccountCodeConfigure().SetUpCombo(account, TKysAccountTypes::All(), false);
    EXPECT_EQ((std::vector<std::string>{"10100;Cash", "40100;Taxes"}), account.Items().Texts());
    // Two accounts are far below the limit, so the text is not checked by a validator.
    EXPECT_EQ(nullptr, account.Engine().ComboValidate());
}

// A window's answer to a table event: it refreshes its ledger-account column.
struct KysLedgerColumnWindow : IQorComboReloadListener {
    explicit KysLedgerColumnWindow(TQorGridView& v) : view(v) {}
    // Counts every event it is given but refreshes for the ledger table alone. Column 1 is fixed,
    // so the view must have its ledger combo there.
    void ComboSourceChanged(const IQorTableObserver& observer) override
    {
        ++events;
        if (observer.EventName() == KysLedgerAccountConfigure().TableEventName())
            KysLedgerAccountConfigure().RefreshGridColumn(view, 1, TKysAccountTypes::All());
    }
    // The view is held by reference and has to live as long as this listener.
    TQorGridView& view;
    int events = 0;
};

// The suite data module open on a database of its own, as the main window has it.
class KysComboDataModuleTest : public ::testing::Test {
protected:
    // The login has to be assigned before the storage is opened. The file must already exist, as
    // this only connects to the path it is given.
    void Open(const std::string& path)
    {
        qor::StringList login;
        login.add("USERNAME=SYSDBA");
        login.add("PASSWORD=");
        login.add("DATABASENAME=" + path);
        dm = std::make_unique<TKYSDataModule>();
        dm->AssignConnection(login);
        dm->OpenStorage();
    }
    void Close()
    {
        // Pending changes are dropped first, while the collections are still open. Then the module
        // closes its storage and is destroyed, and the suite storage closes last. A second call is
        // allowed, since TearDown follows tests that closed already: the module pointer is then
        // null and its steps are skipped.
        if (KYDao::SuiteStorage().CollectionsOpen()) KYDao::SuiteStorage().CancelUpdates();
        if (dm) dm->CloseStorage();
        dm.reset();
        KYDao::SuiteStorage().Close();
        // What the main window does when it closes the database.
        KysLedgerAccounts().Clear();
    }
    // The cache outlives the fixture, so rows of an earlier test's database are removed before
    // this one starts.
    void SetUp() override { KysLedgerAccounts().Clear(); }
    void TearDown() override { Close(); }

    qortest::ScopedProgramOptions program;
    qortest::SchemaDatabase db;
    // Declared after the database, so it is destroyed first should it still be open.
    std::unique_ptr<TKYSDataModule> dm;
};

TEST_F(KysComboDataModuleTest, GridColumnsShareOneCacheReloadedOnTheTableEventAndAfterAnotherOpen)
{
    kysAccountsAddChart(db, 3);
    db.execute(
        "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE) "
        "values ('100', '00', '49999', '')");
    Open(db.path());
    TQorGridView view;
    // This plain column takes index 0, so the two ledger combos stand at 1 and 2.
    view.AddColumn("Amount", "Amount");
    view.AddColumn("Account", "Account", TQorGridEditorKind::Combo, 220);
    view.AddColumn("Offset", "Offset", TQorGridEditorKind::Combo, 220);
    TKYSComboConfigureLedgerAccount& ledger = KysLedgerAccountConfigure();
    // The load counter runs on through all tests, so the checks compare against its value at this
    // point.
    const int loads = KysLedgerAccounts().Loads();
    ledger.SetUpGridColumn(view, 1, TKysAccountTypes::All());
    ledger.SetUpGridColumn(view, 2, TKysAccountTypes::All());
    // Two columns are set up and the chart is read once: the second finds the rows in the cache.
    EXPECT_EQ(loads + 1, KysLedgerAccounts().Loads());
    TKysGridComboColumn* column = TKysGridComboColumn::Of(view, 1);
    ASSERT_EQ(3, column->ItemCount());
    EXPECT_EQ("100-00-40000.000   Account 0", (*column->Items())[0].Text);
    // Both columns point to the same list, not to equal copies, so a large chart is held in memory
    // once.
    EXPECT_EQ(column->Items(), TKysGridComboColumn::Of(view, 2)->Items());
    EXPECT_EQ(330, column->DropDownWidth);
    EXPECT_EQ(TKysDropDownListStyle::lsEditFixedList, column->DropDownListStyle);
    // The cache keeps its rows with ";" between the columns, while the grid items above show three
    // blanks there. The account with the blank subaccount is in neither.
    EXPECT_EQ((std::vector<std::string>{"100-00-40000.000;Account 0", "100-00-40001.000;Account 1",
                                        "100-00-40002.000;Account 2"}),
              KysLedgerAccounts().Rows());

    // The event through the data module's alerter reaches the window, which reloads.
    KysLedgerColumnWindow window(view);
    // The configurator keeps this pointer to an object on the stack, so the listener has to be
    // removed before the test ends.
    ledger.AddReloadListener(&window);
    ledger.StartObserving();
    // Starting twice must register the observer once, or one table event would reload the rows
    // twice.
    ledger.StartObserving();
    EXPECT_EQ(1, dm->Alerter()->Count());
    kysAccountsAddChart(db, 2, 3);
    dm->KYSEventsEventAlert("gl_cht_funds");
    // The event of another table is not passed on to this observer's listeners.
    EXPECT_EQ(0, window.events);
    // The name arrives with a blank before it and in upper case and still finds its observer.
    dm->KYSEventsEventAlert(" GL_CHT_SUBACCOUNTS");
    EXPECT_EQ(1, window.events);
    EXPECT_EQ(5, TKysGridComboColumn::Of(view, 1)->ItemCount());
    // The two new accounts came with one further read. The count is the starting value plus one
    // for the set-up and one for the event.
    EXPECT_EQ(loads + 2, KysLedgerAccounts().Loads());
    // A disabled observer hears nothing.
    ledger.Observer().Enabled = false;
    dm->KYSEventsEventAlert("gl_cht_subaccounts");
    // The observer is still registered with the alerter here; being disabled is enough to keep the
    // event from the window.
    EXPECT_EQ(1, window.events);
    ledger.StopObserving();
    EXPECT_EQ(0, dm->Alerter()->Count());
    // The window would otherwise stay in the list of a shared object after it is gone.
    ledger.RemoveReloadListener(&window);

    // The database closes and another one opens: the first column set up
    // reads the new chart.
    Close();
    ledger.StartObserving();  // without a data module: only switched on
    EXPECT_TRUE(ledger.Observer().Enabled);
    ledger.StopObserving();
    EXPECT_FALSE(ledger.Observer().Enabled);
    qortest::SchemaDatabase other(false, "other.fdb");
    other.execute(
        "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, "
        "DESCRIPTION) values ('900', '10', '50000', '001', 'Other town')");
    Open(other.path());
    TQorGridView otherView;
    otherView.AddColumn("Account", "Account", TQorGridEditorKind::Combo, 220);
    ledger.SetUpGridColumn(otherView, 0, TKysAccountTypes::All());
    // One account proves that the cache was read anew: the first database had five.
    ASSERT_EQ(1, TKysGridComboColumn::Of(otherView, 0)->ItemCount());
    EXPECT_EQ("900-10-50000.001   Other town", (*TKysGridComboColumn::Of(otherView, 0)->Items())[0].Text);
    // The second database is a local of this test and is destroyed before TearDown runs, so the
    // connection to it has to be closed here.
    Close();
}

}  // namespace
