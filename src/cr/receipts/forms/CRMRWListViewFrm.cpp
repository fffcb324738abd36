/*
 * Wraps the base form's list in panels that show details of one receipt, and passes print clicks
 * on to callbacks its owner sets. The constructor sets the columns, moves the list into the panel
 * layout and connects the buttons. After that ShowReceipt does the work for each chosen row: it
 * clears the labels, fills them from the row and the receipt, and sets the endorsement button. The
 * criteria and totals are only held here for others to read and change; no search runs in this
 * form.
 */
#include "CRMRWListViewFrm.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>

#include "CRListReceipts.h"
#include "CRMRWQuickSearchFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CRMRWTotalInfo.h"
#include "CRPaymentTypeBusinessRules.h"
#include "KYDao.h"
#include "KYDao_cr_receipts.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorComCtrls.h"
#include "QorConversions.h"
#include "QorFormRegistry.h"
#include "QorText.h"
#include "ui_CRMRWListViewFrm.h"

namespace {

// These must match the object names of QLabel widgets in the form design: ShowReceipt looks each
// one up by name and uses the result without a null test.
constexpr const char* kMrwListValueLabels[] = {"lblDepartmentFld",   "lblPaymentMethodFld", "lblTotalCashFld",
                                               "lblCheckNbrsFld",    "lblCheckAmountFld",   "lblAmountDue",
                                               "lblTotalAmountPaid", "lblChangeDue",        "lblUserFld"};

std::string mrwListAmount(qor::Money amount)
{
    return CurrToDisplay(amount);
}

}  // namespace

// The typed check numbers are tested first, so the database is asked only when that text is blank.
bool CrReceiptHasChecksToEndorse(const TCustomCrReceipt& receipt)
{
    if (!qor::TrimmedView(receipt.CheckNumbers()).empty()) return true;
    const auto* rows = KYDao::SuiteStorage().FetchCrReceiptCheckDetailsFirstPage(
        1, "CR_RECEIPT_ID = " + std::to_string(receipt.CrReceiptId()), "");
    // One row is enough to answer yes; a null result counts as no checks.
    return rows && rows->Count() > 0;
}

TCRMRWListViewForm::TCRMRWListViewForm(QWidget* parent)
    : TKYSListViewForm(parent),
      ui_(std::make_unique<Ui::CRMRWListViewForm>()),
      criteria_(std::make_unique<TCRMRWSearchCriteria>()),
      totals_(std::make_unique<TCRMRWTotalInfo>())
{
    setObjectName("CRMRWListViewForm");
    SetColumns({{"Receipt Date", 85}, {"Receipt Number", 90}, {"Payer Name", 110}, {"Status", 85}, {"Amount", 75}});
    QTreeWidget* list = lvDisplay();
    // The receipts window widens the columns in these proportions.
    for (int c = 0; c < list->columnCount(); ++c) SetListViewColumnTag(*list, c, list->columnWidth(c));
    // Columns count from 0, so 4 is Amount.
    list->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);

    // The panels go around the list: department above, payment and buttons below.
    auto* panels = new QWidget(this);
    ui_->setupUi(panels);
    // The list leaves the form's own layout before it joins pnlList, so that only one layout
    // places it.
    layout()->removeWidget(list);
    ui_->pnlList->layout()->addWidget(list);
    layout()->addWidget(panels);

    connect(ui_->btnPrint, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnPrintClick(); }); });
    connect(ui_->btnPrintEndorsement, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnPrintEndorsementClick(); }); });
}

// Defined here because the unique_ptr members need the complete types, which the header only
// forward-declares.
TCRMRWListViewForm::~TCRMRWListViewForm() = default;

void TCRMRWListViewForm::AssignCriteria(const TCRMRWSearchCriteria& criteria)
{
    // Copies into the existing object instead of replacing it, so a reference taken earlier from
    // Criteria() stays valid.
    criteria_->CopyCriteria(criteria);
}

QLabel* TCRMRWListViewForm::Label(const char* name) const
{
    // findChild also searches nested widgets, which is needed since the labels sit inside the
    // panels; an unknown name gives null.
    return findChild<QLabel*>(QString::fromLatin1(name));
}

QPushButton* TCRMRWListViewForm::btnPrint() const
{
    return ui_->btnPrint;
}

QPushButton* TCRMRWListViewForm::btnPrintEndorsement() const
{
    return ui_->btnPrintEndorsement;
}

void TCRMRWListViewForm::ShowReceipt(const TCRListReceipt* listRow, const TCustomCrReceipt* receipt)
{
    for (const char* name : kMrwListValueLabels) Label(name)->clear();
    if (listRow) ui_->lblDepartmentFld->setText(qor::ansiToQString(listRow->DeptName()));
    // Without a receipt the payment labels stay blank and the endorsement button keeps its last
    // state.
    if (!receipt) return;
    // A payment type that is not found shows as a blank method.
    const TCRPaymentType* type = TCRPaymentType::FindByKey(receipt->CrPaymentTypeId());
    ui_->lblPaymentMethodFld->setText(type ? qor::ansiToQString(type->PaymentTypeCode()) : QString());
    ui_->lblTotalCashFld->setText(qor::ansiToQString(mrwListAmount(receipt->CashAmountPaid())));
    ui_->lblCheckNbrsFld->setText(qor::ansiToQString(receipt->CheckNumbers()));
    ui_->lblCheckAmountFld->setText(qor::ansiToQString(mrwListAmount(receipt->CheckAmountPaid())));
    ui_->lblAmountDue->setText(qor::ansiToQString(mrwListAmount(receipt->AmountDue())));
    ui_->lblTotalAmountPaid->setText(qor::ansiToQString(mrwListAmount(receipt->TotalAmountPaid())));
    ui_->lblChangeDue->setText(qor::ansiToQString(mrwListAmount(receipt->ChangeDue())));
    ui_->lblUserFld->setText(qor::ansiToQString(receipt->Modifiedby()));
    // This can cost a query for each receipt shown without typed check numbers.
    EnablePrintEndorsement(CrReceiptHasChecksToEndorse(*receipt));
}

void TCRMRWListViewForm::EnablePrintReceipt(bool enabled)
{
    ui_->btnPrint->setEnabled(enabled);
}

void TCRMRWListViewForm::EnablePrintEndorsement(bool enabled)
{
    ui_->btnPrintEndorsement->setEnabled(enabled);
}

void TCRMRWListViewForm::btnPrintClick()
{
    // An unset callback is empty, and calling an empty std::function would throw.
    if (OnPrintReceipt) OnPrintReceipt();
}

void TCRMRWListViewForm::btnPrintEndorsementClick()
{
    if (OnPrintEndorsement) OnPrintEndorsement();
}

void RegisterCrReceiptListForms()
{
    RegisterFormClass(QorFormClassOf<TCRMRWListViewForm>());
    RegisterFormClass(QorFormClassOf<TCRMRWQuickSearchForm>());
}
