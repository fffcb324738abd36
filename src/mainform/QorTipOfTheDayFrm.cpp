/*
 * Picks, cleans and shows numbered tips from the application options and remembers the reader's
 * place in the user options. The constructor reads the last number and passes it to NextTipText,
 * which advances it; the Next button does the same with the number held in TipNumber. The
 * destructor writes that number and the check box back, so both are kept however the window is
 * closed.
 */
#include "QorTipOfTheDayFrm.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadialGradient>
#include <string_view>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "QorForms.h"
#include "QorIniFile.h"
#include "VelnorIniFiles.h"
#include "ui_QorTipOfTheDayFrm.h"

namespace {

constexpr const char* kTipsSection = "Tips";

std::string tipValue(const TCustomIniFile* appOptions, int number)
{
    // A missing option file answers like a missing tip, so NextTipText handles both in the same
    // way.
    return appOptions ? appOptions->ReadString(kTipsSection, std::to_string(number), "") : std::string();
}

// Tips may say what kind they are; the kind changes nothing in how they
// are shown, so the marker is dropped.
std::string tipWithoutKindMarker(std::string text)
{
    static constexpr std::string_view kMarkers[] = {"text:", "file:", "http:"};
    for (std::string_view marker : kMarkers) {
        if (std::string_view(text).substr(0, marker.size()) != marker) continue;
        // "http:  Save often" starts at 5, skips two blanks and gives "Save often". The match is
        // case-sensitive and a single marker is dropped.
        size_t start = marker.size();
        while (start < text.size() && static_cast<unsigned char>(text[start]) <= ' ') ++start;
        return text.substr(start);
    }
    return text;
}

// A light bulb: the glass, its shine and the screw base.
QPixmap tipBulbPicture()
{
    QPixmap picture(48, 56);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glass(QPointF(20, 16), 22);
    glass.setColorAt(0.0, QColor(255, 255, 230));
    glass.setColorAt(0.6, QColor(255, 230, 90));
    glass.setColorAt(1.0, QColor(230, 180, 30));
    p.setPen(QPen(QColor(170, 130, 20), 1.5));
    p.setBrush(glass);
    QPainterPath bulb;
    bulb.addEllipse(QRectF(6, 2, 36, 34));
    bulb.addRect(QRectF(16, 30, 16, 10));
    // Merging the ellipse and the neck into one outline keeps the pen from drawing the edges where
    // they overlap.
    p.drawPath(bulb.simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 180));
    p.drawEllipse(QRectF(13, 8, 8, 10));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(170, 170, 170));
    // The three threads start at 40, 44.5 and 49 and are 4 high, which leaves a gap of 0.5 between
    // them.
    for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(15, 40 + i * 4.5, 18, 4), 1.5, 1.5);
    p.setBrush(QColor(80, 80, 80));
    p.drawEllipse(QRectF(20, 52, 8, 3.5));
    return picture;
}

}  // namespace

bool TipsAtStartup()
{
    const TVelnorIniFile* user = UserOptions();
    return user ? user->ReadBool(kTipsSection, "ShowTips", true) : true;
}

std::string NextTipText(int& tipNumber, const TCustomIniFile* appOptions)
{
    // With tips 1 to 3, number 3 becomes 4, which is empty, so tip 1 follows. A gap in the
    // numbering therefore ends the series. If tip 1 is empty as well, the number stays at 1 and
    // the message is returned.
    ++tipNumber;
    std::string text = tipValue(appOptions, tipNumber);
    if (text.empty()) {
        tipNumber = 1;
        text = tipValue(appOptions, tipNumber);
        if (text.empty())
            return "TODO: Unable to find [Tips] section in " + (appOptions ? appOptions->FileName() : std::string());
    }
    return tipWithoutKindMarker(std::move(text));
}

TQorTipOfTheDayForm::TQorTipOfTheDayForm(QWidget* parent) : TQORCustomForm(parent), ui_(new Ui::TQorTipOfTheDayForm)
{
    ui_->setupUi(this);
    setFixedSize(417, 230);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetButtonModalResult(ui_->TipCloseButton, mrOk);
    SetCancelButton(ui_->TipCloseButton);
    ui_->TipImage->setPixmap(tipBulbPicture());
    // Both panels paint their own background in the tooltip colours.
    for (QWidget* panel : {static_cast<QWidget*>(ui_->DidYouKnowPanel), static_cast<QWidget*>(ui_->TipTextPanel)}) {
        panel->setAutoFillBackground(true);
        panel->setBackgroundRole(QPalette::ToolTipBase);
        panel->setForegroundRole(QPalette::ToolTipText);
    }
    connect(ui_->TipNextButton, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { TipNextButtonClick(); }); });

    ui_->TipCheckBox->setChecked(TipsAtStartup());
    const TVelnorIniFile* user = UserOptions();
    // The default 0 makes the first tip shown number 1.
    TipNumber = user ? user->ReadInteger(kTipsSection, "LastTip", 0) : 0;
    ui_->TipTextLabel->setText(qor::ansiToQString(NextTipText(TipNumber, AppOptions())));
}

TQorTipOfTheDayForm::~TQorTipOfTheDayForm()
{
    // The next opening starts with the tip after this one.
    qor::CallGuarded([this] {
        // The controls still exist in the destructor's body. The guard around these writes matters
        // because an exception leaving a destructor would end the program.
        if (TVelnorIniFile* user = UserOptions()) {
            user->WriteBool(kTipsSection, "ShowTips", ui_->TipCheckBox->isChecked());
            user->WriteInteger(kTipsSection, "LastTip", TipNumber);
        }
    });
}

void TQorTipOfTheDayForm::TipNextButtonClick()
{
    ui_->TipTextLabel->setText(qor::ansiToQString(NextTipText(TipNumber, AppOptions())));
}

void ShowTipOfTheDayDialog()
{
    RunModalForm<TQorTipOfTheDayForm>();
}
