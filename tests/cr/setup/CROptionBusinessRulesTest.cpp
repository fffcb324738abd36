// The cash-receipts options row on a database made by the schema scripts:
// the seeded row, the posting option with its clearing account, shared
// checking with and without a payables row, transmittals switched off, the
// save as one apply, and the refused delete.
#include "CROptionBusinessRules.h"

#include <gtest/gtest.h>

#include <string>

#include "CrApOptionsReadOnce.h"

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorText.h"
#include "RecordingScreen.h"
#include "SchemaTestDb.h"

namespace {

// The expected texts are compared whole, marker included: the two warnings start with "?", the two
// refusals with a bare "=", and the transmittals warning carries a property name between "?" and
// "=".
const char* const kCrOptWarnPosting =
    "?=If receipts have been entered, changing the post to gl option may result in incorrect G/L transactions.  "
    "Please call the Velnor helpdesk for assistance.  Do you wish to continue?";
const char* const kCrOptOpenReceipts =
    "=Posting option may not be changed to 'Per Receipt', because there are open or pending receipts.  Please process "
    "the open receipts before changing this setting.";
const char* const kCrOptClearingRequired =
    "=C/R Clearing department and account are required when posting option is set to 'Per Receipt'.";
const char* const kCrOptWarnTransmittals =
    "?UseTransmittalNoBool=Changing the 'Departments use interdepartmental transmittals' option to 'no' will reset "
    "departments setup to send/receive transmittals to not using transmittals";

// Each test has its own database, but the storage is shared by the suite. Whatever a test leaves
// in the storage has to be undone in TearDown, or the next test would start with it.
class CrOptionRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCrOptionClass(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed, so the storage may not be open here.
        // Pending edits are dropped before the close.
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
        storage.SetCrOptionsClass(TDefaultCrOption::Class);
    }
    // Returns the first column of all rows joined by commas, for example "2,1,0", with a null as
    // "<null>"; no rows give an empty string. It reads in a transaction of its own, and Firebird
    // hides uncommitted work of other transactions, so a saved value seen here has really been
    // committed.
    std::string Value(const std::string& sql)
    {
        fb::Transaction tr(db.attachment());
        tr.start();
        fb::Statement q(tr);
        q.prepare(sql);
        q.open();
        std::string value;
        for (bool first = true; !q.eof(); q.next(), first = false)
            value += (first ? "" : ",") + (q.field(0u).isNull() ? std::string("<null>") : q.field(0u).asString());
        q.close();
        tr.commit();
        return value;
    }
    static std::vector<std::string> Lines(const qor::StringList& list)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < list.count(); ++i) lines.push_back(list[i]);
        return lines;
    }
    // Runs the check afresh and drops its result, so the list belongs to the row as it is now.
    // Tests that care about the result call CheckOptions themselves.
    std::vector<std::string> Messages(TCROptionBusinessRules& rules)
    {
        rules.CheckOptions();
        return Lines(rules.Messages());
    }

    // Destroyed only after TearDown has run, so the storage is closed before its database goes
    // away.
    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
};

TEST_F(CrOptionRules, ANewDatabaseHasTheSeededRowAndAnEmptyTableIsAnAssertion)
{
    TCROption* row = CurrentCrOption();
    EXPECT_TRUE(row->PosttoGLViaDeposits());
    EXPECT_EQ(row->DefaultDateOptionEnum(), TCrDefaultDateOptionEnum::ddToday);
    EXPECT_FALSE(row->UseTransmittalBool());
    EXPECT_FALSE(row->SharedCheckingAcctsBool());
    // The plain getter gives the stored "n/a", while the Str getter turns that marker into an
    // empty text for display.
    EXPECT_EQ(row->DueToAccountCode(), "n/a");
    EXPECT_EQ(row->DueToAccountCodeStr(), "");
    EXPECT_EQ(row->CrClearingSubAcctCodeStr(), "000");
    EXPECT_EQ(CurrentCrOption(), CurrentCrOption());  // the working row once loaded
    qor::StringList problems;
    EXPECT_TRUE(row->CheckFields(&problems)) << problems.text();

    // Both lists are emptied because a loaded working row would be handed out again without a look
    // at the table. The pointer in row is not used after this.
    storage.CancelUpdates();
    storage.CrOptionsWorking().ClearModels();
    storage.CrOptionsOriginal().ClearModels();
    db.execute("delete from CR_OPTIONS");
    try {
        CurrentCrOption();
        // Reached only if the empty table was accepted.
        FAIL();
    } catch (const qor::EAssertionFailed& e) {
        EXPECT_EQ(std::string(e.what()), "Assertion failure (CROptionBusinessRules)");
    }
    // The preferences make the missing row, as a new database has it.
    auto rules = TCROptionBusinessRules::CreateForPreferences();
    // The expected text is the four columns run together: "d", "t", "n" and "n/a".
    rules->StoreOptions();
    EXPECT_EQ(Value("select GL_POST_OPTION || DEFAULT_DATE_OPTION || USE_TRANSMITTALS_YN || DUE_FROM_SUB_ACCT_CODE "
                    "from CR_OPTIONS"),
              "dtnn/a");
}

