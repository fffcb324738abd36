// The bank-account funds dialogs on a suite database: the funds shown and
// handed back (rows without a code dropped), duplicates and funds of two
// cycles refused, Cancel leaving the options alone, the read-only "Close"
// form, and the description that follows a fund code.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

#include "BBBankAccountFundsDialogs.h"
#include "KysTestDb.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "QorScriptedDialogPresenter.h"
#include "TestSupport.h"
#include "bbBankAccountFundsFrm.h"

namespace {

// Replaces the user with a script: a test queues a function, the presenter hands it the dialog
// when one is run, and messages collect in the presenter. The presenter is declared before scope_
// because members are built in that order and destroyed in reverse, so it outlives the scope that
// uses it.
class BBFundsDialogTest : public qortest::KysDbTest {
protected:
    BBFundsDialogTest() : scope_(presenter) {}
    void SetUp() override
    {
        qortest::KysDbTest::SetUp();
        Exec("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('02', 'January to December')");
        Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', '01')");
        Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('200', 'Water', '01')");
        // Funds 100 and 200 belong to cycle 01 and fund 300 to cycle 02, so adding 300 to the
        // starting fund 100 makes two cycles.
        Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('300', 'Sewer', '02')");
        options.BankAccountCode = "GEN";
        options.Funds.push_back({"100", std::make_shared<TQorPKInfo>("General")});
    }
    // Flattens the funds to "code=description" for comparing. A fund without a description object
    // gives nothing after the sign, as in "200=".
    static std::vector<std::string> Codes(const TBankFundFormOptions& o)
    {
        std::vector<std::string> codes;
        for (const TBBFundEntry& f : o.Funds)
            codes.push_back(f.Code + "=" + (f.Description ? f.Description->Value() : ""));
        return codes;
    }
    // The dialog gets the funds typed into new rows, then OK.
    void QueueRows(std::vector<const char*> funds, const char* picture = nullptr)
    {
        // The function runs only when the dialog is shown, after QueueRows has returned, so the
        // list and the picture name are captured by value. The pointers in the list stay valid
        // because the callers pass string literals.
        presenter.QueueDialog([funds, picture](QDialog& dialog) {
            auto& form = dynamic_cast<TBBBankAccountFundsBaseForm&>(dialog);
            TQORCXGDataSource* source = form.cxgBankAccountFunds->DataSource();
            // Field 1 of the data source is the fund code. Values go in without moving the grid's
            // focus, so no description is filled in.
            for (const char* fund : funds) source->SetValue(source->AppendRecord(), 1, QByteArray(fund));
            if (picture) qortest::saveScreenshot(form, picture);
            // The form may refuse to accept; the run then returns false, as the duplicate and
            // cycle cases expect.
            form.accept();
        });
    }

    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope_;
    TBankFundFormOptions options;
};

// One blank row is dropped quietly and raises no message. Fund 200 comes back without a
// description although the chart has one, because the row was never left in the grid.
TEST_F(BBFundsDialogTest, OKHandsBackTheFundsWithoutBlankRows)
{
    QueueRows({"", "200"}, "BBBankAccountFundsAddForm");
    EXPECT_TRUE(RunBankAccountFundsDialog(options));
    EXPECT_EQ(Codes(options), (std::vector<std::string>{"100=General", "200="}));
    EXPECT_TRUE(presenter.Messages.empty());
}

// Two blank rows count as duplicates of each other, although a single blank row is accepted, so
// the duplicate check looks at the rows before blank ones are dropped.
TEST_F(BBFundsDialogTest, DuplicatesAndTwoCyclesKeepTheDialogOpen)
{
    struct Case {
        std::vector<const char*> rows;
        const char* message;
    } cases[] = {
        {{"100"}, "You have duplicate fund codes in the grid.  This must be corrected before you may save."},
        {{"", ""}, "You have duplicate fund codes in the grid.  This must be corrected before you may save."},
        {{"300"}, "All funds must be in the same cycle.  This must be corrected before you may save."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Messages pile up in the presenter, so they are cleared to let the count of one below
        // speak for this case alone.
        presenter.Messages.clear();
        QueueRows(c.rows);
        EXPECT_FALSE(RunBankAccountFundsDialog(options));
        ASSERT_EQ(1u, presenter.Messages.size());
        EXPECT_EQ(presenter.Messages[0].Text, c.message);
        // A refused dialog leaves the options untouched, which also lets the next case start again
        // from fund 100 alone.
        EXPECT_EQ(Codes(options), (std::vector<std::string>{"100=General"}));
    }
    // A code the chart does not know adds no cycle.
    presenter.Messages.clear();
    QueueRows({"999"});
    EXPECT_TRUE(RunBankAccountFundsDialog(options));
    EXPECT_TRUE(presenter.Messages.empty());
}

TEST_F(BBFundsDialogTest, CancelLeavesTheOptionsAsTheyWere)
{
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TBBBankAccountFundsBaseForm&>(dialog);
        TQORCXGDataSource* source = form.cxgBankAccountFunds->DataSource();
        // Overwrites the existing row 0, fund 100, in the grid. The options still hold 100
        // afterwards, so edits stay in the dialog until it is accepted.
        source->SetValue(0, 1, QByteArray("200"));
        form.btnCancel->click();
    });
    EXPECT_FALSE(RunCashAccountFundsDialog(options));
    EXPECT_EQ(Codes(options), (std::vector<std::string>{"100=General"}));
}

