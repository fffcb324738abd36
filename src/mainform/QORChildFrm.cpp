#include "QORChildFrm.h"

#include <QAction>

TQORChildForm::TQORChildForm(QWidget* parent) : TQorSecondaryForm(parent)
{
    FormCore().SetKeepsDesignMinimumSize(false);
    setColorAction_ = new QAction(QStringLiteral("FormSetColorAction"), this);
    setColorAction_->setObjectName(QStringLiteral("FormSetColorAction"));
    connect(setColorAction_, &QAction::triggered, this, [this] { FormSetColorActionExecute(); });
}

TQORChildForm::~TQORChildForm() = default;

void TQORChildForm::showEvent(QShowEvent* event)
{
    TQorSecondaryForm::showEvent(event);
    setColorAction_->trigger();
}
