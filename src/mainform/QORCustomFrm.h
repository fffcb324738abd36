#pragma once
// The base of the program's forms: a QDialog, so that a form can be shown
// modally with a modal result (through the dialog presenter) or placed as a
// plain child widget. It embeds the form core (start-up and update-UI
// actions, design minimum size) and closes with the modal results of
// QorDialogs.h: buttons carry a modal result, Escape and the window's close
// box press the cancel button (or give mrCancel when there is none), and
// CloseQuery may refuse a close.
#include <QDialog>

#include "QorFormCore.h"

class QAbstractButton;
class QAction;

class TQORCustomForm : public QDialog {
    Q_OBJECT

public:
    explicit TQORCustomForm(QWidget* parent = nullptr);
    ~TQORCustomForm() override;

    TQorFormCore& FormCore() const { return *core_; }
    QAction* FormStartupAction() const { return core_->FormStartupAction(); }
    QAction* FormUpdateUIAction() const { return core_->FormUpdateUIAction(); }
    // Runs the update-UI action.
    void UpdateUI() { core_->UpdateUI(); }

    // Closes the form with the modal result unless CloseQuery refuses; a
    // failure of CloseQuery refuses as well and goes to the application's
    // exception handler.
    void done(int modalResult) override;
    // Escape and the close box: the cancel button's click, else mrCancel.
    void reject() override;

    // A click on the button closes the form with the modal result.
    void SetButtonModalResult(QAbstractButton* button, int modalResult);
    // The button that Escape and the close box press (null: none).
    void SetCancelButton(QAbstractButton* button) { cancelButton_ = button; }
    QAbstractButton* CancelButtonOf() const { return cancelButton_; }

protected:
    // Descendants' start-up work and enabling logic (the handlers of the
    // two actions).
    virtual void FormStartupActionExecute() {}
    virtual void FormUpdateUIActionExecute() {}
    // Asked before the form closes with `modalResult`; false keeps it open.
    virtual bool CloseQuery(int modalResult);

private:
    TQorFormCore* core_;
    QAbstractButton* cancelButton_ = nullptr;
};
