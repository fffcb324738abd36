// The filter forms besides the receipt filter, offscreen on a real embedded
// database: their input options and OK checks (deposit slip, transmittal,
// the bank reconciliation's disabled OK), the lists they open with and what
// a saved filter brings back, the texts they hand the runners, the
// transmittal combo (newest first, captions ending in ";", every
// transmittal on its own row, repeated captions told apart by number), users
// by right, statement dates only once an account is chosen, a statement date
// typed another way taken as that statement's (a date of none refused at
// OK), and the transaction codes window's advanced search.
// Every filter form, the receipt filter too, stays on its screen whatever
// page is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "CRBankDepostFilterFrm.h"
#include "CRCMWFilterFrm.h"
#include "CRCMWSearchCriteria.h"
#include "CRCashDrawerReportFilterFrm.h"
#include "CRComboTransmittals.h"
#include "CRCustomerFilterFrm.h"
#include "CRDepositSlipFilterFrm.h"
#include "CRFilterDialogs.h"
#include "CRLedgerDistFilterFrm.h"
#include "CRMCWSearchCriteria.h"
#include "CRMRWQuickSearchFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CRMTWFrm.h"
#include "CRMTWSearchCriteria.h"
#include "CRReceiptFilterFrm.h"
#include "CRSmallFilterFrms.h"
#include "CRTransactionCodesFilterFrm.h"
#include "CrFilterTestDb.h"
#include "KYSComboSyAthUsers.h"
#include "QORCalendarEdit.h"
#include "QORComboBox.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorDateFormat.h"
#include "QorExceptions.h"
#include "QorFormCore.h"
#include "QorRadioGroup.h"
#include "QorScriptedDialogPresenter.h"
#include "TestQorCheckBox.h"
#include "TestQorRadioButtonv3.h"
#include "TestSupport.h"

namespace {

using FormStrings = std::vector<std::string>;

// Builds the rows that the embedded database does not start with, statements and transmittals, and
// opens the forms that take their options straight in ReadInputOptions. Dates are passed as
// year-month-day text and go into the SQL as they are.
class CrReportFilterFormsDb : public crtest::CrFilterFormsDb {
protected:
    // Works for any form whose ReadInputOptions takes the input record. The receipt filter and the
    // payers' filter are started differently, so the tests below open those two by hand.
    template <typename Form, typename Input>
    std::unique_ptr<Form> Open(const Input& input)
    {
        auto form = std::make_unique<Form>();
        form->ReadInputOptions(input);
        form->show();
        form->FormCore().RunPendingStartup();
        return form;
    }
    // A saved reconciliation of `account` for the statement of `date`.
    void AddStatement(int id, const std::string& account, const std::string& date)
    {
        // The account must be one the bank account list holds for the form to offer it: GEN is
        // there from the start, while a test that wants PAY adds it first.
        Exec(
            "insert into CR_BANK_RECONCILIATIONS (CR_BANK_RECONCILIATION_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "STATEMENT_DATE, STARTING_BALANCE, ENDING_BALANCE, BANK_REC_STATUS) values (" +
            std::to_string(id) + ", 1, '" + account + "', '" + date + "', 0, 0, 's')");
    }
    // An open transmittal of department 5 holding receipt `receipt`.
    void AddTransmittal(int id, const std::string& date, const std::string& amount, int receipt)
    {
        // A transmittal needs three rows: a receipt, a deposit with status 'tr', and a detail row
        // joining them. The deposit has no department here; department 5 comes from the receipt.
        // The receipt's id doubles as its number, and the deposit's id as that of the detail row,
        // so both must be new in each call.
        Exec(
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, "
            "CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID) values (" +
            std::to_string(receipt) + ", " + std::to_string(receipt) + ", '" + date +
            "', 5, 10, 'Payer', 'PAYER', 6, 8)");
        Exec(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
            "STATUS) values (" +
            std::to_string(id) + ", 1, 'GEN', '" + date + "', " + amount + ", 'tr')");
        Exec("insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID) values (" +
             std::to_string(id) + ", " + std::to_string(id) + ", " + std::to_string(receipt) + ")");
    }
};

TEST_F(CrReportFilterFormsDb, LedgerDistributionOpensWithItsPresetsAndGivesThreeTexts)
{
    auto form = Open<TCRLedgerDistFilterForm>(TCRLedgerDistInputOptions());
    EXPECT_EQ(Checked(*form->frameStatus()), FormStrings{"3"});
    EXPECT_EQ(Checked(*form->frameDepartments()), FormStrings{"5"});
    EXPECT_EQ(form->frameStatus()->rbAll()->text().toStdString(), "All Status's");
    form->edtBeginTransdate()->SetDateValue(qor::DateTime::fromDate(2025, 7, 1));
    form->cbBeginAcntNbr()->AssignText("100-000-10100.000");
    // Entering an end field that is still empty copies the beginning into it. That is why both
    // ends of the ranges below show the same date and the same account although the test set just
    // the first.
    Enter(*form->edtEndTransDate());
    Enter(*form->cbEndAcntNbr());
    EXPECT_EQ(form->cbEndAcntNbr()->Text(), "100-000-10100.000");
    TCRLedgerDistOutputOptions output;
    form->WriteOutputOptions(output);
    // Compared to the last space, since the runner gets this very text. The keys stand without
    // quotes here, as in "( 5)", unlike the quoted lists the other filters hand on.
    EXPECT_EQ(output.WhereText,
              " Transaction_Date >= '2025-07-01' and  Transaction_Date <= '2025-07-01' and  cr_dept_id in ( 5)  and  "
              "cr_receipt_status_code_id in ( 3) ");
    // The account range is not part of WhereText. It goes into the debit and credit texts; the
    // lower bound is looked for in one and the upper bound in the other.
    EXPECT_NE(output.DebitText.find(">= '100-000-10100.000'"), std::string::npos);
    EXPECT_NE(output.CreditText.find("<= '100-000-10100.000'"), std::string::npos);
    EXPECT_EQ(form->edtEndTransDate()->DateValue().days(), qor::DateTime::fromDate(2025, 7, 1).days());
    EXPECT_EQ(output.ScreenValues.value("STATUSNAMES"), "Open");
    form->resize(form->sizeHint());
    qortest::saveScreenshot(*form, "CRLedgerDistFilterForm");
}

TEST_F(CrReportFilterFormsDb, BankDepositUsersCountOnlyWhereTheTemplateShowsThem)
{
    // The same steps run with and without the users' list, so the one difference expected in the
    // criteria comes from ShowUsers.
    for (const bool showUsers : {false, true}) {
        SCOPED_TRACE(showUsers);
        TCRBankDepositInputOptions input;
        input.ShowUsers = showUsers;
        input.ShowDetailSummary = showUsers;
        input.PresetDepositedStatuses = true;
        auto form = Open<TCRBankDepositFilterForm>(input);
        EXPECT_EQ(form->frameUsers()->isVisible(), showUsers);
        EXPECT_EQ(form->pnlDetailSummary()->isVisible(), showUsers);
        // Users holding the receipts right; the statuses without Voided.
        EXPECT_EQ(form->frameUsers()->ItemTexts().count(), 1);
        EXPECT_FALSE(Checked(*form->frameStatus()).empty());
        // A negative index means that the key is not in the list: 6, the voided status, cannot be
        // chosen in this form.
        EXPECT_LT(form->frameStatus()->ItemKeys().indexOf("6"), 0);
        // CARL is checked in both rounds, also where the list is hidden. The criteria must drop
        // him when it is not shown, or the report would be narrowed by a choice the clerk cannot
        // see, while the screen values keep his name either way.
        Check(*form->frameUsers(), {"CARL"});
        TCRBankDepositOutputOptions output;
        form->WriteOutputOptions(output);
        EXPECT_EQ(output.Criteria.UserCodes, showUsers ? "'CARL'" : "");
        EXPECT_EQ(output.ScreenValues.value("USERNAMES"), "CARL");
        EXPECT_EQ(output.Criteria.StatusKeys, "'2'");
        // Holds in both rounds, so a form without the detail and summary panel still reports
        // summary.
        EXPECT_TRUE(output.SummaryChecked);
        EXPECT_NO_THROW(Value("select count(*) from cr_receipts where " + output.Criteria.WhereClause()));
        // With the users' list beside the other two, every choice is still
        // read whole. A size reaches the form a widget a round at a time.
        for (int round = 0; round < 10; ++round) QApplication::processEvents();
        for (const TQorListBoxFilterFrame* frame : {form->frameDepartments(), form->frameStatus(), form->frameUsers()})
            for (const QRadioButton* choice : {frame->rbAll(), frame->rbSelected()})
                if (choice->isVisible()) {
                    // A button narrower than its size hint would have its caption cut off.
                    EXPECT_GE(choice->width(), choice->sizeHint().width()) << choice->text().toStdString();
                }
        if (showUsers) qortest::saveScreenshot(*form, "CRBankDepositFilterForm");
    }
}

TEST_F(CrReportFilterFormsDb, CashDrawerSavedFilterBringsBackItsCategories)
{
    auto form = Open<TCRCashDrawerReportFilterForm>(TCRCashDrawerInputOptions());
    EXPECT_EQ(form->windowTitle().toStdString(), "Report");
    EXPECT_TRUE(form->ckbSubTotal()->isChecked());
    // The statuses the form opens with are 3, 4 and 6, sorted because their order in the list is
    // not what is being checked.
    FormStrings statuses = Checked(*form->frameStatus());
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (FormStrings{"3", "4", "6"}));
    Check(*form->frameReportingCats(), {"2"});
    presenter.QueueAnswer(mrOk);
    form->FilterComboBox()->setEditText("Licenses only");
    form->SaveFilterButton()->click();
    // Puts the categories back to "All", so that the check after RestoreFilter proves the saved
    // text was read.
    form->ResetForm();
    EXPECT_TRUE(form->frameReportingCats()->rbAll()->isChecked());
    form->RestoreFilter("Licenses only");
    EXPECT_EQ(Checked(*form->frameReportingCats()), FormStrings{"2"});

