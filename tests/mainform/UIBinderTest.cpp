/*
 * Checks how a binder ties a frame's child widgets to the properties of a payment model: object
 * names are reduced to keys, and values travel from the model to the controls and back. A fixture
 * supplies the payment, its rules, a frame of named controls and a presenter that answers dialogs
 * from a queue. Values reach the controls on a refresh and return on a pull, page switch or loss
 * of focus. Focus tests need an active window, and answers are queued before the event that opens
 * a dialog. The last test works through a binding manager.
 */
#include "QorUIBinder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QORCalendarEdit.h"
#include "QORComboBox.h"
#include "QorBindingManager.h"
#include "QorConversions.h"
#include "QorCxComboBox.h"
#include "QorCxRadioGroup.h"
#include "QorDialogs.h"
#include "QorRadioGroup.h"
#include "QorScriptedDialogPresenter.h"
#include "QorStrHolder.h"
#include "QorUIFrame.h"
#include "RulesTestModel.h"
#include "TestSupport.h"

namespace {

// A payment frame as its .ui would build it, in this child order: the
// names are the ones the binding rules are about.
class TBinderTestFrame : public TQORUIFrame {
public:
    // Creation order is part of the test data. lblAmount, edtAmount and cbAmount all reduce to the
    // key "amount", and edt1Amount and edt_Amount both reduce to the empty key, so moving one past
    // another can change which control ControlOf returns.
    TBinderTestFrame()
    {
        setObjectName("framePayment");
        auto* outer = new QVBoxLayout(this);
        auto* top = new QWidget(this);
        top->setObjectName("pnlTop");
        auto* form = new QFormLayout(top);
        lblAmount = new QLabel("Amount:", top);
        lblAmount->setObjectName("lblAmount");
        edtAmount = new QLineEdit(top);
        edtAmount->setObjectName("edtAmount");
        form->addRow(lblAmount, edtAmount);
        cbAmount = new QComboBox(top);
        cbAmount->setObjectName("cbAmount");
        form->addRow("Amount (second):", cbAmount);
        edtPayerName = new QLineEdit(top);
        edtPayerName->setObjectName("edtPayerName");
        form->addRow("Payer:", edtPayerName);
        grpAddress = new QGroupBox("Address", top);
        grpAddress->setObjectName("grpAddress");
        auto* groupLayout = new QFormLayout(grpAddress);
        edtAddress_City = new QLineEdit(grpAddress);
        edtAddress_City->setObjectName("edtAddress_City");
        groupLayout->addRow("City:", edtAddress_City);
        form->addRow(grpAddress);
        cbKind = new TQORComboBox(top);
        cbKind->setObjectName("cbKind");
        form->addRow("Kind:", cbKind);
        chkActive = new QCheckBox("Active", top);
        chkActive->setObjectName("chkActive");
        form->addRow(chkActive);
        calPaymentDate = new TQORCalendarEdit(top);
        calPaymentDate->setObjectName("calPaymentDate");
        form->addRow("Paid on:", calPaymentDate);
        edt1Amount = new QLineEdit(top);
        edt1Amount->setObjectName("edt1Amount");
        form->addRow("Other:", edt1Amount);
        edt_Amount = new QLineEdit(top);
        edt_Amount->setObjectName("edt_Amount");
        form->addRow("Another:", edt_Amount);
        outer->addWidget(top);
        pgcMain = new TQorPageControl(this);
        pgcMain->setObjectName("pgcMain");
        // Both pages start without a parent and are handed over by addTab below. The first one
        // added is the current page, which is why spnCount is mapped at the start and memNotes is
        // not.
        auto* tabMain = new QWidget;
        tabMain->setObjectName("tabMain");
        spnCount = new QSpinBox(tabMain);
        spnCount->setObjectName("spnCount");
        spnCount->setRange(-1000, 1000);
        new QVBoxLayout(tabMain);
        tabMain->layout()->addWidget(spnCount);
        auto* tabNotes = new QWidget;
        tabNotes->setObjectName("tabNotes");
        memNotes = new QPlainTextEdit(tabNotes);
        memNotes->setObjectName("memNotes");
        new QVBoxLayout(tabNotes);
        tabNotes->layout()->addWidget(memNotes);
        pgcMain->addTab(tabMain, "Main");
        pgcMain->addTab(tabNotes, "Notes");
        outer->addWidget(pgcMain);
        lvwLines = new QTreeWidget(this);
        lvwLines->setObjectName("lvwLines");
        lvwLines->setColumnCount(2);
        lvwLines->setHeaderLabels({"Memo", "Amount"});
        outer->addWidget(lvwLines);
        // The column map is found by name: "map" followed by the name of the list. Its strings run
        // parallel to the columns, so column 0 shows Memo and column 1 shows Amount; the header
        // labels are mere display text.
        auto* map = new TQorStringHolder(this);
        map->setObjectName("maplvwLines");
        map->Strings().add("Memo");
        map->Strings().add("Amount");
        resize(360, 520);
    }

