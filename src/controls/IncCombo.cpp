/*
 * Connects a one-line edit and its pop-up row list to an engine that holds the text, selection,
 * rows and chosen key. Keys, pastes and mouse presses go to the engine, which answers through
 * callbacks set in the constructor; pushDisplay then copies its state into the edit, and
 * pullSelection carries caret moves made by Qt the other way. The list draws the engine's rows and
 * reports picks to it. However the list closes, control reaches listClosed, with closing_,
 * closeChoosing_ and listAway_ telling a choice, a plain close and a temporary hiding apart. A
 * look-up delayed by the fill timer has to run before the text is judged.
 */
#include "IncCombo.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "IncRowText.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBeep.h"
#include "QorControlText.h"
#include "QorDialogs.h"
#include "QorStorableText.h"
#include "QorStrUtils.h"

namespace {

// Milliseconds between the engine's last request for rows and the fill.
constexpr int kIncComboFillInterval = 250;

}  // namespace

// --- Combo -----------------------------------------------------------------------

TIncCombo::TIncCombo(QWidget* parent) : QLineEdit(parent)
{
    TQorFocusExit::Install();
    // Dragged text would alter the box without passing through the engine's key and paste methods.
    setDragEnabled(false);
    setAcceptDrops(false);
    // A new request restarts the single-shot timer, so letters typed at 0, 100 and 200 ms cause
    // one fill, at 450 ms.
    fillTimer_.setSingleShot(true);
    fillTimer_.setInterval(kIncComboFillInterval);
    QObject::connect(&fillTimer_, &QTimer::timeout, [this] { FireFillTimer(); });

    // The engine calls back into the widget through these hooks. They capture this, which holds
    // because the engine is a member of the combo.
    engine_.OnDisplay = [this] { pushDisplay(); };
    engine_.OnChange = [this] {
        if (OnChange) OnChange(*this);
    };
    engine_.OnBeep = [] { qor::Beep(); };
    engine_.OnRequestFill = [this] { fillTimer_.start(); };
    engine_.OnOpenList = [this](TDropDownState state) { OpenDropDown(state); };
    engine_.OnListRow = [this] {
        if (ListVisible()) list_->ScrollToCurrent();
    };
    engine_.OnRowsChanged = [this] {
        if (ListVisible()) list_->Relayout();
    };
    engine_.OnTakeFocus = [this] { TQorFocusExit::KeepFocus(this); };
    engine_.OnExit = [this](TIncComboEngine&) {
        if (OnExit) OnExit(*this);
    };
    engine_.IsFocused = [this] { return hasFocus(); };
    engine_.IsListOpen = [this] { return ListVisible(); };
    // Titles are measured in TitleFont when there is one, the same choice Relayout and the list's
    // painting make, so that measured widths fit what is drawn.
    engine_.MeasureText = [this](const std::string& text, bool title) {
        const QFontMetrics metrics(title && TitleFont ? *TitleFont : font());
        return metrics.horizontalAdvance(qor::ansiToQString(text));
    };
    // The signal also fires for the setText in pushDisplay; textChangedBehind tells the two cases
    // apart by pushing_.
    QObject::connect(this, &QLineEdit::textChanged, [this](const QString& text) { textChangedBehind(text); });
    fitTextMargins();
}

void TIncCombo::textChangedBehind(const QString& text)
{
    // The change comes from pushDisplay itself, so the engine already holds this text.
    if (pushing_) return;
    // QLineEdit's public slots (insert, clear, undo...) change the text
    // without the engine: it takes the text as the program's, and the chosen
    // row follows it.
    const std::string ansi = qor::qStringToAnsi(text);
    if (ansi == engine_.Text()) return;
    // So does the edit's own paste of the X selection (the middle button):
    // letters the database cannot store are refused as in any paste, the box
    // showing again what it held.
    if (qor::holdsAnsiMarker(ansi)) {
        // The engine has not taken the new text yet, so pushing its state restores the old one.
        // This comes before the message, so the box is already right while the dialog is open.
        pushDisplay();
        refuseUnstorable(ansi);
        return;
    }
    qor::CallGuarded([&] { engine_.AssignText(ansi); });
}

TIncCombo::~TIncCombo()
{
    // The list is also a Qt child of this widget. Deleted here, it leaves the list of children, so
    // QWidget does not delete it a second time, and it goes while the combo members it refers to
    // still exist.
    delete list_;
}

void TIncCombo::SetOnNewItem(std::function<void(TIncCombo&)> handler)
{
    // An empty handler has to leave the engine's hook empty. Wrapped in the lambda below it would
    // look set, and calling it would throw std::bad_function_call.
    if (!handler) {
        engine_.OnNewItem = nullptr;
        return;
    }
    engine_.OnNewItem = [this, handler](TIncComboEngine&) { handler(*this); };
}