    // A negative key stands for a group of payment methods and must reach the criteria unchanged
    // as the number -2.
    form->cbPayMethod()->SelectByKey("-2");
    form->ckbToPrinter()->setChecked(true);
    TCRCashDrawerOutputOptions output;
    form->WriteOutputOptions(output);
    EXPECT_EQ(output.Criteria.PaymentMethod, -2);
    EXPECT_TRUE(output.ToPrinter);
    EXPECT_EQ(output.ScreenValues.value("RCATIDS"), "'2'");
    EXPECT_NO_THROW(Value("select count(*) from cr_receipts where " + output.Criteria.WhereClause()));
    form->resize(form->sizeHint());
    qortest::saveScreenshot(*form, "CRCashDrawerReportFilterForm");
}

TEST_F(CrReportFilterFormsDb, DepositSlipNeedsABankAccount)
{
    TCRDepositSlipOutputOptions output;
    // A value from before, so that "GEN" at the end shows the dialog replaced it.
    output.SlipAccountCode = "before";
    // One answer for the one refusal expected: the first OK is pressed with no account chosen, the
    // second after GEN was entered in the same dialog and must raise no message.
    presenter.QueueAnswer(mrOk);
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRDepositSlipFilterForm&>(dialog);
        form.FormCore().RunPendingStartup();
        form.OKButton()->click();
        EXPECT_EQ(form.result(), mrNone);
        form.cbBankAccount()->AssignText("GEN");
        form.OKButton()->click();
    });
    ASSERT_TRUE(RunDepositSlipFilterDialog(TCRDepositSlipInputOptions(), output));
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, kCrNeedSlipAccount);
    EXPECT_EQ(output.SlipAccountCode, "GEN");
    EXPECT_EQ(output.Criteria.BankAccountCode, "GEN");
    EXPECT_EQ(output.Criteria.StatusKeys, "'3'");
}

// What the two deposit-side filters share: the caller's presets reach the
// lists, and the date range, a blank payment method and the lists reach the
// criteria alike.
TEST_F(CrReportFilterFormsDb, DepositSideFiltersShareTheirPresetsAndCriteria)
{
    // The forms share no type that offers all the members used here, so the lambda is generic and
    // compiled once for each. The output is passed by value, which gives each form a fresh record.
    const auto check = [&](auto& form, auto output) {
        SCOPED_TRACE(form.objectName().toStdString());
        EXPECT_TRUE(form.frameDepartments()->rbAll()->isChecked());
        EXPECT_EQ(Checked(*form.frameStatus()), FormStrings{"3"});
        // Found by object name, so both forms have to keep these names. The word "template" is
        // needed because the type of form is not known until the lambda is used.
        auto* begin = form.template findChild<TQORCalendarEdit*>(QStringLiteral("edtBeginTransdate"));
        auto* end = form.template findChild<TQORCalendarEdit*>(QStringLiteral("edtEndTransDate"));
        // Leaves the lambda, not the test, so the dates below are not set through a null pointer
        // while the other form is still checked.
        ASSERT_TRUE(begin && end);
        begin->SetDateValue(qor::DateTime::fromDate(2025, 6, 1));
        end->SetDateValue(qor::DateTime::fromDate(2025, 7, 1));
        form.cbPayMethod()->AssignText("");
        form.WriteOutputOptions(output);
        // A blank payment method comes out as 0, meaning every method. In the same way "All"
        // departments gives an empty key text below, not a list of every department.
        EXPECT_EQ(output.Criteria.PaymentMethod, 0);
        EXPECT_EQ(output.Criteria.BeginDate.days(), qor::DateTime::fromDate(2025, 6, 1).days());
        EXPECT_EQ(output.Criteria.EndDate.days(), qor::DateTime::fromDate(2025, 7, 1).days());
        EXPECT_EQ(output.Criteria.DepartmentKeys, "");
        EXPECT_EQ(output.Criteria.StatusKeys, "'3'");
        EXPECT_FALSE(output.ToPrinter);
        EXPECT_EQ(output.ScreenValues.value("STATUSCODES"), "'3'");
    };
    TCRCashDrawerInputOptions drawerInput;
    // The cash drawer filter opens with statuses 3, 4 and 6. Setting the second and third slot to
    // esAll leaves 3, the status the deposit slip filter presets, so one set of checks fits both
    // forms.
    drawerInput.PresetStatus2 = TCrReceiptStatusEnum::esAll;
    drawerInput.PresetStatus3 = TCrReceiptStatusEnum::esAll;
    drawerInput.PresetDefaultDepartment = false;
    auto drawer = Open<TCRCashDrawerReportFilterForm>(drawerInput);
    check(*drawer, TCRCashDrawerOutputOptions());
    TCRDepositSlipInputOptions slipInput;
    slipInput.PresetDefaultDepartment = false;
    auto slip = Open<TCRDepositSlipFilterForm>(slipInput);
    check(*slip, TCRDepositSlipOutputOptions());
}

