#pragma once
// The base of the list/detail windows, the tool windows and the suite's
// child forms: it has no design minimum size (a docked child follows its
// host) and runs "FormSetColorAction" each time it is shown.
#include "QorSecondaryFrm.h"

class TQORChildForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQORChildForm(QWidget* parent = nullptr);
    ~TQORChildForm() override;

    QAction* FormSetColorAction() const { return setColorAction_; }

protected:
    // The standard screen colours over the form.
    virtual void FormSetColorActionExecute() {}
    void showEvent(QShowEvent* event) override;

private:
    QAction* setColorAction_;
};
