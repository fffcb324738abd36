// The help menu's windows: the about box, the tip of the day and the log
// viewer, shown through the scripted presenter and driven headless.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <filesystem>

#include "FakeProgram.h"
#include "QorAboutFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBuildInfo.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorDesktop.h"
#include "QorFileUtils.h"
#include "QorFormRegistry.h"
#include "QorLogFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "QorTipOfTheDayFrm.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

// Looks up a control by object name and type anywhere below the form. A missing control throws
// with its name, so a renamed or retyped control ends the test with a message instead of a null
// dereference, and callers can use the reference without a check.
template <class W>
W& helpWindowChild(QObject& form, const char* name)
{
    W* child = form.findChild<W*>(QString::fromLatin1(name));
    if (!child) throw std::runtime_error(std::string("no control ") + name);
    return *child;
}

// Records what reaches the desktop; the option files, the log and the
// temporary folder are the test's own.
class HelpWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The opener captures the fixture and stands in the way of a real browser or mail program.
        // It stores the percent-encoded form of the address, which is why later checks look for
        // text such as "%3A%20" and not for a colon and a blank.
        SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url.toEncoded().toStdString());
            return openerAnswer;
        });
        // The names cr.ini, usr.ini and cr.log matter beyond this setup: the mail test expects
        // them in the subject lines and derives the names of the message files from them.
        OpenAppOptions(dir.file("cr.ini"));
        OpenUserOptions(dir.file("usr.ini"));
        SetLogFileName(dir.file("cr.log"));
    }
    void TearDown() override
    {
        // The opener holds a pointer to this fixture, so it is taken out before the fixture goes.
        // The option files are closed here too, while their folder still exists, because members
        // are destroyed after TearDown.
        SetUrlOpener({});
        CloseAppOptions();
        CloseUserOptions();
    }

    // The order of these members counts. The environment variable is set from the path of tmp, so
    // tmp comes first, and the scope refers to the presenter above it; destruction runs the other
    // way round.
    qortest::TempDir dir;
    qortest::TempDir tmp;
    qortest::ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
    // Addresses in the order they were opened.
    std::vector<std::string> opened;
    // What the opener reports back to the program; false plays a desktop that could not open the
    // address.
    bool openerAnswer = true;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
};

// --- About box ------------------------------------------------------------

TEST_F(HelpWindowsTest, AboutBoxShowsTheBuildsValuesAndOpensItsAddresses)
{
    TQorAboutForm form;
    EXPECT_EQ("About " + QGuiApplication::applicationDisplayName(), form.windowTitle());
    EXPECT_EQ(QSize(443, 286), form.size());
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"AppProductNameLabel", QOR_PRODUCT_NAME},
        {"AppBuildLabel", "Build " + BuildNumberOf(ProgramFileName(), '.', 4)},
        {"AppLegalCopyrightLabel", qor::ansiToQString(QOR_LEGAL_COPYRIGHT).toStdString()},
        {"CompanyNameLabel", QOR_COMPANY_NAME},
        {"CompanyAddressLabel", QOR_COMPANY_ADDRESS},
        {"CompanyCityStateZipLabel", QOR_COMPANY_CITY_STATE_ZIP},
        {"CompanyPhoneLabel", QOR_COMPANY_PHONE},
        {"CompanyFaxLabel", QOR_COMPANY_FAX},
        {"CompanyMailtoLabel", QOR_COMPANY_MAILTO},
        {"CompanyWebSiteLabel", QOR_COMPANY_WEBSITE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, helpWindowChild<QLabel>(form, c.label).text().toStdString()) << c.label;
    // The table above took the number from the program file; this compares the same label with the
    // version compiled into the test, so the two sources must agree on all four parts.
    EXPECT_EQ("Build " QOR_VERSION_STRING, helpWindowChild<QLabel>(form, "AppBuildLabel").text().toStdString());
    EXPECT_FALSE(helpWindowChild<QLabel>(form, "AppImageBox").pixmap().isNull());
    // Nothing stands for the Windows resource meter or system information.
    EXPECT_EQ(nullptr, form.findChild<QWidget*>(QStringLiteral("UserResourceLabel")));
    EXPECT_EQ(nullptr, form.findChild<QWidget*>(QStringLiteral("Systeminfobutton")));

    form.show();
    qortest::saveScreenshot(form, "about_box");
    QTest::mouseClick(&helpWindowChild<QLabel>(form, "CompanyMailtoLabel"), Qt::LeftButton);
    QTest::mouseClick(&helpWindowChild<QLabel>(form, "CompanyWebSiteLabel"), Qt::LeftButton);
    // The addresses must arrive unchanged and in click order: the text of the label is itself what
    // is opened.
    EXPECT_EQ((std::vector<std::string>{QOR_COMPANY_MAILTO, QOR_COMPANY_WEBSITE}), opened);

    // A browser that does not start reaches the user; the cursor comes back.
    openerAnswer = false;
    qor::TScopedRecordingExceptionHandler handler;
    QTest::mouseClick(&helpWindowChild<QLabel>(form, "CompanyWebSiteLabel"), Qt::LeftButton);
    ASSERT_EQ(1u, handler.Messages.size());
    // A position of 0 means that the message starts with this sentence; what follows the carriage
    // return is left open.
    EXPECT_EQ(0u, handler.Messages[0].find("Unable to start your web browser. \r")) << handler.Messages[0];
    EXPECT_EQ(0, CursorStackDepth());
}