// Makes the edit show the engine's text, caret and selection; the engine's state wins over
// whatever the edit holds.
void TIncCombo::pushDisplay()
{
    // setText below emits textChanged at once, and a nested call would start over with a
    // half-updated edit.
    if (pushing_) return;
    pushing_ = true;
    const QString text = qor::ansiToQString(engine_.Text());
    if (QLineEdit::text() != text) setText(text);
    // The sign of the length keeps the caret at the right end: anchor 5 and caret 2 give
    // setSelection(5, -3), which selects positions 2 to 5 with the caret at 2.
    const int anchor = engine_.Anchor();
    const int caret = engine_.Caret();
    if (anchor == caret)
        setCursorPosition(caret);
    else
        setSelection(anchor, caret - anchor);
    pushing_ = false;
}

// The reverse of pushDisplay, for caret moves and selections that QLineEdit made by itself. It has
// to follow the base class handler, or the engine gets the old position.
void TIncCombo::pullSelection()
{
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int end = start + static_cast<int>(selectedText().size());
        const int caret = cursorPosition();
        // Qt gives the start of the selection and the caret but no anchor, which is the end where
        // the caret is not. With 1 to 4 selected and the caret at 1, the engine gets anchor 4 and
        // caret 1.
        engine_.SetSelection(caret == start ? end : start, caret);
    } else {
        engine_.SetSelection(cursorPosition(), cursorPosition());
    }
}

int TIncCombo::buttonWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

bool TIncCombo::IsButtonShown() const
{
    switch (buttonDisplay_) {
        case TButtonDisplay::bdAlways:
            return true;
        case TButtonDisplay::bdNever:
            return false;
        case TButtonDisplay::bdFocused:
            // The button stays while the list shows, even if the popup has taken the focus from
            // the edit.
            return hasFocus() || ListVisible();
    }
    return true;
}

// The button's place inside the frame, or an empty rectangle when no button is shown. An empty
// rectangle contains no point, so the mouse handlers need no test of their own. A box 120 wide
// with a frame of 2 and a button of 16 has its button at x = 102.
QRect TIncCombo::ButtonRect() const
{
    if (!IsButtonShown()) return {};
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int width = buttonWidth();
    return QRect(this->width() - frame - width, frame, width, height() - 2 * frame);
}

// Keeps the text clear of the button. It has to run after anything that can change IsButtonShown:
// the focus, the list opening or closing, or the display setting.
void TIncCombo::fitTextMargins()
{
    setTextMargins(0, 0, IsButtonShown() ? buttonWidth() : 0, 0);
    update();
}

void TIncCombo::SetButtonDisplay(TButtonDisplay display)
{
    buttonDisplay_ = display;
    // The cast relies on TShowComboButton having the values 0 for hidden, 1 for permanent and 2
    // for shown with the focus.
    engine_.ShowComboButton = static_cast<TShowComboButton>(display == TButtonDisplay::bdNever    ? 0
                                                            : display == TButtonDisplay::bdAlways ? 1
                                                                                                  : 2);
    fitTextMargins();
}

void TIncCombo::SetShowComboButton(TShowComboButton show)
{
    // Going through SetButtonDisplay keeps buttonDisplay_ and the engine's own setting in step.
    SetButtonDisplay(show == TShowComboButton::scNever    ? TButtonDisplay::bdNever
                     : show == TShowComboButton::scAlways ? TButtonDisplay::bdAlways
                                                          : TButtonDisplay::bdFocused);
}

void TIncCombo::SetButtonStyle(TDropDownButtonStyle style)
{
    buttonStyle_ = style;
    // The custom style keeps the bitmap already set; the other styles drop it.
    if (style == TDropDownButtonStyle::bsCustom) return;
    buttonBitmap_ = QPixmap();
    update();
}

void TIncCombo::SetButtonBitmap(const QPixmap& bitmap)
{
    buttonBitmap_ = bitmap;
    buttonStyle_ = TDropDownButtonStyle::bsCustom;
    update();
}

void TIncCombo::SetComboReadOnly(bool readOnly)
{
    // Both sides need the flag: the engine refuses its own edits by it, and QLineEdit those it
    // would make by itself. An open list is closed, since its rows could no longer be chosen.
    engine_.ReadOnly = readOnly;
    setReadOnly(readOnly);
    if (readOnly) CloseDropDown();
    update();
}

// --- Drop-down -----------------------------------------------------------------

bool TIncCombo::ListVisible() const
{
    // The list window is made at the first opening, so the pointer is null until then.
    return list_ && list_->isVisible();
}

