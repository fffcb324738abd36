// The receipt filter on a real embedded database, offscreen: sort levels and
// the subtotal box, the status and payment-method presets, the packed
// receipt number, departments reloading the code combos, both OK refusals
// answered through the presenter, a saved filter restoring every list,
// Cancel leaving the caller's records alone, and the receipts window's
// advanced search.
#include "CRReceiptFilterFrm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "CRComboTranCodes.h"
#include "CRFilterDialogs.h"
#include "CRMRWQuickSearchFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CrFilterTestDb.h"
#include "IncCombo.h"
#include "QORComboBox.h"
#include "QorFormCore.h"
#include "QorListBoxFilterFrame.h"
#include "QorStrUtils.h"
#include "TestQorCheckBox.h"
#include "TestSupport.h"

namespace {

// The receipt filter's ReadInputOptions takes no argument, so Open hands the options over with a
// separate call, where the other filter forms get both in one. A test that starts from Open gets a
// form whose lists and presets are ready to check.
class CrReceiptFilterDb : public crtest::CrFilterFormsDb {
protected:
    // A form shaped by `input`, shown and started as the event loop would.
    std::unique_ptr<TCRReceiptFilterForm> Open(const TReceiptInputOptions& input)
    {
        auto form = std::make_unique<TCRReceiptFilterForm>();
        // The options go in before ReadInputOptions, which shapes the form from what it already
        // holds. In the other order the form would be shaped without them.
        form->SetInputOptions(input);
        form->ReadInputOptions();
        form->show();
        // No event loop turns between show() and the first check of a test, so the work the form
        // put off until startup is run by hand. A check made before it would look at a form that
        // has not finished opening.
        form->FormCore().RunPendingStartup();
        return form;
    }
};

using Strings = std::vector<std::string>;

TEST_F(CrReceiptFilterDb, SortLevelsAndTheSubtotalBox)
{
    TReceiptInputOptions input;
    // Two fields are given for four sort levels. The form adds the rest itself: level 3 becomes
    // Receipt Number and level 4 "<None>", since nothing can be sorted below a receipt number.
    input.OrderFields = "dep_name_upper,customer_name_upper";
    input.LockFirstSort = true;
    input.ShowSubTotal = true;
    input.ShowTotalsOnly = true;
    auto form = Open(input);
    EXPECT_EQ(form->SortByIncCombo(1)->Text(), "Department Name");
    // A locked level may show it through the line edit or through the combo's own flag, and either
    // one counts here.
    EXPECT_TRUE(form->SortByIncCombo(1)->isReadOnly() || form->SortByIncCombo(1)->ComboReadOnly());
    EXPECT_EQ(form->SortByIncCombo(2)->Text(), "Payor Name");
    EXPECT_EQ(form->SortByIncCombo(3)->Text(), "Receipt Number");
    EXPECT_EQ(form->SortByIncCombo(4)->Text(), "<None>");
    // The box is named after level 2, not level 1, so its caption, its lock and its check mark all
    // have to follow each change of the second level.
    EXPECT_EQ(form->ckbSubTotal()->text().toStdString(), "Subtotal by Payor Name");
    EXPECT_FALSE(form->ckbSubTotal()->ReadOnly());
    EXPECT_TRUE(form->ckbSubTotal()->isChecked());

    // Receipt Number on level 2 leaves nothing to subtotal: the box loses its check mark and is
    // locked, and level 3, which held Receipt Number until now, falls back to "<None>".
    ChooseSort(*form, 2, "Receipt Number");
    EXPECT_EQ(form->ckbSubTotal()->text().toStdString(), "Subtotal by Receipt Number");
    EXPECT_TRUE(form->ckbSubTotal()->ReadOnly());
    EXPECT_FALSE(form->ckbSubTotal()->isChecked());
    EXPECT_EQ(form->SortByIncCombo(3)->Text(), "<None>");

    ChooseSort(*form, 2, "Receipt Date");
    TReceiptOutputOptions output;
    form->WriteOutputOptions(output);
    // Level 3 was "<None>" a moment ago. With Receipt Date on level 2 it is filled with Receipt
    // Number again, which is why a third key appears that the test did not choose.
    EXPECT_EQ(output.OrderByKeys, "dep_name_upper,payment_date,receipt_num");
    EXPECT_EQ(output.SubTotalKey, "payment_date");
    EXPECT_EQ(output.SubTotalCaption, "Receipt Date");

    // Three order fields preselect nothing.
    input.OrderFields = "dep_name_upper,payment_date,receipt_num";
    // With the lock off and three fields given, level 2 shows Receipt Number although the second
    // field is payment_date, so these are the form's own defaults and not the caller's order.
    input.LockFirstSort = false;
    auto three = Open(input);
    EXPECT_EQ(three->SortByIncCombo(1)->Text(), "Department Name");
    EXPECT_EQ(three->SortByIncCombo(2)->Text(), "Receipt Number");

    // The first level decides what the second offers.
    ChooseSort(*three, 1, "Receipt Number");
    EXPECT_EQ(Items(*three->SortByIncCombo(2)), Strings{"<None>"});
    ChooseSort(*three, 1, "Payor Name");
    EXPECT_EQ(Items(*three->SortByIncCombo(2)), Strings{"Receipt Number"});
}

TEST_F(CrReceiptFilterDb, StatusAndPaymentPresets)
{
    struct Case {
        const char* name;
        // Edits a default options record, so a case names just what differs from an unshaped form.
        std::function<void(TReceiptInputOptions&)> shape;
        // An empty list means that no row is checked; for the payment methods the "All" button
        // must then be the one chosen.
        Strings statuses, payMethods;
    };
    // A negative PayMethodGroup stands for a kind of payment method and is turned into the keys of
    // that kind: -1 checks 6 and 8, -2 checks 7. For -3 no method fits, and the list must stay at
    // "All" instead of selecting nothing.
    const Case cases[] = {
        {"defaults: the user's default department only", [](TReceiptInputOptions&) {}, {}, {}},
        {"three presets",
         [](TReceiptInputOptions& in) {
             // The three preset slots add up: not deposited, pending and voided give the codes 3,
             // 4 and 6 together.
             in.PresetStatus1 = TCrReceiptStatusEnum::esNotDeposited;
             in.PresetStatus2 = TCrReceiptStatusEnum::esPending;
             in.PresetStatus3 = TCrReceiptStatusEnum::esVoided;
         },
         {"3", "4", "6"},
         {}},
        {"all but summary wins over the presets",
         [](TReceiptInputOptions& in) {
             // Voided alone would check just 6. AllButSummary replaces that choice and checks all
             // eight codes.
             in.PresetStatus1 = TCrReceiptStatusEnum::esVoided;
             in.AllButSummary = true;
         },
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         {}},
        {"group -1: every cash-drawer type", [](TReceiptInputOptions& in) { in.PayMethodGroup = -1; }, {}, {"6", "8"}},
        {"group -2: the credit types", [](TReceiptInputOptions& in) { in.PayMethodGroup = -2; }, {}, {"7"}},
        {"group -3: no lock box type, the list stays at All",
         [](TReceiptInputOptions& in) { in.PayMethodGroup = -3; },
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReceiptInputOptions input;
        c.shape(input);
        auto form = Open(input);
        Strings statuses = Checked(*form->frameStatus());
        // Sorted so that a case compares which rows are checked and not the order in which the
        // list shows them.
        std::sort(statuses.begin(), statuses.end());
        EXPECT_EQ(statuses, c.statuses);
        Strings pays = Checked(*form->framePayMethods());
        std::sort(pays.begin(), pays.end());
        EXPECT_EQ(pays, c.payMethods);
        EXPECT_EQ(form->framePayMethods()->rbAll()->isChecked(), c.payMethods.empty());
        // The user's default department stays checked in each case: presets for status or payment
        // method must not disturb it.
        EXPECT_EQ(Checked(*form->frameDepartments()), Strings{"5"});
    }
}

TEST_F(CrReceiptFilterDb, OutputOfTheChoices)
{
    TReceiptInputOptions input;
    auto form = Open(input);
    // Only the holders of the reports right are listed, by code.
    EXPECT_EQ(form->frameUsers()->ItemKeys().count(), 2);
    EXPECT_EQ(form->frameUsers()->ItemTexts()[0], "ANNE");

    QLineEdit& begin = *form->edtBeginReceiptNbr();
    begin.setText("42");
    // setText does not emit editingFinished, so the signal is sent by hand. It is what pads the
    // number to seven digits, 42 becoming 0000042.
    emit begin.editingFinished();
    EXPECT_EQ(begin.text().toStdString(), "0000042");
    Check(*form->frameStatus(), {"4"});
    Check(*form->frameUsers(), {"BOB"});
    Check(*form->framePayMethods(), {"6", "7"});

    TCRMRWSearchCriteria criteria;
    TReceiptOutputOptions output;
    // The search criteria belong to the caller; the output record just points at them, so they
    // have to outlive the call that writes them.
    output.Criteria = &criteria;
    form->WriteOutputOptions(output);
    EXPECT_EQ(criteria.BeginReceiptNbr, 42);
    // The end field was left blank and comes out as 0, which stands for no upper limit.
    EXPECT_EQ(criteria.EndReceiptNbr, 0);
    // One checked status is also passed on by itself, here key 4 as esPending. As soon as two are
    // checked, as at the end of this test, the single value becomes esAll and the list alone tells
    // them apart.
    EXPECT_EQ(output.SingleStatus, TCrReceiptStatusEnum::esPending);
    EXPECT_EQ(criteria.StatusList, "'4'");
    // Nothing in this test touched the departments: 5 is the default the form opened with, and it
    // goes out as an ordinary list, with FilterByDefaultDepartment off.
    EXPECT_EQ(criteria.DepartmentList, "'5'");
    EXPECT_EQ(criteria.PaymentMethodList, "'6','7'");
    EXPECT_EQ(criteria.UserList, "'BOB'");
    EXPECT_FALSE(criteria.FilterByDefaultDepartment);
    EXPECT_EQ(output.ScreenValues.value("STATUSNAMES"), "Pending");
    EXPECT_EQ(output.ScreenValues.value("PAYMETHODIDS"), "'6','7'");
    // The condition runs on the server.
    EXPECT_NO_THROW(Value("select count(*) from cr_list_receipts where " + criteria.WhereClause()));

    Check(*form->frameStatus(), {"3", "4"});
    form->WriteOutputOptions(output);
    EXPECT_EQ(output.SingleStatus, TCrReceiptStatusEnum::esAll);
}

// Receipt 1002 in departments 5 ("T") and 6 ("U"), 1003 in department 5.
class CrReceiptNumberSearch : public CrReceiptFilterDb {
protected:
    void SetUp() override
    {
        CrReceiptFilterDb::SetUp();
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = case CR_DEPT_ID when 5 then 'T' else 'U' end");
        // Each text is the receipt's id, its number and its department. Number 1002 occurs in both
        // departments, so the prefix is what tells receipt 600 from 601.
        const char* receipts[] = {"600, 1002, 5", "601, 1002, 6", "602, 1003, 5"};
        for (const char* r : receipts)
            Exec(std::string("insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, CR_DEPT_ID, PAYMENT_DATE, "
                             "CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID) values (") +
                 r + ", '2025-07-01', 6, 3)");
    }
    // The clerk types into both receipt number fields and leaves each.
    static void TypeNumbers(TCRReceiptFilterForm& form, const char* begin, const char* end)
    {
        auto* endEdit = form.findChild<QLineEdit*>("edtEndReceiptNbr");
        for (QLineEdit* edit : {form.edtBeginReceiptNbr(), endEdit}) {
            // The cases share one form, so the field is emptied first; otherwise the keys would be
            // added to the number left there by the case before.
            edit->clear();
            QTest::keyClicks(edit, edit == endEdit ? end : begin);
            emit edit->editingFinished();
        }
    }
};

TEST_F(CrReceiptNumberSearch, ANumberAsTheListShowsItSearchesTheDepartmentsOfItsPrefix)
{
    struct Case {
        const char* begin;
        const char* end;
        std::vector<std::string> departments;  // checked; none: All
        const char* shownBegin;
        int32_t number;
        // The ids expected, against T1002 as 600, U1002 as 601 and T1003 as 602. For example
        // "T0001002" to "T0001003" must give 600 and 602 and leave out 601, whose number is in the
        // range but whose prefix is not. An empty text means nothing is found.
        const char* found;
    } cases[] = {
        // A blank end leaves the range open.
        {"T0001002", "", {}, "T0001002", 1002, "600,602"},
        {"t1002", "t1002", {}, "T0001002", 1002, "600"},
        {"U0001002", "U0001003", {}, "U0001002", 1002, "601"},
        {"T0001002", "T0001003", {}, "T0001002", 1002, "600,602"},
        // Digits alone: the number in every department.
        {"1002", "1002", {}, "0001002", 1002, "600,601"},
        {"1002", "", {}, "0001002", 1002, "600,601,602"},
        // The prefix narrows the departments checked.
        {"T0001002", "", {"5", "6"}, "T0001002", 1002, "600,602"},
        {"T0001002", "", {"6"}, "T0001002", 1002, ""},
    };
    auto form = Open(TReceiptInputOptions());
    Check(*form->frameStatus(), {});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " to " + c.end);
        // Set again for each case, since the form is reused and would otherwise keep the
        // departments of the previous one. An empty list puts it back to "All", also in place of
        // the default department it opened with.
        Check(*form->frameDepartments(), c.departments);
        TypeNumbers(*form, c.begin, c.end);
        EXPECT_EQ(form->edtBeginReceiptNbr()->text().toStdString(), c.shownBegin);
        TCRMRWSearchCriteria criteria;
        TReceiptOutputOptions output;
        output.Criteria = &criteria;
        form->WriteOutputOptions(output);
        EXPECT_EQ(criteria.BeginReceiptNbr, c.number);
        // The inner select puts the ids in order so that the joined text is stable, and coalesce
        // turns the null of an empty result into an empty text. The last case needs this: prefix T
        // means department 5, but 6 is checked, so no department is left.
        EXPECT_EQ(Value("select coalesce(list(cr_receipt_id), '') from (select cr_receipt_id from cr_list_receipts "
                        "where " +
                        criteria.WhereClause() + " order by cr_receipt_id)"),
                  c.found);
    }
}