    QLabel* lblAmount;
    QLineEdit* edtAmount;
    QComboBox* cbAmount;
    QLineEdit* edtPayerName;
    QGroupBox* grpAddress;
    QLineEdit* edtAddress_City;
    TQORComboBox* cbKind;
    QCheckBox* chkActive;
    TQORCalendarEdit* calPaymentDate;
    QLineEdit* edt1Amount;
    QLineEdit* edt_Amount;
    TQorPageControl* pgcMain;
    QSpinBox* spnCount;
    QPlainTextEdit* memNotes;
    QTreeWidget* lvwLines;
};

class UIBinderTest : public ::testing::Test {
protected:
    // Sets the values the tests count on, such as Kind 2, which the combo shows as "Check", and
    // Count 7. PaymentDate is a plain day number, hence the days() call.
    UIBinderTest() : scope_(presenter_), rules_(&payment_)
    {
        payment_.Amount = 5;
        payment_.PayerName = "Smith";
        payment_.Kind = 2;
        payment_.Active = true;
        payment_.PaymentDate = qor::DateTime::fromDate(2024, 3, 15).days();
        payment_.Count = 7;
        payment_.Notes = "first";
        payment_.Address.City = "Salem";
    }

    // Binds first and refreshes second, so that the refresh already finds the frame among the
    // listeners. Afterwards the controls carry the payment's values, and tests may read them at
    // once.
    void bind()
    {
        frame_.Binder().BindRules(&rules_);
        rules_.ChangePublisher().RefreshAll();
    }
    // Focus changes reach the controls reliably only in an active window, so tests that press Tab
    // call this first. It returns void because the ASSERT macros need that.
    void showActive()
    {
        frame_.show();
        frame_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
    }