// A saved filter can hold a payment method the list no longer has (renamed,
// or typed by hand): the two deposit-side filters then take every method, as
// the receipts filter does, instead of failing on the list.
template <class Form>
class CrSavedTextFilterForm : public Form {
public:
    std::string Saved;
    // Ignores the name it is asked for, so RestoreFilter takes whatever stands in Saved under any
    // name and no row has to be written first.
    void ReadSavedFilterValues(const std::string&, std::string& text) override { text = Saved; }
};

TEST_F(CrReportFilterFormsDb, DepositSideFiltersTakeAPaymentMethodNotInTheListAsEveryMethod)
{
    const auto check = [&](auto& form, auto output) {
        SCOPED_TRACE(form.objectName().toStdString());
        // Saved text is made of pairs, the control's name in capitals, an equals sign and the
        // value.
        form.Saved = "CBPAYMETHOD=Gone";
        form.RestoreFilter("Kept");
        ASSERT_EQ(form.cbPayMethod()->Text(), "Gone");
        // Makes sure the text really matches no row; otherwise the write below would take the
        // ordinary way and prove nothing.
        ASSERT_LT(form.cbPayMethod()->ItemIndex(), 0);
        ASSERT_NO_THROW(form.WriteOutputOptions(output));
        EXPECT_EQ(output.Criteria.PaymentMethod, 0);
    };
    auto drawer = Open<CrSavedTextFilterForm<TCRCashDrawerReportFilterForm>>(TCRCashDrawerInputOptions());
    check(*drawer, TCRCashDrawerOutputOptions());
    auto slip = Open<CrSavedTextFilterForm<TCRDepositSlipFilterForm>>(TCRDepositSlipInputOptions());
    check(*slip, TCRDepositSlipOutputOptions());
}

TEST_F(CrReportFilterFormsDb, TransmittalComboNewestFirstEachTransmittalOnItsOwnRow)
{
    // Added out of order on purpose. 61 and 62 share department, date and amount, so their
    // captions would be the same without a number, and 62 goes in before 61 so that the order of
    // the rows cannot come from the order of adding.
    AddTransmittal(60, "2025-06-01", "10", 601);
    AddTransmittal(62, "2025-07-01", "25", 621);
    AddTransmittal(61, "2025-07-01", "25", 611);
    AddTransmittal(63, "2025-07-01", "5", 631);
    // Built without Open or a startup: the combo already has its rows when the form has been
    // constructed.
    TCRTransmittalReportFilterForm form;
    TIncCombo& combo = *form.cbTransmittal();
    const std::string july = DateToDisplay(qor::DateTime::fromDate(2025, 7, 1));
    const std::string june = DateToDisplay(qor::DateTime::fromDate(2025, 6, 1));
    // A raw amount counts ten-thousandths, so 25 is 250000, 5 is 50000 and 10 is 100000. The
    // expected texts go through the same display functions as the captions, which keeps the test
    // free of the machine's date and currency formats.
    const std::string july25 = july + ";" + CurrToDisplay(qor::Money::fromRaw(250000)) + ";";
    EXPECT_EQ(Items(combo), (FormStrings{"Clerk;" + july + ";" + CurrToDisplay(qor::Money::fromRaw(50000)) + ";",
                                         "Clerk (Transmittal 61);" + july25, "Clerk (Transmittal 62);" + july25,
                                         "Clerk;" + june + ";" + CurrToDisplay(qor::Money::fromRaw(100000)) + ";"}));
    // The keys run beside the rows, and a row picked by position gives the deposit at the same
    // position here.
    EXPECT_EQ(combo.Keys(), (FormStrings{"63", "61", "62", "60"}));

    // Any repeats: each row keeps its own deposit, the repeated captions
    // told apart by number.
    std::vector<TCrTransmittalEntry> entries = {{"A", 1, 1, 1}, {"A", 1, 1, 2}, {"B", 1, 1, 3}, {"A", 1, 1, 4}};
    // Three entries named A share date and amount, so all three get their number, also the last
    // one, which is separated from the others by B. B occurs once and keeps the plain caption.
    std::vector<std::string> captions, keys;
    TCrComboConfigureTranmittal::BuildItems(entries, captions, keys);
    const std::string rest = ";" + DateToDisplay(qor::DateTime(1)) + ";" + CurrToDisplay(qor::Money::fromRaw(1)) + ";";
    EXPECT_EQ(captions, (FormStrings{"A (Transmittal 1)" + rest, "A (Transmittal 2)" + rest, "B" + rest,
                                     "A (Transmittal 4)" + rest}));
    EXPECT_EQ(keys, (FormStrings{"1", "2", "3", "4"}));

    presenter.QueueAnswer(mrOk);
    presenter.QueueDialog([](QDialog& dialog) {
        auto& f = dynamic_cast<TCRTransmittalReportFilterForm&>(dialog);
        f.OKButton()->click();
        EXPECT_EQ(f.result(), mrNone);
        // Rows count from 0, so this is the third one, whose key is 62. It looks the same as the
        // row above but for the number in its caption, which makes it the row to test.
        f.cbTransmittal()->SelectItem(2);
        f.OKButton()->click();
    });
    TCRTransmittalOutputOptions output;
    ASSERT_TRUE(RunTransmittalFilterDialog(TCRTransmittalInputOptions(), output));
    EXPECT_EQ(presenter.Messages.at(0).Text, kCrNeedTransmittal);
    EXPECT_EQ(output.DepositKey, 62);
}

TEST_F(CrReportFilterFormsDb, ReasonCodesGiveTheirCondition)
{
    TCRReasonCodeFilterForm form;
    form.ReadInputOptions(TCRReasonCodeInputOptions());
    // The form is not shown in this test, and isVisible would be false for any of its widgets.
    // isHidden tells that the box itself was switched off.
    EXPECT_TRUE(form.ckbToPrinter()->isHidden());
    form.cbBeginCode()->AssignText("b");
    // Entering the empty end box copies "b" from the beginning; the test then types over it to get
    // a real range.
    Enter(*form.cbEndCode());
    EXPECT_EQ(form.cbEndCode()->Text(), "b");
    form.cbEndCode()->AssignText("c");
    TCRReasonCodeOutputOptions output;
    form.WriteOutputOptions(output);
    EXPECT_EQ(output.ActiveText, "Active");
    // The expected text comes from the function that builds the condition, so this checks that the
    // right three values reach it. Whether the database accepts the condition is checked two lines
    // below.
    EXPECT_EQ(output.WhereText, CrReasonCodeWhereText("b", "c", "Active"));
    EXPECT_FALSE(output.ToPrinter);
    EXPECT_NO_THROW(Value("select count(*) from cr_list_reason_codes where " + output.WhereText));
    form.resize(form.sizeHint());
    qortest::saveScreenshot(form, "CRReasonCodeFilterForm");
}

