// The suite storage against a real embedded database: apply, keys and
// cascades, readers, failures, brackets and heaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "FbError.h"
#include "KYDao_Models.h"
#include "KYDao_Mutators.h"
#include "KYDao_TestDb.h"

namespace {

using qortest::SuiteDb;

// Drives the suite storage against a temporary embedded database, and checks both the rows that
// end up stored and the SQL that was sent. A typical test adds models to the working collections
// under negative provisional keys, calls ApplyUpdates, and then counts rows through the database
// helper. The apply first prepares, giving new rows real generator keys and passing those on to
// child rows, and then writes the differences between the working and original collections in one
// transaction. Success empties the collections, while failure keeps them for a retry until
// CancelUpdates. Readers fill both collections from stored rows, so later edits and deletions can
// be told apart.
struct StorageTest : ::testing::Test {
    SuiteDb db;
    KYDao::TStorage& s = db.storage();
    std::vector<std::string> statements;

    // Both hooks can point at things that die before the storage does: the trace hook writes to
    // statements, which is destroyed before db, and an error hook may capture a test's locals.
    // They are cleared here even when a test stops early.
    ~StorageTest() override
    {
        s.Database().setTraceHook(nullptr);
        s.OnApplyError = nullptr;
    }

    // Recording starts at the call and the list is not cleared, so tests call this after their
    // setup when they check positions or the number of statements.
    void RecordStatements()
    {
        s.Database().setTraceHook([this](const fb::TraceEvent& e) {
            if (e.kind == fb::TraceKind::Statement) statements.push_back(e.text);
        });
    }
    // Index of the first statement that starts with the text; -1 when none.
    int FirstStatement(const std::string& start) const
    {
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        for (size_t i = 0; i < statements.size(); ++i)
            if (statements[i].rfind(start, 0) == 0) return static_cast<int>(i);
        return -1;
    }
    // Stepping by 0 reads the generator without drawing from it. After a single insert the value
    // is that row's key.
    int64_t Generator(const std::string& name) { return db.Count("select gen_id(" + name + ", 0) from rdb$database"); }

