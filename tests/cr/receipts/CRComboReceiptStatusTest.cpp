// The receipt-status and cycle combos and the ledger chart options row
// against a suite database made by the schema scripts (which seed the
// receipt statuses).
#include <gtest/gtest.h>

#include "CRComboReceiptStatus.h"
#include "CRReceiptStatusCodeBusinessRules.h"
#include "GlChtOptionsBusinessRules.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KysComboCycleCode.h"
#include "QorExceptions.h"
#include "SchemaTestDb.h"

namespace {

// Each test gets a database of its own through the db member, while storage refers to the one
// suite-wide storage. SetUp points that storage at the new database and TearDown closes it again,
// before db is destroyed.
class CrStatusCombosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    void TearDown() override
    {
        // Drops changes never applied, such as the "Held" row one test adds. The guard covers a
        // SetUp that failed before the collections were open.
        if (storage.CollectionsOpen()) storage.CancelUpdates();
        storage.Close();
    }
    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
};

TEST_F(CrStatusCombosTest, StatusCombosListAllFirstAndPreselectOpen)
{
    TIncCombo combo;
    CrReceiptStatusConfigure().SetUpCombo(combo);
    // The statuses are sorted by text behind "All", so their keys come out of order: Deposited has
    // key 2 and Imported key 1. "All" carries key 0.
    EXPECT_EQ((std::vector<std::string>{"All", "Deposited", "Imported", "Open", "Pending", "Reconciled", "Returned",
                                        "Summary", "Transmitted", "Voided"}),
              combo.Items().Texts());
    EXPECT_EQ((std::vector<std::string>{"0", "2", "1", "3", "4", "5", "7", "9", "8", "6"}), combo.Keys());
    EXPECT_EQ("Open", combo.Text());
    // This is the key of "Open", not its position, though both happen to be 3 here. From
    // "Returned" on they differ: index 6, key 7.
    EXPECT_EQ("3", combo.SelectedKey());
    EXPECT_EQ(TComboStyle::csIncSearch, combo.Engine().Style);
    EXPECT_FALSE(combo.Engine().CanBeBlank);
    EXPECT_EQ(200, combo.Engine().DropDownOptions.Width);

    // The combo still holds the first list, so a missing "Voided" also shows that a new set-up
    // replaces the old rows.
    CrReceiptStatusNoVoidConfigure().SetUpCombo(combo);
    EXPECT_EQ("All", combo.Items()[0]);
    EXPECT_EQ(-1, combo.Items().IndexOf("Voided"));
    TIncCombo plain;
    CrReceiptStatusPlainConfigure().SetUpCombo(plain);
    // Nine seeded statuses less "Voided" leave eight, with no "All" in front.
    EXPECT_EQ(8, plain.Items().Count());
    EXPECT_EQ(-1, plain.Items().IndexOf("All"));
    EXPECT_EQ(-1, plain.Items().IndexOf("Voided"));

    std::vector<std::string> texts{"stale"}, keys;
    CrReceiptStatusConfigure().SetUpFilterList(texts, keys);
    // Nine statuses without "All"; had the "stale" entry survived, there would be ten.
    EXPECT_EQ(9u, texts.size());
    EXPECT_EQ("Deposited", texts[0]);

    // Without an "Open" row nothing is selected.
    db.execute(
        "update CR_RECEIPT_STATUS_CODES set STATUS_CODE = 'Not deposited', STATUS_CODE_UPPER = 'NOT DEPOSITED' "
        "where CR_RECEIPT_STATUS_CODE_ID = 3");
    // Reopening makes the storage read the renamed status from the table instead of using rows it
    // loaded earlier.
    storage.CancelUpdates();
    storage.Close();
    storage.Open();
    TIncCombo fresh;
    CrReceiptStatusConfigure().SetUpCombo(fresh);
    // Key 3 still exists under its new text, so the preselection goes by the text "Open" and not
    // by the key.
    EXPECT_EQ(-1, fresh.ItemIndex());
    EXPECT_EQ("", fresh.Text());
}

