// Departments and payment types on a database made by the schema scripts:
// new rows, the collected messages, the one-receiver question, the lookups,
// the journal-consolidation lock, payment codes and default statuses, the
// transmittal checks; the code-table list searches (whole views and keyset
// pages in both directions), the bound list-view services, the list rows'
// texts and decisions and the list deletes.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <set>

#include "CRCodeTableLists.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListRows.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "KYDao.h"
#include "KYDao_cr_deposits.h"
#include "QorConversions.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "QorScriptedDialogPresenter.h"
#include "QorViewService.h"
#include "SchemaTestDb.h"

namespace {

// The tests here use business rules, list searches and list rows directly, without a window. Rules
// are made over a new or a found row, setters change that row in the shared storage, CheckAll
// throws its collected messages or asks its question, and SaveData writes to the database, where
// SQL reads the result. For lists, a search fills a page of rows and a service turns the chosen
// row into rules. SetUp inserts nothing, so each test adds the rows it needs; what it leaves
// pending in the storage is dropped in TearDown.
class CrCodeTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        RegisterCrDepartmentClass(storage);
        RegisterCrPaymentTypeClasses(storage);
        RegisterCrDepositRecTransmittalClass(storage);
        RegisterCrDepositClasses(storage);
        // The storage is shared with other tests, so it is given this test's database before it is
        // opened.
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    void TearDown() override
    {
        // A test may end with new or changed rows still waiting in the storage. They are dropped
        // before the close, and only if the storage is open.
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
    }
    void Exec(const std::string& sql) { db.execute(sql); }
    std::string Value(const std::string& sql) { return db.value(sql); }
    // Inserts past the business rules, so departments made here share the prefix "D" without being
    // refused. Transmittal type 1 receives, 2 sends and 0 does neither. The sequence is not moved,
    // so a test that also creates departments through the rules has to restart it.
    void AddDepartment(int key, const std::string& name, const char* active = "y", int transmittalType = 0)
    {
        Exec(
            "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, NEXT_RCPT_NUM, ACTIVE_YN, "
            "CONS_JRNL_ENRIES_YN, DEP_NAME_UPPER, CR_TRANSMITTAL_TYPE_ID) values (" +
            std::to_string(key) + ", '" + name + "', 'D', 1, '" + active + "', 'y', upper('" + name + "'), " +
            std::to_string(transmittalType) + ")");
    }
    // The payment code is the key of a category. It is passed on unchecked, which one test uses to
    // store a type whose category does not exist.
    void AddPaymentType(int key, const std::string& code, int paymentCode, const char* active = "y")
    {
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (" +
            std::to_string(key) + ", '" + code + "', 'About " + code + "', '" + active + "', upper('" + code + "'), " +
            std::to_string(paymentCode) + ")");
    }
    void UseTransmittals() { Exec("update CR_OPTIONS set USE_TRANSMITTALS_YN = 'y'"); }
    static std::vector<std::string> Lines(const std::string& text)
    {
        // Splits at CR LF and leaves out empty lines; the last line needs no ending. For "a", two
        // line ends and "b", the first turn keeps "a", the second finds end equal to start and
        // adds nothing, and the third takes "b" up to the end of the text.
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            if (end > start) lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    // The database is declared first, so it is built before the other members and destroyed after
    // them. The presenter has to stay above scoped, which refers to it.
    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped{presenter};
};

// --- Departments --------------------------------------------------------------------

TEST_F(CrCodeTables, ANewDepartmentHasItsDefaultsAndTheUpperCaseNameFollowsTheName)
{
    std::unique_ptr<TCRDepartmentBusinessRules> rules = TCRDepartmentBusinessRules::CreateForNew();
    rules->InitNewItem();
    TCRDepartment& d = rules->Department();
    // A new department has its key before it is saved, so the key can be read from the row while
    // the row still exists.
    EXPECT_GT(d.CrDeptId(), 0);
    EXPECT_EQ(d.NextRcptNum(), 1);
    EXPECT_TRUE(d.ActiveYnBool());
    EXPECT_EQ(d.ActiveYn(), "y");
    EXPECT_TRUE(d.ConsjrnlenriesynBool());
    EXPECT_EQ(d.ReceiptCaption(), "");
    EXPECT_EQ(d.CrTransmittalTypeId(), 0);
    // The test sets only the name. The upper-case column, read back after the save, has to follow
    // from it.
    d.SetDeptName("Parks & Recreation");
    d.SetDeptPrefix("P");
    rules->CheckAll();
    // The save applies the working rows and frees them: the key is taken first.
    const int32_t key = d.CrDeptId();
    rules->SaveData();
    EXPECT_EQ(Value("select DEP_NAME_UPPER from CR_DEPARTMENTS where CR_DEPT_ID = " + std::to_string(key)),
              "PARKS & RECREATION");
}

TEST_F(CrCodeTables, AllThreeDepartmentMessagesComeAtOnceInOrderAndNothingIsWritten)
{
    std::unique_ptr<TCRDepartmentBusinessRules> rules = TCRDepartmentBusinessRules::CreateForNew();
    rules->InitNewItem();
    // The default of 1 would be accepted, so 0 is set to get the third message next to the two for
    // the blank name and prefix.
    rules->Department().SetNextRcptNum(0);
    try {
        rules->CheckAll();
        FAIL() << "no exception";
    } catch (const EQorSimpleOrDetailException& e) {
        // The whole list is compared, so a missing message, an extra one or another order would
        // fail the check.
        EXPECT_EQ(Lines(e.Detail()),
                  (std::vector<std::string>{kCrDeptNameBlank, kCrDeptPrefixBlank, kCrDeptNextNumber}));
    }
    // The refused department is still in the storage and is dropped here. The first rules object
    // lives on, but its department must not be used after this line.
    storage.CancelUpdates();
    EXPECT_EQ(Value("select count(*) from CR_DEPARTMENTS"), "0");
    // Blanks are a name and a prefix.
    std::unique_ptr<TCRDepartmentBusinessRules> blanks = TCRDepartmentBusinessRules::CreateForNew();
    blanks->InitNewItem();
    // A single blank passes as a name and as a prefix, so the check does not trim. LookUpByName,
    // by contrast, treats a text of blanks as no name.
    blanks->Department().SetDeptName(" ");
    blanks->Department().SetDeptPrefix(" ");
    EXPECT_NO_THROW(blanks->CheckAll());
}

TEST_F(CrCodeTables, AReceiptPrefixAnotherDepartmentUsesIsRefusedWhenTypedOrChanged)
{
    AddDepartment(5, "Utilities");
    AddDepartment(6, "Treasurer");
    AddDepartment(7, "Tax Office");
    // An older database: two departments already share "T".
    Exec("update CR_DEPARTMENTS set DEPT_PREFIX = case CR_DEPT_ID when 5 then 'U' else 'T' end");
    // Puts the sequence past the keys 5 to 7, so that the new departments below do not run into
    // them.
    Exec("alter sequence cr_departments_ids restart with 100");
    const std::string takenU =
        "Receipt Prefix U is already used by the Utilities department.  Please enter another receipt prefix.";
    // With two owners the message turns to the plural and joins the names with "and". They stand
    // in order of name, not key: Tax Office is 7 and Treasurer is 6.
    const std::string takenT =
        "Receipt Prefix T is already used by the Tax Office and Treasurer departments.  "
        "Please enter another receipt prefix.";
    struct Case {
        const char* name;
        int department;  // 0: a new department
        // A null prefix or name means that the case leaves that field as it is, which is different
        // from setting it to an empty text.
        const char* prefix;
        const char* newName;
        // Empty when the save is expected to succeed.
        std::string refusal;
    } cases[] = {
        {"a new department typing another's prefix", 0, "U", "Water", takenU},
        {"in lower case", 0, "u", "Water", takenU},
        {"a new department with a prefix of its own", 0, "W", "Water", ""},
        {"a prefix changed to one two departments share", 5, "T", nullptr, takenT},
        {"a shared prefix kept while the name changes", 6, nullptr, "Treasury", ""},
        {"a shared prefix typed again unchanged", 7, "T", nullptr, ""},
    };
    // The cases share one database, and what one saves is there for the next. A case that was
    // refused leaves the prefixes as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TCRDepartmentBusinessRules> rules;
        if (c.department) {
            rules = std::make_unique<TCRDepartmentBusinessRules>(*TCRDepartment::FindByKey(c.department));
        } else {
            rules = TCRDepartmentBusinessRules::CreateForNew();
            rules->InitNewItem();
        }
        TCRDepartment& d = rules->Department();
        if (c.prefix) d.SetDeptPrefix(c.prefix);
        if (c.newName) d.SetDeptName(c.newName);
        // Key and texts are copied now, because SaveData applies the row and frees it.
        const int32_t key = d.CrDeptId();
        const std::string stored = d.DeptName() + "/" + d.DeptPrefix();
        // Either outcome is checked. If CheckAll passes where a refusal was due, the comparison
        // with the empty text fails. If it throws where none was due, the comparison in the
        // handler fails, since Lines never returns an empty line.
        try {
            rules->CheckAll();
            EXPECT_EQ(c.refusal, "");
            rules->SaveData();
            EXPECT_EQ(Value("select DEPT_NAME || '/' || DEPT_PREFIX from CR_DEPARTMENTS where CR_DEPT_ID = " +
                            std::to_string(key)),
                      stored);
        } catch (const EQorSimpleOrDetailException& e) {
            EXPECT_EQ(Lines(e.what()), std::vector<std::string>{c.refusal});
            // Drops the refused change, so that the next case starts from the stored rows.
            storage.CancelUpdates();
        }
        // Unsaved new departments leave nothing behind.
        if (!c.department && !c.refusal.empty()) {
            EXPECT_EQ(Value("select count(*) from CR_DEPARTMENTS where CR_DEPT_ID = " + std::to_string(key)), "0");
        }
    }
    // In order of key: 5 keeps U because its change was refused, 6 and 7 still share T, and W
    // belongs to the one new department that was saved.
    EXPECT_EQ(Value("select list(DEPT_PREFIX, '') from (select DEPT_PREFIX from CR_DEPARTMENTS order by CR_DEPT_ID)"),
              "UTTW");
}

