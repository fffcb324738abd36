// E-mailing reports: the message as it is built (headers, MIME, the
// attachment), the transfer's libcurl settings, the SMTP settings with
// their checks and stored password, and whole sends to a small SMTP server
// on 127.0.0.1 that requires STARTTLS (tests/reports/fixtures).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <chrono>
#include <functional>

#include "FakeProgram.h"
#include "QorAnsi.h"
#include "QorEmailDialogFrm.h"
#include "QorExceptions.h"
#include "QorMemIniFile.h"
#include "QorPrefsReportEmailExecUnit.h"
#include "QorReportDevices.h"
#include "QorScriptedDialogPresenter.h"
#include "QorSmtpMail.h"
#include "QorStrUtils.h"
#include "ReportFixture.h"
#include "SmtpTestServer.h"
#include "StringList.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Keeps the settings in memory and counts the calls of UpdateFile, so a test can check how often
// settings were saved without touching the disk.
class ReportEmailMemIni : public TQORMemIniFile {
public:
    void UpdateFile() override { ++saves; }
    void ReloadSections() override {}
    int saves = 0;
};

// Text as the program holds it (Windows-1252, a marker for each character
// it lacks), and a marker by its digits.
std::string reportEmailAnsi(const char* utf8)
{
    // The source text is UTF-8, so it goes through QString on its way to the program's own form.
    // "Łódź" becomes a marker for Ł, the single byte F3 for ó, d, and a marker for ź.
    return qor::qStringToAnsi(QString::fromUtf8(utf8));
}
std::string reportEmailMarker(const char* digits)
{
    // The marker byte is joined to the digits at run time. In one literal, "\x1A00000D" would be
    // read as a single long hex escape, because such an escape takes in every hex digit that
    // follows.
    return std::string(1, '\x1A') + digits;
}

// Gives a valid message with a different address in each recipient list, so a test can tell from
// the address which list it came from. Tests change one field of it at a time.
SmtpMessage reportEmailSample()
{
    SmtpMessage m;
    m.from = "clerk@town.example";
    m.to = {"mayor@town.example"};
    m.cc = {"treasurer@town.example"};
    m.bcc = {"auditor@town.example"};
    m.subject = "Receipts by Department";
    m.body = "The report is attached to this email.";
    m.attachmentName = "Receipts.pdf";
    static constexpr char kBytes[] = "%PDF-1.4\n\0\xff binary";  // a NUL and a high byte among them
    // The length is given because the constructor without one would stop at the NUL, after 9 of
    // the 18 bytes. The 1 taken off is the literal's closing NUL.
    m.attachment = std::string(kBytes, sizeof kBytes - 1);
    return m;
}

// The attachment of a message text, decoded.
QByteArray reportEmailAttachment(const std::string& text, std::string& name)
{
    // Finds the attachment by its disposition header. Without that header the result is empty and
    // name keeps its old value.
    const auto disposition = text.find("Content-Disposition: attachment; filename=\"");
    if (disposition == std::string::npos) return {};
    // 43 is the length of the searched text including its opening quote, so nameStart is the first
    // character of the name. The name runs to the next quote.
    const auto nameStart = disposition + 43;
    name = text.substr(nameStart, text.find('"', nameStart) - nameStart);
    // The blank line after the part's headers starts the data, and the 4 skips its two line
    // breaks. The data ends at the line break before the next boundary. A hyphen is no base64
    // character, so "--" cannot turn up inside the data.
    const auto start = text.find("\r\n\r\n", disposition) + 4;
    const auto end = text.find("\r\n--", start);
    std::string b64 = text.substr(start, end - start);
    // The base64 text is broken into lines for the mail, so the line breaks come out before
    // decoding.
    std::erase_if(b64, [](char c) { return c == '\r' || c == '\n'; });
    return QByteArray::fromBase64(QByteArray::fromStdString(b64));
}

}  // namespace

TEST(ReportEmailMessage, HeadersBodyAndAttachment)
{
    const SmtpMessage m = reportEmailSample();
    // Date and boundary are passed in, which makes the whole text predictable and lets the headers
    // be compared literally.
    const std::string text = BuildMimeMessage(m, "Mon, 14 Dec 2026 03:21:58 +0000", "BOUNDARY");
    // rfind with position 0 tests for a prefix: it can match only at the start, so the result is 0
    // or npos. The order of the headers is thereby fixed as well.
    EXPECT_EQ(text.rfind("Date: Mon, 14 Dec 2026 03:21:58 +0000\r\nFrom: clerk@town.example\r\n"
                         "To: mayor@town.example\r\nCc: treasurer@town.example\r\n"
                         "Subject: Receipts by Department\r\nMIME-Version: 1.0\r\n"
                         "Content-Type: multipart/mixed; boundary=\"BOUNDARY\"\r\n\r\n",
                         0),
              0u)
        << text;
    // Blind copies go in the envelope only.
    EXPECT_EQ(text.find("auditor"), std::string::npos);
    // The body has no line break of its own. One CR LF is expected between it and the boundary,
    // with no blank line in between.
    EXPECT_NE(text.find("\r\n\r\nThe report is attached to this email.\r\n--BOUNDARY\r\n"), std::string::npos);
    EXPECT_NE(text.find("Content-Type: application/pdf; name=\"Receipts.pdf\""), std::string::npos);
    std::string name;
    EXPECT_EQ(reportEmailAttachment(text, name), QByteArray::fromStdString(m.attachment));
    EXPECT_EQ(name, "Receipts.pdf");
    // "--BOUNDARY--" has 12 characters and CR LF makes 14. The two closing hyphens mark the end of
    // the last part.
    EXPECT_EQ(text.substr(text.size() - 14), "--BOUNDARY--\r\n");
    // Every line ends with CR LF and none is too long for SMTP.
    size_t start = 0;
    // start is the first character of the line and nl its LF. The length nl - start counts the CR
    // too, so the check is one character stricter than the 998 that SMTP allows without the line
    // break.
    for (size_t nl = text.find('\n'); nl != std::string::npos; start = nl + 1, nl = text.find('\n', start)) {
        // Keeps nl - 1 from wrapping round when the text starts with a LF.
        ASSERT_GT(nl, 0u);
        EXPECT_EQ(text[nl - 1], '\r');
        EXPECT_LE(nl - start, 998u);
    }
}

