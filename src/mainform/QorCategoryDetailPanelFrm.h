#pragma once
// The base of the panels a category dialog docks (preferences, users and
// groups): it keeps the dialog that owns it, has screen colours of its own,
// and answers the panel interface with "nothing to do". A panel class must
// answer PanelPermits with true to be offered at all.
#include <QPointer>
#include <functional>
#include <memory>

#include "QORCustomFrm.h"
#include "QorPreferencePanelInterface.h"

class TQorSetControlColors;

class TQorCategoryDetailPanelForm : public TQORCustomForm, public IQorPreferencePanel {
    Q_OBJECT

public:
    // `ownerDialog` is the category dialog the panel is made for.
    explicit TQorCategoryDetailPanelForm(QWidget* ownerDialog = nullptr);
    ~TQorCategoryDetailPanelForm() override;

    QWidget* OwnerDialog() const { return ownerDialog_; }

    void CommitPanel() override {}
    void CancelPanel() override {}
    bool ValidatePanel() override { return true; }
    bool ValidatePanelOnCancel() override { return true; }
    bool FocusFirstPanelControl() override { return false; }
    void PanelShown() final {}
    // Class-level: whether the dialog offers the panel; a panel class hides
    // this with its own answer (the form registry takes it from there).
    static bool PanelPermits() { return false; }
    // The dialog's Print button.
    virtual void PrintPanel(QObject* sender);
    // Reads the values the panel shows. It runs once, when the panel is
    // first shown: going back to the panel keeps what the user changed.
    virtual void FormShow() {}

    // The panel became the docked one, or stopped being it.
    std::function<void(TQorCategoryDetailPanelForm& sender)> OnActivate;
    std::function<void(TQorCategoryDetailPanelForm& sender)> OnDeactivate;

    TQorSetControlColors& PanelScreenColors() const { return *screenColors_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> ownerDialog_;
    std::unique_ptr<TQorSetControlColors> screenColors_;
    bool shown_ = false;
};
