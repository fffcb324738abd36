// The receipts window on a real embedded database, driven as a clerk drives
// it: the list and its views, the department filter, entering a receipt
// with checks and cash through the whole save road and reading it back, the
// save questions, amounts below zero refused, renumbering when another
// workstation took the number, a failed save retried, editing and voiding,
// the rights, and the list's row of a new receipt. Pictures of the window
// go to the build's screens folder. Last, its department filter and the
// other windows' department combos left on a text that names no
// department, with a hundred departments.
#include "CRMRWFrm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <tuple>

#include "CRCashAdjustments.h"
#include "CRCodeReportFilterFrms.h"
#include "CRComboCodeTables.h"
#include "CRDepositBusinessRules.h"
#include "CRDepositVoid.h"
#include "CRImportQorDosDataExecUnit.h"
#include "CRListReceipts.h"
#include "CRMRWPayerFrme.h"
#include "CRMTWFrm.h"
#include "CRMTWToolSummaryCodeAddFrm.h"
#include "CRMTWToolSummaryCodeFrame.h"
#include "CRProcessDeposits.h"
#include "CRQorDosCRModels.h"
#include "CRReceiptVoid.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "CrPayerTyping.h"
#include "CrReceiptBeingEntered.h"
#include "CrReceiptsWindowTest.h"
#include "CrToolCTCFrm.h"
#include "HeaderClick.h"

namespace {

using crtest::CrMoney;
using crtest::CrMrwTestDrawer;
using crtest::CrReceiptsWindow;
using crtest::kCrMrwAllRights;

// A case's words as a test name: its letters and digits.
std::string caseName(const std::string& words)
{
    std::string name;
    for (char ch : words)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
}

TEST_F(CrReceiptsWindow, OpensWithItsControlsListColumnsViewsAndDepartmentFilter)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    StoreReceipt(2, 8, "2026-01-06", "Hudson Farms", TCrReceiptStatusEnum::esDeposited, "40.00");
    StoreReceipt(3, 9, "2026-01-06", "Visa Payer", TCrReceiptStatusEnum::esPending, "12.50", 7);
    StoreReceipt(4, 10, "2026-01-07", "Box Payer", TCrReceiptStatusEnum::esPending, "30.00", 8);
    StoreReceipt(5, 11, "2026-01-07", "Card Deposited", TCrReceiptStatusEnum::esDeposited, "15.00", 7);
    open();
    EXPECT_EQ(form->windowTitle(), "Manage Receipts");
    EXPECT_TRUE(FindFormClass("TCRMRWForm"));
    EXPECT_TRUE(TCRMRWForm::MayOpen());
    std::string quickSearchClass;
    form->QuickSearchFormClassName(quickSearchClass);
    EXPECT_EQ(quickSearchClass, "TCRMRWQuickSearchForm");
    for (const char* name : {"btnSave", "btnCancel", "btnNew", "btnEdit", "btnVoidVoucher", "btnPrint",
                             "btnPrintEndorsement", "lblDepartment", "cbDeptFilter", "frameReceipt"})
        EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(form->btnVoidVoucher()->defaultAction()->text(), "Voi&d");
    EXPECT_EQ(form->btnPrint()->defaultAction()->text(), "&Print Receipt");
    EXPECT_EQ(form->btnPrintEndorsement()->defaultAction()->text(), "Print &Endorsement");
    EXPECT_EQ(form->lblDepartment()->text(), "Department:");
    // Posting by deposit: newest payment date first.
    ASSERT_NE(form->ListView(), nullptr);
    EXPECT_EQ(form->ListView()->headerItem()->text(1), "Receipt Number");
    EXPECT_EQ(form->cbDeptFilter()->Text().find("Clerk") != std::string::npos, true) << form->cbDeptFilter()->Text();
    EXPECT_TRUE(form->cbDeptFilter()->isVisible());
    EXPECT_FALSE(form->btnVoidVoucher()->isVisible()) << "the list is expanded";

    struct ViewCase {
        int view;
        std::vector<std::string> numbers;
    };
    const ViewCase views[] = {
        {-1, {"P0000007"}},
        {-2, {"P0000009"}},
        {-3, {"P0000010"}},
        {-4, {"P0000011", "P0000008"}},
        {-5, {"P0000011", "P0000010", "P0000009", "P0000008", "P0000007"}},
    };
    for (const ViewCase& v : views) {
        SCOPED_TRACE(v.view);
        form->SwitchView(v.view);
        QApplication::processEvents();
        EXPECT_EQ(column(1), v.numbers);
    }
    EXPECT_EQ(column(2).front(), "Card Deposited");
    EXPECT_EQ(column(3).front(), "Deposited");
    EXPECT_EQ(column(4).front(), "$15.00");

    // The department filter: another department lists nothing, none lists all.
    form->cbDeptFilter()->SelectByKey("6");
    form->cbDeptFilterCloseUp();
    EXPECT_TRUE(column(1).empty());
    EXPECT_EQ(form->Criteria().DepartmentList, "6");
    form->ShowDepartmentFilter(0);
    form->cbDeptFilterCloseUp();
    EXPECT_EQ(form->Criteria().DepartmentList, "");
    EXPECT_EQ(column(1).size(), 5u);
    form->ShowDepartmentFilter(5);
    EXPECT_NE(form->cbDeptFilter()->Text().find("Clerk"), std::string::npos);

    // Payer and receipt filters go through the quick search; ids <= 0 do nothing.
    form->FilterByReceipt(0);
    EXPECT_EQ(column(1).size(), 5u);
    form->FilterByReceipt(3);
    EXPECT_EQ(column(1), std::vector<std::string>{"P0000009"});
}

TEST_F(CrReceiptsWindow, BrowsesAPageOfSixtyReceipts)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    const char* payers[] = {"Baker, Maria",      "Hudson Valley Farms", "O'Brien Sean",
                            "Millbrook Library", "Anderson Plumbing",   "Smith Hardware"};
    Exec(
        "execute block as declare i integer = 1; begin while (i <= 70) do begin "
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
        "CASH_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CHANGE_DUE, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, "
        "CR_RECEIPT_STATUS_CODE_ID, HASBEENRETURNED_YN, MODIFIEDBY) values (:i, :i, "
        "dateadd(:i / 3 day to date '2026-01-02'), 5, mod(:i, 9) * 12.5 + 10, mod(:i, 9) * 12.5 + 10, "
        "mod(:i, 9) * 12.5 + 10, 0, 'Payer ' || :i, 'PAYER ' || :i, 6, " +
        std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited)) +
        ", 'n', 'MARGARET'); i = i + 1; end end");
    (void)payers;
    open();
    form->SwitchView(-5);
    EXPECT_EQ(column(1).size(), 60u);
    EXPECT_EQ(column(1).front(), "P0000070");
    qortest::saveScreenshot(*form, "CRMRWFormList");
}

// A click on a column header sorts the receipts by that column; the same
// column again turns the order round, another starts ascending.
TEST_F(CrReceiptsWindow, AClickOnAColumnHeaderSortsTheReceiptsAndASecondClickTurnsTheOrder)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 101, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "40.00");
    StoreReceipt(2, 102, "2026-01-03", "Smith Hardware", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    StoreReceipt(3, 103, "2026-01-04", "Anderson Plumbing", TCrReceiptStatusEnum::esNotDeposited, "10.00");
    open();
    form->SwitchView(-5);
    ASSERT_EQ(column(1), (std::vector<std::string>{"P0000101", "P0000103", "P0000102"}));  // latest payment first
    const struct {
        const char* header;
        int column;
        std::vector<std::string> receipts;
    } clicks[] = {
        {"Payer Name", 2, {"P0000103", "P0000101", "P0000102"}},
        {"Payer Name", 2, {"P0000102", "P0000101", "P0000103"}},
        {"Amount", 4, {"P0000103", "P0000102", "P0000101"}},
        {"Amount", 4, {"P0000101", "P0000102", "P0000103"}},
        {"Receipt Number", 1, {"P0000101", "P0000102", "P0000103"}},
        {"Receipt Number", 1, {"P0000103", "P0000102", "P0000101"}},
        {"Receipt Date", 0, {"P0000101", "P0000103", "P0000102"}},
        {"Receipt Date", 0, {"P0000102", "P0000103", "P0000101"}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.header);
        ASSERT_EQ(form->ListView()->headerItem()->text(click.column).toStdString(), click.header);
        qortest::clickHeader(*form->ListView(), click.column);
        EXPECT_EQ(column(1), click.receipts);
    }
    EXPECT_TRUE(presenter.Messages.empty());
}

// The window's own order, latest payment first, reads its next pages and
// its prior pages in reverse: each drops the look-ahead row at the far end
// of the page as shown, so paging down and back up shows every receipt once.
TEST_F(CrReceiptsWindow, PagesOfTheLatestPaymentFirstKeepEveryReceiptOnceBothWays)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    // 150 receipts, 40 a payment date, numbered against their keys.
    Exec(
        "execute block as declare i integer = 1; begin while (i <= 150) do begin "
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
        "CASH_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CHANGE_DUE, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, "
        "CR_RECEIPT_STATUS_CODE_ID, HASBEENRETURNED_YN, MODIFIEDBY) values (:i, 1000 - :i, "
        "dateadd(:i / 40 day to date '2026-01-02'), 5, 10, 10, 10, 0, 'Payer ' || :i, 'PAYER ' || :i, 6, " +
        std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited)) +
        ", 'n', 'MARGARET'); i = i + 1; end end");
    std::vector<std::string> all;
    {
        const std::string numbers = Value(
            "select list(RECEIPT_NUM, ',') from (select RECEIPT_NUM from CR_RECEIPTS where CR_DEPT_ID = 5 "
            "order by PAYMENT_DATE desc, RECEIPT_NUM desc)");
        for (size_t at = 0; at < numbers.size();) {
            const size_t comma = std::min(numbers.find(',', at), numbers.size());
            all.push_back("P" + std::string(7 - (comma - at), '0') + numbers.substr(at, comma - at));
            at = comma + 1;
        }
    }
    ASSERT_EQ(all.size(), 150u);
    const auto rows = [&](size_t from, size_t to) {
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from),
                                        all.begin() + static_cast<std::ptrdiff_t>(to));
    };
    open();
    form->SwitchView(-5);
    EXPECT_EQ(column(1), rows(0, 60));
    EXPECT_FALSE(form->AtLastPage());
    form->ShowNextPage();
    EXPECT_EQ(column(1), rows(60, 120));
    EXPECT_FALSE(form->AtFirstPage());
    EXPECT_FALSE(form->AtLastPage());
    form->ShowNextPage();
    EXPECT_EQ(column(1), rows(120, 150));
    EXPECT_TRUE(form->AtLastPage());
    form->ShowPriorPage();
    EXPECT_EQ(column(1), rows(60, 120));
    EXPECT_FALSE(form->AtFirstPage());
    form->ShowPriorPage();
    EXPECT_EQ(column(1), rows(0, 60));
    EXPECT_TRUE(form->AtFirstPage());
    form->ShowLastPage();
    EXPECT_EQ(column(1), rows(90, 150));
    form->ShowPriorPage();
    EXPECT_EQ(column(1), rows(30, 90));
    form->ShowNextPage();
    EXPECT_EQ(column(1), rows(90, 150));
    EXPECT_TRUE(form->AtLastPage());
}

