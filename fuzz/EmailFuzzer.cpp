// Feeds arbitrary bytes to the report e-mail: the address list splitter,
// the attachment name, header encoding and SMTP message builder, and the
// two hand-offs to the user's mail program (a "mailto:" address and a ready
// ".eml" message file), checked for header injection: no CR or LF of a
// value, raw or as the marker of a character, ever reaches a header line.
// A split list holds trimmed, non-empty addresses that split the same once
// joined; a message that passes the checks has only its own headers, no
// blind copies among them, no line longer than a server takes (998
// characters), its recipients, subject, attachment and the attachment's
// name read back unchanged through the headers' folds; a "mailto:"
// address keeps each value in its own field; a message file holds its own
// headers and the file's lines. A subject reads back as the
// characters of its text (markers of characters Windows-1252 lacks
// included), each control character a blank; an attachment's name keeps
// such a marker whole.
//
// Input: fields separated by NUL bytes: To, Cc, Bcc, From, Subject, Body,
// the attachment's file name, a byte choosing its extension, the file's
// bytes.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzQt.h"
#include "FuzzScratch.h"
#include "QorAnsi.h"
#include "QorAnsiMarker.h"
#include "QorDesktop.h"
#include "QorExceptions.h"
#include "QorInternetSites.h"
#include "QorReportEmail.h"
#include "QorSmtpMail.h"
#include "QorText.h"

namespace {

using fuzzscratch::require;
using namespace qor::reports;

const fuzzscratch::Folder& mailScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

std::filesystem::path mailTempFolder()
{
    return std::filesystem::path(mailScratch().file("tmp/x")).parent_path();
}

std::vector<std::string> mailFields(std::string_view bytes, size_t count)
{
    std::vector<std::string> fields;
    while (fields.size() + 1 < count) {
        const size_t nul = bytes.find('\0');
        if (nul == std::string_view::npos) break;
        fields.emplace_back(bytes.substr(0, nul));
        bytes.remove_prefix(nul + 1);
    }
    fields.emplace_back(bytes);
    fields.resize(count);
    return fields;
}

std::vector<std::string> mailLines(const std::string& text, const std::string& end)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(end, start);
        lines.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return lines;
        start = at + end.size();
    }
}

bool hasLineBreak(std::string_view text)
{
    return text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos;
}

// The header block's fields (up to the first empty line), each a header of
// the allowed names, each name once; continuation lines only after a header
// that may fold, and no line over the 998 characters a server takes where
// `limited`. No line holds a line break, also none that a marker of the
// program's text stands for. A field is given with its continuation lines
// joined by CR LF, as folded.
std::vector<std::string> checkHeaders(const std::string& message, const std::set<std::string>& allowed,
                                      const std::set<std::string>& folding, bool limited)
{
    const size_t end = message.find("\r\n\r\n");
    require(end != std::string::npos);
    const std::vector<std::string> lines = mailLines(message.substr(0, end), "\r\n");
    std::vector<std::string> fields;
    std::set<std::string> seen;
    std::string last;
    for (const std::string& line : lines) {
        require(!hasLineBreak(line) && (!limited || line.size() <= 998));
        const QString shown = qor::ansiToQString(line);
        require(!shown.contains(u'\r') && !shown.contains(u'\n'));
        if (!line.empty() && line[0] == ' ') {
            require(folding.count(last) == 1 && line.find_first_not_of(' ') != std::string::npos);
            fields.back() += "\r\n" + line;
            continue;
        }
        const size_t colon = line.find(": ");
        require(colon != std::string::npos);
        last = line.substr(0, colon);
        require(allowed.count(last) == 1 && seen.insert(last).second);
        fields.push_back(line);
    }
    return fields;
}

// A folded field as a mail program reads it: each CR LF taken out.
std::string unfolded(std::string folded)
{
    for (size_t at; (at = folded.find("\r\n")) != std::string::npos;) folded.erase(at, 2);
    return folded;
}

// The field of that name among the fields, its value folded as it came;
// empty when there is none.
std::string fieldValue(const std::vector<std::string>& fields, const std::string& name)
{
    for (const std::string& f : fields)
        if (f.rfind(name + ": ", 0) == 0) return f.substr(name.size() + 2);
    return {};
}

