// The incremental combo as a real widget: keys, button and list, the focus
// veto of its validation, the fill timer, and pictures of a small form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "IncCombo.h"
#include "MiddleButtonPaste.h"
#include "OtherWindows.h"
#include "QorApplicationExceptions.h"
#include "QorBeep.h"
#include "QorComboList.h"
#include "QorExceptions.h"
#include "QorScriptedDialogPresenter.h"
#include "TestSupport.h"

namespace {

// The form with the list window painted where it opened, for the pictures.
void incComboTestSaveFormWithList(QWidget& form, TIncCombo& combo, const std::string& name)
{
    // The form is grabbed before anything else is worked out, so the combo's own drawing sits in
    // this picture and the list, a window of its own that a grab of the form does not include, is
    // laid over it below.
    QPixmap formPicture = form.grab();
    // Everything is measured in screen coordinates, the one system the form and the separate list
    // window share; both are turned back into picture coordinates by taking off the corner of the
    // whole area.
    QRect area(form.mapToGlobal(QPoint(0, 0)), formPicture.size());
    const bool withList = combo.ListVisible();
    QRect listArea;
    if (withList) {
        listArea = QRect(combo.ListWindow()->pos(), combo.ListWindow()->size());
        // A form at (100,100) of 360x200 and a list at (150,250) of 200x150 unite to (100,100)
        // with 360x300, so the form is drawn at (0,0) and the list at (50,150). A list reaching
        // left of or above the form moves the corner, and the form is then drawn further in.
        area = area.united(listArea);
    }
    QPixmap picture(area.size());
    // The area around the two windows belongs to neither picture, and a new pixmap starts with
    // undefined content, so it is filled before anything is drawn.
    picture.fill(form.palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.drawPixmap(form.mapToGlobal(QPoint(0, 0)) - area.topLeft(), formPicture);
    if (withList) painter.drawPixmap(listArea.topLeft() - area.topLeft(), combo.ListWindow()->grab());
    // Painting has to end before the pixmap is handed on, as the label takes a copy of it while
    // the painter would still be active on it.
    painter.end();
    QLabel label;
    label.setPixmap(picture);
    label.resize(picture.size());
    // An empty result counts as a picture that was not saved, and it fails the test that asked for
    // it without stopping it.
    EXPECT_FALSE(qortest::saveScreenshot(label, name).empty());
}

// Shared form of the tests: a strict combo, a combo that keeps free text, a plain edit as the
// place to move the focus to, and a button. Each test gets a new instance, so rows added or
// options changed in one do not reach the next.
class IncComboTestForm : public ::testing::Test {
public:
    void SetUp() override
    {
        // The hook counts beeps in this fixture and captures its address, so TearDown has to put
        // the earlier hook back before the object goes away.
        savedBeep = qor::SetBeepHook([this] { ++beeps; });
        form.setWindowTitle("Receipt");
        auto* layout = new QFormLayout(&form);
        // The combos are created without a parent; adding them to the layout makes them children
        // of the form, which then deletes them. The pointers kept here own nothing.
        department = new TIncCombo;
        department->setObjectName("cbCrdeptid");
        // Rows are added between a begin and an end call, which have to stay paired. The order
        // matters to the tests: indexes count from 0 while keys count from 1, so SelectItem(1) is
        // "Clerk" with key "2" and RowRect(3) is "Police" with key "4".
        department->Engine().BeginItemsUpdate();
        for (const auto& [row, key] : std::vector<std::pair<std::string, std::string>>{{"Building Permits", "1"},
                                                                                       {"Clerk", "2"},
                                                                                       {"Parks and Recreation", "3"},
                                                                                       {"Police", "4"},
                                                                                       {"Public Works", "5"},
                                                                                       {"Treasurer", "6"},
                                                                                       {"Utilities", "7"},
                                                                                       {"Water", "8"},
                                                                                       {"Zoning", "9"}})
            department->AddItemWithKey(row, key);
        department->Engine().EndItemsUpdate();
        customer = new TIncCombo;
        customer->setObjectName("cbCustomer");
        // This style keeps a text that matches no row, where the department combo, left at its
        // default, refuses it. Tests that need the refusing kind look for csIncSearch.
        customer->Engine().Style = TComboStyle::csIncSearchEdit;
        customer->Engine().DropDownOptions.Titles = true;
        // Titles and rows are split at the semicolons in the same way, and only the first column
        // appears in the edit: the row "Baker Hardware;C-1002;200 Main Street" gives the text
        // "Baker Hardware".
        customer->Engine().DropDownOptions.TitleText = "Name;Number;Street";
        customer->Engine().BeginItemsUpdate();
        for (const auto& [row, key] :
             std::vector<std::pair<std::string, std::string>>{{"Adams, Ruth;C-1001;14 Elm Street", "11"},
                                                              {"Baker Hardware;C-1002;200 Main Street", "12"},
                                                              {"Brown, Michael;C-1003;7 Lake Road", "13"},
                                                              {"O'Brien Plumbing;C-1004;51 Mill Lane", "14"}})
            customer->AddItemWithKey(row, key);
        customer->Engine().EndItemsUpdate();
        amount = new QLineEdit;
        amount->setObjectName("edtAmount");
        save = new QPushButton("&Save");
        layout->addRow("&Department:", department);
        layout->addRow("C&ustomer:", customer);
        layout->addRow("&Amount:", amount);
        layout->addRow(save);
        form.resize(360, form.sizeHint().height());
        form.show();
        form.activateWindow();
        // A widget reports hasFocus only while its window is active, so no test body may start
        // before the window system has activated the form. A failure here keeps the body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void TearDown() override
    {
        // The tests' handlers hold locals of the test body, gone by now.
        for (TIncCombo* combo : {department, customer}) {
            // Both handlers are cleared before the list is closed, because closing an open list
            // would otherwise run a close-up handler that writes into variables that no longer
            // exist.
            combo->OnCloseUp = nullptr;
            combo->OnDropDown = nullptr;
            combo->CloseDropDown();
        }
        // Last step, so that a beep during the closing above is still counted here and later tests
        // find the hook they started with.
        qor::SetBeepHook(savedBeep);
    }
    void focus(QWidget* widget)
    {
        // With the Tab reason a line edit selects its whole text on entry, so the first letter a
        // test types replaces the old text instead of being added to it.
        widget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // A fatal assertion returns from this helper only, not from the test that called it.
        // Callers that must not go on without the focus wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(widget->hasFocus());
    }
    // A new visit of the combo, the form active again after the list that
    // closed last took the activation.
    void refocus(QWidget* widget)
    {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        focus(widget);
    }
    QString selected(TIncCombo* combo) const { return combo->selectedText(); }

    QWidget form;
    TIncCombo* department = nullptr;
    TIncCombo* customer = nullptr;
    QLineEdit* amount = nullptr;
    QPushButton* save = nullptr;
    // Counted from SetUp on; a test that checks several refusals sets it back to zero before each
    // one.
    int beeps = 0;
    std::function<void()> savedBeep;
    // Collects the messages of exceptions reported while the test runs. An empty Messages list is
    // how the tests show that leaving or picking raised no complaint.
    qor::TScopedRecordingExceptionHandler handler;
};

TEST_F(IncComboTestForm, TypingCompletesInTheStrictComboAndARefusedKeyBeeps)
{
    focus(department);
    // "p" alone already fits "Parks and Recreation"; "pu" moves on to "Public Works". The typed
    // part takes the row's own capitals, the rest is appended as a selection, and the cursor stays
    // at 2, behind the typed letters, so the next key replaces the completion.
    QTest::keyClicks(department, "pu");
    EXPECT_EQ("Public Works", department->text());
    EXPECT_EQ("blic Works", selected(department));
    EXPECT_EQ(2, department->cursorPosition());
    // The key would make "puq", which begins no row, so the strict combo leaves text and row as
    // they were and beeps once.
    QTest::keyClick(department, Qt::Key_Q);
    EXPECT_EQ(1, beeps);
    EXPECT_EQ("Public Works", department->text());
    EXPECT_EQ("5", department->KeyOrText());
    incComboTestSaveFormWithList(form, *department, "IncComboTest_form_typing");
}

TEST_F(IncComboTestForm, TheEditStyleKeepsFreeTextWithoutABeep)
{
    focus(customer);
    // "b" is completed to "Baker Hardware", then "x" replaces the selected remainder. "bx" begins
    // no row, so the text stays exactly as typed and the engine reports no match.
    QTest::keyClicks(customer, "bx");
    EXPECT_EQ("bx", customer->text());
    EXPECT_EQ(0, beeps);
    EXPECT_FALSE(customer->Engine().MatchFound());
}

TEST_F(IncComboTestForm, TheButtonOpensTheListAndClosesItAgain)
{
    std::vector<TDropDownState> states;
    int closeUps = 0;
    // The states are collected rather than counted, so the test sees both that one opening gives
    // one call and that the call names the user as the cause.
    customer->OnDropDown = [&](TIncCombo&, TDropDownState state) { states.push_back(state); };
    customer->OnCloseUp = [&](TIncCombo&) { ++closeUps; };
    focus(customer);
    // The point lies in the combo's own coordinates and is used for all three clicks, so opening,
    // closing and opening again come from the same place.
    const QPoint button = customer->ButtonRect().center();
    QTest::mouseClick(customer, Qt::LeftButton, {}, button);
    ASSERT_TRUE(customer->ListVisible());
    ASSERT_EQ(1u, states.size());
    EXPECT_EQ(TDropDownState::dsUserAction, states[0]);
    EXPECT_TRUE(customer->hasFocus()) << "the edit keeps the focus";
    const TIncDropDownList& list = *customer->ListWindow();
    EXPECT_EQ(4, list.Layout().RowsShown);
    EXPECT_GT(list.Layout().TitleHeight, 0);
    EXPECT_GE(list.width(), customer->width());
    // One pixel of tolerance lets the list overlap the lower edge of the combo; anything higher
    // would cover the text being edited.
    EXPECT_GE(list.y(), customer->mapToGlobal(QPoint(0, customer->height())).y() - 1) << "below the control";
    incComboTestSaveFormWithList(form, *customer, "IncComboTest_list_with_titles");
    // The press on the button while the list is open has to close it and not open it again at
    // once. The third click then shows that the closing press left nothing behind that would
    // swallow the next opening.
    QTest::mouseClick(customer, Qt::LeftButton, {}, button);
    EXPECT_FALSE(customer->ListVisible());
    EXPECT_EQ(1, closeUps);
    QTest::mouseClick(customer, Qt::LeftButton, {}, button);
    EXPECT_TRUE(customer->ListVisible());
}

TEST_F(IncComboTestForm, NavigationKeysAndEnterPickARowFromTheList)
{
    focus(department);
    // With nothing chosen yet, the first Down only opens the list. The next two move to row 0,
    // "Building Permits", and row 1, "Clerk".
    QTest::keyClick(department, Qt::Key_Down);
    ASSERT_TRUE(department->ListVisible());
    QTest::keyClick(department, Qt::Key_Down);
    QTest::keyClick(department, Qt::Key_Down);
    EXPECT_EQ("Clerk", department->text());
    EXPECT_EQ(7, department->ListWindow()->Layout().RowsShown);
    // A page moves by one row less than is shown: from row 1, with 7 rows visible, the selection
    // goes to row 7, "Water". As rows 0 to 6 fill the first view, the list has to scroll to show
    // it.
    QTest::keyClick(department, Qt::Key_PageDown);
    EXPECT_EQ("Water", department->text());
    EXPECT_GT(department->ListWindow()->TopRow(), 0) << "scrolled to the selection";
    QTest::keyClick(department->ListWindow(), Qt::Key_Return);  // keys reach the list while it is open
    EXPECT_FALSE(department->ListVisible());
    EXPECT_EQ("8", department->KeyOrText());
    EXPECT_TRUE(department->hasFocus());
}

TEST_F(IncComboTestForm, AClickOnARowSelectsItAndClosesTheList)
{
    focus(customer);
    customer->OpenDropDown(TDropDownState::dsUserAction);
    TIncDropDownList* list = customer->ListWindow();
    ASSERT_TRUE(list->isVisible());
    // Row numbers start at 0 below the title line, so row 2 is "Brown, Michael" with key "13". The
    // point is taken before the click, while the list is open and its layout is valid.
    const QPoint row2 = list->RowRect(2).center();
    QTest::mouseClick(list, Qt::LeftButton, {}, row2);
    EXPECT_FALSE(customer->ListVisible());
    EXPECT_EQ("Brown, Michael", customer->text());
    EXPECT_EQ("13", customer->KeyOrText());
    // A click on a row counts as an edit by the user, although no letter was typed.
    EXPECT_TRUE(customer->Engine().Edited());
}

// A close-up handler that loads the rows afresh and sends the focus on, as a
// window does when a choice fills other controls: the focus leaving the
// combo while the list still shows must not fire a second close-up.
TEST_F(IncComboTestForm, ACloseUpFiresOncePerPickWhenItsHandlerRefillsAndMovesTheFocus)
{
    struct Case {
        const char* road;
        std::function<void()> pick;
        std::vector<std::string> keys;  // the selected key each close-up saw
    };
    std::vector<std::string> seen;
    // With this setting typing opens the list by itself, which the second case relies on when it
    // sends letters and expects a visible list.
    department->Engine().AutoDropDown = TAutoDropDown::adChanged;
    // The key is noted first, before the refill below can disturb the selection. "none" stands for
    // a close-up that finds no row, so such a call still leaves an entry and shows up in the
    // comparison.
    department->OnCloseUp = [&](TIncCombo& combo) {
        seen.push_back(combo.ItemIndex() >= 0 ? combo.SelectedKey() : "none");
        std::vector<std::pair<std::string, std::string>> rows;
        // Texts and keys are copied out before the clearing, since Items() and Keys() are the very
        // lists that are emptied next. Both run in parallel: entry i of one belongs to entry i of
        // the other.
        for (int i = 0; i < combo.Items().Count(); ++i) rows.emplace_back(combo.Items()[i], combo.Keys()[size_t(i)]);
        combo.Engine().BeginItemsUpdate();
        combo.ClearItemsAndKeys();
        for (const auto& [row, key] : rows) combo.AddItemWithKey(row, key);
        combo.Engine().EndItemsUpdate();
        // Moving the focus from inside the handler is the point of the test: the combo loses the
        // focus in the middle of its own close-up, and this must not start another one.
        amount->setFocus();
    };
    const Case cases[] = {
        {"a click on a row",
         [&] {
             QTest::mouseClick(department, Qt::LeftButton, {}, department->ButtonRect().center());
             ASSERT_TRUE(department->ListVisible());
             QTest::mouseClick(department->ListWindow(), Qt::LeftButton, {},
                               department->ListWindow()->RowRect(3).center());
         },
         {"4"}},
        {"typed letters and Enter",
         [&] {
             // On the second pass the combo still holds "Police" from the first. Entering it
             // selected that text, so "tr" replaces it and finds "Treasurer", key "6".
             QTest::keyClicks(department, "tr");
             ASSERT_TRUE(department->ListVisible());
             QTest::keyClick(department->ListWindow(), Qt::Key_Return);
         },
         {"6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        seen.clear();
        focus(department);
        c.pick();
        QApplication::processEvents();
        // Comparing whole lists checks the number of close-ups and the row each saw in one go: a
        // second call would give two entries, a lost row "none".
        EXPECT_EQ(c.keys, seen);
        EXPECT_FALSE(department->ListVisible());
        // Asks the form for its focus child instead of calling hasFocus, which would also need the
        // form to be the active window, and that is not certain right after a list has closed.
        EXPECT_EQ(amount, form.focusWidget()) << "the handler's focus move stands";
        // The streamed text is evaluated only if the expectation fails, that is when the list
        // holds at least one message, so front() is not called on an empty list.
        EXPECT_TRUE(handler.Messages.empty()) << handler.Messages.front();
    }
}

// The close-up tells its handler whether the list closed on the clerk's
// choice: a row clicked, Return, or Tab after typing or moving in the list.
// A look and Escape, the button, Tab or a click elsewhere choose nothing.
TEST_F(IncComboTestForm, ACloseUpTellsWhetherTheClerkChoseARow)
{
    // One entry per close-up. Comparing it with a list of one value therefore fails on a missing
    // or second close-up as well as on a wrong answer.
    std::vector<bool> chose;
    department->Engine().AutoDropDown = TAutoDropDown::adChanged;
    department->OnCloseUp = [&](TIncCombo& combo) { chose.push_back(combo.CloseUpChoseRow()); };
    const auto key = [this](Qt::Key k) {
        // The target is looked up anew for each key, because a key may open or close the list and
        // the next one has to go to the other window. The cast gives both branches the common type
        // QWidget*.
        QTest::keyClick(department->ListVisible() ? static_cast<QWidget*>(department->ListWindow()) : department, k);
    };
    const auto button = [this] {
        QTest::mouseClick(department, Qt::LeftButton, {}, department->ButtonRect().center());
    };
    struct Case {
        const char* road;
        std::function<void()> open, close;
        bool chose;
    };
    // The pairs differ in one step each. Tab after "Down" alone chooses nothing, as that key only
    // opened the list; Tab after letters does choose. Return after a second Down takes the row
    // moved to, while Escape after the same two keys lets it go.
    const Case cases[] = {
        {"the button, a click on a row", button,
         [this] {
             QTest::mouseClick(department->ListWindow(), Qt::LeftButton, {},
                               department->ListWindow()->RowRect(3).center());
         },
         true},
        {"Down, Down, Return", [&] { key(Qt::Key_Down); },
         [&] {
             key(Qt::Key_Down);
             key(Qt::Key_Return);
         },
         true},
        {"typed letters, Tab", [this] { QTest::keyClicks(department, "tr"); }, [&] { key(Qt::Key_Tab); }, true},
        {"Down, Tab", [&] { key(Qt::Key_Down); }, [&] { key(Qt::Key_Tab); }, false},
        {"the button, Escape", button, [&] { key(Qt::Key_Escape); }, false},
        {"Down, Down, Escape", [&] { key(Qt::Key_Down); },
         [&] {
             key(Qt::Key_Down);
             key(Qt::Key_Escape);
         },
         false},
        {"the button twice", button, button, false},
        {"Down, a click elsewhere", [&] { key(Qt::Key_Down); },
         [this] { QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(2, 2)); }, false},  // beside the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // Each case starts from "Clerk", set before the combo is entered, so the visit begins with
        // this row and a choice left by the case before cannot pass for a new one.
        department->SelectByKey("2");
        ASSERT_NO_FATAL_FAILURE(refocus(department));
        chose.clear();
        c.open();
        ASSERT_TRUE(department->ListVisible());
        c.close();
        QApplication::processEvents();
        EXPECT_FALSE(department->ListVisible());
        EXPECT_EQ(chose, std::vector<bool>{c.chose});
        // The answer belongs to the running close-up and falls back to false afterwards, so
        // callers have to read it inside the handler.
        EXPECT_FALSE(department->CloseUpChoseRow()) << "only while the close-up runs";
    }
}

TEST_F(IncComboTestForm, AValidationVetoKeepsTheFocusAndShowsTheMessageOnce)
{
    TQorComboValidate validate;
    customer->AttachComboValidate(&validate);
    customer->SetOnNewItem([](TIncCombo&) {});  // free text reaches the validation
    focus(customer);
    QTest::keyClicks(customer, "Zed");
    // Tab tries to leave with "Zed", which is no row. The validation objects, the focus comes back
    // to the combo and its text is blanked.
    QTest::keyClick(customer, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(customer->hasFocus());
    EXPECT_EQ("", customer->text());
    // Bringing the focus back causes focus events of its own; exactly one message shows that the
    // validation did not run a second time on them.
    ASSERT_EQ(1u, handler.Messages.size());
    EXPECT_EQ(validate.ErrorText(), handler.Messages[0]);
    QTest::mouseClick(amount, Qt::LeftButton);  // the text is blank now: leaving is allowed
    QApplication::processEvents();
    EXPECT_TRUE(amount->hasFocus());
    EXPECT_EQ(1u, handler.Messages.size());
}

TEST_F(IncComboTestForm, LeavingAStrictComboWithAListedTextMovesOn)
{
    // "tr" is completed to "Treasurer" before Tab is pressed, so the strict combo leaves with the
    // text of a row. The focus goes to the next field of the form, and the visit that began on
    // entry is over.
    focus(department);
    QTest::keyClicks(department, "tr");
    QTest::keyClick(department, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(customer->hasFocus());
    EXPECT_EQ("Treasurer", department->text());
    EXPECT_FALSE(department->Engine().InVisit());
    EXPECT_TRUE(handler.Messages.empty());
}

TEST_F(IncComboTestForm, EscapeRestoresTheEntryTextOfAnEditedCombo)
{
    // The row is set while the focus is elsewhere, so that "Clerk" is what the combo holds when it
    // is entered. That is the text Escape goes back to, not the last completion "Zoning".
    focus(amount);
    department->SelectItem(1);
    focus(department);
    QTest::keyClicks(department, "z");
    ASSERT_EQ("Zoning", department->text());
    QTest::keyClick(department, Qt::Key_Escape);
    EXPECT_EQ("Clerk", department->text());
    EXPECT_EQ("2", department->KeyOrText());
    // After Escape the whole restored text is selected, as on entry, so typing can start over at
    // once.
    EXPECT_EQ("Clerk", department->selectedText());
}

// A combo emptied, with the keys or by the program, keeps no row: a caller
// reading the selection finds no choice, not the row the clerk no longer
// sees. A row whose own text is blank stays chosen.
TEST_F(IncComboTestForm, AnEmptiedComboKeepsNoRow)
{
    struct Case {
        const char* name;
        std::function<void(TIncCombo&)> empty;
    };
    const auto keys = [](Qt::Key key) {
        // The key is captured by value because the returned function runs long after the parameter
        // of the outer one has gone.
        return [key](TIncCombo& combo) {
            QTest::keyClick(&combo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&combo, key);
        };
    };
    const Case cases[] = {
        {"select all, Delete", keys(Qt::Key_Delete)},
        {"select all, Backspace", keys(Qt::Key_Backspace)},
        {"select all, cut",
         [](TIncCombo& combo) {
             QTest::keyClick(&combo, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(&combo, Qt::Key_X, Qt::ControlModifier);
         }},
        {"blank assigned while focused", [](TIncCombo& combo) { combo.AssignText(""); }},
        {"blank assigned elsewhere",
         [this](TIncCombo& combo) {
             // The focus leaves first, so the blank text arrives outside a visit; the case before
             // it assigns the same text during one. The row has to be dropped on both paths.
             focus(amount);
             combo.AssignText("");
         }},
    };
    // A strict combo that may not be blank refuses to be emptied and would keep its row, so blank
    // has to be allowed before any of the cases can reach an empty text.
    department->Engine().CanBeBlank = true;
    customer->Engine().CanBeBlank = true;
    for (TIncCombo* combo : {department, customer}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(combo->objectName().toStdString() + ": " + c.name);
            combo->SelectItem(1);
            focus(combo);
            c.empty(*combo);
            EXPECT_EQ("", combo->Text());
            // Text, index, key and value are checked separately, because a caller may read any of
            // them: a blank text with a row index left behind would still pass for a choice.
            EXPECT_EQ(-1, combo->ItemIndex());
            EXPECT_FALSE(combo->HasSelectedKey());
            EXPECT_EQ("", combo->Value());
            focus(amount);
            EXPECT_EQ(-1, combo->ItemIndex()) << "nor after leaving";
        }
    }
    // The counterpart: here the blank text belongs to a row with key "0". Entering and leaving
    // must keep it, so an empty text alone may not be taken as a sign that no row is chosen.
    department->AddItemWithKey("", "0");
    department->SelectByKey("0");
    focus(department);
    focus(amount);
    EXPECT_EQ("0", department->SelectedKey());
}

// Two rows of one text (a second department "Treasurer", a second payer
// "Baker Hardware"), the second one chosen: on every road that changes the
// text the row is the one the text shows, and where the text is taken back
// it is the row chosen when the visit began, not the first of that text.
TEST_F(IncComboTestForm, TheChosenRowIsTheRowTheTextShowsOnEveryRoad)
{
    struct Combo {
        TIncCombo* combo;
        std::string twin, twinKey;    // the second row of a shared text
        std::string other, otherKey;  // another row, named by a prefix
        std::string prefix;
    };
    // The twins are appended behind the first row of the same text: "Treasurer" has key "6" in row
    // 5 and now "16" in row 9. A combo that found its row again by text would land on "6", so the
    // expected "16" exposes a lost row.
    department->AddItemWithKey("Treasurer", "16");
    customer->AddItemWithKey("Baker Hardware;C-1012;9 Oak Lane", "22");
    const Combo combos[] = {{department, "Treasurer", "16", "Utilities", "7", "Util"},
                            {customer, "Baker Hardware", "22", "Adams, Ruth", "11", "Adams"}};
    const auto selectAll = [](TIncCombo& c) { QTest::keyClick(&c, Qt::Key_A, Qt::ControlModifier); };
    // The assertions need a function that returns void, and they leave only this helper. They make
    // sure the row is really gone before Escape or Ctrl+Z is asked to bring it back.
    const auto emptied = [&](TIncCombo& c) {
        selectAll(c);
        QTest::keyClick(&c, Qt::Key_Delete);
        ASSERT_EQ("", c.Text());
        ASSERT_FALSE(c.HasSelectedKey());
    };
    struct Road {
        const char* name;
        // Set for roads that depend on a refusal; a combo that keeps free text would accept the
        // change, so the loop skips them there.
        bool strictOnly;
        // Takes the road; answers true when the text ends as the other row's.
        std::function<bool(TIncCombo&, const Combo&)> take;
    };
    const Road roads[] = {
        {"emptied with the keys, then Escape", false,
         [&](TIncCombo& c, const Combo&) {
             emptied(c);
             QTest::keyClick(&c, Qt::Key_Escape);
             return false;
         }},
        {"emptied with the keys, then Ctrl+Z", false,
         [&](TIncCombo& c, const Combo&) {
             emptied(c);
             QTest::keyClick(&c, Qt::Key_Z, Qt::ControlModifier);
             return false;
         }},
        {"a prefix typed, then Escape", false,
         [&](TIncCombo& c, const Combo& k) {
             // "Util" is completed to "Utilities", which moves the row to key "7". Escape then has
             // to undo both text and row, back to "Treasurer" with key "16".
             QTest::keyClicks(&c, k.prefix.c_str());
             EXPECT_EQ(k.other, c.Text());
             QTest::keyClick(&c, Qt::Key_Escape);
             return false;
         }},
        {"a cut refused where blank is not allowed", true,
         [&](TIncCombo& c, const Combo&) {
             // Blank is forbidden just for this cut and allowed again afterwards, as the setting
             // stays on the combo and later roads empty it.
             c.Engine().CanBeBlank = false;
             selectAll(c);
             QTest::keyClick(&c, Qt::Key_X, Qt::ControlModifier);
             c.Engine().CanBeBlank = true;
             return false;
         }},
        {"a keystroke refused", true,
         [&](TIncCombo& c, const Combo&) {
             // End drops the selection made on entry and puts the cursor behind the text. The
             // letter would then make "Treasurerq", which begins no row; with the text still
             // selected it would stand alone instead.
             QTest::keyClick(&c, Qt::Key_End);
             QTest::keyClick(&c, Qt::Key_Q);
             EXPECT_EQ(1, beeps);
             return false;
         }},
        {"a prefix pasted over the text", false,
         [&](TIncCombo& c, const Combo& k) {
             QApplication::clipboard()->setText(QString::fromStdString(k.prefix));
             selectAll(c);
             QTest::keyClick(&c, Qt::Key_V, Qt::ControlModifier);
             return true;
         }},
        {"the edit's own paste slot", false,
         [&](TIncCombo& c, const Combo& k) {
             QApplication::clipboard()->setText(QString::fromStdString(k.other));
             selectAll(c);
             // paste() is not virtual in QLineEdit, so the call through the base reference goes
             // straight to the edit's own slot, as a context menu or a caller holding a plain
             // QLineEdit would. The row has to follow the text here too.
             static_cast<QLineEdit&>(c).paste();
             return true;
         }},
        {"the program's text while the focus is elsewhere", false,
         [&](TIncCombo& c, const Combo& k) {
             // The focus is moved away before the assignment, so no visit is running and the new
             // text is not something an Escape could take back.
             focus(amount);
             c.AssignText(k.other);
             return true;
         }},
    };
    department->Engine().CanBeBlank = true;
    customer->Engine().CanBeBlank = true;
    for (const Combo& k : combos) {
        for (const Road& road : roads) {
            if (road.strictOnly && k.combo->Engine().Style != TComboStyle::csIncSearch) continue;
            SCOPED_TRACE(k.combo->objectName().toStdString() + ": " + road.name);
            beeps = 0;
            focus(amount);
            // The second twin is chosen by key while the combo is not focused, and the focus
            // follows. In this order the visit begins with the twin's row, which is what the roads
            // back have to return to.
            k.combo->SelectByKey(k.twinKey);
            focus(k.combo);
            const bool other = road.take(*k.combo, k);
            EXPECT_EQ(other ? k.other : k.twin, k.combo->Text());
            ASSERT_TRUE(k.combo->HasSelectedKey());
            // Key and text are compared together, since the twins share their text and only the
            // key tells them apart. KeyOrText is checked as well because callers can read the
            // choice through it.
            EXPECT_EQ(other ? k.otherKey : k.twinKey, k.combo->SelectedKey());
            EXPECT_EQ(other ? k.otherKey : k.twinKey, k.combo->KeyOrText());
            focus(amount);
            EXPECT_EQ(other ? k.otherKey : k.twinKey, k.combo->KeyOrText()) << "and after leaving";
        }
        SCOPED_TRACE(k.combo->objectName().toStdString());
        // Assigned by the program, a text without a row ends the selection in both combos, the
        // strict one included; the row held before must not survive behind it.
        k.combo->AssignText("Nowhere Street");
        EXPECT_FALSE(k.combo->HasSelectedKey()) << "a text of no row is no choice";
    }
}

TEST_F(IncComboTestForm, AReadOnlyComboNeitherTypesNorOpens)
{
    // The program may still choose a row; what follows shows that letters, Delete, Down and the
    // button all leave it alone. None of them beeps, unlike a letter refused in a combo that can
    // be edited.
    department->SelectItem(0);
    department->SetComboReadOnly(true);
    focus(department);
    QTest::keyClicks(department, "z");
    QTest::keyClick(department, Qt::Key_Delete);
    QTest::keyClick(department, Qt::Key_Down);
    QTest::mouseClick(department, Qt::LeftButton, {}, department->ButtonRect().center());
    EXPECT_EQ("Building Permits", department->text());
    EXPECT_FALSE(department->ListVisible());
    EXPECT_EQ(0, beeps);
}

TEST_F(IncComboTestForm, TheFocusedButtonDisplayShowsTheButtonOnlyWhileFocused)
{
    customer->SetButtonDisplay(TButtonDisplay::bdFocused);
    focus(amount);
    EXPECT_FALSE(customer->IsButtonShown());
    // Hidden means an empty rectangle too, so code that tests a click against the button area
    // finds no hit while the focus is elsewhere.
    EXPECT_TRUE(customer->ButtonRect().isEmpty());
    focus(customer);
    EXPECT_TRUE(customer->IsButtonShown());
    // Giving the combo a picture switches the button style to custom by itself; no separate call
    // sets it.
    customer->SetButtonBitmap(QPixmap(8, 8));
    EXPECT_EQ(TDropDownButtonStyle::bsCustom, customer->ButtonStyle());
}

TEST_F(IncComboTestForm, CutAndPasteGoThroughTheSearch)
{
    focus(department);
    QApplication::clipboard()->setText("wat");
    // The pasted "wat" goes through the same search as typed letters and becomes "Water". The
    // second paste begins no row and is refused, but without the beep a refused key gives.
    QTest::keyClick(department, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ("Water", department->text());
    QApplication::clipboard()->setText("nothing like it");
    QTest::keyClick(department, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ("Water", department->text()) << "refused silently";
    EXPECT_EQ(0, beeps);
}

// A list strategy over customers searched by name prefix.
class IncComboTestCustomers : public TQorComboList {
public:
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override
    {
        ++Loads;
        // Rows and keys are cleared and filled together. They are linked only by position, so a
        // row added without its key would shift every key behind it.
        rows.Clear();
        combo.Keys().clear();
        for (const auto& [row, key] : Table) {
            // rfind with start 0 finds a match only at the very beginning, so this is a prefix
            // test, and it respects case: "B" keeps the Baker and Brown rows and drops Adams. An
            // empty filter lists the whole table.
            if (!filter.empty() && row.rfind(filter, 0) != 0) continue;
            rows.Add(row);
            combo.Keys().push_back(std::to_string(key));
        }
    }
    std::vector<std::pair<std::string, int>> Table = {
        {"Adams, Ruth;C-1001", 11}, {"Baker Hardware;C-1002", 12}, {"Brown, Michael;C-1003", 13}};
    // Counts the reads, so a test can tell a look-up that ran from one still waiting.
    int Loads = 0;
};

TEST_F(IncComboTestForm, TheFillTimerRestartsWithEveryKeyAndFillsFromTheStrategy)
{
    IncComboTestCustomers customers;
    TQorAddNewDecorator addNew{std::make_unique<IncComboTestCustomers>()};
    // The rows from SetUp are removed, so that whatever is listed later can only have come from
    // the strategy.
    customer->ClearItemsAndKeys();
    customer->Engine().DropDownOptions.TitleText = "Name;Number";
    customer->AttachComboList(&addNew);
    focus(customer);
    // The letter starts the timer instead of reading the rows at once.
    QTest::keyClicks(customer, "B");
    EXPECT_TRUE(customer->FillTimer().isActive());
    EXPECT_EQ(250, customer->FillTimer().interval());
    // Runs the look-up now rather than waiting out the interval, which keeps the test quick and
    // its order fixed. The timer must be idle afterwards, or the same rows would be read again.
    customer->FireFillTimer();
    EXPECT_FALSE(customer->FillTimer().isActive());
    // The filter "B" leaves two customers, and the decorator puts its own row in front, which
    // makes three. The completion below has to pass over that first row and use "Baker Hardware".
    ASSERT_EQ(3, customer->Items().Count());
    EXPECT_EQ(kQorAddNewRow, customer->Items()[0]);
    // The completion the rows of the letter bring, as with every row listed.
    EXPECT_EQ("Baker Hardware", customer->text());
    EXPECT_EQ("aker Hardware", customer->selectedText());
    customer->OpenDropDown(TDropDownState::dsUserAction);
    incComboTestSaveFormWithList(form, *customer, "IncComboTest_add_new_row");
    customer->CloseDropDown();
}

// A type-ahead combo reads its rows again on a timer and puts back the text
// it holds: that is no edit of the clerk's. Opened and looked at, the rows
// read again, then left: nothing is chosen, and the row and text stay. A
// text typed before the look-up is still the clerk's and chooses on Tab.
TEST_F(IncComboTestForm, ALookUpIsNoEditAndATabAfterOnlyLookingChoosesNothing)
{
    IncComboTestCustomers customers;
    // Appended behind Brown on purpose. In the full table the row after "Baker Hardware" is Brown;
    // once the rows are read again for that text, only the two Baker rows are left and the next
    // one is the Annex. Moving down to key "15" therefore proves that the new rows are in use.
    customers.Table.emplace_back("Baker Hardware Annex;C-1005", 15);
    customer->AttachComboList(&customers);
    std::vector<bool> chose;
    customer->OnCloseUp = [&](TIncCombo& combo) { chose.push_back(combo.CloseUpChoseRow()); };
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = customer->ListVisible() ? static_cast<QWidget*>(customer->ListWindow()) : customer;
        QTest::keyClick(target, k, modifiers);
        QApplication::processEvents();
    };
    const auto openByDown = [&] { key(Qt::Key_Down); };
    const auto openByButton = [this] {
        QTest::mouseClick(customer, Qt::LeftButton, {}, customer->ButtonRect().center());
    };
    const auto clickThenDown = [&] {
        // A click near the left edge lands in the text and not on the button, so it sets the
        // cursor without opening the list.
        QTest::mouseClick(customer, Qt::LeftButton, {}, QPoint(8, customer->height() / 2));
        key(Qt::Key_Down);
    };
    struct Case {
        const char* road;
        std::function<void()> open, leave;
        bool chose;
        const char* text;  // the text then
        const char* key;   // the key then
        bool left;         // the focus moved on
    };
    const Case cases[] = {
        {"Down, Tab", openByDown, [&] { key(Qt::Key_Tab); }, false, "Baker Hardware", "12", true},
        {"Down, Shift+Tab", openByDown, [&] { key(Qt::Key_Backtab, Qt::ShiftModifier); }, false, "Baker Hardware", "12",
         true},
        {"the button, Tab", openByButton, [&] { key(Qt::Key_Tab); }, false, "Baker Hardware", "12", true},
        {"a click into the text, Down, Tab", clickThenDown, [&] { key(Qt::Key_Tab); }, false, "Baker Hardware", "12",
         true},
        {"the button, Escape", openByButton, [&] { key(Qt::Key_Escape); }, false, "Baker Hardware", "12", false},
        {"Down, Down onto the next row, Tab", openByDown,
         [&] {
             key(Qt::Key_Down);
             key(Qt::Key_Tab);
         },
         true, "Baker Hardware Annex", "15", true},
        {"letters typed before the look-up, Tab",
         [&] {
             // The old text is selected first, so "Ad" replaces it and is completed to "Adams,
             // Ruth". If typing has not opened the list, Down does, as each case must reach the
             // look-up with an open list.
             QTest::keyClick(customer, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(customer, "Ad");
             QApplication::processEvents();
             if (!customer->ListVisible()) key(Qt::Key_Down);
         },
         [&] { key(Qt::Key_Tab); }, true, "Adams, Ruth", "11", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // Every customer listed again, Baker Hardware shown.
        customer->Engine().ReplaceItems([&] { customers.LoadRows(customer->Engine(), customer->Items(), ""); });
        // Selected by key after the reload and before the focus returns, so each visit begins with
        // Baker Hardware, whatever the previous case chose.
        customer->SelectByKey("12");
        ASSERT_NO_FATAL_FAILURE(refocus(customer));
        chose.clear();
        c.open();
        ASSERT_TRUE(customer->ListVisible());
        // Fired between opening and leaving, so that the rows are replaced under an open list.
        // That is the moment at which text put back by the combo could be mistaken for typing.
        customer->FireFillTimer();
        c.leave();
        QApplication::processEvents();
        EXPECT_FALSE(customer->ListVisible());
        EXPECT_EQ(chose, std::vector<bool>{c.chose});
        EXPECT_EQ(c.text, customer->Text());
        // The key is read only if there is one; a lost row gives "none" and a readable failure
        // instead of a request for a key that does not exist.
        EXPECT_EQ(c.key, customer->HasSelectedKey() ? customer->SelectedKey() : "none");
        EXPECT_EQ(c.left, !customer->hasFocus());
        if (!c.left) {
            EXPECT_FALSE(customer->Engine().Edited()) << "a look is no edit";
        }
        EXPECT_TRUE(handler.Messages.empty()) << ::testing::PrintToString(handler.Messages);
    }
}

// A row moved to in the open list and let go (Escape, a click elsewhere) is
// no choice: the row and text held before the first move come back, with
// the whole list and with a type-ahead list. Return or Tab takes it.
TEST_F(IncComboTestForm, ARowMovedToAndLetGoIsNoChoice)
{
    IncComboTestCustomers customers;
    customers.Table.emplace_back("Baker Hardware Annex;C-1005", 15);
    struct Mode {
        const char* name;
        TIncCombo* combo;
        const char* held;  // key held before
        int moves;         // Down presses after the one that opens
        const char* heldText;
        const char* movedText;
        const char* movedKey;
    };
    const Mode modes[] = {
        {"the whole list", department, "2", 1, "Clerk", "Parks and Recreation", "3"},
        {"a type-ahead list", customer, "12", 1, "Baker Hardware", "Baker Hardware Annex", "15"},
    };
    struct Road {
        const char* name;
        std::function<void(TIncCombo&)> leave;
        bool chooses;
    };
    const auto key = [](TIncCombo& combo, Qt::Key k) {
        QTest::keyClick(combo.ListVisible() ? static_cast<QWidget*>(combo.ListWindow()) : &combo, k);
        QApplication::processEvents();
    };
    const Road roads[] = {
        {"Escape", [&](TIncCombo& c) { key(c, Qt::Key_Escape); }, false},
        {"a click elsewhere",
         [this](TIncCombo&) {
             QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(2, 2));
             QApplication::processEvents();
         },
         false},
        {"Return", [&](TIncCombo& c) { key(c, Qt::Key_Return); }, true},
        {"Tab", [&](TIncCombo& c) { key(c, Qt::Key_Tab); }, true},
    };
    // Only the customer combo gets the strategy. The department keeps its fixed rows, so each road
    // runs once with a whole list and once with one that is read again.
    customer->AttachComboList(&customers);
    for (const Mode& m : modes) {
        std::vector<bool> chose;
        m.combo->OnCloseUp = [&](TIncCombo& combo) { chose.push_back(combo.CloseUpChoseRow()); };
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(m.name) + ", " + road.name);
            // The look-up of the road before has narrowed the customer's rows to the Baker ones,
            // so the full table is put back before the start row is chosen.
            if (m.combo == customer)
                customer->Engine().ReplaceItems([&] { customers.LoadRows(customer->Engine(), customer->Items(), ""); });
            m.combo->SelectByKey(m.held);
            ASSERT_NO_FATAL_FAILURE(refocus(m.combo));
            chose.clear();
            // This press opens the list and changes no row. The look-up comes next, then the
            // counted moves, so the move happens on the rows just read.
            key(*m.combo, Qt::Key_Down);
            ASSERT_TRUE(m.combo->ListVisible());
            if (m.combo == customer) customer->FireFillTimer();
            for (int i = 0; i < m.moves; ++i) key(*m.combo, Qt::Key_Down);
            // The text already follows the row moved to while the list is open. Without this
            // check, letting go could pass simply because nothing had moved.
            ASSERT_EQ(m.movedText, m.combo->Text());
            road.leave(*m.combo);
            EXPECT_FALSE(m.combo->ListVisible());
            EXPECT_EQ(chose, std::vector<bool>{road.chooses});
            EXPECT_EQ(road.chooses ? m.movedText : m.heldText, m.combo->Text());
            EXPECT_EQ(road.chooses ? m.movedKey : m.held, m.combo->KeyOrText());
            EXPECT_TRUE(handler.Messages.empty()) << ::testing::PrintToString(handler.Messages);
        }
        // The handler refers to the list of this pass, which ends here, while the combo lives on
        // in the fixture.
        m.combo->OnCloseUp = nullptr;
    }
}

// Letters the database cannot store are refused naming the field as the
// clerk reads it on the form: the label beside the box. A box no label
// names is named by the property it is bound to.
TEST_F(IncComboTestForm, ARefusalNamesTheFieldByTheLabelBesideTheBox)
{
    TQorScriptedDialogPresenter presenter;
    // Puts the scripted presenter in place for this scope, so refusals are recorded in its
    // Messages and no dialog waits for an answer.
    const TScopedDialogPresenter scope(presenter);
    auto* unlabelled = new TIncCombo(&form);
    // No label stands beside this box, so the name in the message has to come from the object
    // name: the leading "cb" is dropped and the rest is split at its capitals, giving "Cr Payment
    // Type Id".
    unlabelled->setObjectName("cbCrPaymentTypeId");
    unlabelled->Engine().Style = TComboStyle::csIncSearchEdit;
    form.layout()->addWidget(unlabelled);
    const struct Case {
        // For labelled boxes the label wins over the object name, without its ampersand and colon:
        // "C&ustomer:" is reported as "Customer", and the department, whose object is called
        // "cbCrdeptid", as "Department".
        TIncCombo* combo;
        const char* field;
    } cases[] = {{department, "Department"}, {customer, "Customer"}, {unlabelled, "Cr Payment Type Id"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        presenter.Messages.clear();
        ASSERT_NO_FATAL_FAILURE(refocus(c.combo));
        qortest::typeLetters(c.combo, QString::fromUtf8("\u0416"));
        ASSERT_EQ(presenter.Messages.size(), 1u);
        const std::string& message = presenter.Messages.front().Text;
        // rfind with start 0 compares only the beginning of the message; what follows the colon is
        // left open.
        EXPECT_EQ(message.rfind(std::string(c.field) + " holds characters the database cannot store: ", 0), 0u)
            << message;
        EXPECT_EQ(c.combo->Text(), "");
    }
}

// The X selection pasted with the middle button goes past the engine (the
// edit inserts it itself): letters the database cannot store are refused at
// once as in any paste, the box keeping what it held; other letters are
// taken.
TEST_F(IncComboTestForm, AMiddleButtonPasteIsRefusedAsAnyPaste)
{
    TQorScriptedDialogPresenter presenter;
    const TScopedDialogPresenter scope(presenter);
    const struct Case {
        const char* name;
        const char* held;
        const char* pasted;
        const char* shown;
        bool refused;
    } cases[] = {
        {"Greek letters into an empty box", "", "\u0391\u03B8\u03AE\u03BD\u03B1", "", true},
        {"a Chinese street over a name", "Adams, Ruth", "\u5317\u4EAC", "Adams, Ruth", true},
        {"a name Windows-1252 holds", "", "M\u00FCller", "M\xFCller", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.Messages.clear();
        // The text is set before the combo is entered, so a refused paste has something to fall
        // back to; an empty one clears what the case before left.
        customer->AssignText(c.held);
        ASSERT_NO_FATAL_FAILURE(refocus(customer));
        qortest::MiddleButtonPaste(*customer, QString::fromUtf8(c.pasted));
        QApplication::processEvents();
        EXPECT_EQ(customer->Text(), c.shown);
        // Text() gives one byte per letter, in which u with umlaut is 0xFC, while text() gives the
        // edit's Unicode string. Both are compared, so an error in the conversion between them
        // would show.
        EXPECT_EQ(customer->text().toStdString(), QString::fromLatin1(c.shown).toStdString());
        ASSERT_EQ(presenter.Messages.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            const std::string& message = presenter.Messages.front().Text;
            EXPECT_EQ(message.rfind("Customer holds characters the database cannot store: ", 0), 0u) << message;
        }
    }
}

// Another window coming up over the form while a list is open (the message
// refusing a letter the database cannot store, a window the clerk switches
// to, a press in another program's window) is no close: the box keeps its
// text, selection and row, no close-up runs, and the list shows again when
// the form is active again. Then the list closes as the clerk closes it: the
// row only moved to is let go on Escape, the letters typed are taken on
// Return.
TEST_F(IncComboTestForm, AListMakesWayForAnotherWindowAndShowsAgainAsItWas)
{
    TQorScriptedDialogPresenter presenter;
    const TScopedDialogPresenter scope(presenter);
    const auto key = [](TIncCombo& combo, Qt::Key k) {
        QTest::keyClick(combo.ListVisible() ? static_cast<QWidget*>(combo.ListWindow()) : &combo, k);
        QApplication::processEvents();
    };
    struct Road {
        const char* name;
        std::function<void(TIncCombo&)> comeAndGo;
        bool message;
    };
    const Road roads[] = {
        {"a letter refused, its message over the form",
         [&](TIncCombo& combo) {
             // Lives until the end of the road's function, so it is in force while the refused
             // letter is typed and the message appears over the form.
             const qortest::MessageOverWindow messages(presenter, form);
             qortest::typeLetters(combo.ListWindow(), QString::fromUtf8("\u03A9"));
         },
         true},
        {"another window and back", [this](TIncCombo&) { qortest::SwitchToAnotherWindowAndBack(form); }, false},
        {"a press in another program's window, and back",
         [this](TIncCombo& combo) {
             TIncDropDownList& list = *combo.ListWindow();
             // The point lies far off the screen and is converted to the list's coordinates, so
             // the open list receives a press well outside itself, which must not be treated as a
             // click elsewhere in the form.
             QTest::mouseClick(&list, Qt::LeftButton, {}, list.mapFromGlobal(QPoint(-5000, -5000)));
             QApplication::processEvents();
             qortest::SwitchToAnotherWindowAndBack(form);
         },
         false},
    };
    struct Case {
        const char* name;
        TIncCombo* combo;
        std::function<void(TIncCombo&)> open;
        const char* shown;
        const char* selected;
        Qt::Key close;
        bool chose;
        const char* after;  // the text once closed
    };
    const Case cases[] = {
        {"moved in the list, then Escape", department,
         [&](TIncCombo& c) {
             // The visit starts at "Clerk": the first Down opens the list, the second moves to
             // "Parks and Recreation", the third to "Police".
             for (int i = 0; i < 3; ++i) key(c, Qt::Key_Down);
         },
         "Police", "Police", Qt::Key_Escape, false, "Clerk"},
        {"letters typed, then Return", customer, [](TIncCombo& c) { QTest::keyClicks(&c, "bro"); }, "Brown, Michael",
         "wn, Michael", Qt::Key_Return, true, "Brown, Michael"},
    };
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.name);
            std::vector<bool> chose;
            c.combo->OnCloseUp = [&](TIncCombo& combo) { chose.push_back(combo.CloseUpChoseRow()); };
            // Typing has to open the list for the case with letters, which sends no Down.
            c.combo->Engine().AutoDropDown = TAutoDropDown::adChanged;
            department->SelectByKey("2");
            customer->AssignText("");
            presenter.Messages.clear();
            ASSERT_NO_FATAL_FAILURE(refocus(c.combo));
            c.open(*c.combo);
            ASSERT_TRUE(c.combo->ListVisible());
            ASSERT_EQ(c.combo->Text(), c.shown);
            // Noted before the interruption, so the comparison afterwards is with the row actually
            // held then. Text and selection are compared as well, since showing the list again
            // could reset either.
            const int row = c.combo->ItemIndex();
            ASSERT_NO_FATAL_FAILURE(road.comeAndGo(*c.combo));
            EXPECT_EQ(presenter.Messages.size(), road.message ? 1u : 0u);
            // The list comes back through later window events, so the test waits for it up to a
            // second while events keep being handled.
            EXPECT_TRUE(QTest::qWaitFor([&c] { return c.combo->ListVisible(); }, 1000)) << "the list shows again";
            EXPECT_TRUE(chose.empty()) << "no close-up";
            EXPECT_EQ(c.combo->Text(), c.shown);
            EXPECT_EQ(c.combo->selectedText().toStdString(), c.selected);
            EXPECT_EQ(c.combo->ItemIndex(), row);
            // Only now is the list really closed. The row from before the interruption still
            // decides: Escape goes back to "Clerk", not to "Police", and Return takes Brown from
            // the letters typed earlier.
            key(*c.combo, c.close);
            EXPECT_FALSE(c.combo->ListVisible());
            EXPECT_EQ(chose, std::vector<bool>{c.chose});
            EXPECT_EQ(c.combo->Text(), c.after);
            EXPECT_TRUE(handler.Messages.empty()) << ::testing::PrintToString(handler.Messages);
            c.combo->OnCloseUp = nullptr;
        }
    }
}

// A name or its beginning typed faster than the look-up, then Return or Tab
// on the open list: the same keys choose the same row whether the box lists
// every customer or types ahead, the look-up still waiting for its timer or
// already read. Escape closes the list on the completion the rows give.
TEST_F(IncComboTestForm, TheSameKeysChooseTheSameRowInBothListModesAtAnySpeed)
{
    IncComboTestCustomers customers;
    struct Road {
        const char* name;
        Qt::Key key;
        bool chooses;
    };
    const Road roads[] = {
        {"Return", Qt::Key_Return, true}, {"Tab", Qt::Key_Tab, true}, {"Escape", Qt::Key_Escape, false}};
    struct Typed {
        const char* letters;
        bool lookedUp;  // the look-up ran after the last letter
    };
    // The three entries are the whole name, its beginning with the look-up still waiting, and its
    // beginning with the look-up done. All have to end at Brown, whose key is "13".
    const Typed typings[] = {{"Brown, Michael", false}, {"Bro", false}, {"Bro", true}};
    customer->Engine().AutoDropDown = TAutoDropDown::adChanged;
    for (const bool typeAhead : {false, true}) {
        // A null strategy returns the combo to listing the rows it holds, which is the first mode;
        // the second mode attaches the table.
        customer->AttachComboList(typeAhead ? &customers : nullptr);
        std::vector<bool> chose;
        std::string keyAtCloseUp;
        customer->OnCloseUp = [&](TIncCombo& combo) {
            // The chosen key is read inside the close-up, because a handler that fills other
            // fields would use it there; the value after the close is checked separately.
            chose.push_back(combo.CloseUpChoseRow());
            keyAtCloseUp = combo.ChosenKey();
        };
        for (const Road& road : roads) {
            for (const Typed& t : typings) {
                SCOPED_TRACE(std::string(typeAhead ? "type-ahead, " : "whole list, ") + t.letters +
                             (t.lookedUp ? " looked up, " : ", ") + road.name);
                // Adams held; a type-ahead box holds the rows of its text only.
                customer->Engine().ReplaceItems(
                    [&] { customers.LoadRows(customer->Engine(), customer->Items(), typeAhead ? "Adams" : ""); });
                // In the type-ahead mode the box now holds just the Adams row. Until the look-up
                // runs, the letters typed match nothing it lists, so closing the list has to bring
                // in the missing rows first.
                customer->SelectByKey("11");
                ASSERT_NO_FATAL_FAILURE(refocus(customer));
                chose.clear();
                QTest::keyClick(customer, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(customer, t.letters);
                ASSERT_TRUE(customer->ListVisible());
                // Without this call the closing key arrives while the timer is still waiting, as
                // with somebody typing faster than the look-up.
                if (t.lookedUp) customer->FireFillTimer();
                QTest::keyClick(customer->ListWindow(), road.key);
                QApplication::processEvents();
                EXPECT_FALSE(customer->ListVisible());
                EXPECT_EQ(chose, std::vector<bool>{road.chooses});
                // Escape also shows "13" here, because the typed letters already point to that
                // row; only the answer to whether a row was chosen differs from Return and Tab.
                EXPECT_EQ(keyAtCloseUp, "13") << "the row the close-up sees";
                EXPECT_EQ(customer->Text(), "Brown, Michael");
                EXPECT_EQ(customer->ChosenKey(), "13");
                EXPECT_TRUE(handler.Messages.empty()) << ::testing::PrintToString(handler.Messages);
            }
        }
        customer->OnCloseUp = nullptr;
    }
    // The strategy is a local of this test while the combo stays in the fixture until later, so it
    // is detached before it goes away.
    customer->AttachComboList(nullptr);
}

// The add-new row moved to and let go asks for no record; taken in a combo
// that adds nothing, it chooses nothing and the row held stays.
TEST_F(IncComboTestForm, TheAddNewRowLetGoOrTakenWithoutAnAddIsNoChoice)
{
    // Counts the requests for a new record and answers each with false, so no record is made and
    // the output number stays untouched.
    class CountingAdd : public TQorComboAdd {
    public:
        int Asked = 0;
        bool CreateRecord(TIncComboEngine&, const std::string&, int&) override
        {
            ++Asked;
            return false;
        }
    };
    TQorAddNewDecorator addNew{std::make_unique<IncComboTestCustomers>()};
    customer->AttachComboList(&addNew);
    const auto key = [this](Qt::Key k) {
        QTest::keyClick(customer->ListVisible() ? static_cast<QWidget*>(customer->ListWindow()) : customer, k);
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        bool withAdd;
        Qt::Key leave;
    };
    for (const Case& c :
         {Case{"an add strategy, Escape", true, Qt::Key_Escape}, Case{"no add strategy, Return", false, Qt::Key_Return},
          Case{"no add strategy, Tab", false, Qt::Key_Tab}}) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so its count starts at 0, and detached at the end of the
        // pass, before it is destroyed.
        CountingAdd add;
        customer->AttachComboAdd(c.withAdd ? &add : nullptr);
        // Loaded through the decorator, so the add-new row stands in row 0 and Adams in row 1.
        // After the opening Down, a single Up leads from Adams to the add-new row.
        customer->Engine().ReplaceItems([&] { addNew.LoadRows(customer->Engine(), customer->Items(), ""); });
        customer->SelectByKey("11");
        ASSERT_NO_FATAL_FAILURE(refocus(customer));
        key(Qt::Key_Down);
        ASSERT_TRUE(customer->ListVisible());
        key(Qt::Key_Up);
        ASSERT_EQ("<Add New>", customer->Text());
        key(c.leave);
        EXPECT_FALSE(customer->ListVisible());
        EXPECT_EQ(0, add.Asked);
        // While the list was open the text read "<Add New>". Once it is closed, neither that text
        // nor an empty key may remain: the customer held before is back.
        EXPECT_EQ("Adams, Ruth", customer->Text());
        EXPECT_EQ("11", customer->KeyOrText());
        customer->AttachComboAdd(nullptr);
    }
}

// After a look-up the type-ahead combo is as unedited as before it: Escape
// reaches the cancel button, as it does in a combo that lists every row.
TEST(IncComboTest, AfterALookUpEscapeInAnUneditedTypeAheadComboReachesTheCancelButton)
{
    QDialog dialog;
    auto* layout = new QFormLayout(&dialog);
    auto* combo = new TIncCombo;
    IncComboTestCustomers customers;
    combo->AddItemWithKey("Baker Hardware;C-1002", "12");
    combo->AttachComboList(&customers);
    // Chosen before the dialog is shown, so the combo already has a text when it gets the focus,
    // and this is what starts its timer.
    combo->SelectItem(0);
    layout->addRow("Customer:", combo);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    combo->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(combo->FillTimer().isActive()) << "entering a combo with a text asks for its rows";
    combo->FireFillTimer();
    // Exactly one read: filling and selecting by hand caused none, and firing the timer once
    // caused one.
    ASSERT_EQ(1, customers.Loads);
    EXPECT_EQ("Baker Hardware", combo->Text());
    EXPECT_EQ("12", combo->SelectedKey());
    // A combo with nothing to undo lets Escape pass on to its parent, and QDialog answers that key
    // with reject(). Had putting the text back counted as an edit, the combo would have used up
    // the key and the dialog would stay open.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Rejected, dialog.result());
}

TEST(IncComboTest, EscapeInAnUneditedComboReachesTheCancelButton)
{
    QDialog dialog;
    auto* layout = new QFormLayout(&dialog);
    auto* combo = new TIncCombo;
    combo->AddItemWithKey("Clerk", "1");
    combo->SelectItem(0);
    layout->addRow("Department:", combo);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    combo->setFocus();
    QApplication::processEvents();
    // The plain case to compare with: no strategy is attached and nothing was typed, so there is
    // no entry text to restore and the key goes on to the dialog.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Rejected, dialog.result());
}

}  // namespace
