#include "QorSplashFrm.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

#include "QorAnsi.h"
#include "QorFileUtils.h"
#include "VelnorIniFiles.h"
#include "ui_QorSplashFrm.h"

namespace {
constexpr const char* kSplashSection = "Startup";
constexpr const char* kSplashDelayKey = "SplashScreenDelay";
constexpr int kSplashDefaultDelay = 3000;
}  // namespace

TQorSplashForm::TQorSplashForm(QWidget* parent) : TQORCustomForm(parent), ui_(std::make_unique<Ui::QorSplashForm>())
{
    ui_->setupUi(this);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    ui_->AppImageBox->setPixmap(icon.pixmap(48, 48));
    const QString product = qor::ansiToQString(VersionInfoValue(ProgramFileName(), "ProductName"));
    ui_->AppProductNameLabel->setText(product);
    ui_->SplashImage->setText(product);
    ui_->AppLegalCopyrightLabel->setText(qor::ansiToQString(CopyrightLine()));
    // The image label receives its mouse presses first, so eventFilter catches them there and
    // closes the window.
    ui_->SplashImage->installEventFilter(this);
}

TQorSplashForm::~TQorSplashForm() = default;

int TQorSplashForm::SplashDisplayTime()
{
    const TVelnorIniFile* options = UserOptions();
    return options ? options->ReadInteger(kSplashSection, kSplashDelayKey, kSplashDefaultDelay) : kSplashDefaultDelay;
}

void TQorSplashForm::StoreSplashDisplayTime(int milliseconds)
{
    // Without a user option file the value is dropped silently.
    if (TVelnorIniFile* options = UserOptions()) options->WriteInteger(kSplashSection, kSplashDelayKey, milliseconds);
}

void TQorSplashForm::ShortenSplashDisplayTime()
{
    // A delay of 3000 becomes 2500; 1200 becomes 1000, because 700 is under the floor. A stored
    // 400 is raised to 1000.
    StoreSplashDisplayTime(std::max(1000, SplashDisplayTime() - 500));
}

void TQorSplashForm::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    close();
}

void TQorSplashForm::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    close();
}

bool TQorSplashForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->SplashImage && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return TQORCustomForm::eventFilter(watched, event);
}
