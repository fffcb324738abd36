// View and edit switching, blanking, push buttons, the grid view's edit
// options, and screen contents, over one form holding every kind.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include "ControlTestSupport.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QORComboBox.h"
#include "QORCurrencyEdit.h"
#include "QORGrid.h"
#include "QorColors.h"
#include "QorControlKinds.h"
#include "QorCxComboBox.h"
#include "QorCxRadioGroup.h"
#include "QorDecorations.h"
#include "QorGridEditOptions.h"
#include "QorRadioGroup.h"
#include "QorScreenControls.h"
#include "QorSetControlEditMode.h"
#include "TestQORComboBox.h"
#include "TestQorCheckBox.h"
#include "TestQorCheckBoxv3.h"
#include "TestQorCurrencyEditv3.h"
#include "TestQorRadioButtonv3.h"
#include "TestSupport.h"

namespace {

// A detail form with one control of every kind the services know, filled
// with a receipt's data.
class EditModeForm : public QWidget {
public:
    // Builds the controls but leaves them without data, so a test can make an empty second form
    // and restore saved contents into it. The object names are part of the test data: saved
    // contents are keyed by them in upper case, so ckbDetail becomes CKBDETAIL.
    EditModeForm()
    {
        setObjectName("frmReceipt");
        resize(640, 560);
        auto* outer = new QVBoxLayout(this);
        pages = new QTabWidget;
        outer->addWidget(pages);
        auto* page = new QWidget;
        page->setObjectName("tsGeneral");
        pages->addTab(page, "General");
        auto* form = new QFormLayout(page);
        auto* panel = new QGroupBox("Receipt");
        panel->setObjectName("gbReceipt");
        // The receipt fields go into the group box's own layout and so become its children; hiding
        // the box hides them, while the notes and the controls after them stay on the page.
        auto* panelForm = new QFormLayout(panel);
        edtPayer = add<QLineEdit>(panelForm, "edtPayer", "Payer:");
        cbFund = add<TQORComboBox>(panelForm, "cbFund", "Fund:");
        cbFund->addItems({"General", "Water", "Sewer"});
        cbDept = add<TTestQORComboBox>(panelForm, "cbDept", "Department:");
        cbDept->addItems({"Clerk", "Treasurer"});
        incAccount = add<TIncCombo>(panelForm, "incAccount", "Account:");
        edtAmount = add<TQORTestCurrencyEditv3>(panelForm, "edtAmount", "Amount:");
        edtOldAmount = add<TQORCurrencyEdit>(panelForm, "edtOldAmount", "Amount (old):");
        edtDate = add<TQORCalendarEdit>(panelForm, "edtDate", "Date:");
        form->addRow(panel);
        memNotes = add<QPlainTextEdit>(form, "memNotes", "Notes:");
        memNotes->setFixedHeight(44);
        rtfMemo = add<QTextEdit>(form, "rtfMemo", "Memo:");
        rtfMemo->setFixedHeight(44);
        // The empty label makes the control take the whole row, as it shows a text of its own.
        ckbDetail = add<TTestQorCheckBoxv3>(form, "ckbDetail", "");
        ckbDetail->setText("Include Detail");
        ckbOld = add<TTestQorCheckBox>(form, "ckbOld", "");
        ckbOld->setText("Print Directly to Printer");
        rbAll = add<TTestQorRadioButtonv3>(form, "rbAll", "");
        rbAll->setText("All Departments");
        ckbPlain = add<QCheckBox>(form, "ckbPlain", "");
        ckbPlain->setText("Active");
        rgSummary = add<TQorRadioGroup>(form, "rgSummary", "Report:");
        rgSummary->setMinimumHeight(48);
        rgSummary->SetColumns(2);
        rgSummary->SetItems({"Summary", "Detail"});
        cxStatus = add<TcxRadioGroup>(form, "cxStatus", "Status:");
        cxStatus->AddItem("Active", "A");
        cxStatus->AddItem("Inactive", "I");
        cxBank = add<TcxComboBox>(form, "cxBank", "Bank:");
        cxBank->addItems({"First National", "Citizens"});
        lbFunds = add<QListWidget>(form, "lbFunds", "Funds:");
        lbFunds->addItems({"General", "Water", "Sewer"});
        // Selecting several items must be allowed, because fill() selects the first and the third
        // together.
        lbFunds->setSelectionMode(QAbstractItemView::MultiSelection);
        lbFunds->setFixedHeight(52);
        grid = add<TQORGrid>(form, "EditGrid", "Distribution:");
        grid->setMinimumHeight(90);
        // The columns are described before the count is set, and no row is appended, so the
        // blanking test starts from an empty grid.
        grid->Columns[0].Caption = "Account";
        grid->Columns[0].Width = 160;
        grid->Columns[1].Caption = "Amount";
        grid->Columns[1].Kind = eckAmount;
        grid->Columns[1].Width = 100;
        grid->SetColumnCount(2);
        btnSave = new QPushButton("Save");
        btnSave->setObjectName("btnSave");
        // The button sits below the tabs, directly on the form, so a switch has to look beyond the
        // tab pages to reach it.
        outer->addWidget(btnSave);
    }