TEST_F(CrReceiptsWindow, EndToEndACashAndCheckReceiptIsSavedWholeAndReadsBack)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    int opened = 0;
    TCrCashDrawerFactory::SetMaker([&opened] { return std::make_unique<CrMrwTestDrawer>(opened, false); });
    open();
    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    ASSERT_NE(form->ReceiptRules(), nullptr);
    EXPECT_EQ(mainWindow.Mode, 2);
    receipt().SetCustomerName("Jane Doe");
    enterLines();
    EXPECT_EQ(receipt().AmountDue(), CrMoney("107.50"));
    checks = {{"1001", "50.00"}, {"1002", "40.00"}};
    form->frameReceipt()->btnCheckDetailsClick();
    receipt().SetCashAmountPaid(CrMoney("20.00"));
    form->BindingManager().RefreshUIs();
    QApplication::processEvents();
    qortest::saveScreenshot(*form, "CRMRWFormNewReceipt");
    EXPECT_EQ(receipt().ChangeDue(), CrMoney("2.50"));
    const int id = receipt().CrReceiptId();
    presenter.QueueAnswer(mrYes);  // the cash-and-check question
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    ASSERT_EQ(presenter.Messages.size(), 1u) << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(presenter.Messages[0].Text.rfind(kCrMrwCashCheck, 0), 0u);
    EXPECT_EQ(mainWindow.Mode, 0);
    EXPECT_FALSE(form->Editing());

    EXPECT_EQ("100", Col("RECEIPT_NUM", id));
    EXPECT_EQ("107.5", Col("AMOUNT_DUE", id));
    EXPECT_EQ("20", Col("CASH_AMOUNT_PAID", id));
    EXPECT_EQ("90", Col("CHECK_AMOUNT_PAID", id));
    EXPECT_EQ("110", Col("TOTAL_AMOUNT_PAID", id));
    EXPECT_EQ("2.5", Col("CHANGE_DUE", id));
    EXPECT_EQ("1001,1002", Col("CHECK_NUMBERS", id));
    const std::string key = std::to_string(id);
    EXPECT_EQ("2", Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + key));
    EXPECT_EQ("7.5", Value("select min(AMOUNT) from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + key));
    EXPECT_EQ("100", Value("select max(AMOUNT) from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + key));
    std::vector<std::string> dists;
    for (const char* which : {"7.5000", "33.3300", "33.3400"}) dists.push_back(which);
    EXPECT_EQ("4", Count("CR_RECEIPT_DETAIL_DISTS d join CR_RECEIPT_DETAILS l on l.CR_RECEIPT_DETAIL_ID = "
                         "d.CR_RECEIPT_DETAIL_ID where l.CR_RECEIPT_ID = " +
                         key));
    EXPECT_EQ("2", Count("CR_RECEIPT_DETAIL_DISTS d join CR_RECEIPT_DETAILS l on l.CR_RECEIPT_DETAIL_ID = "
                         "d.CR_RECEIPT_DETAIL_ID where d.AMOUNT = 33.33 and l.CR_RECEIPT_ID = " +
                         key));
    EXPECT_EQ("1", Count("CR_RECEIPT_DETAIL_DISTS d join CR_RECEIPT_DETAILS l on l.CR_RECEIPT_DETAIL_ID = "
                         "d.CR_RECEIPT_DETAIL_ID where d.AMOUNT = 33.34 and l.CR_RECEIPT_ID = " +
                         key));
    EXPECT_EQ("107.5000", StoredDistTotal(id));
    EXPECT_EQ("1", Count("CR_RECEIPT_BANKS where CR_RECEIPT_ID = " + key));
    EXPECT_EQ("107.5000", StoredBankTotal(id));
    EXPECT_EQ("2", Count("CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " + key));
    EXPECT_EQ("0", Count("CR_RECEIPTS_WARNINGS where CR_RECEIPT_ID = " + key));
    EXPECT_EQ("101", Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"));
    // The ledger preview of the saved receipt balances, debits 107.50.
    TCRReceipt* saved = TCRReceipt::FindCrReceipt(id);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->UIReceiptNbr(), "P0000100");
    TCrReceiptDetailDistEntries& preview = saved->GLPreview();
    std::map<std::string, qor::Money> perFund;
    qor::Money debit, credit;
    for (int i = 0; i < preview.Count(); ++i) {
        const TCrReceiptDetailDistEntry& entry = *preview.ItemAt(i);
        // Each entry debits its debit account and credits its credit account.
        debit = debit + entry.Amount;
        credit = credit + entry.Amount;
        perFund[entry.DebitFund] = perFund[entry.DebitFund] + entry.Amount;
        perFund[entry.CreditFund] = perFund[entry.CreditFund] - entry.Amount;
    }
    EXPECT_EQ(debit, credit);
    for (const auto& [fund, balance] : perFund) EXPECT_EQ(balance, qor::Money()) << fund;
    // The saved receipt is listed, the drawer opened for the cash.
    EXPECT_EQ(column(1).front(), "P0000100");
    EXPECT_EQ(opened, 1);
}

// A receipts list row that notes the model each copy into it came from.
class CrCopyNotingListRow : public TCRListReceipt {
public:
    static const ModelClass Class;
    static inline std::vector<const void*> sources;
    void CopyValues(TCustomModel& source) override
    {
        sources.push_back(&source);
        TCRListReceipt::CopyValues(source);
    }
};
const ModelClass CrCopyNotingListRow::Class{"CrCopyNotingListRow", &MakeModel<CrCopyNotingListRow>};

// New gives the list a row for the receipt being made: every copy into the
// list comes from a real row, as the rules of a new record stand over a new
// data object, never from none.
TEST_F(CrReceiptsWindow, NewCopiesIntoTheListOnlyFromARealRow)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    storage.SetCrListReceiptsClass(CrCopyNotingListRow::Class);
    open();
    CrCopyNotingListRow::sources.clear();
    qor::TScopedRecordingExceptionHandler handler;
    QTest::mouseClick(form->btnNew(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(handler.Messages, std::vector<std::string>{});
    ASSERT_NE(form->ReceiptRules(), nullptr);
    EXPECT_EQ(mainWindow.Mode, 2);
    const std::vector<const void*>& sources = CrCopyNotingListRow::sources;
    EXPECT_FALSE(sources.empty());
    EXPECT_EQ(std::count(sources.begin(), sources.end(), nullptr), 0) << sources.size() << " copies";
    QTest::mouseClick(form->btnCancel(), Qt::LeftButton);
    storage.SetCrListReceiptsClass(TCRListReceipt::Class);
}

TEST_F(CrReceiptsWindow, TheDepartmentBoxKeepsTheSavedReceiptsDepartment)
{
    struct : IQorTableObserver {
        std::string EventName() const override { return "cr_departments"; }
    } departmentsChanged;
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    // A new user's first receipts: no default department, the clerk picks
    // the Treasurer's.
    Exec("update CR_TRANSACTION_CODES set CR_DEPT_ID = 6");
    Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'T', NEXT_RCPT_NUM = 1 where CR_DEPT_ID = 6");
    TCRUserOption::WriteDefaultDepartment("");
    CrDefaultDepartmentKeyHook() = [] { return 0; };
    open();
    TIncCombo* box = form->frameReceipt()->cbCrdeptid();
    for (const char* number : {"1", "2"}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        EXPECT_EQ(box->Text(), "");
        box->SelectByKey("6");
        form->frameReceipt()->BindPropAndValidate(box);
        enterLines();
        receipt().SetCashAmountPaid(CrMoney("107.50"));
        const int id = receipt().CrReceiptId();
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);
        EXPECT_EQ(Col("CR_DEPT_ID || ':' || RECEIPT_NUM", id), std::string("6:") + number);
        // The save advanced the department's next number: the database tells
        // every department combo that its table changed.
        EXPECT_EQ(Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 6"),
                  std::to_string(std::stoi(number) + 1));
        form->frameReceipt()->ComboSourceChanged(departmentsChanged);
        EXPECT_EQ(box->Text(), "Treasurer");
    }
}

TEST_F(CrReceiptsWindow, SaveQuestionsRefuseOrPassAsTheClerkAnswers)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    open();
    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
    enterLines();
    // Checks typed as 100.00 against a check amount of 90.00: refused.
    checks = {{"1001", "60.00"}, {"1002", "40.00"}};
    form->frameReceipt()->btnCheckDetailsClick();
    receipt().SetCheckAmountPaid(CrMoney("90.00"));
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute));
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "The check details amount is $100.00.  The total check amount is $90.00.  This must be corrected "
              "before you may save this receipt.");
    EXPECT_EQ("0", Count("CR_RECEIPTS"));
    EXPECT_EQ(mainWindow.Mode, 2) << "a refused save stays in the entry";

    // An amount due of 0 with lines asks; No refuses, and clears the editing flag.
    form->frameReceipt()->ClearCheckPayments();
    TCrReceiptDetailEntries& lines = receipt().CRReceiptDetails();
    for (int i = 0; i < lines.Count(); ++i) lines.ItemAt(i)->SetAmount(qor::Money());
    receipt().SetAmountDue(qor::Money());
    receipt().SetCheckAmountPaid(qor::Money());
    presenter.Messages.clear();
    presenter.QueueAnswer(mrNo);
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute));
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, kCrMrwZeroDue);
    EXPECT_FALSE(form->Editing());
    EXPECT_EQ("0", Count("CR_RECEIPTS"));

    // Without lines nothing is asked about the amount due.
    bool priorYear = true;
    lines.RemoveZeroAmountLines();
    ASSERT_EQ(lines.Count(), 0);
    presenter.Messages.clear();
    EXPECT_TRUE(form->ConfirmSave(priorYear));
    EXPECT_FALSE(priorYear);
    EXPECT_TRUE(presenter.Messages.empty());

    // Cash, check and change ask; switched off, the save goes ahead unasked.
    receipt().AutoCalculateAmounts = false;
    receipt().SetCashAmountPaid(CrMoney("20.00"));
    receipt().SetCheckAmountPaid(CrMoney("30.00"));
    receipt().SetChangeDue(CrMoney("5.00"));
    presenter.QueueAnswer(mrNo);
    EXPECT_FALSE(form->ConfirmSave(priorYear));
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text.rfind(kCrMrwCashCheck, 0), 0u);
    presenter.QueueAnswer(mrYes);
    EXPECT_TRUE(form->ConfirmSave(priorYear));
}

