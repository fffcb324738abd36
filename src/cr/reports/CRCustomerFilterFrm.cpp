/*
 * Shows the payer filter and turns its choices into payer search criteria. RunCustomerFilterDialog
 * applies the input options before the dialog opens and stores the choices after OK, while the
 * form and its controls still exist. The overrides for loading, start-up and saved filters work on
 * the same controls; the categories and the active state travel between CollectControlValues and
 * ApplyControlValues as name=value entries in the shared screen contents.
 */
#include "CRCustomerFilterFrm.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include "CRComboCustomer.h"
#include "CRComboCustomerCategory.h"
#include "CRFilterFormSupport.h"
#include "CRMCWSearchCriteria.h"
#include "IncCombo.h"
#include "QorApplicationExceptions.h"
#include "QorDecorations.h"
#include "QorListBoxFilterFrame.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "ui_CRCustomerFilterFrm.h"

TCRCustomerFilterForm::TCRCustomerFilterForm(QWidget* parent)
    : TCRTabbedFilterForm(parent), ui_(std::make_unique<Ui::CRCustomerFilterPages>())
{
    setObjectName(QStringLiteral("CRCustomerFilterForm"));
    ui_->setupUi(NewPagesHolder());
    AdoptPages(*ui_->pgcPages);
    // Payers are listed by name: the Order page is not offered.
    QTabWidget& tabs = *FilterPageControl();
    // The page is hidden, not removed, so the indexes of the other pages do not shift. The index
    // is -1 when the tab control does not hold the page.
    const int order = tabs.indexOf(OrderTabSheet());
    if (order >= 0) tabs.setTabVisible(order, false);
    tabs.setCurrentIndex(0);
    CrFilterListCaptions(*ui_->frameCategories, "Selected Categories", "All Categories");
    // Routes the focus events of the end name through eventFilter, which calls cbEndNameEnter.
    ui_->cbEndName->installEventFilter(this);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
TCRCustomerFilterForm::~TCRCustomerFilterForm() = default;

TIncCombo* TCRCustomerFilterForm::cbBeginName() const
{
    return ui_->cbBeginName;
}
TIncCombo* TCRCustomerFilterForm::cbEndName() const
{
    return ui_->cbEndName;
}
TQorListBoxFilterFrame* TCRCustomerFilterForm::frameCategories() const
{
    return ui_->frameCategories;
}
QRadioButton* TCRCustomerFilterForm::rbActive() const
{
    return ui_->rbActive;
}
QRadioButton* TCRCustomerFilterForm::rbInactive() const
{
    return ui_->rbInactive;
}
QRadioButton* TCRCustomerFilterForm::rbAllTypes() const
{
    return ui_->rbAllTypes;
}

void TCRCustomerFilterForm::ApplyInputOptions(const TCRCustomerFilterInputOptions& input)
{
    input_ = input;
    FilterPageControl()->setCurrentIndex(0);
    // Both flags are needed: the default options allow the printer but have PayerReport off, so
    // they give no printer choice.
    SetAllowPrinterChoice(input_.AllowToPrinter && input_.PayerReport);
    if (!input_.PayerReport) {
        setWindowTitle(QStringLiteral("Payer Filter"));
        // The label and the header are found by object name, and a form without them just keeps
        // its other captions.
        if (auto* label = findChild<QLabel*>(QStringLiteral("lblReportFilter")))
            label->setText(QStringLiteral("Payer Filter"));
        if (auto* header = findChild<TJvGradientCaption*>(QStringLiteral("DialogHeaderGradientLabel")))
            header->SetCaption(QStringLiteral("  Payer Filter"));
    }
    CrCustomersConfigure(true, false).SetUpCombo(*ui_->cbBeginName);
    CrCustomersConfigure(true, false).SetUpCombo(*ui_->cbEndName);
}

void TCRCustomerFilterForm::LoadLists()
{
    std::vector<std::string> items, keys;
    CrCustomerCategoriesConfigure().SetUpFilterList(items, keys);
    CrFillFilterList(*ui_->frameCategories, items, keys);
}

void TCRCustomerFilterForm::InitControlStates()
{
    // The base sets its states first; the defaults of this form, all categories and active payers,
    // come on top, and UpdateUI runs last so that it sees the final states.
    TCRTabbedFilterForm::InitControlStates();
    ui_->frameCategories->ResetToAll();
    ui_->rbActive->setChecked(true);
    UpdateUI();
}

// All payers is written as an empty text, which ApplyControlValues reads back as the third choice.
// A new wording here must be matched there, or saved filters change their meaning.
std::string TCRCustomerFilterForm::activeChoiceText() const
{
    if (ui_->rbActive->isChecked()) return "Active";
    if (ui_->rbInactive->isChecked()) return "Inactive";
    return "";
}

void TCRCustomerFilterForm::CollectControlValues()
{
    qor::StringList& values = shScreenContents();
    values.add("CATEGORYIDS=" + CrCheckedKeys(*ui_->frameCategories));
    // The names are saved beside the keys, but ApplyControlValues restores the checks from
    // CATEGORYIDS alone.
    values.add("CATEGORYNAMES=" + CrCheckedCaptions(*ui_->frameCategories));
    values.add("ACTIVEINACTIVEALL=" + activeChoiceText());
}

void TCRCustomerFilterForm::ApplyControlValues()
{
    const qor::StringList& values = shScreenContents();
    CrApplyCheckedKeys(*ui_->frameCategories, values.value("CATEGORYIDS"));
    const std::string active = values.value("ACTIVEINACTIVEALL");
    // Tells a missing entry from an empty one: "ACTIVEINACTIVEALL=" selects all payers, while a
    // filter without the entry leaves the buttons as they stand.
    if (values.indexOfName("ACTIVEINACTIVEALL") >= 0) {
        if (active == "Active")
            ui_->rbActive->setChecked(true);
        else if (active == "Inactive")
            ui_->rbInactive->setChecked(true);
        else
            ui_->rbAllTypes->setChecked(true);
    }
    // A saved filter that sets none of the three filters every payer: show
    // that choice, so that the filter saved again reads back the same.
    if (!ui_->rbActive->isChecked() && !ui_->rbInactive->isChecked()) ui_->rbAllTypes->setChecked(true);
}

void TCRCustomerFilterForm::cbEndNameEnter()
{
    CrCopyBlankEnd(*ui_->cbBeginName, *ui_->cbEndName);
}

bool TCRCustomerFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: it still goes to the base, so the combo gets its focus as usual.
    if (watched == ui_->cbEndName && event->type() == QEvent::FocusIn) cbEndNameEnter();
    return TCRTabbedFilterForm::eventFilter(watched, event);
}

