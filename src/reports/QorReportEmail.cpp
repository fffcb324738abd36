/*
 * Checks a report's e-mail settings, exports the report into a temporary folder and sends it as an
 * attachment. SendReportByEmail joins the steps: the dialog may edit the settings first, then the
 * format's device gives the file extension and writes the file, and a filled host address decides
 * between SMTP and the workstation's mail program. Bad settings raise before a folder exists; with
 * SMTP the folder goes when the function is left, while the mail program's copy is kept.
 */
#include "QorReportEmail.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string_view>

#include "QorAnsi.h"
#include "QorAnsiMarker.h"
#include "QorExceptions.h"
#include "QorInternetSites.h"
#include "QorReportDevices.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "StringList.h"
#include "VelnorIniFiles.h"

namespace qor::reports {

std::vector<std::string> EmailReportFormats()
{
    std::vector<std::string> names;
    for (const ReportDeviceInfo& d : ReportFileDevices())
        if (d.name != kScreenDeviceName && d.name != kPrinterDeviceName) names.push_back(d.name);
    return names;
}

std::vector<std::string> SplitAddresses(const std::string& text)
{
    std::vector<std::string> out;
    std::string part;
    // Ends the address gathered so far. Clearing it even when blank lets "a@b;; c@d" give two
    // entries, not an empty third.
    auto flush = [&] {
        part = qor::Trimmed(part);
        if (!part.empty()) out.push_back(part);
        part.clear();
    };
    for (char c : text) {
        if (c == ';' || c == ',') {
            flush();
        } else {
            part += c;
        }
    }
    // The last address has no separator behind it, so it is added here.
    flush();
    return out;
}

std::string SmtpExtraCaFile()
{
    if (TVelnorIniFile* machine = MachineOptions())
        return qor::Trimmed(machine->ReadString("Reports", "SmtpCAFile", ""));
    return {};
}

std::string ReportAttachmentName(const std::string& caption)
{
    // Without an "&" find gives npos and substr takes the whole caption; "Sales & Tax" gives
    // "Sales".
    const std::string proper = qor::Trimmed(caption.substr(0, caption.find('&')));
    std::string name;
    for (size_t i = 0; i < proper.size(); ++i) {
        // The marker of a character Windows-1252 lacks is one character.
        char32_t code = 0;
        if (qor::ReadAnsiMarker(std::string_view(proper).substr(i), code)) {
            if (IsNameCharacterMarker(code))
                name.append(proper, i, qor::kAnsiMarkerSize);
            else
                name += '_';
            // The loop's own step adds the last one, so the next turn starts right behind the
            // marker.
            i += qor::kAnsiMarkerSize - 1;
            continue;
        }
        const char c = proper[i];
        // Compared unsigned, since a signed char above 0x7f would be negative and count as a
        // control character.
        const auto u = static_cast<unsigned char>(c);
        const bool unsafe = u < 0x20 || u == 0x7f || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
        name += unsafe ? '_' : c;
    }
    return name.empty() ? std::string("Report") : name;
}

std::string EmailSettingsError(const TQorReportEmailSettings& settings)
{
    if (SplitAddresses(settings.Recipients).empty()) return "At least one recipient required.";
    if (qor::Trimmed(settings.FileName).empty()) return "Please choose a file name.";
    return {};
}

bool SendReportByEmail(TQorReportLayout& layout, TQorReportEmailSettings& settings, const EmailDialogHook& dialog,
                       QWidget* parent)
{
    // The dialog changes the settings in place, so all that follows uses the edited values; with
    // an empty hook the report goes out unasked.
    if (settings.ShowEmailDialog && dialog && !dialog(settings)) return false;
    // Checked here too, because the dialog may have been skipped.
    const std::string error = EmailSettingsError(settings);
    if (!error.empty()) throw qor::Exception(error);
    const ReportDeviceInfo* device = FindReportDevice(settings.ReportFormat);
    if (!device) throw qor::Exception("The report format \"" + settings.ReportFormat + "\" is not known.");
    // The same name serves the temporary file and the attachment the receiver sees.
    const std::string attachmentName = SafeAttachmentName(settings.FileName, device->extension);
    const bool smtp = !qor::Trimmed(settings.HostAddress).empty();

    SmtpMessage message;
    message.from = qor::Trimmed(settings.FromAddress);
    message.to = SplitAddresses(settings.Recipients);
    message.cc = SplitAddresses(settings.CarbonCopy);
    message.bcc = SplitAddresses(settings.BlindCarbonCopy);
    message.subject = settings.Subject;
    message.body = settings.Body;
    message.attachmentName = attachmentName;
    SmtpServer server;
    server.host = settings.HostAddress;
    server.port = settings.Port;
    server.login = settings.Login;
    server.user = settings.UserName;
    server.caFile = settings.CaFile;
    // Refused before anything is exported or any connection made.
    if (smtp) CheckSmtpMessage(server, message);

    // Only this user can read the folder (QTemporaryDir makes it 0700).
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/qor-mail-XXXXXX"));
    if (!folder.isValid()) throw qor::Exception("A temporary folder for the email could not be made.");
    const QString file = folder.filePath(qor::ansiToQString(attachmentName));
    PrintReportToFile(layout, device->name, file.toStdString());

    if (!smtp) {
        // The mail program reads the attachment after the hand-off; the
        // folder stays for it.
        folder.setAutoRemove(false);
        qor::StringList values;
        // The addresses as the lists the SMTP message gets, separated by
        // commas as a mail program reads them ("CC To Self" is a blind copy).
        values.setValue("to", JoinNonBlank(message.to, ", "));
        values.setValue("cc", JoinNonBlank(message.cc, ", "));
        values.setValue("bcc", JoinNonBlank(message.bcc, ", "));
        values.setValue("subject", settings.Subject);
        values.setValue("body", settings.Body);
        values.setValue("attachment0", file.toStdString());
        // A mail program that failed has shown its error: nothing was sent.
        return SendMailByMapi(parent, values, true);
    }
    // Declared after the folder, so the file is closed before the folder is removed.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) throw qor::Exception("The report file for the email could not be read.");
    const QByteArray bytes = in.readAll();
    // The length is given because a report file may hold zero bytes, which would end a plain C
    // string.
    message.attachment.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Copied in only for the transfer; the check above ran without it.
    server.password = settings.Password;
    const TSecretWipe wipe(server.password);
    SendSmtpMail(server, message);
    return true;
}

}  // namespace qor::reports