    // Gives the controls values that differ from their blank state, so that blanking, switching
    // and restoring can be seen. The tests compare against these exact texts and indexes.
    void fill()
    {
        edtPayer->setText("Jane Doe");
        // Index 1 is Water, which the contents test later expects as the line CBFUND=Water.
        cbFund->setCurrentIndex(1);
        cbDept->setCurrentIndex(1);
        incAccount->AssignText("1010 Cash");
        edtAmount->setText("$125.00");
        edtOldAmount->setText("$12.00");
        edtDate->setText("03/15/2026");
        memNotes->setPlainText("Paid at the window");
        rtfMemo->setPlainText("Memo text");
        ckbDetail->setChecked(true);
        ckbOld->setChecked(true);
        rbAll->setChecked(true);
        ckbPlain->setChecked(true);
        rgSummary->SetItemIndex(1);
        cxStatus->SetItemIndex(0);
        cxBank->setCurrentIndex(1);
        // Items 0 and 2 are chosen and the one between them is left out, so the saved list must
        // read "General,Sewer," and not a plain range.
        lbFunds->item(0)->setSelected(true);
        lbFunds->item(2)->setSelected(true);
    }

    // Creates the control, names it and puts it on a new row. T needs a constructor without
    // arguments, and the widget gets its parent from the layout, which sits on a page or group box
    // already.
    template <class T, class Layout>
    T* add(Layout* layout, const char* name, const char* label)
    {
        auto* w = new T;
        w->setObjectName(name);
        // Looks at the first character only: an empty string means a row without a label, so the
        // label must not be a null pointer.
        if (*label)
            layout->addRow(label, w);
        else
            layout->addRow(w);
        return w;
    }

    // None of these pointers owns its widget; Qt's parent tree deletes them with the form, so they
    // must not be used after it.
    QTabWidget* pages;
    QLineEdit* edtPayer;
    TQORComboBox* cbFund;
    TTestQORComboBox* cbDept;
    TIncCombo* incAccount;
    TQORTestCurrencyEditv3* edtAmount;
    TQORCurrencyEdit* edtOldAmount;
    TQORCalendarEdit* edtDate;
    QPlainTextEdit* memNotes;
    QTextEdit* rtfMemo;
    TTestQorCheckBoxv3* ckbDetail;
    TTestQorCheckBox* ckbOld;
    TTestQorRadioButtonv3* rbAll;
    QCheckBox* ckbPlain;
    TQorRadioGroup* rgSummary;
    TcxRadioGroup* cxStatus;
    TcxComboBox* cxBank;
    QListWidget* lbFunds;
    TQORGrid* grid;
    QPushButton* btnSave;
};

TEST(ControlKindsTest, MostDerivedKindDecides)
{
    // Pairs each widget with the kind it must report, so a new control needs just one more line in
    // the table.
    struct Case {
        QWidget* widget;
        TQorControlKind kind;
    };
    // The form is neither filled nor shown, as the kind depends on the widget's class and not on
    // its data or visibility.
    EditModeForm f;
    // Special controls must not fall back to a general kind: the v3 amount field has to report
    // CurrencyEditV3 and not Edit, and only the plain QCheckBox reports CheckBox. The tab widget
    // and the form itself, which hold other controls, both report Container.
    const Case cases[] = {
        {f.edtAmount, TQorControlKind::CurrencyEditV3},
        {f.edtOldAmount, TQorControlKind::CurrencyEdit},
        {f.edtDate, TQorControlKind::CalendarEdit},
        {f.incAccount, TQorControlKind::IncCombo},
        {f.edtPayer, TQorControlKind::Edit},
        {f.cbFund, TQorControlKind::QorComboBox},
        {f.cbDept, TQorControlKind::TestQorComboBox},
        {f.cxBank, TQorControlKind::CxComboBox},
        {f.ckbDetail, TQorControlKind::QorCheckBox},
        {f.ckbPlain, TQorControlKind::CheckBox},
        {f.rbAll, TQorControlKind::QorRadioButton},
        {f.rgSummary, TQorControlKind::QorRadioGroup},
        {f.cxStatus, TQorControlKind::CxRadioGroup},
        {f.grid, TQorControlKind::EditGrid},
        {f.memNotes, TQorControlKind::Memo},
        {f.rtfMemo, TQorControlKind::RichEdit},
        {f.lbFunds, TQorControlKind::ListBox},
        {f.btnSave, TQorControlKind::PushButton},
        {f.pages, TQorControlKind::Container},
        {&f, TQorControlKind::Container},
    };
    // A wrong kind does not stop the loop, so one run shows all mismatches, with the object name
    // to tell them apart.
    for (const Case& c : cases) EXPECT_EQ(ControlKindOf(c.widget), c.kind) << c.widget->objectName().toStdString();
}

// Gives each test its own filled and visible form together with the service that switches it, so a
// form left in view mode or blanked does not affect the next test.
class EditModeTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The data goes in before the form is shown, so the tests begin with every value in place.
        form.fill();
        qortest::showActiveWindow(form);
    }
    EditModeForm form;
    TQorSetControlEditMode mode;
};