TEST_F(CrOptionRules, ReadingNeverChangesTheRowWritingDepositsOrNoneClearsTheClearingAccount)
{
    // A clearing account next to posting option "n" is a mix the setters would not leave behind,
    // so it is written by SQL before the row is loaded. It shows that loading and reading do not
    // tidy the row.
    db.execute(
        "update CR_OPTIONS set GL_POST_OPTION = 'n', CR_CLEARING_ACTIVITY_CODE = '00', "
        "CR_CLEARING_ACCOUNT_CODE = '1010', DUE_TO_ACCOUNT_CODE = 'N/A'");
    TCROption* row = CurrentCrOption();
    EXPECT_TRUE(row->PosttoGLNone());
    EXPECT_FALSE(row->PosttoGLViaDeposits());
    EXPECT_FALSE(row->PosttoGLViaReceipts());
    EXPECT_EQ(row->CrClearingActivityCode(), "00");
    EXPECT_EQ(row->CrClearingSubAcctCodeStrBlank(), "");  // blank unless per receipt
    EXPECT_EQ(row->DueToAccountCodeStr(), "N/A");         // only "n/a" reads as empty

    // Going to per receipt clears nothing: the account 1010 from the table is still there and can
    // now be edited.
    row->SetPosttoGLViaReceipts(true);
    EXPECT_EQ(row->GlPostOption(), "r");
    EXPECT_EQ(row->CrClearingAccountCodeStr(), "1010");
    EXPECT_FALSE(row->IsPropertyLocked("CrClearingAccountCodeStr"));
    for (const char* option : {"d", "n"}) {
        // Each pass returns to per receipt and enters the activity again, because the pass before
        // has already set it to "n/a" and would leave nothing to clear.
        row->SetPosttoGLViaReceipts(true);
        row->SetCrClearingActivityCodeStr("00");
        row->SetGlPostOption(option);
        EXPECT_EQ(row->CrClearingActivityCode(), "n/a") << option;
        EXPECT_TRUE(row->IsPropertyLocked("CrClearingActivityCodeStr")) << option;
    }
    row->SetPosttoGLViaReceipts(true);
    row->SetCrClearingActivityCodeStr("00");
    row->SetPosttoGLViaDeposits(false);  // false does nothing
    EXPECT_EQ(row->CrClearingActivityCode(), "00");
    row->SetPosttoGLViaDeposits(true);
    EXPECT_EQ(row->GlPostOption(), "d");
    EXPECT_EQ(row->CrClearingActivityCode(), "n/a");
}

