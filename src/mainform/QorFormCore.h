#pragma once
// What every window of the program adds to its Qt widget, kept in one
// non-widget object that the window embeds (a QDialog form of the
// TQORCustomForm chain, or the main window, a QMainWindow):
//  - the two actions "FormStartupAction" and "FormUpdateUIAction": once the
//    window is complete (after its constructor and whatever the creator ran
//    right after it), a queued call runs the start-up action and then the
//    update-UI action, once;
//  - the design minimum size: the window cannot be made smaller than its
//    size when it first shows or starts up (a child form switches this off);
//  - the class name by which the form registry knows it.
// Code that needs "a form" takes a TQorFormCore. GUI thread only.
#include <QObject>
#include <QPointer>
#include <string>

class QAction;
class QWidget;

class TQorFormCore : public QObject {
    Q_OBJECT

public:
    // Object name of the core among the form's children.
    static constexpr const char* kObjectName = "QorFormCore";

    // Becomes a child of `form` and posts the start-up call.
    explicit TQorFormCore(QWidget& form);
    ~TQorFormCore() override;

    // The core of a form; of the window the widget sits on when the widget
    // itself has none. Null when neither has one.
    static TQorFormCore* Of(const QWidget* widget);

    QWidget& Form() const { return *form_; }
    // The form's class name (its most derived Qt class).
    std::string ClassName() const;

    QAction* FormStartupAction() const { return startupAction_; }
    QAction* FormUpdateUIAction() const { return updateUIAction_; }
    // Runs the update-UI action now (descendants' enabling logic).
    void UpdateUI();

    // True once the start-up call has run.
    bool Started() const { return started_; }
    // Runs the pending start-up now instead of waiting for the queued call
    // (a caller that drives the form before the event loop turns); does
    // nothing once it ran. Failures go to the application's exception handler.
    void RunPendingStartup();

    // Whether the window keeps its design size as minimum (on by default).
    bool KeepsDesignMinimumSize() const { return keepsDesignMinimum_; }
    void SetKeepsDesignMinimumSize(bool keep);
    // Takes the window's present size as its minimum now (or clears the
    // minimum when the design size is not kept).
    void ApplyDesignMinimumSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    QAction* startupAction_;
    QAction* updateUIAction_;
    bool started_ = false;
    bool minimumTaken_ = false;
    bool keepsDesignMinimum_ = true;
};

// Focuses the first control of the form, in its tab order, that takes the
// focus by Tab, is visible and enabled, lies within `container` (anywhere on
// the form when null), sits on the active window and has no "readOnly"
// property set. Before it looks, the focused control's before-exit step runs
// (once per visit). Nothing happens when no control qualifies; a control
// that already has the focus keeps it.
void FocusFirstControlWithin(TQorFormCore& form, QWidget* container = nullptr);

// What tool windows and wizards ask of the program's main window. The main
// window base implements it.
class IQorMainWindowHooks {
public:
    virtual ~IQorMainWindowHooks() = default;
    // Before a tool window or wizard opens over the main window.
    virtual void PrepareForToolWindow() = 0;
    // After it closed; `always` refreshes even when nothing reported a change.
    virtual void RefreshAfterToolWindow(bool always) = 0;
};

// The main window's hooks; null while the program has no such main window
// (tests, tools), in which case callers skip them.
IQorMainWindowHooks* QorMainWindowHooks();
