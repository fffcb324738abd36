#pragma once
// The SMTP settings frame of the preferences: server, user account, the
// password twice, port, "Require Login", "CC To Self", and the test
// message. It loads from and saves through one settings object.
#include <memory>

#include "QorPrefsReportEmailExecUnit.h"
#include "QorUIFrame.h"

namespace Ui {
class TQorPrefsReportEmailFrame;
}

constexpr const char* kSmtpServerChangedMessage =
    "Changing the SMTP Outgoing Server Name will require you to close the application and reopen it.";

class TQorPrefsReportEmailFrame : public TQORUIFrame {
    Q_OBJECT
public:
    explicit TQorPrefsReportEmailFrame(QWidget* parent = nullptr);
    ~TQorPrefsReportEmailFrame() override;

    // Reads the settings and fills the controls.
    void Load();
    // The controls into the settings object (marks a changed server).
    void TakeFromControls();
    // Raises EQorDetailedException with the settings' messages; the restart
    // notice when the server name changed. True otherwise.
    bool Validate();
    // Takes from the controls and writes the settings.
    void Save();
    // Sends the test message with what the controls hold (nothing for a
    // blank server); a failure is raised as an error.
    void btnTestConnectionClick();

    qor::reports::TQorPrefsReportEmailExec& Settings() { return *settings_; }
    // Tests: the option file to use (null: the suite-wide user options).
    void SetOptionFile(TCustomIniFile* file);

private:
    std::unique_ptr<Ui::TQorPrefsReportEmailFrame> ui_;
    std::unique_ptr<qor::reports::TQorPrefsReportEmailExec> settings_;
    bool serverChanged_ = false;
};