// UTF-8 as text, an opening U+FEFF kept as the character it is (fromUtf8
// takes it for a byte-order mark).
QString utf8Text(const QByteArray& utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(utf8);
}

bool breaksHeaderLine(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

// The characters a header value stands for: the program's text with its
// markers read, each control character or line separator a blank.
std::u32string headerExpected(const std::string& text)
{
    std::u32string out;
    for (const char32_t c : qor::ansiToQString(text).toUcs4()) out += breaksHeaderLine(c) ? U' ' : c;
    return out;
}

// Encoded words of UTF-8 folded onto continuation lines as a mail program
// reads them, joined without the folds.
std::u32string headerDecoded(const std::string& encoded)
{
    QByteArray utf8;
    for (const std::string& word : mailLines(encoded, "\r\n ")) {
        require(word.size() <= 75 && word.rfind("=?UTF-8?B?", 0) == 0 && word.size() >= 12 &&
                word.compare(word.size() - 2, 2, "?=") == 0);
        utf8 += QByteArray::fromBase64(QByteArray::fromStdString(word.substr(10, word.size() - 12)));
    }
    std::u32string out;
    for (const char32_t c : utf8Text(utf8).toUcs4()) {
        require(!breaksHeaderLine(c));
        out += c;
    }
    return out;
}

// A header value read back: the text itself when it is plain ASCII and the
// value unfolded is just that, else encoded words of its characters.
void checkHeaderValue(const std::string& folded, const std::string& text)
{
    const std::u32string expected = headerExpected(text);
    const bool ascii = std::all_of(expected.begin(), expected.end(), [](char32_t c) { return c < 0x80; });
    if (ascii && unfolded(folded) == std::string(expected.begin(), expected.end())) return;
    require(headerDecoded(folded) == expected);
}

std::string joinedAddresses(const std::vector<std::string>& addresses)
{
    std::string out;
    for (const std::string& a : addresses) out += (out.empty() ? "" : ", ") + a;
    return out;
}

void checkSplit(const std::string& text)
{
    const std::vector<std::string> parts = SplitAddresses(text);
    std::string joined;
    for (const std::string& p : parts) {
        require(!p.empty() && qor::Trimmed(p) == p);
        require(p.find(';') == std::string::npos && p.find(',') == std::string::npos);
        joined += (joined.empty() ? "" : ";") + p;
    }
    require(SplitAddresses(joined) == parts);
}

void checkSmtpMessage(const std::vector<std::string>& f, const std::string& attachmentName)
{
    SmtpMessage message;
    message.to = SplitAddresses(f[0]);
    message.cc = SplitAddresses(f[1]);
    message.bcc = SplitAddresses(f[2]);
    message.from = qor::Trimmed(f[3]);
    message.subject = f[4];
    message.body = f[5];
    message.attachmentName = attachmentName;
    message.attachment = f[8];
    SmtpServer server;
    server.host = "mail.example.com";
    server.port = 587;
    try {
        CheckSmtpMessage(server, message);
    } catch (const qor::Exception& e) {
        // Only the check's own refusals of a server or an address.
        require(fuzzscratch::documentedRefusal<qor::Exception>(
            e, {"The SMTP server name \"", "You must enter a port number", "The email address \"",
                "At least one recipient required."}));
        return;
    }
    const std::string boundary = "=_qor_fuzz_";
    const std::string m = BuildMimeMessage(message, "Mon, 14 Dec 2026 03:21:58 +0000", boundary);
    const std::vector<std::string> headers = checkHeaders(
        m, {"Date", "From", "To", "Cc", "Subject", "MIME-Version", "Content-Type"}, {"To", "Cc", "Subject"}, true);
    for (const std::string& h : headers) require(h.rfind("Bcc", 0) != 0);
    // The recipients and the subject read back as given.
    require(unfolded(fieldValue(headers, "To")) == joinedAddresses(message.to));
    require(unfolded(fieldValue(headers, "Cc")) == joinedAddresses(message.cc));
    checkHeaderValue(fieldValue(headers, "Subject"), message.subject);
    // Every line of the message ends with CR LF, none longer than a server
    // takes.
    for (size_t i = 0, start = 0; i < m.size(); ++i) {
        if (m[i] == '\n') require(i > 0 && m[i - 1] == '\r');
        if (m[i] == '\r') require(i + 1 < m.size() && m[i + 1] == '\n' && i - start <= 998), start = i + 2;
    }
    // The parts, unless the body itself holds the boundary's text: two part
    // lines and the closing line; the attachment's part has its own headers
    // and then its bytes in base64.
    if (message.body.find(boundary) == std::string::npos) {
        const std::vector<std::string> lines = mailLines(m, "\r\n");
        std::vector<size_t> parts;
        size_t closing = 0, closings = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == "--" + boundary) parts.push_back(i);
            if (lines[i] == "--" + boundary + "--") closing = i, ++closings;
        }
        require(parts.size() == 2 && closings == 1 && parts[1] < closing);
        size_t i = parts[1] + 1;
        std::string partHead;
        for (; i < closing && !lines[i].empty(); ++i) partHead += lines[i] + "\r\n";
        // The part's own headers, the attachment's name read back from them.
        const std::vector<std::string> partFields =
            checkHeaders(partHead + "\r\n", {"Content-Type", "Content-Transfer-Encoding", "Content-Disposition"},
                         {"Content-Type", "Content-Disposition"}, true);
        const std::string disposition = fieldValue(partFields, "Content-Disposition");
        const size_t name = disposition.find("filename=\"");
        require(name != std::string::npos && unfolded(disposition.substr(0, name)) == "attachment; " &&
                disposition.size() > name + 10 && disposition.back() == '"');
        checkHeaderValue(disposition.substr(name + 10, disposition.size() - name - 11),
                         SafeAttachmentName(message.attachmentName, ""));
        std::string encoded;
        for (++i; i < closing; ++i) encoded += lines[i];
        const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(encoded));
        require(decoded.toStdString() == message.attachment);
    }
    const SmtpTransferOptions options = SmtpOptionsFor(server, message);
    require(options.mailFrom == "<" + message.from + ">");
    // Every address of the three lists once, blind copies among them.
    std::set<std::string> all;
    for (const auto* list : {&message.to, &message.cc, &message.bcc})
        for (const std::string& a : *list) all.insert("<" + a + ">");
    require(options.recipients.size() == all.size() &&
            std::set<std::string>(options.recipients.begin(), options.recipients.end()) == all);
    require(!options.verbose && options.requireTls && options.verifyPeer && options.verifyHost);
}

