/*
 * Asks for the range and options of a code-table listing and turns them into an SQL condition. One
 * form serves all the kinds: a table indexed by kind supplies labels, columns and literal rules,
 * and the form hides the parts its kind does not use. RunCodeTableFilterDialog picks the form
 * class, ApplyInputOptions loads the lists before the form is shown, and after OK StoreChoices
 * copies the texts and calls CrCodeTableWhereText. For quick codes the range lists depend on the
 * department, and lastDepartmentKey_ remembers which one they were loaded for.
 */
#include "CRCodeReportFilterFrms.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>

#include "BBComboBBBanks.h"
#include "CRComboCodeTables.h"
#include "CRComboQuickCode.h"
#include "CRComboReportingCats.h"
#include "CRComboSummaryCodes.h"
#include "CRFilterFormSupport.h"
#include "CRUserDefaults.h"
#include "CrCodeTableSupport.h"
#include "IncCombo.h"
#include "KYDao_DomainValidates.h"
#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "QorText.h"
#include "TestQorCheckBox.h"
#include "ui_CRCodeTableFilterFrm.h"

namespace {

// Serves both as the length an ending bound is padded to and as the length it may be cut to.
constexpr size_t kCrCodeRangeWidth = 25;

// One row per listing kind. The column strings already carry the operator and its blanks, so a
// literal can be appended to them directly.
struct TCrCodeTableMember {
    const char* BeginLabel;
    const char* EndLabel;
    const char* BaseCondition;
    const char* BeginColumn;
    const char* EndColumn;
    // The name domain's literal writer, else the code domain's.
    bool NameDomain;
    // Decides both whether the active panel shows and whether the condition tests Active_Yn.
    bool ActiveFilter;
};

// The enum value is the row index, so the rows must stay in the order of TCrCodeTableKind: Banks
// is 4 and takes the fifth row. A kind added without its row at the same position would read the
// wrong row or run past the array.
const TCrCodeTableMember& crCodeMember(TCrCodeTableKind kind)
{
    static const TCrCodeTableMember members[] = {
        {"Beginning Reporting Category:", "Ending Reporting Category:", " cr_reporting_cat_id > 0 ",
         "Reporting_Cat_Code_Upper >= ", " Reporting_Cat_Code_Upper <= ", true, true},
        {"Beginning Payment Type Code:", "Ending Payment Type Code:", " cr_payment_type_id > 0 ",
         "Payment_Type_Code_Upper >= ", " Payment_Type_Code_Upper <= ", true, true},
        {"Beginning Department:", "Ending Department:", " CR_DEPT_ID > 0 ",
         "Dep_Name_Upper >= ", " Dep_Name_Upper <= ", false, true},
        {"Beginning Summary Code:", "Ending Summary Code:", " cr_summary_id > 0 ",
         "Summary_Code_Upper >= ", " Summary_Code_Upper <= ", false, true},
        {"Beginning Bank Name:", "Ending Bank Name:", " name <> 'n/a' ", "Upper(Name) >= ", " Upper(Name) <= ", true,
         false},
        {"Beginning Description:", "Ending Description:", " cr_quick_code_id > 0 ",
         " quick_code_descr_upper >= ", " quick_code_descr_upper <= ", true, false},
    };
    return members[static_cast<int>(kind)];
}

std::string crCodeLiteral(const TCrCodeTableMember& member, const std::string& text)
{
    return member.NameDomain ? SyAllNameDomainToSql(text) : SyAllCodeDomainToSql(text);
}

// The kinds that offer the detail check box; the table gives these same two no active choice.
bool crHasDetail(TCrCodeTableKind kind)
{
    return kind == TCrCodeTableKind::Banks || kind == TCrCodeTableKind::QuickCodes;
}

}  // namespace

// Padding with "Z" lets the range take in longer codes that begin with the typed text: "ab"
// becomes "AB" and 23 times "Z", and "ABC" sorts below that. A text of 30 characters is reduced to
// its first 25 with cutFirst and stays at 30 without it. Blank text would give 25 times "Z", so
// CrCodeTableWhereText tests for blank before it calls.
std::string CrCodeRangeEnd(const std::string& text, bool cutFirst)
{
    std::string bound = qor::Trimmed(CrUpper(text));
    if (cutFirst && bound.size() > kCrCodeRangeWidth) bound.resize(kCrCodeRangeWidth);
    if (bound.size() < kCrCodeRangeWidth) bound.append(kCrCodeRangeWidth - bound.size(), 'Z');
    return bound;
}