TEST_F(CrOptionRules, MetadataRefreshLocksTheClearingFieldsUnlessPostingPerReceipt)
{
    auto rules = TCROptionBusinessRules::CreateForPreferences();
    TCROption& row = rules->DataObject();
    EXPECT_TRUE(row.IsPropertyLocked("CrClearingSubAcctCodeStrBlank"));
    // The row belongs to the storage and outlives the rules object, so its publisher pointer must
    // be null again once the rules are gone, as checked at the end.
    EXPECT_EQ(row.Publisher, &rules->ChangePublisher());
    EXPECT_TRUE(rules->Publisher().ChangedMetadata().none());  // refreshed
    // The qualified call goes to the base class setter and past the handling in TCROption, so the
    // unlocking seen below comes from RefreshMetadata.
    row.TCustomCrOption::SetGlPostOption("r");
    rules->RefreshMetadata();
    EXPECT_FALSE(row.IsPropertyLocked("CrClearingSubAcctCodeStrBlank"));
    // Switching off reports the three properties to the bound screens.
    auto screen = std::make_shared<qortest::RecordingScreen>();
    // Subscribed only now, so the recorded calls come from the next change alone: metadata first,
    // then the three clearing properties, in lower case and in this order.
    rules->Publisher().AddSubscriber(screen);
    row.SetPosttoGLNone(true);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"metadata", "crclearingactivitycodestr",
                                                       "crclearingaccountcodestr", "crclearingsubacctcodestrblank"}));
    rules.reset();
    EXPECT_EQ(row.Publisher, nullptr);
}

TEST_F(CrOptionRules, ChangingThePostingOptionWithAndWithoutOpenReceipts)
{
    // Per deposit to per receipt with the clearing account set and only deposited receipts: the warning only.
    db.execute("insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_RECEIPT_STATUS_CODE_ID) values (1, 2)");
    {
        auto rules = TCROptionBusinessRules::CreateForPreferences();
        rules->DataObject().SetPosttoGLViaReceipts(true);
        rules->DataObject().SetCrClearingActivityCodeStr("00");
        rules->DataObject().SetCrClearingAccountCodeStr("1010");
        EXPECT_EQ(Messages(*rules), std::vector<std::string>{kCrOptWarnPosting});
        EXPECT_EQ(rules->DataObject().CrClearingSubAcctCodeStr(), "000");
        // Drops the unsaved change, so the next block starts from the stored per deposit option
        // again.
        storage.CancelUpdates();
    }
    // A pending receipt blocks the change; a clearing activity of blanks is no account.
    db.execute("insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_RECEIPT_STATUS_CODE_ID) values (2, 4)");
    {
        auto rules = TCROptionBusinessRules::CreateForPreferences();
        rules->DataObject().SetPosttoGLViaReceipts(true);
        // The account 1010 is filled in, but the activity is blank, and per receipt needs both.
        rules->DataObject().SetCrClearingActivityCodeStr("   ");
        rules->DataObject().SetCrClearingAccountCodeStr("1010");
        EXPECT_FALSE(rules->CheckOptions());
        // The order matters: the refusal for open receipts, then the general warning, then the
        // missing clearing account. The check has now run twice and the list still holds three
        // entries, so each run starts a new list.
        EXPECT_EQ(Messages(*rules),
                  (std::vector<std::string>{kCrOptOpenReceipts, kCrOptWarnPosting, kCrOptClearingRequired}));
        rules->DataObject().SetCrClearingActivityCodeStr("00");
        // The check compares with the stored option, not with whether the row was touched. Back at
        // "d" there is no change to warn about, and no clearing account is needed.
        rules->DataObject().SetPosttoGLViaDeposits(true);
        EXPECT_TRUE(rules->CheckOptions());  // back where it started
        storage.CancelUpdates();
    }
    // Per receipt to per deposit: the warning only, open receipts or not.
    db.execute(
        "update CR_OPTIONS set GL_POST_OPTION = 'r', CR_CLEARING_ACTIVITY_CODE = '00', "
        "CR_CLEARING_ACCOUNT_CODE = '1010'");
    // The option was changed by SQL behind the storage. Without emptying both lists the rules
    // would still take "d" as the starting value and see no change later on.
    storage.CrOptionsWorking().ClearModels();
    storage.CrOptionsOriginal().ClearModels();
    auto rules = TCROptionBusinessRules::CreateForPreferences();
    // Passes although receipt 2 is still pending, because open receipts matter only when the
    // option changes to per receipt.
    EXPECT_TRUE(rules->CheckOptions());
    rules->DataObject().SetPosttoGLViaDeposits(true);
    EXPECT_EQ(Messages(*rules), std::vector<std::string>{kCrOptWarnPosting});
    // The warning does not stop the save. The result is "d" followed by "n/a" twice, as the switch
    // to deposits has cleared activity and account.
    rules->StoreOptions();
    EXPECT_EQ(Value("select GL_POST_OPTION || CR_CLEARING_ACTIVITY_CODE || CR_CLEARING_ACCOUNT_CODE from CR_OPTIONS"),
              "dn/an/a");
}

