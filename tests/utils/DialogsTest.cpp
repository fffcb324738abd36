// Message dialogs, text-entry dialogs, message lists and optional warnings,
// answered headless through the scripted presenter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "QorAnsi.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorForms.h"
#include "QorScriptedDialogPresenter.h"
#include "QorWidgetDialogs.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// Gives each test an empty user option file and a scripted presenter that answers in place of real
// windows. The scope refers to the presenter, so it is declared after it and goes first at the
// end.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { OpenUserOptions(dir.file("user.ini")); }
    // Runs before the members are destroyed, so the options are closed while their directory still
    // exists.
    void TearDown() override { CloseUserOptions(); }

    std::string userFile() const { return qortest::readFile(dir.file("user.ini")); }

    qortest::TempDir dir;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
};

const TMsgDlgButtons kYesNo{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
const TMsgDlgButtons kOk{TMsgDlgBtn::mbOK};

TEST_F(DialogsTest, ShowMsgDialogDoublesAmpersandsAndReturnsTheAnswer)
{
    // Answers are queued before the call, because the call does not return until it has one.
    presenter.QueueAnswer(mrYes);
    EXPECT_EQ(mrYes, ShowMsgDialog("Smith & Sons", TMsgDlgType::mtConfirmation, kYesNo, 12));
    ASSERT_EQ(1u, presenter.Messages.size());
    const TMsgDlgRequest& asked = presenter.Messages[0];
    // The "&" is doubled so that it is shown and not taken as an accelerator mark.
    // MsgDlgDisplayText gives what the user reads.
    EXPECT_EQ("Smith && Sons", asked.Text);
    EXPECT_EQ("Smith & Sons", MsgDlgDisplayText(asked.Text));
    EXPECT_EQ(TMsgDlgType::mtConfirmation, asked.Type);
    EXPECT_TRUE(asked.Buttons == kYesNo);
    EXPECT_EQ(12, asked.HelpContext);
    // -1 stands for "no position given" in both coordinates.
    EXPECT_EQ(-1, asked.Left);
    EXPECT_EQ(-1, asked.Top);
    EXPECT_FALSE(asked.DoNotShowAgainBox);
}

TEST_F(DialogsTest, ShowMsgDialogAtPassesPositionAndHelpFile)
{
    presenter.QueueAnswer(mrOk);
    // The 0 after 10 is a real top position, which must arrive as 0 and not be taken for a missing
    // one. The first 0 is the help context.
    EXPECT_EQ(mrOk, ShowMsgDialogAt("x", TMsgDlgType::mtInformation, kOk, 0, 10, 0, "cr.hlp"));
    EXPECT_EQ(10, presenter.Messages[0].Left);
    EXPECT_EQ(0, presenter.Messages[0].Top);
    EXPECT_EQ("cr.hlp", presenter.Messages[0].HelpFile);
}

// A single "&" is dropped and marks the next character, "&&" shows as one "&", and an "&" at the
// very end stays. The index counts in the shown text: "a && &b && c" shows as "a & b & c" with the
// accelerator "b" at 4.
TEST(MsgDlgDisplayText, AcceleratorsAndDoubledAmpersands)
{
    struct Case {
        const char* label;
        const char* shown;
        int accelerator;
    } cases[] = {
        {"Smith && Sons", "Smith & Sons", -1}, {"&Save", "Save", 0},
        {"Smith &Sons", "Smith Sons", 6},      {"a && &b && c", "a & b & c", 4},
        {"trailing &", "trailing &", -1},      {"", "", -1},
    };
    for (const Case& c : cases) {
        // 99 is none of the expected results, so a call that leaves the variable alone is noticed,
        // also where -1 is due.
        int accelerator = 99;
        EXPECT_EQ(c.shown, MsgDlgDisplayText(c.label, &accelerator)) << c.label;
        EXPECT_EQ(c.accelerator, accelerator) << c.label;
    }
}

TEST(MsgDlgButtons, NamesAndResultsFollowTheButtonOrder)
{
    const TMsgDlgBtn all[] = {TMsgDlgBtn::mbYes,     TMsgDlgBtn::mbNo,       TMsgDlgBtn::mbOK,     TMsgDlgBtn::mbCancel,
                              TMsgDlgBtn::mbAbort,   TMsgDlgBtn::mbRetry,    TMsgDlgBtn::mbIgnore, TMsgDlgBtn::mbAll,
                              TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbHelp};
    const char* names[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                           "Ignore", "All", "NoToAll", "YesToAll", "Help"};
    // The three arrays run in step: position i holds a button, its name and its modal result. A
    // new button needs an entry in each of them and a higher loop bound. Help gives 0, as it ends
    // no dialog.
    const int results[] = {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0};
    for (int i = 0; i < 11; ++i) {
        EXPECT_STREQ(names[i], MsgDlgButtonName(all[i]));
        EXPECT_EQ(results[i], MsgDlgButtonResult(all[i]));
    }
}

// --- Message lists ------------------------------------------------------

TEST_F(DialogsTest, TwoErrorsShowOneErrorDialogAndReturnTheList)
{
    // Each line is name=text, and a leading "?" marks a warning. One line without the mark is
    // enough to make this an error list.
    const std::string list = "Amount=Amount is required\r\n?Date=Date is old\r\nCode=Code & name are wrong\r\n";
    presenter.QueueAnswer(mrOk);
    // Filled beforehand to show that the result is replaced and not merely left as it was.
    std::string result = "stale";
    ConfirmMessageList(list, result);
    // A list with errors comes back unchanged, with the warning and its "?" still in it, although
    // the dialog leaves the warning out.
    EXPECT_EQ(list, result);
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_EQ(TMsgDlgType::mtError, presenter.Messages[0].Type);
    EXPECT_TRUE(presenter.Messages[0].Buttons == kOk);
    // The warning of a list with errors is not shown; "&" shows as itself.
    EXPECT_EQ("Amount is required\r\nCode & name are wrong", MsgDlgDisplayText(presenter.Messages[0].Text));
}

TEST_F(DialogsTest, EmptyListGoesOnWithoutADialog)
{
    std::string result = "stale";
    ConfirmMessageList("", result);
    // An empty result tells the caller to go on, so the old text must be cleared even when there
    // is nothing to ask.
    EXPECT_EQ("", result);
    EXPECT_TRUE(presenter.Messages.empty());
}

TEST_F(DialogsTest, PlainWarningsAskToProceed)
{
    // Of these three answers mrNo alone hands the list back. The others give an empty result.
    struct Case {
        int answer;
        bool refused;
    } cases[] = {{mrYes, false}, {mrNo, true}, {mrCancel, false}};
    for (const Case& c : cases) {
        // The presenter lives through the whole loop, so its record is cleared for the count of
        // one to hold in each round.
        presenter.Messages.clear();
        presenter.QueueAnswer(c.answer);
        std::string result;
        // Texts are trimmed for the dialog and the empty "Date" is left out of it. The returned
        // list keeps the spaces and the empty line, and its last line gains a line break.
        ConfirmMessageList("?Amount=  Amount is large \r\n?Date=\r\n?Code=Code is new", result);
        ASSERT_EQ(1u, presenter.Messages.size());
        EXPECT_EQ(TMsgDlgType::mtWarning, presenter.Messages[0].Type);
        EXPECT_TRUE(presenter.Messages[0].Buttons == kYesNo);
        EXPECT_EQ("Amount is large\r\nCode is new\r\n\r\nDo you wish to proceed?",
                  MsgDlgDisplayText(presenter.Messages[0].Text));
        // A refused list comes back without the warning marks.
        EXPECT_EQ(c.refused ? "Amount=  Amount is large \r\nDate=\r\nCode=Code is new\r\n" : "", result);
    }
}

TEST_F(DialogsTest, WarningEndingInQuestionMarkIsAskedAsItIs)
{
    presenter.QueueAnswer(mrYes);
    std::string result;
    ConfirmMessageList("?Amount=Post this amount anyway?", result);
    // The text already asks something, so "Do you wish to proceed?" is not added.
    EXPECT_EQ("Post this amount anyway?", presenter.Messages.at(0).Text);
}

TEST_F(DialogsTest, OptionalWarningsShareTheSwitchOfTheFirstLine)
{
    // The part of a name after "@@" is the switch under which the user can turn the message off.
    // With the first line's switch off, the whole list passes as if accepted.
    UserOptions()->WriteBool("SHOW_OPTIONAL_MESSAGES", "BigAmount", false);
    std::string result = "stale";
    ConfirmMessageList("?Amount@@BigAmount=Amount is large\r\n?Date@@OldDate=Date is old", result);
    EXPECT_EQ("", result);
    EXPECT_TRUE(presenter.Messages.empty());

    // The second line's switch does not matter, the first line's does.
    UserOptions()->WriteBool("SHOW_OPTIONAL_MESSAGES", "BigAmount", true);
    UserOptions()->WriteBool("SHOW_OPTIONAL_MESSAGES", "OldDate", false);
    presenter.QueueAnswer(mrNo);
    ConfirmMessageList("?Amount@@BigAmount=Amount is large\r\n?Date@@OldDate=Date is old", result);
    ASSERT_EQ(1u, presenter.Messages.size());
    // The tick box is offered here because each line of the list has a switch.
    EXPECT_TRUE(presenter.Messages[0].DoNotShowAgainBox);
    EXPECT_EQ("Amount is large\r\nDate is old\r\n\r\nDo you wish to proceed?", presenter.Messages[0].Text);
    // Refusing removes the "?" marks but leaves the "@@" parts in the names, so the caller still
    // sees which switch belongs to which line.
    EXPECT_EQ("Amount@@BigAmount=Amount is large\r\nDate@@OldDate=Date is old\r\n", result);
}

TEST_F(DialogsTest, MixedPlainAndOptionalWarningsAreAskedAsPlainWarnings)
{
    // Switched off, yet without effect: "Date" has no switch, and a single plain line makes the
    // whole list plain. It is asked in full and without a tick box.
    UserOptions()->WriteBool("SHOW_OPTIONAL_MESSAGES", "BigAmount", false);
    presenter.QueueAnswer(mrNo);
    std::string result;
    ConfirmMessageList("?Amount@@BigAmount=Amount is large\r\n?Date=Date is old", result);
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_FALSE(presenter.Messages[0].DoNotShowAgainBox);
    EXPECT_EQ("Amount is large\r\nDate is old\r\n\r\nDo you wish to proceed?",
              MsgDlgDisplayText(presenter.Messages[0].Text));
    EXPECT_EQ("Amount@@BigAmount=Amount is large\r\nDate=Date is old\r\n", result);
}

// --- Optional messages --------------------------------------------------

TEST_F(DialogsTest, TickedCheckBoxSwitchesTheMessageOff)
{
    // A switch that was not written yet counts as on, so new messages show without any setup.
    EXPECT_TRUE(OptionalMessageEnabled("BigAmount"));
    // The second argument is the state of the tick box when the dialog is answered.
    presenter.QueueAnswer(mrYes, true);
    EXPECT_EQ(mrYes, ShowSkippableMessage("Smith & Sons", TMsgDlgType::mtWarning, kYesNo, 0, mrNone, "BigAmount"));
    // Shown as given: the "&" marks an accelerator here.
    EXPECT_EQ("Smith & Sons", presenter.Messages.at(0).Text);
    EXPECT_FALSE(OptionalMessageEnabled("BigAmount"));
    // The tick is stored in reverse: the box says "do not show", the file says whether to show, so
    // ticked becomes 0.
    EXPECT_NE(std::string::npos, userFile().find("[SHOW_OPTIONAL_MESSAGES]\r\nBigAmount=0"));

    // With the message off the call returns the result it was given for that case, here mrIgnore.
    // No answer is queued, and the next check shows that no dialog was asked for.
    EXPECT_EQ(mrIgnore, ShowSkippableMessage("again", TMsgDlgType::mtWarning, kYesNo, 0, mrIgnore, "BigAmount"));
    EXPECT_EQ(1u, presenter.Messages.size());
}

// The box is stored after No just as after Yes. Unticked writes a 1 where the file had no entry
// before.
TEST_F(DialogsTest, UntickedCheckBoxIsStoredAsShownAfterEveryAnswer)
{
    presenter.QueueAnswer(mrNo, false);
    EXPECT_EQ(mrNo, ShowSkippableMessage("m", TMsgDlgType::mtInformation, kYesNo, 0, mrNone, "OldDate"));
    EXPECT_NE(std::string::npos, userFile().find("OldDate=1"));
    EXPECT_TRUE(OptionalMessageEnabled("OldDate"));
}

TEST(OptionalMessages, WithoutAUserOptionFileEveryMessageIsShown)
{
    // The options are shared by the whole program, so they are closed here in case another test
    // left them open.
    CloseUserOptions();
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    EXPECT_TRUE(OptionalMessageEnabled("Anything"));
    // The box is ticked although there is no file to store it in. The answer must still come
    // through.
    presenter.QueueAnswer(mrYes, true);
    EXPECT_EQ(mrYes, ShowSkippableMessage("m", TMsgDlgType::mtWarning, kYesNo, 0, mrNone, "Anything"));
}

// --- Text dialogs -------------------------------------------------------

TEST_F(DialogsTest, AskTextDialogReturnsTheTextOnlyOnAConfirmingButton)
{
    // Builds a handler that types a text and then closes the dialog in the given way. It captures
    // close by value, because the handler runs later, when this helper's parameter is gone.
    const auto typeAnd = [](std::function<void(QDialog&)> close) {
        return [close](QDialog& d) {
            TQorScriptedDialogPresenter::TypeText(d, "Paid in full");
            close(d);
        };
    };
    // Handlers are used in the order queued: OK, Cancel and Escape meet the three calls below. The
    // same text is typed each time, so an empty result comes from the way of closing.
    presenter.QueueDialog(typeAnd([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "OK"); }));
    presenter.QueueDialog(typeAnd([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "Cancel"); }));
    presenter.QueueDialog(typeAnd([](QDialog& d) { TQorScriptedDialogPresenter::PressEscape(d); }));
    const TMsgDlgButtons okCancel{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel};
    EXPECT_EQ("Paid in full", AskTextDialog("Report Notation", "Enter a notation", okCancel, "N"));
    EXPECT_EQ("", AskTextDialog("Report Notation", "Enter a notation", okCancel, "N"));
    EXPECT_EQ("", AskTextDialog("Report Notation", "Enter a notation", okCancel, "Y"));
    // Each dialog found a handler waiting.
    EXPECT_EQ(0, presenter.Unanswered);
}