// Opens the list, or brings back one that was put away. Bringing it back is no new opening:
// OnDropDown and ListOpened are not called again.
void TIncCombo::OpenDropDown(TDropDownState state)
{
    if (!engine_.DropDownAllowed() || ListVisible()) return;
    if (listAway_) {
        showListAgain();
        return;
    }
    if (!list_) list_ = new TIncDropDownList(*this);
    // The handler runs before the rows are counted, so rows it adds or removes are taken into
    // account below.
    if (OnDropDown) OnDropDown(*this, state);
    try {
        // At least one line shows even without rows: with MaxRows 8, 3 rows give 3 and 0 rows give
        // 1. Relayout then replaces the number with that of the finished layout.
        engine_.RowsShown = std::max(1, std::min(engine_.DropDownOptions.MaxRows, engine_.Items().Count()));
        list_->Relayout();
        engine_.ListOpened();
        // Needs the Relayout above, because SetTopRow limits the row to the range of the current
        // layout.
        list_->SetTopRow(IncListTopRow(list_->CurrentRow(), engine_.RowsShown, engine_.DropDownOptions.MaxRows,
                                       engine_.Items().Count()));
        placeList();
        list_->show();
        fitTextMargins();
    } catch (...) {
        // OnDropDown has run, so OnCloseUp has to match it. With closing_ set, listHidden does not
        // call it a second time if the list was already showing.
        const QScopedValueRollback<bool> closing(closing_, true);
        if (OnCloseUp) OnCloseUp(*this);
        list_->hide();
        throw;
    }
}

void TIncCombo::placeList()
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QScreen* screen = this->screen();
    // Without a screen to ask, a desktop of 1024 by 768 is assumed. All rectangles here are in
    // global coordinates, since the list is a window of its own.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const TIncRect placed = PlaceDropDown(TIncRect{origin.x(), origin.y(), width(), height()}, list_->Layout().Width,
                                          list_->Layout().Height,
                                          TIncRect{available.x(), available.y(), available.width(), available.height()},
                                          AlignHorizontally, AlignVertically);
    list_->move(placed.Left, placed.Top);
}

// Closes the list, whether showing or put away. Called directly it chooses nothing;
// closeWithChoice sets closeChoosing_ first to keep the row moved to.
void TIncCombo::CloseDropDown()
{
    // A close-up handler that moves the focus away closes the list again
    // (focus out) while it still shows: one close-up per closing.
    if (closing_ || (!ListVisible() && !listAway_)) return;
    const QScopedValueRollback<bool> closing(closing_, true);
    if (!closeChoosing_) letGoOfListMoves();
    if (OnCloseUp) OnCloseUp(*this);
    // A hidden window gets no further hide event, so a list put away has to be finished here by
    // hand. The flag is cleared first, so that code run by listClosed finds the list closed.
    if (std::exchange(listAway_, false))
        listClosed();  // hidden already
    else
        list_->hide();  // listHidden() follows from the hide
}

void TIncCombo::putListAway()
{
    if (!ListVisible()) return;
    // Set before the hide, which calls listHidden at once; that method reads the flag to tell a
    // temporary hiding from a closing.
    listAway_ = true;
    list_->hide();
}

void TIncCombo::showListAgain()
{
    if (!listAway_ || !list_ || !engine_.DropDownAllowed()) return;
    // Cleared before the list shows, so that a later hiding is judged afresh.
    listAway_ = false;
    // The rows may have been read again meanwhile.
    list_->Relayout();
    // The current row may lie outside the lines shown if the rows changed while the list was away.
    list_->ScrollToCurrent();
    placeList();
    list_->show();
    fitTextMargins();
}

bool TIncCombo::listMakesWay() const
{
    // Hidden by Qt while the clerk is still in the box: every list closes
    // when another window comes up (a message, a window the clerk switches
    // to, another program's).
    return isVisible() && isEnabled() && window()->focusWidget() == this;
}

void TIncCombo::closeWithChoice()
{
    // The add-new row of a combo that adds nothing chooses nothing either.
    if (engine_.HoldsAddNewRowWithoutAdd()) {
        // closeChoosing_ is still false here, so CloseDropDown lets go of the list moves as for
        // any close without a choice.
        CloseDropDown();
        return;
    }
    // The letters typed choose, not the blanks after them.
    qor::CallGuarded([this] { engine_.DropTrailingBlanks(); });
    // Makes CloseDropDown skip letGoOfListMoves. The rollback resets the flag even when a close-up
    // handler throws.
    const QScopedValueRollback<bool> choosing(closeChoosing_, true);
    CloseDropDown();
}

void TIncCombo::letGoOfListMoves()
{
    // Before the close-up and the add strategy: a row only moved to is no
    // choice for either.
    qor::CallGuarded([this] { engine_.LetGoOfListMoves(); });
}

void TIncCombo::listHidden()
{
    // True when CloseDropDown, or the error path of OpenDropDown, hides the list itself and has
    // already called OnCloseUp. Otherwise the hiding came from putListAway or from Qt.
    if (!closing_) {
        // Another window came up over the box's: the clerk has not left the
        // box, which keeps what it holds, and its list shows again as it was
        // when the window is active again.
        if (listAway_ || listMakesWay()) {
            listAway_ = true;
            list_->ScrollTimer().stop();
            fitTextMargins();
            return;
        }
        // Closed from outside otherwise: no choice.
        letGoOfListMoves();
        if (OnCloseUp) OnCloseUp(*this);
    }
    listClosed();
}

