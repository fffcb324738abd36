/*
 * Decides whether a template mentions the filter pipeline by scanning its text, and e-mails the
 * report held by the data module. The mail path reads the user's settings first, names the
 * attachment, then lays the report out and hands it to the sending routine with the open preview,
 * which is null when none is shown.
 */
#include "QorPrintPreviewUnit.h"

#include <filesystem>
#include <fstream>

#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorPrefsReportEmailExecUnit.h"
#include "QorReportBuilderDM.h"
#include "QorReportDevices.h"
#include "QorReportPreview.h"
#include "QorReportTemplates.h"
#include "QorText.h"

namespace qor::reports {

bool TemplatePrintsFilters(const std::string& fileName)
{
    if (qor::Trimmed(fileName).empty()) return false;
    const std::string resolved = ResolveTemplatePath(fileName);
    std::ifstream in(resolved, std::ios::binary);
    if (!in) throw qor::EInOutError("Cannot open file \"" + resolved + "\". No such file or directory");
    const std::string wanted = qor::UpperAscii("DataPipeline = ppFilters");
    std::string line;
    // Both sides are upper-cased, so case does not matter, but the single spaces around the equals
    // sign must match.
    while (std::getline(in, line))
        if (qor::UpperAscii(line).find(wanted) != std::string::npos) return true;
    return false;
}

void TQorReportBuilderDataModule::MailReport()
{
    TQorPrefsReportEmailExec prefs(true, EmailSettingsFile);
    THourglassScope hourglass;
    const bool smtp = !qor::Trimmed(prefs.HostServer).empty();
    TQorReportEmailSettings settings;
    if (smtp) {
        // With the error code, a failing existence check does not throw; the subject just stays
        // empty.
        std::error_code error;
        const std::string subject =
            !qor::Trimmed(templateFile_).empty() && std::filesystem::exists(ResolveTemplatePath(templateFile_), error)
                ? ReportTemplateCaption(templateFile_, true)
                : std::string();
        settings = ReportEmailSettingsFor(prefs, subject);
    }
    // The attachment is named after the report; the dialog may change both.
    settings.FileName = ReportAttachmentName(HasTemplate() ? Definition().caption : std::string());
    settings.ReportFormat = FindReportDevice("Portable Document Format (PDF)")->name;
    // Declared after settings, so it is destroyed first, while the password string still exists.
    const TSecretWipe wipe(settings.Password);
    auto layout = newLayout();
    const bool sent = SendReportByEmail(*layout, settings, EmailDialog, preview_);
    if (sent && smtp) ShowMsgDialog(kEmailSentMessage, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK});
}

}  // namespace qor::reports