// The bank reconciliation filter shown and active, GEN chosen and its
// statement dates read.
void showOnGen(TCRBankRecReportFilterForm& form)
{
    form.show();
    form.FormCore().RunPendingStartup();
    form.activateWindow();
    // A failed ASSERT ends just this helper, so callers that go on working with the form wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TIncCombo& account = *form.cbBankAcntToReconcile();
    // Selecting a row in code does not open or close the list, so the close-up handler is called
    // by hand afterwards. It is what reads the statement dates of the account.
    account.SelectItem(account.IndexOfText("GEN"));
    form.BankAccountCloseUp();
}

TEST_F(CrReportFilterFormsDb, BankRecStatementDatesWaitForTheAccount)
{
    AddStatement(1, "GEN", "2025-06-30");
    AddBankAccount("PAY", "100", false);
    AddStatement(2, "PAY", "2025-07-31");
    TCRBankRecReportFilterForm form;
    form.ReadInputOptions(TCRBankRecInputOptions());
    form.show();
    form.FormCore().RunPendingStartup();
    EXPECT_EQ(form.cbStatementDate()->Items().Count(), 0);
    EXPECT_FALSE(form.OKButton()->isEnabled());
    form.cbBankAcntToReconcile()->SelectItem(form.cbBankAcntToReconcile()->IndexOfText("GEN"));
    // Naming the account is not enough: until the list closes no dates have been read, and OK
    // stays disabled until one of them is chosen.
    EXPECT_FALSE(form.OKButton()->isEnabled());
    form.BankAccountCloseUp();
    ASSERT_EQ(form.cbStatementDate()->Items().Count(), 1);
    form.cbStatementDate()->SelectItem(0);
    EXPECT_TRUE(form.OKButton()->isEnabled());
    TCRBankRecOutputOptions output;
    form.WriteOutputOptions(output);
    EXPECT_EQ(output.WhereText, " Bank_Account_Code = 'GEN' and Statement_Date = '2025-06-30'");
    // The condition finds exactly the one statement of GEN and not the one of PAY, which stands in
    // the same table.
    EXPECT_EQ(Value("select count(*) from cr_bank_reconciliations where " + output.WhereText), "1");
    form.resize(form.sizeHint());
    qortest::saveScreenshot(form, "CRBankRecReportFilterForm");

    // Another account picked in its list: GEN's date is no date of PAY's,
    // and OK waits for one of them.
    TIncCombo& account = *form.cbBankAcntToReconcile();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    account.setFocus();
    // Here the account is changed with real clicks on the button and on the row, so the form has
    // to notice the list closing by itself, without the handler being called by the test.
    QTest::mouseClick(&account, Qt::LeftButton, {}, account.ButtonRect().center());
    ASSERT_TRUE(account.ListVisible());
    const int pay = account.IndexOfText("PAY");
    ASSERT_GE(pay, 0);
    QTest::mouseClick(account.ListWindow(), Qt::LeftButton, {}, account.ListWindow()->RowRect(pay).center());
    QApplication::processEvents();
    ASSERT_EQ(account.Text(), "PAY");
    // GEN's date must go at once. If it stayed, OK would be enabled and the report would ask for a
    // date on which PAY has no statement.
    EXPECT_EQ(form.cbStatementDate()->Text(), "");
    EXPECT_FALSE(form.OKButton()->isEnabled());
    ASSERT_EQ(form.cbStatementDate()->Items().Count(), 1);
    form.cbStatementDate()->SelectItem(0);
    EXPECT_TRUE(form.OKButton()->isEnabled());
    form.WriteOutputOptions(output);
    EXPECT_EQ(output.WhereText, " Bank_Account_Code = 'PAY' and Statement_Date = '2025-07-31'");
}

// A statement date typed with leading zeros is that statement's date,
// whether Return reaches OK from the box or the clerk looks at the list and
// leaves the box first; a date of no statement of the account runs nothing.
TEST_F(CrReportFilterFormsDb, BankRecTypedStatementDateRunsForThatStatementOrIsRefused)
{
    AddStatement(1, "GEN", "2025-06-30");
    const std::string listed = DateToDisplay(qor::DateTime::fromDate(2025, 6, 30));
    // The same day written with leading zeros, which is not how the list writes it.
    const std::string june30 = qor::formatDateTime(TwoDigitDateFormat(), qor::DateTime::fromDate(2025, 6, 30));
    const std::string july1 = qor::formatDateTime(TwoDigitDateFormat(), qor::DateTime::fromDate(2025, 7, 1));
    // If the two ways of writing gave the same text, the typed date would match its row letter by
    // letter and the cases would show nothing.
    ASSERT_NE(june30, listed);
    struct Road {
        std::vector<Qt::Key> keys;
        bool clickOk;
    };
    // Return closes the list typing opened, the next reaches OK without
    // leaving the box; or Escape, Down (the list opens), Escape, Tab, OK.
    const Road returnReturn{{Qt::Key_Return, Qt::Key_Return}, false};
    const Road lookAndLeave{{Qt::Key_Escape, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Tab}, true};
    const struct {
        const char* name;
        // Held by reference, so the two roads have to be declared before this table and live as
        // long as it does.
        const Road& road;
        std::string typed;
        bool runs;
        bool refusedAtOk;  // else the box put back its empty entry text and OK waits
    } cases[] = {
        {"Return, Return over a statement's date", returnReturn, june30, true, false},
        {"a look, Tab and OK over a statement's date", lookAndLeave, june30, true, false},
        {"Return, Return over no statement's date", returnReturn, july1, false, true},
        {"a look, Tab and OK over no statement's date", lookAndLeave, july1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.Messages.clear();
        // An answer is queued just where a message is expected, so that none is left waiting for
        // the next case.
        if (c.refusedAtOk) presenter.QueueAnswer(mrOk);
        // What the lambda sees is copied out to these variables, since the form belongs to the
        // dialog run and is checked after it has returned.
        bool stayedOpen = false;
        std::string shown, held;
        presenter.QueueDialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<TCRBankRecReportFilterForm&>(dialog);
            ASSERT_NO_FATAL_FAILURE(showOnGen(form));
            TIncCombo& date = *form.cbStatementDate();
            // The key of a date row is the date as displayed, which is why the key held at the end
            // can be compared with the listed text.
            ASSERT_EQ(date.Keys(), FormStrings{listed});
            date.setFocus();
            QTest::keyClicks(&date, qor::ansiToQString(c.typed));
            for (Qt::Key key : c.road.keys) QTest::keyClick(&date, key);
            // In the last case the box has put back its empty text when Tab left it, so OK is
            // disabled and the click does nothing: the form stays open and no message appears.
            if (c.road.clickOk) QTest::mouseClick(form.OKButton(), Qt::LeftButton);
            QApplication::processEvents();
            stayedOpen = form.isVisible();
            shown = date.Text();
            held = date.ChosenKey();
            // A run that succeeded has closed the form already; one that did not would wait
            // without this Cancel.
            if (stayedOpen) TQorScriptedDialogPresenter::ClickButton(dialog, "CancelButton");
        });
        TCRBankRecOutputOptions output;
        const bool ran = RunBankRecFilterDialog(TCRBankRecInputOptions(), output);
        EXPECT_EQ(ran, c.runs);
        EXPECT_EQ(stayedOpen, !c.runs);
        if (c.runs) {
            // The condition holds the statement's date as year-month-day whichever way it was
            // typed, and the box shows the list's own way of writing it.
            EXPECT_EQ(output.WhereText, " Bank_Account_Code = 'GEN' and Statement_Date = '2025-06-30'");
            EXPECT_EQ(shown, listed);
            EXPECT_EQ(held, listed);
        } else {
            EXPECT_EQ(output.WhereText, "");
            // Refused at OK, the typed text stays in the box for the clerk to correct. Left by
            // Tab, the box has already dropped it.
            EXPECT_EQ(shown, c.refusedAtOk ? c.typed : "");
        }
        if (c.refusedAtOk) {
            ASSERT_EQ(presenter.Messages.size(), 1u);
            EXPECT_EQ(presenter.Messages[0].Text, kCrNoSuchStatementDate);
        } else {
            EXPECT_TRUE(presenter.Messages.empty());
        }
    }
}

