// The letter editor: loads the letter beside a template, formats through its
// pop-up menu, and saves however it is closed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include "QorLetterFiles.h"
#include "QorReportLetterForm.h"
#include "QorScriptedDialogPresenter.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Types, formats and closes the letter editor as a user would, then reads the saved letter back
// from disk and checks text and formatting. Each test writes its own template into a temporary
// directory and queues a callback before RunReportLetterDialog, because the callback works on the
// form while that call has it open. What the callback did is then judged from the file through
// ReadLetterFile, not from the editor's own state.
void letterFormTrigger(TQorReportLetterForm& form, const char* action)
{
    auto* a = form.PopupMenu()->findChild<QAction*>(action);
    // ASSERT_NE returns from this helper alone, so a missing action records a failure and the
    // calling callback runs on.
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

TEST(ReportLetterFormTest, ClosingTheEditorAnyWaySavesTheLetterBesideTheTemplate)
{
    qortest::TempDir dir;
    qortest::writeFile(dir.file("Receipt.rtm"), "object ppReport: Report\r\nend\r\n");
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);

    // No letter yet: an empty editor; the close box still writes the file.
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TQorReportLetterForm&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Text for Letter");
        EXPECT_TRUE(form.Editor()->document()->isEmpty());
        form.show();
        QTest::keyClicks(form.Editor(), "Dear taxpayer,");
        // Bold is applied to the selection, so the typed text must be selected first.
        form.Editor()->selectAll();
        letterFormTrigger(form, "actBold");
        // Drops the selection; otherwise Return would replace the whole greeting.
        form.Editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(form.Editor(), Qt::Key_Return);
        // The new paragraph carries on in bold, so a second trigger switches it off before typing.
        letterFormTrigger(form, "actBold");
        letterFormTrigger(form, "actAlignCenter");
        QTest::keyClicks(form.Editor(), "Your permit is ready.");
        QTest::keyClick(form.Editor(), Qt::Key_Return);
        // Return also copies the centred alignment, which is undone before the list starts.
        letterFormTrigger(form, "actAlignLeft");
        letterFormTrigger(form, "actBullets");
        QTest::keyClicks(form.Editor(), "Bring this letter");
        form.resize(700, 500);
        QApplication::processEvents();
        // The OK button stays centred under the editor.
        const QWidget* ok = form.findChild<QPushButton*>("btnOK");
        // Whole-number division, as in an editor 680 wide at x 10 with a button 75 wide: 10 + 605
        // / 2 = 312.
        EXPECT_EQ(ok->x(), form.Editor()->x() + (form.Editor()->width() - ok->width()) / 2);
        EXPECT_GT(form.Editor()->width(), 600);
        qortest::saveScreenshot(form, "report_letter_form");
        form.reject();  // the window's close box
        EXPECT_EQ(form.result(), mrCancel);
    });
    RunReportLetterDialog(dir.file("Receipt.rtm"));
    ASSERT_EQ(presenter.Dialogs, std::vector<std::string>{"TQorReportLetterForm"});

    QTextDocument saved;
    ReadLetterFile(dir.file("Receipt.rtf"), saved);
    // Paragraphs are joined by line feeds, and the bullet is paragraph formatting, so it adds no
    // character.
    EXPECT_EQ(saved.toPlainText().toStdString(), "Dear taxpayer,\nYour permit is ready.\nBring this letter");
    const QTextBlock first = saved.begin();
    EXPECT_EQ(first.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(first.next().blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(first.next().begin().fragment().charFormat().fontWeight(), QFont::Normal);
    EXPECT_NE(first.next().next().textList(), nullptr);

    // The letter is loaded again with the caret at its end; OK saves too.
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TQorReportLetterForm&>(dialog);
        EXPECT_EQ(form.Editor()->toPlainText().toStdString(),
                  "Dear taxpayer,\nYour permit is ready.\nBring this letter");
        EXPECT_TRUE(form.Editor()->textCursor().atEnd());
        // textCursor returns a copy of the caret, but inserting through it still edits the
        // document, here at the end.
        form.Editor()->textCursor().insertText(" and your receipt.");
        QTest::mouseClick(form.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        EXPECT_EQ(form.result(), mrOk);
    });
    RunReportLetterDialog(dir.file("receipt.RTM"));  // found without case
    ReadLetterFile(dir.file("Receipt.rtf"), saved);
    EXPECT_NE(saved.toPlainText().toStdString().find("Bring this letter and your receipt."), std::string::npos);
    // On a case-sensitive file system, a letter named after the path as passed would have landed
    // here.
    EXPECT_FALSE(std::filesystem::exists(dir.file("receipt.rtf")));
}

// The editor writes the letter back however it is closed: opening and
// closing it leaves the text as it was, characters the letter's code page
// lacks included.
TEST(ReportLetterFormTest, OpeningAndClosingALetterLeavesItsTextAsItWas)
{
    qortest::TempDir dir;
    qortest::writeFile(dir.file("Notice.rtm"), "object ppReport: Report\r\nend\r\n");
    qortest::writeFile(dir.file("Notice.rtf"), "{\\rtf1 Dear \\u321?\\'f3d\\u378?, \\u937?0000e9 x}");
    const QString text = QString::fromUtf8("Dear \u0141\u00f3d\u017a, \u03a90000e9 x");
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // The second pass opens the file written by the first, so the editor's own output is read back
    // too.
    for (int opened = 1; opened <= 2; ++opened) {
        SCOPED_TRACE(opened);
        presenter.QueueDialog([&text](QDialog& dialog) {
            auto& form = dynamic_cast<TQorReportLetterForm&>(dialog);
            EXPECT_EQ(form.Editor()->toPlainText().toStdString(), text.toStdString());
            form.reject();
        });
        RunReportLetterDialog(dir.file("Notice.rtm"));
        QTextDocument saved;
        ReadLetterFile(dir.file("Notice.rtf"), saved);
        EXPECT_EQ(saved.toPlainText().toStdString(), text.toStdString());
    }
}

}  // namespace