    // A receipt with its details (each with distributions), a bank row, a
    // check and a warning, all held by provisional keys.
    TCustomCrReceipt* AddReceipt(int number, int details = 2, int dists = 2)
    {
        TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
        r->SetReceiptNum(number);
        r->SetCrDeptId(1);
        r->SetCustomerName("ANNE O'NEIL");
        r->SetTotalAmountPaid(qor::Money::fromUnits(10));
        for (int d = 0; d < details; ++d) {
            TCustomCrReceiptDetail* det = s.CrReceiptDetailsWorking().AddModel();
            // The link is the receipt's provisional key. The apply has to replace it here once the
            // receipt gets its real key.
            det->SetCrReceiptId(r->CrReceiptId());
            det->SetDescription("line " + std::to_string(d));
            det->SetAmount(qor::Money::fromUnits(5));
            for (int k = 0; k < dists; ++k) {
                TCustomCrReceiptDetailDist* dist = s.CrReceiptDetailDistsWorking().AddModel();
                dist->SetCrReceiptDetailId(det->CrReceiptDetailId());
                // Raw money counts ten-thousandths, so 25000 is 2.50. With the default counts two
                // of these make a detail's 5, and two details make the receipt's 10.
                dist->SetAmount(qor::Money::fromRaw(25000));
                dist->SetDebitFund("100");
            }
        }
        TCustomCrReceiptBank* b = s.CrReceiptBanksWorking().AddModel();
        b->SetCrReceiptId(r->CrReceiptId());
        b->SetBankId(3);
        b->SetDepositAmt(qor::Money::fromUnits(10));
        TCustomCrReceiptCheckDetail* c = s.CrReceiptCheckDetailsWorking().AddModel();
        c->SetCrReceiptId(r->CrReceiptId());
        c->SetCheckNumber("1001");
        TCustomCrReceiptsWarning* w = s.CrReceiptsWarningsWorking().AddModel();
        w->SetCrReceiptId(r->CrReceiptId());
        w->SetDescr("Over limit");
        return r;
    }
};

TEST_F(StorageTest, ReceiptTreeIsInsertedWithGeneratorKeysParentsFirst)
{
    RecordStatements();
    AddReceipt(1);
    s.ApplyUpdates();

    // Only one receipt was added, so the generator's current value is its key.
    const int64_t receipt = Generator("cr_receipts_ids");
    EXPECT_GT(receipt, 0);
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(receipt)), 1);
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(receipt)), 2);
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPT_DETAIL_DISTS d join CR_RECEIPT_DETAILS x on "
                       "x.CR_RECEIPT_DETAIL_ID = d.CR_RECEIPT_DETAIL_ID where x.CR_RECEIPT_ID = " +
                       std::to_string(receipt)),
              4);
    for (const char* table : {"CR_RECEIPT_BANKS", "CR_RECEIPT_CHECK_DETAILS", "CR_RECEIPTS_WARNINGS"})
        EXPECT_EQ(db.Count(std::string("select count(*) from ") + table +
                           " where CR_RECEIPT_ID = " + std::to_string(receipt)),
                  1)
            << table;
    // The quote in the name must survive being written into the SQL text. Fields that were not set
    // are stored as null, while the stamp is filled in by the apply.
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPTS where CUSTOMER_NAME = 'ANNE O''NEIL' and CYCLE_CODE_DN is "
                       "null and CR_ORIG_RECEIPT_RETURNED_ID is null and STAMP is not null"),
              1);
    // AddReceipt doesn't set the subaccount, so '000' is a default. The count is 4 because 2
    // details have 2 distributions each.
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPT_DETAIL_DISTS where PER_RCPT_DEP_DEBIT_FUND is null and "
                       "DEBIT_SUBACCOUNT = '000'"),
              4);

    // The trailing space keeps the prefix from matching longer table names such as
    // CR_RECEIPTS_WARNINGS.
    const int receipts = FirstStatement("insert into CR_RECEIPTS ");
    const int details = FirstStatement("insert into CR_RECEIPT_DETAILS ");
    const int dists = FirstStatement("insert into CR_RECEIPT_DETAIL_DISTS ");
    // This check covers the two below as well: a missing insert gives -1, which can't be greater
    // than an index of 0 or more.
    ASSERT_GE(receipts, 0);
    EXPECT_LT(receipts, details);
    EXPECT_LT(details, dists);
    EXPECT_EQ(s.CrReceiptsWorking().Count(), 0);
    EXPECT_EQ(s.CrReceiptDetailDistsOriginal().Count(), 0);
}

TEST_F(StorageTest, CascadeRewritesOnlyItsOwnProvisionalKey)
{
    TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
    r->SetReceiptNum(7);
    TCustomCrReceiptDetail* mine = s.CrReceiptDetailsWorking().AddModel();
    mine->SetCrReceiptId(r->CrReceiptId());
    TCustomCrReceiptDetail* stranger = s.CrReceiptDetailsWorking().AddModel();
    // The key lies 1000 below the receipt's own and belongs to no model here, so a cascade that
    // rewrote every negative key would be caught.
    stranger->SetCrReceiptId(r->CrReceiptId() - 1000);
    TCustomCrReceipt* returned = s.CrReceiptsWorking().AddModel();
    returned->SetReceiptNum(8);
    returned->SetCrOrigReceiptReturnedId(r->CrReceiptId());
    // Both values are saved now because preparing overwrites keys in place.
    const int32_t strangerKey = stranger->CrReceiptId();
    const int32_t provisional = r->CrReceiptId();

    // Preparing the parent draws its real key and rewrites the details that hold the old one.
    // Preparing the details afterwards draws their own keys.
    s.Mutator(kydao::tid::CR_RECEIPTS).PrepareUpdates();
    s.Mutator(kydao::tid::CR_RECEIPT_DETAILS).PrepareUpdates();
    EXPECT_GT(r->CrReceiptId(), 0);
    EXPECT_EQ(mine->CrReceiptId(), r->CrReceiptId());
    EXPECT_EQ(stranger->CrReceiptId(), strangerKey);
    EXPECT_GT(mine->CrReceiptDetailId(), 0);
    EXPECT_NE(mine->CrReceiptDetailId(), stranger->CrReceiptDetailId());
    // The return's link to another new receipt is not a cascaded column.
    EXPECT_EQ(returned->CrOrigReceiptReturnedId(), provisional);

    // A parent whose key is already real draws nothing and rewrites nothing.
    const int32_t key = r->CrReceiptId();
    // The key is positive by now, and only provisional keys are replaced. This is what lets a
    // failed apply be repeated without using up more keys.
    s.Mutator(kydao::tid::CR_RECEIPTS).PrepareUpdates();
    EXPECT_EQ(r->CrReceiptId(), key);
    s.CancelUpdates();
}