TEST_F(EditModeTest, ViewModeIsReadOnlyAndReadableAndSwitchesBack)
{
    // The grid gets a row before the switch, so the change to mode 2 has cells to work on.
    form.grid->AppendRow();
    mode.SwitchControls(&form, false);
    // All three channels are equal, so the order of the colour bytes makes no difference to this
    // grey.
    const QColor view = ColorFromBGR(0xDDDDDD);
    const QColor windowText = ColorFromName("clWindowText");
    EXPECT_TRUE(form.edtPayer->isReadOnly());
    EXPECT_EQ(form.edtPayer->palette().color(QPalette::Base), view);
    // Controls become read-only in different ways: this check box stays enabled and only refuses
    // changes, while the older one and the radio button are disabled as well.
    EXPECT_TRUE(form.ckbDetail->isEnabled());
    EXPECT_TRUE(form.ckbDetail->ReadOnly());
    EXPECT_FALSE(form.ckbOld->isEnabled());
    EXPECT_TRUE(form.ckbOld->ReadOnly());
    EXPECT_FALSE(form.rbAll->isEnabled());
    EXPECT_TRUE(form.rbAll->ReadOnly());
    EXPECT_FALSE(form.ckbPlain->isEnabled());
    EXPECT_FALSE(form.edtDate->isEnabled());
    // A disabled widget paints with the Disabled colour group, so the readable text colour has to
    // be set in that group; the active colours would have no effect here.
    EXPECT_EQ(form.edtDate->palette().color(QPalette::Disabled, QPalette::Text), windowText);
    EXPECT_EQ(form.edtDate->palette().color(QPalette::Disabled, QPalette::Base), view);
    EXPECT_FALSE(form.edtAmount->isEnabled());
    EXPECT_TRUE(form.edtAmount->isReadOnly());
    // The v3 amount field keeps its disabled text colour as a property of its own, so that is read
    // in place of the palette.
    EXPECT_EQ(form.edtAmount->DisabledTextColor(), windowText);
    EXPECT_FALSE(form.edtOldAmount->isEnabled());
    EXPECT_FALSE(form.cbFund->isEnabled());
    EXPECT_TRUE(form.cbDept->ReadOnly());
    EXPECT_TRUE(form.incAccount->isReadOnly());
    EXPECT_TRUE(form.memNotes->isReadOnly());
    EXPECT_FALSE(form.rtfMemo->isEnabled());
    EXPECT_FALSE(form.rgSummary->Enabled());
    // Switching the group also reaches the buttons inside it, not just the group's own state.
    EXPECT_TRUE(form.rgSummary->Buttons()[1]->ReadOnly());
    EXPECT_FALSE(form.cxStatus->isEnabled());
    EXPECT_EQ(form.cxBank->palette().color(QPalette::Disabled, QPalette::Text), windowText);
    // View mode maps to the grid's entry mode 2, and edit mode to entry mode 1.
    EXPECT_EQ(form.grid->EntryMode(), 2);
    EXPECT_TRUE(form.btnSave->isEnabled()) << "buttons have their own switch";
    EXPECT_FALSE(qortest::saveScreenshot(form, "EditModeFormView").empty());

    // The way back must undo both halves, the enabled state and the read-only flag; a control with
    // just one of them reset would still refuse input.
    mode.SwitchControls(&form, true);
    EXPECT_FALSE(form.edtPayer->isReadOnly());
    EXPECT_EQ(form.edtPayer->palette().color(QPalette::Base), ColorFromName("clWindow"));
    EXPECT_FALSE(form.ckbDetail->ReadOnly());
    EXPECT_TRUE(form.ckbOld->isEnabled());
    EXPECT_TRUE(form.rbAll->isEnabled());
    EXPECT_TRUE(form.edtDate->isEnabled());
    EXPECT_TRUE(form.edtAmount->isEnabled());
    EXPECT_FALSE(form.edtAmount->isReadOnly());
    EXPECT_TRUE(form.cbFund->isEnabled());
    EXPECT_FALSE(form.cbDept->ReadOnly());
    EXPECT_TRUE(form.rgSummary->Enabled());
    EXPECT_TRUE(form.cxStatus->isEnabled());
    EXPECT_EQ(form.grid->EntryMode(), 1);
    // The text from fill() has gone through both switches unchanged.
    EXPECT_EQ(form.edtPayer->text(), "Jane Doe") << "switching keeps the data";
    EXPECT_FALSE(qortest::saveScreenshot(form, "EditModeFormEdit").empty());
}

