#include "QorFormPanel.h"

#include <QKeyEvent>

#include "QorApplicationExceptions.h"
#include "QorFormCore.h"

TQorFormPanel::TQorFormPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

TQorFormPanel::~TQorFormPanel()
{
    destroying_ = true;
}

void TQorFormPanel::ShowDockedForm(QWidget* form)
{
    QWidget* oldForm = dockedForm_;
    if (form == oldForm) return;
    bool allowChange = true;
    if (OnFormChanging) qor::CallGuarded([&] { OnFormChanging(*this, oldForm, form, allowChange); });
    if (!allowChange) return;

    // Drawing of the whole window stops while the forms trade places, so
    // the user never sees a half-docked form.
    QWidget* desktop = window();
    const bool wasUpdating = desktop->updatesEnabled();
    desktop->setUpdatesEnabled(false);
    if (oldForm) {
        oldForm->removeEventFilter(this);
        oldForm->hide();
    }
    dockedForm_ = form;
    if (form) {
        // A docked form's design size must not hold the dialog's panel area
        // open; it follows the panel instead.
        if (TQorFormCore* core = TQorFormCore::Of(form); core && &core->Form() == form)
            core->SetKeepsDesignMinimumSize(false);
        form->setParent(this, Qt::Widget);
        form->setMinimumSize(0, 0);
        form->installEventFilter(this);
        FitDockedForm();
        form->show();
    }
    desktop->setUpdatesEnabled(wasUpdating);
    if (OnFormChanged) qor::CallGuarded([&] { OnFormChanged(*this, oldForm, form); });
}

void TQorFormPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (!destroying_) FitDockedForm();
}

void TQorFormPanel::FitDockedForm()
{
    if (dockedForm_) dockedForm_->setGeometry(contentsRect());
}

bool TQorFormPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dockedForm_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Ignored and filtered: the key goes on to the panel's window.
            event->ignore();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
