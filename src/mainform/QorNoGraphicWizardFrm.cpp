/*
 * Moves a wizard from page to page and keeps its buttons and title in step. Next and Back both end
 * in changePage, which runs the before hook, the move, the button update and the after hook in
 * that order; only Next asks CanChangePage first. The hooks do nothing here, or allow the change,
 * until a descendant overrides them.
 */
#include "QorNoGraphicWizardFrm.h"

#include <QAction>
#include <QEvent>

#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "QorWizardPages.h"
#include "ui_QorNoGraphicWizardFrm.h"

TQorNoGraphicWizardForm::TQorNoGraphicWizardForm(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::QorNoGraphicWizardForm>())
{
    ui_->setupUi(this);
    actBack = NewNamedAction(this, "actBack", QStringLiteral("<&Back"));
    actNext = NewNamedAction(this, "actNext", QStringLiteral("&Next>"));
    connect(actBack, &QAction::triggered, this, [this] { qor::CallGuarded([this] { actBackExecute(); }); });
    connect(actNext, &QAction::triggered, this, [this] { qor::CallGuarded([this] { actNextExecute(); }); });
    LinkButtonToAction(ui_->btnBack, actBack);
    LinkButtonToAction(ui_->btnNext, actNext);
    SetButtonModalResult(ui_->btnFinish, mrOk);
    SetButtonModalResult(ui_->btnCancel, mrCancel);
    SetCancelButton(ui_->btnCancel);
    HideWizardTabs(ui_->pgcWizard);
    ui_->pgcWizard->setTabText(0, windowTitle());
    qor::CallGuarded([this] { UpdateUI(); });
    // The update just made has taken the title of this moment. Clearing the flag lets the next
    // update take the title a descendant sets in its own constructor.
    designCaptionTaken_ = false;  // the descendant's caption is the design caption
}

TQorNoGraphicWizardForm::~TQorNoGraphicWizardForm() = default;

void TQorNoGraphicWizardForm::SetDesignCaption(const QString& caption)
{
    designCaption_ = caption;
    designCaptionTaken_ = true;
}

QTabWidget* TQorNoGraphicWizardForm::Pages() const
{
    return ui_->pgcWizard;
}

QWidget* TQorNoGraphicWizardForm::ActivePage() const
{
    return ui_->pgcWizard->currentWidget();
}

QWidget* TQorNoGraphicWizardForm::AddPage(const QString& objectName, const QString& caption)
{
    return AddWizardPage(ui_->pgcWizard, objectName, caption);
}

void TQorNoGraphicWizardForm::DoBeforePageChange(QWidget*, QWidget*) {}
void TQorNoGraphicWizardForm::DoAfterPageChange(QWidget*, QWidget*) {}
bool TQorNoGraphicWizardForm::CanChangePage(QWidget*, QWidget*)
{
    return true;
}

void TQorNoGraphicWizardForm::FormUpdateUIActionExecute()
{
    // Taken once, and before the title is rewritten below. With CaptionMode 2, design caption
    // Import and page Files give "Import - Files"; taking it again would give "Import - Files -
    // Files".
    if (!designCaptionTaken_) SetDesignCaption(windowTitle());
    SetWizardButtonStates(ui_->pgcWizard, actBack, actNext, ui_->btnNext, ui_->btnFinish);
    setWindowTitle(WizardCaptionFor(CaptionMode, designCaption_, ui_->pgcWizard));
}

void TQorNoGraphicWizardForm::changePage(QWidget* from, QWidget* to, bool move)
{
    // A before hook that throws leaves the page where it was, yet the after hook still runs, so
    // that hook cannot assume that the target page is now shown.
    try {
        DoBeforePageChange(from, to);
        if (move && to) ui_->pgcWizard->setCurrentWidget(to);
    } catch (...) {
        UpdateUI();
        DoAfterPageChange(from, to);
        throw;
    }
    UpdateUI();
    DoAfterPageChange(from, to);
}

void TQorNoGraphicWizardForm::actNextExecute()
{
    QWidget* current = ActivePage();
    const int index = ui_->pgcWizard->currentIndex();
    // Past the last page widget() gives null. The page then stays, but the hooks still run, so an
    // override has to accept a null target; Back on the first page works the same way.
    QWidget* next = ui_->pgcWizard->widget(index + 1);
    if (!CanChangePage(current, next)) return;
    changePage(current, next, index < ui_->pgcWizard->count() - 1);
}

void TQorNoGraphicWizardForm::actBackExecute()
{
    QWidget* current = ActivePage();
    const int index = ui_->pgcWizard->currentIndex();
    QWidget* previous = ui_->pgcWizard->widget(index - 1);
    changePage(current, previous, index > 0);
}

bool TQorNoGraphicWizardForm::event(QEvent* event)
{
    const bool handled = TQorSecondaryForm::event(event);
    if (event->type() == QEvent::WindowActivate) KeepWizardFocusOnPage(ui_->pgcWizard);
    return handled;
}