TEST_F(StorageTest, SixtyFourBitKeysTakeSignExtendedValues)
{
    kydao::TTableModels& banks = s.Working(kydao::tid::BB_BANKS);
    kydao::TTableModels& accounts = s.Working(kydao::tid::BB_BANK_ACCOUNTS);
    const int bankOfAccount = accounts.Info().columnIndex("BANK_ID");
    kydao::TTableModel* bank = banks.AddModel();
    EXPECT_LT(bank->KeyInt(), 0);
    kydao::TTableModel* account = accounts.AddModel();
    // The account refers to the bank by its negative key. The cascade must find the same number in
    // a 64-bit column: a 32-bit -1 widened without its sign would become 4294967295 and match
    // nothing.
    account->SetColInt(bankOfAccount, bank->KeyInt());
    s.Mutator(kydao::tid::BB_BANKS).PrepareUpdates();
    EXPECT_GT(bank->KeyInt(), 0);
    EXPECT_EQ(account->ColInt64(bankOfAccount), bank->KeyInt());

    // A 64-bit key below the 32-bit range is refused before anything is drawn.
    kydao::TTableModel* wide = banks.AddModel();
    // The subtraction is done in 64 bits and gives -2147483649, one below the lowest 32-bit value.
    wide->SetKeyInt(int64_t{-2147483648LL} - 1);
    // The first bank already has its real key, so the refused one is the only row that could move
    // the generator.
    const int64_t drawn = Generator("bb_bank_ids");
    EXPECT_THROW(s.Mutator(kydao::tid::BB_BANKS).PrepareUpdates(), qor::ERangeError);
    EXPECT_EQ(Generator("bb_bank_ids"), drawn);
    s.CancelUpdates();
}

TEST_F(StorageTest, BracketsLeaveAbandonedWorkToTheNextBracket)
{
    s.BeginUpdates();
    // The row is written in the storage's own transaction, so it shares the fate of the bracket.
    s.Database().executeImmediate(s.Transaction(), "insert into CR_DEPARTMENT_TRNSMTTL_TYPES values (3, 'A', 'B')");
    s.CancelUpdates();  // nothing is rolled back now ...
    EXPECT_TRUE(s.Transaction().inTransaction());
    EXPECT_FALSE(s.UpdatesBegun());
    s.BeginProcedures();  // ... but the next bracket rolls it back
    // This commits the new bracket only. Had the abandoned insert still been pending, it would be
    // committed here and the count below would be 1.
    s.CommitProcedures(true);
    EXPECT_EQ(db.Count("select count(*) from CR_DEPARTMENT_TRNSMTTL_TYPES"), 0);
}