TEST_F(CrReceiptNumberSearch, WhatIsNotAReceiptNumberIsRefusedAtOk)
{
    // The first three cases fail on the form of a number: letters after the digits, a prefix
    // without a number, and two letters before the digits in the end field. The fourth is well
    // formed but its prefix belongs to no department. In the last, both numbers are valid by
    // themselves and fail as a pair.
    const struct {
        const char* begin;
        const char* end;
        const char* message;
    } cases[] = {
        {"12AB", "", "12AB is not a receipt number.  Please enter the receipt number as the receipts list shows it."},
        {"T", "", "T is not a receipt number.  Please enter the receipt number as the receipts list shows it."},
        {"T0001002", "TU1",
         "TU1 is not a receipt number.  Please enter the receipt number as the receipts list shows it."},
        {"X0000001", "", "No department has the receipt prefix X."},
        {"T0001002", "U0001010", "The beginning and ending receipt numbers must have the same prefix."},
    };
    auto form = Open(TReceiptInputOptions());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " to " + c.end);
        TypeNumbers(*form, c.begin, c.end);
        // Cleared after the typing, so the one message counted below comes from pressing OK. The
        // result is reset for the same reason: mrNone afterwards shows that this click did not
        // close the form.
        presenter.Messages.clear();
        form->setResult(mrNone);
        form->OKButton()->click();
        EXPECT_EQ(form->result(), mrNone) << "the filter stays open";
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, c.message);
    }
}

