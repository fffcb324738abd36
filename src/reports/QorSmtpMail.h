#pragma once
// Report mail over SMTP: the message (a text body and one attached file,
// MIME, built here) and its transfer through libcurl. The connection is
// always encrypted: port 465 speaks TLS from the first byte, any other port
// must offer STARTTLS; TLS 1.2 or later, the server's certificate checked
// against the system's trust store (plus one optional CA file). The
// password is handed to libcurl only, never traced or shown.
//
// Texts are the program's 8-bit text (Windows-1252).
#include <string>
#include <string_view>
#include <vector>

namespace qor::reports {

struct SmtpMessage {
    std::string from;
    std::vector<std::string> to, cc;
    // Blind copies: in the envelope only, never in the headers.
    std::vector<std::string> bcc;
    std::string subject;
    std::string body;
    std::string attachmentName;  // a plain base name (SafeAttachmentName)
    std::string attachment;      // the file's bytes
};

struct SmtpServer {
    std::string host;
    int port = 0;
    // "Require Login": AUTH with user and password; off: no AUTH at all.
    bool login = false;
    std::string user;
    std::string password;  // clear, only while sending
    // One more trusted CA file (an organisation's own CA); empty: the
    // system's trust store only.
    std::string caFile;
};

// Addresses as "local@domain" (letters, digits and the usual punctuation,
// a dotted domain or a bracketed address); no blanks, no CR/LF, no "<>".
bool IsWellFormedAddress(std::string_view address);
// The file name as attachments carry it: the base name of `fileName` (no
// folders), control characters and quotes dropped, the extension replaced
// by `extension` (with or without its dot; empty keeps the name's own);
// "report" when nothing is left. The marker of a character Windows-1252
// lacks stays, or goes whole where IsNameCharacterMarker refuses it.
std::string SafeAttachmentName(std::string_view fileName, std::string_view extension);
// A header value: the markers of characters Windows-1252 lacks are read as
// their characters; CR and LF (and other control characters and line
// separators), also where a marker stands for one, become blanks; text that
// is not plain ASCII is written as RFC 2047 encoded words (UTF-8, base64).
std::string EncodeHeaderText(std::string_view text);
// A character held as a marker that an attachment's name may carry: not
// ASCII (the characters a name may not hold are, and the program never
// writes one as a marker), no control character, no line separator.
bool IsNameCharacterMarker(char32_t code);

// Raises with a clear message when a sender or recipient is not well formed,
// there is no recipient, or the server name or port is unusable. Runs
// before any connection is made.
void CheckSmtpMessage(const SmtpServer& server, const SmtpMessage& message);

// The whole message text (CR LF lines): headers, a text part and the
// attachment in base64. `date` is the "Date:" value, `boundary` the MIME
// boundary (fixed in tests). No line is longer than the 998 characters a
// server takes: a longer address list folds after its commas, a longer
// subject or attachment name at its blanks (or goes as encoded words where
// a run without blanks is too long), and a body with a longer line goes in
// base64. Lines within the limit stay whole.
std::string BuildMimeMessage(const SmtpMessage& message, std::string_view date, std::string_view boundary);
// "Mon, 14 Dec 2026 03:21:58 +0000" for now.
std::string MailDateNow();

// What the transfer asks of libcurl (kept apart so that it can be checked).
struct SmtpTransferOptions {
    std::string url;           // "smtps://host:465" or "smtp://host:port"
    bool requireTls = true;    // CURLUSESSL_ALL: STARTTLS or fail
    bool tls12OrLater = true;  // CURL_SSLVERSION_TLSv1_2
    bool verifyPeer = true;
    bool verifyHost = true;
    std::string caFile;
    bool login = false;  // user name and password set
    std::string user;
    std::string mailFrom;  // "<address>"
    std::vector<std::string> recipients;
    bool verbose = false;  // never: the dialogue carries the password
};
SmtpTransferOptions SmtpOptionsFor(const SmtpServer& server, const SmtpMessage& message);

// Checks, builds and sends the message; raises qor::Exception with the
// reason when it is not accepted. The clear password is wiped from the
// transfer's copy when it ends.
void SendSmtpMail(const SmtpServer& server, const SmtpMessage& message);

// Overwrites a clear secret in memory and empties it.
void WipeSecret(std::string& secret);
// Wipes the secret when the scope ends, however it ends.
class TSecretWipe {
public:
    explicit TSecretWipe(std::string& secret) : secret_(secret) {}
    ~TSecretWipe() { WipeSecret(secret_); }
    TSecretWipe(const TSecretWipe&) = delete;
    TSecretWipe& operator=(const TSecretWipe&) = delete;

private:
    std::string& secret_;
};

}  // namespace qor::reports
