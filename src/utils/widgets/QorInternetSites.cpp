#include "QorInternetSites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorDesktop.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorFormatSettings.h"
#include "QorText.h"

namespace {

constexpr const char* kMailMissingSubject = "SUPPORT: Unable to generate client data packet.";
constexpr const char* kMailMissingText = "Attachment (%s) does not exist.";

// One mailto field value: UTF-8, percent-encoded except for the unreserved
// characters and "@" (addresses stay readable).
std::string mailEncodedValue(const std::string& value)
{
    return qor::ansiToQString(value).toUtf8().toPercentEncoding("@").toStdString();
}

// A header's value (of a message file or a "mailto:" address): a line
// break in it would start a header of its own, so CR and LF become blanks,
// also where the text holds one as the marker of a character (the
// "mailto:" value decodes markers).
std::string mailHeaderValue(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        char32_t code = 0;
        if (qor::ReadAnsiMarker(std::string_view(value).substr(i), code) && (code == U'\r' || code == U'\n')) {
            out += ' ';
            i += qor::kAnsiMarkerSize - 1;
        } else {
            out += value[i] == '\r' || value[i] == '\n' ? ' ' : value[i];
        }
    }
    return out;
}

QString mailLocalName(const std::string& fileName)
{
    return QString::fromLocal8Bit(fileName.data(), static_cast<qsizetype>(fileName.size()));
}

std::string mailNameWithoutFolder(const std::string& fileName)
{
    return fileName.substr(FileFolder(fileName).size());
}

bool mailFileExists(const std::string& fileName)
{
    struct stat st {};
    return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The message file is created anew and for this user alone: a name planted
// in the shared temporary folder (a link to another file) is not followed,
// and the copy of an option file it carries is not readable by others.
int createMailMessageFile(const std::string& name)
{
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
        const int code = errno;
        throw qor::EFileError("Cannot create file \"" + name + "\". " + SystemErrorMessage(code));
    }
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int code = errno;
        throw qor::EFileError("Cannot create file \"" + name + "\". " + SystemErrorMessage(code));
    }
    return fd;
}

void writeMailBytes(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw qor::EInOutError(SystemErrorMessage(n < 0 ? errno : EIO));
        done += static_cast<size_t>(n);
    }
}

// Header lines and the file's lines, "=" written as "=3d", each ended by
// CR LF as a message file's lines are.
void writeMailMessage(int fd, const std::string& to, const std::string& fileName, const std::string& subject)
{
    std::string head;
    if (!to.empty()) head += "To: " + mailHeaderValue(to) + "\r\n";
    head += "Subject: " + mailHeaderValue(subject.empty() ? mailNameWithoutFolder(fileName) : subject) + "\r\n";
    head += "MIME-Version: 1.0\r\n";
    head += "Content-Type: text/plain; charset=\"iso-8859-1\"\r\n";
    head += "Content-Transfer-Encoding: quoted-printable\r\n";
    head += "X-Unsent: 1\r\n";
    head += "\r\n";
    writeMailBytes(fd, head);

    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw qor::EInOutError("Cannot open file \"" + fileName + "\". " + LastSystemErrorMessage());
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string out;
        out.reserve(line.size() + 8);
        for (char c : line) {
            if (c == '=')
                out += "=3d";
            else
                out += c;
        }
        out += "\r\n";
        writeMailBytes(fd, out);
    }
    if (in.bad()) throw qor::EInOutError("Read error on \"" + fileName + "\"");
}

// Disables the program's windows for a scope and enables them again after
// it, also when it ends with an error.
class TMailWindowsDisabled {
public:
    TMailWindowsDisabled()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isEnabled()) continue;
            w->setEnabled(false);
            windows_.emplace_back(w);
        }
    }
    ~TMailWindowsDisabled()
    {
        for (const QPointer<QWidget>& w : windows_)
            if (w) w->setEnabled(true);
    }
    TMailWindowsDisabled(const TMailWindowsDisabled&) = delete;
    TMailWindowsDisabled& operator=(const TMailWindowsDisabled&) = delete;

private:
    std::vector<QPointer<QWidget>> windows_;
};

// xdg-email's arguments: the texts in UTF-8, the copies, the subject and
// body when they have a value, each attachment, and the recipient. The
// addresses and the subject become header lines of the message xdg-email
// hands on.
QStringList mailComposeArguments(const qor::StringList& values)
{
    QStringList args{QStringLiteral("--utf8")};
    for (const char* copy : {"cc", "bcc"}) {
        // xdg-email refuses an option without its value.
        const std::string addresses = qor::Trimmed(mailHeaderValue(values.value(copy)));
        if (!addresses.empty())
            args << QString::fromStdString("--" + std::string(copy)) << qor::ansiToQString(addresses);
    }
    const std::string subject = mailHeaderValue(values.value("subject"));
    if (!subject.empty()) args << QStringLiteral("--subject") << qor::ansiToQString(subject);
    const std::string body = values.value("body");
    if (!body.empty()) args << QStringLiteral("--body") << qor::ansiToQString(body);
    for (int i = 0;; ++i) {
        const std::string file = values.value("attachment" + std::to_string(i));
        if (file.empty()) break;
        args << QStringLiteral("--attach") << mailLocalName(file);
    }
    const std::string to = mailHeaderValue(values.value("to"));
    if (!to.empty()) args << qor::ansiToQString(to);
    return args;
}