void TCRCustomerFilterForm::StoreChoices(TCRCustomerFilterOutputOptions& output)
{
    std::string screen;
    CaptureScreenValues(screen);
    output.ScreenValues.clear();
    SplitUrlQuery(screen, output.ScreenValues);
    // The dialog is already closed at this point, so isVisible would be false for a box that was
    // offered. isHidden reports just a box hidden explicitly.
    output.ToPrinter = !ckbToPrinter()->isHidden() && ckbToPrinter()->isEnabled() && ckbToPrinter()->isChecked();
    // A caller may leave Criteria null and take the screen values and the printer choice alone.
    if (TCrMCWSearchCriteria* criteria = output.Criteria) {
        // The category keys are checked before anything changes.
        TCrMCWSearchCriteria chosen;
        // The choices are gathered in a local object and assigned at the end, so an exception from
        // SetCategories leaves the caller's criteria as they were.
        chosen.ClearAll();
        std::string keys;
        // With "All Categories" chosen the keys stay empty. QuoteValues is off just for this read,
        // so that SetCategories gets plain keys.
        if (ui_->frameCategories->rbSelected()->isChecked()) {
            ui_->frameCategories->QuoteValues = false;
            ui_->frameCategories->CheckedKeys(keys);
            ui_->frameCategories->QuoteValues = true;
        }
        chosen.SetCategories(keys);
        chosen.NameFrom = ui_->cbBeginName->Text();
        chosen.NameTo = ui_->cbEndName->Text();
        chosen.StatusIndex = ui_->rbActive->isChecked()     ? TCrMCWSearchCriteria::ActiveOnly
                             : ui_->rbInactive->isChecked() ? TCrMCWSearchCriteria::InactiveOnly
                                                            : TCrMCWSearchCriteria::AllPayers;
        *criteria = chosen;
    }
}

// On any result but OK the output is left untouched and the answer is false.
bool RunCustomerFilterDialog(const TCRCustomerFilterInputOptions& input, TCRCustomerFilterOutputOptions& output)
{
    TCRCustomerFilterForm form;
    form.ApplyInputOptions(input);
    if (DialogPresenter().ExecModal(form) != mrOk) return false;
    form.StoreChoices(output);
    return true;
}