TEST_F(DialogsTest, AskTextDialogLayout)
{
    // The checks run inside the handler, since the dialog exists just as long as AskTextDialog
    // runs. An ASSERT that fails here leaves the handler and not the test itself.
    presenter.QueueDialog([](QDialog& d) {
        EXPECT_EQ("Caption", d.windowTitle().toStdString());
        auto* label = d.findChild<QLabel*>("Message");
        ASSERT_NE(nullptr, label);
        EXPECT_EQ("Prompt text", label->text().toStdString());
        auto* edit = d.findChild<QLineEdit*>();
        ASSERT_NE(nullptr, edit);
        EXPECT_EQ(255, edit->maxLength());
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_GT(edit->y(), label->y());
        // Buttons in the set's order, one row below the edit box, centred.
        auto* yes = d.findChild<QPushButton*>("Yes");
        auto* no = d.findChild<QPushButton*>("No");
        auto* retry = d.findChild<QPushButton*>("Retry");
        auto* help = d.findChild<QPushButton*>("Help");
        ASSERT_TRUE(yes && no && retry && help);
        // Buttons that were not asked for are not created.
        EXPECT_EQ(nullptr, d.findChild<QPushButton*>("OK"));
        EXPECT_EQ("Yes", yes->text().toStdString());
        EXPECT_LT(yes->x(), no->x());
        EXPECT_LT(no->x(), retry->x());
        EXPECT_LT(retry->x(), help->x());
        EXPECT_EQ(yes->y(), help->y());
        // The last pixel row of the edit box is y + height - 1, so the buttons begin below it.
        EXPECT_GT(yes->y(), edit->y() + edit->height() - 1);
        // The space right of Help equals the space left of Yes. One pixel is allowed for an odd
        // remainder when the width is halved.
        EXPECT_NEAR(d.width() - (help->x() + help->width()), yes->x(), 1);
        EXPECT_TRUE(yes->isDefault());
        // The dialog is at least as wide as the edit box with its left margin on both sides.
        EXPECT_GE(d.width(), edit->width() + 2 * edit->x());
        // Help closes nothing; Escape presses No.
        help->click();
        EXPECT_EQ(mrNone, d.result());
        TQorScriptedDialogPresenter::TypeText(d, "typed");
        TQorScriptedDialogPresenter::PressEscape(d);
    });
    // The handler typed "typed", but Escape pressed No, so the text is dropped.
    EXPECT_EQ("", AskTextDialog("Caption", "Prompt text",
                                {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbHelp}, "N"));
}