TEST_F(HelpWindowsTest, AboutBoxOpensThroughThePresenterAndTheRegistry)
{
    // The answer is queued first because OpenAboutBox shows the dialog through the presenter,
    // which runs the queued function during that call.
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "CloseCommand"); });
    OpenAboutBox();
    EXPECT_EQ((std::vector<std::string>{"TQorAboutForm"}), presenter.Dialogs);
    EXPECT_EQ(0, presenter.Unanswered);

    RegisterAboutFormClass();
    // The form is created without a parent, so the pointer owns it. The cast proves that the
    // registry made the right class and not just some widget.
    std::unique_ptr<QWidget> made(CreateFormByName("TQorAboutForm"));
    EXPECT_NE(nullptr, dynamic_cast<TQorAboutForm*>(made.get()));
    // The registration would outlast this test, so it is undone, and the lookup by name must then
    // find nothing.
    UnregisterAboutFormClass();
    EXPECT_EQ(nullptr, FindFormClass("TQorAboutForm"));
}

// --- Tip of the day -------------------------------------------------------

TEST_F(HelpWindowsTest, TipAfterTheLastOneIsTheFirstAndClosingRemembersIt)
{
    // Three ways to write a tip: with "text:" and blanks, both of which are dropped from what is
    // shown; with no prefix; and with "file:".
    AppOptions()->WriteString("Tips", "1", "text:   Post deposits before closing the day.");
    AppOptions()->WriteString("Tips", "2", "Press F1 for help on any window.");
    AppOptions()->WriteString("Tips", "3", "file:tips3.txt");
    // The last tip shown is number 3 of 3, so the next number would be 4, which does not exist,
    // and the dialog has to start again at 1.
    UserOptions()->WriteInteger("Tips", "LastTip", 3);

    // Copied out of the dialog while it is open, since the queued function is the place where its
    // controls can be reached.
    std::string shown;
    bool startupBox = false;
    presenter.QueueDialog([&](QDialog& d) {
        shown = helpWindowChild<QLabel>(d, "TipTextLabel").text().toStdString();
        startupBox = helpWindowChild<QCheckBox>(d, "TipCheckBox").isChecked();
        d.show();
        qortest::saveScreenshot(d, "tip_of_the_day");
        helpWindowChild<QCheckBox>(d, "TipCheckBox").setChecked(false);
        TQorScriptedDialogPresenter::ClickButton(d, "TipCloseButton");
    });
    ShowTipOfTheDayDialog();
    EXPECT_EQ("Post deposits before closing the day.", shown);
    EXPECT_TRUE(startupBox);
    // Closing stored the number of the tip that was shown: 3 wrapped to 1, and 1 is written back.
    // The cleared check box went to ShowTips in the same way.
    EXPECT_EQ(1, UserOptions()->ReadInteger("Tips", "LastTip", 0));
    EXPECT_FALSE(UserOptions()->ReadBool("Tips", "ShowTips", true));
    EXPECT_FALSE(TipsAtStartup());

    // The next opening goes on from there; Next walks on.
    TQorTipOfTheDayForm form;
    EXPECT_EQ("Tip of the day", form.windowTitle());
    // The stored number is 1, so this form opens on 2, and one click on Next takes it to 3.
    EXPECT_EQ(2, form.TipNumber);
    EXPECT_FALSE(helpWindowChild<QCheckBox>(form, "TipCheckBox").isChecked());
    QTest::mouseClick(&helpWindowChild<QPushButton>(form, "TipNextButton"), Qt::LeftButton);
    EXPECT_EQ(3, form.TipNumber);
    EXPECT_EQ("tips3.txt", helpWindowChild<QLabel>(form, "TipTextLabel").text().toStdString());
}