TEST_F(CrReceiptFilterDb, CheckingADepartmentReloadsBothCodeCombos)
{
    auto form = Open(TReceiptInputOptions());
    EXPECT_EQ(form->cbBeginTranCode()->Items().Count(), form->cbEndTranCode()->Items().Count());
    const int ofClerk = form->cbBeginTranCode()->Items().Count();
    TQorListBoxFilterFrame& departments = *form->frameDepartments();
    departments.lbItems()->clearSelection();
    const int treasurer = departments.ItemKeys().indexOf("6");
    // indexOf gives -1 for a missing key, and item(-1) would be a null pointer in the next line.
    ASSERT_GE(treasurer, 0);
    departments.lbItems()->item(treasurer)->setSelected(true);
    // setSelected changes the row without a click, so the frame's click handler is called by hand;
    // it is what makes the code combos reload.
    departments.lbItemsClick();
    EXPECT_EQ(Items(*form->cbBeginTranCode()).size(), 1u);
    EXPECT_EQ(Items(*form->cbEndTranCode()).size(), 1u);
    EXPECT_NE(Items(*form->cbBeginTranCode())[0].find("TAX"), std::string::npos);
    departments.rbAll()->click();
    // "All" offers the codes of every department again, which must be more than the default
    // department alone had at the start.
    EXPECT_GT(form->cbBeginTranCode()->Items().Count(), ofClerk);
}

