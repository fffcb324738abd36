// Customers, customer categories and reporting categories on a database made
// by the schema scripts: the computed texts, the upper-case copies, the
// lookups, the rules' defaults, checks and deletes, the add of a category
// outside a window, the category still in use, and the quick add insert.
#include <gtest/gtest.h>

#include "CRCustomerBusinessRules.h"
#include "CRCustomerCategoryBusinessRules.h"
#include "CRListRows.h"
#include "CRReportingCatBusinessRules.h"
#include "CrCodeTableSupport.h"
#include "KYDao.h"
#include "KysExceptionHandler.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorPopuptoolWIndowFrm.h"
#include "RecordingScreen.h"
#include "SchemaTestDb.h"

namespace {

class CrCustomerRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCrCustomerClass(storage);
        RegisterCrCustomerCategoryClass(storage);
        RegisterCrReportingCatClass(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    void TearDown() override
    {
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
        storage.SetCrCustomersClass(TDefaultCrCustomer::Class);
        storage.SetCrCustomerCategoriesClass(TDefaultCrCustomerCategory::Class);
        storage.SetCrReportingCatsClass(TDefaultCrReportingCat::Class);
    }
    // Answers every question of the rules with `answer`, counting them.
    template <class R>
    void Answer(R& rules, int answer)
    {
        rules.OnQuestion = [this, answer](TQORCustomBusinessRules&, const std::string& text, TMsgDlgButtons,
                                          int& result) {
            questions.push_back(text);
            result = answer;
        };
    }
    static std::string ErrorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const std::exception& e) {
            std::string text = e.what();
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            return text;
        }
        return "<none>";
    }

    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::vector<std::string> questions;
};

TEST(CrCitySTZip, OneLineOfCityStateAndZip)
{
    const struct {
        const char *city, *state, *zip, *expected;
    } cases[] = {
        {"Lansing", "MI", "48933-1234", "Lansing, MI 48933-1234"},
        {" Lansing ", "MI", " 48933- ", "Lansing, MI 48933"},  // typed without the extension
        {"", "", "", ""},
        {"   ", "", "-", ""},
        {"", "MI", "48933", ", MI 48933"},  // a blank city leaves the comma in front
        {"Lansing", "", "", "Lansing,"},
        {"Lansing", "", "48933", "Lansing, 48933"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.city) + "|" + c.state + "|" + c.zip);
        EXPECT_EQ(CrCityStateZip(c.city, c.state, c.zip), c.expected);
    }
    EXPECT_TRUE(CrYesNoBool("Y"));
    EXPECT_TRUE(CrYesNoBool("yes"));
    EXPECT_FALSE(CrYesNoBool("n"));
    EXPECT_FALSE(CrYesNoBool(""));
}

TEST_F(CrCustomerRules, MailingLinesAndUpperCaseCopiesFollowTheTypedValues)
{
    auto rules = TCRCustomerBusinessRules::CreateWithNewRow();
    rules->InitNewItem();
    TCRCustomer& c = rules->Customer();
    c.SetCustomerName("Anne O'Brien");
    c.SetAddress1("12 Elm st");
    c.SetCity("Lansing");
    c.SetState("mi");
    c.SetZipcode("48933-");
    EXPECT_EQ(c.CustomerNameUpper(), "ANNE O'BRIEN");
    EXPECT_EQ(c.Address1Upper(), "12 ELM ST");
    EXPECT_EQ(c.CityUpper(), "LANSING");
    EXPECT_EQ(c.StateUpper(), "MI");
    EXPECT_EQ(c.ZipcodeUpper(), "48933-");
    EXPECT_EQ(c.MailingAddressLine2(), "12 Elm st");
    EXPECT_EQ(c.MailingAddressLine3(), "Lansing, mi 48933");
    EXPECT_EQ(c.MailingAddressLine4(), "");
    c.SetAddress2("Suite 4");
    EXPECT_EQ(c.Address2Upper(), "SUITE 4");
    EXPECT_EQ(c.MailingAddressLine3(), "Suite 4");
    EXPECT_EQ(c.MailingAddressLine4(), "Lansing, mi 48933");

    // Bound screens read and write the computed properties by name.
    EXPECT_EQ(PropertyText(&c, GetPropInfo(&c, "CitySTZipStr"), false), "Lansing, mi 48933");
    AssignPropertyVariant(&c, "ActiveYnBool", QVariant(qlonglong(0)));
    EXPECT_EQ(c.Activeyn(), "n");
    AssignPropertyVariant(&c, "Customername", QVariant(QByteArray("Bert")));
    EXPECT_EQ(c.CustomerNameUpper(), "BERT");

    // The save lets go of the storage's rows: the stored row is read by name.
    rules->SaveData();
    EXPECT_EQ(db.value("select CUSTOMER_NAME_UPPER || '|' || ADDRESS2_UPPER || '|' || STATE_UPPER from CR_CUSTOMERS "
                       "where CUSTOMER_NAME = 'Bert'"),
              "BERT|SUITE 4|MI");
}