void TIncCombo::listClosed()
{
    list_->ScrollTimer().stop();
    fitTextMargins();
    // Closing the list runs the add strategy; its error must not reach the
    // event loop. When its question made the text a new row, the clerk has
    // seen that row and answered for it, however the list closed (Escape, or
    // a click on Save that the list took and that goes no further): the
    // visit goes on from that row, so that the clerk's next Save is not
    // stopped again for it.
    qor::CallGuarded([this] {
        // A copy taken before ListClosed, so that a changed choice can be seen afterwards.
        const std::string held = engine_.ChosenKey();
        engine_.ListClosed();
        if (engine_.ChosenKey() != held) engine_.StartVisitAgain();
    });
}

void TIncCombo::FireFillTimer()
{
    // The fill may be forced before the time is up; without the stop it would run again at the
    // timeout.
    fillTimer_.stop();
    qor::CallGuarded([this] { engine_.FillNow(); });
}

// Runs a fill still waiting, ahead of keys and focus changes that judge the text. Enter pressed
// 100 ms after the last letter finds 150 ms left on the timer and fills now.
void TIncCombo::readWaitingLookUp()
{
    // The text is judged against the rows it names, not against the rows of
    // the letters before it: at any typing speed the keys give what they
    // give with every row listed.
    if (fillTimer_.isActive()) FireFillTimer();
}

// --- Focus -----------------------------------------------------------------------

void TIncCombo::QorFocusEnter(Qt::FocusReason reason)
{
    // Read before Enter is called, so that OnEnter fires at the start of a visit and not when the
    // focus returns during one.
    const bool newVisit = !engine_.InVisit();
    engine_.Enter(reason == Qt::MouseFocusReason);
    if (newVisit && OnEnter) OnEnter(*this);
    fitTextMargins();
}

void TIncCombo::QorFocusExit()
{
    // Cleared first, so that an error thrown by Exit does not leave the answer of an earlier visit
    // standing.
    exitChoseAnotherRow_ = false;
    // Taken before Exit, which may end the visit. The key is compared after Exit, so a choice made
    // by leaving counts too.
    const bool inVisit = engine_.InVisit();
    readWaitingLookUp();
    engine_.Exit();
    exitChoseAnotherRow_ = inVisit && engine_.ChosenKey() != engine_.EntryKey();
    tracking_ = false;
    buttonPressed_ = false;
    fitTextMargins();
}

void TIncCombo::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    pushDisplay();  // the edit's own focus handling may select on its own
    // Back from another window: the list put away shows again, once the
    // activation has settled.
    if (listAway_)
        QTimer::singleShot(0, this, [this] {
            // By the time the timer fires the focus or the activation may have moved on again; the
            // list then stays away until the next focus in.
            if (hasFocus() && isActiveWindow()) showListAgain();
        });
}

void TIncCombo::focusOutEvent(QFocusEvent* event)
{
    // Another window taking the activation is no leaving: the list makes
    // way. A popup taking the focus is the list itself.
    if (event->reason() == Qt::ActiveWindowFocusReason)
        putListAway();
    else if (event->reason() != Qt::PopupFocusReason)
        CloseDropDown();
    QLineEdit::focusOutEvent(event);
    // Follows the base handler because the margin depends on hasFocus().
    if (event->reason() != Qt::PopupFocusReason) fitTextMargins();
}

// --- Keyboard -----------------------------------------------------------------------

void TIncCombo::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Delete on the numeric keypad carries KeypadModifier and still has to pass the test for no
    // modifiers below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier);
    const bool editable = engine_.EditAllowed();
    if (key == Qt::Key_Escape) {
        if (ListVisible()) {
            // Escape on an open list closes it and goes no further; undoing the edit takes a
            // second press.
            readWaitingLookUp();
            CloseDropDown();
            return;
        }
        // Read before RevertText, which may change the answer.
        const bool edited = engine_.Edited();
        engine_.RevertText();
        // An unedited control lets the window's cancel button have the key.
        if (!edited) event->ignore();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (ListVisible()) {
            readWaitingLookUp();
            closeWithChoice();
            return;
        }
        event->ignore();  // the window's default button
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        // A box that cannot be edited swallows these keys, so they do not change its row.
        if (!editable) return;
        const TIncComboKey navigation = key == Qt::Key_Up       ? TIncComboKey::Up
                                        : key == Qt::Key_Down   ? TIncComboKey::Down
                                        : key == Qt::Key_PageUp ? TIncComboKey::PageUp
                                                                : TIncComboKey::PageDown;
        if (!engine_.KeyNavigate(navigation)) QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        // Copying alters nothing, so QLineEdit may do it itself, in a read-only box as well.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        EditCut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        EditPaste();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        EditUndo();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        EditSelectAll();
        return;
    }
    if (!editable) return;  // typing, deleting and the rest do nothing here
    if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        engine_.KeyDelete();
        return;
    }
    if (key == Qt::Key_Backspace) {
        engine_.KeyPress('\b');
        return;
    }
    if (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left || key == Qt::Key_Right) {
        // The engine hears of the move first, then Qt moves the caret or, with Shift, the
        // selection, and pullSelection hands the result back.
        engine_.KeyCaretMove();
        QLineEdit::keyPressEvent(event);
        pullSelection();
        return;
    }
    const QString typed = event->text();
    // Control characters and Ctrl combinations are no typing and fall through to ignore().
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        const std::string letters = qor::qStringToAnsi(typed);
        // The text is checked as a whole before its first letter is keyed, so a refusal leaves the
        // box as it was.
        if (refuseUnstorable(letters)) return;
        for (char c : letters) engine_.KeyPress(c);
        return;
    }
    // Anything else would change the text behind the engine's back.
    event->ignore();
}