std::string mailDecoded(const std::string& value)
{
    return qor::qStringToAnsi(utf8Text(QByteArray::fromPercentEncoding(QByteArray::fromStdString(value))));
}

void checkMailto(const std::vector<std::string>& f, std::vector<QUrl>& opened)
{
    opened.clear();
    ComposeMail(f[0], f[4], f[5], f[1], f[2]);
    require(opened.size() == 1);
    const std::string url = opened[0].toString(QUrl::FullyEncoded).toStdString();
    require(url.rfind("mailto:?", 0) == 0);
    const std::vector<std::string> pairs = mailLines(url.substr(8), "&");
    static const char* const names[] = {"to", "subject", "cc", "bcc", "body"};
    require(pairs.size() == 5);
    for (size_t i = 0; i < 5; ++i) {
        const std::string prefix = std::string(names[i]) + "=";
        require(pairs[i].rfind(prefix, 0) == 0);
        const std::string value = mailDecoded(pairs[i].substr(prefix.size()));
        if (i < 4) require(!hasLineBreak(value));
    }
    require(mailDecoded(pairs[4].substr(5)) == qor::qStringToAnsi(qor::ansiToQString(f[5])));
}

// The quoted-printable body decoded: every "=" starts an escape of two hex
// digits (or a soft line break); nothing else is changed.
std::string qpDecoded(std::string_view body)
{
    const auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '=') {
            out += body[i];
            continue;
        }
        if (body.substr(i + 1, 2) == "\r\n") {
            i += 2;
            continue;
        }
        require(i + 2 < body.size() && hex(body[i + 1]) >= 0 && hex(body[i + 2]) >= 0);
        out += static_cast<char>(hex(body[i + 1]) * 16 + hex(body[i + 2]));
        i += 2;
    }
    return out;
}