// The statement dates are those of the account the box shows, also after
// the clerk takes back an account picked in its list: a date of the account
// taken back runs nothing for the account shown.
TEST_F(CrReportFilterFormsDb, BankRecStatementDatesFollowTheAccountTakenBack)
{
    AddStatement(1, "GEN", "2025-06-30");
    AddBankAccount("PAY", "100", false);
    AddStatement(2, "PAY", "2025-07-31");
    const std::string june30 = DateToDisplay(qor::DateTime::fromDate(2025, 6, 30));
    const std::string july31 = DateToDisplay(qor::DateTime::fromDate(2025, 7, 31));
    // Two ways back to GEN after PAY was picked: Escape, which puts back what the box held when it
    // was entered, and undo. Each has to bring the dates along.
    const struct {
        const char* name;
        std::vector<QKeyCombination> keys;
    } roads[] = {
        {"Escape with the list closed", {Qt::Key_Escape}},
        {"undo", {QKeyCombination(Qt::ControlModifier, Qt::Key_Z)}},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        presenter.Messages.clear();
        presenter.QueueAnswer(mrOk);
        bool stayedOpen = false;
        std::string accountShown;
        FormStrings dates;
        presenter.QueueDialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<TCRBankRecReportFilterForm&>(dialog);
            ASSERT_NO_FATAL_FAILURE(showOnGen(form));
            TIncCombo& account = *form.cbBankAcntToReconcile();
            TIncCombo& date = *form.cbStatementDate();
            // A visit that begins on GEN picks PAY in the list.
            date.setFocus();
            // The focus leaves and comes back, so this visit starts with GEN in the box; that is
            // the account Escape returns to.
            account.setFocus();
            QTest::mouseClick(&account, Qt::LeftButton, {}, account.ButtonRect().center());
            ASSERT_TRUE(account.ListVisible());
            QTest::mouseClick(account.ListWindow(), Qt::LeftButton, {},
                              account.ListWindow()->RowRect(account.IndexOfText("PAY")).center());
            QApplication::processEvents();
            ASSERT_EQ(account.Text(), "PAY");
            // PAY's dates have to be there first, otherwise the return to GEN would have nothing
            // to take back.
            ASSERT_EQ(date.Keys(), FormStrings{july31});
            for (const QKeyCombination key : road.keys) QTest::keyClick(&account, key.key(), key.keyboardModifiers());
            QApplication::processEvents();
            accountShown = account.Text();
            dates = date.Keys();
            date.setFocus();
            // PAY's date is typed while the box shows GEN. Had the old dates stayed in the list,
            // it would be accepted and the report would run for an account without such a
            // statement.
            QTest::keyClicks(&date, qor::ansiToQString(july31));
            QTest::keyClick(&date, Qt::Key_Return);
            QTest::keyClick(&date, Qt::Key_Return);
            QApplication::processEvents();
            stayedOpen = form.isVisible();
            if (stayedOpen) TQorScriptedDialogPresenter::ClickButton(dialog, "CancelButton");
        });
        TCRBankRecOutputOptions output;
        EXPECT_FALSE(RunBankRecFilterDialog(TCRBankRecInputOptions(), output));
        EXPECT_EQ(output.WhereText, "");
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(accountShown, "GEN");
        EXPECT_EQ(dates, FormStrings{june30});
        // The texts are gathered so that one comparison covers both the number of messages and
        // their wording.
        FormStrings messages;
        for (const auto& message : presenter.Messages) messages.push_back(message.Text);
        EXPECT_EQ(messages, FormStrings{kCrNoSuchStatementDate});
    }
}

TEST_F(CrReportFilterFormsDb, UsersByRight)
{
    // The frame stands alone, without a form, since SetUpFilterList needs nothing but the frame
    // and the name of the right.
    TQorListBoxFilterFrame frame;
    KysSyAthUsersConfigure().SetUpFilterList(frame, "cr_view_reports");
    EXPECT_EQ(frame.ItemTexts().count(), 2);
    // A user's key and text are the same, so the name shown is also what goes into a condition.
    EXPECT_EQ(frame.ItemKeys()[1], frame.ItemTexts()[1]);
    KysSyAthUsersConfigure().SetUpFilterList(frame, "");
    // An empty right means no restriction, so the list holds as many users as the table. The count
    // is turned into text because Value returns text.
    EXPECT_EQ(std::to_string(frame.ItemTexts().count()), Value("select count(*) from sy_ath_users"));
    // Quotes inside the name are taken as part of the name. No right is called that, so the list
    // is empty, where a name pasted into the SQL unquoted would have listed everyone.
    KysSyAthUsersConfigure().SetUpFilterList(frame, "x') or ('1'='1");
    EXPECT_EQ(frame.ItemTexts().count(), 0);
}

TEST_F(CrReportFilterFormsDb, TransactionCodesWindowSearchesThroughItsAdvancedFilter)
{
    RegisterCRFilterDialogs();
    ASSERT_TRUE(CrTranCodeFilterDialogHook());
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TCRTransactionCodesFilterForm&>(dialog);
        form.FormCore().RunPendingStartup();
        EXPECT_EQ(form.windowTitle().toStdString(), "Transaction Code Filter");
        EXPECT_FALSE(form.rgSummaryDetail()->isVisible());
        EXPECT_TRUE(form.frameDepartments()->rbAll()->isChecked());
        Check(*form.frameDepartments(), {"6"});
        // Runs the frame's click handler so that the code boxes are filled for department 6, which
        // has a single code.
        form.frameDepartments()->lbItemsClick();
        // The codes follow the department.
        EXPECT_EQ(form.edtBeginTranCode()->Items().Count(), 1);
        // The third button stands for State All, as the criteria show after the run.
        form.rgStatus()->SetItemIndex(2);
        form.resize(form.sizeHint());
        qortest::saveScreenshot(form, "CRTransactionCodesFilterForm");
        form.OKButton()->click();
    });
    TCRMTWSearchCriteria criteria;
    // A department prefix left from the quick search. The filter has its own list of departments,
    // so the prefix must be emptied, or the two conditions would narrow each other.
    criteria.DepartmentPrefix = "Clerk";
    ASSERT_TRUE(CrTranCodeFilterDialogHook()(criteria));
    // Registering the dialogs fills the receipt hook as well, so both are emptied before other
    // tests run.
    CrTranCodeFilterDialogHook() = nullptr;
    CrReceiptFilterDialogHook() = nullptr;
    EXPECT_EQ(criteria.DepartmentPrefix, "");
    EXPECT_EQ(criteria.State, TCRMTWSearchCriteria::All);
    EXPECT_EQ(criteria.DepartmentKeys(), "6");
    // Code 40 is the one code of department 6, so the department chosen in the dialog must have
    // reached the condition.
    EXPECT_EQ(
        Value("select list(cr_transaction_code_id) from cr_list_transaction_codes where " + criteria.WhereClause(true)),
        "40");
}

}  // namespace