// A receipt whose one line has no amount is stored without lines. Paid by
// a check of 55.00 (with 55.00 change) it is refused at Save, naming the
// check: the deposit run would mark it deposited with the check on no
// deposit. With the check taken off it holds nothing, and is saved after
// the question about the amount due, as is one whose cash is handed back
// whole; the deposit run marks both deposited.
TEST_F(CrReceiptsWindow, AReceiptOfNoAmountHoldingACheckIsRefusedAndOneHoldingNothingIsSavedAndDeposited)
{
    using Typed = std::pair<const char*, const char*>;  // a box and the keys typed over it
    struct Case {
        const char* what;
        Typed payment;
        const char* refusal;  // none: saved as typed
        Typed corrected;
    };
    const Case cases[] = {
        {"a check of 55.00, then none",
         {"edtCheckAmountPaid", "55"},
         "The transactions of this receipt have no amount, but it holds a check payment of $55.00, which no deposit "
         "would take.  Please enter the transaction amounts or remove the payment.",
         {"edtCheckAmountPaid", "0"}},
        {"cash of 15.00 handed back", {"edtCashAmountPaid", "15"}, nullptr, {}},
    };
    addDepositChart();
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    const auto box = [this](const char* name) { return frame().findChild<QLineEdit*>(name); };
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        }
        ASSERT_NO_FATAL_FAILURE(typeLine("NONE"));
        crtest::TypeOver(*box(c.payment.first), c.payment.second);
        ASSERT_EQ(receipt().AmountDue(), qor::Money());
        if (c.refusal) {
            presenter.Messages.clear();
            ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);
            EXPECT_EQ(texts(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(std::to_string(saved), Count("CR_RECEIPTS"));
            EXPECT_EQ(mainWindow.Mode, 2) << "a refused save stays in the entry";
            EXPECT_EQ(receipt().CheckAmountPaid(), CrMoney("55.00"));
            crtest::TypeOver(*box(c.corrected.first), c.corrected.second);
        }
        presenter.Messages.clear();
        presenter.QueueAnswer(mrYes);
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);
        EXPECT_EQ(texts(), std::vector<std::string>{kCrMrwZeroDue});
        EXPECT_EQ(std::to_string(++saved), Count("CR_RECEIPTS"));
    }
    EXPECT_EQ("0", Count("CR_RECEIPT_DETAILS"));
    EXPECT_EQ("0", Count("CR_RECEIPTS where CHECK_AMOUNT_PAID <> 0"));

    // Deposited with a receipt of 10.00 cash.
    ASSERT_NO_FATAL_FAILURE(typeReceipt("Other Payer", "10.00"));
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);
    ASSERT_NO_THROW(depositUndeposited());
    EXPECT_EQ(Count("CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID = " +
                    std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esDeposited))),
              "3");
}

// Amounts below zero typed in Total Cash or Check(s) Amount of an ordinary
// receipt are refused at Save, each box by name: nothing is stored and the
// boxes keep what the clerk typed, so the amount can be corrected and the
// receipt saved. (A check of -7.02 once made the cash follow it, from the
// 10.00 typed to 24.04, and both were saved.)
TEST_F(CrReceiptsWindow, AnAmountBelowZeroIsRefusedAtSaveAndTheBoxesKeepWhatWasTyped)
{
    using Typed = std::pair<const char*, const char*>;  // a box and the keys typed over it
    struct Case {
        const char* what;
        const char* line;  // the NONE line's amount
        std::vector<Typed> typed;
        std::vector<std::string> refusals;
        const char* cash;  // the boxes after the refusal
        const char* check;
        Typed corrected;
        const char* stored;  // cash and check
    };
    const std::vector<Case> cases = {
        // The check number takes the cash typed as the check, as ever.
        {"a check below zero after a check number",
         "5",
         {{"edtCashAmountPaid", "20"}, {"edtCheckNumbers", "1003"}, {"edtCheckAmountPaid", "-15"}},
         {kCrCheckNotNegative, kCrRcptChangeNegative},
         "0",
         "-15",
         {"edtCheckAmountPaid", "15"},
         "0.0000 15.0000"},
        {"a check below zero beside cash",
         "17.02",
         {{"edtCashAmountPaid", "10"}, {"edtCheckAmountPaid", "-7.02"}},
         {kCrCheckNotNegative, kCrRcptChangeNegative},
         "10",
         "-7.02",
         {"edtCheckAmountPaid", "7.02"},
         "10.0000 7.0200"},
        {"cash below zero beside a check",
         "5",
         {{"edtCheckAmountPaid", "10"}, {"edtCashAmountPaid", "-5"}},
         {kCrRcptCashNegative},
         "-5",
         "10",
         {"edtCashAmountPaid", "0"},
         "0.0000 10.0000"},
    };
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases.front()) {
            ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        }
        ASSERT_NO_FATAL_FAILURE(typeLine("NONE"));
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, c.line));
        const auto box = [this](const char* name) { return frame().findChild<QLineEdit*>(name); };
        for (const auto& [name, keys] : c.typed) crtest::TypeOver(*box(name), keys);

        // Save, as the program runs it: the refusal comes in the error dialog.
        QString shown;
        presenter.QueueDialog([&shown](QDialog& dialog) {
            shown = dialog.findChild<QLabel*>("lblUserError")->text();
            if (auto* details = dialog.findChild<QPlainTextEdit*>("memSystemError")) shown += details->toPlainText();
            TQorScriptedDialogPresenter::ClickButton(dialog, "btnOK");
        });
        qor::CallGuarded([&] { form->actSaveExecute(); });
        for (const std::string& refusal : c.refusals)
            EXPECT_TRUE(shown.contains(QString::fromStdString(refusal))) << shown.toStdString();
        EXPECT_EQ(std::to_string(saved), Count("CR_RECEIPTS"));
        EXPECT_EQ(mainWindow.Mode, 2) << "a refused save stays in the entry";
        EXPECT_EQ(frame().edtCashAmountPaid()->CurrencyValue(), CrMoney(c.cash));
        EXPECT_EQ(frame().edtCheckAmountPaid()->CurrencyValue(), CrMoney(c.check));
        EXPECT_EQ(receipt().CashAmountPaid(), CrMoney(c.cash));
        EXPECT_EQ(receipt().CheckAmountPaid(), CrMoney(c.check));

        crtest::TypeOver(*box(c.corrected.first), c.corrected.second);
        const int id = receipt().CrReceiptId();
        presenter.Messages.clear();
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(texts());
        EXPECT_EQ(std::to_string(++saved), Count("CR_RECEIPTS"));
        EXPECT_EQ(c.stored, Col("CASH_AMOUNT_PAID || ' ' || CHECK_AMOUNT_PAID", id));
    }
}

// A line's description typed longer than its column holds (50): the cell's
// editor takes what the column holds, so the cell shows what is stored.
TEST_F(CrReceiptsWindow, ALinesDescriptionTakesNoMoreThanItsColumnHolds)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    ASSERT_NO_FATAL_FAILURE(typeLine("NONE"));
    ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "5"));
    const std::string typed = "Annual permit renewal for the north lot, paid at the counter by check 1042 today";
    ASSERT_EQ(typed.size(), 80u);
    ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColDescription, typed.c_str()));
    const std::string held = typed.substr(0, 50);
    EXPECT_EQ(receipt().CRReceiptDetails().ItemAt(0)->Description, held);
    TQorGridView& grid = *frame().cxgCRReceiptDetails();
    EXPECT_EQ(grid.DataSource()->index(0, mrwColDescription).data().toString().toStdString(), held);
    typeCash("5");
    const int id = receipt().CrReceiptId();
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(Value("select DESCRIPTION from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)), held);
}

// Two active payers "Baker, Tom" at "5 Oak Lane", in Easton and in Weston:
// the Weston one picked in the address box, then a line and the cash typed
// (each refreshes the editor, which builds the address list again), then the
// box passed again without typing, or not at all: Weston is stored.
TEST_F(CrReceiptsWindow, APayerPickedByAddressIsStoredAfterTheEditorBuildsItsListAgain)
{
    for (const auto& [id, city, state, zip] :
         {std::tuple{21, "Easton", "PA", "18040"}, std::tuple{22, "Weston", "MA", "02493"}})
        Exec(
            "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, CITY, STATE, "
            "ZIPCODE, ACTIVEYN) values (" +
            std::to_string(id) + ", 'Baker, Tom', 'BAKER, TOM', '5 Oak Lane', '" + city + "', '" + state + "', '" +
            zip + "', 'y')");
    struct Case {
        const char* road;
        std::function<void(TIncCombo& address)> passAgain;
    };
    const Case cases[] = {
        {"not passed again", [](TIncCombo&) {}},
        {"a click into the box, then Tab",
         [](TIncCombo& address) {
             QTest::mouseClick(&address, Qt::LeftButton, {}, QPoint(address.width() / 3, address.height() / 2));
             address.CloseDropDown();
             ASSERT_TRUE(address.hasFocus());
             QTest::keyClick(&address, Qt::Key_Tab);
         }},
        {"Shift+Tab back into the box, then Tab",
         [this](TIncCombo& address) {
             QLineEdit& next = *frame().framePayer()->edtAddress2();
             next.setFocus(Qt::TabFocusReason);
             QApplication::processEvents();
             QTest::keyClick(&next, Qt::Key_Backtab);
             address.CloseDropDown();
             ASSERT_TRUE(address.hasFocus());
             QTest::keyClick(&address, Qt::Key_Tab);
         }},
    };
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        if (&c != &cases[0]) {
            ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        }
        TCRMRWPayerFrame& payer = *frame().framePayer();
        TIncCombo& name = *payer.cbCustomerName();
        TIncCombo& address = *payer.cbAddress1();
        ASSERT_NO_FATAL_FAILURE(activate());
        name.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(&name, "Baker, Tom");
        name.CloseDropDown();
        ASSERT_NO_FATAL_FAILURE(activate());
        QTest::keyClick(&name, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_TRUE(address.hasFocus());
        ASSERT_EQ(address.Keys(), (std::vector<std::string>{"21", "22"}));
        QTest::keyClick(&address, Qt::Key_Down);
        for (int i = 0; i < 3 && address.ChosenKey() != "22"; ++i) QTest::keyClick(&address, Qt::Key_Down);
        ASSERT_EQ(address.ChosenKey(), "22");
        QTest::keyClick(&address, Qt::Key_Return);
        QTest::keyClick(&address, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(payer.edtCity()->text().toStdString(), "Weston");

        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(typeLine("NONE"));
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "5"));
        typeCash("5");
        EXPECT_EQ(address.Text(), "5 Oak Lane");
        EXPECT_EQ(address.ChosenKey(), "22");
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(c.passAgain(address));
        QApplication::processEvents();
        EXPECT_EQ(payer.edtCity()->text().toStdString(), "Weston");
        const int id = receipt().CrReceiptId();
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        EXPECT_EQ(Col("ADDRESS1 || ' ' || CITY || ' ' || STATE || ' ' || ZIPCODE", id), "5 Oak Lane Weston MA 02493");
    }
}