TEST_F(CrReceiptFilterDb, OkRefusalsAnsweredThroughThePresenter)
{
    TReceiptInputOptions input;
    input.ShowFiscalYear = true;
    input.OnePaymentCode = true;
    TCRMRWSearchCriteria criteria;
    criteria.PayerName = "untouched";
    TReceiptOutputOptions output;
    output.Criteria = &criteria;
    // Starts at a value that is not mrNone, so a dialog that was never run cannot pass for one
    // that stayed open.
    int stayedOpen = -1;
    // One press of OK raises both messages, the second check running although the first has
    // failed, so two answers are waiting before the dialog opens.
    presenter.QueueAnswer(mrOk);
    presenter.QueueAnswer(mrOk);
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRReceiptFilterForm&>(dialog);
        form.FormCore().RunPendingStartup();
        Check(*form.framePayMethods(), {"6", "7"});
        form.OKButton()->click();
        stayedOpen = form.result();
        // The refused OK leaves the dialog open, so the script has to close it, and Cancel is what
        // makes the run return false.
        form.CancelButton()->click();
    });
    EXPECT_FALSE(RunReceiptFilterDialog(input, output));
    EXPECT_EQ(stayedOpen, mrNone);
    ASSERT_EQ(presenter.Messages.size(), 2u);
    EXPECT_EQ(presenter.Messages[0].Text, kCrNeedCycleCode);
    EXPECT_EQ(presenter.Messages[1].Text, kCrOnePaymentMethod);
    EXPECT_EQ(criteria.PayerName, "untouched");
    EXPECT_TRUE(output.ScreenValues.empty());
}