TEST_F(StorageTest, ReadChangeAndDeleteThroughTheReaders)
{
    AddReceipt(1);
    s.ApplyUpdates();
    const int32_t id = static_cast<int32_t>(Generator("cr_receipts_ids"));

    auto reader = TCrReceiptsEnumerator::OpenByKey(s, id);
    // Asking for the next key also uses one up, which the later comparison has to allow for. The
    // reader is already open, but no row has been read yet.
    const int32_t counterBefore = s.NextProvisionalCrReceiptsKey();
    ASSERT_TRUE(reader->NextRow());
    TCustomCrReceipt* r = reader->Current();
    EXPECT_EQ(r->CrReceiptId(), id);
    EXPECT_EQ(r->CustomerName(), "ANNE O'NEIL");
    // Database nulls come back as the NullString and NullInteger markers.
    EXPECT_EQ(r->CycleCodeDn(), NullString);
    EXPECT_EQ(r->CrOrigReceiptReturnedId(), NullInteger);
    EXPECT_FALSE(reader->NextRow());
    reader.reset();
    // A new row read draws two provisional keys (working and original model).
    EXPECT_EQ(s.NextProvisionalCrReceiptsKey(), counterBefore - 3);

    // The model outlives its reader: it belongs to the storage's working collection, so r stays
    // usable after the reset.
    r->SetCustomerName("BOB");
    r->SetCycleCodeDn("01");
    // Reading it again answers the model in memory with its edits.
    auto again = TCrReceiptsEnumerator::OpenByKey(s, id);
    ASSERT_TRUE(again->NextRow());
    EXPECT_EQ(again->Current(), r);
    EXPECT_EQ(r->CustomerName(), "BOB");
    again.reset();

    // With an empty order the page is sorted by the table's key, which the SQL text confirms.
    auto details = TCrReceiptDetailsEnumerator::OpenFirstPage(s, 10, "CR_RECEIPT_ID = " + std::to_string(id), "");
    EXPECT_NE(details->SqlText().find("        order by \n        CR_RECEIPT_DETAILS.CR_RECEIPT_DETAIL_ID  "),
              std::string::npos);
    int rows = 0;
    while (details->NextRow()) ++rows;
    details.reset();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(s.CrReceiptDetailsOriginal().Count(), 2);
    // The key is taken before the deletion, since the model can't be asked for it afterwards.
    const int32_t gone = s.CrReceiptDetailsWorking().ModelAt(0)->CrReceiptDetailId();
    // Only the working copy goes. The original stays behind, and that difference is what the apply
    // turns into a delete statement.
    s.CrReceiptDetailsWorking().DeleteModel(0);

    RecordStatements();
    s.ApplyUpdates();
    // The text must match exactly, spacing included. Only the two changed columns and the stamp
    // are set, and index 0 means that nothing was sent before it.
    EXPECT_EQ(FirstStatement("update CR_RECEIPTS    set STAMP = current_timestamp,CYCLE_CODE_DN = '01',CUSTOMER_NAME "
                             "= 'BOB'  where  CR_RECEIPT_ID = " +
                             std::to_string(id)),
              0);
    EXPECT_EQ(FirstStatement("delete   from CR_RECEIPT_DETAILS  where  CR_RECEIPT_DETAIL_ID = " + std::to_string(gone)),
              1);
    EXPECT_EQ(statements.size(), 2u);  // nothing for the unchanged detail
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPTS where CUSTOMER_NAME = 'BOB' and CYCLE_CODE_DN = '01'"), 1);
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPT_DETAILS"), 1);
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPT_DETAIL_DISTS"), 2);  // the deleted line's went with it
}

TEST_F(StorageTest, WarningsChecksAndBankRowsReadBackChangedAndDeleted)
{
    AddReceipt(1, 1, 1);
    s.ApplyUpdates();
    const int32_t id = static_cast<int32_t>(Generator("cr_receipts_ids"));
    const std::string key = std::to_string(id);

    // The successful apply emptied the collections, so the rows have to be read in again before
    // they can be edited.
    auto warnings = TCrReceiptsWarningsEnumerator::OpenByCrReceiptId(s, id);
    EXPECT_EQ(warnings->SqlText(),
              "       select *\n         from CR_RECEIPTS_WARNINGS\n where CR_RECEIPT_ID = " + key);
    ASSERT_TRUE(warnings->NextRow());
    EXPECT_EQ(warnings->Current()->Descr(), "Over limit");
    warnings->Current()->SetDescr("Over the limit");
    EXPECT_FALSE(warnings->NextRow());
    warnings.reset();

    auto checks = TCrReceiptCheckDetailsEnumerator::OpenFirstPage(s, 5, "CR_RECEIPT_ID = " + key, "CHECK_NUMBER");
    ASSERT_TRUE(checks->NextRow());
    EXPECT_EQ(checks->Current()->CheckNumber(), "1001");
    checks.reset();
    // Index 0 is the check just read, the only one in the collection.
    s.CrReceiptCheckDetailsWorking().DeleteModel(0);

    // AddReceipt makes one bank row, so the generator still stands at its key.
    const int32_t bankKey = static_cast<int32_t>(Generator("cr_receipt_banks_ids"));
    auto bank = TCrReceiptBanksEnumerator::OpenByKey(s, bankKey);
    ASSERT_TRUE(bank->NextRow());
    EXPECT_EQ(bank->Current()->BankId(), 3);
    bank->Current()->SetBankAccountCode("200");
    bank.reset();

    s.ApplyUpdates();
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPTS_WARNINGS where DESCR = 'Over the limit'"), 1);
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPT_CHECK_DETAILS"), 0);
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPT_BANKS where BANK_ACCOUNT_CODE = '200'"), 1);

    // A stored row removed from the working collection comes back from a
    // read as a new row: the apply deletes it and inserts it again.
    auto first = TCrReceiptsWarningsEnumerator::OpenByCrReceiptId(s, id);
    ASSERT_TRUE(first->NextRow());
    first.reset();
    s.CrReceiptsWarningsWorking().DeleteModel(0);
    auto second = TCrReceiptsWarningsEnumerator::OpenByCrReceiptId(s, id);
    ASSERT_TRUE(second->NextRow());
    // A twin id of -1 means the model isn't tied to an original, so the apply treats it as new.
    EXPECT_EQ(second->Current()->TwinItemID(), -1);
    second.reset();
    // The original from the first read is still the only one; the second read added none.
    EXPECT_EQ(s.CrReceiptsWarningsOriginal().Count(), 1);
    RecordStatements();
    s.ApplyUpdates();
    ASSERT_EQ(statements.size(), 2u);
    // The delete has to go first. The row read back carries its stored key, and inserting it while
    // the old row exists would break the primary key.
    EXPECT_EQ(statements[0].rfind("delete   from CR_RECEIPTS_WARNINGS ", 0), 0u);
    EXPECT_EQ(statements[1].rfind("insert into CR_RECEIPTS_WARNINGS ", 0), 0u);
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPTS_WARNINGS"), 1);
}