    // Declaration order matters here. The scope takes the presenter and the rules take the
    // payment's address, so each must come after what it refers to; the frame is last and is
    // therefore destroyed first, while the rules it may be bound to still exist.
    TQorScriptedDialogPresenter presenter_;
    TScopedDialogPresenter scope_;
    TRulesTestPayment payment_;
    TRulesTestRules rules_;
    TBinderTestFrame frame_;
};

TEST_F(UIBinderTest, ControlKeysFollowTheNamingRule)
{
    const struct {
        const char* name;
        const char* key;
    } cases[] = {{"edtAmount", "amount"},
                 {"cbCrdeptid", "crdeptid"},
                 {"edtPaymentDate", "paymentdate"},
                 {"lblname", "lblname"},
                 {"edt1Amount", ""},
                 {"edt_Amount", ""},
                 {"Amount", "amount"},
                 {"", ""},
                 {"edtAddress_City", "address_city"}};
    // Leading small letters are dropped and the rest is put in small letters: "edtAmount" gives
    // "amount". With no capital at all the whole name is the key, as with "lblname". A digit or
    // underscore right after the prefix gives an empty key, while a later underscore stays, as in
    // "address_city".
    for (const auto& c : cases) EXPECT_EQ(TQORUIBinder::ControlKey(c.name), c.key) << c.name;
}

TEST_F(UIBinderTest, MapsInChildOrderWithTheFirstWindowedControlKeepingItsKey)
{
    // No rules are bound in this test: names and parentage alone are enough to build the map.
    // Lookups ignore case, as "AMOUNT" shows.
    TQORUIBinder& binder = frame_.Binder();
    EXPECT_EQ(binder.ControlOf("amount"), frame_.edtAmount);  // label replaced, combo ignored
    EXPECT_EQ(binder.ControlOf("AMOUNT"), frame_.edtAmount);
    EXPECT_EQ(binder.ControlOf(""), frame_.edt1Amount);  // edt_Amount comes later
    EXPECT_EQ(binder.ControlOf("address_city"), frame_.edtAddress_City);
    EXPECT_EQ(binder.ControlOf("count"), frame_.spnCount);
    EXPECT_EQ(binder.ControlOf("notes"), nullptr);  // inactive page
    EXPECT_EQ(binder.ControlOf("lines"), frame_.lvwLines);
}

TEST_F(UIBinderTest, ShowsAndPullsValues)
{
    bind();
    EXPECT_EQ(frame_.edtPayerName->text(), "Smith");
    EXPECT_EQ(frame_.edtAddress_City->text(), "Salem");
    // Leaving NULL out shifts the items against the enum values: Kind 2 is the second item,
    // "Check", and item 2 is "Money Order".
    EXPECT_EQ(frame_.cbKind->count(), 3);  // NULL left out
    EXPECT_EQ(frame_.cbKind->itemText(2).toStdString(), "Money Order");
    EXPECT_EQ(frame_.cbKind->currentText(), "Check");
    EXPECT_TRUE(frame_.chkActive->isChecked());
    EXPECT_EQ(frame_.calPaymentDate->text(), "3/15/2024");
    EXPECT_EQ(frame_.spnCount->value(), 7);
    EXPECT_TRUE(frame_.edt1Amount->text().isEmpty());  // empty key: no transfer
    // The frame sets no limit itself, so the 10 arrives with the binding, along with the value.
    EXPECT_EQ(frame_.edtPayerName->maxLength(), 10);

    frame_.edtPayerName->setText("Jones");
    frame_.edtAddress_City->setText("Bend");
    // Each control is changed from code and no focus moves, so the payment gets the new values
    // from the pull below.
    frame_.cbKind->setCurrentIndex(-1);  // nothing chosen: "NULL"
    frame_.chkActive->setChecked(false);
    frame_.calPaymentDate->setText("4/1/2024");
    frame_.spnCount->setValue(9);
    frame_.edtAmount->setText("");  // empty text of a number: 0
    frame_.PullValues();
    EXPECT_EQ(payment_.PayerName, "Jones");
    EXPECT_EQ(payment_.Address.City, "Bend");
    EXPECT_EQ(payment_.Kind, 0);
    EXPECT_FALSE(payment_.Active);
    EXPECT_EQ(payment_.PaymentDate, qor::DateTime::fromDate(2024, 4, 1).days());
    EXPECT_EQ(payment_.Count, 9);
    EXPECT_EQ(payment_.Amount, 0);
    // A publisher still held after the pull would keep later changes from reaching the controls.
    EXPECT_FALSE(rules_.ChangePublisher().Held());
}

TEST_F(UIBinderTest, ALabelShowsAnAmountAsCurrencyTextWhileAnEditKeepsItsExactForm)
{
    const struct {
        double amount;
        const char* edit;
    } cases[] = {{1234.5, "1234.5000"}, {0, "0.0000"}, {-12.3456, "-12.3456"}};
    bind();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        payment_.Amount = c.amount;
        // This second frame holds nothing but a label. In frame_ the edit takes the key "amount"
        // away from lblAmount, whereas here the label keeps it, so one refresh shows the same
        // amount in both forms.
        TQORUIFrame display;
        auto* label = new QLabel(&display);
        label->setObjectName("lblAmount");
        display.Binder().BindRules(&rules_);
        rules_.ChangePublisher().RefreshAll();
        // Display-only: the amount as the clerk reads money.
        EXPECT_EQ(label->text().toStdString(), CurrToDisplay(qor::Money::fromDouble(c.amount)));
        // Read back: every decimal kept, so nothing is rounded away.
        EXPECT_EQ(frame_.edtAmount->text().toStdString(), c.edit);
        // The edit carries four decimals, so -12.3456 goes out as text and comes back as the same
        // number. The currency text of the label plays no part in the pull.
        frame_.PullValues();
        EXPECT_DOUBLE_EQ(payment_.Amount, c.amount);
        // The display frame dies at the end of each pass while the rules live on, so it is unbound
        // first; the next refresh must not reach a destroyed frame.
        display.Binder().BindRules(nullptr);
    }
}

