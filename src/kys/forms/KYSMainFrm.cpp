/*
 * Ties the suite's data modules, task window list and paging keys to the life of the main window.
 * Opening a database builds the data module first and then the stored-procedure module on its
 * storage; the storage itself is opened in a later step. Closing, shutting down and destroying the
 * window all go through FreeSuiteModules, which can run again when nothing is left to free. Task
 * windows register themselves in a list whose first entry counts as the primary window.
 */
#include "KYSMainFrm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "KYDao.h"
#include "KYSDataModule.h"
#include "KYSStoredProcDM.h"
#include "KYSUserRights.h"
#include "KysComboAccounts.h"
#include "KysExceptionHandler.h"
#include "KysFormList.h"
#include "QORChildFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorFileUtils.h"
#include "QorIbxDM.h"

TKYSMainForm::TKYSMainForm(QWidget* parent) : TQORMainForm(parent), formList_(std::make_unique<TKysFormList>())
{
    SchemaId = "KYS";
    // The suite's handler reports every error that reaches the event loop;
    // the framework's own is never used under a suite program.
    qor::SetApplicationExceptionHandler(KysApplicationExceptionHandler());
    setMinimumSize(900, 700);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A screen at most 768 pixels high starts maximized, since the minimum height of 700 nearly
    // fills it; with no primary screen the state stays as it is.
    if (screen && screen->size().height() <= 768) setWindowState(windowState() | Qt::WindowMaximized);
    // Key preview: Page Up and Page Down reach the task window before the
    // focused control.
    qApp->installEventFilter(this);
    // Task windows are the suite's child windows (the start page, the list
    // windows); dialogs and tool windows are not listed.
    SetKysListDetailFormTest([](const QObject* form) { return qobject_cast<const TQORChildForm*>(form) != nullptr; });
}

TKYSMainForm::~TKYSMainForm()
{
    qApp->removeEventFilter(this);
    // An exception leaving a destructor would end the program, so errors from freeing the modules
    // stop here.
    try {
        FreeSuiteModules();
    } catch (...) {
    }
}

void TKYSMainForm::RegisterTaskWindow(QWidget* form)
{
    formList_->AddForm(form);
}

void TKYSMainForm::UnregisterTaskWindow(QWidget* form)
{
    formList_->RemoveForm(form);
}

bool TKYSMainForm::HasSecondaryWindow() const
{
    return formList_->Count() > 1;
}

void TKYSMainForm::EnsureNoSecondaryWindow() const
{
    if (!HasSecondaryWindow()) return;
    // Index 0 and 1 both exist at this point because the count is at least 2; a null form gives an
    // empty caption.
    auto caption = [this](int index) {
        QWidget* form = formList_->FormAt(index);
        return form ? qor::qStringToAnsi(form->windowTitle()) : std::string();
    };
    std::string detail = "Primay form: " + caption(0) + "\r\nSecondary form: " + caption(1);
    if (formList_->Count() > 2) {
        std::string names;
        formList_->FormNames(names);
        detail += "\r\nForm count: " + std::to_string(formList_->Count()) + "\r\nForms: " + names;
    }
    throw EQorDetailedException::CreateWithDetail(
        "Cannot have more than one secondary form loaded, please save or cancel to return to primary form", detail);
}

QWidget* TKYSMainForm::ReleaseSecondaryWindows()
{
    formList_->ReleaseAllButFirstForm();
    // Null means that no task window is open.
    return formList_->Count() > 0 ? formList_->FormAt(0) : nullptr;
}

std::string TKYSMainForm::InlineHelpVersionPath()
{
    return "kys/" + BuildNumberOf(ProgramFileName(), '_', 3) + "/";
}

bool TKYSMainForm::MayRunSQLScript() const
{
    return TQORMainForm::MayRunSQLScript() && UserHasRight("sy_admin_auth");
}

void TKYSMainForm::DoBeforeOpen()
{
    TQORMainForm::DoBeforeOpen();
    // Modules left from an earlier open are freed before new ones take their place.
    FreeSuiteModules();
    auto* module = new TKYSDataModule(this);
    dataModule_ = module;
    module->AssignConnection(LoginParams);
    storedProcModule_ = std::make_unique<TKYSStoredProcDataModule>(*module->Storage());
}

void TKYSMainForm::DoAfterOpen()
{
    TQORMainForm::DoAfterOpen();
    // The guarded pointer is null when no module was made or it has been deleted, and then there
    // is no storage to open.
    if (!dataModule_) return;
    dataModule_->OpenStorage();  // also makes the account captions
}

void TKYSMainForm::DoClose()
{
    TQORMainForm::DoClose();
    FreeSuiteModules();
    formList_->ReleaseAllForms();
}

void TKYSMainForm::DoShutDown()
{
    TQORMainForm::DoShutDown();
    FreeSuiteModules();
}

void TKYSMainForm::FreeSuiteModules()
{
    if (dataModule_) {
        TKYSDataModule* module = dataModule_;
        // The member is cleared before the delete, so code that runs while the module closes its
        // storage already finds no module.
        dataModule_.clear();
        delete module;  // closes the storage
    }
    storedProcModule_.reset();
    KysLedgerAccounts().Clear();
}

bool TKYSMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Only these three modifiers count, so a page key from the numeric keypad, which carries
        // its own modifier flag, is still accepted.
        const Qt::KeyboardModifiers shifts = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        // The event passes every parent on its way up: it is looked at once,
        // at the control it was sent to.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        // Comparing window() with this form keeps the keys of dialogs and other top-level windows
        // out.
        if (widget && widget == target && widget->window() == this && !(key->modifiers() & shifts) &&
            (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
            int code = key->key() == Qt::Key_PageUp ? 33 : 34;
            qor::CallGuarded([&] {
                if (code == 33)
                    PageUpPressed(code);
                else
                    PageDownPressed(code);
            });
            // A handler that leaves 33 or 34 unchanged lets the key travel on to the focused
            // control; 0 ends it here.
            if (code == 0) return true;
        }
    }
    return TQORMainForm::eventFilter(watched, event);
}
