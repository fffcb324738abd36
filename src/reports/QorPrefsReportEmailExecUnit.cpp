/*
 * Moves the SMTP settings between an option file and the object's public fields, checks them, and
 * mails a small report that lists them. ReadSettings fills the fields, a caller may change them,
 * and WriteSettings stores whatever they hold; CheckSettings only reports, so checking before
 * writing is up to the caller. SendTestMessage works from the fields in memory, so values not yet
 * saved can be tried. It hands its report to the layout through testReport_ and clears that member
 * when the sending ends.
 */
#include "QorPrefsReportEmailExecUnit.h"

#include <QTemporaryFile>
#include <cmath>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportData.h"
#include "QorReportFonts.h"
#include "QorReportLayout.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "StringList.h"

namespace qor::reports {

namespace {

// The test report is laid out in screen pixels of 96 per inch.
double emailExecPixelsToMm(double pixels)
{
    // For example, 240 pixels give 240 * 25.4 / 96 = 63.5 mm.
    return pixels * 25.4 / 96.0;
}

// Takes left and top in pixels but returns a component placed in millimetres. The measured width
// and height are stored as they come, without conversion, and BuildTestReport adds them directly
// to the positions.
ReportComponent emailExecLabel(const std::string& name, const std::string& caption, double left, double top,
                               double size, bool bold, TQorTextMeasure& measure)
{
    ReportComponent c;
    c.name = name;
    c.kind = ComponentKind::Label;
    c.kindName = "Label";
    c.caption = caption;
    c.font.size = size;
    c.font.bold = bold;
    c.left = emailExecPixelsToMm(left);
    c.top = emailExecPixelsToMm(top);
    // Auto-sized: as wide as its text, one line high.
    c.width = measure.width(c.font, qor::ansiToQString(caption));
    c.height = measure.lineHeight(c.font);
    return c;
}

}  // namespace

TQorPrefsReportEmailExec::TQorPrefsReportEmailExec(bool readNow, TCustomIniFile* file) : file_(file)
{
    if (readNow) ReadSettings();
}

// Password1 and Password2 are wiped too, because the settings frame puts the typed clear text into
// them.
TQorPrefsReportEmailExec::~TQorPrefsReportEmailExec()
{
    WipeSecret(Password);
    WipeSecret(Password1);
    WipeSecret(Password2);
}

// A null file_ is resolved at each use and not in the constructor, so an object can be created
// before the user's option file is needed. A file passed in is not owned and must outlive the
// object.
TCustomIniFile& TQorPrefsReportEmailExec::file() const
{
    if (file_) return *file_;
    return SuiteUserOptionsService().OptionFile();
}

void TQorPrefsReportEmailExec::ReadSettings()
{
    const TCustomIniFile& f = file();
    HostServer = f.ReadString(kEmailSettingsSection, "HostServer", "");
    Username = f.ReadString(kEmailSettingsSection, "Username", "");
    const std::string stored = f.ReadString(kEmailSettingsSection, "Password", "");
    // Both hold the stored, still scrambled text. That makes them equal for CheckSettings, but
    // only Password is fit to be shown or sent.
    Password1 = stored;
    Password2 = stored;
    Password = UnscrambleText(stored);
    PortNumber = f.ReadInteger(kEmailSettingsSection, "PortNumber", 0);
    UseTLS = f.ReadBool(kEmailSettingsSection, "UseTLS", false);
    CCToSelf = f.ReadBool(kEmailSettingsSection, "CCToSelf", false);
}

// Password alone is stored; Password1 and Password2 serve only the comparison in CheckSettings,
// which is not called from here.
void TQorPrefsReportEmailExec::WriteSettings()
{
    TCustomIniFile& f = file();
    f.WriteString(kEmailSettingsSection, "HostServer", HostServer);
    f.WriteString(kEmailSettingsSection, "Username", Username);
    // The suite's other programs read the same scrambled form.
    f.WriteString(kEmailSettingsSection, "Password", ScrambleText(Password));
    f.WriteInteger(kEmailSettingsSection, "PortNumber", PortNumber);
    f.WriteBool(kEmailSettingsSection, "UseTLS", UseTLS);
    f.WriteBool(kEmailSettingsSection, "CCToSelf", CCToSelf);
    f.UpdateFile();
}

void TQorPrefsReportEmailExec::CheckSettings(qor::StringList& list) const
{
    list.clear();
    // A port of 0 is accepted while no server is named, so a user who sends no e-mail can leave
    // the settings empty. This message goes in first, and the settings frame uses the first entry
    // as its main error text.
    if (!HostServer.empty() && PortNumber == 0) list.add(kPortNumberMissingMessage);
    if (Password1 != Password2) list.add(kPasswordsDifferMessage);
}

// The report is built in a local pointer and moved to testReport_ at the end, so an exception on
// the way leaves the member null and not half filled. The returned reference holds until the next
// build or until SendTestMessage clears the member.
const ReportDefinition& TQorPrefsReportEmailExec::BuildTestReport()
{
    testReport_.reset();
    auto report = std::make_shared<ReportDefinition>();
    report->name = "ppReport";
    report->caption = "Send Test Email Report";
    report->twoPass = false;
    // The three bands must exist before the header is filled below. The detail and footer bands
    // get no components; the whole content stands in the page header.
    for (auto [band, kind] :
         {std::pair{&report->pageHeader, BandKind::PageHeader}, std::pair{&report->detail, BandKind::Detail},
          std::pair{&report->pageFooter, BandKind::PageFooter}}) {
        *band = std::make_unique<ReportBand>();
        (*band)->kind = kind;
    }
    TQorTextMeasure measure;
    auto& header = *report->pageHeader;
    header.components.push_back(emailExecLabel("lblTitle", "Send Test Email Report", 240, 2, 14, true, measure));
    // The password is not among the rows, so it does not appear in the mailed report.
    const std::pair<const char*, std::string> rows[] = {
        {"SMTP Outgoing Server Name:", HostServer},
        {"User Account:", Username},
        {"Port Number:", std::to_string(PortNumber)},
        {"Use TLS:", UseTLS ? "Yes" : "No"},
    };
    // Rows start at 50, 70, 90 and 110 pixels, which is about 13.2, 18.5, 23.8 and 29.1 mm.
    int top = 50;
    int n = 0;
    for (const auto& [caption, value] : rows) {
        ++n;
        ReportComponent label = emailExecLabel("lblCaption" + std::to_string(n), caption, 2, top, 10, false, measure);
        const double right = label.left + label.width;
        header.components.push_back(label);
        ReportComponent v = emailExecLabel("lblValue" + std::to_string(n), value, 0, top, 10, false, measure);
        // The end of the caption is known only after measuring, and in millimetres, so the value
        // is created at 0 and then moved to 3 pixels, about 0.8 mm, behind it.
        v.left = right + emailExecPixelsToMm(3);
        header.components.push_back(v);
        top += 20;
    }
    double bottom = 0;
    for (const ReportComponent& c : header.components) bottom = std::max(bottom, c.top + c.height);
    // The header must reach below its lowest component. If the last row starts at 29.1 and is 4.2
    // high, the bottom is 33.3, and with 2 mm added and rounded up the height is 36.
    header.height = std::ceil(bottom + 2);
    testReport_ = std::move(report);
    return *testReport_;
}

bool TQorPrefsReportEmailExec::SendTestMessage(std::string& message)
{
    message.clear();
    try {
        BuildTestReport();
        TQorReportPipelines pipelines;
        TQorReportLayout layout(testReport_, pipelines);
        TQorReportEmailSettings settings;
        {
            // A name the system has not handed out before.
            QTemporaryFile name;
            // QTemporaryFile has its unique name only after open. At the end of this block it
            // closes and removes its file, which leaves just the name.
            name.open();
            settings.FileName = qor::qStringToAnsi(name.fileName());
        }
        settings.ReportFormat = "Portable Document Format (PDF)";
        settings.UserName = Username;
        settings.Password = Password;
        // Declared after settings, so the guard ends first, while the string it was given still
        // exists, both on return and on an exception.
        const TSecretWipe wipe(settings.Password);
        settings.ShowEmailDialog = true;
        settings.HostAddress = HostServer;
        settings.Port = PortNumber;
        settings.Login = UseTLS;
        settings.CaFile = SmtpExtraCaFile();
        settings.Subject = "Send Test Email Report";
        settings.Body = "Send Test Email Message";
        settings.FromAddress = Username;
        settings.Recipients = Username;
        const bool sent = SendReportByEmail(layout, settings, EmailDialog);
        testReport_.reset();
        if (sent && !qor::Trimmed(HostServer).empty())
            ShowMsgDialog(kEmailSentMessage, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK});
        return sent;
    } catch (const std::exception& e) {
        // An exception becomes text in message, which lets the caller tell a failure from a
        // cancelled dialog, where false comes with an empty message.
        testReport_.reset();
        message = e.what();
        return false;
    }
}

// Recipients, file name and report format are not set here and are left to the caller. The result
// carries its own copy of the clear password, independent of prefs.
TQorReportEmailSettings ReportEmailSettingsFor(const TQorPrefsReportEmailExec& prefs, const std::string& subject)
{
    TQorReportEmailSettings settings;
    settings.FromAddress = prefs.Username;
    settings.Subject = subject;
    settings.Body = "The report is attached to this email.";
    settings.UserName = prefs.Username;
    settings.Password = prefs.Password;
    settings.ShowEmailDialog = true;
    settings.HostAddress = prefs.HostServer;
    settings.Port = prefs.PortNumber;
    settings.Login = prefs.UseTLS;
    settings.CaFile = SmtpExtraCaFile();
    if (prefs.CCToSelf) settings.BlindCarbonCopy = prefs.Username;
    return settings;
}

}  // namespace qor::reports