// Starts from the kind's base condition, which is never empty, so each further part can simply be
// joined with "and". For departments from "a" to "c", active only, the parts are CR_DEPT_ID > 0,
// Dep_Name_Upper >= the literal of "A", Dep_Name_Upper <= the literal of "C" with 24 times "Z",
// and Active_Yn = the literal of "y".
std::string CrCodeTableWhereText(TCrCodeTableKind kind, const std::string& beginText, const std::string& endText,
                                 TCrActiveChoice active, int departmentKey, std::string* activeText)
{
    const TCrCodeTableMember& member = crCodeMember(kind);
    std::string where = member.BaseCondition;
    // Cleared up front, so a kind without an active choice, or the choice All, does not leave the
    // text of an earlier run.
    if (activeText) activeText->clear();
    if (kind == TCrCodeTableKind::QuickCodes && departmentKey > 0)
        where += std::string(" and ") + " cr_dept_id = " + std::to_string(departmentKey);
    if (!qor::Trimmed(beginText).empty())
        where += std::string(" and ") + member.BeginColumn + crCodeLiteral(member, CrUpper(beginText));
    if (!qor::Trimmed(endText).empty())
        where += std::string(" and ") + member.EndColumn +
                 crCodeLiteral(member, CrCodeRangeEnd(endText, kind == TCrCodeTableKind::QuickCodes));
    if (member.ActiveFilter && active != TCrActiveChoice::All) {
        const bool isActive = active == TCrActiveChoice::Active;
        where += std::string(" and ") + "Active_Yn = " + SyAllYnDomainToSql(isActive ? "y" : "n");
        if (activeText) *activeText = isActive ? "Active" : "Inactive";
    }
    return where;
}

// The kind is fixed for the form's life. Everything that depends on it alone is labelled or hidden
// here; the lists wait for ApplyInputOptions.
TCRCodeTableFilterForm::TCRCodeTableFilterForm(TCrCodeTableKind kind, QWidget* parent)
    : TKysReportFilterForm(parent), kind_(kind), ui_(std::make_unique<Ui::CRCodeTableFilterForm>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->OKButton, mrOk);
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    SetCancelButton(ui_->CancelButton);
    const TCrCodeTableMember& member = crCodeMember(kind);
    ui_->lblBeginCode->setText(QString::fromLatin1(member.BeginLabel));
    ui_->lblEndCode->setText(QString::fromLatin1(member.EndLabel));
    ui_->pnlActive->setVisible(member.ActiveFilter);
    ui_->ckbDetail->setVisible(crHasDetail(kind));
    const bool quickCodes = kind == TCrCodeTableKind::QuickCodes;
    ui_->lblDepartment->setVisible(quickCodes);
    ui_->cbDepartment->setVisible(quickCodes);
    // Lets eventFilter notice when the ending combo gets the focus.
    ui_->cbEndCode->installEventFilter(this);
    ui_->cbDepartment->OnCloseUp = [this](TIncCombo&) { qor::CallGuarded([this] { cbDepartmentCloseUp(); }); };
}

TCRCodeTableFilterForm::~TCRCodeTableFilterForm() = default;

TIncCombo* TCRCodeTableFilterForm::cbBeginCode() const
{
    return ui_->cbBeginCode;
}
TIncCombo* TCRCodeTableFilterForm::cbEndCode() const
{
    return ui_->cbEndCode;
}
TIncCombo* TCRCodeTableFilterForm::cbDepartment() const
{
    return ui_->cbDepartment;
}
QLabel* TCRCodeTableFilterForm::lblBeginCode() const
{
    return ui_->lblBeginCode;
}
QLabel* TCRCodeTableFilterForm::lblEndCode() const
{
    return ui_->lblEndCode;
}
QCheckBox* TCRCodeTableFilterForm::ckbToPrinter() const
{
    return ui_->ckbToPrinter;
}
QCheckBox* TCRCodeTableFilterForm::ckbDetail() const
{
    return ui_->ckbDetail;
}
QRadioButton* TCRCodeTableFilterForm::rbActive() const
{
    return ui_->rbActive;
}
QRadioButton* TCRCodeTableFilterForm::rbInactive() const
{
    return ui_->rbInactive;
}
QRadioButton* TCRCodeTableFilterForm::rbAllTypes() const
{
    return ui_->rbAllTypes;
}
QWidget* TCRCodeTableFilterForm::pnlActive() const
{
    return ui_->pnlActive;
}
QPushButton* TCRCodeTableFilterForm::OKButton() const
{
    return ui_->OKButton;
}
QPushButton* TCRCodeTableFilterForm::CancelButton() const
{
    return ui_->CancelButton;
}