TEST_F(CrReceiptFilterDb, SavedFilterRestoresEveryList)
{
    auto form = Open(TReceiptInputOptions());
    // The choices differ from what a fresh form shows, department 6 instead of 5 for instance, so
    // the defaults cannot pass for a restored filter.
    Check(*form->frameDepartments(), {"6"});
    Check(*form->frameStatus(), {"2", "5"});
    Check(*form->framePayMethods(), {"7"});
    Check(*form->frameUsers(), {"ANNE"});
    Check(*form->frameReportingCats(), {"2"});
    presenter.QueueAnswer(mrOk);
    form->FilterComboBox()->setEditText("Month end");
    form->SaveFilterButton()->click();

    // Empties the lists between saving and restoring; without it the checks below would pass even
    // if RestoreFilter did nothing.
    form->ResetForm();
    EXPECT_EQ(Checked(*form->frameStatus()), Strings{});
    EXPECT_TRUE(form->frameUsers()->rbAll()->isChecked());

    form->RestoreFilter("Month end");
    EXPECT_EQ(Checked(*form->frameDepartments()), Strings{"6"});
    EXPECT_EQ(Checked(*form->frameStatus()), (Strings{"2", "5"}));
    EXPECT_EQ(Checked(*form->framePayMethods()), Strings{"7"});
    EXPECT_EQ(Checked(*form->frameUsers()), Strings{"ANNE"});
    EXPECT_EQ(Checked(*form->frameReportingCats()), Strings{"2"});
}