TEST_F(CrCodeTables, ASecondReceivingDepartmentAsksAndTheAnswerDecidesWhoReceives)
{
    UseTransmittals();
    AddDepartment(1, "North", "y", 1);
    // No comes first because it leaves North as the receiver, which is the starting point the
    // second turn needs. After a Yes North would no longer receive, and there would be nothing to
    // ask.
    for (const int answer : {mrNo, mrYes}) {
        AddDepartment(2, "South", "y", 0);
        TCRDepartment* south = TCRDepartment::FindByKey(2);
        ASSERT_NE(south, nullptr);
        TCRDepartmentBusinessRules rules(*south);
        // The handler answers in place of a dialog. It also puts the text into the presenter's
        // messages, where the check below reads it.
        rules.OnQuestion = [&](TQORCustomBusinessRules&, const std::string& text, TMsgDlgButtons, int& result) {
            presenter.Messages.push_back({});
            presenter.Messages.back().Text = text;
            result = answer;
        };
        south->SetTransmittalRole(TCrTransmittalTypeEnum::ttReceive);
        // The question is asked during CheckAll. A No is not an error: CheckAll returns as usual
        // and the save can go on.
        rules.CheckAll();
        ASSERT_FALSE(presenter.Messages.empty());
        EXPECT_EQ(presenter.Messages.back().Text,
                  "There can only be one department setup to receive transmittals. The North department is currently "
                  "set as the receiving department. Do you want to make this department the receiving department "
                  "instead?");
        rules.SaveData();
        // After No the save still goes through, but South is stored with 0 and North keeps 1.
        // After Yes the two values are swapped, so in both cases one department receives.
        EXPECT_EQ(Value("select CR_TRANSMITTAL_TYPE_ID from CR_DEPARTMENTS where CR_DEPT_ID = 2"),
                  answer == mrYes ? "1" : "0");
        EXPECT_EQ(Value("select CR_TRANSMITTAL_TYPE_ID from CR_DEPARTMENTS where CR_DEPT_ID = 1"),
                  answer == mrYes ? "0" : "1");
        // South is deleted by SQL while the storage is closed, so the second turn can insert key 2
        // again and reads that new row instead of one still held in memory.
        if (answer == mrNo) {
            storage.CancelUpdates();
            storage.Close();
            Exec("delete from CR_DEPARTMENTS where CR_DEPT_ID = 2");
            storage.Open();
        }
    }
}