TEST(ReportEmailMessage, HeaderTextCarriesNoLineBreaksAndEncodesNonAscii)
{
    // CR and LF each become a blank, hence the two blanks. The rest of the text stays in the same
    // header line and cannot start a header of its own.
    EXPECT_EQ(EncodeHeaderText("Receipts\r\nBcc: evil@x.example"), "Receipts  Bcc: evil@x.example");
    // Windows-1252 "Caf\xe9 R\xe9port" as an encoded word of UTF-8.
    const std::string encoded = EncodeHeaderText("Caf\xe9 R\xe9port");
    // The byte E9 is é in Windows-1252 and C3 A9 in UTF-8. The text is converted first and base64
    // is applied to the UTF-8 bytes, as the charset named in the word says.
    EXPECT_EQ(encoded, "=?UTF-8?B?" + QByteArray("Caf\xc3\xa9 R\xc3\xa9port").toBase64().toStdString() + "?=");
    // A long text is folded into several words, each within the limit.
    const std::string longText = EncodeHeaderText(std::string(100, '\xe9'));
    EXPECT_NE(longText.find("?=\r\n =?UTF-8?B?"), std::string::npos);
    SmtpMessage m = reportEmailSample();
    m.subject = "Totals\nBcc: evil@x.example";
    const std::string text = BuildMimeMessage(m, "d", "B");
    // Looks for "Bcc:" at the start of a line, which is where it would count as a header. Inside
    // the subject the same letters are harmless text.
    EXPECT_EQ(text.find("\nBcc:"), std::string::npos);
    EXPECT_NE(text.find("Subject: Totals Bcc: evil@x.example\r\n"), std::string::npos);
}

