// The cash-management search criteria: the defaults, each condition in its
// order with its literal, the bank bounds compared as entered and padded,
// open numbers and dates, and list items that reach the condition only
// through the writers (a bad item refuses the whole condition). The
// deposit-status configurator: its thirteen statuses with and without "All".
#include "CRCMWSearchCriteria.h"

#include <gtest/gtest.h>

#include <functional>

#include "CRComboDepositStatus.h"
#include "CRMRWSearchCriteria.h"
#include "IncCombo.h"

namespace {

// Fields are set away from their defaults first, so the checks show that ResetToDefault really
// restores them. Status "b" is the key the deposit-status combo gives to "All", so it adds no
// status condition, and only the 'n' for unreconciled deposits is left.
TEST(CrCMWSearchCriteria, DefaultsListUnreconciledDepositsOnly)
{
    TCRCMWSearchCriteria c;
    c.Depositstatus = "d";
    c.BeginDepositNbr = 4;
    c.UserList = "ann";
    c.ResetToDefault();
    EXPECT_EQ("b", c.Depositstatus);
    EXPECT_EQ("No", c.Reconciled);
    EXPECT_EQ(0, c.BeginDepositNbr);
    EXPECT_TRUE(c.UserList.empty());
    EXPECT_EQ(" RECONCILED_YN = 'n'", c.WhereClause(true));

    // The copy is judged by its condition and not field by field, so a field that CopyFrom forgot
    // shows up only if it is set here to something that changes the condition.
    TCRCMWSearchCriteria copy;
    c.Reconciled = "Yes";
    c.EndBankAcnt = "z";
    c.EndDepositDate = qor::DateTime::fromDate(2026, 3, 31);
    copy.CopyFrom(c);
    EXPECT_EQ(c.WhereClause(false), copy.WhereClause(false));
}

TEST(CrCMWSearchCriteria, WhereClauseConditionsInOrder)
{
    // The apostrophe counts once towards the 30 characters. The expected literal doubles it, so
    // that row writes "First''s" itself and takes just the padding from here with substr(7),
    // "First's" being 7 characters long.
    const std::string bankZ30 = "First'sZZZZZZZZZZZZZZZZZZZZZZZ";
    const struct {
        const char* name;
        // Changes a criteria object that starts from its defaults, so a row that leaves Reconciled
        // alone still gets the 'n' condition.
        std::function<void(TCRCMWSearchCriteria&)> set;
        // Handed to WhereClause: true compares the banks on BANK_NAME, false on NAME.
        bool bankName;
        // Compared character by character, the leading, doubled and trailing spaces included.
        std::string expected;
    } cases[] = {
        {"all reconciled states, any status", [](TCRCMWSearchCriteria& c) { c.Reconciled = "All"; }, true, ""},
        {"reconciled yes; 'yes' in lower case is all", [](TCRCMWSearchCriteria& c) { c.Reconciled = "Yes"; }, true,
         " RECONCILED_YN = 'y'"},
        {"lower-case yes adds nothing", [](TCRCMWSearchCriteria& c) { c.Reconciled = "yes"; }, true, ""},
        {"status cut to two characters",
         [](TCRCMWSearchCriteria& c) {
             // An empty Reconciled drops the default 'n' condition, which leaves only the
             // condition under test in the expected text.
             c.Reconciled = "";
             c.Depositstatus = "trx";
         },
         true, " status = 'tr'"},
        {"status with an apostrophe is doubled",
         [](TCRCMWSearchCriteria& c) {
             c.Reconciled = "";
             // One apostrophe gives four: the outer two delimit the literal, the inner two stand
             // for the one entered.
             c.Depositstatus = "'";
         },
         true, " status = ''''"},
        {"dates as ISO literals",
         [](TCRCMWSearchCriteria& c) {
             c.Reconciled = "";
             c.BeginDepositDate = qor::DateTime::fromDate(2026, 1, 2);
             c.EndDepositDate = qor::DateTime::fromDate(2026, 1, 31);
         },
         true, " cr_deposit_date >= '2026-01-02' and  cr_deposit_date <= '2026-01-31'"},
        {"numbers: 0 open, a negative bound kept",
         [](TCRCMWSearchCriteria& c) {
             c.Reconciled = "";
             // Only 0 means "no bound". -5 is therefore written, while the end number, still 0,
             // adds nothing.
             c.BeginDepositNbr = -5;
         },
         true, " CR_DEPOSIT_ID >= -5"},
        {"both numbers",
         [](TCRCMWSearchCriteria& c) {
             c.Reconciled = "";
             c.BeginDepositNbr = 10;
             c.EndDepositNbr = 20;
         },
         true, " CR_DEPOSIT_ID >= 10 and  CR_DEPOSIT_ID <= 20"},
        {"banks on BANK_NAME, as entered, end padded to 30",
         [](TCRCMWSearchCriteria& c) {
             c.Reconciled = "";
             c.BeginBank = "Acme";
             // Padding the end with Z lets the range take in names that go on after the entered
             // text: in plain character order "First's Bank" sorts before "First'sZZZ". The begin
             // bound needs no padding, as the bare text already sorts before its continuations.
             c.EndBank = "First's";
         },
         true, " BANK_NAME  >= 'Acme' and  BANK_NAME  <= '" + std::string("First''s") + bankZ30.substr(7) + "'"},
        {"banks on NAME for the report",
         [](TCRCMWSearchCriteria& c) {
             c.Reconciled = "";
             // The lower case must survive, since the bounds are compared as entered.
             c.BeginBank = "acme";
         },
         false, " NAME  >= 'acme'"},
        {"bank accounts, end cut and padded to 25",
         [](TCRCMWSearchCriteria& c) {
             c.Reconciled = "";
             c.BeginBankAcnt = "100";
             // 27 characters are entered, so the cut to 25 drops "z0" and leaves no room for
             // padding.
             c.EndBankAcnt = "abcdefghijklmnopqrstuvwxyz0";
         },
         true, " BANK_ACCOUNT_CODE >= '100' and  BANK_ACCOUNT_CODE <= 'abcdefghijklmnopqrstuvwxy'"},
        {"blank texts add nothing",
         [](TCRCMWSearchCriteria& c) {
             c.Reconciled = "";
             c.BeginBank = "  ";
             c.EndBankAcnt = " ";
             c.DepositStatusList = " ";
             c.UserList = "";
         },
         true, ""},
        {"lists quoted or not, users in upper case",
         [](TCRCMWSearchCriteria& c) {
             c.Reconciled = "";
             // Quotes are optional and spaces around an item are dropped: the items are read as d,
             // cc and tr, then quoted anew.
             c.DepositStatusList = "'d', cc,'tr'";
             // The doubled apostrophe is read as one, the code becomes O'BRIEN, and writing it
             // doubles the apostrophe again.
             c.UserList = "'ann','o''brien', bob";
         },
         true, "STATUS in ('d','cc','tr')  and DEPOSIT_OWNER_UPPER in ('ANN','O''BRIEN','BOB') "},
        {"every condition in order",
         [](TCRCMWSearchCriteria& c) {
             c.Depositstatus = "d";
             c.BeginDepositDate = qor::DateTime::fromDate(2026, 1, 2);
             c.BeginDepositNbr = 1;
             c.BeginBankAcnt = "1";
             // Depositstatus and DepositStatusList are independent: with both set, both conditions
             // are written, the single status first and the list near the end.
             c.DepositStatusList = "d";
         },
         true,
         " status = 'd' and  cr_deposit_date >= '2026-01-02' and  RECONCILED_YN = 'n' and  CR_DEPOSIT_ID >= 1 "
         "and  BANK_ACCOUNT_CODE >= '1' and STATUS in ('d') "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new object for each row, so no row inherits what an earlier one set.
        TCRCMWSearchCriteria c;
        row.set(c);
        EXPECT_EQ(row.expected, c.WhereClause(row.bankName));
    }
}

TEST(CrCMWSearchCriteria, ListItemsThatAreNotValuesRefuseTheCondition)
{
    const struct {
        const char* name;
        const char* statuses;
        const char* users;
    } cases[] = {
        {"pasted condition in the status list", "'d') or (1=1", ""},
        {"unknown status", "d,zz", ""},
        {"empty status item", "d,,cc", ""},
        {"unterminated user quote", "", "'ann"},
        {"text after a quoted user", "", "'ann' or 1=1"},
        {"empty user item", "", "ann,,bob"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TCRCMWSearchCriteria c;
        // An empty list is skipped without being parsed for items, so in each row only the list
        // that is filled can cause the throw.
        c.DepositStatusList = row.statuses;
        c.UserList = row.users;
        EXPECT_THROW(c.WhereClause(true), ECrMRWListError);
    }
    // A user code that tries to close the literal stays inside it.
    TCRCMWSearchCriteria c;
    c.Reconciled = "";
    // With no apostrophe at the start and no comma, the whole text is one plain item. Its four
    // apostrophes are doubled and it is put in upper case, which keeps it a single literal.
    c.UserList = "x') or ('1'='1";
    EXPECT_EQ("DEPOSIT_OWNER_UPPER in ('X'') OR (''1''=''1') ", c.WhereClause(true));
}

TEST(CrDepositStatusCombo, ThirteenStatusesInOrderAfterAll)
{
    TIncCombo combo;
    CrDepositStatusConfigure().SetUpCombo(combo);
    ASSERT_TRUE(CrDepositStatusConfigure().WithAll());
    // The order matters as well as the content: a key's index is also the index of its text in
    // Items().
    const std::vector<std::string> keys{"b", "bc", "bd", "d", "cc", "lb", "dd", "n", "td", "tw", "v", "dv", "tr", "vt"};
    EXPECT_EQ(keys, combo.Keys());
    EXPECT_EQ("All", combo.Items()[0]);
    EXPECT_EQ("Bank Credit", combo.Items()[1]);
    EXPECT_EQ("Voided Transmittal", combo.Items()[13]);
    EXPECT_EQ("All", combo.Text());
    EXPECT_EQ("b", combo.SelectedKey());
    EXPECT_FALSE(combo.Engine().CanBeBlank);
    EXPECT_EQ(200, combo.Engine().DropDownOptions.Width);
    EXPECT_EQ("30", combo.Engine().DropDownOptions.ColWidths);

    // A second set-up refills rather than appends.
    CrDepositStatusConfigure().SetUpCombo(combo);
    // "All" and the thirteen statuses; appending would have given 28.
    EXPECT_EQ(14, combo.Items().Count());

    TCrComboConfigureDepositStatus plain(false);
    TIncCombo noAll;
    plain.SetUpCombo(noAll);
    // Without "All" the first status becomes the chosen text.
    EXPECT_EQ("Bank Credit", noAll.Text());
    EXPECT_EQ(13, noAll.Items().Count());

    // The "stale" entry proves that SetUpFilterList clears what it is given. The filter list
    // leaves out "All" even though this configurator has it, hence the keys from the second one
    // on.
    std::vector<std::string> texts{"stale"}, filterKeys;
    CrDepositStatusConfigure().SetUpFilterList(texts, filterKeys);
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 1, keys.end()), filterKeys);
    EXPECT_EQ(13u, texts.size());
    EXPECT_EQ("Deposited Cash Drawers", texts[2]);
}

}  // namespace