bool TIncCombo::event(QEvent* event)
{
    // A box hidden (its tab, its window) is left: a list put away closes.
    if (event->type() == QEvent::Hide && listAway_) CloseDropDown();
    // Keep the edit's own shortcuts (undo, redo, paste...) away: the keys go
    // through keyPressEvent above.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) || key->matches(QKeySequence::Paste) ||
            key->matches(QKeySequence::Cut) || key->matches(QKeySequence::SelectAll) || key->key() == Qt::Key_Delete ||
            key->key() == Qt::Key_Backspace) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // triggering a shortcut.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TIncCombo::EditCut()
{
    const std::string cut = engine_.Cut();
    // Cutting nothing leaves the clipboard's content alone.
    if (!cut.empty()) QApplication::clipboard()->setText(qor::ansiToQString(cut));
}

void TIncCombo::EditCopy()
{
    if (engine_.SelLength() == 0) return;
    const std::string& text = engine_.Text();
    QApplication::clipboard()->setText(qor::ansiToQString(
        text.substr(static_cast<size_t>(engine_.SelStart()), static_cast<size_t>(engine_.SelLength()))));
}

void TIncCombo::EditPaste()
{
    const std::string text = qor::qStringToAnsi(QApplication::clipboard()->text());
    // A box that cannot be edited gets no message about letters it would not take anyway.
    if (engine_.EditAllowed() && refuseUnstorable(text)) return;
    engine_.Paste(text);
}

// Returns true when the text was refused and the message shown; the caller must then not pass the
// text on.
bool TIncCombo::refuseUnstorable(const std::string& text)
{
    if (!qor::holdsAnsiMarker(text)) return false;
    // The field as the clerk reads it beside the box; without a label, the
    // property the binder binds the box to (cbCustomerName: "Customer Name").
    std::string field = ControlCaption(this);
    if (field.empty()) {
        const std::string property = DropLowerCasePrefix(objectName().toStdString());
        field = property.empty() ? std::string("The text") : qor::PropertyCaption(property);
    }
    ShowMsgDialog(qor::UnstorableTextMessage(field, text), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return true;
}

void TIncCombo::EditClear()
{
    engine_.Clear();
}

void TIncCombo::EditSelectAll()
{
    engine_.SelectAll();
}

void TIncCombo::EditUndo()
{
    // Undo goes back through RevertText, as Escape does, and does not use QLineEdit's own undo
    // steps.
    if (engine_.EditAllowed()) engine_.RevertText();
}

void TIncCombo::contextMenuEvent(QContextMenuEvent* event)
{
    // The edit's menu would change the text behind the engine's back.
    event->accept();
}

void TIncCombo::inputMethodEvent(QInputMethodEvent* event)
{
    // Finished input is keyed letter by letter like typing. The base handler is not called, since
    // it would insert the text itself.
    const QString commit = event->commitString();
    if (!commit.isEmpty() && engine_.EditAllowed()) {
        const std::string letters = qor::qStringToAnsi(commit);
        if (!refuseUnstorable(letters))
            for (char c : letters) engine_.KeyPress(c);
    }
    event->accept();
}

// --- Mouse -----------------------------------------------------------------------

void TIncCombo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && ButtonRect().contains(event->position().toPoint())) {
        buttonPressed_ = true;
        tracking_ = true;
        if (!hasFocus()) setFocus(Qt::MouseFocusReason);
        // The control that has the focus may refuse to give it up. The press is then dropped, and
        // the list does not open for a box that was not entered.
        if (!hasFocus()) {
            tracking_ = false;
            buttonPressed_ = false;
            update();
            return;
        }
        engine_.SelectAll();
        if (ListVisible())
            CloseDropDown();
        else
            qor::CallGuarded([this] { OpenDropDown(TDropDownState::dsUserAction); });
        update();
        return;
    }
    engine_.MousePressInText(hasFocus());
    QLineEdit::mousePressEvent(event);
    pullSelection();
}

void TIncCombo::mouseMoveEvent(QMouseEvent* event)
{
    // While a press that began on the button is held, the button looks pressed when the mouse is
    // over it and raised when it is not. The release does nothing more, as the press already
    // opened or closed the list.
    if (tracking_) {
        const bool inside = ButtonRect().contains(event->position().toPoint());
        if (inside != buttonPressed_) {
            buttonPressed_ = inside;
            update();
        }
        return;
    }
    QLineEdit::mouseMoveEvent(event);
    pullSelection();
}