// A character Windows-1252 lacks is held as a marker (0x1A and six hex
// digits) in the program's text: the subject, the attachment's name and the
// body carry the character; a marker of a line break is a blank, as the line
// break itself is.
TEST(ReportEmailMessage, CharactersBeyondWindows1252GoAsTyped)
{
    // Short local names for the two helpers keep the table rows readable.
    const auto ansi = reportEmailAnsi;
    const auto mark = reportEmailMarker;
    // Builds the expected header value for a short text: one encoded word over the whole text,
    // ASCII letters included. It does no folding, so the rows that use it must fit into one word.
    const auto word = [](const char* utf8) { return "=?UTF-8?B?" + QByteArray(utf8).toBase64().toStdString() + "?="; };
    // Six digits reach past FFFF: the clef 𝄞 is 01D11E. Hex digits are taken in either case, as
    // "00000a" shows. A 0x1A without six digits after it is no marker and becomes a blank, so "a",
    // 0x1A, "b" gives "a b" although "b" is a hex digit. Where only blanks result, the header
    // stays plain text without an encoded word.
    const struct {
        const char* name;
        std::string text, header;
    } cases[] = {
        {"letters of Polish", ansi("Receipts Łódź"), word("Receipts Łódź")},
        {"one marker alone", ansi("Łask"), word("Łask")},
        {"beyond the first plane", ansi("Fees 𝄞"), word("Fees 𝄞")},
        {"line breaks as markers", "Totals" + mark("00000D") + mark("00000a") + "Bcc: x@y.z", "Totals  Bcc: x@y.z"},
        {"a line separator as a marker", ansi("a\u2028b"), "a b"},
        {"a lone 0x1A", "a" + mark("") + "b", "a b"},
        {"a byte-order mark character", "a" + mark("00FEFF") + "b", word("a\uFEFFb")},
        {"a byte-order mark character first", mark("00FEFF") + "Fees", word("\uFEFFFees")},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeHeaderText(c.text), c.header) << c.name;

    SmtpMessage m = reportEmailSample();
    m.subject = ansi("Receipts Łódź");
    m.body = ansi("Łask");
    // The name is cleaned before the message is built, as a whole send does, and the cleaning must
    // leave the markers intact.
    m.attachmentName = SafeAttachmentName(ansi("Łódź Receipts"), "PDF");
    const std::string text = BuildMimeMessage(m, "d", "B");
    EXPECT_NE(text.find("\r\nSubject: " + word("Receipts Łódź") + "\r\n"), std::string::npos) << text;
    // A body with such a character goes out as UTF-8 in base64. The closing CR LF belongs to the
    // encoded text: it is "Łask" plus the line break that is encoded, followed by the line break
    // of the mail itself.
    EXPECT_NE(text.find("charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                        QByteArray("Łask\r\n").toBase64().toStdString() + "\r\n"),
              std::string::npos)
        << text;
    std::string name;
    EXPECT_EQ(reportEmailAttachment(text, name), QByteArray::fromStdString(m.attachment));
    // In the header the name is an encoded word between the quotes. Base64 holds no quote, so the
    // helper still finds the end of the name.
    EXPECT_EQ(name, word("Łódź Receipts.PDF"));
}

namespace {

// The messages as a mail program reads them (Python's email package): for
// each, its subject, recipients, copies, body, attachment name and bytes.
QJsonArray reportEmailRead(const std::vector<std::string>& messages)
{
    // The folder lives until the function returns, by which time the tool has read the files.
    qortest::TempDir dir;
    // The script reads the files as bytes and parses them with the default policy, which gives
    // decoded headers and address lists. The first part is taken as the body and the first
    // attachment as the report. Line breaks of the body are turned into LF, and the attachment
    // comes back in base64 so that its bytes survive JSON. The defects the parser notes are added
    // up over all parts.
    std::vector<std::string> args{
        "-c",
        "import base64, email, email.policy, json, sys\n"
        "out = []\n"
        "for path in sys.argv[1:]:\n"
        "  m = email.message_from_binary_file(open(path, 'rb'), policy=email.policy.default)\n"
        "  text = next(m.iter_parts())\n"
        "  files = list(m.iter_attachments())\n"
        "  out.append({'subject': str(m['subject']),\n"
        "    'to': [a.addr_spec for a in m['to'].addresses] if m['to'] else [],\n"
        "    'cc': [a.addr_spec for a in m['cc'].addresses] if m['cc'] else [],\n"
        "    'body': text.get_content().replace('\\r\\n', '\\n'),\n"
        "    'name': files[0].get_filename() if files else None,\n"
        "    'attachment': base64.b64encode(files[0].get_content()).decode() if files else None,\n"
        "    'defects': sum(len(p.defects) for p in m.walk())})\n"
        "print(json.dumps(out))\n"};
    // The files are passed in the order of the messages, and the script answers in the order of
    // its arguments, so index i of the result belongs to message i.
    for (size_t i = 0; i < messages.size(); ++i) {
        args.push_back(dir.file("message" + std::to_string(i) + ".eml"));
        qortest::writeFile(args.back(), messages[i]);
    }
    // Output that is no JSON gives an empty array here, which the caller notices by its size
    // check.
    return QJsonDocument::fromJson(QByteArray::fromStdString(qortest::RunTool("/usr/bin/python3", args))).array();
}

// Turns addresses into the JSON form the script returns, so that lists compare in content and
// order.
QJsonArray reportEmailList(const std::vector<std::string>& addresses)
{
    QJsonArray out;
    for (const std::string& a : addresses) out.append(QString::fromStdString(a));
    return out;
}

}  // namespace

// However long a paragraph, a list of recipients, a subject or an
// attachment's name, no line of the message is longer than a mail server
// takes (998 characters), and a mail program reads back each of them as it
// was given.
TEST(ReportEmailMessage, NoLineTooLongForAServerAndEverythingReadsBack)
{
    std::string paragraph;
    // The running number makes the sentences differ, so a piece lost, doubled or moved by the line
    // breaking would show. The loop passes 2,000 characters and the resize cuts back to exactly
    // that.
    for (int i = 0; paragraph.size() < 2000; ++i) paragraph += "Receipt " + std::to_string(i) + " was deposited. ";
    paragraph.resize(2000);
    std::string sentence;
    while (sentence.size() < 1320) sentence += "Receipts by Department and Fund ";
    sentence.resize(1320);
    std::vector<std::string> many;
    // Gives clerk101 to clerk145. An address has 25 characters, so 45 of them with ", " in between
    // make 1213, more than the 998 of one line; the list has to be folded.
    for (int i = 1; i <= 45; ++i) many.push_back("clerk" + std::to_string(100 + i) + "@treasury.example");
    // Each row changes the sample in one way. Texts with and without blanks are both there, since
    // a line can be folded at a blank but a run of 2,000 letters offers none. The body of 999
    // letters is one over the limit, and its second line is a single dot, which must come back as
    // body text. subjectRead stays null where the subject is expected back as given.
    const struct {
        const char* name;
        std::function<void(SmtpMessage&)> change;
        const char* subjectRead = nullptr;  // UTF-8, where it is not plainly the text given
    } cases[] = {
        {"a paragraph of 2,000 characters", [&](SmtpMessage& m) { m.body = "Dear Mayor,\n" + paragraph + "\nClerk"; }},
        {"a line of 2,000 characters without a blank", [](SmtpMessage& m) { m.body = std::string(2000, 'x'); }},
        {"a line of 999 characters", [](SmtpMessage& m) { m.body = std::string(999, 'y') + "\r\n."; }},
        {"45 recipients", [&](SmtpMessage& m) { m.to = many; }},
        {"45 copies", [&](SmtpMessage& m) { m.cc = many; }},
        {"a subject of 1,320 characters", [&](SmtpMessage& m) { m.subject = sentence; }},
        {"a subject of 1,320 characters without a blank", [](SmtpMessage& m) { m.subject = std::string(1320, 's'); }},
        {"a subject of 1,320 characters beyond Windows-1252",
         [&](SmtpMessage& m) { m.subject = reportEmailAnsi("Łódź ") + sentence; }},
        {"a subject opening with a byte-order mark character",
         [](SmtpMessage& m) { m.subject = reportEmailMarker("00FEFF") + "Receipts"; }, "\uFEFFReceipts"},
        {"an attachment name of 1,150 characters",
         [&](SmtpMessage& m) { m.attachmentName = sentence.substr(0, 1146) + ".pdf"; }},
        {"an attachment name of 1,150 characters without a blank",
         [](SmtpMessage& m) { m.attachmentName = std::string(1146, 'n') + ".pdf"; }},
        {"an attachment name of 1,150 characters beyond Windows-1252",
         [&](SmtpMessage& m) { m.attachmentName = reportEmailAnsi("Łódź ") + sentence.substr(0, 1140) + ".pdf"; }},
    };
    std::vector<SmtpMessage> sent;
    std::vector<std::string> texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sample for each row, so changes do not add up.
        SmtpMessage m = reportEmailSample();
        c.change(m);
        // The message is kept as it was given, to be compared with what the mail program reads
        // below.
        sent.push_back(m);
        // The boundary contains "=_", which cannot occur in quoted-printable or base64 data, so an
        // encoded part cannot be mistaken for its end.
        texts.push_back(BuildMimeMessage(m, "Mon, 14 Dec 2026 03:21:58 +0000", "=_qor_1_"));
        const std::string& text = texts.back();
        size_t longest = 0, lines = 0;
        // Steps from one CR LF to the next. Here the length leaves out both characters, so 998 is
        // exactly the limit, and lines counts the pairs for the checks below.
        for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines)
            longest = std::max(longest, end - start);
        EXPECT_LE(longest, 998u);
        // Every line ends with CR LF, and no CR or LF stands alone.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), static_cast<ptrdiff_t>(lines));
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<ptrdiff_t>(lines));
        // Also makes the loop above complete: text after the last CR LF would not have been
        // measured.
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
    // All messages are read in one run of Python, after the loop has built them.
    const QJsonArray read = reportEmailRead(texts);
    // Protects the indexing below when the script fails or leaves a message out.
    ASSERT_EQ(read.size(), static_cast<qsizetype>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const SmtpMessage& m = sent[i];
        const QJsonObject r = read[static_cast<qsizetype>(i)].toObject();
        // Both sides are compared as UTF-8. The subject given is in the program's form with
        // markers, so it is converted first.
        EXPECT_EQ(r["subject"].toString().toStdString(),
                  cases[i].subjectRead ? cases[i].subjectRead : qor::ansiToQString(m.subject).toStdString());
        EXPECT_EQ(r["to"].toArray(), reportEmailList(m.to));
        EXPECT_EQ(r["cc"].toArray(), reportEmailList(m.cc));
        // The line break before a part's boundary belongs to the boundary.
        const auto lines = [](std::string text) {
            // The script has already turned CR LF into LF, and the same is done to the body given.
            // Line breaks at the end are dropped on both sides, because building and reading the
            // message may differ there.
            std::erase(text, '\r');
            while (!text.empty() && text.back() == '\n') text.pop_back();
            return text;
        };
        EXPECT_EQ(lines(r["body"].toString().toStdString()), lines(m.body));
        // The expected name goes through the same cleaning as the one sent. An empty extension
        // leaves the one in the name as it is.
        EXPECT_EQ(r["name"].toString().toStdString(),
                  qor::ansiToQString(SafeAttachmentName(m.attachmentName, "")).toStdString());
        EXPECT_EQ(QByteArray::fromBase64(r["attachment"].toString().toLatin1()),
                  QByteArray::fromStdString(m.attachment));
        EXPECT_EQ(r["defects"].toInt(), 0);
    }
}

