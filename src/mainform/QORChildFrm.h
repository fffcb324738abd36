#pragma once
// The base of the list/detail windows, the tool windows and the suite's
// child forms: it has no design minimum size (a docked child follows its
// host), gives itself the standard screen colours each time it is shown
// ("FormSetColorAction"), and owns the view/edit mode setter of its controls.
#include <memory>

#include "QorSecondaryFrm.h"

class TQorSetControlEditMode;

class TQORChildForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQORChildForm(QWidget* parent = nullptr);
    ~TQORChildForm() override;

    QAction* FormSetColorAction() const { return setColorAction_; }
    TQorSetControlEditMode& ModeSetter() const { return *modeSetter_; }

protected:
    // The standard screen colours over the form.
    virtual void FormSetColorActionExecute();
    void showEvent(QShowEvent* event) override;

private:
    QAction* setColorAction_;
    std::unique_ptr<TQorSetControlEditMode> modeSetter_;
};