namespace {

TEST_F(CrReportFilterFormsDb, CashManagementSortLevelsAndCriteria)
{
    TCRCMWInputOptions input;
    input.ShowOrderPage = true;
    input.ShowDetailSummary = true;
    auto form = Open<TCRCMWFilterForm>(input);
    // Level 1 offers both fields, and level 2 what level 1 left over, with "<None>" last. Changing
    // level 1 therefore has to refill level 2.
    EXPECT_EQ(Items(*form->SortByIncCombo(1)), (FormStrings{"Date", "Bank Account"}));
    EXPECT_EQ(Items(*form->SortByIncCombo(2)), (FormStrings{"Bank Account", "<None>"}));
    ChooseSort(*form, 1, "Bank Account");
    EXPECT_EQ(Items(*form->SortByIncCombo(2)), (FormStrings{"Date", "<None>"}));
    ChooseSort(*form, 1, "Date");
    form->rbDescending(1)->setChecked(true);
    // Row 1 of level 2 is "<None>" here, so level 2 adds nothing to the order, neither a key nor a
    // comma.
    form->SortByIncCombo(2)->SelectItem(1);
    EXPECT_EQ(form->frameTypes()->ItemKeys().count(), 13);
    // The form opens with the second button, which comes out as Reconciled "No" in the criteria.
    EXPECT_EQ(form->rgReconcile()->ItemIndex(), 1);
    Check(*form->frameTypes(), {"tr", "d"});
    form->edtBeginDepositNbr()->setText("12");
    Enter(*form->edtEndDepositNbr());
    EXPECT_EQ(form->edtEndDepositNbr()->text().toStdString(), "12");

    TCRCMWSearchCriteria criteria;
    TCRCMWOutputOptions output;
    output.Criteria = &criteria;
    form->WriteOutputOptions(output);
    // The space after "desc" is part of the text the form builds, in the keys as well as in the
    // captions.
    EXPECT_EQ(output.OrderByKeys, "CR_DEPOSIT_DATE desc ");
    EXPECT_EQ(output.OrderByCaptions, "Date desc ");
    EXPECT_EQ(criteria.BeginDepositNbr, 12);
    EXPECT_EQ(criteria.EndDepositNbr, 12);
    EXPECT_EQ(criteria.Reconciled, "No");
    EXPECT_EQ(output.ScreenValues.value("TYPEIDS"), criteria.DepositStatusList);
    EXPECT_TRUE(output.DetailChecked);
    EXPECT_NO_THROW(Value("select count(*) from cr_deposits where " + criteria.WhereClause(false)));
    form->resize(form->sizeHint());
    qortest::saveScreenshot(*form, "CRCMWFilterForm");
}

// A filter saved with sort levels whose rows depend on the level above,
// then picked in the filter box of the form opened afresh: each level is
// filled for the level above before it is given its saved choice, so every
// level shows its choice with its row and the report is ordered by them all.
TEST_F(CrReportFilterFormsDb, ASavedFilterFillsEachSortLevelForTheLevelAboveBeforeGivingItsChoice)
{
    struct Case {
        const char* name;
        bool cashManagement;  // else the receipt filter
        std::vector<std::string> levels;
        // For receipts sorted by number alone the subtotal key is "<None>", because level 2
        // decides it. By payer and then receipt number it is receipt_num, which also ends the
        // order.
        const char* ordered;  // the order keys (and, for receipts, "|" and the subtotal key)
    };
    const Case cases[] = {
        {"by bank account, then date", true, {"Bank Account", "Date"}, "BANK_ACCOUNT_CODE,CR_DEPOSIT_DATE"},
        {"by date, then bank account", true, {"Date", "Bank Account"}, "CR_DEPOSIT_DATE,BANK_ACCOUNT_CODE"},
        {"by receipt number alone", false, {"Receipt Number", "<None>"}, "receipt_num|<None>"},
        {"by payer, then receipt number",
         false,
         {"Payor Name", "Receipt Number"},
         "customer_name_upper,receipt_num|receipt_num"},
    };
    // Returns both kinds of form through their common base, so the loop below treats them alike.
    // The receipt filter is started by hand because its ReadInputOptions takes no argument.
    const auto open = [this](bool cashManagement) -> std::unique_ptr<TKYSTabbedFilterForm> {
        if (cashManagement) {
            TCRCMWInputOptions input;
            input.ShowOrderPage = true;
            return Open<TCRCMWFilterForm>(input);
        }
        auto form = std::make_unique<TCRReceiptFilterForm>();
        form->SetInputOptions(TReceiptInputOptions());
        form->ReadInputOptions();
        form->show();
        form->FormCore().RunPendingStartup();
        return form;
    };
    // Asks the form for its order the way a report does, through its output record. It is called
    // before saving and after restoring, so the same expected text has to come out twice.
    const auto ordered = [](TKYSTabbedFilterForm& form) {
        if (auto* cmw = dynamic_cast<TCRCMWFilterForm*>(&form)) {
            TCRCMWSearchCriteria criteria;
            TCRCMWOutputOptions output;
            output.Criteria = &criteria;
            cmw->WriteOutputOptions(output);
            return output.OrderByKeys;
        }
        TCRMRWSearchCriteria criteria;
        TReceiptOutputOptions output;
        output.Criteria = &criteria;
        dynamic_cast<TCRReceiptFilterForm&>(form).WriteOutputOptions(output);
        return output.OrderByKeys + "|" + output.SubTotalKey;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::unique_ptr<TKYSTabbedFilterForm> form = open(c.cashManagement);
            for (size_t level = 0; level < c.levels.size(); ++level)
                ChooseSort(*form, static_cast<int>(level) + 1, c.levels[level]);
            // The order must be right before it is saved; a wrong one would otherwise look like a
            // fault of the restoring.
            ASSERT_EQ(ordered(*form), c.ordered);
            presenter.QueueAnswer(mrOk);
            form->FilterComboBox()->setEditText(QString::fromLatin1(c.name));
            form->SaveFilterButton()->click();
        }
        std::unique_ptr<TKYSTabbedFilterForm> form = open(c.cashManagement);
        QComboBox& filters = *form->FilterComboBox();
        const int saved = filters.findText(QString::fromLatin1(c.name));
        // At least 1, because the next step starts from the row above the saved filter.
        ASSERT_GE(saved, 1);
        {
            // Moves to the row above without telling the form, so that row is not restored itself.
            // The Down key that follows is then the one change the form hears of, as when a clerk
            // picks the filter.
            const QSignalBlocker blocker(filters);
            filters.setCurrentIndex(saved - 1);
        }
        QTest::keyClick(&filters, Qt::Key_Down);
        ASSERT_EQ(filters.currentIndex(), saved);
        for (size_t level = 0; level < c.levels.size(); ++level) {
            TIncCombo& combo = *form->SortByIncCombo(static_cast<int>(level) + 1);
            EXPECT_EQ(combo.Text(), c.levels[level]) << "level " << level + 1;
            // A box can show the right text and still have no row behind it, and then there is no
            // key to sort by. "<None>" is a row with a key too, so this holds for it as well.
            EXPECT_NE(combo.ChosenKey(), "") << "level " << level + 1;
        }
        EXPECT_EQ(ordered(*form), c.ordered);
    }
}