TEST_F(CrCodeTables, LookUpByNameIgnoresLetterCaseAndABlankNameReadsNothing)
{
    AddDepartment(7, "Water Billing");
    EXPECT_EQ(TCRDepartment::LookUpByName("   "), nullptr);
    // No department was loaded, so a blank name is answered without reading the table.
    EXPECT_EQ(storage.CrDepartmentsWorking().Count(), 0);
    // The letter case differs from the stored name in both words, and the row is found all the
    // same.
    const TCRDepartment* found = TCRDepartment::LookUpByName("WATER billing");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->CrDeptId(), 7);
    // Now loaded: found among the loaded rows.
    EXPECT_EQ(TCRDepartment::LookUpByName("water billing"), storage.CrDepartmentsWorking().ModelAt(0));
    // A name or key that is not in the table gives a null pointer and no exception, so callers
    // have to test for it.
    EXPECT_EQ(TCRDepartment::LookUpByName("Sewer"), nullptr);
    EXPECT_EQ(TCRDepartment::FindByKey(7)->DeptName(), "Water Billing");
    EXPECT_EQ(TCRDepartment::FindByKey(8), nullptr);
}

TEST_F(CrCodeTables, PostingPerReceiptLocksJournalConsolidation)
{
    Exec("update CR_OPTIONS set GL_POST_OPTION = 'r'");
    AddDepartment(3, "Clerk");
    TCRDepartment* d = TCRDepartment::FindByKey(3);
    TCRDepartmentBusinessRules rules(*d);
    // The two getters differ while the lock is on. The text property still returns the stored "y",
    // but the boolean one answers false, and setting it to true on the next line writes "n".
    EXPECT_EQ(d->ConsJrnlEnriesYn(), "y");
    EXPECT_FALSE(d->ConsjrnlenriesynBool());
    d->SetConsjrnlenriesynBool(true);
    EXPECT_EQ(d->ConsJrnlEnriesYn(), "n");
    EXPECT_TRUE(d->IsPropertyLocked("ConsjrnlenriesynBool"));
    // Transmittals are off: the type is locked too.
    EXPECT_TRUE(d->IsPropertyLocked("CrTransmittalTypeId"));
    // The defaults obey the lock as well: a new department normally starts with consolidation on,
    // but here it stays off.
    rules.InitNewItem();
    EXPECT_FALSE(d->ConsjrnlenriesynBool());
}