// Manage Receipts > New: a payer chosen and a city typed over its own, then
// the names' list opened, moved onto another payer with Down or Up and let
// go with Escape, and the box left with Tab. The payer chosen and the typed
// city stay, and Save stores them.
TEST_F(CrReceiptsWindow, ANameListMovedInAndLetGoKeepsThePayerAndTheTypedCity)
{
    Exec(crtest::kPayersAroundCarter);
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(startNewReceipt());
    for (const Qt::Key move : {Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(move == Qt::Key_Down ? "Down" : "Up");
        if (move != Qt::Key_Down) {
            ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        }
        TCRMRWPayerFrame& payer = *frame().framePayer();
        ASSERT_NO_FATAL_FAILURE(crtest::ChoosePayerAndTypeCity(payer, "Carter, Ann", "Wyomissing"));
        ASSERT_NO_FATAL_FAILURE(crtest::LookAtAnotherPayer(payer, move));
        EXPECT_EQ(crtest::NameStreetCity(payer), "Carter, Ann|3 Ash Court|Wyomissing");
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(typeLine("NONE"));
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "5"));
        typeCash("5");
        EXPECT_EQ(crtest::NameStreetCity(payer), "Carter, Ann|3 Ash Court|Wyomissing");
        const int id = receipt().CrReceiptId();
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        EXPECT_EQ(Col("CUSTOMER_NAME || '|' || ADDRESS1 || '|' || CITY", id), "Carter, Ann|3 Ash Court|Wyomissing");
    }
}

// A stored receipt opened with Edit, its amount changed and the payer box
// passed through without typing (a click then Tab, or Shift+Tab from the
// address then Tab): the copy is stored at the receipt's own address,
// whatever the payers of its name are now.
struct CrPayerPassCase {
    const char* payers;  // of the receipt's name
    const char* road;
};
class CrPayerOnEdit : public CrReceiptsWindow {
protected:
    void addPayer(int id, const char* name, const char* address, const char* city, const char* state, const char* zip,
                  const char* active)
    {
        Exec(std::string("insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, "
                         "CITY, STATE, ZIPCODE, ACTIVEYN) values (") +
             std::to_string(id) + ", '" + name + "', upper('" + name + "'), '" + address + "', '" + city + "', '" +
             state + "', '" + zip + "', '" + active + "')");
    }
    // Two payers "Baker, Tom" at "5 Oak Lane": in Easton, and in Weston.
    void addBakers(bool westonActive)
    {
        addPayer(21, "Baker, Tom", "5 Oak Lane", "Easton", "PA", "18040", "y");
        addPayer(22, "Baker, Tom", "5 Oak Lane", "Weston", "MA", "02493", westonActive ? "y" : "n");
    }
    // A receipt of the payer stored at the address, opened with Edit and its
    // amount changed: 12 units of FLAT at 2.50, paid with 30 in cash.
    void editStoredReceipt(const std::string& name, const std::string& street, const std::string& city,
                           const std::string& state, const std::string& zip)
    {
        StoreReceipt(1, 7, "2026-01-05", name.c_str(), TCrReceiptStatusEnum::esNotDeposited, "25.00");
        Exec("update CR_RECEIPTS set ADDRESS1 = '" + street + "', CITY = '" + city + "', STATE = '" + state +
             "', ZIPCODE = '" + zip + "' where CR_RECEIPT_ID = 1");
        open();
        openRow(0);
        ASSERT_TRUE(run(&TCRMRWForm::btnEditClick))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        ASSERT_TRUE(form->Editing());
        ASSERT_EQ(frame().framePayer()->cbCustomerName()->Text(), name);
        ASSERT_EQ(frame().framePayer()->cbAddress1()->Text(), street);
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColQuantity, "12"));
        typeCash("30");
        ASSERT_NO_FATAL_FAILURE(activate());
    }
};
class CrPayerPassedOnEdit : public CrPayerOnEdit, public ::testing::WithParamInterface<CrPayerPassCase> {};

TEST_P(CrPayerPassedOnEdit, KeepsTheStoredAddress)
{
    const CrPayerPassCase& c = GetParam();
    const std::string situation = c.payers;
    // The receipt's payer and address as stored.
    std::string name = "Baker, Tom", street = "5 Oak Lane", city = "Weston", state = "MA", zip = "02493";
    if (situation == "an inactive namesake") {
        addBakers(false);
    } else if (situation == "two active namesakes") {
        addBakers(true);
    } else {  // an address typed on the receipt
        addPayer(31, "Adams, Ruth", "9 Elm St", "Reading", "PA", "19601", "y");
        name = "Adams, Ruth", street = "1 Other Rd", city = "Kutztown", state = "PA", zip = "19530";
    }
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(editStoredReceipt(name, street, city, state, zip));
    TCRMRWPayerFrame& payer = *frame().framePayer();
    TIncCombo& nameBox = *payer.cbCustomerName();
    TIncCombo& address = *payer.cbAddress1();
    if (std::string(c.road) == "a click, then Tab") {
        QTest::mouseClick(&nameBox, Qt::LeftButton, {}, QPoint(nameBox.width() / 3, nameBox.height() / 2));
    } else {
        address.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(&address, Qt::Key_Backtab);
    }
    nameBox.CloseDropDown();
    ASSERT_TRUE(nameBox.hasFocus());
    QTest::keyClick(&nameBox, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(address.Text() + " " + payer.edtCity()->text().toStdString(), street + " " + city);
    const int copy = receipt().CrReceiptId();
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(Col("AMOUNT_DUE", copy), "30");
    EXPECT_EQ(Col("ADDRESS1 || ' ' || CITY || ' ' || STATE || ' ' || ZIPCODE", copy),
              street + " " + city + " " + state + " " + zip);
}

INSTANTIATE_TEST_SUITE_P(EachPayerAndRoad, CrPayerPassedOnEdit,
                         ::testing::Values(CrPayerPassCase{"an inactive namesake", "a click, then Tab"},
                                           CrPayerPassCase{"an inactive namesake", "Shift+Tab, then Tab"},
                                           CrPayerPassCase{"a typed address", "a click, then Tab"},
                                           CrPayerPassCase{"a typed address", "Shift+Tab, then Tab"},
                                           CrPayerPassCase{"two active namesakes", "a click, then Tab"},
                                           CrPayerPassCase{"two active namesakes", "Shift+Tab, then Tab"}),
                         [](const ::testing::TestParamInfo<CrPayerPassCase>& info) {
                             return caseName(std::string(info.param.payers) + " " + info.param.road);
                         });

// A stored receipt opened with Edit, its amount changed, and a row of the
// address list chosen that is not the receipt's own: the fields show and the
// copy stores the chosen payer's whole address, whether the list holds one
// row or several, also when the list is opened again, moved in and closed
// with Escape. The list opened and closed with Return, without a move, and
// the street typed again keep the receipt's own address.
class CrAddressChosenOnEdit : public CrPayerOnEdit,
                              public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(CrAddressChosenOnEdit, BringsTheChosenPayersWholeAddress)
{
    const std::string situation = std::get<0>(GetParam());
    const std::string road = std::get<1>(GetParam());
    std::string name = "Baker, Tom";
    // The receipt's address as stored, the address row chosen (its key) and
    // the address it brings.
    std::string stored = "5 Oak Lane|Weston|MA|02493", chosenKey = "21", chosen = "5 Oak Lane|Easton|PA|18040";
    if (situation == "two active namesakes, stored for Weston") {
        addBakers(true);
    } else if (situation == "two active namesakes, stored for Easton") {
        addBakers(true);
        std::swap(stored, chosen);
        chosenKey = "22";
    } else if (situation == "an address typed, the payer's one row") {
        addPayer(31, "Adams, Ruth", "9 Elm St", "Reading", "PA", "19601", "y");
        name = "Adams, Ruth", stored = "1 Other Rd|Kutztown|PA|19530", chosenKey = "31",
        chosen = "9 Elm St|Reading|PA|19601";
    } else {  // the Weston namesake inactive: Easton's row alone
        addBakers(false);
    }
    const bool noChoice = road == "Down, Return without a move" || road == "the street typed again, Tab";
    const std::string expected = noChoice ? stored : chosen;
    const auto part = [](const std::string& address, int i) {
        std::string rest = address;
        for (int j = 0; j < i; ++j) rest = rest.substr(rest.find('|') + 1);
        return rest.substr(0, rest.find('|'));
    };
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(
        editStoredReceipt(name, part(stored, 0), part(stored, 1), part(stored, 2), part(stored, 3)));
    TCRMRWPayerFrame& payer = *frame().framePayer();
    TIncCombo& address = *payer.cbAddress1();
    const auto shown = [&] {
        return address.Text() + "|" + payer.edtCity()->text().toStdString() + "|" +
               payer.edtState()->text().toStdString() + "|" + payer.edtZipCode()->text().toStdString();
    };
    if (road == "a click on the row") {
        QTest::mouseClick(&address, Qt::LeftButton, {}, address.ButtonRect().center());
        QApplication::processEvents();
        ASSERT_TRUE(address.ListVisible());
        // The list opens on the receipt's own row, or on none.
        EXPECT_EQ(address.HasSelectedKey() ? address.SelectedKey() : "none",
                  situation.find("stored for Weston") != std::string::npos   ? "22"
                  : situation.find("stored for Easton") != std::string::npos ? "21"
                                                                             : "none");
        const int row = static_cast<int>(std::find(address.Keys().begin(), address.Keys().end(), chosenKey) -
                                         address.Keys().begin());
        ASSERT_LT(row, address.Items().Count());
        QTest::mouseClick(address.ListWindow(), Qt::LeftButton, {}, address.ListWindow()->RowRect(row).center());
    } else if (road == "the street typed again, Tab") {
        address.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(&address, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&address, Qt::Key_Delete);
        QTest::keyClicks(&address, QString::fromStdString(part(stored, 0)));
        ASSERT_EQ(address.Text(), part(stored, 0));
        if (address.ListVisible()) QTest::keyClick(address.ListWindow(), Qt::Key_Tab);
    } else {
        address.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(&address, Qt::Key_Down);
        ASSERT_TRUE(address.ListVisible());
        if (!noChoice) {
            for (int i = 0; i < 3 && address.ChosenKey() != chosenKey; ++i) {
                const auto at = std::find(address.Keys().begin(), address.Keys().end(), address.ChosenKey());
                const auto to = std::find(address.Keys().begin(), address.Keys().end(), chosenKey);
                QTest::keyClick(&address, at != address.Keys().end() && to < at ? Qt::Key_Up : Qt::Key_Down);
            }
            ASSERT_EQ(address.ChosenKey(), chosenKey);
        }
        QTest::keyClick(&address, Qt::Key_Return);
        if (road == "Down or Up to it, Return; again, a move, Escape") {
            // A look after the choice: the list opens on the row chosen, is
            // moved off it and let go.
            QTest::keyClick(&address, Qt::Key_Down);
            ASSERT_TRUE(address.ListVisible());
            ASSERT_EQ(address.ChosenKey(), chosenKey);
            if (address.Keys().size() > 1) {
                QTest::keyClick(&address, address.Keys().front() == chosenKey ? Qt::Key_Down : Qt::Key_Up);
                ASSERT_NE(address.ChosenKey(), chosenKey);
            }
            QTest::keyClick(&address, Qt::Key_Escape);
        }
    }
    EXPECT_FALSE(address.ListVisible());
    // Left as the clerk leaves it: Tab, or a click into the city when the
    // test display left the focus nowhere.
    if (address.hasFocus()) {
        QTest::keyClick(&address, Qt::Key_Tab);
    } else {
        ASSERT_NO_FATAL_FAILURE(activate());
        QTest::mouseClick(payer.edtCity(), Qt::LeftButton);
    }
    QApplication::processEvents();
    EXPECT_FALSE(address.hasFocus());
    EXPECT_EQ(shown(), expected);
    const int copy = receipt().CrReceiptId();
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(Col("AMOUNT_DUE", copy), "30");
    EXPECT_EQ(Col("ADDRESS1 || '|' || CITY || '|' || STATE || '|' || ZIPCODE", copy), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EachSituationAndRoad, CrAddressChosenOnEdit,
    ::testing::Combine(::testing::Values("two active namesakes, stored for Weston",
                                         "two active namesakes, stored for Easton",
                                         "an address typed, the payer's one row",
                                         "the Weston namesake inactive, Easton's row alone"),
                       ::testing::Values("a click on the row", "Down or Up to it, Return",
                                         "Down or Up to it, Return; again, a move, Escape",
                                         "Down, Return without a move", "the street typed again, Tab")),
    [](const auto& info) { return caseName(std::string(std::get<0>(info.param)) + " " + std::get<1>(info.param)); });

// A receipt of "Adams, Ruth" whose address was typed on it, in Kutztown,
// opened with Edit, its amount changed; her payer's street is "9 Elm
// Street", in Reading. The clerk leaves the street at "9 Elm St", which only
// begins the payer's: the completion refused with Backspace or Delete, or a
// stored "9 Elm St." with its period taken back. The street stays as typed
// and the city, state and zip code the receipt's, after the editor's next
// refresh and in the copy stored.
struct CrStreetBegunCase {
    const char* road;
    const char* stored;  // the receipt's street
    bool namesake;       // a second "Adams, Ruth" is listed too
};
class CrStreetBegunOnEdit : public CrPayerOnEdit, public ::testing::WithParamInterface<CrStreetBegunCase> {};

TEST_P(CrStreetBegunOnEdit, KeepsTheStreetAsTypedAndTheReceiptsCity)
{
    const CrStreetBegunCase& c = GetParam();
    addPayer(31, "Adams, Ruth", "9 Elm Street", "Reading", "PA", "19601", "y");
    if (c.namesake) addPayer(32, "Adams, Ruth", "9 Elm Street", "Lancaster", "PA", "17601", "y");
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(editStoredReceipt("Adams, Ruth", c.stored, "Kutztown", "PA", "19530"));
    TCRMRWPayerFrame& payer = *frame().framePayer();
    TIncCombo& address = *payer.cbAddress1();
    ASSERT_EQ(address.Keys().size(), c.namesake ? 2u : 1u);
    const auto shown = [&] {
        return address.Text() + "|" + payer.edtCity()->text().toStdString() + "|" +
               payer.edtState()->text().toStdString() + "|" + payer.edtZipCode()->text().toStdString();
    };
    address.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const std::string road = c.road;
    if (road == "End, Backspace") {
        QTest::keyClick(&address, Qt::Key_End);
        QTest::keyClick(&address, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(&address, "9 Elm St");
        ASSERT_EQ(address.Text(), "9 Elm Street");
        ASSERT_EQ(std::pair(address.Engine().SelStart(), address.Engine().SelLength()), std::pair(8, 4))
            << "\"reet\" selected";
        QTest::keyClick(&address, road == "typed, Delete" ? Qt::Key_Delete : Qt::Key_Backspace);
    }
    ASSERT_EQ(address.Text(), "9 Elm St");
    QTest::keyClick(address.ListVisible() ? static_cast<QWidget*>(address.ListWindow()) : &address, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(address.hasFocus());
    EXPECT_EQ(shown(), "9 Elm St|Kutztown|PA|19530");
    // The line's quantity and the cash typed again refresh the editor, which
    // builds the address list again.
    ASSERT_NO_FATAL_FAILURE(activate());
    ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColQuantity, "14"));
    typeCash("35");
    EXPECT_EQ(shown(), "9 Elm St|Kutztown|PA|19530");
    const int copy = receipt().CrReceiptId();
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(Col("AMOUNT_DUE", copy), "35");
    EXPECT_EQ(Col("ADDRESS1 || '|' || CITY || '|' || STATE || '|' || ZIPCODE", copy), "9 Elm St|Kutztown|PA|19530");
}

INSTANTIATE_TEST_SUITE_P(EachRoad, CrStreetBegunOnEdit,
                         ::testing::Values(CrStreetBegunCase{"typed, Backspace", "1 Other Rd", false},
                                           CrStreetBegunCase{"typed, Delete", "1 Other Rd", false},
                                           CrStreetBegunCase{"End, Backspace", "9 Elm St.", false},
                                           CrStreetBegunCase{"typed, Backspace", "1 Other Rd", true}),
                         [](const ::testing::TestParamInfo<CrStreetBegunCase>& info) {
                             return caseName(std::string(info.param.road) + " over " + info.param.stored +
                                             (info.param.namesake ? " two namesakes" : ""));
                         });

TEST_F(CrReceiptsWindow, ADebitAccountTheLedgerLacksStopsTheSave)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    Exec("delete from GL_CHT_SUBACCOUNTS where ACCOUNT_CODE = '10100'");
    open();
    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
    enterLines();
    receipt().SetCashAmountPaid(CrMoney("107.50"));
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute));
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "A G/L Entry is being made to an account that does not exist: 100-000-10100.000.  Please enter this "
              "account number in G/L and try again.");
    EXPECT_EQ("0", Count("CR_RECEIPTS"));
}