// --- Log viewer -----------------------------------------------------------

// Lines of a log as the program writes them (CR LF before and after each).
std::string helpWindowsLogText(int entries)
{
    // Entry 1 becomes day 1 + 1 = 2, minute 10 + 1 = 11, receipt 1001, batch 1 / 25 = 0. The
    // remainders keep days within 1 to 28 and minutes within 10 to 59, so minutes have two digits
    // without padding.
    std::string text;
    for (int i = 1; i <= entries; ++i)
        text += "\r\n12/" + std::to_string(1 + i % 28) + "/2026,9:" + std::to_string(10 + i % 50) + ":00 AM,Receipt " +
                std::to_string(1000 + i) + " posted to batch " + std::to_string(i / 25) + "\r\n";
    return text;
}

std::string helpWindowsPdfText(const std::string& pdf)
{
    QProcess tool;
    // The "-" makes pdftotext write to its standard output. If the tool does not start or runs
    // past 30 seconds, the result is whatever was read by then, possibly an empty string, and the
    // searches for expected words fail.
    tool.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
    tool.waitForFinished(30000);
    return tool.readAllStandardOutput().toStdString();
}

TEST_F(HelpWindowsTest, LogViewerShowsTheLogAndEmptyDeletesIt)
{
    qortest::writeFile(dir.file("cr.log"), helpWindowsLogText(300));
    TQorLogForm form;
    auto& memo = helpWindowChild<QPlainTextEdit>(form, "LogMemo");
    EXPECT_EQ("Log", form.windowTitle());
    EXPECT_TRUE(memo.isReadOnly());
    // 300 entries give 300 empty lines and 300 texts. The line break that ends the file must not
    // add a block, or the count would be 601.
    EXPECT_EQ(600, memo.blockCount());  // an empty line before each entry
    EXPECT_EQ("", memo.document()->findBlockByNumber(0).text());
    EXPECT_EQ("12/2/2026,9:11:00 AM,Receipt 1001 posted to batch 0", memo.document()->findBlockByNumber(1).text());
    EXPECT_FALSE(memo.textCursor().hasSelection());
    EXPECT_TRUE(memo.textCursor().atEnd());
    // A new viewer has the log chosen as the file to mail; the mail test below changes that choice
    // through the buttons.
    EXPECT_TRUE(form.MailLogFile && !form.MailAppIni && !form.MailUserIni);

    // A few hundred lines with a selection, as a clerk sees it.
    form.show();
    // Entry i sits in block 2i - 1, so even blocks are empty: the selection starts on the blank
    // line before entry 21.
    QTextCursor pick(memo.document()->findBlockByNumber(40));
    pick.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
    pick.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo.setTextCursor(pick);
    memo.centerCursor();
    qortest::saveScreenshot(form, "log_viewer");

    // One click does two things that are checked apart: the memo is cleared, and the log file
    // itself is removed from the disk.
    QTest::mouseClick(&helpWindowChild<QPushButton>(form, "EmptyButton"), Qt::LeftButton);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("cr.log")));
    // Without a log the viewer opens empty and Empty only clears.
    TQorLogForm again;
    EXPECT_TRUE(helpWindowChild<QPlainTextEdit>(again, "LogMemo").toPlainText().isEmpty());
    EXPECT_NO_THROW(again.EmptyButtonClick());
}