// Both combos get the same list for the kind. Only the bank list is also told which end of the
// range it serves.
void TCRCodeTableFilterForm::setUpRangeCombos()
{
    for (TIncCombo* combo : {ui_->cbBeginCode, ui_->cbEndCode}) {
        const bool ending = combo == ui_->cbEndCode;
        switch (kind_) {
            case TCrCodeTableKind::ReportingCats:
                CrReportingCatsNoAddConfigure().SetUpCombo(*combo);
                break;
            case TCrCodeTableKind::PaymentTypes:
                CrPaymentTypesConfigure().SetUpCombo(*combo);
                break;
            case TCrCodeTableKind::Departments:
                CrDepartmentsFreeTextConfigure().SetUpCombo(*combo);
                break;
            case TCrCodeTableKind::SummaryCodes:
                CrSummaryCodesConfigure().SetUpCombo(*combo, "", 0);
                break;
            case TCrCodeTableKind::Banks:
                BBBanksConfigure().SetUpCombo(*combo, ending);
                break;
            // Nothing to load yet: these lists need a department key, so FormUpdateUIActionExecute
            // fills them.
            case TCrCodeTableKind::QuickCodes:
                break;
        }
    }
}

// Has to run before the form is shown, since it fills the lists. For quick codes it also ticks the
// detail box and preselects the user's default department if there is one.
void TCRCodeTableFilterForm::ApplyInputOptions(const TCRCodeFilterInputOptions& input)
{
    ui_->ckbToPrinter->setVisible(true);
    if (!input.AllowToPrinter) {
        // Unticked as well as hidden, so no tick stays behind on a box the user cannot see.
        ui_->ckbToPrinter->setChecked(false);
        ui_->ckbToPrinter->setVisible(false);
    }
    setUpRangeCombos();
    if (kind_ == TCrCodeTableKind::QuickCodes) {
        ui_->ckbDetail->setChecked(true);
        CrDepartmentsConfigure().SetUpCombo(*ui_->cbDepartment);
        const int32_t department = CrDefaultDepartmentKey();
        if (department > 0) ui_->cbDepartment->SelectByKey(std::to_string(department));
        // No usable department has the key -1, so the call below is sure to load the range lists
        // for a preselected department.
        lastDepartmentKey_ = -1;
        FormUpdateUIActionExecute();
    }
}

// Keeps the quick-code range in step with the department, and does nothing for the other kinds. A
// blank department empties and disables both range combos; a recognised one enables them and loads
// its quick codes.
void TCRCodeTableFilterForm::FormUpdateUIActionExecute()
{
    if (kind_ != TCrCodeTableKind::QuickCodes) return;
    const bool chosen = !qor::Trimmed(ui_->cbDepartment->Text()).empty();
    if (chosen) {
        // A text that names no department leaves the range combos as they
        // are; the report then selects nothing (StoreChoices).
        const std::string department = ui_->cbDepartment->ChosenKey();
        if (department.empty()) return;
        ui_->cbBeginCode->setEnabled(true);
        ui_->cbEndCode->setEnabled(true);
        const int key = CrFilterKey(department);
        // Reloading also blanks both texts, so it happens only when the department has changed.
        // Without this test a repeated call for the same department would wipe the range the user
        // has typed.
        if (key != lastDepartmentKey_) {
            for (TIncCombo* combo : {ui_->cbBeginCode, ui_->cbEndCode}) {
                combo->AssignText("");
                CrQuickCodesConfigure().SetUpCombo(*combo, key);
            }
            lastDepartmentKey_ = key;
        }
    } else {
        // Forgets the loaded department, so choosing the same one again after a blank loads its
        // lists anew.
        lastDepartmentKey_ = 0;
        for (TIncCombo* combo : {ui_->cbBeginCode, ui_->cbEndCode}) {
            combo->AssignText("");
            combo->setEnabled(false);
        }
    }
}

void TCRCodeTableFilterForm::cbDepartmentCloseUp()
{
    FormUpdateUIActionExecute();
}

