/*
 * Shows one error as a user message with a technical text behind it, and switches the dialog
 * between a short and a tall state. The setters store both texts as well as displaying them,
 * because the switch between one error and the whole list overwrites the widgets and must be able
 * to bring the texts back. Showing the dialog runs FormShow, which picks the first state from what
 * was stored, so the texts and the public fields have to be set before.
 */
#include "QORExceptionDialogFrm.h"

#include <QCheckBox>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorFileUtils.h"
#include "QorSetControlColors.h"
#include "QorText.h"
#include "ui_QORExceptionDialogFrm.h"

// The search starts from the front after every erase until the word is gone; the blank it leaves
// at an end goes with the trimming.
std::string ApplicationTitleWithoutMaker()
{
    std::string title = VersionInfoValue(ProgramFileName(), "ProductName");
    const std::string maker = "Velnor";
    for (size_t at = title.find(maker); at != std::string::npos; at = title.find(maker)) title.erase(at, maker.size());
    return qor::Trimmed(title);
}

TQORExceptionDialogForm::TQORExceptionDialogForm(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::QORExceptionDialogForm>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->btnOK, mrOk);
    // Being the cancel button too, it makes Escape close the dialog with mrOk instead of mrCancel.
    SetCancelButton(ui_->btnOK);
    ui_->Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    // The height follows the details; only the width keeps its design minimum.
    FormCore().SetKeepsDesignMinimumSize(false);
    setMinimumWidth(width());
    FormScreenColors().ApplyStandardColors(this);
    const QString title = qor::ansiToQString(ApplicationTitleWithoutMaker());
    ui_->lblVelnor->setText(title);
    ui_->DialogHeaderGradientLabel->setText(title);
    connect(ui_->btnShowDetails, &QPushButton::clicked, this, [this] { SetDetailsShown(true); });
    connect(ui_->btnHideDetails, &QPushButton::clicked, this, [this] { SetDetailsShown(false); });
    connect(ui_->ckbAllowMult, &QCheckBox::toggled, this, [this] { ckbAllowMultClick(); });
    ui_->memSystemError->hide();
    ui_->btnHideDetails->hide();
}

TQORExceptionDialogForm::~TQORExceptionDialogForm() = default;

QVBoxLayout* TQORExceptionDialogForm::ButtonColumn() const
{
    return ui_->layButtons;
}

void TQORExceptionDialogForm::ShowUserMessage(const std::string& text)
{
    userError_ = text;
    ui_->lblUserError->setText(qor::ansiToQString(text));
}

void TQORExceptionDialogForm::SetSystemError(const std::string& text)
{
    systemError_ = text;
    ui_->memSystemError->setPlainText(qor::ansiToQString(text));
}

void TQORExceptionDialogForm::setHeight(int height)
{
    // The designed heights hold a message of a few lines; a longer one
    // wraps onto more, and the dialog grows so that the message and the
    // footer bar below it stay whole.
    if (QLayout* form = layout()) {
        // Makes the layout take in the current texts and visibility before it is measured.
        form->activate();
        // A wrapping label needs more height the narrower it is, so the present width is asked
        // for. With 182 wanted and 240 needed the dialog gets 240; with 150 needed it stays at
        // 182.
        const int needed = form->hasHeightForWidth() ? form->totalMinimumHeightForWidth(width())
                                                     : form->totalMinimumSize().height();
        height = std::max(height, needed);
    }
    // The minimum is set first: going back from 290 to 182, resize could not pass below the old
    // minimum.
    setMinimumHeight(height);
    resize(width(), height);
}

void TQORExceptionDialogForm::SetDetailsShown(bool show)
{
    // Comes before setHeight, since a hidden memo takes no room in the measured layout.
    ui_->memSystemError->setVisible(show);
    setHeight(show ? detailHeight_ : noDetailHeight_);
    ui_->btnShowDetails->setVisible(!show);
    ui_->btnHideDetails->setVisible(show);
}

void TQORExceptionDialogForm::showEvent(QShowEvent* event)
{
    // Texts, visibility and height are settled before the base class handles the show.
    FormShow();
    TQorSecondaryForm::showEvent(event);
}

void TQORExceptionDialogForm::FormShow()
{
    ui_->ckbAllowMult->setChecked(EQorSimpleOrDetailException::MultipleErrorsAllowed());
    ui_->ckbAllowMult->setVisible(ShowAllErrorsVisible);
    SetDetailsShown(false);
    if (qor::TrimmedView(userError_).empty()) {
        // Nothing friendlier to say: the technical text is the message.
        ui_->lblUserError->setText(qor::ansiToQString(systemError_));
        ui_->btnShowDetails->hide();
    }
    if (showDetailOnError_) SetDetailsShown(true);
    // Called directly because toggled is not emitted when setChecked finds the box already in that
    // state. It runs after the details option and so has the last word on the details.
    if (!SingleErrorText.empty())
        ckbAllowMultClick();
    else
        ui_->ckbAllowMult->hide();
    // The label may have taken another text since the height was set.
    setHeight(ui_->memSystemError->isHidden() ? noDetailHeight_ : detailHeight_);
}

void TQORExceptionDialogForm::ckbAllowMultClick()
{
    const bool all = ui_->ckbAllowMult->isChecked();
    EQorSimpleOrDetailException::SetMultipleErrorsAllowed(all);
    // With no single error there is just one view of the texts, so only the setting is stored.
    if (SingleErrorText.empty()) return;
    if (all) {
        ui_->lblUserError->setText(qor::ansiToQString(userError_));
        ui_->memSystemError->setPlainText(qor::ansiToQString(systemError_));
        SetDetailsShown(true);
    } else {
        ui_->lblUserError->setText(qor::ansiToQString(SingleErrorText));
        ui_->memSystemError->clear();
        SetDetailsShown(false);
        ui_->btnShowDetails->hide();
    }
}
