#pragma once
// The base of the program's secondary windows (dialogs, detail and tool
// windows): its own screen colours, focusing of the first editable control,
// and the class-level and per-form hooks that rights and validation ask.
#include <memory>

#include "QORCustomFrm.h"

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

    void FocusFirstControl();
    void FocusFirstControlWithin(QWidget* container);

    // The form's own screen colours.
    TQorSetControlColors& FormScreenColors() const { return *screenColors_; }

private:
    std::unique_ptr<TQorSetControlColors> screenColors_;
};