// A clerk turns to every page of every filter form: the form stays within
// the free area of the screen it opened on (its pages asking for more room
// than the screen has make do with less), and Cancel, OK and Delete Filter
// stay within reach. The receipt filter is shaped as "Receipts by Receipt
// Date" shapes it; its Selection page asks for the most room.
TEST_F(CrReportFilterFormsDb, EveryFilterFormStaysOnItsScreenWhateverPageIsShown)
{
    // Functions, not finished forms, so each form is opened in its turn and destroyed before the
    // next. All of them come back through the base class the filter forms share.
    const std::pair<const char*, std::function<std::unique_ptr<TKysReportFilterForm>()>> forms[] = {
        {"receipts by receipt date",
         [&] {
             auto form = std::make_unique<TCRReceiptFilterForm>();
             TReceiptInputOptions input;
             input.ShowSubTotal = true;
             input.ShowTotalsOnly = true;
             input.OrderFields = "dep_name_upper,payment_date";
             input.LockFirstSort = true;
             form->SetInputOptions(input);
             form->ReadInputOptions();
             form->show();
             form->FormCore().RunPendingStartup();
             return form;
         }},
        {"ledger distribution", [&] { return Open<TCRLedgerDistFilterForm>(TCRLedgerDistInputOptions()); }},
        {"bank deposit by user",
         [&] {
             TCRBankDepositInputOptions input;
             input.ShowUsers = true;
             input.ShowDetailSummary = true;
             return Open<TCRBankDepositFilterForm>(input);
         }},
        {"cash drawer", [&] { return Open<TCRCashDrawerReportFilterForm>(TCRCashDrawerInputOptions()); }},
        {"deposit slip", [&] { return Open<TCRDepositSlipFilterForm>(TCRDepositSlipInputOptions()); }},
        {"transaction codes", [&] { return Open<TCRTransactionCodesFilterForm>(TCRTransactionCodesInputOptions()); }},
        {"cash management",
         [&] {
             TCRCMWInputOptions input;
             input.ShowOrderPage = true;
             input.ShowDetailSummary = true;
             return Open<TCRCMWFilterForm>(input);
         }},
        {"reason codes", [&] { return Open<TCRReasonCodeFilterForm>(TCRReasonCodeInputOptions()); }},
        {"transmittals", [&] { return Open<TCRTransmittalReportFilterForm>(TCRTransmittalInputOptions()); }},
        {"bank reconciliation", [&] { return Open<TCRBankRecReportFilterForm>(TCRBankRecInputOptions()); }},
    };
    for (const auto& [name, open] : forms) {
        SCOPED_TRACE(name);
        std::unique_ptr<TKysReportFilterForm> form = open();
        // The area without task bars and the like, taken from the screen the form is on.
        const QRect area = form->screen()->availableGeometry();
        // Some forms have no pages. The pointer is then null and the form counts as a single page,
        // so the loop still checks it once.
        auto* pages = form->findChild<QTabWidget*>(QStringLiteral("FilterPageControl"));
        const int count = pages ? pages->count() : 1;
        for (int page = 0; page < count; ++page) {
            // A page the form's options have hidden cannot be reached by the clerk, and making it
            // current would measure a state that does not occur.
            if (pages && !pages->isTabVisible(page)) continue;
            if (pages) pages->setCurrentIndex(page);
            SCOPED_TRACE(pages ? pages->tabText(page).toStdString() : std::string("the form"));
            // A size reaches the form a widget a round at a time.
            for (int round = 0; round < 10; ++round) QApplication::processEvents();
            // frameGeometry takes in the title bar and the borders, so a form whose inside fits
            // but whose frame sticks out fails.
            EXPECT_TRUE(area.contains(form->frameGeometry()))
                << form->frameGeometry().x() << "," << form->frameGeometry().y() << " " << form->frameGeometry().width()
                << "x" << form->frameGeometry().height();
            for (const char* button : {"OKButton", "CancelButton", "DeleteFilterButton"}) {
                const auto* found = form->findChild<QPushButton*>(QString::fromLatin1(button));
                // A button that a form lacks or has hidden is passed over. isVisibleTo asks
                // whether it would be seen within this form, whatever the state of the window
                // itself.
                if (!found || !found->isVisibleTo(form.get())) continue;
                // Both checks are needed: a button can lie on the screen and yet be pushed past
                // the edge of the form, where it is cut off.
                const QRect place(found->mapTo(form.get(), QPoint(0, 0)), found->size());
                EXPECT_TRUE(form->rect().contains(place)) << button;
                EXPECT_TRUE(area.contains(QRect(found->mapToGlobal(QPoint(0, 0)), found->size()))) << button;
            }
            if (std::string(name) == "receipts by receipt date")
                qortest::saveScreenshot(*form, "CRReceiptFilterFormOnScreen" + std::to_string(page + 1));
        }
    }
}

// A form whose saved filter is given here rather than read from its row.
struct CrSavedText {
    // Kept in a class of its own, outside the template, so that a test holding just a pointer to
    // the common base can reach it without knowing which form it has.
    std::string Saved;
};
template <class Form>
class CrSavedTextForm : public Form, public CrSavedText {
public:
    void ReadSavedFilterValues(const std::string&, std::string& text) override { text = Saved; }
};

