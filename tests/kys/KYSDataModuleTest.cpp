// The suite data module against a suite database made by the schema
// manager, with the application INI file made from the program's App.ism:
// table-change events committed by another attachment reach the observers
// on the GUI thread, the apply cascades, and the alerter's dispatch.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <thread>

#include "FbEvents.h"
#include "KYDao.h"
#include "KYDao_Lookups.h"
#include "KYDao_Models.h"
#include "KYSDataModule.h"
#include "KysGLTrxTransactionCameFromUnit.h"
#include "SchemaTestDb.h"
#include "VelnorIniFiles.h"

namespace {

using namespace std::chrono_literals;

// Processes queued calls until the condition holds or five seconds passed.
template <class Condition>
bool kysProcessUntil(Condition done)
{
    // Change reports arrive as queued calls on this thread, so it has to keep processing events;
    // sleeping alone would never deliver them. The condition is tested once more at the end, so
    // one that comes true just at the deadline still counts.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

// Processes events for the full span. It serves to show that something does not happen, which has
// no condition to wait for.
void kysProcessFor(std::chrono::milliseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
}

// Counts its notifications and where they ran.
struct KysCountingObserver : TKYSObserver {
    // The handler captures this, so an observer must stay where it was built: a copy would go on
    // counting in the original.
    KysCountingObserver(const char* table, bool enabled)
    {
        TableName = table;
        Enabled = enabled;
        OnChange = [this](TKYSObserver&) {
            ++calls;
            // The application object's thread is the GUI thread; a call made on another one is
            // counted apart.
            if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++offThread;
        };
    }
    int calls = 0;
    int offThread = 0;
};

// Gives each test its own options, database and data module. Opening is left to the test, so that
// it can first change INI values or rows. The options are declared before the database and module
// and so outlive both.
class KysDataModuleTest : public ::testing::Test {
protected:
    void Open()
    {
        qor::StringList login;
        // The blanks around the values are deliberate: the first test expects the user and the
        // alias without them.
        login.add("USERNAME= SYSDBA ");
        login.add("PASSWORD=");
        login.add("DATABASENAME=" + db.path());
        login.add("ALIASNAME= Springfield ");
        dm = std::make_unique<TKYSDataModule>();
        // The connection is assigned first, because opening the storage needs it.
        dm->AssignConnection(login);
        dm->OpenStorage();
    }
    void TearDown() override
    {
        // A test may have closed the storage already, and then there is nothing to cancel.
        // Otherwise pending changes are dropped before the module and the connection go.
        if (KYDao::SuiteStorage().CollectionsOpen()) KYDao::SuiteStorage().CancelUpdates();
        dm.reset();
        KYDao::SuiteStorage().Close();
    }
    void AddBank(int id)
    {
        // Runs on the test database's own attachment and not on the storage's, so the module sees
        // it as a change made by someone else.
        db.execute("insert into BB_BANKS (BANK_ID, NAME) values (" + std::to_string(id) + ", 'B')");
    }

    qortest::ScopedProgramOptions program;
    qortest::SchemaDatabase db;
    std::unique_ptr<TKYSDataModule> dm;
};

TEST_F(KysDataModuleTest, OpenListsTheEventsOfTheIniFileAndRegistersThem)
{
    // The global accessor follows the module's life: null before Open, the module while it exists,
    // and null again after the reset at the end.
    EXPECT_EQ(KYSDataModule(), nullptr);
    Open();
    EXPECT_EQ(KYSDataModule(), dm.get());
    EXPECT_EQ(dm->AliasName, "Springfield");
    EXPECT_EQ(dm->Storage(), &KYDao::SuiteStorage());
    EXPECT_EQ(KYDao::SuiteStorage().ConnectParams().user, "SYSDBA");
    EXPECT_TRUE(KYDao::SuiteStorage().Active());
    EXPECT_TRUE(dm->UseEvents);
    const std::vector<std::string> expected{
        "bb_banks",        "bb_bank_accounts",  "cr_customers",      "cr_departments",       "cr_payment_types",
        "cr_quick_codes",  "cr_reporting_cats", "cr_summary_codes",  "cr_transaction_codes", "gl_cht_subaccounts",
        "cr_reason_codes", "gl_cht_funds",      "gl_cht_activities", "gl_cht_accounts",      "cr_customer_categories"};
    EXPECT_EQ(dm->EventNames(), expected);
    // The schema gives every listed table a trigger that posts the table's own name.
    for (const std::string& name : expected) {
        fb::Transaction tr(db.attachment());
        fb::Statement q(tr);
        // The doubled quotes make the search text post_event 'bb_banks' for the first name. The
        // table name is turned to upper case because that is how the system tables store it.
        q.prepare("select count(*) from RDB$TRIGGERS where RDB$RELATION_NAME = upper('" + name +
                  "') and RDB$TRIGGER_SOURCE containing 'post_event ''" + name + "'''");
        q.execute();
        EXPECT_EQ(q.field(0u).asInt32(), 1) << name;
        q.close();
        tr.commit();
    }
    ASSERT_NE(dm->Alerter(), nullptr);
    EXPECT_TRUE(dm->EventsRegistered());

    dm->CloseStorage();
    // Closing the storage also removes the alerter, so code that keeps the pointer must not use it
    // after this.
    EXPECT_EQ(dm->Alerter(), nullptr);
    EXPECT_FALSE(KYDao::SuiteStorage().Active());
    dm.reset();
    EXPECT_EQ(KYSDataModule(), nullptr);
}

TEST_F(KysDataModuleTest, CommittedChangeOfAnotherAttachmentReachesTheObserverOnTheGuiThread)
{
    Open();
    KysCountingObserver banks("bb_banks", true);
    KysCountingObserver disabled("bb_banks", false);
    KysCountingObserver funds("gl_cht_funds", true);
    // A plain list item without a table or handler. It is added first, so the dispatch has to get
    // past it to reach the observers.
    TKYSAlertListItem stranger;
    dm->Alerter()->AddObserver(&stranger);
    dm->Alerter()->AddObserver(&disabled);
    dm->Alerter()->AddObserver(&banks);
    dm->Alerter()->AddObserver(&funds);

    AddBank(1);
    ASSERT_TRUE(kysProcessUntil([&] { return banks.calls > 0; }));
    // The wait above ends at the first call. Going on for a moment would let a second delivery of
    // the same change show up in the count.
    kysProcessFor(100ms);
    EXPECT_EQ(banks.calls, 1);
    EXPECT_EQ(banks.offThread, 0);
    EXPECT_EQ(disabled.calls, 0);
    EXPECT_EQ(funds.calls, 0);

    // A change that is rolled back posts nothing.
    fb::Transaction tr(db.attachment());
    db.attachment().executeImmediate(tr, "update BB_BANKS set NAME = 'C'");
    tr.rollback();
    kysProcessFor(200ms);
    EXPECT_EQ(banks.calls, 1);
}

TEST_F(KysDataModuleTest, CloseDeliversWhatCameBeforeAndNothingAfter)
{
    Open();
    KysCountingObserver banks("bb_banks", true);
    dm->Alerter()->AddObserver(&banks);

    // The report is in, its queued call not yet processed: the close hands it over.
    AddBank(1);
    // Waits for the report without processing Qt events, so the queued call stays in the queue and
    // the observer has heard nothing yet.
    ASSERT_TRUE(dm->KYSEvents()->waitForPending(5s));
    EXPECT_EQ(banks.calls, 0);
    // The close itself delivers the waiting report, so a change made just before it is not lost.
    dm->CloseStorage();
    EXPECT_EQ(banks.calls, 1);

    // The queued call of that report finds no alerter; later changes are not heard.
    kysProcessFor(100ms);
    db.execute("update BB_BANKS set NAME = 'D'");
    kysProcessFor(300ms);
    EXPECT_EQ(banks.calls, 1);
}

TEST_F(KysDataModuleTest, UseEventsZeroOrNotANumberRegistersNothing)
{
    // The option is read as a number: "0" and "00" are zero and "no" is not a number, so all three
    // turn events off. The names are still listed and the alerter still exists; just the
    // registration is left out.
    for (const char* value : {"0", "no", "00"}) {
        AppOptions()->WriteString("KYSDataModule", "UseEvents", value);
        Open();
        EXPECT_FALSE(dm->UseEvents) << value;
        EXPECT_FALSE(dm->EventsRegistered()) << value;
        EXPECT_EQ(dm->EventNames().size(), 15u) << value;
        KysCountingObserver banks("bb_banks", true);
        dm->Alerter()->AddObserver(&banks);
        // The first character's code serves as key, 48 for "0" and 110 for "no". "00" gives 48
        // again, which works because the row is deleted in each round.
        AddBank(static_cast<int>(value[0]));
        kysProcessFor(200ms);
        EXPECT_EQ(banks.calls, 0) << value;
        db.execute("delete from BB_BANKS");
        // Without this the next Open would build its new module while the old one still exists, as
        // the pointer lets go of the old one after the new one is made.
        dm.reset();
    }
    AppOptions()->WriteString("KYSDataModule", "UseEvents", "2");
    // Ampersands separate the names, blanks around them are dropped and hyphens become
    // underscores. The two at the end add no empty names, so two events remain.
    AppOptions()->WriteString("KYSDataModule", "EventList", "cr-departments & gl-cht-subaccounts&&");
    Open();
    EXPECT_TRUE(dm->UseEvents);
    EXPECT_EQ(dm->EventNames(), (std::vector<std::string>{"cr_departments", "gl_cht_subaccounts"}));
    EXPECT_TRUE(dm->EventsRegistered());
}

TEST_F(KysDataModuleTest, AlertNamesAreTrimmedAndLowerCasedAndComparedExactly)
{
    Open();
    KysCountingObserver departments("cr_departments", true);
    KysCountingObserver subaccounts("gl_cht_subaccounts", true);
    TKYSTableAlerter& alerter = *dm->Alerter();
    alerter.AddObserver(&departments);
    // Adding an observer again has no effect: three calls leave two entries, and a change is not
    // reported twice to the same one.
    alerter.AddObserver(&departments);
    alerter.AddObserver(&subaccounts);
    EXPECT_EQ(alerter.Count(), 2);

    // Alerts are passed in directly, without the database. The three spellings differ in case and
    // in outer blanks or a tab, and each counts once. The names in the next loop are shorter,
    // longer, spelled with a blank, or empty, and match nothing.
    for (const char* name : {"cr_departments", "  CR_Departments ", "\tCR_DEPARTMENTS"}) dm->KYSEventsEventAlert(name);
    for (const char* name : {"cr_department", "cr departments", "cr_departments_x", ""}) dm->KYSEventsEventAlert(name);
    EXPECT_EQ(departments.calls, 3);
    EXPECT_EQ(subaccounts.calls, 0);

    // A handler that removes a later observer keeps it from being called.
    departments.OnChange = [&](TKYSObserver&) {
        ++departments.calls;
        alerter.RemoveObserver(&subaccounts);
    };
    subaccounts.TableName = "cr_departments";
    dm->KYSEventsEventAlert("cr_departments");
    EXPECT_EQ(departments.calls, 4);
    EXPECT_EQ(subaccounts.calls, 0);
    EXPECT_EQ(alerter.Count(), 1);
    // Removing an observer that is no longer listed is allowed and changes nothing.
    alerter.RemoveObserver(&subaccounts);
    EXPECT_EQ(alerter.Count(), 1);
}

// Adds the rows for the cascades: an options row with accounting basis 'A' and ledger transactions
// 5 and 6, which come from 'ap' and 'pr'. Event registration is off, as these tests look at what
// the storage's changes and applies set off.
class KysApplyCascadeTest : public KysDataModuleTest {
protected:
    void SetUp() override
    {
        AppOptions()->WriteString("KYSDataModule", "UseEvents", "0");
        db.execute("insert into AP_OPTIONS (ACCOUNTING_BASIS) values ('A')");
        db.execute(
            "insert into GL_TRX_TRANSACTIONS (TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR, "
            "SOURCE_CODE, REFERENCE, HASCOMEFROM) values ('01', date '2024-07-01', 5, 'GL', '000000', 'ap')");
        db.execute(
            "insert into GL_TRX_TRANSACTIONS (TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR, "
            "SOURCE_CODE, REFERENCE, HASCOMEFROM) values ('01', date '2024-07-01', 6, 'GL', '000000', 'pr')");
    }
    // Reads every ledger row, which puts them into the working collection. The cascade changes
    // loaded ledger transactions only, so a test has to call this before it adds a voucher
    // transaction.
    void LoadLedger()
    {
        const kydao::TableInfo& info = kydao::info::table_GL_TRX_TRANSACTIONS;
        kydao::ReadAll(std::make_unique<kydao::TTableEnumerator>(s, info, kydao::TTableEnumerator::AllLines(info)));
    }
    TCustomApVoucherTransaction* AddVoucherTransaction(int64_t voucherId, int32_t nbr)
    {
        TCustomApVoucherTransaction* v = s.ApVoucherTransactionsWorking().AddModel();
        // The voucher number is set first and the cycle number last, so the voucher is known once
        // code, date and number together name a ledger transaction. The tests look for the effect
        // right after this returns, without an apply.
        v->SetVoucherId(voucherId);
        v->SetTransactionCycleCode("01");
        v->SetTransactionCycleMdate(qor::DateTime::fromDate(2024, 7, 1).days());
        v->SetTransactionCycleNbr(nbr);
        return v;
    }
    std::string Ledger(int nbr, const char* column)
    {
        // Asks the database and not the loaded row, so it shows what an apply has written.
        return db.value(std::string("select ") + column +
                        " from GL_TRX_TRANSACTIONS where TRANSACTION_CYCLE_NBR = " + std::to_string(nbr));
    }
    KYDao::TStorage& s = KYDao::SuiteStorage();
};

TEST_F(KysApplyCascadeTest, AccrualVoucherTransactionPassesItsVoucherToTheLoadedLedgerTransaction)
{
    Open();
    LoadLedger();
    TCustomGlTrxTransaction* five =
        s.GlTrxTransactionsWorking().FindByKey("01", qor::DateTime::fromDate(2024, 7, 1).days(), 5);
    ASSERT_NE(five, nullptr);
    AddVoucherTransaction(12345, 5);
    EXPECT_EQ(five->SourceCode(), "AP");
    // The voucher number is right-aligned in nine places: 12345 gets four leading blanks.
    EXPECT_EQ(five->Reference(), "    12345");
    // Ten digits are cut to nine.
    AddVoucherTransaction(1234567890, 5);
    // The first nine digits are kept, so 1234567890 loses its last one. The same ledger row is
    // overwritten by each new voucher transaction.
    EXPECT_EQ(five->Reference(), "123456789");
    // A voucher transaction of a ledger transaction that is not loaded changes nothing.
    AddVoucherTransaction(7, 99);
    TCustomGlTrxTransaction* six =
        s.GlTrxTransactionsWorking().FindByKey("01", qor::DateTime::fromDate(2024, 7, 1).days(), 6);
    EXPECT_EQ(six->SourceCode(), "GL");
}

TEST_F(KysApplyCascadeTest, OtherAccountingBasisLeavesTheLedgerUntouched)
{
    db.execute("update AP_OPTIONS set ACCOUNTING_BASIS = 'C'");
    Open();
    LoadLedger();
    AddVoucherTransaction(12345, 5);
    TCustomGlTrxTransaction* five =
        s.GlTrxTransactionsWorking().FindByKey("01", qor::DateTime::fromDate(2024, 7, 1).days(), 5);
    EXPECT_EQ(five->SourceCode(), "GL");
    EXPECT_EQ(five->Reference(), "000000");
    // Without an options row nothing happens either.
    db.execute("delete from AP_OPTIONS");
    // Drops the loaded rows and the voucher transaction, so the ledger is read afresh and the row
    // has to be looked up again below.
    s.CancelUpdates();
    LoadLedger();
    AddVoucherTransaction(12345, 5);
    five = s.GlTrxTransactionsWorking().FindByKey("01", qor::DateTime::fromDate(2024, 7, 1).days(), 5);
    EXPECT_EQ(five->SourceCode(), "GL");
}

TEST_F(KysApplyCascadeTest, EveryLedgerTransactionAddedOrChangedByAnApplyIsStamped)
{
    const std::string program = TKysGLTrxTransactionCameFromUnit::RunningProgramCode();
    // With an empty program code the comparisons below would ask for empty text and prove nothing
    // about the stamp.
    ASSERT_FALSE(program.empty());
    Open();
    // The unit of work begins before the ledger is loaded, so the change, the two new rows and
    // their stamps go out in one apply.
    s.BeginUpdates();
    LoadLedger();
    // Row 5 changed, row 6 only read, rows 7 and 8 new.
    s.GlTrxTransactionsWorking()
        .FindByKey("01", qor::DateTime::fromDate(2024, 7, 1).days(), 5)
        ->SetDescription("Corrected");
    for (int nbr : {7, 8}) {
        // The new rows are given their key and no origin, so what is found there after the apply
        // comes from the stamp.
        TCustomGlTrxTransaction* t = s.GlTrxTransactionsWorking().AddModel();
        t->SetTransactionCycleCode("01");
        t->SetTransactionCycleMdate(qor::DateTime::fromDate(2024, 7, 1).days());
        t->SetTransactionCycleNbr(nbr);
    }
    s.ApplyUpdates();
    // The flag must be down again once the apply is over; the second unit of work below depends on
    // being stamped anew.
    EXPECT_FALSE(dm->CameFromStamped);
    // The stamp is the program code cut to ten characters. It replaces the 'ap' of row 5, while
    // row 6, which was just read, keeps its 'pr'.
    EXPECT_EQ(Ledger(5, "HASCOMEFROM"), program.substr(0, 10));
    EXPECT_EQ(Ledger(6, "HASCOMEFROM"), "pr");
    EXPECT_EQ(Ledger(7, "HASCOMEFROM"), program.substr(0, 10));
    EXPECT_EQ(Ledger(8, "HASCOMEFROM"), program.substr(0, 10));

    // The next unit of work is stamped as well.
    s.BeginUpdates();
    LoadLedger();
    // Row 6 was passed over the first time because it had not changed; now that it has, it loses
    // its 'pr' as well.
    s.GlTrxTransactionsWorking().FindByKey("01", qor::DateTime::fromDate(2024, 7, 1).days(), 6)->SetDescription("Also");
    s.ApplyUpdates();
    EXPECT_EQ(Ledger(6, "HASCOMEFROM"), program.substr(0, 10));
}

}  // namespace
