#pragma once
// Focus exits that a control can refuse.
//
// Qt moves the focus without asking the widget that loses it, but a control
// that checks its value on leaving must be able to keep the focus. Such a
// control implements IQorFocusExitControl and calls TQorFocusExit::Install()
// (its constructor may; it is cheap and idempotent). One application event
// filter then:
//  - runs the focused control's QorFocusExit() BEFORE the focus moves by Tab,
//    Backtab, a mnemonic of another widget or a mouse press on another widget
//    that takes the focus by click; when the exit throws, the event is
//    swallowed and the focus stays where it is;
//  - runs QorFocusExit() on focus-out for a change it could not see coming
//    (setFocus from code, a hidden neighbour) and, when it throws, puts the
//    focus back with a queued call; the widget the focus passed through
//    meanwhile gets neither QorFocusEnter() nor QorFocusExit();
//  - runs QorFocusEnter() on every other focus-in of such a control.
//
// Refusing: throw qor::EAbort to keep the focus silently; any other exception
// keeps the focus as well and goes to the application exception handler
// (QorApplicationExceptions.h), which shows its message once.
//
// Not exits: window activation (switching windows, a message box opening)
// and popups; the control stays its window's focus widget and its visit goes
// on. QorFocusExit() may be called more than once for one visit (a pre-exit
// that passed is followed by the focus-out); it must do nothing once the
// visit has ended, and QorFocusEnter() must do nothing while one is open.
#include <Qt>
#include <functional>

class QWidget;

class IQorFocusExitControl {
public:
    virtual ~IQorFocusExitControl() = default;
    // The control got the focus (a new visit begins unless one is open);
    // MouseFocusReason when a click brought it.
    virtual void QorFocusEnter(Qt::FocusReason reason) = 0;
    // The focus is leaving (or has just left) the control; throw to refuse.
    virtual void QorFocusExit() = 0;
    // After an exit that passed: whether leaving chose another row than the
    // one the visit began on (a box whose rows have keys).
    virtual bool QorExitChoseAnotherRow() const { return false; }
};

class TQorFocusExit {
public:
    // Installs the application event filter once (needs the QApplication).
    static void Install();
    // What a command that reads the window's controls (Save) runs first: the
    // control being edited is left as the clerk would leave it, its exit
    // run now when it still has the focus (a tool button or the default
    // button took none). False when the command must stop there: the exit
    // refused, or it chose another row than the control's visit began on,
    // whose consequences in the window the clerk has not seen yet.
    //
    // The stop holds for the whole gesture that started the command, not
    // for one call: a click whose press ran that exit (bringing the focus to
    // the button), the double click that follows a stopped click, a
    // mnemonic whose key ran it before the button's animated click. It ends
    // when that command has run (a double click to come takes it up again);
    // the clerk's next press or key begins another gesture, whose command
    // goes on.
    static bool HandOverBeforeCommand();
    // A command whose override reads the window before its base command,
    // which hands over again (a derived Save): the hand-over runs once, when
    // the object is made, and while it lives HandOverBeforeCommand()
    // answers the same, so the base stops exactly when the override did.
    //
    //   void TMyForm::actSaveExecute()
    //   {
    //       const TQorFocusExit::TCommand command;
    //       if (!command.HandedOver()) return;
    //       ...checks...
    //       TBaseForm::actSaveExecute();
    //   }
    class TCommand {
    public:
        TCommand();
        ~TCommand();
        TCommand(const TCommand&) = delete;
        TCommand& operator=(const TCommand&) = delete;
        bool HandedOver() const { return handedOver_; }

    private:
        friend class TQorFocusExit;
        static TCommand* current;
        bool handedOver_;
        TCommand* outer_;
    };
    // Gives the focus back to `control` with a queued call, unless it has it;
    // what an exit handler calls to keep the focus.
    static void KeepFocus(QWidget* control);
    // True between a refused focus-out and the queued refocus.
    static bool RefocusPending();

    // Gives any widget an exit of its own (the binder pushes a bound plain
    // edit's value this way): `onExit` runs once per visit after the
    // widget's own QorFocusExit (when it has one) and refuses by throwing,
    // as QorFocusExit does. An empty function removes it; so does the
    // widget's destruction.
    static void SetExitHandler(QWidget* widget, std::function<void()> onExit);
    // While an exit runs: the widget the focus is moving to, when known
    // (Tab, Backtab, a click, a mnemonic, or the one that already has it).
    static QWidget* ExitTarget();
};