TEST_F(CrCustomerRules, NewCustomerDefaultsCheckSaveFindAndDelete)
{
    auto rules = TCRCustomerBusinessRules::CreateWithNewRow();
    qortest::RecordingScreen* screen = nullptr;
    auto subscriber = std::make_shared<qortest::RecordingScreen>();
    screen = subscriber.get();
    rules->ChangePublisher().AddSubscriber(subscriber);
    rules->InitNewItem();
    TCRCustomer& c = rules->Customer();
    EXPECT_GT(c.CrCustomerId(), 0);
    EXPECT_EQ(c.CrCustomerCategoryId(), 0);
    EXPECT_TRUE(c.ActiveYnBool());
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"metadata", "activeynbool", "crcustomercategoryid"}));

    EXPECT_EQ(ErrorOf([&] { rules->CheckAll(); }), kCrCustomerNameBlank);
    c.SetCustomerName("Carla Diaz");
    rules->CheckAll();
    const int32_t key = c.CrCustomerId();
    // The save lets go of the storage's rows, the rules' own included: the
    // lookups read the stored row, and the delete goes through rules over it.
    rules->SaveData();

    TCRCustomer* saved = TCRCustomer::FindCustomerByName("carla diaz");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->CrCustomerId(), key);
    EXPECT_EQ(TCRCustomer::FindCustomerByName("   "), nullptr);
    EXPECT_EQ(TCRCustomer::FindCustomer(key), saved);
    // Rows not loaded are read from the database.
    db.execute(
        "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN, "
        "CR_CUSTOMER_CATEGORY_ID) values (9001, 'O''Neil Farms', 'O''NEIL FARMS', 'y', 0)");
    TCRCustomer* read = TCRCustomer::FindCustomerByName("o'neil farms");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->CrCustomerId(), 9001);
    EXPECT_EQ(TCRCustomer::FindCustomer(9001), read);
    EXPECT_EQ(TCRCustomer::FindCustomer(9002), nullptr);

    rules = TCRCustomerBusinessRules::CreateOverRow(*saved);
    Answer(*rules, mrNo);
    rules->DeleteData();
    EXPECT_TRUE(rules->HasRow());
    Answer(*rules, mrYes);
    rules->DeleteData();
    EXPECT_FALSE(rules->HasRow());
    EXPECT_EQ(questions, std::vector<std::string>(2, kCrDeleteWarning));
    storage.ApplyUpdates();
    EXPECT_EQ(db.value("select count(*) from CR_CUSTOMERS where CR_CUSTOMER_ID = " + std::to_string(key)), "0");
}

