#include "QorSmtpMail.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "QorAnsi.h"
#include "QorAnsiMarker.h"
#include "QorExceptions.h"
#include "QorText.h"

namespace qor::reports {

namespace {

constexpr int kSmtpImplicitTlsPort = 465;
// RFC 5322: no line of a message over 998 characters; where a header is
// folded, lines keep to 78.
constexpr size_t kSmtpLineLimit = 998;
constexpr size_t kSmtpFoldWidth = 78;

bool smtpIsAtext(unsigned char c)
{
    return std::isalnum(c) || std::strchr("!#$%&'*+/=?^_`{|}~-", c) != nullptr;
}

// Control characters (a line break among them) and the Unicode line and
// paragraph separators: none may reach a header, as itself or encoded.
bool smtpBreaksLine(char32_t code)
{
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029;
}

// Plain ASCII; a marker's bytes are, but the character it stands for is not.
bool smtpIsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != qor::kAnsiMarker; });
}

QByteArray smtpUtf8(std::string_view ansi)
{
    return qor::ansiToQString(ansi).toUtf8();
}

// Base64 in lines of 76 characters, each ended by CR LF.
std::string smtpBase64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    std::string out;
    out.reserve(static_cast<size_t>(encoded.size()) + encoded.size() / 38 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        out.append(encoded.constData() + i, static_cast<size_t>(std::min<qsizetype>(76, encoded.size() - i)));
        out += "\r\n";
    }
    return out;
}

std::string smtpJoinAddresses(const std::vector<std::string>& addresses)
{
    std::string out;
    for (const std::string& a : addresses) {
        if (!out.empty()) out += ", ";
        out += a;
    }
    return out;
}

std::string smtpContentType(std::string_view name)
{
    const auto dot = name.rfind('.');
    const std::string ext =
        dot == std::string_view::npos ? std::string() : qor::UpperAscii(std::string(name.substr(dot)));
    if (ext == ".PDF") return "application/pdf";
    if (ext == ".TXT" || ext == ".CSV") return "text/plain";
    if (ext == ".HTM" || ext == ".HTML") return "text/html";
    if (ext == ".RTF") return "application/rtf";
    if (ext == ".XLS" || ext == ".XLSX") return "application/vnd.ms-excel";
    if (ext == ".JPG" || ext == ".JPEG") return "image/jpeg";
    if (ext == ".PNG") return "image/png";
    if (ext == ".BMP") return "image/bmp";
    if (ext == ".GIF") return "image/gif";
    if (ext == ".TIF" || ext == ".TIFF") return "image/tiff";
    return "application/octet-stream";
}

// CR LF line ends for the body, whatever it came with.
std::string smtpCrLfLines(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

// A header value's characters: markers decoded first (their 0x1A is part of
// a character, and a line break a marker stands for is one as well), each
// line break a blank.
std::u32string smtpHeaderCharacters(std::string_view text)
{
    std::u32string chars;
    for (const char32_t c : qor::ansiToQString(text).toUcs4()) chars += smtpBreaksLine(c) ? U' ' : c;
    return chars;
}

bool smtpIsAsciiText(const std::u32string& chars)
{
    return std::all_of(chars.begin(), chars.end(), [](char32_t c) { return c < 0x80; });
}

// RFC 2047 encoded words of at most 75 characters (45 bytes of UTF-8 each,
// cut between characters), one a line after the first.
std::string smtpEncodedWords(const std::u32string& chars)
{
    std::string out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64().toStdString() + "?=";
        chunk.clear();
    };
    for (const char32_t c : chars) {
        const QByteArray bytes = qor::codePointToQString(c).toUtf8();
        if (chunk.size() + bytes.size() > 45) flush();
        chunk += bytes;
    }
    flush();
    return out;
}