// A filter saved where the first level is free, picked where the form locks
// it (as the receipts reports do): the locked level keeps the form's own
// choice; each level below takes the saved one where the level above
// offers it, else stays as the form set it.
TEST_F(CrReceiptFilterDb, ASavedFilterLeavesALockedFirstLevelAsTheFormSetsIt)
{
    struct Case {
        const char* name;
        Strings saved;
        const char* restored;  // the order by captions
    };
    // In the first case the lock keeps Department Name on level 1, and the saved "<None>" is not
    // taken for level 2, which stays at Receipt Date. In the third, Receipt Number is offered
    // below Department Name, so it is taken and ends the order there.
    const Case cases[] = {
        {"by receipt number", {"Receipt Number", "<None>"}, "Department Name,Receipt Date,Receipt Number"},
        {"by department, then payer", {"Department Name", "Payor Name"}, "Department Name,Payor Name,Receipt Number"},
        {"by payer, then receipt number", {"Payor Name", "Receipt Number"}, "Department Name,Receipt Number"},
    };
    TReceiptInputOptions report;
    report.LockFirstSort = true;
    report.OrderFields = "dep_name_upper,payment_date";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto free = Open(TReceiptInputOptions());
            // From the top level down, because choosing a level changes what the next one offers.
            // The index starts at 0 and the form's levels at 1.
            for (size_t level = 0; level < c.saved.size(); ++level)
                ChooseSort(*free, static_cast<int>(level) + 1, c.saved[level]);
            presenter.QueueAnswer(mrOk);
            free->FilterComboBox()->setEditText(QString::fromLatin1(c.name));
            free->SaveFilterButton()->click();
        }
        auto locked = Open(report);
        locked->RestoreFilter(c.name);
        std::string captions;
        locked->SortCaptionOrderBy(captions);
        EXPECT_EQ(captions, c.restored);
        EXPECT_TRUE(locked->SortByIncCombo(1)->ComboReadOnly());
    }
}

TEST_F(CrReceiptFilterDb, CancelLeavesTheCallersRecordsAlone)
{
    TCRMRWSearchCriteria criteria;
    criteria.PayerName = "kept";
    criteria.StatusList = "3";
    TReceiptOutputOptions output;
    output.Criteria = &criteria;
    // Every record the caller passes in starts with a value of its own, so a write made before the
    // dialog's answer is known would show up below.
    output.OrderByKeys = "previous";
    output.ScreenValues.add("A=1");
    presenter.QueueDialog([](QDialog& dialog) {
        TQorFormCore::Of(&dialog)->RunPendingStartup();
        TQorScriptedDialogPresenter::ClickButton(dialog, "CancelButton");
    });
    EXPECT_FALSE(RunReceiptFilterDialog(TReceiptInputOptions(), output));
    EXPECT_EQ(criteria.PayerName, "kept");
    EXPECT_EQ(criteria.StatusList, "3");
    EXPECT_EQ(output.OrderByKeys, "previous");
    EXPECT_EQ(output.ScreenValues.count(), 1);
}

