/*
 * Reads the log into a memo once, while the form is built, and connects the buttons and menu
 * actions to handlers that work on it. Mailing takes two steps: a button records which file is
 * meant in three public flags and opens a shared menu, then the chosen action asks MailFileName
 * for the path behind those flags. Printing goes through a second, hidden memo when only a
 * selection is wanted. Slots run inside a guard, so the handlers themselves may throw.
 */
#include "QorLogFrm.h"

#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorForms.h"
#include "QorInternetSites.h"
#include "QorText.h"
#include "StringList.h"
#include "VelnorIniFiles.h"
#include "ui_QorLogFrm.h"

namespace {

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing. An empty name and a folder also give false.
bool logFileExists(const std::string& fileName)
{
    std::error_code ec;
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, ec);
}

std::string logNameWithoutFolder(const std::string& fileName)
{
    return std::filesystem::path(fileName).filename().string();
}

// A null options object yields an empty path, which MailFileName then passes on to its callers.
std::string logOptionFileName(const TVelnorIniFile* file)
{
    return file ? file->FileName() : std::string();
}

// The log's lines as the memo shows them.
QString logFileText(const std::string& fileName)
{
    // Binary mode keeps the bytes as stored, so that splitting into lines is left to StringList.
    // Each line is converted from ANSI on its own and the lines are joined with a bare line feed.
    // A file that cannot be opened raises EInOutError, with the system's reason appended.
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw qor::EInOutError("Cannot open file \"" + fileName + "\". " + LastSystemErrorMessage());
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    qor::StringList lines;
    lines.setText(bytes);
    QStringList shown;
    for (const qor::StringList::Item& line : lines) shown << qor::ansiToQString(line.line);
    return shown.join(QLatin1Char('\n'));
}

}  // namespace