TEST_F(CrCodeTables, TransmittalChecksAndTexts)
{
    std::string text;
    // With no departments at all both roles are missing, so both messages come back in one text.
    EXPECT_EQ(TCrTransmittalUtils::VerifyDepartmentRoles(text), kCrCheckErrors);
    EXPECT_EQ(text,
              "There must be at least one department setup to send transmittals.\n\rThere must be one department "
              "setup to receive transmittals.");
    // Two active receivers, one sender, and West, which is set to receive but is inactive.
    AddDepartment(1, "North", "y", 1);
    AddDepartment(2, "South", "y", 1);
    AddDepartment(3, "East", "y", 2);
    AddDepartment(4, "West", "n", 1);
    // East sends, so the message about sending is gone and the double receivers remain. The text
    // holds just this one problem, so the call replaces the old text. West is not named, because
    // it is inactive.
    EXPECT_EQ(TCrTransmittalUtils::VerifyDepartmentRoles(text), kCrCheckErrors);
    EXPECT_EQ(text,
              "There should be only one department setup to receive transmittals. The following departments are "
              "setup to receive transmittals: North, South");
    std::string question;
    // The inactive West does not count.
    EXPECT_EQ(TCrTransmittalUtils::ConfirmOneReceivingDepartment(*TCRDepartment::FindByKey(1), question),
              kCrCheckQuestion);
    EXPECT_NE(question.find("The South department"), std::string::npos);
    TCrTransmittalUtils::MakeReceivingDepartment(*TCRDepartment::FindByKey(1));
    // MakeReceivingDepartment changes rows in the storage, and this call writes them. South loses
    // its role and so does the inactive West, while East keeps sending, which gives "1,0,2,0".
    storage.ApplyUpdates();
    EXPECT_EQ(Value("select list(CR_TRANSMITTAL_TYPE_ID) from (select CR_TRANSMITTAL_TYPE_ID from CR_DEPARTMENTS "
                    "order by CR_DEPT_ID)"),
              "1,0,2,0");
    EXPECT_EQ(TCrTransmittalUtils::VerifyDepartmentRoles(text), kCrCheckOk);
    // With North as the single receiver there is nothing left to ask about.
    EXPECT_EQ(TCrTransmittalUtils::ConfirmOneReceivingDepartment(*TCRDepartment::FindByKey(1), question), kCrCheckOk);
    // Transmittals off: nobody sends or receives.
    EXPECT_FALSE(TCrTransmittalUtils::UserDepartmentReceives());
    EXPECT_FALSE(TCrTransmittalUtils::UserDepartmentSends());
}

// --- Payment types ------------------------------------------------------------------

TEST_F(CrCodeTables, PaymentTypesDefaultsMessagesAndLookups)
{
    std::unique_ptr<TCRPaymentTypeBusinessRules> rules = TCRPaymentTypeBusinessRules::CreateForNew();
    rules->InitNewItem();
    EXPECT_GT(rules->PaymentType().CrPaymentTypeId(), 0);
    EXPECT_TRUE(rules->PaymentType().ActiveynBool());
    // Zero stands for no category chosen, and that is what the third message below refuses.
    EXPECT_EQ(rules->PaymentType().CrPaymentCodeId(), 0);
    try {
        rules->CheckAll();
        FAIL() << "no exception";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_EQ(Lines(e.Detail()),
                  (std::vector<std::string>{kCrCodeBlank, kCrDescriptionBlank, kCrPaymentCodeBlank}));
    }
    // The refused row is still there and is filled in, so the same record is checked and saved.
    rules->PaymentType().SetPaymentTypeCode("Visa");
    rules->PaymentType().SetPaymentTypeDescr("Visa cards");
    rules->PaymentType().SetPaymentCodeEnum(TCrPaymentCodesEnum::pcCredit);
    rules->CheckAll();
    const int32_t key = rules->PaymentType().CrPaymentTypeId();
    rules->SaveData();
    EXPECT_EQ(Value("select PAYMENT_TYPE_CODE_UPPER || ',' || CR_PAYMENT_CODE_ID from CR_PAYMENT_TYPES"), "VISA,2");
    EXPECT_EQ(TCRPaymentType::LookUpByCode("vIsA")->CrPaymentTypeId(), key);
    // The seeded credit card category: receipts start pending.
    EXPECT_EQ(TCRPaymentType::DefaultStatusOf(key), 4);
    // -1 is the answer when no status can be found: for the key -1, for a key that is not stored,
    // and below for a type whose category 9 does not exist.
    EXPECT_EQ(TCRPaymentType::DefaultStatusOf(-1), -1);
    EXPECT_EQ(TCRPaymentType::DefaultStatusOf(999), -1);
    AddPaymentType(50, "Orphan", 9);
    EXPECT_EQ(TCRPaymentType::DefaultStatusOf(50), -1);
}

TEST_F(CrCodeTables, APaymentTypeThatReceiptsUseIsNotDeleted)
{
    AddPaymentType(5, "Cash", 1);
    AddPaymentType(6, "Check", 1);
    // The receipt refers to type 5, Cash. Check has no receipts, so it can be deleted.
    Exec("insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, CR_PAYMENT_TYPE_ID) values (1, 1, 0, 5)");
    TCRListPaymentTypeSearch search;
    // Sorted by the upper-case code, Cash is row 0 of the page and Check is row 1.
    search.ApplyFilter("1=1", "PAYMENT_TYPE_CODE_UPPER");
    ASSERT_EQ(search.PageCount(), 2);
    auto used = TCRListPaymentTypeBusinessRules::CreateOverRow(search.Page()->ModelAt(0));
    try {
        used->DeleteRow();
        FAIL() << "no exception";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(std::string(e.what()), kCrPaymentTypeInUse);
    }
    // The refusal came without asking first, so the user is not asked about a delete that cannot
    // happen.
    EXPECT_TRUE(presenter.Messages.empty());
    auto unused = TCRListPaymentTypeBusinessRules::CreateOverRow(search.Page()->ModelAt(1));
    unused->OnQuestion = [](TQORCustomBusinessRules&, const std::string& text, TMsgDlgButtons, int& answer) {
        EXPECT_EQ(text, kCrDeleteRecordsQuestion);
        answer = mrYes;
    };
    unused->DeleteRow();
    // DeleteRow only removes the row in the storage; the table changes when the updates are
    // applied.
    storage.ApplyUpdates();
    EXPECT_EQ(Value("select list(PAYMENT_TYPE_CODE) from CR_PAYMENT_TYPES"), "Cash");
}

