// Mail from the program: the mailto address, the message file, the note
// asking to attach a file, and the hand-off to the mail program through a
// recording fake xdg-email first on PATH. Also the help calls.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QUrl>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "FakeProgram.h"
#include "HtmlHlp.h"
#include "QorDesktop.h"
#include "QorExceptions.h"
#include "QorInternetSites.h"
#include "QorScriptedDialogPresenter.h"
#include "StringList.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// Records the addresses that reach the desktop; the message file lands in
// a temporary folder of the test's own.
class InternetSitesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url.toEncoded().toStdString());
            return true;
        });
    }
    void TearDown() override { SetUrlOpener({}); }

    std::string tempFile(const std::string& name) const { return (tmp.path() / name).string(); }

    qortest::TempDir dir;
    qortest::TempDir tmp;
    qortest::ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
    std::vector<std::string> opened;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
};

TEST_F(InternetSitesTest, MailtoValuesArePercentEncodedInTheirOrder)
{
    ComposeMail("clerk@town.example", "Fees & Fines = 2%", "Line 1\r\nRef #7", "", "audit@town.example");
    // Windows-1252 text goes out as UTF-8: "é" is E9.
    MailViaBrowser("a@b.example", "Caf\xE9", "c@d.example", "", "x+y");
    ASSERT_EQ(2u, opened.size());
    EXPECT_EQ(
        "mailto:?to=clerk@town.example&subject=Fees%20%26%20Fines%20%3D%202%25&cc=&bcc=audit@town.example"
        "&body=Line%201%0D%0ARef%20%237",
        opened[0]);
    EXPECT_EQ("mailto:?to=a@b.example&subject=Caf%C3%A9&cc=c@d.example&bcc=&body=x%2By", opened[1]);
}

TEST_F(InternetSitesTest, MessageFileCarriesTheHeadersAndTheTextByteForByte)
{
    const std::string ini = dir.file("cr.ini");
    qortest::writeFile(ini, "[Tips]\r\na=b=c\r\n\r\nlast line without break");
    ComposeEmlFromFile("support@velnor.example.com", ini, "Application - cr.ini");
    const std::string eml = tempFile("cr.eml");
    EXPECT_EQ(
        "To: support@velnor.example.com\r\n"
        "Subject: Application - cr.ini\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=\"iso-8859-1\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "X-Unsent: 1\r\n"
        "\r\n"
        "[Tips]\r\n"
        "a=3db=3dc\r\n"
        "\r\n"
        "last line without break\r\n",
        qortest::readFile(eml));
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(QUrl::fromLocalFile(QString::fromStdString(eml)).toEncoded().toStdString(), opened[0]);

    // No recipient: no "To:" line; no subject: the file's name. LF-only
    // lines come out with CR LF; an older message file is replaced.
    const std::string log = dir.file("cr.log");
    qortest::writeFile(log, "\n1/2/2026,10:00:00,x=1\n");
    ComposeEmlFromFile("", log, "");
    EXPECT_EQ(
        "Subject: cr.log\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=\"iso-8859-1\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\nX-Unsent: 1\r\n\r\n"
        "\r\n1/2/2026,10:00:00,x=3d1\r\n",
        qortest::readFile(tempFile("cr.eml")));
}

TEST_F(InternetSitesTest, NoLineBreakOfAValueReachesAHeaderLine)
{
    // A "mailto:" address: the header fields lose their line breaks, the
    // body keeps them.
    ComposeMail("a@b.example\r\nBcc: spy@evil.example", "Fees\nBcc: spy@evil.example", "one\r\ntwo", "c@d.example\r",
                "\ne@f.example");
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(
        "mailto:?to=a@b.example%20%20Bcc%3A%20spy@evil.example&subject=Fees%20Bcc%3A%20spy@evil.example"
        "&cc=c@d.example%20&bcc=%20e@f.example&body=one%0D%0Atwo",
        opened[0]);

    // A message file: the recipient, the subject and the file name that
    // stands in for a missing subject each stay on their own header line.
    const std::string named = dir.file("cr\nX-Injected: 1.log");
    qortest::writeFile(named, "text\r\n");
    ComposeEmlFromFile("a@b.example\r\nBcc: spy@evil.example", named, "");
    EXPECT_EQ(
        "To: a@b.example  Bcc: spy@evil.example\r\n"
        "Subject: cr X-Injected: 1.log\r\n"
        "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=\"iso-8859-1\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\nX-Unsent: 1\r\n\r\ntext\r\n",
        qortest::readFile(tempFile("cr\nX-Injected: 1.eml")));
    const std::string log = dir.file("cr.log");
    qortest::writeFile(log, "x\r\n");
    ComposeEmlFromFile("", log, "Application\r\nBcc: spy@evil.example");
    EXPECT_EQ(0u, qortest::readFile(tempFile("cr.eml")).find("Subject: Application  Bcc: spy@evil.example\r\nMIME"));
}