TEST_F(EditModeTest, VisibleOnlySkipsHiddenControlsWithTheirChildren)
{
    // Only the box is hidden; the payer field inside it has not been hidden itself and must be
    // passed over because of its parent.
    form.findChild<QGroupBox*>("gbReceipt")->hide();
    // The third argument limits the switch to visible controls. The notes lie outside the box, so
    // they still become read-only.
    mode.SwitchControls(&form, false, true);
    EXPECT_FALSE(form.edtPayer->isReadOnly());
    EXPECT_TRUE(form.memNotes->isReadOnly());
}

TEST_F(EditModeTest, BlankingEmptiesEveryDataControl)
{
    mode.BlankControls(&form);
    EXPECT_EQ(form.edtPayer->text(), "");
    EXPECT_EQ(form.edtAmount->text(), "") << "no formatted zero until the focus leaves";
    EXPECT_EQ(form.edtOldAmount->text(), "");
    EXPECT_EQ(form.edtDate->text(), "");
    // A blank combo shows an empty text, although its list still holds the three funds.
    EXPECT_EQ(form.cbFund->currentText(), "");
    EXPECT_EQ(form.incAccount->Text(), "");
    EXPECT_EQ(form.incAccount->ItemIndex(), -1);
    EXPECT_EQ(form.memNotes->toPlainText(), "");
    EXPECT_FALSE(form.ckbDetail->isChecked());
    EXPECT_FALSE(form.ckbOld->isChecked());
    EXPECT_FALSE(form.rbAll->isChecked());
    EXPECT_FALSE(form.ckbPlain->isChecked());
    // Blank means no choice at all, so the index is -1 and not the first entry.
    EXPECT_EQ(form.rgSummary->ItemIndex(), -1);
    EXPECT_EQ(form.cxBank->currentIndex(), -1);
    EXPECT_EQ(form.cxBank->Tag(), 0);
    EXPECT_EQ(form.grid->RowCount(), 1) << "an empty grid gets its first row";
    // A second run shows that blanking does not add a row each time: the first call took the grid
    // from 0 rows to 1, and this one leaves it at 1.
    mode.BlankControls(&form);
    EXPECT_EQ(form.grid->RowCount(), 1) << "a grid with rows is left alone";
}

TEST_F(EditModeTest, SwitchButtonsReachesPushButtonsAndRadioGroups)
{
    // Radio groups follow the button switch as well as the mode switch, while plain edits do not
    // react to it.
    mode.SwitchButtons(&form, false);
    EXPECT_FALSE(form.btnSave->isEnabled());
    EXPECT_FALSE(form.rgSummary->Enabled());
    EXPECT_FALSE(form.edtPayer->isReadOnly());
    mode.SwitchButtons(&form, true);
    EXPECT_TRUE(form.btnSave->isEnabled());
}