// --- List services ------------------------------------------------------------------

TEST_F(CrCodeTables, KeysetListsPageForwardAndBackWithoutLosingOrRepeatingARow)
{
    // 40 categories over 6 names: pages end inside runs of equal names.
    Exec(
        "execute block as declare i integer = 1; begin while (i <= 40) do begin "
        "insert into CR_CUSTOMER_CATEGORIES (CR_CUSTOMER_CATEGORY_ID, CUSTOMER_CATEGORY, CUSTOMER_CATEGORY_UPPER, "
        "ACTIVEYN) values (:i, 'Cat ' || mod(:i * 7, 6), 'CAT ' || mod(:i * 7, 6), 'y'); i = i + 1; end end");
    // Since 7 leaves remainder 1 when divided by 6, the names simply follow the key's own
    // remainder, and "CAT 0" has the six keys 6, 12, 18, 24, 30 and 36.
    TCRListCustomerCategorySearch search;
    // With seven rows to a page, the first holds the six rows of "CAT 0" and one of "CAT 1". The
    // second page has to go on inside the run of "CAT 1", which the name alone cannot tell it, so
    // the key must decide between equal names.
    search.SetPageSize(7);
    // The order names the database column and the property names the same value on the list row.
    // The two have to match, because the next page is sought from the value of a row on the
    // current one.
    const char* order = "CUSTOMER_CATEGORY_UPPER";
    const char* property = "CustomerCategoryUpper";
    const auto keysOfPage = [&] {
        std::vector<int32_t> keys;
        for (int i = 0; i < search.PageCount(); ++i) keys.push_back(ListRowKey(*search.Page()->ModelAt(i)));
        return keys;
    };
    std::vector<int32_t> forward;
    search.ApplyFilter("1=1", order);
    // Forty rows make six pages. The limit of 20 keeps the loop from running forever if paging did
    // not move on.
    for (int pages = 0; search.PageCount() > 0 && pages < 20; ++pages) {
        for (int32_t k : keysOfPage()) forward.push_back(k);
        search.NextPageWhere(*search.Page()->ModelAt(search.PageCount() - 1), property, order);
    }
    EXPECT_EQ(forward.size(), 40u);
    // Forty keys in total and forty different ones together mean that no row was lost and none
    // came twice.
    EXPECT_EQ(std::set<int32_t>(forward.begin(), forward.end()).size(), 40u);

    std::vector<int32_t> backward;
    search.LastPageWhere(order);
    for (int pages = 0; search.PageCount() > 0 && pages < 20; ++pages) {
        const std::vector<int32_t> page = keysOfPage();
        // A page read backwards is itself in ascending order, so it is put in front of the pages
        // collected so far as a whole.
        backward.insert(backward.begin(), page.begin(), page.end());
        search.PriorPageWhere(*search.Page()->ModelAt(0), property, order);
    }
    // Compares the order too, so rows with equal names must come in the same sequence in both
    // directions.
    EXPECT_EQ(backward, forward);
}

TEST_F(CrCodeTables, AllRowsListsReadTheWholeViewInOnePage)
{
    // The names run down while the keys run up: key 1 is "Dept 99" and key 40 is "Dept 60". The
    // first row by name is therefore the one inserted last.
    for (int i = 1; i <= 40; ++i) AddDepartment(i, "Dept " + std::to_string(100 - i));
    TCRListDepartmentSearch search;
    EXPECT_EQ(search.PageSize(), 15);
    // An empty filter is turned into "1=1", as the last check shows. All 40 rows arrive on one
    // page although the page size reads 15.
    search.ApplyFilter("", "DEP_NAME_UPPER");
    ASSERT_EQ(search.PageCount(), 40);
    EXPECT_EQ(static_cast<TCRListDepartment*>(search.Page()->ModelAt(0))->DeptName(), "Dept 60");
    EXPECT_EQ(search.FilterText(), "1=1");
}