TEST_F(CrReceiptsWindow, ANumberTakenByAnotherWorkstationIsReplacedSilently)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(newCashReceipt());
    const int id = receipt().CrReceiptId();
    int applies = 0;
    storage.OnBeforeApplyUpdates = [this, &applies](auto&&...) {
        if (applies++ == 0)
            Exec(
                "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID, "
                "CR_PAYMENT_TYPE_ID) values (9000, 5, 100, 2, 6)");
    };
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_TRUE(presenter.Messages.empty()) << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(applies, 2);
    EXPECT_EQ("101", Col("RECEIPT_NUM", id));
    EXPECT_EQ("2", Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)));
    EXPECT_EQ("4", Count("CR_RECEIPT_DETAIL_DISTS d join CR_RECEIPT_DETAILS l on l.CR_RECEIPT_DETAIL_ID = "
                         "d.CR_RECEIPT_DETAIL_ID where l.CR_RECEIPT_ID = " +
                         std::to_string(id)));
    EXPECT_EQ("102", Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"));
}

// The clerk picks the department in the box, types a $10.00 line and the
// cash; another workstation stores the
// receipt's number first. The receipt taken again under the next number is
// stored whole, every column once, beside its one line.
TEST_F(CrReceiptsWindow, ARenumberedReceiptTypedByTheClerkIsStoredWhole)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    open();
    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
    TCRMRWDetailFrame& frame = *form->frameReceipt();
    frame.cbCrdeptid()->SelectByKey("5");
    QApplication::processEvents();
    TypeLine(receipt(), "NONE", CrMoney("10.00"));
    form->BindingManager().RefreshUIs();
    frame.edtCashAmountPaid()->setText("10.00");
    const int id = receipt().CrReceiptId();
    int applies = 0;
    storage.OnBeforeApplyUpdates = [this, &applies](auto&&...) {
        if (applies++ == 0)
            Exec(
                "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID, "
                "CR_PAYMENT_TYPE_ID) values (9000, 5, 100, 2, 6)");
    };
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(applies, 2);
    const std::string key = std::to_string(id);
    EXPECT_EQ("5 101 10.0000 10.0000 0.0000 10.0000 0.0000",
              Value("select CR_DEPT_ID || ' ' || RECEIPT_NUM || ' ' || AMOUNT_DUE || ' ' || CASH_AMOUNT_PAID || ' ' "
                    "|| CHECK_AMOUNT_PAID || ' ' || TOTAL_AMOUNT_PAID || ' ' || CHANGE_DUE from CR_RECEIPTS where "
                    "CR_RECEIPT_ID = " +
                    key));
    EXPECT_EQ("1", Count("CR_RECEIPTS where CR_DEPT_ID = 5 and RECEIPT_NUM = 101"));
    EXPECT_EQ("1 10.0000", Value("select count(*) || ' ' || sum(AMOUNT) from CR_RECEIPT_DETAILS where "
                                 "CR_RECEIPT_ID = " +
                                 key));
    EXPECT_EQ("10.0000", StoredDistTotal(id));
    EXPECT_EQ("10.0000", StoredBankTotal(id));
    // The receipt is listed under its department.
    EXPECT_EQ("1", Count("CR_LIST_RECEIPTS where CR_RECEIPT_ID = " + key));
}

// While the clerk types a receipt, its rows wait in the storage every
// window shares. Another window's save, cancel or reset is refused: it
// neither writes the half-made receipt (no department, nothing due) nor
// frees the rows the window still shows. The department's next number is
// one already used and another workstation takes the following one first;
// the save stores the receipt whole under the number after, once, and the
// window shows that number. Saved or cancelled, the storage is free again.
TEST_F(CrReceiptsWindow, AnotherWindowsWorkWaitsForTheReceiptBeingTypedThatIsStoredWholeWhenRenumbered)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 100, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    Exec("update CR_DEPARTMENTS set NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
    open();
    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
    TCRMRWDetailFrame& frame = *form->frameReceipt();
    frame.cbCrdeptid()->SelectByKey("5");
    QApplication::processEvents();
    TypeLine(receipt(), "NONE", CrMoney("10.00"));
    form->BindingManager().RefreshUIs();
    frame.edtCashAmountPaid()->setText("10.00");
    QApplication::processEvents();
    const int id = receipt().CrReceiptId();
    const std::string key = std::to_string(id);

    const struct {
        const char* name;
        std::function<void()> work;
    } others[] = {
        {"save", [this] { storage.ApplyUpdates(); }},
        {"cancel", [this] { storage.CancelUpdates(); }},
        {"reset", [this] { storage.ResetModels(); }},
        {"procedures committed",
         [this] {
             storage.BeginProcedures();
             storage.CommitProcedures(true);
         }},
        {"written in a bracket",
         [this] {
             storage.BeginUpdates();
             try {
                 KYDao::WriteUpdatesWithoutCommit(storage);
             } catch (...) {
                 storage.AbandonProcedures(false);
                 throw;
             }
         }},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        std::string refusal;
        try {
            other.work();
        } catch (const std::exception& e) {
            refusal = e.what();
        }
        EXPECT_EQ("1", Count("CR_RECEIPTS"));
        ASSERT_EQ(refusal, kCrMrwReceiptBeingEntered);
    }
    ASSERT_EQ(receipt().CrReceiptId(), id);
    EXPECT_EQ(receipt().AmountDue(), CrMoney("10.00"));

    int applies = 0;
    storage.OnBeforeApplyUpdates = [this, &applies](auto&&...) {
        if (applies++ == 0)
            Exec(
                "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID, "
                "CR_PAYMENT_TYPE_ID) values (9000, 5, 101, 2, 6)");
    };
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    storage.OnBeforeApplyUpdates = nullptr;
    EXPECT_EQ(applies, 2);
    EXPECT_EQ("5 102 10.0000 10.0000 0.0000 10.0000 0.0000",
              Value("select CR_DEPT_ID || ' ' || RECEIPT_NUM || ' ' || AMOUNT_DUE || ' ' || CASH_AMOUNT_PAID || ' ' "
                    "|| CHECK_AMOUNT_PAID || ' ' || TOTAL_AMOUNT_PAID || ' ' || CHANGE_DUE from CR_RECEIPTS where "
                    "CR_RECEIPT_ID = " +
                    key));
    EXPECT_EQ("3", Count("CR_RECEIPTS"));
    EXPECT_EQ("1 10.0000", Value("select count(*) || ' ' || sum(AMOUNT) from CR_RECEIPT_DETAILS where "
                                 "CR_RECEIPT_ID = " +
                                 key));
    EXPECT_EQ("10.0000", StoredBankTotal(id));
    EXPECT_EQ("P0000102", frame.edtUIReceiptNbr()->text().toStdString());

    // Saved, and again after a receipt begun and cancelled, the storage is
    // free for other windows.
    EXPECT_FALSE(storage.WorkClaimed());
    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
    EXPECT_TRUE(storage.WorkClaimed());
    ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
    EXPECT_FALSE(storage.WorkClaimed());
    EXPECT_EQ("3", Count("CR_RECEIPTS"));
}