TEST_F(StorageTest, RefusedStatementRollsBackTheWholeApplyAndKeepsKeysForARetry)
{
    std::vector<std::string> traced;
    // The hook captures a local list, so it must be taken off before the test ends.
    s.OnApplyError = [&](const std::exception& e) { traced.push_back(e.what()); };
    TCustomCrReceipt* first = AddReceipt(5);
    TCustomCrReceipt* second = AddReceipt(5);  // same department and number
    try {
        s.ApplyUpdates();
        // Reaching this line means the apply accepted the duplicate. FAIL records the failure and
        // leaves the test.
        FAIL() << "the duplicate receipt number was accepted";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isDuplicateValue()) << e.what();
        EXPECT_EQ(e.constraintName(), "RECEIPTS_CRDEPTID_RECEIPTNUM");
        // The receipts window renumbers only when the upper-cased message holds both.
        std::string upper = e.what();
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(upper.find("RECEIPTS_CRDEPTID_RECEIPTNUM"), std::string::npos) << e.what();
        EXPECT_NE(upper.find("ATTEMPT TO STORE DUPLICATE VALUE"), std::string::npos) << e.what();
    }
    s.OnApplyError = nullptr;
    // One failed apply reports once, however many rows were waiting.
    EXPECT_EQ(traced.size(), 1u);
    // The first receipt was valid by itself, yet its rows are gone too, since the whole apply
    // shares one transaction.
    for (const char* table : {"CR_RECEIPTS", "CR_RECEIPT_DETAILS", "CR_RECEIPT_DETAIL_DISTS", "CR_RECEIPT_BANKS"})
        EXPECT_EQ(db.Count(std::string("select count(*) from ") + table), 0) << table;
    // The models are kept, with the real keys the prepare step gave them.
    ASSERT_EQ(s.CrReceiptsWorking().Count(), 2);
    EXPECT_GT(first->CrReceiptId(), 0);
    EXPECT_GT(second->CrReceiptId(), 0);
    // The generators are read after the failure. Their draws are not undone by the rollback, and
    // the models hold the drawn keys.
    const int64_t receiptsDrawn = Generator("cr_receipts_ids");
    const int64_t distsDrawn = Generator("cr_receipt_detail_dists_ids");

    // Changing the number removes the clash, and the same models are applied again.
    second->SetReceiptNum(6);
    s.ApplyUpdates();
    EXPECT_EQ(Generator("cr_receipts_ids"), receiptsDrawn);  // nothing drawn again
    EXPECT_EQ(Generator("cr_receipt_detail_dists_ids"), distsDrawn);
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPTS"), 2);
    // Two receipts with 2 details each and 2 distributions per detail make 8.
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPT_DETAIL_DISTS"), 8);
}