TEST_F(CrCodeTables, TheBoundServiceReadsTheChosenRowOrNamesTheVanishedOne)
{
    AddDepartment(3, "North");
    AddDepartment(4, "South");
    TCRListDepartmentSearch search;
    search.ApplyFilter("1=1", "DEP_NAME_UPPER");
    // The service is given a pointer to the search, so the search is declared first and outlives
    // it.
    TCRListDepartmentFromListViewService service(&search);
    // The row on the page is a list row. The service uses it to read the department itself and
    // returns rules over that record, which is read-only as long as it is just shown.
    std::unique_ptr<TQORCustomBusinessRules> rules = service.RulesForModel(search.Page()->ModelAt(0));
    auto* edit = dynamic_cast<TCRDepartmentBusinessRules*>(rules.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Department().DeptName(), "North");
    EXPECT_TRUE(edit->Department().IsModelReadOnly());
    // Without a row: empty list rules.
    std::unique_ptr<TQORCustomBusinessRules> empty = service.RulesForModel(nullptr);
    EXPECT_NE(dynamic_cast<TCRListDepartmentBusinessRules*>(empty.get()), nullptr);
    // Without a row there are still rules to work with, but they have no data object, so callers
    // must expect a null pointer from them.
    EXPECT_EQ(empty->DataObject(), nullptr);
    // Another user deletes South.
    Exec("delete from CR_DEPARTMENTS where CR_DEPT_ID = 4");
    try {
        // The page was read before the delete and still shows South. The key and the name in the
        // message come from that row, as the table no longer has them.
        service.RulesForModel(search.Page()->ModelAt(1));
        FAIL() << "no exception";
    } catch (const EQorViewServiceException& e) {
        EXPECT_EQ(std::string(e.what()), "Department with ID of 4, name of South has been deleted");
    }
    // Inserting: a new department with its defaults.
    service.SetInserting(true);
    // While inserting, the row passed in is not looked up. The service makes a new department and
    // writes its key into the row, here over North's key.
    std::unique_ptr<TQORCustomBusinessRules> fresh = service.RulesForModel(search.Page()->ModelAt(0));
    auto* made = dynamic_cast<TCRDepartmentBusinessRules*>(fresh.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Department().NextRcptNum(), 1);
    // The page row takes the new department's key, so the window finds it.
    EXPECT_EQ(ListRowKey(*search.Page()->ModelAt(0)), made->Department().CrDeptId());
}

// Department rules that always land at one address, as the allocator may put
// rules made just after others were freed where those were.
class TCrOneSlotDepartmentRules : public TCRDepartmentBusinessRules {
public:
    using TCRDepartmentBusinessRules::TCRDepartmentBusinessRules;
    // Hands out the same static memory each time, so two objects of this class must never exist at
    // once. A class derived from this one with more data would not fit and gets bad_alloc.
    static void* operator new(std::size_t size)
    {
        if (size > sizeof(slot)) throw std::bad_alloc();
        return slot;
    }
    // The memory is static and there is nothing to give back; the next object is built in the same
    // place.
    static void operator delete(void*) {}

private:
    // Sized by the base class, because this class is not complete at this point and its own size
    // cannot be taken. That is enough as long as it adds no data members.
    alignas(std::max_align_t) static inline unsigned char slot[sizeof(TCRDepartmentBusinessRules)];
};

// New, a save that moves the window to a stored row, then New again: the
// second new record gets rules of its own, even when the stored row's rules
// were made where the first new record's were, and the stored row keeps its
// key.
TEST_F(CrCodeTables, ANewRecordAfterASaveIsNeverTheRowShownSince)
{
    AddDepartment(3, "North");
    TCRListDepartmentSearch search;
    search.ApplyFilter("1=1", "DEP_NAME_UPPER");
    // The service gets two functions: one wraps a stored department in rules, the other adds a new
    // department to the storage and wraps that. Both use the one-slot class, so successive rules
    // share an address.
    TCRListFromListViewService service(
        &search, CrCodeTableList(TCRCodeTable::ctDepartments),
        {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
             return std::make_unique<TCrOneSlotDepartmentRules>(*ModelCast<TCRDepartment>(&row));
         },
         [this]() -> std::unique_ptr<TQORCustomBusinessRules> {
             auto& department = *ModelCast<TCRDepartment>(storage.CrDepartmentsWorking().AddModel());
             department.DataLoaded();
             return std::make_unique<TCrOneSlotDepartmentRules>(department);
         }});
    // Repeats the steps of New: a blank row on the page, inserting switched on, then the move to
    // that row. The switch has to come before the move, so that the move makes a new record
    // instead of reading a stored one.
    const auto newRecord = [&] {
        const int row = search.AddBlank();
        service.SetInserting(true);
        service.MoveTo(row);
        return dynamic_cast<TCRDepartmentBusinessRules*>(service.CurrentRules());
    };
    TCRDepartmentBusinessRules* first = newRecord();
    ASSERT_NE(first, nullptr);
    // The key is copied because the next move replaces the rules, after which first must not be
    // used.
    const int32_t firstKey = first->Department().CrDeptId();
    ASSERT_NE(firstKey, 3);
    // Back to normal reading, so that the move to row 0 brings up North as stored.
    service.SetInserting(false);
    service.MoveTo(0);
    ASSERT_EQ(dynamic_cast<TCRDepartmentBusinessRules&>(*service.CurrentRules()).Department().DeptName(), "North");
    TCRDepartmentBusinessRules* second = newRecord();
    ASSERT_NE(second, nullptr);
    // The check looks at the department and not at the pointer, because the rules of the first
    // record, of North and of the second record may all have the same address.
    EXPECT_NE(second->Department().CrDeptId(), 3) << "North's rules passed for the new record";
    EXPECT_NE(second->Department().DeptName(), "North");
    // A new record writes its key into its page row, so North's key would have changed had the
    // second one been tied to North's row.
    EXPECT_EQ(ListRowKey(*search.Page()->ModelAt(0)), 3);
}

