#pragma once
// The base of the list/detail windows, the tool windows and the suite's
// child forms: it has no design minimum size (a docked child follows its
// host), gives itself the standard screen colours each time it is shown
// ("FormSetColorAction"), and owns the view/edit mode setter of its controls.
// A child form with a quick-search panel keeps that panel (not owned) and is
// the panel's related form.
#include <QPointer>
#include <memory>
#include <string>

#include "QorSecondaryFrm.h"

class TQORQuickSearchForm;
class TQorSetControlEditMode;

class TQORChildForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQORChildForm(QWidget* parent = nullptr);
    ~TQORChildForm() override;

    QAction* FormSetColorAction() const { return setColorAction_; }
    TQorSetControlEditMode& ModeSetter() const { return *modeSetter_; }

    // Keeps the panel and makes this form its related form.
    virtual void AttachQuickSearchForm(TQORQuickSearchForm* form);
    // The registered class of the form's quick-search panel; empty: none.
    virtual void QuickSearchFormClassName(std::string& name);
    // The attached panel; null when none is attached or it is gone.
    TQORQuickSearchForm* QuickSearchForm() const;

protected:
    // The standard screen colours over the form.
    virtual void FormSetColorActionExecute();
    void showEvent(QShowEvent* event) override;

private:
    QAction* setColorAction_;
    std::unique_ptr<TQorSetControlEditMode> modeSetter_;
    QPointer<QObject> quickSearchForm_;
};