// With 30 codes or more the code boxes look codes up as they are typed. A
// code typed in a freshly opened filter is kept whether the clerk leaves the
// box at once, before the look-up ran, or after it: the filter runs with it,
// and the end box, entered next, copies it.
TEST_F(CrReceiptFilterDb, ACodeTypedBeforeItsLookUpRanIsKept)
{
    const int ofClerk = std::stoi(Value("select count(*) from CR_TRANSACTION_CODES where CR_DEPT_ID = 5"));
    // Kept outside the lambda so that the numbering goes on from call to call: asking for 30 codes
    // a second time adds none, and 35 then adds five.
    int next = 1;
    const auto codesUpTo = [&](int count) {
        // With 3 codes present at the start, a count of 30 would add numbers 1 to 27. Numbers
        // below 10 get a leading zero, which is how the "C05" typed below comes to exist.
        for (; ofClerk + next - 1 < count; ++next)
            AddCode(300 + next, "C" + std::string(next < 10 ? "0" : "") + std::to_string(next), 3);
        // The table-change event of the program.
        CrTranCodesConfigure().ClearCodeCache();
        CrTranCodesConfigure().ForgetRecordCount();
    };
    struct Case {
        int codes;
        bool waitForTheLookUp;
    };
    // The counts must not fall from one case to the next, since codes are added and not taken
    // away.
    for (const Case c : {Case{30, false}, Case{30, true}, Case{35, false}}) {
        SCOPED_TRACE(std::to_string(c.codes) + (c.waitForTheLookUp ? " codes, the look-up waited for" : " codes"));
        codesUpTo(c.codes);
        TCRMRWSearchCriteria criteria;
        TReceiptOutputOptions output;
        output.Criteria = &criteria;
        presenter.QueueDialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<TCRReceiptFilterForm&>(dialog);
            form.FormCore().RunPendingStartup();
            form.show();
            form.activateWindow();
            // Focus moves in an active window, and both the typing and the copying into the end
            // box depend on focus. A failed ASSERT in here leaves the lambda, not the whole test.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            TIncCombo& begin = *form.cbBeginTranCode();
            ASSERT_NE(begin.Engine().ComboList(), nullptr) << "the codes are looked up as typed";
            begin.setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QTest::keyClicks(&begin, "C05");
            // Waits a little longer than the timer's own interval, so the look-up has run by the
            // time Tab is pressed.
            if (c.waitForTheLookUp) QTest::qWait(begin.FillTimer().interval() + 100);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(begin.Text(), "C05");
            // The right text is not enough: the code must also be chosen as a row of the list.
            EXPECT_TRUE(begin.HasSelectedKey());
            EXPECT_EQ(QApplication::focusWidget(), form.cbEndTranCode());
            EXPECT_EQ(form.cbEndTranCode()->Text(), "C05");
            form.OKButton()->click();
        });
        ASSERT_TRUE(RunReceiptFilterDialog(TReceiptInputOptions(), output));
        EXPECT_EQ(criteria.BeginTranCode, "C05");
        EXPECT_EQ(criteria.EndTranCode, "C05");
        EXPECT_TRUE(presenter.Messages.empty());
    }
}

TEST_F(CrReceiptFilterDb, ReceiptsWindowSearchesThroughItsAdvancedFilter)
{
    // The two receipts differ in id, number and payment type, 7 here and 6 in the next. Both are
    // pending, so the payment group passed to the hook decides which one is found.
    Exec(
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, CUSTOMER_NAME, "
        "CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID) values (500, 42, '2025-07-01', 5, 10, "
        "'Cole Hardware', 'COLE HARDWARE', 7, 4)");
    Exec(
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, CR_DEPT_ID, AMOUNT_DUE, CUSTOMER_NAME, "
        "CUSTOMER_NAME_UPPER, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID) values (501, 43, '2025-07-01', 5, 10, "
        "'Cole Hardware', 'COLE HARDWARE', 6, 4)");
    RegisterCRFilterDialogs();
    ASSERT_TRUE(CrReceiptFilterDialogHook());
    std::string title;
    Strings payMethods;
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRReceiptFilterForm&>(dialog);
        form.FormCore().RunPendingStartup();
        title = form.windowTitle().toStdString();
        payMethods = Checked(*form.framePayMethods());
        EXPECT_FALSE(form.FilterPageControl()->isTabVisible(form.FilterPageControl()->indexOf(form.OrderTabSheet())));
        EXPECT_FALSE(form.ckbToPrinter()->isVisible());
        form.resize(form.sizeHint());
        qortest::saveScreenshot(form, "CRReceiptFilterForm");
        form.FilterPageControl()->setCurrentIndex(1);
        form.resize(form.sizeHint());
        qortest::saveScreenshot(form, "CRReceiptFilterFormSelection");
        form.OKButton()->click();
    });
    TCRMRWSearchCriteria criteria;
    ASSERT_TRUE(CrReceiptFilterDialogHook()(criteria, -2, TCrReceiptStatusEnum::esPending));
    // The hooks are shared by the whole program, so this one is emptied again before other tests
    // run.
    CrReceiptFilterDialogHook() = nullptr;
    EXPECT_EQ(title, "Receipt Filter");
    EXPECT_EQ(payMethods, Strings{"7"});
    EXPECT_EQ(criteria.ReceiptStatus, TCrReceiptStatusEnum::esPending);
    EXPECT_EQ(Value("select list(cr_receipt_id) from cr_list_receipts where " + criteria.WhereClause()), "500");
}

}  // namespace