TEST(ReportEmailMessage, AddressesAndAttachmentNames)
{
    // The form of the address is checked, not whether it exists. A host without a dot and an IP
    // address in square brackets pass. An empty side, a dot at the start, two dots in a row, a
    // host starting with a hyphen, a blank and a line break are refused. So are angle brackets:
    // the transfer adds its own pair, and a bracket in the address would close it early.
    const struct {
        const char* address;
        bool ok;
    } addresses[] = {
        {"clerk@town.example", true},
        {"first.last+tag@mail.town.gov", true},
        {"user@localhost", true},
        {"user@[127.0.0.1]", true},
        {"", false},
        {"clerk", false},
        {"@town.example", false},
        {"clerk@", false},
        {"clerk@town..example", false},
        {".clerk@town.example", false},
        {"clerk@town.example\r\n", false},
        {"a b@town.example", false},
        {"<clerk@town.example>", false},
        {"clerk@-town.example", false},
        {"clerk@town.example>\r\nRCPT TO:<x@y.z", false},
    };
    for (const auto& c : addresses) EXPECT_EQ(IsWellFormedAddress(c.address), c.ok) << c.address;

    // What stands before the last slash or backslash goes, then an ending that looks like an
    // extension is replaced: "Daily.rtf" gives "Daily.pdf", with or without a dot in the extension
    // passed. " Totals" after a dot and the "2" of "v1.2" are part of the name and stay. Only the
    // last extension goes, so "report.pdf.exe" gives "report.pdf.PDF". A name with nothing left
    // becomes "report". An incomplete marker loses its 0x1A and keeps its digits.
    const struct {
        std::string file;
        const char* ext;
        std::string name;
    } names[] = {
        {"Receipts", "PDF", "Receipts.PDF"},
        {"/tmp/x/../../etc/passwd", "PDF", "passwd.PDF"},
        {"C:\\Reports\\Daily.rtf", ".pdf", "Daily.pdf"},
        {"Bad\r\nName\"s.txt", "csv", "BadNames.csv"},
        {"  ", "PDF", "report.PDF"},
        {"..", "PDF", "report.PDF"},
        {"report.pdf.exe", "PDF", "report.pdf.PDF"},
        {"Dept. Totals", "PDF", "Dept. Totals.PDF"},
        {"Receipts v1.2", "xlsx", "Receipts v1.2.xlsx"},
        {"Totals.", "PDF", "Totals.PDF"},
        // A character Windows-1252 lacks is its marker, kept whole; a marker
        // of a character a name may not hold goes whole.
        {reportEmailAnsi("Receipts Łódź.txt"), "PDF", reportEmailAnsi("Receipts Łódź.PDF")},
        {reportEmailAnsi("Łask.pdf"), "", reportEmailAnsi("Łask.pdf")},
        {"a" + reportEmailMarker("00002F") + "b" + reportEmailMarker("00000A") + "c" + reportEmailMarker("000022") +
             "d",
         "PDF", "abcd.PDF"},
        {"lone" + reportEmailMarker("00"), "csv", "lone00.csv"},
    };
    for (const auto& c : names) EXPECT_EQ(SafeAttachmentName(c.file, c.ext), c.name) << c.file;
}