// The file's lines as the message file carries them: each without its
// closing CR and ended by CR LF.
std::string emlLines(std::string_view file)
{
    std::string out;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find('\n', start);
        if (end == std::string_view::npos) end = file.size();
        std::string_view line = file.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out += std::string(line) + "\r\n";
        start = end + 1;
    }
    return out;
}

void checkEml(const std::vector<std::string>& f, std::vector<QUrl>& opened)
{
    // The file's name as a local name: no folders, no NUL.
    std::string name;
    for (char c : f[6])
        if (c != '/' && c != '\0') name += c;
    if (name.empty() || name == "." || name == ".." || name.size() > 200) name = "file.log";
    const std::string source = mailScratch().file("in/" + name);
    fuzzscratch::writeBytes(source, f[8]);
    opened.clear();
    ComposeEmlFromFile(f[0], source, f[4]);
    require(opened.size() == 1 && opened[0].isLocalFile());
    // The message file: the file's name with ".eml", in the temporary folder.
    const std::string eml = (mailTempFolder() / std::filesystem::path(name).replace_extension(".eml")).string();
    require(std::filesystem::is_regular_file(eml));
    const std::string message = fuzzscratch::readBytes(eml);
    checkHeaders(message, {"To", "Subject", "MIME-Version", "Content-Type", "Content-Transfer-Encoding", "X-Unsent"},
                 {}, false);
    // The body decodes back to the file's lines.
    const size_t body = message.find("\r\n\r\n");
    require(body != std::string::npos);
    require(qpDecoded(std::string_view(message).substr(body + 4)) == emlLines(f[8]));
    std::filesystem::remove(eml);
    std::filesystem::remove(source);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("TMPDIR", mailTempFolder().c_str(), 1);
    fuzzqt::ensureApplication(mailScratch().file("cache/x"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<QUrl> opened;
    static const bool openerSet = [] {
        SetUrlOpener([](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        return true;
    }();
    (void)openerSet;
    const std::vector<std::string> f = mailFields(std::string_view(reinterpret_cast<const char*>(data), size), 9);
    for (int i = 0; i < 3; ++i) checkSplit(f[static_cast<size_t>(i)]);

    static const char* const extensions[] = {"", "PDF", ".txt", "csv"};
    const std::string extension = extensions[f[7].empty() ? 0 : static_cast<uint8_t>(f[7][0]) % 4];
    const std::string attachmentName = SafeAttachmentName(f[6], extension);
    require(!attachmentName.empty() && attachmentName[0] != '.');
    // Bytes of the name are printable, but for the marker of a character
    // that a name may hold, which stays whole.
    for (size_t i = 0; i < attachmentName.size(); ++i) {
        char32_t code = 0;
        if (qor::ReadAnsiMarker(std::string_view(attachmentName).substr(i), code)) {
            require(IsNameCharacterMarker(code));
            i += qor::kAnsiMarkerSize - 1;
            continue;
        }
        const char c = attachmentName[i];
        const auto u = static_cast<unsigned char>(c);
        require(u >= 0x20 && u != 0x7f && c != '/' && c != '\\' && c != ':' && c != '"' && c != '\'' && c != '`');
    }
    const std::string encoded = EncodeHeaderText(f[4]);
    for (const std::string& line : mailLines(encoded, "\r\n ")) require(!hasLineBreak(line));
    // Plain ASCII goes as it is, anything else as encoded words.
    const std::u32string expected = headerExpected(f[4]);
    if (std::all_of(expected.begin(), expected.end(), [](char32_t c) { return c < 0x80; }))
        require(encoded == std::string(expected.begin(), expected.end()));
    else
        require(headerDecoded(encoded) == expected);

    checkSmtpMessage(f, attachmentName);
    checkMailto(f, opened);
    checkEml(f, opened);
    return 0;
}