void TIncCombo::mouseReleaseEvent(QMouseEvent* event)
{
    if (tracking_) {
        tracking_ = false;
        buttonPressed_ = false;
        update();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    // The engine needs Qt's final selection before it handles the release; whatever it makes of it
    // is then shown by pushDisplay.
    pullSelection();
    engine_.MouseReleaseInText();
    pushDisplay();
}

void TIncCombo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (ButtonRect().contains(event->position().toPoint())) return;  // swallowed on the button
    QLineEdit::mouseDoubleClickEvent(event);
    pullSelection();
}

// --- Painting ---------------------------------------------------------------------

void TIncCombo::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    const QRect button = ButtonRect();
    if (button.isEmpty()) return;
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = button;
    const bool enabled = isEnabled() && engine_.DropDownAllowed();
    option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    option.state |= buttonPressed_ ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    // A button 16 wide leaves a glyph 10 wide, moved one pixel right and down while pressed.
    const QRect glyph = button.adjusted(3, 3, -3, -3).translated(buttonPressed_ ? 1 : 0, buttonPressed_ ? 1 : 0);
    switch (buttonStyle_) {
        case TDropDownButtonStyle::bsCustom:
            if (!buttonBitmap_.isNull()) {
                const QPixmap pixmap =
                    buttonBitmap_.scaled(glyph.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
                painter.drawPixmap(glyph.center() - QPoint(pixmap.width() / 2, pixmap.height() / 2), pixmap);
            }
            break;
        case TDropDownButtonStyle::bsEllipsis:
        case TDropDownButtonStyle::bsMemo:
            painter.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
            painter.drawText(glyph, Qt::AlignCenter, QStringLiteral("..."));
            break;
        default: {
            QStyleOption arrow = option;
            arrow.rect = glyph;
            style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
            break;
        }
    }
}

// --- List window -------------------------------------------------------------------

TIncDropDownList::TIncDropDownList(TIncCombo& combo)
    : QWidget(&combo, Qt::Popup | Qt::FramelessWindowHint),
      combo_(combo),
      scrollBar_(new QScrollBar(Qt::Vertical, this))
{
    setObjectName("IncDropDownList");
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A press that closes the list is not replayed: a click on the combo's
    // button closes an open list and nothing more.
    setAttribute(Qt::WA_NoMouseReplay);
    setMouseTracking(true);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    // Dragging the scroll bar and calls to SetTopRow both end here, so top_ and the bar agree.
    QObject::connect(scrollBar_, &QScrollBar::valueChanged, [this](int value) {
        top_ = value;
        update();
    });
    QObject::connect(&scrollTimer_, &QTimer::timeout, [this] { FireScrollTimer(); });
}

// Where the first row starts: below the edge of 2 and, with titles, below the title and one line.
// A title 18 high gives 21, no title gives 2.
int TIncDropDownList::dataTop() const
{
    return 2 + (layout_.TitleHeight > 0 ? layout_.TitleHeight + 1 : 0);
}

// Works out sizes, column widths and scroll range from the engine's rows and options. It has to
// run again whenever the rows change, as painting and hit tests use layout_.
void TIncDropDownList::Relayout()
{
    const TIncComboEngine& engine = combo_.Engine();
    TIncListMetrics metrics;
    const QFontMetrics font(combo_.font());
    const QFontMetrics titleFont(combo_.TitleFont ? *combo_.TitleFont : combo_.font());
    metrics.ZeroWidth = font.horizontalAdvance(QLatin1Char('0'));
    metrics.RowTextHeight = font.height();
    metrics.TitleTextHeight = titleFont.height();
    metrics.ScrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    metrics.Edge = 2;
    metrics.Ctl3D = false;
    const std::vector<int> columns =
        IncListColumnWidths(engine.DropDownOptions, engine.MeasuredWidths(), engine.MeasuredColCount(), metrics);
    // The control's width plus its frame on either side.
    layout_ =
        LayoutIncList(engine.DropDownOptions, engine.Items().Count(), columns, metrics, combo_.width(), combo_.width());
    // The engine gets the number of lines that really fit the layout, which may differ from the
    // one OpenDropDown set.
    combo_.Engine().RowsShown = layout_.RowsShown;
    resize(layout_.Width, layout_.Height);
    scrollBar_->setVisible(layout_.ScrollBar);
    scrollBar_->setGeometry(layout_.Width - 2 - metrics.ScrollBarWidth, 2, metrics.ScrollBarWidth, layout_.Height - 4);
    // The largest value is the last top row that still fills the list: 20 rows with 8 shown give 0
    // to 12.
    scrollBar_->setRange(0, std::max(0, layout_.DataRows - layout_.RowsShown));
    scrollBar_->setPageStep(layout_.RowsShown);
    scrollBar_->setTracking(engine.DropDownOptions.ThumbTracking);
    // The old top row may be past the end if there are fewer rows now; SetTopRow brings it back
    // into range.
    SetTopRow(top_);
    update();
}

void TIncDropDownList::SetTopRow(int top)
{
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
    // With 20 rows and 8 shown, a wish for 15 gives 12.
    top_ = std::clamp(top, 0, std::max(0, layout_.DataRows - layout_.RowsShown));
    if (scrollBar_->value() != top_) scrollBar_->setValue(top_);
    update();
}