TEST_F(StorageTest, ProvisionalKeyNoCascadeCorrectsIsRefusedByTheForeignKey)
{
    TCustomCrReceiptDetail* orphan = s.CrReceiptDetailsWorking().AddModel();
    // No receipt in memory has this key, so no cascade replaces it and the negative value reaches
    // the database.
    orphan->SetCrReceiptId(-424242);
    try {
        s.ApplyUpdates();
        FAIL() << "a provisional foreign key was stored";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isForeignKeyViolation()) << e.what();
        EXPECT_EQ(e.constraintName(), "CR_RCPTDTL_RECEIPT_FK");
    }
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPT_DETAILS"), 0);
    // A refused apply keeps its models. Cancelling is what drops them.
    s.CancelUpdates();
    EXPECT_EQ(s.CrReceiptDetailsWorking().Count(), 0);
}

TEST_F(StorageTest, DepositWithItsChildrenAndTheReceiptItHolds)
{
    TCustomCrReceipt* receipt = AddReceipt(9, 1, 1);
    TCustomCrDeposit* d = s.CrDepositsWorking().AddModel();
    // A new deposit takes the connected user as its owner without being told.
    EXPECT_EQ(d->DepositOwner(), s.ConnectedUser());
    EXPECT_EQ(d->DepositOwnerUpper(), s.ConnectedUser());
    d->SetStatus("d");
    d->SetCrDepositAmount(qor::Money::fromUnits(10));
    TCustomCrDepositDetail* dd = s.CrDepositDetailsWorking().AddModel();
    dd->SetCrDepositId(d->CrDepositId());
    // This row has two parents, both still provisional. Each parent's cascade must correct its own
    // column before the row is inserted.
    dd->SetCrReceiptId(receipt->CrReceiptId());
    TCustomCrDepositGlTrx* gl = s.CrDepositGlTrxsWorking().AddModel();
    gl->SetCrDepositId(d->CrDepositId());
    gl->SetTransactionCycleCode("01");
    gl->SetTransactionCycleNbr(4);
    TCustomCrDepositRecTransmittal* tr = s.CrDepositRecTransmittalsWorking().AddModel();
    tr->SetCrDepositId(d->CrDepositId());
    tr->SetTotalCash(qor::Money::fromRaw(123456));
    s.ApplyUpdates();

    // One deposit and one receipt were applied, so the current generator values are their keys.
    const std::string deposit = std::to_string(Generator("cr_deposits_ids"));
    const std::string rcpt = std::to_string(Generator("cr_receipts_ids"));
    // Neither column was set above: the department stays null, and the reconciled flag gets its
    // default.
    EXPECT_EQ(db.Count("select count(*) from CR_DEPOSITS where CR_DEPOSIT_ID = " + deposit +
                       " and CR_DEPT_ID is null and RECONCILED_YN = 'n'"),
              1);
    EXPECT_EQ(db.Count("select count(*) from CR_DEPOSIT_DETAILS where CR_DEPOSIT_ID = " + deposit +
                       " and CR_RECEIPT_ID = " + rcpt),
              1);
    EXPECT_EQ(db.Count("select count(*) from CR_DEPOSIT_GL_TRXS where CR_DEPOSIT_ID = " + deposit), 1);
    EXPECT_EQ(db.Count("select count(*) from CR_DEPOSIT_REC_TRANSMITTALS where CR_DEPOSIT_ID = " + deposit +
                       " and TOTAL_CASH = 12.3456"),
              1);

    // Changed through the reader: only MEMO and the stamp are written.
    auto reader = TCrDepositsEnumerator::OpenByKey(s, std::stoi(deposit));
    ASSERT_TRUE(reader->NextRow());
    reader->Current()->SetMemo("counted twice");
    reader.reset();
    RecordStatements();
    s.ApplyUpdates();
    // The deposit's children aren't loaded and the reader's row changed in one field, so a single
    // update is expected.
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0],
              "update CR_DEPOSITS    set MEMO = 'counted twice',STAMP = current_timestamp  where  "
              "CR_DEPOSIT_ID = " +
                  deposit);

    // Its ledger link and transmittal record read back and change.
    auto links = TCrDepositGlTrxsEnumerator::OpenFirstPage(s, 10, "CR_DEPOSIT_ID = " + deposit, "");
    ASSERT_TRUE(links->NextRow());
    EXPECT_EQ(links->Current()->TransactionCycleNbr(), 4);
    links->Current()->SetTransactionCycleNbr(5);
    links.reset();
    // The empty condition puts no limit on the rows. The test stored just one transmittal record,
    // so the first row is the right one.
    auto received = TCrDepositRecTransmittalsEnumerator::OpenFirstPage(s, 10, "", "RECEIVED_BY");
    ASSERT_TRUE(received->NextRow());
    EXPECT_EQ(received->Current()->TotalCash(), qor::Money::fromRaw(123456));
    received->Current()->SetReceivedBy("CLERK");
    received.reset();
    auto details = TCrDepositDetailsEnumerator::OpenFirstPage(s, 10, "CR_DEPOSIT_ID = " + deposit, "");
    ASSERT_TRUE(details->NextRow());
    EXPECT_EQ(details->Current()->CrReceiptId(), std::stoi(rcpt));
    details.reset();
    s.ApplyUpdates();
    EXPECT_EQ(db.Count("select count(*) from CR_DEPOSIT_GL_TRXS where TRANSACTION_CYCLE_NBR = 5"), 1);
    EXPECT_EQ(db.Count("select count(*) from CR_DEPOSIT_REC_TRANSMITTALS where RECEIVED_BY = 'CLERK'"), 1);

    // Deleting the deposit takes its children with it.
    auto again = TCrDepositsEnumerator::OpenByKey(s, std::stoi(deposit));
    ASSERT_TRUE(again->NextRow());
    again.reset();
    s.CrDepositsWorking().DeleteByKey(std::stoi(deposit));
    s.ApplyUpdates();
    EXPECT_EQ(db.Count("select count(*) from CR_DEPOSITS"), 0);
    // The detail and transmittal rows were not read in again, so the storage has no models of them
    // to delete. They go with the deposit in the database.
    EXPECT_EQ(db.Count("select count(*) from CR_DEPOSIT_DETAILS"), 0);
    EXPECT_EQ(db.Count("select count(*) from CR_DEPOSIT_REC_TRANSMITTALS"), 0);
}