// Yes, All and YesToAll keep the text, and the other five drop it, Retry and Ignore among them. OK
// and Cancel are covered by the tests above.
TEST_F(DialogsTest, AskTextDialogConfirmingResults)
{
    struct Case {
        TMsgDlgBtn button;
        bool keepsText;
    } cases[] = {{TMsgDlgBtn::mbYes, true},    {TMsgDlgBtn::mbAll, true},     {TMsgDlgBtn::mbYesToAll, true},
                 {TMsgDlgBtn::mbNo, false},    {TMsgDlgBtn::mbAbort, false},  {TMsgDlgBtn::mbIgnore, false},
                 {TMsgDlgBtn::mbRetry, false}, {TMsgDlgBtn::mbNoToAll, false}};
    for (const Case& c : cases) {
        // Capturing c by reference is sound here, as the handler runs within the AskTextDialog
        // call of the same round.
        presenter.QueueDialog([&](QDialog& d) {
            TQorScriptedDialogPresenter::TypeText(d, "x");
            TQorScriptedDialogPresenter::ClickButton(d, MsgDlgButtonName(c.button));
        });
        // The dialog has this one button, so the result cannot come from another.
        EXPECT_EQ(c.keepsText ? "x" : "", AskTextDialog("c", "p", TMsgDlgButtons{c.button}, "N"))
            << MsgDlgButtonName(c.button);
    }
}

