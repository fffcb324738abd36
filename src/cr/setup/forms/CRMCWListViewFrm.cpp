/*
 * Shows the payers in a four-column list and lets the user jump to one by picking a name in a
 * combo placed beneath it. Closing the combo's drop-down starts the jump: the text is trimmed and
 * upper-cased, the enclosing rollup window is looked up through the chain of parents, and that
 * window moves the list.
 */
#include "CRMCWListViewFrm.h"

#include <QLayout>
#include <QTreeWidget>

#include "CRComboCustomer.h"
#include "CrCodeTableSupport.h"
#include "IncCombo.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBusinessRollupFrm.h"
#include "QorComCtrls.h"
#include "QorText.h"
#include "ui_CRMCWListViewFrm.h"

TCRMCWListViewForm::TCRMCWListViewForm(QWidget* parent)
    : TKYSListViewForm(parent), ui_(std::make_unique<Ui::CRMCWListViewForm>())
{
    setObjectName("CRMCWListViewForm");
    SetColumns({{"Name", 145}, {"Address", 145}, {"City, ST Zip", 145}, {"Status", 55}});
    // The payer window widens the columns in these proportions.
    for (int c = 0; c < lvDisplay()->columnCount(); ++c)
        SetListViewColumnTag(*lvDisplay(), c, lvDisplay()->columnWidth(c));
    auto* goTo = new QWidget(this);
    ui_->setupUi(goTo);
    layout()->addWidget(goTo);
    CrCustomersConfigure(true, false).SetUpCombo(*ui_->cbGoToCustomer);
    ui_->cbGoToCustomer->OnCloseUp = [this](TIncCombo&) { qor::CallGuarded([this] { cbGoToCustomerCloseUp(); }); };
}

TCRMCWListViewForm::~TCRMCWListViewForm() = default;

TIncCombo* TCRMCWListViewForm::cbGoToCustomer() const
{
    return ui_->cbGoToCustomer;
}

void TCRMCWListViewForm::cbGoToCustomerCloseUp()
{
    // The list is searched by its sort column, which holds upper-case text.
    const std::string name = qor::Trimmed(ui_->cbGoToCustomer->Text());
    if (name.empty()) return;
    // The list may sit several widgets below its window, so the walk climbs until a rollup form
    // turns up; with none, the search is skipped and the focus still moves.
    QWidget* owner = parentWidget();
    while (owner && !qobject_cast<TQORBusinessRollupForm*>(owner)) owner = owner->parentWidget();
    if (auto* window = qobject_cast<TQORBusinessRollupForm*>(owner))
        window->GoToValue(qor::ansiToQString(CrUpper(name)), true);
    lvDisplay()->setFocus();
}
