#pragma once
// The user's SMTP settings for e-mailing reports, kept in the suite-wide
// user option file (section "RTMEmailSettings", shared with the suite's
// other programs), their checks, and the test message that e-mails a small
// generated report to the user's own account.
#include <memory>
#include <string>

#include "QorReportEmail.h"
#include "QorReportModel.h"

class TCustomIniFile;
namespace qor {
class StringList;
}

namespace qor::reports {

constexpr const char* kEmailSettingsSection = "RTMEmailSettings";
constexpr const char* kPortNumberMissingMessage = "You must enter a port number other than zero.";
constexpr const char* kPasswordsDifferMessage =
    "The passwords for the smtp server do not match, please retype passwords.";
constexpr const char* kEmailSentMessage = "The email has been sent.";

class TQorPrefsReportEmailExec {
public:
    // `file`: the option file to use; null for the suite-wide user options
    // of the logged-in user. With `readNow` the settings are read at once.
    explicit TQorPrefsReportEmailExec(bool readNow = false, TCustomIniFile* file = nullptr);
    ~TQorPrefsReportEmailExec();

    void ReadSettings();
    // Writes the six keys (the password scrambled) and saves the file.
    void WriteSettings();
    // Clears the list and adds the port and password messages that apply.
    void CheckSettings(qor::StringList& list) const;
    // E-mails the test report to the user account; false with the reason in
    // `message` when it fails (empty when the user cancelled the dialog).
    bool SendTestMessage(std::string& message);
    // The test report: title, the four captions and their values.
    const ReportDefinition& BuildTestReport();

    std::string HostServer;
    std::string Username;
    std::string Password;   // clear
    std::string Password1;  // what the two password edits hold
    std::string Password2;
    int PortNumber = 0;
    bool UseTLS = false;  // "Require Login"
    bool CCToSelf = false;

    // The e-mail dialog of the test message (the program's by default).
    EmailDialogHook EmailDialog = ShowReportEmailDialog;

private:
    TCustomIniFile& file() const;
    TCustomIniFile* file_;
    std::shared_ptr<ReportDefinition> testReport_;
};

// The report e-mail settings of the user's SMTP settings for a previewed
// report: sender, login, blind copy to self, the subject and the body line.
TQorReportEmailSettings ReportEmailSettingsFor(const TQorPrefsReportEmailExec& prefs, const std::string& subject);

}  // namespace qor::reports
