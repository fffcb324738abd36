/*
 * Builds on the inherited error dialog by hiding its OK button and adding a panel with Yes and No,
 * which carry the results mrYes and mrNo. SetDefaultAnswer picks the button that Enter presses,
 * and showing the dialog centres it.
 */
#include "QorWarningDialogFrm.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "QorDialogs.h"
#include "ui_QORExceptionDialogFrm.h"
#include "ui_QorWarningDialogFrm.h"

TQORWarningDialogForm::TQORWarningDialogForm(QWidget* parent)
    : TQORExceptionDialogForm(parent), buttons_(std::make_unique<Ui::QORWarningDialogButtons>())
{
    setObjectName(QStringLiteral("QORWarningDialogForm"));
    setWindowTitle(QStringLiteral("Warning"));
    auto* panel = new QWidget(this);
    buttons_->setupUi(panel);
    ButtonColumn()->insertWidget(0, panel);
    ui_->btnOK->hide();
    ui_->Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    SetButtonModalResult(buttons_->btnYes, mrYes);
    SetButtonModalResult(buttons_->btnNo, mrNo);
    setTabOrder(buttons_->btnYes, buttons_->btnNo);
    setTabOrder(buttons_->btnNo, ui_->btnShowDetails);
    SetDefaultAnswer(0);
}

TQORWarningDialogForm::~TQORWarningDialogForm() = default;

void TQORWarningDialogForm::SetDefaultAnswer(int which)
{
    // Any value other than 1 prefers Yes.
    QPushButton* preferred = which == 1 ? buttons_->btnNo : buttons_->btnYes;
    QPushButton* other = which == 1 ? buttons_->btnYes : buttons_->btnNo;
    // OK is hidden but still exists, so its default mark is removed too.
    ui_->btnOK->setDefault(false);
    other->setDefault(false);
    preferred->setDefault(true);
    preferred->setFocus();
    SetCancelButton(buttons_->btnNo);
}

void TQORWarningDialogForm::showEvent(QShowEvent* event)
{
    TQORExceptionDialogForm::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The top left corner is the screen's centre less half the dialog: a 400 x 200 dialog on a
        // 1920 x 1040 area at the origin goes to 959 - 199 = 760 and 519 - 99 = 420.
        move(area.center() - rect().center());
    }
}