TEST_F(HelpWindowsTest, LogViewerCopyCommandsFollowTheSelection)
{
    // Gives four blocks: an empty one, "first entry", an empty one and "second entry". The block
    // numbers and the copied text below rest on this.
    qortest::writeFile(dir.file("cr.log"), "\r\nfirst entry\r\n\r\nsecond entry\r\n");
    TQorLogForm form;
    auto& memo = helpWindowChild<QPlainTextEdit>(form, "LogMemo");
    QAction& selectedAction = helpWindowChild<QAction>(form, "CopySelectedtoClipboard1");
    QAction& allAction = helpWindowChild<QAction>(form, "CopyAlltoClipboard1");
    EXPECT_EQ((QList<QAction*>{&selectedAction, &allAction}), form.PopupMenu1()->actions());

    // The enabled states are worked out when the menu pops up. The test calls that step itself,
    // and again after each change of the selection, because triggering a disabled action does
    // nothing.
    form.PopupMenu1Popup();
    EXPECT_FALSE(selectedAction.isEnabled());
    EXPECT_TRUE(allAction.isEnabled());

    QTextCursor pick(memo.document()->findBlockByNumber(1));
    pick.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo.setTextCursor(pick);
    form.PopupMenu1Popup();
    EXPECT_TRUE(selectedAction.isEnabled());
    selectedAction.trigger();
    EXPECT_EQ("first entry", QGuiApplication::clipboard()->text().toStdString());
    allAction.trigger();
    // Copying everything keeps the empty first line and joins the blocks with a single line feed,
    // with no break at the end.
    EXPECT_EQ("\nfirst entry\n\nsecond entry", QGuiApplication::clipboard()->text().toStdString());
}

TEST_F(HelpWindowsTest, LogViewerPrintsTheSelectionOrWithABlankOneTheWholeLog)
{
    qortest::writeFile(dir.file("cr.log"), "\r\nAlpha entry\r\n\r\nBravo entry\r\n\r\nCharlie entry\r\n");
    TQorLogForm form;
    auto& memo = helpWindowChild<QPlainTextEdit>(form, "LogMemo");
    std::string pdf;
    std::string jobName;
    // Called by the form with its printer before printing. It sends the job to a PDF file, and
    // since it captures pdf by reference, the path has to be set before each click on Print.
    form.PreparePrinter = [&](QPrinter& printer) {
        jobName = printer.docName().toStdString();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
    };

    // Blanks only (an empty line, the break after it and two blanks): the
    // whole log.
    memo.setPlainText(memo.toPlainText().replace("Bravo", "  Bravo"));
    // Blocks 0 to 5 are empty, Alpha, empty, Bravo with two leading blanks, empty, Charlie. The
    // selection runs from the empty block 2 into the blanks of block 3.
    QTextCursor blank(memo.document()->findBlockByNumber(2));
    blank.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    blank.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 2);
    // Qt marks a break inside selected text with the paragraph separator, not a line feed. The
    // assertion makes sure the selection is not empty but holds blank characters alone, which is
    // the case under test.
    ASSERT_EQ(QString(QChar::ParagraphSeparator) + "  ", blank.selectedText());
    memo.setTextCursor(blank);
    pdf = dir.file("blank.pdf");
    form.PrintButtonClick();
    std::string text = helpWindowsPdfText(pdf);
    EXPECT_NE(std::string::npos, text.find("Alpha entry")) << text;
    EXPECT_NE(std::string::npos, text.find("Charlie entry")) << text;
    EXPECT_EQ("Log", jobName);

    // Block 3 alone is selected now, so Bravo must be printed and Alpha, which the whole log would
    // bring, must not.
    QTextCursor pick(memo.document()->findBlockByNumber(3));
    pick.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo.setTextCursor(pick);
    pdf = dir.file("selection.pdf");
    form.PrintButtonClick();
    text = helpWindowsPdfText(pdf);
    EXPECT_NE(std::string::npos, text.find("Bravo entry")) << text;
    EXPECT_EQ(std::string::npos, text.find("Alpha")) << text;
    EXPECT_EQ(0, CursorStackDepth());
}