TEST_F(CrCodeTables, TheListViewServiceWrapsRowsAndMakesNewRowsOutsideTheStorage)
{
    AddDepartment(3, "North", "Y");
    TCRListDepartmentSearch search;
    search.ApplyFilter("1=1", "DEP_NAME_UPPER");
    // Unlike the bound service above, this one wraps the list row itself and does not read the
    // department behind it.
    TCRListDepartmentViewService service(&search);
    service.GoFirst();
    auto* rules = dynamic_cast<TCRListDepartmentBusinessRules*>(service.CurrentRules());
    ASSERT_NE(rules, nullptr);
    // Only exactly "y" is active.
    EXPECT_EQ(static_cast<TCRListDepartment*>(rules->Row())->ActiveYnStr(), "Inactive");
    // The new row goes behind North, so its index is 1 and the page now holds two rows.
    const int index = service.InsertNew();
    EXPECT_EQ(index, 1);
    EXPECT_EQ(search.PageCount(), 2);
    // Neither showing North nor adding the row put a department into the storage, so there is
    // nothing a later apply could write.
    EXPECT_EQ(storage.CrDepartmentsWorking().Count(), 0);
}

// --- List rows ----------------------------------------------------------------------

struct CrDepositSignCase {
    // The status alone decides the sign; the stored amount is the same 125.50 in each case.
    TCrDepositStatus status;
    double shown;
};

TEST_F(CrCodeTables, ListRowTextsAndDepositDecisions)
{
    // The money texts depend on the format settings, so these are set to their defaults for the
    // length of the test.
    qor::ScopedFormatSettings us{qor::FormatSettings{}};
    // The row lives in this collection, so the reference to it is good only as long as the
    // collection is.
    TCrListDeposits deposits(TCRListDeposit::Class);
    auto& d = static_cast<TCRListDeposit&>(*deposits.AddModel());
    d.SetCrDepositAmount(qor::Money::fromDouble(125.5));
    // Bank debit, withdrawal and void are shown as negative amounts. The returned-cheque void and
    // the voided transmittal keep their positive sign although both are voids.
    const CrDepositSignCase cases[] = {
        {TCrDepositStatus::dsDeposit, 125.5},         {TCrDepositStatus::dsBankDebit, -125.5},
        {TCrDepositStatus::dsTranWithdrawal, -125.5}, {TCrDepositStatus::dsVoid, -125.5},
        {TCrDepositStatus::dsNSFVoid, 125.5},         {TCrDepositStatus::dsVoidedTransmittal, 125.5},
    };
    for (const CrDepositSignCase& c : cases) {
        d.SetStatus(TCrConvertEnum::DepositStatusCode(c.status));
        EXPECT_EQ(d.CrDepositAmountNbr().toDouble(), c.shown) << d.Status();
    }
    d.SetStatus(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsVoid));
    EXPECT_EQ(d.CrDepositAmountStr(), "($125.50)");
    d.SetStatus(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsTransmittal));
    // A transmittal not yet reconciled can be voided and reconciled, but as a transmittal, not as
    // a deposit. The caption of the button follows from the same decision.
    d.SetReconciledYn("n");
    EXPECT_TRUE(d.CanVoidTransmittal());
    EXPECT_TRUE(d.CanReconcileTransmittal());
    EXPECT_FALSE(d.CanVoidDeposit());
    EXPECT_EQ(d.VoidButtonCaption(), "Vo&id Transmittal");
    d.SetReconciledYn("y");
    // Once reconciled it can no longer be voided as a transmittal, and the caption falls back to
    // the one for deposits.
    EXPECT_FALSE(d.CanVoidTransmittal());
    EXPECT_EQ(d.VoidButtonCaption(), "Vo&id Deposit");
    EXPECT_EQ(d.ReconciledYnStr(), "Yes");
    // Only the lower-case "y" means yes. The capital letter reads as "No", just as it reads as
    // "Inactive" in the status text.
    d.SetReconciledYn("Y");
    EXPECT_EQ(d.ReconciledYnStr(), "No");
    d.SetStatus(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsLockBox));
    EXPECT_TRUE(d.CanVoidDeposit());
    // A deposit is never deleted through its list row: DeleteRow throws even for this one, which
    // can be voided.
    EXPECT_THROW(TCRListDepositBusinessRules::CreateOverRow(&d)->DeleteRow(), qor::Exception);

    TCrListDepositGlentries entries(TCrListDepositGlentry::Class);
    auto& e = static_cast<TCrListDepositGlentry&>(*entries.AddModel());
    e.SetFundCode("100");
    e.SetActivityCode("00");
    e.SetAccountCode("10100");
    e.SetSubaccountCode("000");
    e.SetAmount(qor::Money::fromDouble(-40));
    // The parts are joined as fund, activity and account with dashes, and the subaccount follows
    // after a dot. No description was set, so the longer text is the same.
    EXPECT_EQ(e.AccountStr(), "100-00-10100.000");
    EXPECT_EQ(e.AccountWithDescStr(), "100-00-10100.000");
    // A negative amount is a credit: -40 gives a debit of zero and a credit of 40 without the
    // sign.
    EXPECT_EQ(e.DrAmount(), qor::Money());
    EXPECT_EQ(e.CrAmount(), qor::Money::fromDouble(40));

    // Blanks around the city are trimmed, and the dash of a postal code without its second part is
    // dropped.
    EXPECT_EQ(CrCityStateZip(" Springfield ", "IL", "62701-"), "Springfield, IL 62701");
    EXPECT_EQ(CrCityStateZip("", "", ""), "");
    // With only a state the comma stays in front, while three empty parts give an empty text
    // without one.
    EXPECT_EQ(CrCityStateZip("", "IL", ""), ", IL");
    EXPECT_EQ(CrActiveText("y"), "Active");
    EXPECT_EQ(CrActiveText("Y"), "Inactive");
}