TEST_F(CrCustomerRules, CategoriesAddFindCheckAndStayWhileCustomersUseThem)
{
    const int32_t key = TCrCustomerCategoryBusinessRules::AddCategory("Vendors");
    EXPECT_GT(key, 0);
    EXPECT_EQ(ErrorOf([] { TCrCustomerCategoryBusinessRules::AddCategory("VENDORS"); }),
              "Customer Category VENDORS already exists.");
    TCrCustomerCategory* added = TCrCustomerCategory::FindCategoryByName("vendors");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->CrCustomerCategoryId(), key);
    EXPECT_EQ(added->CustomerCategoryUpper(), "VENDORS");
    EXPECT_TRUE(added->ActiveYnBool());
    EXPECT_EQ(TCrCustomerCategory::FindCategoryByName(""), nullptr);

    // The new category is written with the payer that uses it.
    auto payer = TCRCustomerBusinessRules::CreateWithNewRow();
    payer->InitNewItem();
    payer->Customer().SetCustomerName("Delta Supply");
    payer->Customer().SetCrCustomerCategoryId(key);
    payer->SaveData();
    EXPECT_EQ(db.value("select CUSTOMER_CATEGORY_UPPER from CR_CUSTOMER_CATEGORIES where CR_CUSTOMER_CATEGORY_ID = " +
                       std::to_string(key)),
              "VENDORS");
    // A category that is not loaded is read from the database.
    db.execute(
        "insert into CR_CUSTOMER_CATEGORIES (CR_CUSTOMER_CATEGORY_ID, CUSTOMER_CATEGORY, CUSTOMER_CATEGORY_UPPER, "
        "ACTIVEYN) values (8001, 'Refunds', 'REFUNDS', 'y')");
    TCrCustomerCategory* refunds = TCrCustomerCategory::FindCategoryByName("refunds");
    ASSERT_NE(refunds, nullptr);
    EXPECT_EQ(refunds->CrCustomerCategoryId(), 8001);

    auto rules = TCrCustomerCategoryBusinessRules::CreateWithNewRow();
    rules->InitNewItem();
    EXPECT_GT(rules->Category().CrCustomerCategoryId(), key);
    EXPECT_EQ(ErrorOf([&] { rules->CheckAll(); }), kCrCustomerCategoryBlank);
    storage.CancelUpdates();

    // A category that payers still use is refused with the delete text.
    TCrCustomerCategory* used = TCrCustomerCategory::FindCategoryByName("Vendors");
    ASSERT_NE(used, nullptr);
    auto deleting = TCrCustomerCategoryBusinessRules::CreateOverRow(*used);
    Answer(*deleting, mrYes);
    deleting->DeleteData();
    std::string text;
    try {
        storage.ApplyUpdates();
    } catch (const std::exception& e) {
        text = TKysExceptionHandler::UserTextForDatabaseError(storage, EDeleteException(e.what()));
    }
    EXPECT_EQ(text,
              "This customer category cannot be deleted because payers still belong to it. Give those payers another "
              "category or mark the category inactive.");
    EXPECT_EQ(
        db.value("select count(*) from CR_CUSTOMER_CATEGORIES where CR_CUSTOMER_CATEGORY_ID = " + std::to_string(key)),
        "1");
    // Payers without a category hold 0, which is in no list.
    EXPECT_EQ(db.value("select count(*) from CR_LIST_CUSTOMER_CATEGORIES where CR_CUSTOMER_CATEGORY_ID = 0"), "0");
}

TEST_F(CrCustomerRules, ReportingCategoriesDefaultsChecksLookupsAndDelete)
{
    auto rules = TCRReportingCatBusinessRules::CreateWithNewRow();
    rules->InitNewItem();
    TCRReportingCat& cat = rules->Category();
    EXPECT_GT(cat.CrReportingCatId(), 0);
    EXPECT_TRUE(cat.ActiveYnBool());
    // Both messages at once; blanks are text.
    try {
        rules->CheckAll();
        ADD_FAILURE() << "no error";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_NE(e.Detail().find(kCrRepCatCodeBlank), std::string::npos);
        EXPECT_NE(e.Detail().find(kCrRepCatDescrBlank), std::string::npos);
    }
    cat.SetReportingCatCode("grant");
    cat.SetReportingCatDescr(" ");
    rules->CheckAll();
    EXPECT_EQ(cat.ReportingCatCodeUpper(), "GRANT");
    const int32_t key = cat.CrReportingCatId();
    // The save lets go of the storage's rows: the lookups read the stored row.
    rules->SaveData();

    TCRReportingCat* grant = TCRReportingCatBusinessRules::LookUpByCode("Grant");
    ASSERT_NE(grant, nullptr);
    EXPECT_EQ(grant->CrReportingCatId(), key);
    EXPECT_EQ(TCRReportingCatBusinessRules::FindByKey(key), grant);
    db.execute(
        "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, ACTIVE_YN, "
        "REPORTING_CAT_CODE_UPPER) values (7001, 'Fee''s', 'Fees', 'y', 'FEE''S')");
    TCRReportingCat* read = TCRReportingCatBusinessRules::LookUpByCode("fee's");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->CrReportingCatId(), 7001);
    EXPECT_EQ(TCRReportingCatBusinessRules::FindByKey(7002), nullptr);

    rules = TCRReportingCatBusinessRules::CreateOverRow(*grant);
    Answer(*rules, mrYes);
    rules->DeleteData();
    storage.ApplyUpdates();
    EXPECT_EQ(db.value("select count(*) from CR_REPORTING_CATS where CR_REPORTING_CAT_ID = " + std::to_string(key)),
              "0");
}