// Scrolls no further than needed. With top 4 and 8 lines, row 12 is just below the list, so the
// top becomes 5 and row 12 the last line.
void TIncDropDownList::ScrollToCurrent()
{
    const int row = CurrentRow();
    if (row < top_)
        SetTopRow(row);
    else if (row >= top_ + layout_.RowsShown)
        SetTopRow(row - layout_.RowsShown + 1);
    else
        update();
}

QRect TIncDropDownList::RowRect(int row) const
{
    const int width = layout_.Width - 4 - (layout_.ScrollBar ? scrollBar_->width() : 0);
    // Rows lie one pixel apart, leaving room for the row line. With rows 15 high, data from y = 2
    // and top 4, row 6 starts at 2 + 2 * 16 = 34.
    return QRect(2, dataTop() + (row - top_) * (layout_.RowHeight + 1), width, layout_.RowHeight);
}

// The reverse of RowRect; the pixel between two rows counts to the upper one. Gives -1 for the
// title, the sides, the space below the lines shown and lines without a row.
int TIncDropDownList::RowAt(const QPoint& point) const
{
    if (point.y() < dataTop() || point.x() < 0 || point.x() >= width()) return -1;
    const int row = top_ + (point.y() - dataTop()) / (layout_.RowHeight + 1);
    if (row >= top_ + layout_.RowsShown || row >= combo_.Engine().Items().Count()) return -1;
    return row;
}

void TIncDropDownList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TIncComboEngine& engine = combo_.Engine();
    const TListBoxOptions& options = engine.DropDownOptions;
    const QPalette& pal = combo_.palette();
    const QColor base = combo_.ListColor.isValid() ? combo_.ListColor : pal.color(QPalette::Base);
    painter.fillRect(rect(), base);
    painter.setPen(pal.color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int textRight = layout_.Width - 2 - (layout_.ScrollBar ? scrollBar_->width() : 0);
    auto columnLeft = [&](int column) {
        int x = 2;
        // A column line takes one pixel: after a first column 40 wide the second starts at 43 with
        // lines and at 42 without.
        for (int c = 0; c < column; ++c) x += layout_.ColumnWidths[static_cast<size_t>(c)] + (options.ColLines ? 1 : 0);
        return x;
    };
    const int columns = static_cast<int>(layout_.ColumnWidths.size());
    if (layout_.TitleHeight > 0) {
        painter.setFont(combo_.TitleFont ? *combo_.TitleFont : combo_.font());
        const QColor titleColor = combo_.TitleColor.isValid() ? combo_.TitleColor : pal.color(QPalette::Button);
        for (int c = 0; c < columns; ++c) {
            const int w = layout_.ColumnWidths[static_cast<size_t>(c)];
            QRect cell(columnLeft(c), 2, std::min(w, textRight - columnLeft(c)), layout_.TitleHeight);
            painter.fillRect(cell, titleColor);
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(cell.topLeft(), cell.topRight());
            painter.drawLine(cell.topLeft(), cell.bottomLeft());
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawLine(cell.bottomLeft(), cell.bottomRight());
            painter.drawLine(cell.topRight(), cell.bottomRight());
            painter.setPen(pal.color(QPalette::ButtonText));
            const std::string title = qor::RowCell(options.TitleText, c).value_or("");
            painter.drawText(cell.adjusted(2, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, qor::ansiToQString(title));
        }
    }
    painter.setFont(combo_.font());
    const int rows = engine.Items().Count();
    for (int row = top_; row < std::min(rows, top_ + layout_.RowsShown); ++row) {
        const QRect line = RowRect(row);
        const bool selected = engine.ItemIndex() == row;
        if (selected) painter.fillRect(line, pal.color(QPalette::Highlight));
        painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const std::string& text = engine.Items()[row];
        for (int c = 0; c < columns; ++c) {
            const int left = columnLeft(c);
            // Later columns lie further right, so none of them can be visible either.
            if (left >= textRight) break;
            const QRect cell(left, line.top(), std::min(layout_.ColumnWidths[static_cast<size_t>(c)], textRight - left),
                             line.height());
            painter.drawText(cell.adjusted(2, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             qor::ansiToQString(qor::RowCell(text, c).value_or("")));
        }
        // With no row chosen, a focus frame marks where the arrow keys would start, without
        // looking like a choice.
        if (!selected && engine.ItemIndex() == -1 && row == CurrentRow()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = line;
            focus.backgroundColor = base;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
        if (options.RowLines) {
            painter.setPen(pal.color(QPalette::Midlight));
            painter.drawLine(line.left(), line.bottom() + 1, line.right(), line.bottom() + 1);
        }
    }
    if (options.ColLines) {
        painter.setPen(pal.color(QPalette::Midlight));
        for (int c = 1; c < columns; ++c) {
            // The pixel that columnLeft leaves free before each column after the first.
            const int x = columnLeft(c) - 1;
            if (x < textRight) painter.drawLine(x, dataTop(), x, height() - 3);
        }
    }
}

void TIncDropDownList::mousePressEvent(QMouseEvent* event)
{
    // A press in another program's window, which is about to take the
    // activation: the list makes way, as for any other window.
    if (pressOutsideTheProgram(*event)) {
        combo_.putListAway();
        return;
    }
    if (event->button() != Qt::LeftButton || !combo_.Engine().EditAllowed()) return;
    const int row = RowAt(event->position().toPoint());
    // A press beside the rows starts this as well, so that its release closes the list.
    selecting_ = true;
    rowPicked_ = row >= 0;
    // Runs from the press on, but FireScrollTimer does nothing until the mouse is dragged above or
    // below the rows.
    scrollTimer_.start(IncListScrollInterval(0));
    if (row >= 0) qor::CallGuarded([&] { combo_.Engine().SelectListRow(row); });
}

// As a popup the list may be sent presses outside itself. A press belongs to another program when
// it lies neither in the list nor in the frame of one of this program's visible windows.
bool TIncDropDownList::pressOutsideTheProgram(const QMouseEvent& event) const
{
    if (rect().contains(event.position().toPoint())) return false;
    const QPoint at = event.globalPosition().toPoint();
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->frameGeometry().contains(at)) return false;
    return true;
}

void TIncDropDownList::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_) return;
    const QPoint pos = event->position().toPoint();
    const int rowPitch = layout_.RowHeight + 1;
    if (pos.y() < dataTop())
        mouseDistance_ = -((dataTop() - pos.y()) / rowPitch + 1);
    else if (pos.y() >= height())
        mouseDistance_ = (pos.y() - height()) / rowPitch + 1;
    else
        mouseDistance_ = 0;
    scrollTimer_.setInterval(IncListScrollInterval(std::abs(mouseDistance_)));
    const int row = RowAt(pos);
    // Outside the rows the last row picked stays chosen, and the timer takes over the scrolling.
    if (row < 0) return;
    rowPicked_ = true;
    qor::CallGuarded([&] { combo_.Engine().SelectListRow(row); });
}