TEST_F(StorageTest, TablesOutsideTheApplyOrderAreNeverWritten)
{
    // The row is stored directly, because the storage does not write this table.
    db.db().execute("insert into CR_DEPARTMENT_TRNSMTTL_TYPES values (1, 'T', 'Transfer')");
    auto all = TCrDepartmentTrnsmttlTypesEnumerator::OpenAll(s);
    ASSERT_TRUE(all->NextRow());
    all->Current()->SetTransmittalDescr("Changed");
    all.reset();
    // An added row is tried as well as a changed one. The apply must ignore both and report no
    // error.
    s.CrDepartmentTrnsmttlTypesWorking().AddModel()->SetCrTransmittalTypeId(2);
    s.ApplyUpdates();
    EXPECT_EQ(db.Count("select count(*) from CR_DEPARTMENT_TRNSMTTL_TYPES where TRANSMITTAL_DESCR = 'Transfer'"), 1);
    EXPECT_EQ(db.Count("select count(*) from CR_DEPARTMENT_TRNSMTTL_TYPES"), 1);
    // The collections are emptied even for tables that are not written, so the edits are lost
    // after a successful apply.
    EXPECT_EQ(s.CrDepartmentTrnsmttlTypesWorking().Count(), 0);
}

TEST_F(StorageTest, UpdateBracketCommitsOrRollsBackTogetherWithTheApply)
{
    s.BeginUpdates();
    s.Database().executeImmediate(s.Transaction(), "insert into CR_DEPARTMENT_TRNSMTTL_TYPES values (7, 'A', 'B')");
    AddReceipt(1, 0, 0);
    // The receipt is valid, but this detail refers to a receipt that doesn't exist and makes the
    // whole apply fail.
    s.CrReceiptDetailsWorking().AddModel()->SetCrReceiptId(-99999);  // refused
    EXPECT_THROW(s.ApplyUpdates(), fb::Error);
    // The statement run earlier in the bracket is rolled back along with the apply, and the
    // failure also closes the bracket.
    EXPECT_EQ(db.Count("select count(*) from CR_DEPARTMENT_TRNSMTTL_TYPES"), 0);
    EXPECT_FALSE(s.UpdatesBegun());
    // Without this the bad detail would still be there and would break the next apply too.
    s.CancelUpdates();

    s.BeginUpdates();
    // The same row can be inserted again only because the first attempt left nothing behind.
    s.Database().executeImmediate(s.Transaction(), "insert into CR_DEPARTMENT_TRNSMTTL_TYPES values (7, 'A', 'B')");
    AddReceipt(1, 0, 0);
    s.ApplyUpdates();
    // ApplyUpdates commits the open bracket itself, so both the direct insert and the receipt are
    // stored with no separate commit.
    EXPECT_EQ(db.Count("select count(*) from CR_DEPARTMENT_TRNSMTTL_TYPES"), 1);
    EXPECT_EQ(db.Count("select count(*) from CR_RECEIPTS"), 1);

    // Nothing changed: the apply commits an empty transaction.
    RecordStatements();
    s.ApplyUpdates();
    EXPECT_TRUE(statements.empty());
}