TEST_F(CrOptionRules, SharedCheckingFollowsAPayablesRow)
{
    auto rules = TCROptionBusinessRules::CreateForPreferences();
    TCROption& row = rules->DataObject();
    // Without a payables row CurrentApOption gives null, and the sync answers true: the setting
    // belongs to this row and stays editable.
    EXPECT_TRUE(row.SyncSharedCheckingFromPayables(CurrentApOption()));
    EXPECT_FALSE(row.IsPropertyLocked("SharedCheckingAccntsYesBool"));
    row.SetSharedCheckingAccntsYesBool(true);
    EXPECT_TRUE(row.SharedCheckingAcctsBool());
    row.SetSharedCheckingAccntsYesBool(false);  // false does nothing
    EXPECT_EQ(row.SharedCheckingAcctsYn(), "y");
    row.SetSharedCheckingAccntsNoBool(true);
    EXPECT_EQ(row.SharedCheckingAcctsYn(), "n");

    db.execute("insert into AP_OPTIONS (SHARED_BY_MULTIPLE_FUNDS) values ('Y')");
    // Emptied so that the next call looks for the payables row just inserted.
    storage.ApOptionsWorking().ClearModels();
    storage.ApOptionsOriginal().ClearModels();
    TCustomApOption* payables = CurrentApOption();
    ASSERT_NE(payables, nullptr);
    // The getter follows the payables row at once, while the row's own column keeps "n" until the
    // sync copies the "Y" over. The sync then answers false and locks the choice.
    EXPECT_TRUE(row.SharedCheckingAcctsBool());  // the payables flag, whatever the row holds
    EXPECT_EQ(row.SharedCheckingAcctsYn(), "n");
    EXPECT_FALSE(row.SyncSharedCheckingFromPayables(payables));
    EXPECT_EQ(row.SharedCheckingAcctsYn(), "Y");
    EXPECT_TRUE(row.IsPropertyLocked("SharedCheckingAccntsNoBool"));
    // With a payables row present, writing false has no effect on what is read.
    row.SetSharedCheckingAcctsBool(false);
    EXPECT_TRUE(row.SharedCheckingAccntsYesBool());
}

TEST_F(CrOptionRules, AnEmptyPayablesTableIsReadOnceWithinARunAndAfreshOutsideIt)
{
    // Statements that touch the payables options.
    int reads = 0;
    // Counts the traced statements that name the table, leaving out fetches. One lookup may raise
    // more than one such event, so the test compares multiples of the first lookup's count instead
    // of fixed numbers.
    storage.OnSqlTrace = [&reads](const fb::TraceEvent& e) {
        if (e.kind != fb::TraceKind::Fetch && qor::UpperAscii(e.text).find("AP_OPTIONS") != std::string::npos) ++reads;
    };
    EXPECT_EQ(CurrentApOption(), nullptr);
    const int once = reads;
    // With a count of zero every later comparison would hold without proving anything.
    ASSERT_GT(once, 0);
    EXPECT_EQ(CurrentApOption(), nullptr);
    EXPECT_EQ(reads, 2 * once);  // no scope: every call asks the database
    {
        TCrApOptionsReadOnce run;
        // An inner scope must not start a second read: five calls inside both scopes add one
        // lookup, from 2 * once to 3 * once.
        const TCrApOptionsReadOnce nested;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(CurrentApOption(), nullptr);
        EXPECT_EQ(reads, 3 * once);
        EXPECT_TRUE(TCrApOptionsReadOnce::NoneFound());
        // Stored meanwhile: the run keeps its answer to its end.
        db.execute("insert into AP_OPTIONS (SHARED_BY_MULTIPLE_FUNDS) values ('Y')");
        EXPECT_EQ(CurrentApOption(), nullptr);
    }
    // The remembered answer ends with the scope; if it stayed, the row stored meanwhile would
    // never be found.
    EXPECT_FALSE(TCrApOptionsReadOnce::NoneFound());
    // Every later caller sees the stored row.
    TCustomApOption* payables = CurrentApOption();
    // The hook refers to the local counter, so it is removed before the assertion below can leave
    // the test.
    storage.OnSqlTrace = nullptr;
    ASSERT_NE(payables, nullptr);
    EXPECT_EQ(payables->SharedByMultipleFunds(), "Y");
}