TEST_F(DialogsTest, QueryTextKeepsTheTextUnlessConfirmed)
{
    presenter.QueueDialog([](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>();
        ASSERT_NE(nullptr, edit);
        EXPECT_EQ("Old name", edit->text().toStdString());
        // The old text is offered fully selected, so typing replaces it.
        EXPECT_EQ("Old name", edit->selectedText().toStdString());
        EXPECT_EQ(255, edit->maxLength());
        EXPECT_TRUE(d.findChild<QPushButton*>("OK")->isDefault());
        // \xE9 is a single byte, e with an acute accent in Windows-1252. It checks that the text
        // passes through the edit box and back in that encoding.
        TQorScriptedDialogPresenter::TypeText(d, "New name \xE9");
        TQorScriptedDialogPresenter::ClickButton(d, "OK");
    });
    presenter.QueueDialog([](QDialog& d) {
        TQorScriptedDialogPresenter::TypeText(d, "Other");
        TQorScriptedDialogPresenter::PressEscape(d);
    });
    // In and out parameter: OK replaces it, while Escape leaves it alone. After the second call it
    // therefore still holds the first new name and not "Other".
    std::string text = "Old name";
    EXPECT_TRUE(QueryText("Save Filter", "Enter a Name for your New Filter", text));
    EXPECT_EQ("New name \xE9", text);
    EXPECT_FALSE(QueryText("Save Filter", "Enter a Name for your New Filter", text));
    EXPECT_EQ("New name \xE9", text);
}