TEST_F(BBFundsDialogTest, TheReadOnlyCashAccountFormHasOneCloseButtonAndStoresNothing)
{
    options.Editable = false;
    options.Funds.push_back({"200", std::make_shared<TQorPKInfo>("Water")});
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TbbBankAccountFundsForm&>(dialog);
        EXPECT_EQ("Cash Account Funds", form.windowTitle().toStdString());
        EXPECT_TRUE(form.btnCancel->isHidden());
        EXPECT_EQ("Close", form.btnOK->text().toStdString());
        // The navigator buttons are addressed by index, so a change in their order would make
        // these two checks look at other buttons.
        EXPECT_TRUE(form.cxgBankAccountFunds->NavigatorButton(7)->isHidden());
        EXPECT_TRUE(form.cxgBankAccountFunds->NavigatorButton(8)->isHidden());
        EXPECT_FALSE(form.GridUtils.IsEditMode());
        EXPECT_EQ(2, form.cxgBankAccountFunds->DataSource()->RecordCount());
        qortest::saveScreenshot(form, "bbBankAccountFundsForm");
        form.accept();
    });
    // Closing the read-only form still counts as accepted, so the result is true and the two funds
    // stay as they were handed in.
    EXPECT_TRUE(RunCashAccountFundsDialog(options));
    EXPECT_EQ(2u, options.Funds.size());
}

TEST_F(BBFundsDialogTest, LeavingTheFundColumnFillsTheDescriptionOfAKnownFund)
{
    // The form is loaded directly and never run, so the presenter takes no part and the focus
    // moves are made by the test.
    TBBBankAccountFundsAddForm form;
    form.LoadOptions(options);
    EXPECT_EQ("GEN", form.BankAccountEdit()->text().toStdString());
    TQORCXGDataSource* source = form.cxgBankAccountFunds->DataSource();
    const int row = source->AppendRecord();
    source->SetValue(row, 1, QByteArray("200"));
    // Grid columns are counted apart from data source fields: the code is source field 1 but grid
    // column 0. Moving the focus from column 0 to column 1 is what leaves the fund column and
    // triggers the lookup.
    form.cxgBankAccountFunds->SetFocusedCell(row, 0);
    form.cxgBankAccountFunds->SetFocusedCell(row, 1);
    EXPECT_EQ("Water", source->Value(row, 2).toByteArray().toStdString());
    source->SetValue(row, 1, QByteArray("999"));
    form.cxgBankAccountFunds->SetFocusedCell(row, 0);
    form.cxgBankAccountFunds->SetFocusedCell(row, 1);
    // Fund 999 is not in the chart. The lookup then leaves the description alone, so the text of
    // the earlier fund 200 remains.
    EXPECT_EQ("Water", source->Value(row, 2).toByteArray().toStdString());
}

}  // namespace