// The longest line of a text of CR LF lines, CR LF not counted.
size_t smtpLongestLine(std::string_view text)
{
    size_t longest = 0;
    for (size_t start = 0;;) {
        const size_t end = text.find("\r\n", start);
        longest = std::max(longest, (end == std::string_view::npos ? text.size() : end) - start);
        if (end == std::string_view::npos) return longest;
        start = end + 2;
    }
}

// A header field (no closing CR LF) with each line over the limit folded as
// RFC 5322 allows: CR LF put before a blank that a word follows, so that
// its lines keep to 78 characters where the blanks allow it (a longer word
// gets a line of its own). Lines within the limit stay as they are; the
// blank after the field's name is no place to fold. Taking out the CR LFs
// gives the field back.
std::string smtpFolded(std::string_view field)
{
    const size_t afterName = field.find(": ");
    std::string out;
    for (size_t start = 0;;) {
        const size_t end = std::min(field.find("\r\n", start), field.size());
        const std::string_view line = field.substr(start, end - start);
        const size_t firstWord = line.find_first_not_of(' ');
        const bool tooLong = line.size() > kSmtpLineLimit;
        size_t from = 0;
        while (tooLong && firstWord != std::string_view::npos && line.size() - from > kSmtpFoldWidth) {
            size_t cut = std::string_view::npos;
            for (size_t i = std::max(from, firstWord) + 1; i + 1 < line.size(); ++i) {
                if (line[i] != ' ' || line[i + 1] == ' ') continue;
                if (start == 0 && afterName != std::string_view::npos && i <= afterName + 1) continue;
                if (i - from > kSmtpFoldWidth && cut != std::string_view::npos) break;
                cut = i;
                if (i - from > kSmtpFoldWidth) break;
            }
            if (cut == std::string_view::npos) break;
            out.append(line.substr(from, cut - from));
            out += "\r\n";
            from = cut;
        }
        out.append(line.substr(from));
        if (end == field.size()) return out;
        out += "\r\n";
        start = end + 2;
    }
}

// A header line with a text value between `head` and `tail` (the field's
// name, or the part of a parameter around its value), folded and closed by
// CR LF. Plain ASCII goes as it is unless it still has a line over the limit
// (a run without blanks); that, and any other text, goes as encoded words.
std::string smtpHeaderLine(std::string_view head, std::string_view text, std::string_view tail)
{
    const std::u32string chars = smtpHeaderCharacters(text);
    if (smtpIsAsciiText(chars)) {
        const std::string line =
            smtpFolded(std::string(head) + std::string(chars.begin(), chars.end()) + std::string(tail));
        if (smtpLongestLine(line) <= kSmtpLineLimit) return line + "\r\n";
    }
    return smtpFolded(std::string(head) + smtpEncodedWords(chars) + std::string(tail)) + "\r\n";
}

struct SmtpUpload {
    const std::string* text = nullptr;
    size_t offset = 0;
};

size_t smtpRead(char* buffer, size_t size, size_t count, void* user)
{
    auto& upload = *static_cast<SmtpUpload*>(user);
    const size_t room = size * count;
    const size_t left = upload.text->size() - upload.offset;
    const size_t n = std::min(room, left);
    std::memcpy(buffer, upload.text->data() + upload.offset, n);
    upload.offset += n;
    return n;
}

}  // namespace

