/*
 * Builds the window around the base class's tree and keeps the totals shown with it. A caller
 * hands over criteria, which are copied; a later Refresh feeds that copy to the totals object and
 * shows the count and amount. The process button does no work itself but passes the click on to
 * OnProcess.
 */
#include "CrPDWListViewFrm.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>

#include "CRDepartmentBusinessRules.h"
#include "CRMRWSearchCriteria.h"
#include "CRMRWTotalInfo.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorComCtrls.h"
#include "QorConversions.h"
#include "ui_CrPDWListViewFrm.h"

TCrPDWListViewForm::TCrPDWListViewForm(QWidget* parent)
    : TKYSListViewForm(parent),
      ui_(std::make_unique<Ui::CrPDWListViewForm>()),
      criteria_(std::make_unique<TCRMRWSearchCriteria>()),
      totals_(std::make_unique<TCRMRWTotalInfo>())
{
    setObjectName("CrPDWListViewForm");
    // Comes before the tagging loop, which reads the column count and widths, and makes Amount
    // index 5 for the header alignment below.
    SetColumns({{"Pay Method", 75},
                {"Receipt Nbr", 80},
                {"Receipt Date", 85},
                {"Payer Name", 100},
                {"User", 55},
                {"Amount", 65}});
    QTreeWidget* list = lvDisplay();
    // The window widens the columns in these proportions.
    for (int c = 0; c < list->columnCount(); ++c) SetListViewColumnTag(*list, c, list->columnWidth(c));
    list->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);

    auto* panels = new QWidget(this);
    ui_->setupUi(panels);
    // The tree leaves the base layout before it goes into pnlList, which exists only once setupUi
    // has run; the panels then take its place in the window.
    layout()->removeWidget(list);
    ui_->pnlList->layout()->addWidget(list);
    layout()->addWidget(panels);
    connect(ui_->btnProcessDeposits, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnProcessDepositsClick(); }); });
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them.
TCrPDWListViewForm::~TCrPDWListViewForm() = default;

void TCrPDWListViewForm::showEvent(QShowEvent* event)
{
    TKYSListViewForm::showEvent(event);
    // The caption is decided at each show, not once in the constructor, so a changed answer
    // appears the next time the window is shown.
    ui_->btnProcessDeposits->setText(TCrTransmittalUtils::UserDepartmentSends() ? kCrPdwProcessTransmittals
                                                                                : kCrPdwProcessDeposits);
}

void TCrPDWListViewForm::AssignCriteria(const TCRMRWSearchCriteria& criteria)
{
    // The totals on screen stay as they are until Refresh runs.
    criteria_->CopyCriteria(criteria);
}

void TCrPDWListViewForm::Refresh()
{
    // The criteria go in before the recount, so the figures belong to the current selection.
    totals_->TakeCriteria(*criteria_);
    totals_->Recompute();
    ui_->pnlTotalReceiptsFld->setText(QString::number(totals_->ReceiptCount()));
    // Money as the clerk reads it everywhere else, "$82.50", not "82.5".
    ui_->pnlTotalTranFld->setText(qor::ansiToQString(CurrToDisplay(totals_->TotalAmount())));
}

void TCrPDWListViewForm::ShowDepartment(const std::string& name)
{
    ui_->lblDepartmentFld->setText(qor::ansiToQString(name));
}

void TCrPDWListViewForm::btnProcessDepositsClick()
{
    // Without a handler the click does nothing; calling an empty std::function would throw.
    if (OnProcess) OnProcess(this);
}

QLabel* TCrPDWListViewForm::lblDepartment() const
{
    return ui_->lblDepartment;
}
QLabel* TCrPDWListViewForm::lblDepartmentFld() const
{
    return ui_->lblDepartmentFld;
}
QLabel* TCrPDWListViewForm::pnlTotalReceiptsFld() const
{
    return ui_->pnlTotalReceiptsFld;
}
QLabel* TCrPDWListViewForm::pnlTotalTranFld() const
{
    return ui_->pnlTotalTranFld;
}
QPushButton* TCrPDWListViewForm::btnProcessDeposits() const
{
    return ui_->btnProcessDeposits;
}