// A grid view stand-in: a QTableView that keeps its edit options.
class EditModeTableStandIn : public QTableView, public IQorEditOptionsView {
public:
    // Returns a copy, so changing the result has no effect on the view; new options have to come
    // in through SetEditOptions.
    TQorGridEditOptions EditOptions() const override { return options; }
    void SetEditOptions(const TQorGridEditOptions& o) override
    {
        // The options are kept and also carried over to the Qt view, so the test can check both
        // what was asked for and how the view behaves.
        options = o;
        setEditTriggers(o.editing ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
        // Without cell selection a click selects the whole row.
        setSelectionBehavior(o.cellSelect ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    }
    TQorGridEditOptions options;
};

TEST(EditModeGridViewTest, SwitchGridViewSetsTheEditOptions)
{
    EditModeTableStandIn view;
    // The view does not take ownership of the model, so it lives on the stack for the length of
    // the test.
    QStandardItemModel model(2, 2);
    view.setModel(&model);
    TQorSetControlEditMode mode;
    // With the first flag off the result is ViewOnly even though the other two are on: they count
    // only while editing is allowed.
    mode.SwitchGridView(view, false, true, true);
    EXPECT_EQ(view.options, TQorGridEditOptions::ViewOnly());
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
    // With the flags true, false, true the view can edit and delete but not append or insert; the
    // new item row is visible all the same.
    mode.SwitchGridView(view, true, false, true);
    EXPECT_TRUE(view.options.editing);
    EXPECT_TRUE(view.options.alwaysShowEditor);
    EXPECT_TRUE(view.options.newItemRowVisible);
    EXPECT_FALSE(view.options.appending);
    EXPECT_FALSE(view.options.inserting);
    EXPECT_TRUE(view.options.deleting);
    EXPECT_EQ(view.options.showEditButtons, TQorShowEditButtons::ForFocusedRecord);
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectItems);
}

TEST_F(EditModeTest, ContentsRestoreIntoAFreshCopy)
{
    qor::StringList lines;
    // The lines come from the filled form, so each expected value below goes back to fill().
    TQorGetScreenContents::CollectScreenContents(lines, &form);
    EXPECT_EQ(lines.value("CKBDETAIL"), "TRUE");
    EXPECT_EQ(lines.value("EDTPAYER"), "Jane Doe");
    // A radio group is saved by its index and not by its caption: 1 stands for Detail.
    EXPECT_EQ(lines.value("RGSUMMARY"), "1");
    // Each selected item is followed by a comma, the last one too, so two selected items give two
    // commas.
    EXPECT_EQ(lines.value("LBFUNDS"), "General,Sewer,");
    EXPECT_EQ(lines.value("EDTAMOUNT"), "$125.00");
    // Searching for the whole line also proves its form: there are no spaces around the equals
    // sign, and the combo is saved by its text.
    EXPECT_GE(lines.indexOf("CBFUND=Water"), 0) << "lines are exactly NAME=value";
    EXPECT_LT(lines.indexOfName("MEMNOTES"), 0) << "memos are not screen contents";

    // The copy is not filled, so whatever it holds after restoring must come from the lines.
    EditModeForm copy;
    TQorSetScreenContents::RestoreScreenContents(lines, &copy);
    qor::StringList again;
    TQorGetScreenContents::CollectScreenContents(again, &copy);
    // Collecting from the copy has to give the same text, which compares all the saved controls at
    // once. The two checks after it look at the controls directly, without relying on the
    // collecting code.
    EXPECT_EQ(again.text(), lines.text());
    EXPECT_TRUE(copy.ckbDetail->isChecked());
    EXPECT_EQ(copy.cbFund->currentIndex(), 1);

    // A key that is missing reads as empty: the check box unchecks.
    qor::StringList without = lines;
    without.remove(without.indexOfName("CKBDETAIL"));
    without.setValue("RGSUMMARY", "x");
    // The same form is used again while its box is checked and its radio index is 1, so the
    // results show that a missing or unreadable line overwrites the old state and does not leave
    // it alone.
    TQorSetScreenContents::RestoreScreenContents(without, &copy);
    EXPECT_FALSE(copy.ckbDetail->isChecked());
    EXPECT_EQ(copy.rgSummary->ItemIndex(), 0) << "an unreadable index reads as 0";
}

}  // namespace