TEST_F(CrOptionRules, TransmittalsSwitchedOffResetEveryDepartmentInTheSameApply)
{
    db.execute("update CR_OPTIONS set USE_TRANSMITTALS_YN = 'y'");
    // Two of the three types differ from 0, so a reset, or one that was rolled back, can be seen
    // in the table.
    for (const char* dept : {"1, 'Clerk', 2", "2, 'Treasurer', 1", "3, 'Parks', 0"})
        db.execute(std::string("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, CR_TRANSMITTAL_TYPE_ID) values (") +
                   dept + ")");
    // The save fails once: nothing of it is written, and the edit stays for a retry.
    db.execute("create exception CR_OPTIONS_TEST_REFUSED 'refused'");
    // Makes the update of the options row fail inside the save, so that department changes made in
    // the same apply have to be undone with it.
    db.execute(
        "create trigger CR_OPTIONS_TEST_REFUSE for CR_OPTIONS before update as begin "
        "exception CR_OPTIONS_TEST_REFUSED; end");

    auto rules = TCROptionBusinessRules::CreateForPreferences();
    rules->DataObject().SetUseTransmittalNoBool(true);
    EXPECT_EQ(Messages(*rules), std::vector<std::string>{kCrOptWarnTransmittals});
    EXPECT_THROW(rules->StoreOptions(), std::exception);
    EXPECT_EQ(Value("select CR_TRANSMITTAL_TYPE_ID from CR_DEPARTMENTS order by CR_DEPT_ID"), "2,1,0");
    EXPECT_EQ(Value("select USE_TRANSMITTALS_YN from CR_OPTIONS"), "y");
    // The database still says "y", but the working row keeps the user's "n", so the same rules
    // object can save again without the change being made anew.
    EXPECT_FALSE(rules->DataObject().UseTransmittalBool());

    db.execute("drop trigger CR_OPTIONS_TEST_REFUSE");
    // The warning comes again because the stored option is still "y" after the failed save.
    EXPECT_EQ(Messages(*rules), std::vector<std::string>{kCrOptWarnTransmittals});
    rules->StoreOptions();
    EXPECT_EQ(Value("select CR_TRANSMITTAL_TYPE_ID from CR_DEPARTMENTS order by CR_DEPT_ID"), "0,0,0");
    EXPECT_EQ(Value("select USE_TRANSMITTALS_YN from CR_OPTIONS"), "n");

    // Switching them on changes no department.
    db.execute("update CR_DEPARTMENTS set CR_TRANSMITTAL_TYPE_ID = 2 where CR_DEPT_ID = 1");
    // Department 1 was changed by SQL, so loaded departments would be out of date; both lists are
    // emptied to have them read again.
    storage.CrDepartmentsWorking().ClearModels();
    storage.CrDepartmentsOriginal().ClearModels();
    auto again = TCROptionBusinessRules::CreateForPreferences();
    again->DataObject().SetUseTransmittalYesBool(true);
    // Only switching transmittals off gives a warning; switching them on passes, and department 1
    // keeps its 2 through the save.
    EXPECT_TRUE(again->CheckOptions());
    again->StoreOptions();
    EXPECT_EQ(Value("select CR_TRANSMITTAL_TYPE_ID from CR_DEPARTMENTS order by CR_DEPT_ID"), "2,0,0");
    EXPECT_EQ(Value("select USE_TRANSMITTALS_YN from CR_OPTIONS"), "y");
}

TEST_F(CrOptionRules, TheRowCannotBeDeleted)
{
    auto rules = TCROptionBusinessRules::CreateForPreferences();
    try {
        // The refusal comes as an exception with a fixed text, and the count below confirms that
        // the row is still in the table.
        rules->DeleteRow();
        FAIL();
    } catch (const qor::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "cannot delete croptions record.");
    }
    EXPECT_EQ(Value("select count(*) from CR_OPTIONS"), "1");
}

}  // namespace
