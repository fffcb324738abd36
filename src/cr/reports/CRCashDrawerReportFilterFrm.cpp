#include "CRCashDrawerReportFilterFrm.h"

#include <QCheckBox>
#include <QTabWidget>

#include "CRComboCodeTables.h"
#include "CRComboReceiptStatus.h"
#include "CRComboReportingCats.h"
#include "CRFilterFormSupport.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorListBoxFilterFrame.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "TestQorCheckBox.h"
#include "ui_CRCashDrawerReportFilterFrm.h"

TCRCashDrawerReportFilterForm::TCRCashDrawerReportFilterForm(QWidget* parent)
    : TCRTabbedFilterForm(parent), ui_(std::make_unique<Ui::CRCashDrawerReportFilterPages>())
{
    setObjectName(QStringLiteral("CRCashDrawerReportFilterForm"));
    setWindowTitle(QStringLiteral("Report"));
    ui_->setupUi(NewPagesHolder());
    AdoptPages(*ui_->pgcPages);
    CrFilterListCaptions(*ui_->frameDepartments, "Selected Departments", "All Departments");
    CrFilterListCaptions(*ui_->frameStatus, "Selected Status's", "All Status's");
    CrFilterListCaptions(*ui_->frameReportingCats, "Selected Categories", "All Reporting Categories");
}

TCRCashDrawerReportFilterForm::~TCRCashDrawerReportFilterForm() = default;

TIncCombo* TCRCashDrawerReportFilterForm::cbPayMethod() const
{
    return ui_->cbPayMethod;
}
TTestQorCheckBox* TCRCashDrawerReportFilterForm::ckbSubTotal() const
{
    return ui_->ckbSubTotal;
}
TQorListBoxFilterFrame* TCRCashDrawerReportFilterForm::frameDepartments() const
{
    return ui_->frameDepartments;
}
TQorListBoxFilterFrame* TCRCashDrawerReportFilterForm::frameStatus() const
{
    return ui_->frameStatus;
}
TQorListBoxFilterFrame* TCRCashDrawerReportFilterForm::frameReportingCats() const
{
    return ui_->frameReportingCats;
}

void TCRCashDrawerReportFilterForm::ReadInputOptions(const TCRCashDrawerInputOptions& input)
{
    input_ = input;
    FilterPageControl()->setCurrentIndex(0);
    SetAllowPrinterChoice(input_.AllowToPrinter);
}

void TCRCashDrawerReportFilterForm::LoadLists()
{
    CrLoadDepartmentsAndStatuses(*ui_->frameDepartments, *ui_->frameStatus, true);
    CrPaymentTypesWithCategoriesConfigure().SetUpCombo(*ui_->cbPayMethod);
    std::vector<std::string> items, keys;
    CrReportingCatsNoAddConfigure().SetUpFilterList(items, keys);
    CrFillFilterList(*ui_->frameReportingCats, items, keys);
}

void TCRCashDrawerReportFilterForm::InitControlStates()
{
    TCRTabbedFilterForm::InitControlStates();
    ui_->ckbSubTotal->setChecked(true);
    for (TQorListBoxFilterFrame* frame : {ui_->frameDepartments, ui_->frameStatus, ui_->frameReportingCats})
        frame->ResetToAll();
    if (input_.PresetDefaultDepartment) CrCheckDefaultDepartment(*ui_->frameDepartments);
    CrCheckPresetStatuses(*ui_->frameStatus, {input_.PresetStatus1, input_.PresetStatus2, input_.PresetStatus3});
    UpdateUI();
}

void TCRCashDrawerReportFilterForm::CollectControlValues()
{
    qor::StringList& values = shScreenContents();
    CrCollectDepartmentsAndStatuses(values, *ui_->frameDepartments, *ui_->frameStatus);
    values.add("RCATNAMES=" + CrCheckedCaptions(*ui_->frameReportingCats));
    values.add("RCATIDS=" + CrCheckedKeys(*ui_->frameReportingCats));
}

void TCRCashDrawerReportFilterForm::ApplyControlValues()
{
    const qor::StringList& values = shScreenContents();
    CrApplyDepartmentsAndStatuses(values, *ui_->frameDepartments, *ui_->frameStatus);
    CrApplyCheckedKeys(*ui_->frameReportingCats, values.value("RCATIDS"));
}

void TCRCashDrawerReportFilterForm::WriteOutputOptions(TCRCashDrawerOutputOptions& output)
{
    const qor::DateTime begin = ui_->edtBeginTransdate->DateValue();
    const qor::DateTime end = ui_->edtEndTransDate->DateValue();
    std::string screen;
    CaptureScreenValues(screen);
    output.ScreenValues.clear();
    SplitUrlQuery(screen, output.ScreenValues);
    output.Criteria.Clear();
    output.Criteria.PaymentMethod =
        qor::TrimmedView(ui_->cbPayMethod->Text()).empty() ? 0 : CrFilterKey(ui_->cbPayMethod->SelectedKey());
    output.Criteria.BeginDate = begin;
    output.Criteria.EndDate = end;
    output.Criteria.DepartmentKeys = CrCheckedKeys(*ui_->frameDepartments);
    output.Criteria.StatusKeys = CrCheckedKeys(*ui_->frameStatus);
    output.Criteria.ReportingCatKeys = CrCheckedKeys(*ui_->frameReportingCats);
    output.SubTotalChecked = ui_->ckbSubTotal->isChecked();
    output.TotalsOnlyChecked = ui_->ckbTotalsOnly->isChecked();
    output.ToPrinter = ckbToPrinter()->isChecked();
}

bool RunCashDrawerFilterDialog(const TCRCashDrawerInputOptions& input, TCRCashDrawerOutputOptions& output)
{
    return CrRunFilterForm<TCRCashDrawerReportFilterForm>(input, output);
}