TEST_F(UIBinderTest, ACalendarWithTagMinus999ReadsUnreadableTextAsTheNullDate)
{
    bind();
    TQORUIBinder& binder = frame_.Binder();
    // ControlValue is called directly with the property's description, so the test sees the
    // converted value itself and not what a write to the payment makes of it.
    const TPropInfo* prop = payment_.PublishedProperties().Find("PaymentDate");
    frame_.calPaymentDate->setText("not a date");
    EXPECT_EQ(binder.ControlValue(frame_.calPaymentDate, prop).toDouble(), 0.0);
    // The tag changes the result for unreadable text from 0 to the null date. The readable date
    // below still gives its own day number with the tag in place.
    frame_.calPaymentDate->setProperty("Tag", -999);
    EXPECT_EQ(binder.ControlValue(frame_.calPaymentDate, prop).toDouble(), -657434.0);
    frame_.calPaymentDate->setText("3/15/2024");
    EXPECT_EQ(binder.ControlValue(frame_.calPaymentDate, prop).toDouble(), qor::DateTime::fromDate(2024, 3, 15).days());
}

TEST_F(UIBinderTest, AWriteFailingDuringPullReleasesThePublisher)
{
    bind();
    frame_.cbKind->setCurrentIndex(-1);
    frame_.cbKind->setEditable(true);
    frame_.cbKind->setEditText("x");
    // Swaps the key behind the first item. Kind is a number, so choosing that item makes the pull
    // fail while it converts "zz".
    frame_.cbKind->KeyValues().set(0, "zz");
    frame_.cbKind->setCurrentIndex(0);  // a key that is no number
    // A matched hold and release leaves the publisher free before the pull, so the Held() check at
    // the end speaks for the pull alone.
    rules_.ChangePublisher().HoldUpdates();
    rules_.ChangePublisher().ReleaseUpdates();
    EXPECT_THROW(frame_.PullValues(), qor::Exception);
    EXPECT_FALSE(rules_.ChangePublisher().Held());
}