// The real presenter, driven by a timer while its dialog runs modally.
TEST(WidgetDialogPresenter, ShowsTheMessageBoxAndMapsItsAnswer)
{
    // Not installed as the current presenter; the test calls it directly.
    TQorWidgetDialogPresenter widgets;
    QString shownText, title, boxName;
    Qt::TextFormat format = Qt::AutoText;
    // ShowMessage blocks until the box closes, so the click has to come from the box's own event
    // loop. A timer of zero fires once that loop runs. The captured variables outlive it, because
    // ShowMessage returns before they go out of scope.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, box);
        shownText = box->text();
        format = box->textFormat();
        title = box->windowTitle();
        // Box and buttons are found by object name, which does not depend on the wording they
        // show.
        auto* check = box->findChild<QCheckBox*>("chkDoNotShowAgain");
        ASSERT_NE(nullptr, check);
        boxName = check->text();
        check->setChecked(true);
        box->findChild<QAbstractButton*>("No")->click();
    });
    TMsgDlgRequest request;
    // Each CR alone must come out as a line break, so two of them make an empty line.
    request.Text = "Smith && Sons\r\rnext";
    request.Type = TMsgDlgType::mtWarning;
    request.Buttons = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
    request.DoNotShowAgainBox = true;
    const TMsgDlgAnswer answer = widgets.ShowMessage(request);
    EXPECT_EQ(mrNo, answer.ModalResult);
    EXPECT_TRUE(answer.DoNotShowAgain);
    EXPECT_EQ("Smith & Sons\n\nnext", shownText.toStdString());
    // Without an accelerator the text is set as plain text, so characters such as "<" are not read
    // as markup. The underline checked further down needs markup.
    EXPECT_EQ(Qt::PlainText, format);
    EXPECT_EQ("Warning", title.toStdString());
    EXPECT_EQ("Do not show this message again", boxName.toStdString());

    // An accelerator is underlined.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, box);
        shownText = box->text();
        // Closes the window without pressing a button, as the user can with the title bar.
        box->close();
    });
    request.Text = "Smith &Sons";
    request.DoNotShowAgainBox = false;
    EXPECT_EQ(mrNo, widgets.ShowMessage(request).ModalResult);  // closing presses the escape button, No
    EXPECT_EQ("Smith <u>S</u>ons", shownText.toStdString());
}