// The attachment of an e-mailed report is named after its caption: the
// ledger flavours after "&" go, characters a file name cannot hold become
// "_", and the name keeps nothing of a folder.
TEST(ReportEmailMessage, AttachmentNamedAfterTheReportsCaption)
{
    // "Cash In/Out: Daily?&SL" is first cut at "&", then "/", ":" and "?" become "_", which gives
    // "Cash In_Out_ Daily_". A marker of such a character is treated like the character. A caption
    // with nothing before "&" gives "Report".
    const struct {
        std::string caption;
        std::string attachment;
    } cases[] = {
        {"Receipts List&SL,PS", "Receipts List.PDF"},
        {"Receipts by Department", "Receipts by Department.PDF"},
        {"Dept. Totals&SL", "Dept. Totals.PDF"},
        {"Cash In/Out: Daily?&SL", "Cash In_Out_ Daily_.PDF"},
        {"a<b>c|d*e\"f\\g", "a_b_c_d_e_f_g.PDF"},
        {"Tab\there", "Tab_here.PDF"},
        {reportEmailAnsi("Receipts Łódź&SL"), reportEmailAnsi("Receipts Łódź.PDF")},
        {"In" + reportEmailMarker("00002F") + "Out" + reportEmailMarker("00000A"), "In_Out_.PDF"},
        {"&SL,PS", "Report.PDF"},
        {"", "Report.PDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The order matters: ReportAttachmentName replaces the slash first. SafeAttachmentName
        // alone would take "Cash In" for a folder and drop it.
        EXPECT_EQ(SafeAttachmentName(ReportAttachmentName(c.caption), "PDF"), c.attachment);
    }
}

TEST(ReportEmailMessage, CheckedBeforeConnecting)
{
    SmtpServer server;
    server.host = "mail.town.example";
    server.port = 587;
    SmtpMessage m = reportEmailSample();
    // The unchanged pair must pass, so that each refusal below is due to the one change its row
    // makes.
    EXPECT_NO_THROW(CheckSmtpMessage(server, m));
    // The messages quote the bad value, with CR and LF shown as two blanks so that the message
    // stays on one line. An empty sender is reported as a bad address, and a message without To,
    // Cc and Bcc as one without recipients.
    const std::vector<std::pair<std::function<void(SmtpServer&, SmtpMessage&)>, std::string>> bad = {
        {[](SmtpServer&, SmtpMessage& x) { x.to = {"mayor"}; }, "The email address \"mayor\" is not valid."},
        {[](SmtpServer&, SmtpMessage& x) { x.bcc = {"a@b.c\r\nDATA"}; },
         "The email address \"a@b.c  DATA\" is not valid."},
        {[](SmtpServer&, SmtpMessage& x) { x.from = ""; }, "The email address \"\" is not valid."},
        {[](SmtpServer&, SmtpMessage& x) { x.to.clear(), x.cc.clear(), x.bcc.clear(); },
         "At least one recipient required."},
        {[](SmtpServer& s, SmtpMessage&) { s.port = 0; }, "You must enter a port number other than zero."},
        {[](SmtpServer& s, SmtpMessage&) { s.host = "mail.town.example/evil"; },
         "The SMTP server name \"mail.town.example/evil\" is not valid."},
    };
    for (const auto& [change, message] : bad) {
        // Copies are changed, so the next row starts again from the valid pair.
        SmtpServer s = server;
        SmtpMessage x = m;
        change(s, x);
        try {
            CheckSmtpMessage(s, x);
            // Reached only when nothing was thrown. It records the failure and the loop goes on
            // with the next row.
            ADD_FAILURE() << message;
        } catch (const qor::Exception& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
}

TEST(ReportEmailMessage, TransferAlwaysEncryptsAndLogsInOnlyWhenAsked)
{
    SmtpServer server;
    // The blanks around the name must not reach the URL.
    server.host = " mail.town.example ";
    server.port = 587;
    server.user = "clerk@town.example";
    server.password = "s3cret";
    SmtpMessage m = reportEmailSample();
    m.cc.push_back("mayor@town.example");  // named twice, one envelope recipient
    SmtpTransferOptions o = SmtpOptionsFor(server, m);
    // On port 587 the URL is plain smtp, and the encryption comes from requireTls: the connection
    // has to be upgraded by STARTTLS or the transfer fails.
    EXPECT_EQ(o.url, "smtp://mail.town.example:587");
    EXPECT_TRUE(o.requireTls);
    EXPECT_TRUE(o.tls12OrLater);
    EXPECT_TRUE(o.verifyPeer);
    EXPECT_TRUE(o.verifyHost);
    EXPECT_FALSE(o.verbose);
    // A user and a password are set, but login is off, so the user name is not handed to the
    // transfer.
    EXPECT_FALSE(o.login);
    EXPECT_EQ(o.user, "");
    EXPECT_EQ(o.caFile, "");
    EXPECT_EQ(o.mailFrom, "<clerk@town.example>");
    // To, Cc and Bcc are joined in that order and put in angle brackets. The mayor was already
    // named in To, so the second mention in Cc is left out and he gets one copy.
    EXPECT_EQ(o.recipients,
              (std::vector<std::string>{"<mayor@town.example>", "<treasurer@town.example>", "<auditor@town.example>"}));
    // Port 465 expects TLS from the first byte, hence the smtps scheme instead of an upgrade.
    server.port = 465;
    server.login = true;
    server.caFile = "/etc/town/ca.pem";
    o = SmtpOptionsFor(server, m);
    EXPECT_EQ(o.url, "smtps://mail.town.example:465");
    EXPECT_TRUE(o.login);
    EXPECT_EQ(o.user, "clerk@town.example");
    EXPECT_EQ(o.caFile, "/etc/town/ca.pem");
}

TEST(ReportEmailSettings, DefaultsChecksAndStoredPassword)
{
    ReportEmailMemIni ini;
    // With true the constructor loads the settings from the file given. The file is empty here, so
    // these are the defaults.
    TQorPrefsReportEmailExec empty(true, &ini);
    EXPECT_EQ(empty.HostServer, "");
    EXPECT_EQ(empty.Username, "");
    EXPECT_EQ(empty.Password, "");
    EXPECT_EQ(empty.PortNumber, 0);
    EXPECT_FALSE(empty.UseTLS);
    EXPECT_FALSE(empty.CCToSelf);

    // The rules are those of the preferences panel: a port is needed once a server is named, and
    // the two passwords must match to the letter. When both fail, the port comes first.
    const struct {
        const char* host;
        int port;
        const char* p1;
        const char* p2;
        std::vector<std::string> messages;
    } cases[] = {
        {"", 0, "", "", {}},
        {"mail.town.example", 587, "abc", "abc", {}},
        {"mail.town.example", 0, "abc", "abc", {kPortNumberMissingMessage}},
        {"", 0, "abc", "ABC", {kPasswordsDifferMessage}},
        {"mail.town.example", 0, "abc", "abd", {kPortNumberMissingMessage, kPasswordsDifferMessage}},
    };
    for (const auto& c : cases) {
        TQorPrefsReportEmailExec e(false, &ini);
        e.HostServer = c.host;
        e.PortNumber = c.port;
        e.Password1 = c.p1;
        e.Password2 = c.p2;
        qor::StringList list;
        // CheckSettings has to empty the list first: the old line is in none of the expected
        // results, not even where the settings are fine.
        list.add("old line");
        e.CheckSettings(list);
        std::vector<std::string> got;
        for (int i = 0; i < list.count(); ++i) got.push_back(list[i]);
        EXPECT_EQ(got, c.messages) << c.host << " " << c.port << " " << c.p1 << "/" << c.p2;
    }

    // A blank, the "=" that separates name and value in an ini file, a single character and bytes
    // beyond ASCII must all survive scrambling and storing.
    for (const std::string password : {"s3cret", "P@ss word=1", "x", "\xe9t\xe9 2026!"}) {
        TQorPrefsReportEmailExec e(false, &ini);
        e.HostServer = "mail.town.example";
        e.Username = "clerk@town.example";
        e.Password = password;
        e.PortNumber = 587;
        e.UseTLS = true;
        e.CCToSelf = true;
        e.WriteSettings();
        const std::string stored = ini.ReadString(kEmailSettingsSection, "Password", "");
        EXPECT_NE(stored, password);
        EXPECT_EQ(stored, ScrambleText(password));
        // Loading reverses the scrambling for Password. In the panel, the entries are filled from
        // the readable form.
        TQorPrefsReportEmailExec back(true, &ini);
        EXPECT_EQ(back.Password, password);
        EXPECT_EQ(back.Password1, stored);  // the entries hold the stored form
        EXPECT_EQ(back.Password2, stored);
        EXPECT_EQ(back.HostServer, "mail.town.example");
        EXPECT_EQ(back.Username, "clerk@town.example");
        EXPECT_EQ(back.PortNumber, 587);
        EXPECT_TRUE(back.UseTLS);
        EXPECT_TRUE(back.CCToSelf);
    }
    // One save for each of the four passwords; neither loading nor the checks above saved
    // anything.
    EXPECT_EQ(ini.saves, 4);
    // Read as text to pin the stored form of a true value.
    EXPECT_EQ(ini.ReadString(kEmailSettingsSection, "UseTLS", ""), "1");
}

TEST(ReportEmailSettings, ReportSettingsFollowTheUserSettings)
{
    TQorPrefsReportEmailExec prefs;
    prefs.HostServer = "mail.town.example";
    prefs.Username = "clerk@town.example";
    prefs.Password = "s3cret";
    prefs.PortNumber = 587;
    // CCToSelf and UseTLS are still off, so there is no blind copy and no login. The user name
    // serves as the sender, and the caption as the subject.
    TQorReportEmailSettings s = ReportEmailSettingsFor(prefs, "Receipts");
    EXPECT_EQ(s.FromAddress, "clerk@town.example");
    EXPECT_EQ(s.Subject, "Receipts");
    EXPECT_EQ(s.Body, "The report is attached to this email.");
    EXPECT_EQ(s.BlindCarbonCopy, "");
    EXPECT_FALSE(s.Login);
    prefs.CCToSelf = true;
    // UseTLS turns into Login here. Encryption does not depend on it, as the transfer asks for TLS
    // either way.
    prefs.UseTLS = true;
    s = ReportEmailSettingsFor(prefs, "");
    EXPECT_EQ(s.BlindCarbonCopy, "clerk@town.example");
    EXPECT_TRUE(s.Login);
    EXPECT_EQ(s.UserName, "clerk@town.example");
    EXPECT_EQ(s.Password, "s3cret");
}

TEST(ReportEmailDialog, FormatsValidationAndPdfFallback)
{
    // The presenter has to be in place before the form can show an error, or a real message box
    // would wait for a click.
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    TQorEmailDialogForm form;
    // The controls are found by object name, and the ASSERT below stops the test before a null
    // pointer is used.
    struct {
        QListWidget* lbxFormat;
        QPushButton* btnSend;
        QLineEdit *edtTo, *edtFileName;
    } ui{form.findChild<QListWidget*>("lbxFormat"), form.findChild<QPushButton*>("btnSend"),
         form.findChild<QLineEdit*>("edtTo"), form.findChild<QLineEdit*>("edtFileName")};
    ASSERT_TRUE(ui.lbxFormat && ui.btnSend && ui.edtTo && ui.edtFileName);
    EXPECT_EQ(form.windowTitle(), "Velnor Software Email");
    EXPECT_EQ(form.size(), QSize(536, 368));
    EXPECT_TRUE(form.AdvancedItem()->isChecked());
    std::vector<std::string> listed;
    for (int i = 0; i < ui.lbxFormat->count(); ++i) listed.push_back(ui.lbxFormat->item(i)->text().toStdString());
    EXPECT_EQ(listed, EmailReportFormats());
    // Every device that writes a file is offered. Screen and Printer give no file to attach and
    // must be missing.
    EXPECT_EQ(listed.size(), ReportFileDevices().size());
    for (const std::string& n : listed) {
        EXPECT_NE(n, "Screen");
        EXPECT_NE(n, "Printer");
    }
    TQorReportEmailSettings s;
    // "Screen" is a report device but not in this list, so the dialog falls back to PDF.
    s.ReportFormat = "Screen";
    s.Subject = "Receipts";
    form.SetSettings(s);
    ASSERT_NE(ui.lbxFormat->currentItem(), nullptr);
    EXPECT_EQ(ui.lbxFormat->currentItem()->text(), "Portable Document Format (PDF)");
    // A format that is in the list is selected as given. The second call also shows that settings
    // can be replaced in the same form.
    s.ReportFormat = "Text File";
    form.SetSettings(s);
    EXPECT_EQ(ui.lbxFormat->currentItem()->text(), "Text File");
    form.show();
    qortest::saveScreenshot(form, "report_email_dialog");

    // The first click lacks both a recipient and a file name but gives one message, as the check
    // stops at the first problem. With the recipient filled in, the second click gets as far as
    // the file name.
    ui.btnSend->click();
    ui.edtTo->setText("mayor@town.example");
    ui.btnSend->click();
    ASSERT_EQ(presenter.Messages.size(), 2u);
    EXPECT_EQ(presenter.Messages[0].Caption, "Email Error");
    EXPECT_EQ(presenter.Messages[0].Text, "At least one recipient required.");
    EXPECT_EQ(presenter.Messages[1].Text, "Please choose a file name.");
    // A refused click leaves the dialog open with no result.
    EXPECT_EQ(form.result(), 0);
    ui.edtFileName->setText("Receipts");
    ui.btnSend->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    TQorReportEmailSettings back;
    // Read into fresh settings, so the values can only come from the controls. The file name comes
    // back as typed, without an extension.
    form.GetSettings(back);
    EXPECT_EQ(back.Recipients, "mayor@town.example");
    EXPECT_EQ(back.FileName, "Receipts");
    EXPECT_EQ(back.ReportFormat, "Text File");
    EXPECT_EQ(back.Subject, "Receipts");
}

class ReportEmailSendTest : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME points into the temporary folder, which keeps the user's own configuration
    // out of the tests. The pipelines are filled before the layout is made on them, and the print
    // date is fixed so that two exports of the report show the same text.
    ReportEmailSendTest() : config("XDG_CONFIG_HOME", dir.file("config")), scoped(presenter)
    {
        qortest::FillReportFixture(pipelines);
        report = LoadReportDefinition(qortest::ReportFixturePath());
        layout = std::make_unique<TQorReportLayout>(report, pipelines);
        layout->setPrintDateTime(qortest::ReportFixtureDate());
    }
    // Settings for a send to the test server without the dialog. The certificate file makes the
    // server's certificate acceptable. The recipients are one text separated by ";", the blind
    // copy is the sender's own address, and the "../" in the file name must be gone from the
    // attachment's name.
    TQorReportEmailSettings settingsFor(const qortest::SmtpTestServer& server, bool login)
    {
        TQorReportEmailSettings s;
        s.HostAddress = "localhost";
        s.Port = server.port;
        s.CaFile = server.caFile;
        s.Login = login;
        s.UserName = "clerk@town.example";
        s.Password = "s3cret";
        s.FromAddress = "clerk@town.example";
        s.Recipients = "mayor@town.example; treasurer@town.example";
        s.BlindCarbonCopy = "clerk@town.example";
        s.Subject = "Receipts by Department";
        s.Body = "The report is attached to this email.";
        s.FileName = "../Receipts by Department";
        s.ReportFormat = "Portable Document Format (PDF)";
        s.ShowEmailDialog = false;
        return s;
    }

    // The folder comes first because config takes its path from it. Being destroyed last, it is
    // still there while the other members are taken down.
    qortest::TempDir dir;
    qortest::ScopedEnv config;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped;
    TQorReportPipelines pipelines;
    std::shared_ptr<ReportDefinition> report;
    std::unique_ptr<TQorReportLayout> layout;
};

TEST_F(ReportEmailSendTest, SendsThePdfOverStartTlsWithLogin)
{
    qortest::SmtpTestServer server;
    TQorReportEmailSettings s = settingsFor(server, true);
    ASSERT_TRUE(SendReportByEmail(*layout, s, {}));
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    const QJsonObject m = messages[0];
    EXPECT_TRUE(m["tls"].toBool());
    EXPECT_EQ(m["auth"].toArray(), (QJsonArray{"clerk@town.example", "s3cret"}));
    EXPECT_EQ(m["from"].toString(), "<clerk@town.example>");
    // The envelope names the blind copy too, after the recipients of To. The headers checked below
    // do not show it.
    EXPECT_EQ(m["rcpt"].toArray(),
              (QJsonArray{"<mayor@town.example>", "<treasurer@town.example>", "<clerk@town.example>"}));
    const std::string text = m["data"].toString().toStdString();
    EXPECT_NE(text.find("\r\nSubject: Receipts by Department\r\n"), std::string::npos);
    // The list typed with ";" is written with commas, as a To header requires.
    EXPECT_NE(text.find("\r\nTo: mayor@town.example, treasurer@town.example\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Bcc"), std::string::npos);
    EXPECT_NE(text.find("\r\nThe report is attached to this email.\r\n"), std::string::npos);
    std::string name;
    const QByteArray pdf = reportEmailAttachment(text, name);
    EXPECT_EQ(name, "Receipts by Department.PDF");
    // The same report exported by hand gives the same bytes (PDF files
    // carry a creation time, which is cut out of the comparison).
    const std::string file = dir.file("direct.pdf");
    // A new layout on the same definition and data, with the same print date, so that differences
    // could only come from the e-mail path.
    TQorReportLayout again(report, pipelines);
    again.setPrintDateTime(qortest::ReportFixtureDate());
    PrintReportToFile(again, "Portable Document Format (PDF)", file);
    const std::string direct = qortest::readFile(file);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // The creation time has a fixed length, so the sizes match even when the two files were made
    // at different seconds. The content is then compared as the text that pdftotext extracts.
    EXPECT_EQ(pdf.size(), static_cast<qsizetype>(direct.size()));
    EXPECT_EQ(qortest::RunTool("pdftotext", {"-layout", file, "-"}), [&] {
        const std::string sent = dir.file("sent.pdf");
        qortest::writeFile(sent, pdf.toStdString());
        return qortest::RunTool("pdftotext", {"-layout", sent, "-"});
    }());
}

// Without an SMTP server the report goes to the mail program with its
// copies: those typed and "CC To Self" as a blind copy.
TEST_F(ReportEmailSendTest, WithoutAServerTheMailProgramGetsTheCopies)
{
    // Takes the place of xdg-email and records its arguments, one to a line, for the comparison
    // below.
    qortest::FakeProgram mailer{"xdg-email"};
    const std::string tmp = dir.file("tmp");
    QDir().mkpath(QString::fromStdString(tmp));
    // The attachment is written below TMPDIR, so its path starts with a folder the test knows. The
    // folder has to exist beforehand.
    qortest::ScopedEnv tmpdir{"TMPDIR", tmp};
    // HostServer stays empty, and that is what sends the report to the mail program.
    TQorPrefsReportEmailExec prefs;
    prefs.Username = "clerk@town.example";
    prefs.CCToSelf = true;
    TQorReportEmailSettings s = ReportEmailSettingsFor(prefs, "Receipts by Department");
    s.Recipients = "mayor@town.example;council@town.example";
    s.CarbonCopy = "treasurer@town.example; deputy@town.example";
    s.FileName = "Receipts by Department";
    s.ReportFormat = "Portable Document Format (PDF)";
    s.ShowEmailDialog = false;
    ASSERT_TRUE(SendReportByEmail(*layout, s, {}));
    EXPECT_TRUE(presenter.Messages.empty());
    const std::string args = mailer.recorded();
    const std::string head =
        "--utf8\n--cc\ntreasurer@town.example, deputy@town.example\n--bcc\nclerk@town.example\n"
        "--subject\nReceipts by Department\n--body\nThe report is attached to this email.\n--attach\n";
    // ASSERT, because the checks below take positions from the length of head.
    ASSERT_EQ(args.substr(0, head.size()), head) << args;
    // Between tmp and the file name lies a folder whose name the test does not know, so the start
    // and the end of the path are compared separately.
    EXPECT_EQ(args.substr(head.size(), tmp.size() + 1), tmp + "/") << args;
    // The recipients as a mail program reads a list, as the copies are.
    const std::string tail = "/Receipts by Department.PDF\nmayor@town.example, council@town.example\n";
    // Keeps the subtraction below from wrapping round, and makes sure something stands between
    // head and tail.
    ASSERT_GT(args.size(), head.size() + tail.size());
    EXPECT_EQ(args.substr(args.size() - tail.size()), tail) << args;
    // The first line break after head must be the one that ends the file name. So the path is a
    // single argument, and nothing else stands between it and the recipients.
    EXPECT_EQ(args.find('\n', head.size()), args.size() - tail.size() + tail.find('\n'));

    // A mail program that fails has said so, and nothing counts as sent.
    qortest::ScopedEnv failing{"QORTEST_FAKE_EXIT", "3"};
    // This failure is reported by a message and the result false, not by an exception as with the
    // SMTP server.
    EXPECT_FALSE(SendReportByEmail(*layout, s, {}));
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "Error while trying to send email");
}

TEST_F(ReportEmailSendTest, WithoutRequireLoginStillTlsButNoAuth)
{
    qortest::SmtpTestServer server;
    // The settings still hold a user name and a password. With login off they must not be used.
    TQorReportEmailSettings s = settingsFor(server, false);
    ASSERT_TRUE(SendReportByEmail(*layout, s, {}));
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0]["tls"].toBool());
    EXPECT_TRUE(messages[0]["auth"].isNull());
}