// Only a blank ending text is replaced; one the user has already entered stays.
void TCRCodeTableFilterForm::cbEndCodeEnter()
{
    TIncCombo& ending = *ui_->cbEndCode;
    if (!qor::TrimmedView(ending.Text()).empty()) return;
    CrCopyBlankEnd(*ui_->cbBeginCode, ending);
    // These lists hold only the rows that begin like the typed text: the
    // ending list is loaded again for the copied text, or it would still
    // offer the rows of its last text.
    if (kind_ == TCrCodeTableKind::ReportingCats || kind_ == TCrCodeTableKind::SummaryCodes)
        ending.Engine().FillNow();
}

// The filter sees the focus event before the combo does, so the copied text is in place when the
// combo handles it. The event is still passed on to the base class.
bool TCRCodeTableFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->cbEndCode && event->type() == QEvent::FocusIn) cbEndCodeEnter();
    return TKysReportFilterForm::eventFilter(watched, event);
}

// Fills the whole output from the controls. The texts are stored as typed, while upper-casing and
// padding affect only the condition.
void TCRCodeTableFilterForm::StoreChoices(TCRCodeFilterOutputOptions& output) const
{
    // isHidden tells whether the box itself was hidden. isVisible would also be false when the
    // form around it is closed, as it may be once the dialog has returned.
    output.ToPrinter =
        !ui_->ckbToPrinter->isHidden() && !ui_->ckbToPrinter->ReadOnly() && ui_->ckbToPrinter->isChecked();
    output.BeginText = ui_->cbBeginCode->Text();
    output.EndText = ui_->cbEndCode->Text();
    int departmentKey = 0;
    output.DepartmentText.clear();
    if (kind_ == TCrCodeTableKind::QuickCodes && !qor::Trimmed(ui_->cbDepartment->Text()).empty()) {
        output.DepartmentText = ui_->cbDepartment->Text();
        departmentKey = CrFilterKey(ui_->cbDepartment->ChosenKey());
        // A department name that is no department selects nothing rather
        // than every department.
        if (departmentKey <= 0) departmentKey = -1;
    }
    // With neither of the first two buttons checked the choice is All. Banks and quick codes hide
    // the panel, and CrCodeTableWhereText ignores the value for them.
    const TCrActiveChoice active = ui_->rbActive->isChecked()     ? TCrActiveChoice::Active
                                   : ui_->rbInactive->isChecked() ? TCrActiveChoice::Inactive
                                                                  : TCrActiveChoice::All;
    output.WhereText =
        CrCodeTableWhereText(kind_, output.BeginText, output.EndText, active, departmentKey, &output.ActiveText);
    // A key of -1 adds no department test in CrCodeTableWhereText, which looks for keys above 0,
    // so the condition that matches no row is added here.
    if (departmentKey < 0) output.WhereText += " and 1 = 0 ";
    output.IncludeDetail = crHasDetail(kind_) && ui_->ckbDetail->isChecked();
}

namespace {

// Each call makes a fresh form, so nothing carries over from an earlier showing. Any answer but OK
// returns before StoreChoices and leaves the output untouched.
template <typename Form>
bool crRunCodeFilter(const TCRCodeFilterInputOptions& input, TCRCodeFilterOutputOptions& output)
{
    Form form;
    form.ApplyInputOptions(input);
    if (DialogPresenter().ExecModal(form) != mrOk) return false;
    form.StoreChoices(output);
    return true;
}

}  // namespace

bool RunCodeTableFilterDialog(TCrCodeTableKind kind, const TCRCodeFilterInputOptions& input,
                              TCRCodeFilterOutputOptions& output)
{
    switch (kind) {
        case TCrCodeTableKind::ReportingCats:
            return crRunCodeFilter<TCRReportingCatFilterForm>(input, output);
        case TCrCodeTableKind::PaymentTypes:
            return crRunCodeFilter<TCRPaymentTypeFilterForm>(input, output);
        case TCrCodeTableKind::Departments:
            return crRunCodeFilter<TCRDepartmentsFilterform>(input, output);
        case TCrCodeTableKind::SummaryCodes:
            return crRunCodeFilter<TCRSummaryCodeFilterForm>(input, output);
        case TCrCodeTableKind::Banks:
            return crRunCodeFilter<TBBBankFilterForm>(input, output);
        case TCrCodeTableKind::QuickCodes:
            return crRunCodeFilter<TCRQuickCodesFilterForm>(input, output);
    }
    // Reached only by a value outside the enum; it is answered like a cancel.
    return false;
}