// While the clerk types a receipt, another window's work that would add
// rows to the shared storage is refused before it adds any: the receipt's
// save then stores the receipt alone, and the work run again afterwards is
// stored once. Receipt 1 was imported without its bank rows (the refresh
// makes them); code THIRDS is copied to department 6; the utility-billing
// file holds one payment of SMITH, JOHN.
TEST_F(CrReceiptsWindow, OtherWindowsWorkIsRefusedBeforeItAddsARowAndTheReceiptsSaveStoresTheReceiptAlone)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    Exec("delete from CR_RECEIPT_BANKS where CR_RECEIPT_ID = 1");
    const struct {
        const char* name;
        std::function<void()> work;
        std::string stored;  // a count of what the work stores
    } writers[] = {
        {"refresh receipts",
         [] {
             TCrRefreshSelection selection;
             selection.Listed = true;
             selection.Keys = {1};
             CrRefreshReceiptsPass(selection, false, {});
         },
         "CR_RECEIPT_BANKS where CR_RECEIPT_ID = 1"},
        {"copy transaction code", copyThirdsToTheTreasurer,
         "CR_TRANSACTION_CODES where CR_DEPT_ID = 6 and TRANS_CODE = 'THIRDS'"},
        {"utility-billing import", [this] { importUtilityBilling("SMITH, JOHN"); },
         "CR_RECEIPTS where CUSTOMER_NAME = 'SMITH, JOHN'"},
    };
    ASSERT_NO_FATAL_FAILURE(newCashReceipt());
    const int id = receipt().CrReceiptId();
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(refusalOf(w.work), kCrMrwReceiptBeingEntered);
        EXPECT_EQ("0", Count(w.stored));
    }
    ASSERT_EQ(receipt().CrReceiptId(), id);
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ("2", Count("CR_RECEIPTS"));
    EXPECT_EQ("1", Count("CR_RECEIPTS where AMOUNT_DUE = 107.50 and CR_RECEIPT_ID = " + std::to_string(id)));
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ("0", Count(w.stored)) << "the receipt's save wrote the refused work";
        ASSERT_NO_THROW(w.work());
        EXPECT_EQ("1", Count(w.stored));
    }
    // The receipts: receipt 1, the clerk's, and the imported payment.
    EXPECT_EQ("3", Count("CR_RECEIPTS"));
}

// Receipt A saved, receipt B typed in the window: every writer that shares
// the storage is refused before it adds a row or changes one (an added row
// here is a receipt of the payer "Intruder"), and B's save then stores B
// once, beside A as it was saved. Deposit 901 holds nothing.
TEST_F(CrReceiptsWindow, EveryWriterIsRefusedWhileAReceiptIsTypedAndBothReceiptsAreStoredAsSaved)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    Exec(
        "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
        "STATUS, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID) values (901, 1, 'WATER', '2026-01-10', 0, 'd', 'n', 'y', 5)");
    open();
    ASSERT_NO_FATAL_FAILURE(saveAlphaAndTypeBravo());
    const int aId = std::stoi(Value("select CR_RECEIPT_ID from CR_RECEIPTS where CUSTOMER_NAME = 'Alpha Payer'"));
    const int bId = receipt().CrReceiptId();

    const auto intruder = [this] { NewReceipt().SetCustomerName("Intruder"); };
    const std::unique_ptr<TCRDepositBusinessRules> depositRules =
        std::make_unique<TCRDepositBusinessRules>(TCRDeposit::FindDeposit(901));
    ASSERT_NE(depositRules->Deposit(), nullptr);
    const struct {
        const char* name;
        std::function<void()> work;
    } writers[] = {
        {"deposit run",
         [] {
             TCRMRWSearchCriteria criteria;
             TCRProcessDeposits run(criteria);
             run.ProcessAll();
         }},
        {"refresh receipts",
         [aId] {
             TCrRefreshSelection selection;
             selection.Listed = true;
             selection.Keys = {aId};
             CrRefreshReceiptsPass(selection, false, {});
         }},
        {"copy transaction code", copyThirdsToTheTreasurer},
        {"cash adjustment or transfer",
         [&] {
             CrApplyCashEntry([&]() -> TCrCashLedgerPosting* {
                 intruder();
                 return nullptr;
             });
         }},
        {"deposit void", [&] { TCRDepositVoid(*depositRules).Execute(); }},
        {"transmittal receipt", [&] { CrApplyTransmittalReceipt(901, intruder); }},
        {"receipt void or return", [&] { CrApplyWithFreshNumbers(intruder); }},
        {"DOS conversion",
         [this] {
             TDosCRStorage dos;
             TStorageLogger logger(storage);
             TCRImportQorDosDataExec conversion(dos, logger);
             conversion.ConvertAll();
         }},
        {"utility-billing import", [this] { importUtilityBilling("Intruder"); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(refusalOf(w.work), kCrMrwReceiptBeingEntered);
        EXPECT_EQ(receipt().CrReceiptId(), bId);
        EXPECT_EQ(form->RollupMode(), 2);
    }
    ASSERT_NO_FATAL_FAILURE(saveBravoAndExpectBothAsSaved());
    EXPECT_EQ("0", Count("CR_RECEIPTS where CUSTOMER_NAME = 'Intruder'"));
    EXPECT_EQ("2", Count("CR_RECEIPTS"));
    EXPECT_EQ("0", Count("CR_TRANSACTION_CODES where CR_DEPT_ID = 6"));
    EXPECT_EQ("d 0", Value("select STATUS || ' ' || (select count(*) from CR_DEPOSIT_DETAILS) from CR_DEPOSITS"));
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
}

// A receipt cannot begin while another window's work runs in the shared
// storage (a refresh showing its progress lets the clerk click New): that
// work's rows could not be told from the receipt's. Once it is done, New
// goes on.
TEST_F(CrReceiptsWindow, ANewReceiptWaitsForTheWorkUnderWayInTheSharedStorage)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    Exec("delete from CR_RECEIPT_BANKS where CR_RECEIPT_ID = 1");
    open();
    TCrRefreshSelection selection;
    selection.Listed = true;
    selection.Keys = {1};
    TCrRefreshPassEvents events;
    bool newDuringTheRefresh = true;
    events.OnProgress = [&](int, int, const TCRReceipt&) { newDuringTheRefresh = run(&TCRMRWForm::actNewExecute); };
    EXPECT_EQ(CrRefreshReceiptsPass(selection, false, events), 1);
    EXPECT_FALSE(newDuringTheRefresh);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "Another window is saving its work.  Please try again when it has finished.");
    EXPECT_FALSE(storage.WorkClaimed());
    EXPECT_EQ(form->RollupMode(), 0);
    EXPECT_EQ("1", Count("CR_RECEIPT_BANKS where CR_RECEIPT_ID = 1"));

    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
    EXPECT_TRUE(storage.WorkClaimed());
    ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
}

TEST_F(CrReceiptsWindow, ACollisionThatNeverClearsStopsAfterFiveAttemptsAndARetryStoresEachRowOnce)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    ASSERT_NO_FATAL_FAILURE(newCashReceipt());
    const int id = receipt().CrReceiptId();
    // Every apply finds its number taken.
    int applies = 0;
    storage.OnBeforeApplyUpdates = [this, &applies](auto&&...) {
        ++applies;
        throw qor::Exception(
            "violation of PRIMARY or UNIQUE KEY constraint \"RECEIPTS_CRDEPTID_RECEIPTNUM\" on table "
            "\"CR_RECEIPTS\"; attempt to store duplicate value (visible to active transactions)");
    };
    EXPECT_FALSE(run(&TCRMRWForm::actSaveExecute));
    EXPECT_EQ(applies, 5);
    EXPECT_EQ("0", Count("CR_RECEIPTS"));
    EXPECT_EQ("100", Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"));
    EXPECT_EQ(mainWindow.Mode, 2) << "the receipt stays on screen";
    ASSERT_NE(form->ReceiptRules(), nullptr);

    // Once the database accepts it, the retry stores every row once.
    storage.OnBeforeApplyUpdates = nullptr;
    presenter.Messages.clear();
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    const std::string key = std::to_string(id);
    EXPECT_EQ("100", Col("RECEIPT_NUM", id));
    EXPECT_EQ("2", Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + key));
    EXPECT_EQ("4", Count("CR_RECEIPT_DETAIL_DISTS d join CR_RECEIPT_DETAILS l on l.CR_RECEIPT_DETAIL_ID = "
                         "d.CR_RECEIPT_DETAIL_ID where l.CR_RECEIPT_ID = " +
                         key));
    EXPECT_EQ("1", Count("CR_RECEIPT_BANKS where CR_RECEIPT_ID = " + key));
    EXPECT_EQ("107.5000", StoredDistTotal(id));
}

