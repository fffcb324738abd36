#pragma once
// The receipts window on a real embedded database, as its tests drive it:
// department 5 with the FLAT and THIRDS codes, two more payment types, the
// ledger accounts of WATER, a clerk's user options, a stand-in main window,
// checks typed through a stand-in of the check-details form, and helpers
// that store receipts and run the window's actions keeping their errors.
#include "CRMRWFrm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CRAuthenticationDefs.h"
#include "CRComboTranCodes.h"
#include "CRCopyTransactionCode.h"
#include "CRCustomerBusinessRules.h"
#include "CRImportDOSUBUnit.h"
#include "CRListRows.h"
#include "CRMRWDetailFrme.h"
#include "CRMRWListViewFrm.h"
#include "CRMRWQuickSearchFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CRMainWindowContext.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDeposits.h"
#include "CRProcessDepositsStrategies.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptPaymentsList.h"
#include "CRReceiptUtils.h"
#include "CRRefreshCashReceipts.h"
#include "CRTransactionCodes.h"
#include "CRUserDefaults.h"
#include "CRUserOption.h"
#include "CrCashDrawer.h"
#include "CrMainWindowStandIn.h"
#include "CrReceiptsTestDb.h"
#include "CrTyping.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDaoWriteUpdates.h"
#include "KYSLoggers.h"
#include "KYSStoredProcDM.h"
#include "KysExceptionHandler.h"
#include "QORCurrencyEdit.h"
#include "QorApplicationExceptions.h"
#include "QorBusinessRollupFrm.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorFormatSettings.h"
#include "RightsTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace crtest {

inline const std::vector<std::string> kCrMrwAllRights = {
    "cr_add_receipts",   "cr_edit_receipts",           "cr_void_receipts",
    "cr_print_receipts", "cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"};

// A drawer that counts its openings, or fails.
class CrMrwTestDrawer : public ICrCashDrawer {
public:
    explicit CrMrwTestDrawer(int& opened, bool fails) : opened_(opened), fails_(fails) {}
    void Open() override
    {
        if (fails_) throw qor::Exception("The cash drawer did not answer.");
        ++opened_;
    }

private:
    int& opened_;
    bool fails_;
};