TEST_F(UIBinderTest, ARefusedValueIsReportedOnceAtItsControlWhichShowsTheOldValue)
{
    bind();
    showActive();
    // Taken before the edit is changed: after the refusal the control must show this text again,
    // not "-5".
    const QString shown = frame_.edtAmount->text();
    frame_.edtAmount->setFocus();
    frame_.edtAmount->setText("-5");
    // The answer has to be waiting before Tab is pressed, because the message opens while the loss
    // of focus is being handled.
    presenter_.QueueAnswer(mrOk);
    QTest::keyClick(frame_.edtAmount, Qt::Key_Tab);
    // Runs events still pending after the key press, so that the checks below see the final focus
    // and text.
    QApplication::processEvents();
    EXPECT_EQ(payment_.Amount, 5);
    ASSERT_EQ(presenter_.Messages.size(), 1u);
    EXPECT_EQ(presenter_.Messages[0].Text, "The amount may not be negative.");
    EXPECT_EQ(presenter_.Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(frame_.edtAmount->hasFocus());
    EXPECT_EQ(frame_.edtAmount->text(), shown);
    qortest::saveScreenshot(frame_, "BinderErrorFocus");

    // A warning the user confirms is written and the focus moves on.
    frame_.edtAmount->setText("1500");
    presenter_.QueueAnswer(mrYes);
    QTest::keyClick(frame_.edtAmount, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(payment_.Amount, 1500);
    // The count runs over the whole test: one message for the refused -5 and one for the warning
    // about 1500.
    EXPECT_EQ(presenter_.Messages.size(), 2u);
    EXPECT_FALSE(frame_.edtAmount->hasFocus());
}

TEST_F(UIBinderTest, AValidateGroupIsPushedOnceWhenTheFocusLeavesIt)
{
    bind();
    // An entry reads key=group number. Both keys carry 1, so the payer name and the city form one
    // group that is validated and written together.
    frame_.Binder().ValidateGroups().add("payername=1");
    frame_.Binder().ValidateGroups().add("address_city=1");
    showActive();
    frame_.edtPayerName->setFocus();
    frame_.edtPayerName->setText("Brown");
    // Fixes the tab order so that the first Tab stays inside the group and the second one leaves
    // it for cbKind, which belongs to no group.
    QWidget::setTabOrder(frame_.edtPayerName, frame_.edtAddress_City);
    QWidget::setTabOrder(frame_.edtAddress_City, frame_.cbKind);
    QTest::keyClick(frame_.edtPayerName, Qt::Key_Tab);
    ASSERT_TRUE(frame_.edtAddress_City->hasFocus());
    EXPECT_TRUE(rules_.Groups.empty());
    frame_.edtAddress_City->setText("Eugene");
    QTest::keyClick(frame_.edtAddress_City, Qt::Key_Tab);
    ASSERT_EQ(rules_.Groups.size(), 1u);
    // The rules receive the group as a single text, one key=value line per member, each ended by
    // CR LF. A second entry in Groups would mean the group had been pushed more than once.
    EXPECT_EQ(rules_.Groups[0], "payername=Brown\r\naddress_city=Eugene\r\n");
    EXPECT_EQ(payment_.PayerName, "Brown");
    EXPECT_EQ(payment_.Address.City, "Eugene");
}

TEST_F(UIBinderTest, AnInactivePageIsMappedWhenItIsSwitchedTo)
{
    bind();
    // The value is set without giving the control focus, so no loss of focus can write it.
    // Switching pages must push the old page before its controls leave the map, or the 11 would be
    // lost.
    frame_.spnCount->setValue(11);
    frame_.pgcMain->setCurrentIndex(1);
    EXPECT_EQ(payment_.Count, 11);  // the old page was pushed
    EXPECT_EQ(frame_.Binder().ControlOf("count"), nullptr);
    EXPECT_EQ(frame_.Binder().ControlOf("notes"), frame_.memNotes);
    EXPECT_EQ(frame_.memNotes->toPlainText(), "first");
}

TEST_F(UIBinderTest, MetadataFollowsTheModelsReadOnlyStateAndLocks)
{
    // A lock entry reads property=reason. It is added before binding, so the first refresh makes
    // the edit read-only and shows the reason as its tool tip.
    payment_.LockedProperties().add("PayerName=Posted receipts keep their payer.");
    bind();
    EXPECT_TRUE(frame_.edtPayerName->isReadOnly());
    EXPECT_EQ(frame_.edtPayerName->toolTip(), "Posted receipts keep their payer.");
    EXPECT_FALSE(frame_.edtAmount->isReadOnly());
    // The new state reaches the controls with the refresh that follows. An edit turns read-only
    // and its text can still be selected; a check box has no such mode and is disabled instead.
    payment_.MarkReadOnly(true);
    rules_.ChangePublisher().RefreshAll();
    EXPECT_TRUE(frame_.edtAmount->isReadOnly());
    EXPECT_FALSE(frame_.chkActive->isEnabled());
}

TEST_F(UIBinderTest, ListViewsAreFilledThroughTheirColumnMap)
{
    for (int i = 0; i < 3; ++i) {
        auto* line = static_cast<TRulesTestLine*>(payment_.Lines.AddModel());
        line->Memo = "line " + std::to_string(i);
        line->Amount = i;
    }
    bind();
    TQORUIBinder& binder = frame_.Binder();
    binder.MapControl(frame_.lvwLines);
    binder.FillListView(frame_.lvwLines, &payment_.Lines, -1);
    ASSERT_EQ(frame_.lvwLines->topLevelItemCount(), 3);
    EXPECT_EQ(frame_.lvwLines->topLevelItem(1)->text(0), "line 1");
    static_cast<TRulesTestLine*>(payment_.Lines.ModelAt(0))->Memo = "changed 0";
    static_cast<TRulesTestLine*>(payment_.Lines.ModelAt(2))->Memo = "changed 2";
    binder.FillListView(frame_.lvwLines, &payment_.Lines, 2);
    EXPECT_EQ(frame_.lvwLines->topLevelItem(0)->text(0), "line 0");
    EXPECT_EQ(frame_.lvwLines->topLevelItem(2)->text(0), "changed 2");
    binder.FillListView(frame_.lvwLines, &payment_.Lines, -1);
    EXPECT_EQ(frame_.lvwLines->topLevelItem(0)->text(0), "changed 0");
}

TEST_F(UIBinderTest, EditorCombosAndSpinEditsFollowTheirRules)
{
    TQORUIFrame owner;
    auto* cbCount = new TcxComboBox(&owner);
    cbCount->setObjectName("cbxCount");
    auto* fltCount = new QDoubleSpinBox(&owner);
    fltCount->setObjectName("fltCount");
    // A binder of its own is built on the frame, apart from the one the frame supplies. Both
    // controls reduce to the key "count", and the combo, created first, holds it.
    TQORUIBinder binder(&owner);
    binder.BindRules(&rules_);
    // The editor combo's init-popup handler must be there.
    EXPECT_THROW(binder.ShowValues(nullptr, nullptr), qor::EAssertionFailed);
    int seen = 0;
    // The value is lent to the handler through Tag: during the call it reads 7, the payment's
    // Count, and afterwards it is back at 0.
    cbCount->OnInitPopup = [&](TcxComboBox& combo) { seen = combo.Tag(); };
    binder.ShowValues(nullptr, nullptr);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(cbCount->Tag(), 0);
    // A floating-point spin edit is refused.
    binder.UnmapControl(cbCount);
    // The spin edit can take the key "count" only after the combo has been unmapped above.
    binder.MapControl(fltCount);
    // Caught by hand because the text of the assertion is compared too; ADD_FAILURE covers the
    // case where nothing is thrown.
    try {
        binder.ShowValues(nullptr, nullptr);
        ADD_FAILURE() << "no assertion";
    } catch (const qor::EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "binding to integer valuetype spins on Wednesdays only");
    }
}

// Radio groups bind as one control: the chosen item's value, matched
// without case and blanks; nothing chosen pushes nothing and pulls empty.
TEST_F(UIBinderTest, RadioGroupsShowAndReadTheChosenItemsValue)
{
    TQORUIFrame owner;
    auto* layout = new QVBoxLayout(&owner);
    auto* rgPayerName = new TcxRadioGroup(&owner);
    rgPayerName->setObjectName("rgPayerName");
    rgPayerName->setTitle("Payer");
    // The caption and the bound value are separate. The value differs from the payment's "Smith"
    // in case and blanks, yet must still match it.
    rgPayerName->AddItem("Smith and Sons", QStringLiteral(" SMITH "));
    rgPayerName->AddItem("Jones Hardware", QStringLiteral("Jones"));
    layout->addWidget(rgPayerName);
    auto* rdgKind = new TQorRadioGroup(&owner);
    rdgKind->setObjectName("rdgKind");
    rdgKind->SetCaption("Kind");
    rdgKind->SetItems({"Cash", "Check", "Money order"});
    // Values run parallel to the items and name the enum's members, so item 1 stands for Kind 2
    // and item 2 for Kind 3.
    rdgKind->SetValues({"pkCash", "pkcheck ", "pkMoney_Order"});
    rdgKind->setMinimumSize(200, 90);
    layout->addWidget(rdgKind);
    auto* btnOk = new QPushButton("OK", &owner);
    btnOk->setObjectName("btnOk");
    layout->addWidget(btnOk);
    owner.resize(260, 230);
    TQORUIBinder binder(&owner);
    // The groups themselves are mapped, not walked.
    EXPECT_EQ(binder.ControlOf("payername"), rgPayerName);
    EXPECT_EQ(binder.ControlOf("kind"), rdgKind);
    EXPECT_EQ(binder.ControlOf(""), nullptr);

    binder.BindRules(&rules_);
    binder.ShowValues(nullptr, nullptr);
    EXPECT_EQ(rgPayerName->ItemIndex(), 0);  // " SMITH " matches Smith
    EXPECT_EQ(rdgKind->ItemIndex(), 1);      // "pkcheck " matches pkCheck
    qortest::saveScreenshot(owner, "BinderRadioGroups");

    payment_.PayerName = "Brown";  // no item carries it: none chosen
    binder.ShowValues(nullptr, nullptr);
    EXPECT_EQ(rgPayerName->ItemIndex(), -1);
    const TPropInfo* payer = payment_.PublishedProperties().Find("PayerName");
    // An invalid variant means "nothing chosen", which is different from an empty string. The
    // focus path and the pull treat it differently, as the steps below show.
    EXPECT_FALSE(binder.ControlValue(rgPayerName, payer).isValid());

    // Leaving the group with nothing chosen writes nothing.
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    // The focus has to be inside the group first; otherwise moving it to the OK button would not
    // count as leaving the group.
    rgPayerName->Button(1)->setFocus();
    rgPayerName->SetItemIndex(-1);
    btnOk->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(payment_.PayerName, "Brown");
    // Chosen, it is checked and written when the focus leaves the group.
    rgPayerName->Button(1)->setFocus();
    rgPayerName->SetItemIndex(1);
    QTest::mouseClick(btnOk, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(payment_.PayerName, "Jones");
    // One check in all: leaving the group earlier with nothing chosen wrote nothing and ran no
    // check either.
    EXPECT_EQ(rules_.Checks, 1);

    rdgKind->SetItemIndex(2);
    rgPayerName->SetItemIndex(-1);
    binder.PullValues();
    EXPECT_EQ(payment_.Kind, 3);
    EXPECT_EQ(payment_.PayerName, "");  // nothing chosen pulls the empty value
}

TEST_F(UIBinderTest, TheBindingManagerBindsValidatesAndStopsAtTheFirstRefusal)
{
    TQORBindingManager manager;
    // The frame is attached before the rules, and attaching the rules then binds them to it, as
    // BoundRules confirms.
    manager.AttachUI(&frame_);
    EXPECT_EQ(manager.UIs().size(), 1u);
    EXPECT_TRUE(manager.AttachRules(&rules_));
    EXPECT_EQ(frame_.BoundRules(), &rules_);
    manager.RefreshUIs();
    EXPECT_EQ(frame_.edtPayerName->text(), "Smith");

    // Rules whose creation messages the user refuses are not attached.
    TRulesTestPayment other;
    TRulesTestRules refused(&other);
    // The message is in the list before the rules are attached. AttachRules shows it, returns
    // false and leaves the manager with the one set it already had.
    refused.ErrorList().add("payername=Cannot open this payment.");
    presenter_.QueueAnswer(mrOk);
    EXPECT_FALSE(manager.AttachRules(&refused));
    EXPECT_EQ(manager.Rules().size(), 1u);

    // Clean: true. An error the frame places stops the save.
    EXPECT_TRUE(manager.ValidateAll());
    frame_.edtPayerName->setText("");
    // Carries the emptied payer name into the payment; validation looks at the model, so without
    // the pull it would still find "Smith".
    manager.PullControlValues();
    EXPECT_THROW(manager.ValidateAll(), EQorSimpleOrDetailException);
    // Clears what the failed validation left, so that the single entry below is the one reported.
    // Its part before the equals sign names the control, and the user sees the rest.
    rules_.ErrorList().clear();
    rules_.ErrorList().add("payername=The payer name is required.");
    presenter_.QueueAnswer(mrOk);
    EXPECT_FALSE(manager.ValidateAll(true));
    EXPECT_EQ(presenter_.Messages.back().Text, "The payer name is required.");

    manager.DetachUI(&frame_);
    EXPECT_EQ(frame_.BoundRules(), nullptr);
    EXPECT_TRUE(manager.UIs().empty());
}

}  // namespace