TEST_F(CrCustomerRules, QuickAddInsertsInItsOwnTransactionOrLeavesNothing)
{
    TCRReportingCatOptions options;
    EXPECT_EQ(options.Key, -1);
    options.Code = "";
    options.Description = " ";
    try {
        CheckReportingCatEntries(options);
        ADD_FAILURE() << "no error";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_NE(e.Detail().find(kCrRepCatCodeBlank), std::string::npos);
        EXPECT_NE(e.Detail().find(kCrRepCatDescrBlank), std::string::npos);
    }
    options.Code = "O'Hare";
    options.Description = "Airport fees";
    CheckReportingCatEntries(options);
    InsertReportingCategory(options);
    EXPECT_GT(options.Key, 0);
    // Committed at once, outside the storage's unit of work.
    storage.CancelUpdates();
    EXPECT_EQ(db.value("select REPORTING_CAT_CODE || '|' || REPORTING_CAT_DESCR || '|' || ACTIVE_YN || '|' || "
                       "REPORTING_CAT_CODE_UPPER from CR_REPORTING_CATS where CR_REPORTING_CAT_ID = " +
                       std::to_string(options.Key)),
              "O'Hare|Airport fees|y|O'HARE");

    // A failing insert (a code longer than the column) leaves no row.
    TCRReportingCatOptions tooLong;
    tooLong.Code = std::string(40, 'X');
    tooLong.Description = "Too long";
    EXPECT_THROW(InsertReportingCategory(tooLong), std::exception);
    EXPECT_EQ(db.value("select count(*) from CR_REPORTING_CATS where REPORTING_CAT_DESCR = 'Too long'"), "0");
}

// The quick add from the transaction-code grid builds its statement by
// hand: text the database cannot hold is refused as the table layer refuses
// it, naming the field and the characters, by the dialog's check and by the
// insert, and nothing is written.
TEST_F(CrCustomerRules, QuickAddRefusesTextTheDatabaseCannotHold)
{
    struct Case {
        const char* what;
        const char* code;         // as typed
        const char* description;  // as typed
        const char* refusal;
    };
    const Case cases[] = {
        // Longer than its column once held as bytes: the server failed with
        // "string right truncation".
        {"code", "Op\u0142aty \u0141\u00f3d\u017a", "Fees",
         "Reporting Cat Code holds characters the database cannot store: \u0142 \u0141 \u017a."},
        // Within its column: the server stored other characters.
        {"description", "FEES", "Op\u0142aty \u0141\u00f3d\u017a",
         "Reporting Cat Descr holds characters the database cannot store: \u0142 \u0141 \u017a."},
    };
    const std::string rows = db.value("select count(*) from CR_REPORTING_CATS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCRReportingCatOptions options;
        options.Code = qor::qStringToAnsi(QString::fromUtf8(c.code));
        options.Description = qor::qStringToAnsi(QString::fromUtf8(c.description));
        const std::string refusal = qor::qStringToAnsi(QString::fromUtf8(c.refusal));
        try {
            CheckReportingCatEntries(options);
            ADD_FAILURE() << "the dialog's check passed";
        } catch (const EQorSimpleOrDetailException& e) {
            EXPECT_NE(std::string(e.what()).find(refusal), std::string::npos) << e.what();
        }
        EXPECT_EQ(ErrorOf([&] { InsertReportingCategory(options); }), refusal);
        EXPECT_EQ(db.value("select count(*) from CR_REPORTING_CATS"), rows);
    }
}

}  // namespace
