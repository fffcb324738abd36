#pragma once
// E-mailing a laid-out report: the report's e-mail settings (what the e-mail
// dialog edits), the formats it may be sent in (the file devices), and the
// send itself: export into a private temporary folder, build the message,
// send it over SMTP (or hand it to the workstation's mail program when no
// SMTP server is set), remove the folder.
#include <functional>
#include <string>
#include <vector>

#include "QorReportLayout.h"
#include "QorSmtpMail.h"

class QWidget;

namespace qor::reports {

struct TQorReportEmailSettings {
    // Addresses as typed: several separated by ";" or ",".
    std::string Recipients, CarbonCopy, BlindCarbonCopy;
    std::string Subject;
    std::string Body;
    std::string FromAddress;
    std::string ReplyTo;
    std::string FileName;      // the attachment's name (a base name)
    std::string ReportFormat;  // a file device's name
    bool ShowEmailDialog = true;
    bool PreviewInEmailClient = false;
    // SMTP; an empty host hands the message to the workstation's mail program.
    std::string HostAddress;
    int Port = 0;
    bool Login = false;
    std::string UserName;
    std::string Password;  // clear, only while a message is sent
    std::string CaFile;
};

// The formats the e-mail dialog lists: the file devices, never the screen
// or a printer.
std::vector<std::string> EmailReportFormats();
// "a@b; c@d,e@f" as a list; blanks around each dropped, empty parts skipped.
std::vector<std::string> SplitAddresses(const std::string& text);
// The machine option naming one more trusted CA file for SMTP.
std::string SmtpExtraCaFile();

// The attachment's name for a report of this caption: the caption proper
// (before "&" and the ledger flavours that follow it), each character that
// is unsafe in a file name (control characters and \ / : * ? " < > |)
// replaced by "_"; "Report" when nothing is left. A character Windows-1252
// lacks stays, its marker whole.
std::string ReportAttachmentName(const std::string& caption);

// The e-mail dialog's validation: "At least one recipient required.",
// "Please choose a file name."; empty when the settings may be sent.
std::string EmailSettingsError(const TQorReportEmailSettings& settings);

// Shows the e-mail dialog when the settings ask for it (false: the user
// cancelled); replaced in tests and by the preview's owner.
using EmailDialogHook = std::function<bool(TQorReportEmailSettings&)>;
// The program's e-mail dialog (TQorEmailDialogForm) through the dialog
// presenter; validation failures are shown in a box titled "Email Error".
bool ShowReportEmailDialog(TQorReportEmailSettings& settings);

// Sends the report: the dialog (when asked), then the export into a
// private temporary folder, the message and its transfer; the folder goes
// whatever happens. False when the user cancelled or the mail program
// failed (it has said so). Raises the export's or the transfer's error.
// `parent` is the window the mail program's compose step disables.
bool SendReportByEmail(TQorReportLayout& layout, TQorReportEmailSettings& settings,
                       const EmailDialogHook& dialog = ShowReportEmailDialog, QWidget* parent = nullptr);

}  // namespace qor::reports
