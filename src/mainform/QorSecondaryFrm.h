#pragma once
// The base of the program's secondary windows (dialogs, detail and tool
// windows): its own screen colours, a binding manager created on first
// request, focusing of the first editable control, and the class-level and
// per-form hooks that rights and validation ask.
//
// When a descendant created the binding manager before the start-up (for
// example by attaching rules in its constructor), the start-up action
// attaches the form's bindable screens, shows their values and focuses the
// first control; so does the window's first activation.
// The form's destruction detaches its screens: rules attached to the
// manager must outlive the form (a descendant that owns its rules detaches
// them in its own destructor).
#include <memory>

#include "QORCustomFrm.h"

class TQORBindingManager;
class TQorSetControlColors;

class TQorSecondaryForm : public TQORCustomForm {
    Q_OBJECT

public:
    explicit TQorSecondaryForm(QWidget* parent = nullptr);
    ~TQorSecondaryForm() override;

    // Class-level: whether the form may be opened at all; a form class
    // hides this with its own answer (the registry takes it from there).
    static bool MayOpen() { return true; }
    // True suppresses the exit validation of the control being left when
    // the focus goes to `focusing`.
    virtual bool SuppressesExitCheck(QWidget* focusing);

    // The form's binding manager, created on the first call.
    TQORBindingManager& FormBindingManager();
    bool HasBindingManager() const { return bindingManager_ != nullptr; }

    void FocusFirstControl();
    void FocusFirstControlWithin(QWidget* container);

    // The form's own screen colours.
    TQorSetControlColors& FormScreenColors() const { return *screenColors_; }

protected:
    // With a binding manager: attaches the form's screens, shows the values
    // and focuses the first control. Descendants that handle the start-up
    // themselves call this first.
    void FormStartupActionExecute() override;
    bool event(QEvent* event) override;

private:
    std::unique_ptr<TQorSetControlColors> screenColors_;
    std::unique_ptr<TQORBindingManager> bindingManager_;
    bool activated_ = false;
};