TEST_F(ReportEmailSendTest, ServerWithoutStartTlsGetsNothing)
{
    // With false the server does not offer STARTTLS. The settings are otherwise those that succeed
    // above.
    qortest::SmtpTestServer server(false);
    TQorReportEmailSettings s = settingsFor(server, true);
    try {
        SendReportByEmail(*layout, s, {});
        ADD_FAILURE() << "sent in clear";
    } catch (const qor::Exception& e) {
        // The message names the server and the reason, so the user can tell this from a refused
        // login.
        EXPECT_EQ(
            e.message(),
            "The SMTP server localhost does not offer an encrypted connection (STARTTLS); the email was not sent.");
    }
    // Nothing may arrive, not even unencrypted.
    EXPECT_TRUE(server.messages().empty());
}

TEST_F(ReportEmailSendTest, UntrustedCertificateIsRefused)
{
    qortest::SmtpTestServer server;
    TQorReportEmailSettings s = settingsFor(server, true);
    s.CaFile.clear();  // the system's trust store does not know the test's certificate
    // The certificate cannot be verified, and the send must stop there instead of going on over an
    // unverified connection.
    EXPECT_THROW(SendReportByEmail(*layout, s, {}), qor::Exception);
    EXPECT_TRUE(server.messages().empty());
}