// Shows a box with all ten buttons again for each button and clicks that one. Help is left out,
// since its result is 0 and it answers nothing.
TEST(WidgetDialogPresenter, EveryButtonAnswersItsModalResult)
{
    TQorWidgetDialogPresenter widgets;
    const TMsgDlgBtn all[] = {TMsgDlgBtn::mbYes,     TMsgDlgBtn::mbNo,      TMsgDlgBtn::mbOK,     TMsgDlgBtn::mbCancel,
                              TMsgDlgBtn::mbAbort,   TMsgDlgBtn::mbRetry,   TMsgDlgBtn::mbIgnore, TMsgDlgBtn::mbAll,
                              TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbYesToAll};
    TMsgDlgRequest request;
    request.Text = "Which?";
    // One request serves all rounds, so the set is filled before the loop that shows it.
    for (TMsgDlgBtn b : all) request.Buttons << b;
    for (TMsgDlgBtn b : all) {
        // Set inside the timer call. If the box were not found, it would stay 0 and the check for
        // ten would fail.
        int buttons = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, box);
            buttons = static_cast<int>(box->buttons().size());
            box->findChild<QAbstractButton*>(MsgDlgButtonName(b))->click();
        });
        EXPECT_EQ(MsgDlgButtonResult(b), widgets.ShowMessage(request).ModalResult) << MsgDlgButtonName(b);
        EXPECT_EQ(10, buttons);
    }
}