TEST_F(StorageTest, CacheMirrorKeepsOneWorkingRowPerResultRow)
{
    // A separate result collection, owned by the storage's heap. With syncing on, its adds, edits
    // and deletions are repeated in the working collection.
    auto* result = s.AddHeapObject(std::make_unique<TCrReceipts>(s.CrReceiptsClass(), &s));
    result->SetSyncCache(true);
    const int before = s.CrReceiptsWorking().Count();
    TCustomCrReceipt* r = result->AddModel();
    ASSERT_EQ(s.CrReceiptsWorking().Count(), before + 1);
    // The mirror is appended, so its index equals the count before the add.
    TCustomCrReceipt* mirror = s.CrReceiptsWorking().ModelAt(before);
    EXPECT_EQ(mirror->CrReceiptId(), r->CrReceiptId());
    // The shared sync key ties the two rows together, apart from their equal table keys.
    EXPECT_EQ(mirror->SyncKeyID(), r->SyncKeyID());
    r->SetCustomerName("MIRRORED");
    EXPECT_EQ(mirror->CustomerName(), "MIRRORED");
    result->DeleteModel(0);
    EXPECT_EQ(s.CrReceiptsWorking().Count(), before);
    // Adding to the storage's own collections never mirrors.
    s.CrReceiptsWorking().SetSyncCache(true);
    // A collection mirroring into itself would add a second row. The count must go up by exactly
    // one.
    s.CrReceiptsWorking().AddModel();
    EXPECT_EQ(s.CrReceiptsWorking().Count(), before + 1);
    s.CrReceiptsWorking().SetSyncCache(false);
    s.CancelUpdates();
}

TEST_F(StorageTest, ModelHeapsAndGenerators)
{
    // The inner catch checks the message and throws again, so the outer check still sees the
    // exception type.
    EXPECT_THROW(
        {
            try {
                s.PopModelHeap();
            } catch (const qor::EAssertionFailed& e) {
                EXPECT_STREQ(e.what(), "Attempt to pop empty model heaps stack");
                throw;
            }
        },
        qor::EAssertionFailed);
    // This object goes on the base heap and the next one on the pushed heap. Release looks only at
    // the current heap.
    auto* early = s.AddHeapObject(std::make_unique<TCrReceipts>());
    s.PushModelHeap();
    auto* late = s.AddHeapObject(std::make_unique<TCrReceipts>());
    EXPECT_FALSE(s.ReleaseHeapObject(early));  // held by the pushed heap
    EXPECT_TRUE(s.ReleaseHeapObject(late));
    // The object has already been released, so the second call finds nothing and answers false.
    EXPECT_FALSE(s.ReleaseHeapObject(late));
    s.PopModelHeap();
    // Popping returns to the base heap, where early is still held. ResetModels then empties it.
    EXPECT_EQ(s.HeapCount(), 1);
    s.ResetModels();
    EXPECT_EQ(s.HeapCount(), 0);

    const int32_t a = s.NextGeneratorValue("cr_receipts_ids", 1);
    // Each call steps the generator by 1 and returns the new value, so two calls in a row differ
    // by 1.
    EXPECT_EQ(s.NextGeneratorValue("cr_receipts_ids", 1), a + 1);
    EXPECT_THROW(s.NextGeneratorValue("no_such_generator", 1), fb::Error);
}

TEST_F(StorageTest, OpenOnAnOpenStorageMakesTheCollectionsAnew)
{
    AddReceipt(1);
    s.PushModelHeap();
    s.Open();
    EXPECT_EQ(s.CrReceiptsWorking().Count(), 0);
    // The pushed heap survives the reopening, so the pop below still has its push to match.
    // Without one it would throw.
    EXPECT_EQ(s.HeapStackDepth(), 1);
    s.PopModelHeap();
}

}  // namespace
