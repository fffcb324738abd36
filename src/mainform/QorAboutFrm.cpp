/*
 * Fills a fixed-size box with version values read from the running program file and turns two of
 * its labels into links. The constructor does the filling once. After that the event filter does
 * the work: a left-button release on the mail or web label leads to its click method and on to
 * openLabelAddress. Registering and unregistering use the same class name as key, so the two
 * strings must stay equal.
 */
#include "QorAboutFrm.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorDesktop.h"
#include "QorFileUtils.h"
#include "QorFormRegistry.h"
#include "QorForms.h"
#include "QorStrUtils.h"
#include "ui_QorAboutFrm.h"

namespace {

QString aboutVersionValue(const char* name)
{
    return qor::ansiToQString(VersionInfoValue(ProgramFileName(), name));
}

// The background: a quiet wash from white into the suite's pale blue.
QPixmap aboutArtwork(QSize size)
{
    // A new pixmap has undefined content, so the wash has to cover the whole rectangle before the
    // line is drawn on top.
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient wash(0, 0, size.width(), size.height());
    wash.setColorAt(0.0, QColor(255, 255, 255));
    wash.setColorAt(0.55, QColor(236, 243, 251));
    wash.setColorAt(1.0, QColor(200, 218, 240));
    painter.fillRect(picture.rect(), wash);
    painter.setPen(QPen(QColor(120, 150, 190), 3));
    // The pen is 3 wide and centred on y = 4, so the line takes rows 3 to 5.
    painter.drawLine(0, 4, size.width(), 4);
    return picture;
}

}  // namespace

TQorAboutForm::TQorAboutForm(QWidget* parent) : TQORCustomForm(parent), ui_(new Ui::TQorAboutForm)
{
    ui_->setupUi(this);
    // The size has to be fixed before size() is read for the artwork below, which is painted once
    // for 443 by 286.
    setFixedSize(443, 286);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetButtonModalResult(ui_->CloseCommand, mrOk);
    SetCancelButton(ui_->CloseCommand);
    ui_->AboutImage->setPixmap(aboutArtwork(size()));

    const std::string title = qor::qStringToAnsi(QGuiApplication::applicationDisplayName());
    setWindowTitle(qor::ansiToQString(FormatWinMessage("About %1", {title})));
    ui_->AppProductNameLabel->setText(aboutVersionValue("ProductName"));
    QIcon icon = QApplication::windowIcon();
    // Without a window icon the pixmap would be empty, so a standard one of the style stands in.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    ui_->AppImageBox->setPixmap(icon.pixmap(31, 31));
    ui_->AppBuildLabel->setText(
        qor::ansiToQString(FormatWinMessage("Build %1", {BuildNumberOf(ProgramFileName(), '.', 4)})));
    ui_->AppLegalCopyrightLabel->setText(qor::ansiToQString(CopyrightLine()));
    ui_->CompanyNameLabel->setText(aboutVersionValue("CompanyName"));
    ui_->CompanyAddressLabel->setText(aboutVersionValue("CompanyAddress"));
    ui_->CompanyCityStateZipLabel->setText(aboutVersionValue("CompanyCityStateZip"));
    ui_->CompanyPhoneLabel->setText(aboutVersionValue("CompanyPhone"));
    ui_->CompanyFaxLabel->setText(aboutVersionValue("CompanyFax"));
    ui_->CompanyMailtoLabel->setText(aboutVersionValue("CompanyMailto"));
    ui_->CompanyWebSiteLabel->setText(aboutVersionValue("CompanyWebsite"));
    // A QLabel has no clicked signal; the form sees the label's mouse events through this filter
    // instead.
    ui_->CompanyMailtoLabel->installEventFilter(this);
    ui_->CompanyWebSiteLabel->installEventFilter(this);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// just declares that class.
TQorAboutForm::~TQorAboutForm() = default;

bool TQorAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first, which is what makes the cast to QMouseEvent valid.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ui_->CompanyMailtoLabel) {
            qor::CallGuarded([this] { CompanyMailtoLabelClick(); });
            return true;
        }
        if (watched == ui_->CompanyWebSiteLabel) {
            qor::CallGuarded([this] { CompanyWebSiteLabelClick(); });
            return true;
        }
    }
    return TQORCustomForm::eventFilter(watched, event);
}

void TQorAboutForm::openLabelAddress(const QLabel& label)
{
    THourglassScope hourglass;
    // The label's visible text is itself the address, so a changed version value changes the
    // target too.
    OpenUrl(qor::qStringToAnsi(label.text()));
}

void TQorAboutForm::CompanyMailtoLabelClick()
{
    openLabelAddress(*ui_->CompanyMailtoLabel);
}

void TQorAboutForm::CompanyWebSiteLabelClick()
{
    openLabelAddress(*ui_->CompanyWebSiteLabel);
}

void OpenAboutBox()
{
    RunModalForm<TQorAboutForm>();
}

void RegisterAboutFormClass()
{
    RegisterFormClass(QorFormClassOf<TQorAboutForm>("TQorAboutForm"));
}

void UnregisterAboutFormClass()
{
    UnregisterFormClass("TQorAboutForm");
}