void WipeSecret(std::string& secret)
{
    volatile char* p = secret.data();
    for (size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
}

bool IsWellFormedAddress(std::string_view address)
{
    const auto at = address.rfind('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size() || address.size() > 254) return false;
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);
    if (local.size() > 64 || local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
        return false;
    for (char c : local)
        if (c != '.' && !smtpIsAtext(static_cast<unsigned char>(c))) return false;
    if (domain.front() == '[') {
        if (domain.back() != ']' || domain.size() < 3) return false;
        for (char c : domain.substr(1, domain.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.' && c != ':') return false;
        return true;
    }
    size_t labelStart = 0;
    for (size_t i = 0; i <= domain.size(); ++i) {
        if (i == domain.size() || domain[i] == '.') {
            const std::string_view label = domain.substr(labelStart, i - labelStart);
            if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
            labelStart = i + 1;
            continue;
        }
        const auto c = static_cast<unsigned char>(domain[i]);
        if (!std::isalnum(c) && c != '-') return false;
    }
    return true;
}

std::string SafeAttachmentName(std::string_view fileName, std::string_view extension)
{
    const auto sep = fileName.find_last_of("/\\:");
    std::string_view base = sep == std::string_view::npos ? fileName : fileName.substr(sep + 1);
    std::string name;
    for (size_t i = 0; i < base.size(); ++i) {
        // A character Windows-1252 lacks is a marker in the program's text:
        // it stays whole, unless it stands for a character a name may not hold.
        char32_t code = 0;
        if (qor::ReadAnsiMarker(base.substr(i), code)) {
            if (IsNameCharacterMarker(code)) name.append(base.substr(i, qor::kAnsiMarkerSize));
            i += qor::kAnsiMarkerSize - 1;
            continue;
        }
        const char c = base[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '`') continue;
        name += c;
    }
    name = qor::Trimmed(name);
    while (!name.empty() && name.front() == '.') name.erase(0, 1);
    std::string ext(extension);
    // The name's own extension gives way to the format's, but only a dot
    // followed by a short word is one: "Dept. Totals" or "v1.2" stay whole.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && !ext.empty()) {
        const std::string_view suffix = std::string_view(name).substr(dot + 1);
        const bool alnum = std::all_of(suffix.begin(), suffix.end(),
                                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
        const bool letter = std::any_of(suffix.begin(), suffix.end(),
                                        [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
        if (!suffix.empty() && suffix.size() <= 5 && alnum && letter) name.erase(dot);
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (name.empty()) name = "report";
    if (!ext.empty() && ext.front() != '.') ext.insert(0, ".");
    return name + ext;
}

std::string EncodeHeaderText(std::string_view text)
{
    const std::u32string chars = smtpHeaderCharacters(text);
    return smtpIsAsciiText(chars) ? std::string(chars.begin(), chars.end()) : smtpEncodedWords(chars);
}

bool IsNameCharacterMarker(char32_t code)
{
    return code >= 0xA0 && !smtpBreaksLine(code);
}

void CheckSmtpMessage(const SmtpServer& server, const SmtpMessage& message)
{
    const std::string host = qor::Trimmed(server.host);
    if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return std::isalnum(u) || c == '.' || c == '-' || c == '_' || c == '[' || c == ']' || c == ':';
        }))
        throw qor::Exception("The SMTP server name \"" + host + "\" is not valid.");
    if (server.port <= 0 || server.port > 65535) throw qor::Exception("You must enter a port number other than zero.");
    auto check = [](const std::string& address) {
        if (!IsWellFormedAddress(address))
            throw qor::Exception("The email address \"" + EncodeHeaderText(address) + "\" is not valid.");
    };
    check(message.from);
    if (message.to.empty() && message.cc.empty() && message.bcc.empty())
        throw qor::Exception("At least one recipient required.");
    for (const auto* list : {&message.to, &message.cc, &message.bcc})
        for (const std::string& a : *list) check(a);
}

std::string BuildMimeMessage(const SmtpMessage& message, std::string_view date, std::string_view boundary)
{
    std::string m;
    m += "Date: " + std::string(date) + "\r\n";
    m += "From: " + message.from + "\r\n";
    // Address lists fold after a comma.
    if (!message.to.empty()) m += smtpFolded("To: " + smtpJoinAddresses(message.to)) + "\r\n";
    if (!message.cc.empty()) m += smtpFolded("Cc: " + smtpJoinAddresses(message.cc)) + "\r\n";
    m += smtpHeaderLine("Subject: ", message.subject, "");
    m += "MIME-Version: 1.0\r\n";
    const std::string b(boundary);
    m += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n";
    m += "This is a multi-part message in MIME format.\r\n";
    m += "--" + b + "\r\n";
    const std::string body = smtpCrLfLines(message.body);
    // Plain ASCII in lines a server takes goes as it is; a longer line, as
    // any other text, in base64 lines.
    if (smtpIsAscii(message.body) && smtpLongestLine(body) <= kSmtpLineLimit) {
        m += "Content-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: 7bit\r\n\r\n";
        m += body;
    } else {
        m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        m += smtpBase64Lines(smtpUtf8(body));
    }
    const std::string name = SafeAttachmentName(message.attachmentName, "");
    m += "--" + b + "\r\n";
    m += smtpHeaderLine("Content-Type: " + smtpContentType(message.attachmentName) + "; name=\"", name, "\"");
    m += "Content-Transfer-Encoding: base64\r\n";
    m += smtpHeaderLine("Content-Disposition: attachment; filename=\"", name, "\"");
    m += "\r\n";
    m += smtpBase64Lines(QByteArray(message.attachment.data(), static_cast<qsizetype>(message.attachment.size())));
    m += "--" + b + "--\r\n";
    return m;
}

std::string MailDateNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? '-' : '+')
                             .arg(std::abs(offset) / 60, 2, 10, QChar('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QChar('0'));
    return QLocale::c().toString(now, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toStdString() + zone.toStdString();
}

SmtpTransferOptions SmtpOptionsFor(const SmtpServer& server, const SmtpMessage& message)
{
    SmtpTransferOptions o;
    const std::string host = qor::Trimmed(server.host);
    o.url = (server.port == kSmtpImplicitTlsPort ? "smtps://" : "smtp://") + host + ":" + std::to_string(server.port);
    o.caFile = qor::Trimmed(server.caFile);
    o.login = server.login;
    if (o.login) o.user = server.user;
    o.mailFrom = "<" + message.from + ">";
    for (const auto* list : {&message.to, &message.cc, &message.bcc})
        for (const std::string& a : *list)
            if (std::find(o.recipients.begin(), o.recipients.end(), "<" + a + ">") == o.recipients.end())
                o.recipients.push_back("<" + a + ">");
    return o;
}

void SendSmtpMail(const SmtpServer& server, const SmtpMessage& message)
{
    CheckSmtpMessage(server, message);
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const SmtpTransferOptions o = SmtpOptionsFor(server, message);
    const std::string text =
        BuildMimeMessage(message, MailDateNow(), "=_qor_" + std::to_string(QDateTime::currentMSecsSinceEpoch()) + "_");
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw qor::Exception("The email could not be sent: the mail transfer could not be started.");
    curl_slist* recipients = nullptr;
    for (const std::string& r : o.recipients) recipients = curl_slist_append(recipients, r.c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> recipientList(recipients, curl_slist_free_all);
    std::string password = o.login ? server.password : std::string();
    char error[CURL_ERROR_SIZE] = {};
    SmtpUpload upload{&text, 0};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, o.url.c_str());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(o.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, o.verifyPeer ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, o.verifyHost ? 2L : 0L);
    if (!o.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, o.caFile.c_str());
    if (o.login) {
        curl_easy_setopt(c, CURLOPT_USERNAME, o.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, o.mailFrom.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipientList.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, smtpRead);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(c);
    // libcurl keeps its own copy of the password until the handle goes.
    curl.reset();
    WipeSecret(password);
    if (rc == CURLE_OK) return;
    if (rc == CURLE_USE_SSL_FAILED)
        throw qor::Exception("The SMTP server " + qor::Trimmed(server.host) +
                             " does not offer an encrypted connection (STARTTLS); the email was not sent.");
    if (rc == CURLE_LOGIN_DENIED)
        throw qor::Exception("The SMTP server " + qor::Trimmed(server.host) +
                             " refused the user account or password; the email was not sent.");
    throw qor::Exception("The email could not be sent: " + std::string(error[0] ? error : curl_easy_strerror(rc)));
}

}  // namespace qor::reports