class CrReceiptsWindow : public crtest::CrReceiptsDbTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterCrReceiptListForms();
        RegisterCrReceiptsWindowForms();
    }
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        RegisterCrCustomerClass(storage);
        RegisterCrQuickCodeClasses(storage);
        crtest::CrReceiptsDbTest::SetUp();
        SetOptions("d", true);
        procedures = std::make_unique<TKYSStoredProcDataModule>(storage);
        for (const char* year : {"2025", "2026", "2027"})
            Exec(std::string("insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '") +
                 year + "-07-01', '" + std::to_string(std::stoi(year) + 1) + "-07-01')");
        // Keys drawn by the window lie above the stored receipts'.
        for (const char* generator : {"cr_receipts_ids", "cr_receipt_details_ids", "cr_receipt_detail_dists_ids",
                                      "cr_receipt_check_details_ids", "cr_receipt_banks_ids"})
            Exec(std::string("alter sequence ") + generator + " restart with 10000");
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'P', NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Visa', 'Visa cards', 'y', 'VISA', 2)");
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (8, 'Box', 'Lock box', 'y', 'BOX', 3)");
        // A flat fee of 2.50 a unit and a code split in thirds, both on WATER.
        Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 2.5 where CR_TRANSACTION_CODE_ID = 10");
        AddCode(20, "THIRDS", 2);
        AddCodeRow(201, 20, 1, "33.3333");
        AddCodeRow(202, 20, 1, "33.3333");
        AddCodeRow(203, 20, 1, "33.3334");
        // The ledger knows the cash and revenue accounts of WATER.
        for (const char* account : {"10100", "40000"})
            Exec(std::string("insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                             "SUBACCOUNT_CODE, DESCRIPTION) values ('100', '000', '") +
                 account + "', '000', 'Account " + account + "')");
        user_ = std::make_unique<TVelnorIniFile>(dir_.file("user.ini"), "Usr");
        TCRUserOption::SetFile(user_.get());
        TCRUserOption::WriteDefaultDepartment("Clerk");
        TCRUserOption::WriteDefaultPaymentType("Cash");
        TCRUserOption::WritePrintReceiptOption(TCrPrintReceiptOption::proNever);
        CrPrintReceiptHook() = [this](int32_t key, int copies) { printed.push_back({key, copies}); };
        SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
        SetCRMainWindowContext(&mainWindow);
        savedHandler = qor::SetApplicationExceptionHandler(KysApplicationExceptionHandler());
        savedLog = LogFileName();
        SetLogFileName(dir_.file("cr.log"));
        TCRMRWDetailFrame::SetCheckDetailsRunner(
            [this](TCRReceipt* receipt, qor::Money, qor::Money& total, std::string& numbers) {
                TReceiptPayments payments;
                total = qor::Money();
                numbers.clear();
                for (const auto& [number, amount] : checks) {
                    payments.Add(std::make_unique<TReceiptPayment>(number, CrMoney(amount.c_str())));
                    total = total + CrMoney(amount.c_str());
                    numbers += (numbers.empty() ? "" : ",") + number;
                }
                if (receipt && form && form->ReceiptRules()) form->ReceiptRules()->StoreCheckPayments(payments);
                return true;
            });
    }
    void TearDown() override
    {
        delete search.data();
        delete form.data();
        storage.OnBeforeApplyUpdates = nullptr;
        TCrCashDrawerFactory::SetMaker(nullptr);
        TCRMRWDetailFrame::SetCheckDetailsRunner({});
        CrPrintReceiptHook() = nullptr;
        qor::SetApplicationExceptionHandler(savedHandler);
        SetLogFileName(savedLog);
        SetCRMainWindowContext(nullptr);
        SetRollupScreenWidthProvider(nullptr);
        TCRUserOption::SetFile(nullptr);
        TCRReceiptBusinessRules::UseDefaultDepartment = true;
        procedures.reset();
        TCrConsolidationFactory::Register(nullptr);
        crtest::CrReceiptsDbTest::TearDown();
        storage.SetCrQuickCodesClass(TDefaultCrQuickCode::Class);
        storage.SetCrQuickCodeDetailsClass(TDefaultCrQuickCodeDetail::Class);
    }

    // Receipts post to the ledger: its consolidations, and the chart they
    // post to (the activity, the accounts and the clearing account).
    void postToTheLedger()
    {
        TCrConsolidationFactory::RegisterLedgerConsolidations();
        Exec("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', 'Non-departmental')");
        for (const char* account : {"10100", "10300", "40000"})
            Exec(std::string("insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, ACCOUNT_TYPE_CODE, DESCRIPTION) values ('") +
                 account + "', 'Current Assets', 'Account " + account + "')");
        Exec(
            "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, DESCRIPTION) "
            "values ('100', '000', '10300', '000', 'Clearing')");
    }

    // A stored receipt of department 5 with one FLAT line (its distribution
    // and bank row too), paid by cash or by the given checks.
    void StoreReceipt(int id, int number, const char* date, const char* payer, TCrReceiptStatusEnum status,
                      const char* amount, int paymentType = 6, const std::vector<std::string>& checkNumbers = {})
    {
        const std::string a = amount;
        std::string numbers;
        for (const std::string& n : checkNumbers) numbers += (numbers.empty() ? "" : ",") + n;
        const bool byCheck = !checkNumbers.empty();
        Exec(
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
            "CASH_AMOUNT_PAID, CHECK_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CHANGE_DUE, CUSTOMER_NAME, "
            "CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, CHECK_NUMBERS, MEMO, "
            "HASBEENRETURNED_YN, CYCLE_CODE_DN, MODIFIEDBY, MODIFIEDBY_UPPER) values (" +
            std::to_string(id) + ", " + std::to_string(number) + ", '" + date + "', 5, " + a + ", " +
            (byCheck ? "0" : a) + ", " + (byCheck ? a : "0") + ", " + a + ", 0, '" + payer + "', upper('" + payer +
            "'), " + std::to_string(paymentType) + ", " + std::to_string(TCrConvertEnum::ReceiptStatusKey(status)) +
            ", '" + numbers + "', 'Water bill', 'n', '01', 'MARGARET', 'MARGARET')");
        Exec(
            "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, "
            "QUANTITY, AMOUNT, DESCRIPTION) values (" +
            std::to_string(id * 10) + ", " + std::to_string(id) + ", 10, 1, " + a + ", 'Flat fee')");
        Exec(
            "insert into CR_RECEIPT_DETAIL_DISTS (CR_RECEIPT_DETAIL_DIST_ID, CR_RECEIPT_DETAIL_ID, CR_SUMMARY_ID, "
            "CR_REPORTING_CAT_ID, DEBIT_FUND, DEBIT_ACTIVITY, DEBIT_ACCOUNT, DEBIT_SUBACCOUNT, CREDIT_FUND, "
            "CREDIT_ACTIVITY, CREDIT_ACCOUNT, CREDIT_SUBACCOUNT, QUANTITY, AMT_PCT, AMOUNT) values (" +
            std::to_string(id * 10) + ", " + std::to_string(id * 10) +
            ", 1, 1, '100', '000', '10100', '000', "
            "'100', '000', '40000', '000', 1, 2.5, " +
            a + ")");
        int i = 0;
        for (const std::string& n : checkNumbers)
            Exec(
                "insert into CR_RECEIPT_CHECK_DETAILS (CR_RECEIPT_CHECK_DETAIL_ID, CR_RECEIPT_ID, CHECK_NUMBER, "
                "AMOUNT) values (" +
                std::to_string(id * 10 + ++i) + ", " + std::to_string(id) + ", '" + n + "', " +
                std::to_string(std::stod(a) / static_cast<double>(checkNumbers.size())) + ")");
    }
    void open()
    {
        form = new TCRMRWForm();
        form->resize(1100, 760);
        search = new TCRMRWQuickSearchForm();
        form->AttachQuickSearchForm(search);
        form->show();
        QApplication::processEvents();
    }
    std::vector<std::string> column(int c) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < form->ListView()->topLevelItemCount(); ++i)
            texts.push_back(form->ListView()->topLevelItem(i)->text(c).toStdString());
        return texts;
    }
    void openRow(int row)
    {
        form->SelectListRow(row);
        form->ListView()->setCurrentItem(form->ListView()->topLevelItem(row));
        QTest::keyClick(form->ListView(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // The action; its error is kept in `errors` (the window's exception
    // handler would show it).
    bool run(void (TCRMRWForm::*action)())
    {
        try {
            ((*form).*action)();
            return true;
        } catch (const std::exception& e) {
            errors.push_back(e.what());
            return false;
        }
    }
    TCRReceipt& receipt() const { return form->ReceiptRules()->Receipt(); }
    // The window active again: the lists the boxes open take the activation,
    // and the window manager gives it back when they close.
    void activate()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));
    }
    // The window on the clerk's new receipt, active as the clerk's is.
    void startNewReceipt()
    {
        open();
        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        ASSERT_NO_FATAL_FAILURE(activate());
    }
    TCRMRWDetailFrame& frame() const { return *form->frameReceipt(); }
    // The first line on the code, typed.
    void typeLine(const char* code)
    {
        frame().FocusTransactionCodes();
        QApplication::processEvents();
        // The first key opens the cell's editor, which takes the rest.
        for (const char* key = code; *key; ++key) QTest::keyClick(QApplication::focusWidget(), *key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(receipt().CRReceiptDetails().Count(), 1);
    }
    void typeIntoCell(int column, const char* text)
    {
        crtest::TypeIntoGridCell(*frame().cxgCRReceiptDetails(), 0, column, text);
    }
    void typeCash(const char* text) { crtest::TypeOver(*frame().edtCashAmountPaid(), text); }
    // The clerk's new receipt: FLAT 3 units and THIRDS 100.00.
    void enterLines()
    {
        TCRReceipt& r = receipt();
        TypeLine(r, "FLAT", CrMoney("2.50")).SetQuantity(CrMoney("3"));
        TypeLine(r, "THIRDS", CrMoney("100.00"));
        form->BindingManager().RefreshUIs();
    }
    // The window open on the clerk's new receipt, paid in cash.
    void newCashReceipt()
    {
        open();
        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        enterLines();
        receipt().SetCashAmountPaid(CrMoney("107.50"));
    }
    // The ledger's chart for a deposit of fund 100: its activities and
    // accounts, the due-to and due-from accounts among them.
    void addDepositChart()
    {
        for (const char* activity : {"000", "100"})
            Exec(std::string("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('") + activity +
                 "', 'Activity')");
        for (const char* account : {"130", "230", "10100", "40000"})
            Exec(std::string("insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION) values ('") + account +
                 "', 'Account')");
    }
    // Process Deposits over department 5's undeposited receipts, with the
    // due-to and due-from accounts set; the run's deposits.
    std::vector<int32_t> depositUndeposited()
    {
        TCROption& options = *CurrentCrOption();
        options.SetDueFromActivityCodeStr("100");
        options.SetDueFromAccountCodeStr("130");
        options.SetDueToActivityCodeStr("100");
        options.SetDueToAccountCodeStr("230");
        TCRMRWSearchCriteria selection;
        selection.DepartmentList = "5";
        selection.StatusList = std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited));
        TCRProcessDeposits deposits(selection);
        deposits.CheckSelection();
        deposits.ProcessAll();
        return std::vector<int32_t>(deposits.CreatedDepositIds.begin(), deposits.CreatedDepositIds.end());
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& m : presenter.Messages) out.push_back(m.Text);
        return out;
    }
    std::string Col(const char* column, int id)
    {
        return Value(std::string("select ") + column + " from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id));
    }
    std::string Count(const std::string& tableAndWhere) { return Value("select count(*) from " + tableAndWhere); }
    // What the work raised; empty when it went through.
    static std::string refusalOf(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    // Two writers beside the window: transaction code THIRDS copied to
    // department 6, and a utility-billing file of one payment of `payer`
    // transferred.
    static void copyThirdsToTheTreasurer()
    {
        TCRCopyTransactionCode job;
        job.FromDepartmentKey = 5;
        job.ToDepartmentKey = 6;
        job.Codes.push_back(TCRTransactionCodeBusinessRules::FindByKey(20));
        job.Execute();
    }
    void importUtilityBilling(const std::string& payer)
    {
        const qor::ScopedFormatSettings settings{qor::FormatSettings{}};
        const std::string file = dir_.file("CRRCPTS.ASC");
        qortest::writeFile(file, "A1\t12/1/2026\t12/2/2026\t90.00\t" + payer +
                                     "\t12 Main St\t\tTown\tOH\t44000\t100.00\t0\t\t\tNONE\tWater bill\t90.00\r\n");
        TStorageLogger logger(storage);
        TCRImportDOSUB importer(logger);
        importer.DepartmentKey = 5;
        importer.StatusKey = 3;
        importer.PaymentTypeKey = 6;
        importer.CycleCode = "01";
        importer.SetReviewMode(false);
        importer.ImportFile(file);
    }
    // A receipt of department 5 typed in the window and not saved: the
    // payer and one NONE line of the amount, paid in cash.
    void typeReceipt(const char* payer, const char* amount)
    {
        ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
        form->frameReceipt()->cbCrdeptid()->SelectByKey("5");
        QApplication::processEvents();
        receipt().SetCustomerName(payer);
        TypeLine(receipt(), "NONE", CrMoney(amount));
        receipt().SetCashAmountPaid(CrMoney(amount));
        form->BindingManager().RefreshUIs();
        QApplication::processEvents();
    }
    // Receipt A ("Alpha Payer", 10.00 cash) saved, then receipt B ("Bravo
    // Payer", 2.00) typed after it and not saved; and what each stores.
    static constexpr const char* kAlphaStored = "1 100 10.0000 10.0000 status 3 lines 1 banks 1 10.0000";
    static constexpr const char* kBravoStored = "1 101 2.0000 2.0000 status 3 lines 1 banks 1 2.0000";
    void saveAlphaAndTypeBravo()
    {
        ASSERT_NO_FATAL_FAILURE(typeReceipt("Alpha Payer", "10.00"));
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        ASSERT_EQ(storedReceipt("Alpha Payer"), kAlphaStored);
        ASSERT_NO_FATAL_FAILURE(typeReceipt("Bravo Payer", "2.00"));
    }
    // B saved: A is stored as it was, B once, with its number, line and bank row.
    void saveBravoAndExpectBothAsSaved()
    {
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
            << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
        EXPECT_EQ(storedReceipt("Alpha Payer"), kAlphaStored);
        EXPECT_EQ(storedReceipt("Bravo Payer"), kBravoStored);
    }
    // What is stored of the payer's receipts: count, number, amount due,
    // cash, status, and their lines and bank rows.
    std::string storedReceipt(const std::string& payer)
    {
        const std::string of = "(select CR_RECEIPT_ID from CR_RECEIPTS where CUSTOMER_NAME = '" + payer + "')";
        return Value(
                   "select count(*) || ' ' || min(RECEIPT_NUM) || ' ' || min(AMOUNT_DUE) || ' ' || "
                   "min(CASH_AMOUNT_PAID) || ' status ' || min(CR_RECEIPT_STATUS_CODE_ID) from CR_RECEIPTS where "
                   "CUSTOMER_NAME = '" +
                   payer + "'") +
               " lines " + Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID in " + of) + " banks " +
               Value(
                   "select count(*) || ' ' || coalesce(sum(DEPOSIT_AMT), 0) from CR_RECEIPT_BANKS where CR_RECEIPT_ID "
                   "in " +
                   of);
    }

    qortest::TempDir dir_;
    std::unique_ptr<TVelnorIniFile> user_;
    TCrMainWindowStandIn mainWindow;
    qor::ApplicationExceptionHandler savedHandler;
    std::string savedLog;
    QPointer<TCRMRWForm> form;
    QPointer<TCRMRWQuickSearchForm> search;
    std::vector<std::pair<std::string, std::string>> checks;
    std::vector<std::pair<int32_t, int>> printed;
    std::vector<std::string> errors;
    std::unique_ptr<TKYSStoredProcDataModule> procedures;
};

}  // namespace crtest