TEST_F(HelpWindowsTest, LogViewerIncludesTheChosenFileInAMessage)
{
    qortest::writeFile(dir.file("cr.log"), "\r\nlog entry\r\n");
    AppOptions()->WriteString("Paths", "Reports", "/srv/velnor/reports");
    UserOptions()->WriteString("Tips", "LastTip", "2");
    TQorLogForm form;
    // The messages are written to the temporary folder under the base name of the mailed file.
    // Both cr.ini and cr.log therefore lead to cr.eml, and the last message below replaces the
    // first.
    const std::string eml[] = {tmp.file("cr.eml"), tmp.file("usr.eml")};
    const auto header = [](const std::string& file) { return qortest::readFile(file).substr(0, 60); };

    form.AppIniButtonClick();
    EXPECT_TRUE(form.MailAppIni && !form.MailLogFile && !form.MailUserIni);
    form.IncludeFileinEmail1Click();
    EXPECT_EQ(0u, header(eml[0]).find("Subject: Application - cr.ini\r\n")) << header(eml[0]);
    // The body is encoded as quoted-printable, where the equals sign of "Reports=/srv" is written
    // as "=3d".
    EXPECT_NE(std::string::npos, qortest::readFile(eml[0]).find("Reports=3d/srv/velnor/reports\r\n"));

    form.UserIniButtonClick();
    form.IncludeFileinEmail1Click();
    EXPECT_EQ(0u, header(eml[1]).find("Subject: User - usr.ini\r\n")) << header(eml[1]);

    form.MailButtonClick();
    form.IncludeFileinEmail1Click();
    EXPECT_EQ(0u, header(eml[0]).find("Subject: cr.log\r\n")) << header(eml[0]);
    // Three messages were made, and each was handed to the desktop through the opener.
    EXPECT_EQ(3u, opened.size());
}

TEST_F(HelpWindowsTest, LogViewerAttachesTheFileOrFallsBackToANote)
{
    // Takes the place of the mail program and records its arguments, one to a line, so the
    // expected texts below are the whole command line in order.
    qortest::FakeProgram mailer("xdg-email");
    // The size is chosen to show the thousands separator: 2048 bytes appear as "2,048 Bytes" in
    // the subject.
    qortest::writeFile(dir.file("cr.log"), std::string(2048, 'x'));
    TQorLogForm form;
    form.AttachFiletoEmail1Click();
    const std::string log = dir.file("cr.log");
    EXPECT_EQ("--utf8\n--subject\nSUPPORT: Client Data Packet (2,048 Bytes)\n--body\nAttached (" + log +
                  ") to this message.\n--attach\n" + log + "\n",
              mailer.recorded());
    // The mail program reported success, so the fallback through the opener must not have run.
    EXPECT_TRUE(opened.empty());

    // A missing file still goes to the mail program: no subject, the body
    // naming the path. When that fails, a note says the file is missing.
    std::filesystem::remove(log);
    // Makes the mail program end with exit code 1, which the viewer takes as a failure and answers
    // with the note.
    qortest::ScopedEnv failing{"QORTEST_FAKE_EXIT", "1"};
    form.AttachFiletoEmail1Click();
    EXPECT_EQ("--utf8\n--body\nAttached (" + log + ") to this message.\n--attach\n" + log + "\n", mailer.recorded());
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(std::string::npos, opened[0].find("subject=SUPPORT%3A%20Unable%20to%20generate")) << opened[0];
    EXPECT_TRUE(presenter.Messages.empty());
}

TEST_F(HelpWindowsTest, LogViewerOpensThroughThePresenter)
{
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "CloseButton"); });
    ShowLogDialog();
    EXPECT_EQ((std::vector<std::string>{"TQorLogForm"}), presenter.Dialogs);
    EXPECT_EQ(0, presenter.Unanswered);
}

}  // namespace