TQorLogForm::TQorLogForm(QWidget* parent)
    : TQORCustomForm(parent), ui_(new Ui::TQorLogForm), popupMenu_(new QMenu(this)), popupMenu1_(new QMenu(this))
{
    ui_->setupUi(this);
    resize(503, 341);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetButtonModalResult(ui_->CloseButton, mrOk);
    SetCancelButton(ui_->CloseButton);

    // A fixed-pitch face of 11 pixels on the button face, the selection
    // shown also while the memo has no focus.
    QFont courier = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    courier.setPixelSize(11);
    QPalette memoColours = ui_->LogMemo->palette();
    memoColours.setColor(QPalette::Base, memoColours.color(QPalette::Button));
    // Copies the active selection colours into the inactive group, which is what keeps the
    // selection visible without focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        memoColours.setColor(QPalette::Inactive, role, memoColours.color(QPalette::Active, role));
    for (QPlainTextEdit* memo : {ui_->LogMemo, ui_->LogMemo2}) {
        memo->setFont(courier);
        memo->setPalette(memoColours);
    }
    // Stays hidden for the form's whole life in this code: PrintButtonClick uses it as a buffer
    // for a selection to be printed.
    ui_->LogMemo2->hide();

    popupMenu_->setObjectName(QStringLiteral("PopupMenu"));
    popupMenu_->addAction(ui_->IncludeFileinEmail1);
    popupMenu_->addAction(ui_->AttachFiletoEmail1);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    popupMenu1_->addAction(ui_->CopySelectedtoClipboard1);
    popupMenu1_->addAction(ui_->CopyAlltoClipboard1);

    // Turns a handler's member pointer into a slot that runs it through qor::CallGuarded. The
    // pointer is captured by value, because the returned closure lives on in the connection after
    // this helper has gone out of scope.
    const auto guarded = [this](void (TQorLogForm::*handler)()) {
        return [this, handler] { qor::CallGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(ui_->EmptyButton, &QPushButton::clicked, this, guarded(&TQorLogForm::EmptyButtonClick));
    connect(ui_->PrintButton, &QPushButton::clicked, this, guarded(&TQorLogForm::PrintButtonClick));
    connect(ui_->MailButton, &QPushButton::clicked, this, guarded(&TQorLogForm::MailButtonClick));
    connect(ui_->AppIniButton, &QPushButton::clicked, this, guarded(&TQorLogForm::AppIniButtonClick));
    connect(ui_->UserIniButton, &QPushButton::clicked, this, guarded(&TQorLogForm::UserIniButtonClick));
    connect(ui_->IncludeFileinEmail1, &QAction::triggered, this, guarded(&TQorLogForm::IncludeFileinEmail1Click));
    connect(ui_->AttachFiletoEmail1, &QAction::triggered, this, guarded(&TQorLogForm::AttachFiletoEmail1Click));
    connect(ui_->CopySelectedtoClipboard1, &QAction::triggered, this,
            guarded(&TQorLogForm::CopySelectedtoClipboard1Click));
    connect(ui_->CopyAlltoClipboard1, &QAction::triggered, this, guarded(&TQorLogForm::CopyAlltoClipboard1Click));
    connect(popupMenu1_, &QMenu::aboutToShow, this, guarded(&TQorLogForm::PopupMenu1Popup));
    // For a scroll area the requested position is in viewport coordinates, so it must be mapped
    // through the viewport and not through the memo itself.
    connect(ui_->LogMemo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenu1_->popup(ui_->LogMemo->viewport()->mapToGlobal(at)); });

    const std::string log = LogFileName();
    if (logFileExists(log)) {
        ui_->LogMemo->setPlainText(logFileText(log));
        // Setting the cursor at the end scrolls the memo there, so the form opens on the last
        // lines of the log.
        QTextCursor end = ui_->LogMemo->textCursor();
        end.movePosition(QTextCursor::End);
        ui_->LogMemo->setTextCursor(end);
    }
    ui_->LogMemo->setFocus();
}

TQorLogForm::~TQorLogForm() = default;

// The application flag is tested first, then the user flag; with neither set the log is meant, so
// MailLogFile itself is not consulted. The path may be empty when the options object is null.
std::string TQorLogForm::MailFileName() const
{
    if (MailAppIni) return logOptionFileName(AppOptions());
    if (MailUserIni) return logOptionFileName(UserOptions());
    return LogFileName();
}

void TQorLogForm::EmptyButtonClick()
{
    ui_->LogMemo->clear();
    if (logFileExists(LogFileName())) DeleteLogFile();
}

void TQorLogForm::PrintButtonClick()
{
    THourglassScope hourglass;
    // A selection's line breaks come as U+2029: a selection of empty lines
    // is blank too.
    QString selected = ui_->LogMemo->textCursor().selectedText();
    // Selecting two line breaks, for example, gives two U+2029 characters; they become line feeds,
    // trim to nothing, and the whole log is printed instead.
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (!qor::Trimmed(qor::qStringToAnsi(selected)).empty()) {
        ui_->LogMemo2->setPlainText(selected);
        printMemo(*ui_->LogMemo2);
    } else {
        printMemo(*ui_->LogMemo);
    }
}

void TQorLogForm::printMemo(QPlainTextEdit& memo)
{
    QPrinter printer;
    printer.setDocName(windowTitle().trimmed());
    // Runs after the document name is set and before printing starts, so the callback can still
    // override the name or redirect the output.
    if (PreparePrinter) PreparePrinter(printer);
    memo.print(&printer);
}

// The flags are set before the menu opens because popup() returns at once and the chosen action
// reads them later. With a null or hidden button the flags still change, but no menu appears.
void TQorLogForm::chooseMailFile(bool log, bool appIni, bool userIni, QWidget* button)
{
    MailLogFile = log;
    MailAppIni = appIni;
    MailUserIni = userIni;
    if (button && button->isVisible()) popupMenu_->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TQorLogForm::MailButtonClick()
{
    chooseMailFile(true, false, false, ui_->MailButton);
}

void TQorLogForm::AppIniButtonClick()
{
    chooseMailFile(false, true, false, ui_->AppIniButton);
}

void TQorLogForm::UserIniButtonClick()
{
    chooseMailFile(false, false, true, ui_->UserIniButton);
}

// With the application options in "suite.ini" the third argument becomes "Application -
// suite.ini"; for the log it stays empty.
void TQorLogForm::IncludeFileinEmail1Click()
{
    const std::string file = MailFileName();
    if (MailAppIni)
        ComposeEmlFromFile("", file, "Application - " + logNameWithoutFolder(file));
    else if (MailUserIni)
        ComposeEmlFromFile("", file, "User - " + logNameWithoutFolder(file));
    else
        ComposeEmlFromFile("", file, "");
}

// Fills name=value lines for the mail program. A negative size leaves the subject empty. If
// SendMailByMapi returns false, a message with a note about the file is composed instead.
void TQorLogForm::AttachFiletoEmail1Click()
{
    const std::string file = MailFileName();
    const int64_t size = SharedFileSize(file);
    qor::StringList values;
    values.add("to=");
    values.add("subject=" + (size >= 0 ? ClientDataPacketSubject(size) : std::string()));
    values.add(qor::formatText("body=Attached (%s) to this message.", {file}));
    values.add("attachment0=" + file);
    if (!SendMailByMapi(window(), values, false)) ComposeMailWithFileNote("", file);
}

// Runs each time the menu is about to show, so the copy command follows the current selection.
void TQorLogForm::PopupMenu1Popup()
{
    ui_->CopySelectedtoClipboard1->setEnabled(ui_->LogMemo->textCursor().hasSelection());
    ui_->CopyAlltoClipboard1->setEnabled(true);
}

void TQorLogForm::CopySelectedtoClipboard1Click()
{
    ui_->LogMemo->copy();
}

// Everything stays selected afterwards and the user's own selection is lost, so a following print
// takes the selection path with the full text.
void TQorLogForm::CopyAlltoClipboard1Click()
{
    ui_->LogMemo->selectAll();
    ui_->LogMemo->copy();
}

void ShowLogDialog()
{
    RunModalForm<TQorLogForm>();
}