TEST_F(CrCodeTables, ACustomerWithReceiptsIsNotDeletedAndNoQuestionIsAsked)
{
    Exec(
        "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CITY_UPPER, ACTIVEYN) "
        "values (1, 'Ann Lee', 'ANN LEE', 'SPRINGFIELD', 'y')");
    Exec(
        "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CITY_UPPER, ACTIVEYN) "
        "values (2, 'Bob Ray', 'BOB RAY', 'SPRINGFIELD', 'y')");
    // The receipt holds no customer key; it is tied to Ann by upper-case name and city. Bob lives
    // in the same city, so the city alone must not keep him from being deleted.
    Exec(
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, CR_PAYMENT_TYPE_ID, CUSTOMER_NAME_UPPER, "
        "CITY_UPPER) values (1, 1, 0, 0, 'ANN LEE', 'SPRINGFIELD')");
    TCRListCustomerSearch search;
    // The largest int as page size brings both customers onto one page.
    search.SetPageSize(2147483647);
    search.ApplyFilter("1=1", "CUSTOMER_NAME_UPPER");
    ASSERT_EQ(search.PageCount(), 2);
    int asked = 0;
    const auto answerYes = [&](TQORCustomBusinessRules&, const std::string&, TMsgDlgButtons, int& answer) {
        ++asked;
        answer = mrYes;
    };
    auto ann = TCRListCustomerBusinessRules::CreateOverRow(search.Page()->ModelAt(0));
    ann->OnQuestion = answerYes;
    // The handler would have said yes, yet the count stays zero: the receipts are looked for
    // before the question is asked.
    EXPECT_THROW(ann->DeleteRow(), qor::Exception);
    EXPECT_EQ(asked, 0);
    // Bob is not loaded yet: the delete reads him by key first.
    auto bob = TCRListCustomerBusinessRules::CreateOverRow(search.Page()->ModelAt(1));
    bob->OnQuestion = answerYes;
    // The question comes once and the delete goes into the storage; the row leaves the table with
    // the apply that follows.
    bob->DeleteRow();
    EXPECT_EQ(asked, 1);
    storage.ApplyUpdates();
    EXPECT_EQ(Value("select list(CUSTOMER_NAME) from CR_CUSTOMERS"), "Ann Lee");
}

TEST_F(CrCodeTables, ReceivingATransmittalShowsTheBalanceChecksTheRowAndReconcilesOnSave)
{
    qor::ScopedFormatSettings us{qor::FormatSettings{}};
    // A transmittal of 200 that has not been reconciled, which is the state the save at the end
    // has to change.
    Exec(
        "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, CR_DEPOSIT_AMOUNT, STATUS, RECONCILED_YN) values (10, 0, "
        "200, '" +
        TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsTransmittal) + "', 'n')");
    std::unique_ptr<TCrDepositRecTransmittalBusinessRules> rules =
        TCrDepositRecTransmittalBusinessRules::CreateWithNewRow();
    TCrDepositRecTransmittal& row = *rules->Row();
    EXPECT_EQ(row.TotalCash(), qor::Money());
    // No transmittal is chosen yet, so its amount is an empty text and not a zero.
    EXPECT_EQ(row.TransmittalAmt(), "");
    rules->SetTransmittal(TCRDeposit::FindDeposit(10));
    row.SetTotalCash(qor::Money::fromDouble(100));
    row.SetTotalChecks(qor::Money::fromDouble(50));
    // What is still missing: 200 from the transmittal less 100 cash and 50 in checks leaves 50.
    EXPECT_EQ(row.BalanceAmt(), qor::Money::fromDouble(50));
    EXPECT_EQ(row.Balance(), "$50.00");
    EXPECT_EQ(row.CashAndChecks(), "$150.00");
    EXPECT_EQ(row.TransmittalAmt(), "$200.00");
    row.SetReceivedBy("");
    row.SetTotalCash(qor::Money::fromDouble(-1));
    // This check throws EAbort and leaves its messages in the error list, one line for each
    // property as name=message. The caller has to take them from there and not from the exception.
    EXPECT_THROW(rules->CheckAll(), qor::EAbort);
    EXPECT_EQ(rules->ErrorList().text(),
              "TotalCash=Total cash cannot be less than zero\r\nReceivedBy=Please enter your name in the received by "
              "field\r\n");
    // The same row is corrected and checked again, so errors from the first attempt must not stand
    // in its way.
    row.SetTotalCash(qor::Money::fromDouble(100));
    row.SetReceivedBy("Pat Doe");
    rules->CheckAll();
    rules->SaveData();
    // One save does two things: it marks the deposit as reconciled and stores the receiving row
    // with the deposit's key.
    EXPECT_EQ(Value("select RECONCILED_YN from CR_DEPOSITS where CR_DEPOSIT_ID = 10"), "y");
    EXPECT_EQ(Value("select CR_DEPOSIT_ID || '|' || TOTAL_CASH || '|' || RECEIVED_BY from CR_DEPOSIT_REC_TRANSMITTALS"),
              "10|100.0000|Pat Doe");
}

}  // namespace