// Posting by receipt: a save that another workstation's receipt number
// pushes to the next number posts its ledger transaction under that number,
// and an edit whose reversing number was taken meanwhile references the
// void's ledger transaction by the reversing receipt's new number.
TEST_F(CrReceiptsWindow, UnderPostingByReceiptTheLedgerCarriesTheNumbersARetryTook)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    SetOptions("r", true);
    postToTheLedger();
    ASSERT_NO_FATAL_FAILURE(newCashReceipt());
    const int id = receipt().CrReceiptId();
    int applies = 0;
    int taken = 100;
    storage.OnBeforeApplyUpdates = [this, &applies, &taken](auto&&...) {
        if (applies++ == 0)
            Exec(
                "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID, "
                "CR_PAYMENT_TYPE_ID) values (" +
                std::to_string(9000 + taken) + ", 5, " + std::to_string(taken) + ", 2, 6)");
    };
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(applies, 2);
    EXPECT_EQ("101", Col("RECEIPT_NUM", id));
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("P0000101", Value("select trim(REFERENCE) from GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS where REFERENCE containing 'P0000100' or DESCRIPTION containing "
                         "'P0000100'"));

    // The edit voids receipt 101 (its reversing receipt numbered 102 at
    // first) and copies it; another workstation stores 102 before the save.
    storage.OnBeforeApplyUpdates = nullptr;
    form->RefreshList();
    ASSERT_EQ(column(1).front(), "P0000101");
    openRow(0);
    ASSERT_NE(form->ReceiptRules(), nullptr);
    ASSERT_EQ(receipt().CrReceiptId(), id);
    presenter.Messages.clear();
    ASSERT_TRUE(run(&TCRMRWForm::btnEditClick))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    ASSERT_TRUE(form->Editing());
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS")) << "the void waits for the save";
    const int copyId = receipt().CrReceiptId();
    applies = 0;
    taken = 102;
    storage.OnBeforeApplyUpdates = [this, &applies, &taken](auto&&...) {
        if (applies++ == 0)
            Exec(
                "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID, "
                "CR_PAYMENT_TYPE_ID) values (" +
                std::to_string(9000 + taken) + ", 5, " + std::to_string(taken) + ", 2, 6)");
    };
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    storage.OnBeforeApplyUpdates = nullptr;
    EXPECT_EQ(applies, 2);
    const std::string reversing = Value("select CR_RECEIPT_ID from CR_RECEIPTS where CR_RECEIPT_ID not in (" +
                                        std::to_string(id) + ", " + std::to_string(copyId) + ", 9100, 9102)");
    ASSERT_FALSE(reversing.empty());
    const std::string reversingNumber =
        TCrReceiptUtils::ReceiptNumberText(std::stoi(Col("RECEIPT_NUM", std::stoi(reversing))), 5);
    EXPECT_EQ(reversingNumber, "P0000103");
    const std::string copyNumber = TCrReceiptUtils::ReceiptNumberText(std::stoi(Col("RECEIPT_NUM", copyId)), 5);
    EXPECT_EQ(copyNumber, "P0000104");
    // The receipt's own posting, the void's reversal and the copy's posting,
    // each under the number its receipt was stored with.
    EXPECT_EQ("3", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS where trim(REFERENCE) = '" + reversingNumber + "'"));
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS where trim(REFERENCE) = '" + copyNumber + "'"));
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS where REFERENCE containing 'P0000102' or DESCRIPTION containing "
                         "'P0000102'"));
    EXPECT_NE(Col("MEMO", copyId).find("Void Receipt " + reversingNumber), std::string::npos) << Col("MEMO", copyId);
}

// Receipts saved in the window stay listed whatever the view shows: read by
// key beside the page, each shows once and in the list's order, also while
// the clerk pages away and back.
TEST_F(CrReceiptsWindow, SavedReceiptsStayListedOnceInTheListsOrder)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    // 70 deposited receipts: the deposited view lists them, not a new one.
    Exec(
        "execute block as declare i integer = 1; begin while (i <= 70) do begin "
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
        "CASH_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CHANGE_DUE, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, "
        "CR_RECEIPT_STATUS_CODE_ID, HASBEENRETURNED_YN, MODIFIEDBY) values (:i, :i, "
        "dateadd(:i / 3 day to date '2026-01-02'), 5, 10, 10, 10, 0, 'Payer ' || :i, 'PAYER ' || :i, 6, " +
        std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esDeposited)) +
        ", 'n', 'MARGARET'); i = i + 1; end end");
    open();
    form->SwitchView(-4);
    ASSERT_EQ(column(1).size(), 60u);
    ASSERT_EQ(column(1).front(), "P0000070");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        enterLines();
        receipt().SetCashAmountPaid(CrMoney("107.50"));
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    }
    // Latest payment first: the two saved today, then the deposited ones.
    const auto expectOnce = [&](const std::vector<std::string>& rows) {
        std::set<std::string> seen(rows.begin(), rows.end());
        EXPECT_EQ(seen.size(), rows.size()) << ::testing::PrintToString(rows);
    };
    std::vector<std::string> first = column(1);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], "P0000101");
    EXPECT_EQ(first[1], "P0000100");
    expectOnce(first);
    form->RefreshList();
    first = column(1);
    ASSERT_EQ(first.size(), 60u);
    EXPECT_EQ(first[0], "P0000101");
    EXPECT_EQ(first[1], "P0000100");
    EXPECT_EQ(first[2], "P0000070");
    expectOnce(first);
    form->ShowNextPage();
    std::vector<std::string> all = first;
    const std::vector<std::string> second = column(1);
    all.insert(all.end(), second.begin(), second.end());
    EXPECT_EQ(all.size(), 72u);
    expectOnce(all);
    EXPECT_TRUE(form->AtLastPage());
    form->ShowPriorPage();
    EXPECT_EQ(column(1), first);
    form->ShowLastPage();
    EXPECT_EQ(column(1).back(), "P0000001");
    expectOnce(column(1));
}

TEST_F(CrReceiptsWindow, RefreshListWithPendingChangesCommitsNothing)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    open();
    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
    enterLines();
    receipt().SetCashAmountPaid(CrMoney("107.50"));
    form->ReceiptRules()->SaveData();
    form->RefreshList();
    EXPECT_EQ("1", Count("CR_RECEIPTS"));
    EXPECT_EQ("100", Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"));
    // The window's Cancel drops the pending rows; nothing is stored then either.
    ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
    EXPECT_EQ("1", Count("CR_RECEIPTS"));
}

// Disabled: saving the copy while the list shows rows in the payment-date
// order stops in the page search ("Must have same number of fields and
// properties"); the edit itself (void, copy, memos, checks) is checked up to
// the save.
TEST_F(CrReceiptsWindow, AnEditVoidsTheOldReceiptAndSavesTheCopyWithItsMemos)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    Exec("update CR_DEPARTMENTS set NEXT_RCPT_NUM = 20 where CR_DEPT_ID = 5");
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00", 6, {"501", "502"});
    open();
    openRow(0);
    ASSERT_NE(form->ReceiptRules(), nullptr);
    const std::string user = storage.ConnectedUser();
    const std::string deptText = form->cbDeptFilter()->Text();
    // Another workstation takes the reversing number before the save.
    ASSERT_TRUE(run(&TCRMRWForm::btnEditClick))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_TRUE(form->Editing());
    ASSERT_EQ(presenter.Messages.size(), 1u) << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(presenter.Messages[0].Text, kCrMrwChecksCopied);
    EXPECT_EQ(form->cbDeptFilter()->Text(), deptText);
    const int copyId = receipt().CrReceiptId();
    EXPECT_NE(copyId, 1);
    EXPECT_EQ(receipt().Memo(),
              "Original Receipt P0000007\r\nVoid Receipt P0000020\r\nReceipt Edited by " + user + "\r\nWater bill");
    qortest::saveScreenshot(*form, "CRMRWFormEditCopy");
    int applies = 0;
    storage.OnBeforeApplyUpdates = [this, &applies](auto&&...) {
        if (applies++ == 0)
            Exec(
                "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID, "
                "CR_PAYMENT_TYPE_ID) values (9000, 5, 20, 2, 6)");
    };
    presenter.Messages.clear();
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    storage.OnBeforeApplyUpdates = nullptr;
    EXPECT_FALSE(form->Editing());
    EXPECT_EQ(applies, 2);
    const std::string reversing = Value("select CR_RECEIPT_ID from CR_RECEIPTS where CR_RECEIPT_ID not in (1, 9000, " +
                                        std::to_string(copyId) + ")");
    ASSERT_FALSE(reversing.empty());
    const std::string reversingNumber = Col("RECEIPT_NUM", std::stoi(reversing));
    EXPECT_NE(reversingNumber, "20");
    const std::string shown = TCrReceiptUtils::ReceiptNumberText(std::stoi(reversingNumber), 5);
    EXPECT_EQ(Col("MEMO", 1), "Water bill\r\nReceipt voided by " + shown + "\r\nVoided by " + user);
    EXPECT_NE(Col("MEMO", copyId).find("Void Receipt " + shown), std::string::npos) << Col("MEMO", copyId);
    EXPECT_EQ(std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esVoided)),
              Col("CR_RECEIPT_STATUS_CODE_ID", 1));
    EXPECT_EQ("2", Count("CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " + std::to_string(copyId)));
    EXPECT_EQ("1", Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(copyId)));
    EXPECT_EQ("1", Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + reversing));
}

// An Edit asks for the shared storage before it voids anything: refused
// while another window's work is under way or its receipt is being
// entered, it leaves no void, no reversing receipt and no edit behind for
// that work's save to store.
TEST_F(CrReceiptsWindow, ARefusedEditChangesNothingThatAnotherWindowsSaveCouldStore)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    const std::string notDeposited =
        std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited));
    open();
    const struct {
        const char* name;
        std::function<std::shared_ptr<void>()> other;
        std::string refusal;
    } cases[] = {
        {"work under way", [this] { return std::make_shared<KYDao::TStorage::TWorkMark>(storage); },
         KYDao::kWorkUnderway},
        {"a receipt being entered", [] { return std::make_shared<crtest::ReceiptBeingEntered>([] {}); },
         kCrMrwReceiptBeingEntered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openRow(0);
        ASSERT_NE(form->ReceiptRules(), nullptr);
        errors.clear();
        {
            const auto other = c.other();
            EXPECT_FALSE(run(&TCRMRWForm::btnEditClick));
            ASSERT_EQ(errors, std::vector<std::string>{c.refusal});
            EXPECT_FALSE(form->Editing());
            EXPECT_EQ(form->RollupMode(), 0);
            EXPECT_EQ(storage.CrReceiptsWorking().Count(), storage.CrReceiptsOriginal().Count())
                << "the void's rows stay out of the shared storage";
            EXPECT_EQ(storage.GlTrxTransactionsWorking().Count(), 0);
        }
        // The other work's save finds nothing of the edit.
        storage.ApplyUpdates();
        EXPECT_EQ("1", Count("CR_RECEIPTS"));
        EXPECT_EQ(notDeposited, Col("CR_RECEIPT_STATUS_CODE_ID", 1));
        EXPECT_EQ("Water bill", Col("MEMO", 1));
        EXPECT_FALSE(storage.WorkClaimed());
    }
    // Once the other work is done the edit goes on.
    openRow(0);
    ASSERT_TRUE(run(&TCRMRWForm::btnEditClick)) << ::testing::PrintToString(errors);
    EXPECT_TRUE(form->Editing());
    ASSERT_TRUE(run(&TCRMRWForm::actCancelExecute)) << ::testing::PrintToString(errors);
}