// A line break may also come as the marker of a character, which the
// "mailto:" value decodes: it becomes a blank in every header value, in
// either case of hex digits. Other markers, and a 0x1A that begins none,
// stay; the body keeps its line break.
TEST_F(InternetSitesTest, NoLineBreakMarkerReachesAHeaderLine)
{
    const std::string log = dir.file("cr.log");
    qortest::writeFile(log, "x\r\n");
    const auto marker = [](const char* digits) { return std::string(1, '\x1A') + digits; };
    const struct {
        const char* name;
        std::string to, subject, cc, bcc;
        std::string mailtoHead;  // the address up to "&body="
        std::string emlHead;     // the message file up to "MIME-Version"
    } cases[] = {
        {"line feed in the subject", "", marker("00000A") + "a", "", "",
         "mailto:?to=&subject=%20a&cc=&bcc=", "Subject:  a\r\n"},
        {"carriage return in the recipient", "a@b.c" + marker("00000D") + "Bcc: x@y.z", "s", "", "",
         "mailto:?to=a@b.c%20Bcc%3A%20x@y.z&subject=s&cc=&bcc=", "To: a@b.c Bcc: x@y.z\r\nSubject: s\r\n"},
        {"lower-case digits in the copies", "", "s", "c@d.e" + marker("00000d") + marker("00000a"),
         marker("00000a") + "X-A: y", "mailto:?to=&subject=s&cc=c@d.e%20%20&bcc=%20X-A%3A%20y", "Subject: s\r\n"},
        {"other markers and a lone 0x1A stay", "", marker("000141") + "\x1A" + marker("00000A") + marker("00000"), "",
         "", "mailto:?to=&subject=%C5%81%1A%20%1A00000&cc=&bcc=",
         "Subject: " + marker("000141") + "\x1A " + marker("00000") + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        ComposeMail(c.to, c.subject, "one" + marker("00000A") + "two", c.cc, c.bcc);
        ASSERT_EQ(1u, opened.size());
        EXPECT_EQ(c.mailtoHead + "&body=one%0Atwo", opened[0]);

        ComposeEmlFromFile(c.to, log, c.subject);
        const std::string eml = qortest::readFile(tempFile("cr.eml"));
        EXPECT_EQ(c.emlHead + "MIME-Version", eml.substr(0, eml.find("MIME-Version") + 12));
    }
}

TEST_F(InternetSitesTest, MessageFileIsCreatedAnewForTheUserAloneAndNotThroughALink)
{
    const std::string victim = dir.file("victim.txt");
    qortest::writeFile(victim, "keep me");
    std::filesystem::create_symlink(victim, tempFile("usr.eml"));
    const std::string ini = dir.file("usr.ini");
    qortest::writeFile(ini, "[Tips]\r\nShowTips=1\r\n");
    ComposeEmlFromFile("", ini, "User - usr.ini");

    EXPECT_EQ("keep me", qortest::readFile(victim));
    EXPECT_FALSE(std::filesystem::is_symlink(tempFile("usr.eml")));
    struct stat st {};
    ASSERT_EQ(0, ::stat(tempFile("usr.eml").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    EXPECT_NE(std::string::npos, qortest::readFile(tempFile("usr.eml")).find("ShowTips=3d1\r\n"));
}

TEST_F(InternetSitesTest, MissingFilesFallBackToAMailSayingSo)
{
    const std::string missing = dir.file("gone.log");
    ComposeEmlFromFile("help@velnor.example.com", missing, "ignored");
    ComposeMailWithFileNote("", missing);
    const std::string expected =
        "&subject=SUPPORT%3A%20Unable%20to%20generate%20client%20data%20packet.&cc=&bcc=&body=Attachment%20%28" +
        QUrl::toPercentEncoding(QString::fromStdString(missing)).toStdString() + "%29%20does%20not%20exist.";
    ASSERT_EQ(2u, opened.size());
    EXPECT_EQ("mailto:?to=help@velnor.example.com" + expected, opened[0]);
    EXPECT_EQ("mailto:?to=" + expected, opened[1]);
    EXPECT_FALSE(std::filesystem::exists(tempFile("gone.eml")));
}

TEST_F(InternetSitesTest, FileNoteNamesTheSizeInThousands)
{
    const std::string file = dir.file("big.log");
    qortest::writeFile(file, std::string(1234567, 'x'));
    EXPECT_EQ(1234567, SharedFileSize(file));
    EXPECT_EQ(-1, SharedFileSize(dir.file("none")));
    EXPECT_EQ("SUPPORT: Client Data Packet (0 Bytes)", ClientDataPacketSubject(0));
    ComposeMailWithFileNote("", file);
    ASSERT_EQ(1u, opened.size());
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(opened[0]));
    const std::string query = url.query(QUrl::FullyDecoded).toStdString();
    EXPECT_NE(std::string::npos, query.find("subject=SUPPORT: Client Data Packet (1,234,567 Bytes)&")) << query;
    EXPECT_NE(std::string::npos,
              query.find("body=Attach (" + file +
                         ") to this message using the Insert Menu (Outlook) or the File Menu (Netscape)."))
        << query;
}

// A recording fake xdg-email first on PATH.
class MailHandOffTest : public InternetSitesTest {
protected:
    std::string recorded() const { return mailer.recorded(); }

    qortest::FakeProgram mailer{"xdg-email"};
};

TEST_F(MailHandOffTest, ComposeWindowGetsSubjectBodyEachAttachmentAndTheRecipient)
{
    QWidget window;
    window.show();
    const qor::StringList values{"to=treasurer@town.example",
                                 "subject=SUPPORT: Client Data Packet (12 Bytes)",
                                 "body=Attached (/var/log/cr.log; rm -rf ~) to this message.",
                                 "attachment0=/var/log/cr.log",
                                 "attachment1=/home/clerk/my files/cr.ini",
                                 "attachment3=/not/counted/after/a/gap"};
    EXPECT_TRUE(SendMailByMapi(&window, values, true));
    EXPECT_EQ(
        "--utf8\n--subject\nSUPPORT: Client Data Packet (12 Bytes)\n--body\n"
        "Attached (/var/log/cr.log; rm -rf ~) to this message.\n"
        "--attach\n/var/log/cr.log\n--attach\n/home/clerk/my files/cr.ini\ntreasurer@town.example\n",
        recorded());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(presenter.Messages.empty());

    // Empty values are absent: no subject, no recipient.
    EXPECT_TRUE(
        SendMailByMapi(nullptr, qor::StringList{"to=", "body=Attached (x) to this message.", "attachment0=x"}, false));
    EXPECT_EQ("--utf8\n--body\nAttached (x) to this message.\n--attach\nx\n", recorded());

    // A line break held as a character's marker reaches neither the subject
    // nor the recipient; the body keeps it.
    const std::string lf = std::string(1, '\x1A') + "00000A";
    EXPECT_TRUE(SendMailByMapi(
        nullptr, qor::StringList{"to=a@b.c" + lf + "Bcc: x@y.z", "subject=Packet" + lf + "X-A: y", "body=b" + lf + "c"},
        false));
    EXPECT_EQ("--utf8\n--subject\nPacket X-A: y\n--body\nb\nc\na@b.c Bcc: x@y.z\n", recorded());
}

// The copies reach the compose window as xdg-email's --cc and --bcc; a
// blank one is absent (xdg-email refuses an option without a value), and a
// line break, raw or as a character's marker, is a blank.
TEST_F(MailHandOffTest, ComposeWindowGetsTheCopies)
{
    const std::string lf = std::string(1, '\x1A') + "00000A";
    const struct {
        const char* name;
        qor::StringList values;
        const char* arguments;
    } cases[] = {
        {"copy and blind copy",
         {"to=mayor@town.example", "cc=treasurer@town.example, deputy@town.example", "bcc=clerk@town.example",
          "subject=Receipts", "attachment0=/tmp/r.pdf"},
         "--utf8\n--cc\ntreasurer@town.example, deputy@town.example\n--bcc\nclerk@town.example\n--subject\n"
         "Receipts\n--attach\n/tmp/r.pdf\nmayor@town.example\n"},
        {"blind copy alone", {"bcc=clerk@town.example", "body=b"}, "--utf8\n--bcc\nclerk@town.example\n--body\nb\n"},
        {"blank copies", {"cc=  ", "bcc= ", "body=b"}, "--utf8\n--body\nb\n"},
        {"line breaks",
         {"cc=a@b.c\rX-A: y", "bcc=d@e.f" + lf + "Bcc: z@y.x", "body=b"},
         "--utf8\n--cc\na@b.c X-A: y\n--bcc\nd@e.f Bcc: z@y.x\n--body\nb\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SendMailByMapi(nullptr, c.values, false));
        EXPECT_EQ(c.arguments, recorded());
    }
}

TEST_F(MailHandOffTest, FailureAnswersFalseAndTellsOnlyWhenAsked)
{
    qortest::ScopedEnv exitCode{"QORTEST_FAKE_EXIT", "3"};
    const qor::StringList values{"body=b"};
    EXPECT_FALSE(SendMailByMapi(nullptr, values, false));
    EXPECT_TRUE(presenter.Messages.empty());
    presenter.QueueAnswer(mrOk);
    EXPECT_FALSE(SendMailByMapi(nullptr, values, true));
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_EQ("Error while trying to send email", presenter.Messages[0].Text);
    EXPECT_EQ("Error", presenter.Messages[0].Caption);
    EXPECT_EQ(TMsgDlgType::mtError, presenter.Messages[0].Type);
    EXPECT_TRUE(presenter.Messages[0].Buttons == TMsgDlgButtons{TMsgDlgBtn::mbOK});
}

TEST_F(MailHandOffTest, MissingMailProgramAnswersFalse)
{
    qortest::TempDir empty;
    qortest::ScopedEnv onlyEmpty{"PATH", empty.path().string()};
    QWidget window;
    window.show();
    presenter.QueueAnswer(mrOk);
    EXPECT_FALSE(SendMailByMapi(&window, qor::StringList{"body=b"}, true));
    EXPECT_EQ(1u, presenter.Messages.size());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(mailer.ran());
}

// Help calls reach the desktop as the help file's address with the anchor
// of the topic or context number.
TEST_F(InternetSitesTest, HelpCallsMapToTheHelpFileAndItsAnchors)
{
    UnloadHtmlHelp();
    const std::string help = dir.file("cr.html");
    // Closing before any other call prepares nothing.
    EXPECT_EQ(0u, HtmlHelp(nullptr, help, HH_CLOSE_ALL));
    EXPECT_FALSE(HtmlHelpLoaded());

    qortest::writeFile(help, "<html><body><a name=\"1015\">Receipts</a></body></html>");
    const std::string url = QUrl::fromLocalFile(QString::fromStdString(help)).toEncoded().toStdString();
    const struct {
        std::string file;
        unsigned command;
        THtmlHelpData data;
        std::string address;  // empty: nothing opens, the answer is 0
    } cases[] = {
        {help, HH_DISPLAY_TOC, {}, url},
        {help, HH_DISPLAY_TOPIC, std::string("deposits"), url + "#deposits"},
        {help, HH_DISPLAY_TOPIC, {}, url},
        {help + "::bank-rec", HH_DISPLAY_TOPIC, {}, url + "#bank-rec"},
        {help + ">Popup", HH_HELP_CONTEXT, 1015LL, url + "#1015"},
        {help, HH_HELP_CONTEXT, {}, ""},
        {help, 0x0002, {}, ""},
        {dir.file("missing.html"), HH_DISPLAY_TOC, {}, ""},
        {help, HH_CLOSE_ALL, {}, ""},
    };
    for (const auto& c : cases) {
        opened.clear();
        const std::uintptr_t shown = HtmlHelp(nullptr, c.file, c.command, c.data);
        EXPECT_EQ(c.address.empty() ? 0u : 1u, shown) << c.file << " " << c.command;
        EXPECT_EQ(c.address.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.address}, opened)
            << c.file << " " << c.command;
    }
    EXPECT_TRUE(HtmlHelpLoaded());
    UnloadHtmlHelp();
}

TEST(HtmlHelpFile, IsTheProgramPathWithHtml)
{
    const std::string saved = qor::programFilePath();
    qor::setProgramFilePath("/opt/velnor/bin/cr");
    EXPECT_EQ("/opt/velnor/bin/cr.html", ProgramHelpFileName());
    qor::setProgramFilePath("/opt/velnor/bin/cr.v2");
    EXPECT_EQ("/opt/velnor/bin/cr.html", ProgramHelpFileName());
    qor::setProgramFilePath(saved);
}

}  // namespace
