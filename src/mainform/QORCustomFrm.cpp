#include "QORCustomFrm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>

#include "QorApplicationExceptions.h"
#include "QorDialogs.h"

TQORCustomForm::TQORCustomForm(QWidget* parent) : QDialog(parent), core_(new TQorFormCore(*this))
{
    connect(core_->FormStartupAction(), &QAction::triggered, this, [this] { FormStartupActionExecute(); });
    connect(core_->FormUpdateUIAction(), &QAction::triggered, this, [this] { FormUpdateUIActionExecute(); });
}

TQORCustomForm::~TQORCustomForm()
{
    // The descendant's parts (its rules, the collections its grids show)
    // are gone by now. A cell editor still open in one of its grids would
    // hand its text to them as the dialog hides and the focus leaves the
    // editor: that text is dropped with the form instead.
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        const QModelIndex index = view->currentIndex();
        if (QWidget* editor = view->indexWidget(index)) editor->removeEventFilter(view->itemDelegateForIndex(index));
    }
}

bool TQORCustomForm::CloseQuery(int)
{
    return true;
}

void TQORCustomForm::done(int modalResult)
{
    bool mayClose = false;
    qor::CallGuarded([&] { mayClose = CloseQuery(modalResult); });
    if (mayClose) QDialog::done(modalResult);
}

void TQORCustomForm::reject()
{
    if (cancelButton_ && cancelButton_->isVisibleTo(this) && cancelButton_->isEnabled())
        cancelButton_->click();
    else
        done(mrCancel);
}

void TQORCustomForm::SetButtonModalResult(QAbstractButton* button, int modalResult)
{
    connect(button, &QAbstractButton::clicked, this, [this, modalResult] { done(modalResult); });
}