TEST_F(CrStatusCombosTest, TheStatusOfARowIsTheMemberOfItsKey)
{
    // Ordered by key, so the row at index i has key i + 1; index 5 below is key 6, "Voided".
    auto* rows = storage.FetchCrReceiptStatusCodesFirstPage(100, "", "CR_RECEIPT_STATUS_CODE_ID");
    ASSERT_EQ(9, rows->Count());
    EXPECT_EQ(TCrReceiptStatusEnum::esImported, TCRReceiptStatusCode::StatusCodeEnumOf(*rows->ModelAt(0)));
    EXPECT_EQ(TCrReceiptStatusEnum::esDeposited, TCRReceiptStatusCode::StatusCodeEnumOf(*rows->ModelAt(1)));
    // Key 3 is listed as "Open", but its enum member is esNotDeposited.
    EXPECT_EQ(TCrReceiptStatusEnum::esNotDeposited, TCRReceiptStatusCode::StatusCodeEnumOf(*rows->ModelAt(2)));
    EXPECT_EQ(TCrReceiptStatusEnum::esVoided, TCRReceiptStatusCode::StatusCodeEnumOf(*rows->ModelAt(5)));
}

TEST_F(CrStatusCombosTest, AStatusRowIsFoundByKeyLoadedOrReadElseNone)
{
    // Read by key while nothing is loaded.
    TCustomCrReceiptStatusCode* open = TCRReceiptStatusCode::FindByKey(3);
    ASSERT_NE(nullptr, open);
    EXPECT_EQ("Open", open->StatusCode());
    // Neither 42 nor 0 is a key in the table; 0 stands for "All" in the combos and has no row.
    EXPECT_EQ(nullptr, TCRReceiptStatusCode::FindByKey(42));
    EXPECT_EQ(nullptr, TCRReceiptStatusCode::FindByKey(0));
    // A loaded row wins over the table, also with changes not yet applied.
    TCustomCrReceiptStatusCode* loaded = storage.CrReceiptStatusCodesWorking().AddModel();
    loaded->SetCrReceiptStatusCodeId(42);
    loaded->SetStatusCode("Held");
    ASSERT_NE(nullptr, TCRReceiptStatusCode::FindByKey(42));
    EXPECT_EQ("Held", TCRReceiptStatusCode::FindByKey(42)->StatusCode());
}

TEST_F(CrStatusCombosTest, CycleCombosListAllOrTheUsedCyclesOnce)
{
    db.execute("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')");
    db.execute("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('02', 'January to December')");
    db.execute("insert into GL_CHT_FUNDS (FUND_CODE, CYCLE_CODE) values ('100', '02')");
    db.execute("insert into GL_CHT_FUNDS (FUND_CODE, CYCLE_CODE) values ('200', '02')");
    TIncCombo used;
    KysUsedCycleCodeConfigure().SetUpCombo(used);
    // Both funds use cycle 02, which is listed once and, being the sole entry, is preselected. The
    // full list below has two entries and selects none.
    EXPECT_EQ((std::vector<std::string>{"January to December"}), used.Items().Texts());
    EXPECT_EQ("02", used.SelectedKey());
    TIncCombo all;
    KysCycleCodeConfigure().SetUpCombo(all);
    EXPECT_EQ((std::vector<std::string>{"01", "02"}), all.Keys());
    EXPECT_EQ(-1, all.ItemIndex());

    // Cycle 09 has no row in GL_ACY_CYCLES, so it is still listed by its key but with an empty
    // text.
    db.execute("insert into GL_CHT_FUNDS (FUND_CODE, CYCLE_CODE) values ('300', '09')");
    TIncCombo two;
    KysUsedCycleCodeConfigure().SetUpCombo(two);
    EXPECT_EQ((std::vector<std::string>{"02", "09"}), two.Keys());
    EXPECT_EQ("", two.Items()[1]);
    EXPECT_EQ(-1, two.ItemIndex());
}

TEST_F(CrStatusCombosTest, TheChartOptionsRowIsRequired)
{
    try {
        CurrentGlChtOption();
        ADD_FAILURE() << "an empty table passed";
    } catch (const qor::EAssertionFailed& e) {
        EXPECT_STREQ("Assertion failure (GlChtOptionsBusinessRules)", e.what());
    }
    db.execute("insert into GL_CHT_OPTIONS (ORGANIZATION, LEDGER_FLAVOR) values ('Springfield', 'LU')");
    // The earlier failure is not remembered: once the row exists, the next call finds it.
    EXPECT_EQ("Springfield", CurrentGlChtOption().Organization());
    // Comparing addresses shows that repeated calls return the same object, not a fresh one each
    // time.
    EXPECT_EQ(&CurrentGlChtOption(), &CurrentGlChtOption());
}

}  // namespace