TEST_F(ReportEmailSendTest, BadAddressIsRefusedBeforeExportOrConnection)
{
    TQorReportEmailSettings s;
    s.HostAddress = "127.0.0.1";
    s.Port = 1;  // nothing listens: a connection would fail differently
    s.FromAddress = "clerk@town.example";
    // The line break would end the RCPT command and start a second one if the address were passed
    // on unchanged.
    s.Recipients = "mayor@town.example\r\nRCPT TO:<x@y.z>";
    s.FileName = "Receipts";
    s.ReportFormat = "Portable Document Format (PDF)";
    s.ShowEmailDialog = false;
    try {
        SendReportByEmail(*layout, s, {});
        ADD_FAILURE();
    } catch (const qor::Exception& e) {
        // The start of the message shows that the address check refused it. A try to connect to
        // port 1 would have given the transfer's error instead.
        EXPECT_EQ(std::string(e.what()).rfind("The email address ", 0), 0u) << e.what();
    }
}

TEST_F(ReportEmailSendTest, TestMessageGoesToTheUserAccountThroughTheDialog)
{
    qortest::SmtpTestServer server;
    ReportEmailMemIni ini;
    // The settings are set by hand and sent from memory; the test message does not need them saved
    // first.
    TQorPrefsReportEmailExec prefs(false, &ini);
    prefs.HostServer = "localhost";
    prefs.Username = "clerk@town.example";
    prefs.Password = "s3cret";
    prefs.PortNumber = server.port;
    prefs.UseTLS = true;
    // The extra CA file comes from the machine options; here the hook
    // hands the dialog's settings over and sets it.
    bool shown = false;
    // The hook sees the settings before the send, so it can check what the dialog would show and
    // add the certificate file. Returning true stands for pressing Send.
    prefs.EmailDialog = [&](TQorReportEmailSettings& s) {
        shown = true;
        EXPECT_EQ(s.Subject, "Send Test Email Report");
        EXPECT_EQ(s.Body, "Send Test Email Message");
        EXPECT_EQ(s.Recipients, "clerk@town.example");
        EXPECT_EQ(s.ReportFormat, "Portable Document Format (PDF)");
        s.CaFile = server.caFile;
        return true;
    };
    std::string message;
    // On success the user has already been told by a message, so the text handed back is empty.
    EXPECT_TRUE(prefs.SendTestMessage(message)) << message;
    EXPECT_TRUE(shown);
    EXPECT_EQ(message, "");
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "The email has been sent.");
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string text = messages[0]["data"].toString().toStdString();
    EXPECT_NE(text.find("Subject: Send Test Email Report"), std::string::npos);
    std::string name;
    const QByteArray pdf = reportEmailAttachment(text, name);
    const std::string sent = dir.file("test.pdf");
    qortest::writeFile(sent, pdf.toStdString());
    // The attachment is a real report: its text must show the title and the settings that were
    // tested. "Yes" is the value next to "Use TLS:".
    const std::string pdfText = qortest::RunTool("pdftotext", {"-layout", sent, "-"});
    EXPECT_NE(pdfText.find("Send Test Email Report"), std::string::npos);
    EXPECT_NE(pdfText.find("User Account:"), std::string::npos);
    EXPECT_NE(pdfText.find("clerk@town.example"), std::string::npos);
    EXPECT_NE(pdfText.find("Yes"), std::string::npos);

    // A server that refuses: the error comes back as the message.
    prefs.PortNumber = 1;
    presenter.Messages.clear();
    // On failure the reason comes back in message and nothing is shown here. Showing it is left to
    // the caller, which for the panel is the handler of the test button. The password must not be
    // part of it.
    EXPECT_FALSE(prefs.SendTestMessage(message));
    EXPECT_NE(message, "");
    EXPECT_EQ(message.find("s3cret"), std::string::npos);
    EXPECT_TRUE(presenter.Messages.empty());
}