TEST(WidgetDialogPresenter, RunsATextDialogModallyWithTheDefaultCursor)
{
    ASSERT_EQ(&DialogPresenter(), &DialogPresenter());  // the default presenter is in force here
    // Saves the current cursor and shows the hourglass, as a caller busy with long work would when
    // a dialog interrupts it.
    SaveAndSetCursor(crHourGlass);
    // Starts as the hourglass, so the test fails if the timer call does not run or the cursor is
    // not changed during the dialog.
    TCursor during = crHourGlass;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        during = ScreenCursor();
        TQorScriptedDialogPresenter::TypeText(*dialog, "typed");
        TQorScriptedDialogPresenter::ClickButton(*dialog, "OK");
    });
    EXPECT_EQ("typed", AskTextDialog("c", "p", {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, "Y"));
    EXPECT_EQ(crDefault, during);
    // The dialog puts back the cursor it found. RestoreCursor then undoes the SaveAndSetCursor
    // above, so the tests that follow start with the cursor that was there before.
    EXPECT_EQ(crHourGlass, ScreenCursor());
    RestoreCursor();
}

TEST(QStringToAnsi, RoundTripsWindows1252)
{
    std::string all;
    // Covers the 255 byte values other than zero, including those to which Windows-1252 gives no
    // character and the 0x1A that begins a marker. The counter is an int because a char could not
    // reach 256.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(all, qor::qStringToAnsi(qor::ansiToQString(all)));
}

// A character Windows-1252 lacks is not turned into "?": it comes back whole
// at the next edge, so a window shows what was typed until the table layer
// refuses to store it.
TEST(QStringToAnsi, CharactersWindows1252LacksComeBackWhole)
{
    // "Łódź", "東京", a character beyond the 16-bit plane, and the euro sign.
    for (const char* utf8 : {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xE6\x9D\xB1\xE4\xBA\xAC",
                             "clef \xF0\x9D\x84\x9E", "\xE2\x82\xAC 5"}) {
        // Goes to bytes and back. Characters with a place in Windows-1252 take one byte, the
        // others travel as markers.
        const QString text = QString::fromUtf8(utf8);
        EXPECT_EQ(qor::ansiToQString(qor::qStringToAnsi(text)), text) << utf8;
    }
    // A marker is the byte 0x1A and six hex digits of the code point: U+0141 becomes 0x1A and
    // "000141". The next letter has a byte of its own, F3. The literals are split because a "d"
    // straight after a hex escape would be read as part of it.
    EXPECT_EQ(qor::qStringToAnsi(QString::fromUtf8("\xC5\x81\xC3\xB3" "d")), "\x1A" "000141\xF3" "d");
    EXPECT_EQ(qor::qStringToAnsi(QString::fromUtf8("\xE2\x82\xAC")), "\x80") << "in Windows-1252: one byte";
}

// U+FEFF (zero-width no-break space, or a byte-order mark) held as a marker is
// a character like the others, wherever it stands in the text.
TEST(QStringToAnsi, ByteOrderMarkCharacterIsKept)
{
    // The 0x1A is built apart from the digits, as "\x1A00FEFF" in one literal would be read as a
    // single, far too long escape.
    const std::string mark = std::string(1, '\x1A') + "00FEFF";
    const QString bom(QChar(0xFEFF));
    // Two markers in a row and a mark at the very start are the cases where a decoder might drop
    // it as a byte-order mark.
    const struct {
        const char* name;
        std::string ansi;
        QString shown;
    } cases[] = {
        {"between letters", "a" + mark + "b", "a" + bom + "b"},
        {"first", mark + "ab", bom + "ab"},
        {"alone", mark, bom},
        {"twice", mark + mark, bom + bom},
        {"beside a character beyond the 16-bit plane", mark + std::string(1, '\x1A') + "01D11E",
         bom + QString::fromUtf8("\xF0\x9D\x84\x9E")},
    };
    // Both directions are checked, so a case cannot pass by losing the mark on the way out and
    // again on the way back.
    for (const auto& c : cases) {
        EXPECT_EQ(qor::ansiToQString(c.ansi), c.shown) << c.name;
        EXPECT_EQ(qor::qStringToAnsi(c.shown), c.ansi) << c.name;
    }
    EXPECT_EQ(qor::codePointToQString(0xFEFF), bom);
    // A code point above U+FFFF takes two QChars, a surrogate pair, so the function returns a
    // string and not a single character.
    EXPECT_EQ(qor::codePointToQString(0x1D11E), QString::fromUtf8("\xF0\x9D\x84\x9E"));
}

}  // namespace
