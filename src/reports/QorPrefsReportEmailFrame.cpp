/*
 * Carries the SMTP settings between the controls and one settings object, which does the reading,
 * checking, writing and test sending. Load goes from file to object to controls; Save goes the
 * other way, and Validate and the test button also take the controls into the object first. Save
 * makes no checks of its own, so Validate has to come before it. Errors leave Validate and the
 * test button's method as exceptions.
 */
#include "QorPrefsReportEmailFrame.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorText.h"
#include "StringList.h"
#include "TestQorCurrencyEditv3.h"
#include "ui_QorPrefsReportEmailFrame.h"

using qor::reports::TQorPrefsReportEmailExec;

TQorPrefsReportEmailFrame::TQorPrefsReportEmailFrame(QWidget* parent)
    : TQORUIFrame(parent),
      ui_(std::make_unique<Ui::TQorPrefsReportEmailFrame>()),
      settings_(std::make_unique<TQorPrefsReportEmailExec>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frameReportEmail"));
    // A port: a whole number without decimals, commas or dollar sign.
    TQORTestCurrencyEditv3* port = ui_->edtPortNumberInt;
    port->SetDecimalPlaces(0);
    port->SetShowCommas(false);
    port->SetShowDollarSign(false);
    port->setMaxLength(12);
    port->setText(QStringLiteral("0"));
    // The click method reports its failures by throwing, and Qt does not support exceptions
    // leaving a slot, so the call goes through CallGuarded.
    connect(ui_->btnTestConnection, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnTestConnectionClick(); }); });
}

TQorPrefsReportEmailFrame::~TQorPrefsReportEmailFrame() = default;

// The old settings object is destroyed, so a reference taken from Settings() before is no longer
// valid. The controls keep their content until Load is called.
void TQorPrefsReportEmailFrame::SetOptionFile(TCustomIniFile* file)
{
    settings_ = std::make_unique<TQorPrefsReportEmailExec>(false, file);
}

void TQorPrefsReportEmailFrame::Load()
{
    settings_->ReadSettings();
    const TQorPrefsReportEmailExec& s = *settings_;
    ui_->edtSmtpServer->setText(qor::ansiToQString(s.HostServer));
    ui_->edtSmtpUser->setText(qor::ansiToQString(s.Username));
    // Both edits are filled from Password, because after a read Password1 and Password2 hold the
    // scrambled text.
    ui_->edtSmtpPassword1->setText(qor::ansiToQString(s.Password));
    ui_->edtSmtpPassword2->setText(qor::ansiToQString(s.Password));
    ui_->edtPortNumberInt->SetIntegerValue(s.PortNumber);
    ui_->ckbUseTLSYnBool->setChecked(s.UseTLS);
    ui_->ckbCCToSelf->setChecked(s.CCToSelf);
    serverChanged_ = false;
}

void TQorPrefsReportEmailFrame::TakeFromControls()
{
    TQorPrefsReportEmailExec& s = *settings_;
    const std::string server = qor::qStringToAnsi(ui_->edtSmtpServer->text());
    // Must come before HostServer is overwritten. After loading "a" and typing "b", the first call
    // marks a change and a second finds none, so Save after Validate does not mark it again.
    serverChanged_ = server != s.HostServer;
    s.HostServer = server;
    s.Username = qor::qStringToAnsi(ui_->edtSmtpUser->text());
    s.Password1 = qor::qStringToAnsi(ui_->edtSmtpPassword1->text());
    s.Password = s.Password1;
    s.Password2 = qor::qStringToAnsi(ui_->edtSmtpPassword2->text());
    s.PortNumber = ui_->edtPortNumberInt->IntegerValue();
    s.UseTLS = ui_->ckbUseTLSYnBool->isChecked();
    s.CCToSelf = ui_->ckbCCToSelf->isChecked();
}

bool TQorPrefsReportEmailFrame::Validate()
{
    TakeFromControls();
    qor::StringList list;
    settings_->CheckSettings(list);
    if (list.count() > 0) {
        std::string detail;
        for (int i = 0; i < list.count(); ++i) detail += (i ? "\r\n" : "") + list[i];
        // The first message is the main text and the detail holds the full list. With port 0 and
        // unlike passwords the port message leads, and the detail has both on separate lines.
        throw EQorDetailedException::CreateWithDetail(list[0], detail);
    }
    if (serverChanged_) {
        ShowMsgDialog(kSmtpServerChangedMessage, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        serverChanged_ = false;
    }
    return true;
}

void TQorPrefsReportEmailFrame::Save()
{
    TakeFromControls();
    settings_->WriteSettings();
}

void TQorPrefsReportEmailFrame::btnTestConnectionClick()
{
    if (qor::Trimmed(qor::qStringToAnsi(ui_->edtSmtpServer->text())).empty()) return;
    std::string message;
    {
        // The block ends before the throw below, so the hourglass is gone by the time the error is
        // shown.
        THourglassScope hourglass;
        Validate();
        TakeFromControls();
        // Works on the settings object only; the typed values reach the option file through Save.
        settings_->SendTestMessage(message);
    }
    if (!message.empty()) throw qor::Exception(message);
}