TEST(ReportEmailTestReport, LabelsAtTheirPixelPositions)
{
    TQorPrefsReportEmailExec prefs;
    prefs.HostServer = "mail.town.example";
    prefs.Username = "clerk";
    prefs.PortNumber = 587;
    const ReportDefinition& r = prefs.BuildTestReport();
    const auto& c = r.pageHeader->components;
    // One title and four pairs of a caption and its value make nine.
    ASSERT_EQ(c.size(), 9u);
    // The positions are given in pixels at 96 to the inch and held in millimetres: a pixel is 25.4
    // / 96, about 0.2646 mm, so the title's 240 pixels are 63.5 mm.
    const double px = 25.4 / 96;
    EXPECT_EQ(c[0].caption, "Send Test Email Report");
    EXPECT_NEAR(c[0].left, 240 * px, 1e-9);
    EXPECT_NEAR(c[0].top, 2 * px, 1e-9);
    EXPECT_TRUE(c[0].font.bold);
    EXPECT_EQ(c[0].font.size, 14);
    const char* captions[] = {"SMTP Outgoing Server Name:", "User Account:", "Port Number:", "Use TLS:"};
    // UseTLS was not set, so its line reads "No".
    const char* values[] = {"mail.town.example", "clerk", "587", "No"};
    // After the title at index 0, pair i has its caption at 1 + 2i and its value at 2 + 2i: for i
    // = 2 these are 5 and 6, the port number. The rows are 20 pixels apart from 50 down, so the
    // tops are 50, 70, 90 and 110.
    for (int i = 0; i < 4; ++i) {
        const ReportComponent& caption = c[1 + 2 * i];
        const ReportComponent& value = c[2 + 2 * i];
        EXPECT_EQ(caption.caption, captions[i]);
        EXPECT_NEAR(caption.left, 2 * px, 1e-9);
        EXPECT_NEAR(caption.top, (50 + 20 * i) * px, 1e-9);
        EXPECT_EQ(value.caption, values[i]);
        EXPECT_NEAR(value.top, caption.top, 1e-9);
        // A value starts 3 pixels after the end of its caption, so the values are not in one
        // column: their left edges follow the widths of the captions.
        EXPECT_NEAR(value.left, caption.left + caption.width + 3 * px, 1e-9);
        EXPECT_EQ(value.font.size, 10);
    }
}
