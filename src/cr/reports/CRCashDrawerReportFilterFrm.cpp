/*
 * Runs the cash drawer report's filter as an extension of TCRDepositFilterForm. The base class
 * works the payment method, dates, departments and statuses through widgets handed to it in the
 * constructor, while the code here adds the reporting categories and the total check boxes.
 * Loading, resetting, saving and restoring each let the base do its share first. On output the
 * shared choices are written first, then the category keys and the two check states are read
 * straight from the controls.
 */
#include "CRCashDrawerReportFilterFrm.h"

#include <QCheckBox>
#include <QTabWidget>

#include "CRComboReportingCats.h"
#include "CRFilterFormSupport.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorListBoxFilterFrame.h"
#include "TestQorCheckBox.h"
#include "ui_CRCashDrawerReportFilterFrm.h"

TCRCashDrawerReportFilterForm::TCRCashDrawerReportFilterForm(QWidget* parent)
    : TCRDepositFilterForm(parent), ui_(std::make_unique<Ui::CRCashDrawerReportFilterPages>())
{
    setObjectName(QStringLiteral("CRCashDrawerReportFilterForm"));
    setWindowTitle(QStringLiteral("Report"));
    // setupUi creates the widgets, so it has to come before AdoptPages and AttachSharedControls,
    // which both take widgets made by it.
    ui_->setupUi(NewPagesHolder());
    AdoptPages(*ui_->pgcPages);
    AttachSharedControls({ui_->cbPayMethod, ui_->edtBeginTransdate, ui_->edtEndTransDate, ui_->frameDepartments,
                          ui_->frameStatus});
    CrFilterListCaptions(*ui_->frameReportingCats, "Selected Categories", "All Reporting Categories");
}

TCRCashDrawerReportFilterForm::~TCRCashDrawerReportFilterForm() = default;

TTestQorCheckBox* TCRCashDrawerReportFilterForm::ckbSubTotal() const
{
    return ui_->ckbSubTotal;
}
TQorListBoxFilterFrame* TCRCashDrawerReportFilterForm::frameReportingCats() const
{
    return ui_->frameReportingCats;
}

void TCRCashDrawerReportFilterForm::ReadInputOptions(const TCRCashDrawerInputOptions& input)
{
    ReadSharedInput(input);
}

void TCRCashDrawerReportFilterForm::LoadLists()
{
    TCRDepositFilterForm::LoadLists();
    std::vector<std::string> items, keys;
    CrReportingCatsNoAddConfigure().SetUpFilterList(items, keys);
    CrFillFilterList(*ui_->frameReportingCats, items, keys);
}

void TCRCashDrawerReportFilterForm::InitControlStates()
{
    TCRDepositFilterForm::InitControlStates();
    ui_->ckbSubTotal->setChecked(true);
    ui_->frameReportingCats->ResetToAll();
    // Comes last, so that it sees the starting values of the shared controls and of the ones set
    // here.
    UpdateUI();
}

void TCRCashDrawerReportFilterForm::CollectControlValues()
{
    TCRDepositFilterForm::CollectControlValues();
    qor::StringList& values = shScreenContents();
    // RCATIDS is what ApplyControlValues reads back to restore the ticks; RCATNAMES keeps the
    // captions and is not read there.
    values.add("RCATNAMES=" + CrCheckedCaptions(*ui_->frameReportingCats));
    values.add("RCATIDS=" + CrCheckedKeys(*ui_->frameReportingCats));
}

void TCRCashDrawerReportFilterForm::ApplyControlValues()
{
    TCRDepositFilterForm::ApplyControlValues();
    CrApplyCheckedKeys(*ui_->frameReportingCats, shScreenContents().value("RCATIDS"));
}

void TCRCashDrawerReportFilterForm::WriteOutputOptions(TCRCashDrawerOutputOptions& output)
{
    WriteSharedOutput(output);
    output.Criteria.ReportingCatKeys = CrCheckedKeys(*ui_->frameReportingCats);
    output.SubTotalChecked = ui_->ckbSubTotal->isChecked();
    output.TotalsOnlyChecked = ui_->ckbTotalsOnly->isChecked();
}

bool RunCashDrawerFilterDialog(const TCRCashDrawerInputOptions& input, TCRCashDrawerOutputOptions& output)
{
    return CrRunFilterForm<TCRCashDrawerReportFilterForm>(input, output);
}
