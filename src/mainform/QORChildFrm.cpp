/*
 * Gives child forms their standard colours on each show, an edit mode setter and a weak link to a
 * quick-search panel. Showing the form triggers the colour action, which leads to the overridable
 * FormSetColorActionExecute.
 */
#include "QORChildFrm.h"

#include <QAction>

#include "QORQuickSearchFrm.h"
#include "QorSetControlColors.h"
#include "QorSetControlEditMode.h"

TQORChildForm::TQORChildForm(QWidget* parent) : TQorSecondaryForm(parent)
{
    FormCore().SetKeepsDesignMinimumSize(false);
    setColorAction_ = new QAction(QStringLiteral("FormSetColorAction"), this);
    setColorAction_->setObjectName(QStringLiteral("FormSetColorAction"));
    connect(setColorAction_, &QAction::triggered, this, [this] { FormSetColorActionExecute(); });
    modeSetter_ = std::make_unique<TQorSetControlEditMode>();
}

void TQORChildForm::FormSetColorActionExecute()
{
    FormScreenColors().ApplyStandardColors(this);
}

TQORChildForm::~TQORChildForm() = default;

void TQORChildForm::showEvent(QShowEvent* event)
{
    TQorSecondaryForm::showEvent(event);
    // Triggering the action, rather than calling the method, also runs whatever else is connected
    // to it.
    setColorAction_->trigger();
}

void TQORChildForm::AttachQuickSearchForm(TQORQuickSearchForm* form)
{
    quickSearchForm_ = form;
    if (form) form->SetRelatedForm(this);
}

void TQORChildForm::QuickSearchFormClassName(std::string& name)
{
    name.clear();
}

TQORQuickSearchForm* TQORChildForm::QuickSearchForm() const
{
    // The cast holds because AttachQuickSearchForm is the only place that fills this pointer.
    return static_cast<TQORQuickSearchForm*>(quickSearchForm_.data());
}