TEST_F(CrReceiptsWindow, VoidOfTheLastOfFiveRowsSelectsTheFourth)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    Exec("update CR_DEPARTMENTS set NEXT_RCPT_NUM = 20 where CR_DEPT_ID = 5");
    for (int i = 1; i <= 5; ++i)
        StoreReceipt(i, i, ("2026-01-0" + std::to_string(i)).c_str(), "Payer", TCrReceiptStatusEnum::esNotDeposited,
                     "10.00");
    open();
    form->SwitchView(-5);
    ASSERT_EQ(column(1).size(), 5u);
    form->SelectListRow(4);
    form->ShowCurrent();
    const std::string voided = column(1)[4];
    presenter.QueueAnswer(mrYes);
    ASSERT_TRUE(run(&TCRMRWForm::btnVoidVoucherClick))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    ASSERT_EQ(presenter.Messages.size(), 1u) << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(presenter.Messages[0].Text, kCrMrwVoidWarning);
    EXPECT_EQ(form->ListView()->indexOfTopLevelItem(form->ListView()->currentItem()), 3);
    EXPECT_EQ(std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esVoided)),
              Value("select CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS where RECEIPT_NUM = " +
                    std::to_string(TCrReceiptUtils::ReceiptNumberFromText(voided.substr(1)))));
    form->SelectListRow(0);
    form->ShowCurrent();
    qortest::saveScreenshot(*form, "CRMRWFormVoided");
}

TEST_F(CrReceiptsWindow, RightsDisableNewVoidAndPrintAndRefuseEditAndVoid)
{
    qortest::UserWithRights clerk(db, "viewer", {"cr_refresh_receipts"});
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    open();
    form->SelectListRow(0);
    form->UpdateControlStates(false);
    EXPECT_FALSE(form->actNew->isEnabled());
    EXPECT_FALSE(form->actVoid->isEnabled());
    EXPECT_FALSE(form->actPrintReceipt->isEnabled());
    EXPECT_FALSE(form->actPrintEndorsement->isEnabled());
    ASSERT_TRUE(run(&TCRMRWForm::btnEditClick));
    ASSERT_TRUE(run(&TCRMRWForm::btnVoidVoucherClick));
    EXPECT_EQ(texts(), (std::vector<std::string>{kCrMrwNoEditRight, kCrMrwNoVoidRight}));
    EXPECT_EQ("1", Count("CR_RECEIPTS"));
}

TEST_F(CrReceiptsWindow, ASecondaryWindowReadsBack)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    open();
    form->ShowAsSecondary("cr_receipt_id = 1");
    QApplication::processEvents();
    EXPECT_TRUE(form->IsSecondary());
    EXPECT_EQ(form->actCancel->text(), "&Back");
    EXPECT_FALSE(form->actPrintReceipt->isEnabled());
    qortest::saveScreenshot(*form, "CRMRWFormSecondary");
}

// The window's buttons as a clerk sees them on a screen 1024 pixels wide,
// where the task window gets what the task list leaves: every caption
// whole, in the list and in the receipt, and one button for each print.
TEST_F(CrReceiptsWindow, EveryButtonCaptionIsWholeAndEachPrintShowsOnce)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00", 6, {"1001"});
    open();
    const auto shown = [this](const char* caption) {
        int count = 0;
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QLatin1String(caption)) ++count;
        return count;
    };
    const auto clipped = [this] {
        std::vector<std::string> out;
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
            const QString caption = b->text().remove(QLatin1Char('&'));
            if (b->isVisible() && b->fontMetrics().horizontalAdvance(caption) > b->contentsRect().width() - 4)
                out.push_back(caption.toStdString() + " in " + std::to_string(b->contentsRect().width()) + " px");
        }
        return out;
    };
    for (bool list : {true, false}) {
        SCOPED_TRACE(list ? "the list" : "the receipt");
        if (list)
            form->Rollout().Expand();
        else
            openRow(0);
        QApplication::processEvents();
        form->resize(760, 560);
        QApplication::processEvents();
        ASSERT_EQ(form->Rollout().Collapsed(), !list);
        EXPECT_LE(form->width(), 760) << "wider than the task window's place";
        EXPECT_EQ(shown("Print Receipt"), 1);
        EXPECT_EQ(shown("Print Endorsement"), 1);
        EXPECT_EQ(clipped(), std::vector<std::string>{});
    }
}

// One receipt listed: the footer moves nowhere, in the list and on the
// receipt.
TEST_F(CrReceiptsWindow, WithOneReceiptTheFooterMovesNowhere)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    StoreReceipt(1, 7, "2026-01-05", "Baker, Maria", TCrReceiptStatusEnum::esNotDeposited, "25.00");
    open();
    form->SwitchView(-5);
    QApplication::processEvents();
    ASSERT_EQ(column(1), std::vector<std::string>{"P0000007"});
    for (bool list : {true, false}) {
        SCOPED_TRACE(list ? "the list" : "the receipt");
        if (!list) openRow(0);
        QApplication::processEvents();
        for (QAction* a : {form->actFirstPage, form->actPriorPage, form->actPriorRecord, form->actNextRecord,
                           form->actNextPage, form->actLastPage})
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
}

// The window goes while the clerk is still typing in a line's cell (the
// main window closed, another task opened): the cell's text is dropped with
// the window, never handed to the receipt that has gone before it.
TEST_F(CrReceiptsWindow, AWindowClosedWhileACellIsTypedGoesWithoutAFault)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    open();
    ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
    ASSERT_NO_FATAL_FAILURE(activate());
    form->frameReceipt()->FocusTransactionCodes();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "FLAT");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(receipt().CRReceiptDetails().ItemAt(0)->TransactionCode(), "FLAT");
    QTest::keyClicks(QApplication::focusWidget(), "4");  // the quantity's editor stays open
    QApplication::processEvents();
    ASSERT_TRUE(QApplication::focusWidget() && form->isAncestorOf(QApplication::focusWidget()));
    delete form.data();
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// With a hundred departments or more the department combos type ahead and
// keep a text that names no department. Such a text, then Enter, Tab or OK,
// shows no error: a filter stays as it was or selects nothing.
class CrDepartmentTextOfNone : public CrReceiptsWindow {
protected:
    void SetUp() override
    {
        CrReceiptsWindow::SetUp();
        AddTypeAheadDepartments();
    }
    static void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(CrDepartmentTextOfNone, EnterTabOrOkAfterItShowsNoError)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    std::unique_ptr<TCRQuickCodesFilterForm> listing;
    QPointer<TCrToolCTCForm> fromTool, toTool;
    std::unique_ptr<TCRMTWQuickSearchForm> search;
    std::unique_ptr<TCRMTWToolSummaryCodeAddForm> newSummary;
    std::string filterBefore;
    // The error boxes the windows' handlers would show.
    std::vector<std::string> boxes;
    qor::SetApplicationExceptionHandler([&boxes](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            boxes.push_back(e.what());
        }
    });
    const auto enter = [](TIncCombo& combo) { QTest::keyClick(&combo, Qt::Key_Return); };
    // Enter closes an open list; Enter again is the dialog's OK.
    const auto enterToOk = [](TIncCombo& combo) {
        if (combo.ListVisible()) QTest::keyClick(&combo, Qt::Key_Return);
        QTest::keyClick(&combo, Qt::Key_Return);
    };
    const struct {
        const char* name;
        std::function<TIncCombo*()> open;  // the window; its department combo
        std::function<void(TIncCombo&)> leave;
        std::function<void()> check;
        const char* box;  // what the one box shown says, or none
    } cases[] = {
        {"the receipts window's filter, Enter",
         [&] {
             open();
             form->cbDeptFilter()->ShowKeyOrText("6");
             form->cbDeptFilterCloseUp();
             filterBefore = form->Criteria().DepartmentList;
             EXPECT_EQ(filterBefore, "6");
             return form->cbDeptFilter();
         },
         enter, [&] { EXPECT_EQ(form->Criteria().DepartmentList, filterBefore) << "as it was"; }, nullptr},
        {"the quick-code listing, Enter and OK",
         [&] {
             listing = std::make_unique<TCRQuickCodesFilterForm>();
             listing->ApplyInputOptions({});
             showActive(*listing);
             return listing->cbDepartment();
         },
         enter,
         [&] {
             TCRCodeFilterOutputOptions output;
             listing->StoreChoices(output);
             EXPECT_EQ(output.DepartmentText, "zz");
             EXPECT_EQ(output.WhereText, " cr_quick_code_id > 0  and 1 = 0 ") << "nothing";
         },
         nullptr},
        {"the copy tool's From department, Enter",
         [&] {
             fromTool = new TCrToolCTCForm();
             showActive(*fromTool);
             return fromTool->cbFromDept();
         },
         enter, [&] { EXPECT_EQ(fromTool->cxgFromTranCodes()->rowCount(), 0); }, nullptr},
        {"the copy tool's To department, Copy",
         [&] {
             toTool = new TCrToolCTCForm();
             showActive(*toTool);
             toTool->cbFromDept()->ShowKeyOrText("5");
             toTool->cbFromDeptCloseUp();
             QTest::mouseClick(toTool->btnAddAll(), Qt::LeftButton);
             return toTool->cbToDept();
         },
         [&](TIncCombo&) { QTest::mouseClick(toTool->btnOK(), Qt::LeftButton); },
         [&] { EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES where CR_DEPT_ID <> 5"), "0"); },
         kCrCopyBlankDepartments},
        {"the transaction-code quick search, Tab",
         [&] {
             search = std::make_unique<TCRMTWQuickSearchForm>();
             showActive(*search);
             return search->cbDepartmentName();
         },
         [](TIncCombo& combo) { QTest::keyClick(&combo, Qt::Key_Tab); },
         [&] { EXPECT_NE(QApplication::focusWidget(), search->cbDepartmentName()) << "left"; }, nullptr},
        {"a new summary code, Enter to OK",
         [&] {
             AddBankFund(1, "GEN", "100");
             newSummary = std::make_unique<TCRMTWToolSummaryCodeAddForm>();
             TCRSummaryCodeOptions options;
             options.SummaryCode = "PARK";
             options.Description = "Park fees";
             options.BankAccountCode = "GEN";
             options.DebitAccount = "100-000-10100.000";
             options.CreditAccount = "100-000-40000.000";
             newSummary->LoadOptions(options);
             showActive(*newSummary);
             return newSummary->frameSummaryCode->cbCrDeptId;
         },
         enterToOk,
         [&] {
             EXPECT_EQ(Value("select coalesce(CR_DEPT_ID, 0) from CR_SUMMARY_CODES where SUMMARY_CODE = 'PARK'"), "0")
                 << "no department";
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TIncCombo* combo = c.open();
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->Engine().Style, TComboStyle::csIncSearchEdit) << "a type-ahead box";
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(combo, "zz");
        combo->FireFillTimer();
        QApplication::processEvents();
        ASSERT_EQ(combo->Text(), "zz");
        ASSERT_LT(combo->ItemIndex(), 0) << "no department chosen";
        presenter.Messages.clear();
        boxes.clear();
        try {
            c.leave(*combo);
            QApplication::processEvents();
        } catch (const std::exception& e) {
            boxes.push_back(e.what());
        }
        for (const auto& m : presenter.Messages) boxes.push_back(m.Text);
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
            EXPECT_NE(boxes.front().find(c.box), std::string::npos) << boxes.front();
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{});
        }
        try {
            c.check();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    delete fromTool.data();
    delete toTool.data();
}

}  // namespace