// Runs the mail program's compose hand-off and waits for it with the
// event loop running (the windows stay painted while they are disabled).
bool runMailCompose(const QStringList& args)
{
    QProcess process;
    process.setProgram(QStringLiteral("xdg-email"));
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    process.start(QIODevice::NotOpen);
    if (!failedToStart && process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (failedToStart || process.state() != QProcess::NotRunning) return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

void ComposeMail(const std::string& to, const std::string& subject, const std::string& body, const std::string& cc,
                 const std::string& bcc)
{
    // The body keeps its line breaks; the other values are header lines.
    OpenUrl("mailto:?to=" + mailEncodedValue(mailHeaderValue(to)) +
            "&subject=" + mailEncodedValue(mailHeaderValue(subject)) + "&cc=" + mailEncodedValue(mailHeaderValue(cc)) +
            "&bcc=" + mailEncodedValue(mailHeaderValue(bcc)) + "&body=" + mailEncodedValue(body));
}

void MailViaBrowser(const std::string& to, const std::string& subject, const std::string& cc, const std::string& bcc,
                    const std::string& body)
{
    ComposeMail(to, subject, body, cc, bcc);
}

int64_t SharedFileSize(const std::string& fileName)
{
    if (!mailFileExists(fileName)) return -1;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        throw qor::EFileError("Cannot open file \"" + fileName + "\". " + SystemErrorMessage(code));
    }
    struct stat st {};
    const int rc = ::fstat(fd, &st);
    const int code = errno;
    ::close(fd);
    if (rc != 0) throw qor::EFileError("Cannot open file \"" + fileName + "\". " + SystemErrorMessage(code));
    return static_cast<int64_t>(st.st_size);
}

std::string ClientDataPacketSubject(int64_t size)
{
    const std::string digits = std::to_string(size < 0 ? 0 : size);
    return "SUPPORT: Client Data Packet (" + GroupThousands(digits, qor::formatSettings().thousandSeparator) +
           " Bytes)";
}

void ComposeMailWithFileNote(const std::string& to, const std::string& fileName)
{
    const int64_t size = SharedFileSize(fileName);
    if (size >= 0) {
        ComposeMail(to, ClientDataPacketSubject(size),
                    qor::formatText("Attach (%s) to this message using the Insert Menu (Outlook) or the File Menu "
                                    "(Netscape).",
                                    {fileName}),
                    std::string(), std::string());
    } else {
        ComposeMail(to, kMailMissingSubject, qor::formatText(kMailMissingText, {fileName}), std::string(),
                    std::string());
    }
}

void ComposeEmlFromFile(const std::string& to, const std::string& fileName, const std::string& subject)
{
    if (!mailFileExists(fileName)) {
        ComposeMail(to, kMailMissingSubject, qor::formatText(kMailMissingText, {fileName}), std::string(),
                    std::string());
        return;
    }
    const std::string messageName =
        TempFolder() + std::filesystem::path(mailNameWithoutFolder(fileName)).replace_extension(".eml").string();
    const int fd = createMailMessageFile(messageName);
    // What was written is closed and shown also when reading or writing
    // stopped part-way; the error still reaches the user.
    try {
        writeMailMessage(fd, to, fileName, subject);
    } catch (...) {
        ::close(fd);
        OpenDocument(messageName);
        throw;
    }
    if (::close(fd) != 0) {
        const int code = errno;
        OpenDocument(messageName);
        throw qor::EInOutError(SystemErrorMessage(code));
    }
    OpenDocument(messageName);
}

bool SendMailByMapi(QWidget* parentWindow, const qor::StringList& values, bool showError)
{
    (void)parentWindow;  // the presenter places its boxes over the main window
    bool sent = false;
    {
        TMailWindowsDisabled disabled;
        sent = runMailCompose(mailComposeArguments(values));
    }
    if (!sent && showError) {
        TMsgDlgRequest request;
        request.Caption = "Error";
        request.Text = "Error while trying to send email";
        request.Type = TMsgDlgType::mtError;
        request.Buttons = TMsgDlgButtons{TMsgDlgBtn::mbOK};
        DialogPresenter().ShowMessage(request);
    }
    return sent;
}