// Scrolls by one row per tick and chooses the row that came into view. Dragged below with top 4
// and 8 lines, the top becomes 5 and row 12 is chosen. It stops at either end of the rows.
void TIncDropDownList::FireScrollTimer()
{
    if (!selecting_ || mouseDistance_ == 0) return;
    const int rows = combo_.Engine().Items().Count();
    if (mouseDistance_ < 0 && top_ > 0) {
        rowPicked_ = true;
        SetTopRow(top_ - 1);
        qor::CallGuarded([&] { combo_.Engine().SelectListRow(top_); });
    } else if (mouseDistance_ > 0 && top_ + layout_.RowsShown < rows) {
        rowPicked_ = true;
        SetTopRow(top_ + 1);
        qor::CallGuarded([&] { combo_.Engine().SelectListRow(top_ + layout_.RowsShown - 1); });
    }
}

void TIncDropDownList::mouseReleaseEvent(QMouseEvent* event)
{
    if (!selecting_ || event->button() != Qt::LeftButton) return;
    selecting_ = false;
    mouseDistance_ = 0;
    scrollTimer_.stop();
    // The row chosen counts as a program assignment: the text is edited. A
    // press beside the rows (the title, the blank below) chooses nothing.
    if (combo_.Engine().ItemIndex() >= 0) combo_.Engine().MarkEdited(true);
    // Both are needed: the engine may have had a row before the press, so a row index alone does
    // not prove a pick.
    const bool picked = std::exchange(rowPicked_, false) && combo_.Engine().ItemIndex() >= 0;
    if (picked) {
        // Has to come before the close, which judges the choice.
        combo_.Engine().MarkRowFromList();
        combo_.closeWithChoice();
    } else {
        combo_.CloseDropDown();
    }
}

void TIncDropDownList::wheelEvent(QWheelEvent* event)
{
    // One notch of a usual wheel is 120, so it scrolls 3 rows, upwards when positive: top 10
    // becomes 7. The chosen row stays as it is.
    SetTopRow(top_ - event->angleDelta().y() / 40);
}

void TIncDropDownList::keyPressEvent(QKeyEvent* event)
{
    // The combo keeps the keyboard: keys typed while the list is open are its.
    // Tab takes a text typed or a row moved to; after only a look it chooses
    // nothing.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // The waiting fill may change what the text stands for, so it runs before Edited is asked.
        combo_.readWaitingLookUp();
        if (combo_.Engine().Edited())
            combo_.closeWithChoice();
        else
            combo_.CloseDropDown();
    }
    // Tab is passed on too; the list is closed by then, so the combo handles it as usual.
    QCoreApplication::sendEvent(&combo_, event);
}

void TIncDropDownList::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A list hidden during a press may not get the release. Left set, the flag would make the next
    // mouse move over a reopened list choose rows.
    selecting_ = false;
    rowPicked_ = false;
    // Comes last, because it may call handlers and the engine, which should find the press already
    // forgotten.
    combo_.listHidden();
}
