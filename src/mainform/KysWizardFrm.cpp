/*
 * Moves a tabbed wizard forwards and backwards by PageStep pages and keeps its buttons and title
 * in line with the active page. Both actions go through switchPage, which runs the hook before the
 * move, changes the page if the result is in range, updates the form and runs the hook after it.
 * The main window is told at construction, and again at destruction if data changed.
 */
#include "KysWizardFrm.h"

#include <QAction>
#include <QEvent>
#include <cstdlib>

#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "QorWizardPages.h"
#include "ui_KysWizardFrm.h"

TKysWizardForm::TKysWizardForm(QWidget* parent) : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::KysWizardForm>())
{
    ui_->setupUi(this);
    actBack = NewNamedAction(this, "actBack", QStringLiteral("<&Back"));
    actNext = NewNamedAction(this, "actNext", QStringLiteral("&Next>"));
    // The guard keeps an error from a page hook from travelling through Qt's signal delivery.
    connect(actBack, &QAction::triggered, this, [this] { qor::CallGuarded([this] { actBackExecute(); }); });
    connect(actNext, &QAction::triggered, this, [this] { qor::CallGuarded([this] { actNextExecute(); }); });
    LinkButtonToAction(ui_->btnBack, actBack);
    LinkButtonToAction(ui_->btnNext, actNext);
    SetButtonModalResult(ui_->btnCancel, mrCancel);
    SetCancelButton(ui_->btnCancel);
    ::HideWizardTabs(ui_->pgcWizard);
    MainForm = QorMainWindowHooks();
    if (MainForm) MainForm->PrepareForToolWindow();
}

TKysWizardForm::~TKysWizardForm()
{
    // Guarded because an exception leaving a destructor would end the program.
    if (DataChanged && MainForm) qor::CallGuarded([this] { MainForm->RefreshAfterToolWindow(false); });
}

QTabWidget* TKysWizardForm::Pages() const
{
    return ui_->pgcWizard;
}

QWidget* TKysWizardForm::ActivePage() const
{
    return ui_->pgcWizard->currentWidget();
}

QWidget* TKysWizardForm::AddPage(const QString& objectName, const QString& caption)
{
    return AddWizardPage(ui_->pgcWizard, objectName, caption);
}

void TKysWizardForm::HideWizardTabs()
{
    ::HideWizardTabs(ui_->pgcWizard);
    UpdateUI();
}

void TKysWizardForm::SetPageStepBetween(QWidget* fromPage, QWidget* toPage)
{
    // Going from page 1 to page 4 gives 3. The step then holds for Back as well as Next until it
    // is set again.
    PageStep = std::abs(ui_->pgcWizard->indexOf(toPage) - ui_->pgcWizard->indexOf(fromPage));
}

void TKysWizardForm::AfterPageSwitch(QWidget*, QWidget*) {}
void TKysWizardForm::BeforePageSwitch(QWidget*, QWidget*) {}

void TKysWizardForm::FormUpdateUIActionExecute()
{
    // The title is read once, before setWindowTitle below replaces it; a later reading would pick
    // up a caption already composed for a page.
    if (!wizardCaptionTaken_) {
        WizardCaption = windowTitle();
        wizardCaptionTaken_ = true;
    }
    SetWizardButtonStates(ui_->pgcWizard, actBack, actNext, ui_->btnNext, ui_->btnFinish);
    setWindowTitle(WizardCaptionFor(CaptionMode, WizardCaption, ui_->pgcWizard));
}

void TKysWizardForm::switchPage(QWidget* target, int direction)
{
    QWidget* active = ActivePage();
    const auto after = [&] {
        UpdateUI();
        AfterPageSwitch(active, target);
    };
    try {
        // The position is worked out after this hook: on page 1, a hook that raises PageStep from
        // 1 to 2 makes Next land on page 3. A result outside the pages leaves the current page
        // active.
        BeforePageSwitch(active, target);
        // The hook may have changed the step.
        const int to = ui_->pgcWizard->currentIndex() + direction * PageStep;
        if (to >= 0 && to < ui_->pgcWizard->count()) ui_->pgcWizard->setCurrentIndex(to);
    } catch (...) {
        // A failed switch still updates the buttons and runs the after hook before the error goes
        // on to the caller.
        after();
        throw;
    }
    after();
}

void TKysWizardForm::actNextExecute()
{
    switchPage(ui_->pgcWizard->widget(ui_->pgcWizard->currentIndex() + PageStep), +1);
}

void TKysWizardForm::actBackExecute()
{
    const int to = ui_->pgcWizard->currentIndex() - PageStep;
    // Stepping back past the first page passes a null target, so the hooks must be ready for one.
    switchPage(to >= 0 ? ui_->pgcWizard->widget(to) : nullptr, -1);
}

bool TKysWizardForm::event(QEvent* event)
{
    const bool handled = TQorSecondaryForm::event(event);
    // Done after the base has handled the activation, so that its focus handling does not come
    // later and undo this.
    if (event->type() == QEvent::WindowActivate) KeepWizardFocusOnPage(ui_->pgcWizard);
    return handled;
}