// A saved filter that lacks any one of the values the form saves (an older
// program saved it, or the row was changed by hand), OK pressed: every
// filter form restores it and hands its report the criteria without an
// internal error; a sort level the filter lacks shows no row and reads as
// "<None>".
TEST_F(CrReportFilterFormsDb, ASavedFilterLackingAnyOfItsValuesRestoresAndRuns)
{
    // How a form is opened and how its report would read it. Each write makes fresh records, so
    // nothing from one round reaches the next through them.
    struct Form {
        const char* name;
        std::function<std::unique_ptr<TKYSTabbedFilterForm>()> open;
        std::function<void(TKYSTabbedFilterForm&)> write;
    };
    // The form comes in with its own type, because ReadInputOptions is a member of that type. It
    // is handed on as the common base once it has started.
    const auto open = [](auto form, auto input) {
        form->ReadInputOptions(input);
        form->show();
        form->FormCore().RunPendingStartup();
        return std::unique_ptr<TKYSTabbedFilterForm>(std::move(form));
    };
    const Form forms[] = {
        {"receipts",
         [] {
             auto form = std::make_unique<CrSavedTextForm<TCRReceiptFilterForm>>();
             TReceiptInputOptions input;
             input.ShowFiscalYear = true;
             input.ShowSubTotal = true;
             form->SetInputOptions(input);
             form->ReadInputOptions();
             form->show();
             form->FormCore().RunPendingStartup();
             return std::unique_ptr<TKYSTabbedFilterForm>(std::move(form));
         },
         [](TKYSTabbedFilterForm& f) {
             TCRMRWSearchCriteria criteria;
             TReceiptOutputOptions output;
             output.Criteria = &criteria;
             dynamic_cast<TCRReceiptFilterForm&>(f).WriteOutputOptions(output);
         }},
        {"ledger distribution",
         [&] {
             return open(std::make_unique<CrSavedTextForm<TCRLedgerDistFilterForm>>(), TCRLedgerDistInputOptions());
         },
         [](TKYSTabbedFilterForm& f) {
             TCRLedgerDistOutputOptions output;
             dynamic_cast<TCRLedgerDistFilterForm&>(f).WriteOutputOptions(output);
         }},
        {"deposit slip",
         [&] {
             return open(std::make_unique<CrSavedTextForm<TCRDepositSlipFilterForm>>(), TCRDepositSlipInputOptions());
         },
         [](TKYSTabbedFilterForm& f) {
             TCRDepositSlipOutputOptions output;
             dynamic_cast<TCRDepositSlipFilterForm&>(f).WriteOutputOptions(output);
         }},
        {"cash drawer",
         [&] {
             return open(std::make_unique<CrSavedTextForm<TCRCashDrawerReportFilterForm>>(),
                         TCRCashDrawerInputOptions());
         },
         [](TKYSTabbedFilterForm& f) {
             TCRCashDrawerOutputOptions output;
             dynamic_cast<TCRCashDrawerReportFilterForm&>(f).WriteOutputOptions(output);
         }},
        {"cash management",
         [&] {
             TCRCMWInputOptions input;
             input.ShowOrderPage = true;
             input.ShowDetailSummary = true;
             return open(std::make_unique<CrSavedTextForm<TCRCMWFilterForm>>(), input);
         },
         [](TKYSTabbedFilterForm& f) {
             TCRCMWSearchCriteria criteria;
             TCRCMWOutputOptions output;
             output.Criteria = &criteria;
             dynamic_cast<TCRCMWFilterForm&>(f).WriteOutputOptions(output);
         }},
        {"bank deposit",
         [&] {
             TCRBankDepositInputOptions input;
             input.ShowUsers = true;
             input.ShowDetailSummary = true;
             return open(std::make_unique<CrSavedTextForm<TCRBankDepositFilterForm>>(), input);
         },
         [](TKYSTabbedFilterForm& f) {
             TCRBankDepositOutputOptions output;
             dynamic_cast<TCRBankDepositFilterForm&>(f).WriteOutputOptions(output);
         }},
        {"payers",
         [] {
             auto form = std::make_unique<CrSavedTextForm<TCRCustomerFilterForm>>();
             TCRCustomerFilterInputOptions input;
             input.PayerReport = true;
             // The payers' form names its two steps differently, ApplyInputOptions here and
             // StoreChoices below, so the shared lambda does not fit it.
             form->ApplyInputOptions(input);
             form->show();
             form->FormCore().RunPendingStartup();
             return std::unique_ptr<TKYSTabbedFilterForm>(std::move(form));
         },
         [](TKYSTabbedFilterForm& f) {
             TCrMCWSearchCriteria criteria;
             TCRCustomerFilterOutputOptions output;
             output.Criteria = &criteria;
             dynamic_cast<TCRCustomerFilterForm&>(f).StoreChoices(output);
         }},
        {"transaction codes",
         [&] {
             TCRTransactionCodesInputOptions input;
             input.ShowDetailSummary = true;
             return open(std::make_unique<CrSavedTextForm<TCRTransactionCodesFilterForm>>(), input);
         },
         [](TKYSTabbedFilterForm& f) {
             TCRMTWSearchCriteria criteria;
             TCRTransactionCodesOutputOptions output;
             output.Criteria = &criteria;
             dynamic_cast<TCRTransactionCodesFilterForm&>(f).WriteOutputOptions(output);
         }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        std::unique_ptr<TKYSTabbedFilterForm> f = form.open();
        presenter.Messages.clear();
        std::string full;
        // Takes the values the form itself would save, so a control added to a form later is
        // covered without a change here.
        f->CaptureScreenValues(full);
        std::vector<std::string> values;
        // Splits at "&". For "A=1&B=2" the first round takes "A=1" and goes on at 4; the second
        // finds no more "&", takes "B=2" up to the end at 7 and sets start to 8, which ends the
        // loop. The min keeps the not-found position from running past the text.
        for (size_t start = 0; start <= full.size();) {
            const size_t end = std::min(full.find('&', start), full.size());
            values.push_back(full.substr(start, end - start));
            start = end + 1;
        }
        // Guards the loop below: a form that captured next to nothing would pass without having
        // tested anything.
        ASSERT_GT(values.size(), 3u);
        for (size_t lacking = 0; lacking < values.size(); ++lacking) {
            SCOPED_TRACE("without " + values[lacking]);
            std::string saved;
            // Puts the text together again without one value. The "&" is added just when something
            // stands before it, so leaving out the first value does not make the text begin with a
            // separator.
            for (size_t i = 0; i < values.size(); ++i)
                if (i != lacking) saved += (saved.empty() ? "" : "&") + values[i];
            // Casts sideways, from the form's base to the class that holds the text. It throws if
            // the form was not made from CrSavedTextForm.
            dynamic_cast<CrSavedText&>(*f).Saved = saved;
            // Collects errors raised while OK is pressed, a call that is not wrapped in
            // EXPECT_NO_THROW. A new one is made for each value left out, so a message belongs to
            // the value named in the trace.
            qor::TScopedRecordingExceptionHandler handler;
            EXPECT_NO_THROW(f->RestoreFilter("Lacking"));
            // A form may refuse to close here, for instance when a required value is the one left
            // out. That is allowed, so the result is not looked at and the criteria are written in
            // any case.
            f->OKButton()->click();
            EXPECT_NO_THROW(form.write(*f));
            // front() is evaluated only when the check fails, so it is not called on an empty
            // list.
            EXPECT_TRUE(handler.Messages.empty()) << handler.Messages.front();
        }
    }

    // Cash management's filter without either sort level: the report keeps
    // its own order.
    TCRCMWInputOptions input;
    input.ShowOrderPage = true;
    auto cmw = std::make_unique<CrSavedTextForm<TCRCMWFilterForm>>();
    cmw->ReadInputOptions(input);
    cmw->show();
    cmw->FormCore().RunPendingStartup();
    // A direction for level 1 without the level itself. The order must then be empty and not a
    // lone "desc", while the deposit number shows that the rest of the text was read.
    cmw->Saved = "EDTBEGINDEPOSITNBR=12&SORTDESC1=1";
    cmw->RestoreFilter("Lacking");
    EXPECT_FALSE(cmw->SortByIncCombo(1)->HasSelectedKey());
    TCRCMWSearchCriteria criteria;
    TCRCMWOutputOptions output;
    output.Criteria = &criteria;
    cmw->WriteOutputOptions(output);
    EXPECT_EQ(output.OrderByKeys, "");
    EXPECT_EQ(criteria.BeginDepositNbr, 12);
}

}  // namespace
