#include "QorDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "QorDebug.h"
#include "QorFileUtils.h"
#include "QorForms.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "StringList.h"
#include "VelnorIniFiles.h"

namespace {

constexpr TMsgDlgBtn kAllButtons[] = {TMsgDlgBtn::mbYes,      TMsgDlgBtn::mbNo,    TMsgDlgBtn::mbOK,
                                      TMsgDlgBtn::mbCancel,   TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry,
                                      TMsgDlgBtn::mbIgnore,   TMsgDlgBtn::mbAll,   TMsgDlgBtn::mbNoToAll,
                                      TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbHelp};

IQorDialogPresenter*& installedPresenter()
{
    static IQorDialogPresenter* presenter = nullptr;
    return presenter;
}

const char* kDoYouWishToProceed = "Do you wish to proceed?";

// The top-level main window of the program, when there is one.
QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && !w->isHidden()) return w;
    return nullptr;
}

QRect screenGeometry()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Centres a top-level window on the main window, or on the screen.
void centreWindow(QWidget& window, bool onMainWindow)
{
    QWidget* main = onMainWindow ? mainWindow() : nullptr;
    const QRect area = main ? main->frameGeometry() : screenGeometry();
    const QSize size = window.size();
    window.move(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2);
}

// Dialog units of the font: a horizontal unit is a quarter of the average
// width of the 52 letters, a vertical unit an eighth of the font's height.
struct DialogUnits {
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics fm(font);
        const int letters =
            fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        baseX = (letters / 26 + 1) / 2;
        baseY = fm.height();
    }
    int x(int units) const { return units * baseX / 4; }
    int y(int units) const { return units * baseY / 8; }
    int baseX = 0;
    int baseY = 0;
};

// A dialog whose buttons close it with a modal result. Escape presses the
// cancel button (nothing without one); closing the window gives mrCancel.
class TModalResultDialog : public QDialog {
public:
    explicit TModalResultDialog(QWidget* parent = nullptr) : QDialog(parent) {}

    QPushButton* addResultButton(const QString& name, const QString& caption, int modalResult)
    {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        if (modalResult != mrNone)
            QObject::connect(button, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
        return button;
    }
    void setCancelButton(QPushButton* button) { cancel_ = button; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            if (cancel_) cancel_->click();
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (isVisible()) done(mrCancel);
        event->accept();
    }
    void reject() override { done(mrCancel); }

private:
    QPushButton* cancel_ = nullptr;
};

QLineEdit* addEdit(QDialog& dialog)
{
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setMaxLength(255);
    return edit;
}

QMessageBox::StandardButton standardButton(TMsgDlgBtn button)
{
    switch (button) {
        case TMsgDlgBtn::mbYes:
            return QMessageBox::Yes;
        case TMsgDlgBtn::mbNo:
            return QMessageBox::No;
        case TMsgDlgBtn::mbOK:
            return QMessageBox::Ok;
        case TMsgDlgBtn::mbCancel:
            return QMessageBox::Cancel;
        case TMsgDlgBtn::mbAbort:
            return QMessageBox::Abort;
        case TMsgDlgBtn::mbRetry:
            return QMessageBox::Retry;
        case TMsgDlgBtn::mbIgnore:
            return QMessageBox::Ignore;
        case TMsgDlgBtn::mbAll:
            return QMessageBox::NoButton;  // added as a button of its own
        case TMsgDlgBtn::mbNoToAll:
            return QMessageBox::NoToAll;
        case TMsgDlgBtn::mbYesToAll:
            return QMessageBox::YesToAll;
        case TMsgDlgBtn::mbHelp:
            return QMessageBox::Help;
    }
    return QMessageBox::NoButton;
}

// The label text for a rich-text label: the accelerator underlined.
QString richLabelText(std::string_view labelText)
{
    int accelerator = -1;
    const std::string shown = MsgDlgDisplayText(labelText, &accelerator);
    if (accelerator < 0) return qor::ansiToQString(shown);
    const auto part = [&](size_t from, size_t count) {
        return qor::ansiToQString(std::string_view(shown).substr(from, count)).toHtmlEscaped();
    };
    const auto at = static_cast<size_t>(accelerator);
    QString html =
        part(0, at) + QStringLiteral("<u>") + part(at, 1) + QStringLiteral("</u>") + part(at + 1, std::string::npos);
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

// Keeps the screen cursor at the default while a modal dialog is up, so
// that an hourglass shown by the caller does not cover the dialog.
class DefaultCursorWhileModal {
public:
    DefaultCursorWhileModal() : saved_(ScreenCursor()) { SetScreenCursor(crDefault); }
    ~DefaultCursorWhileModal() { SetScreenCursor(saved_); }
    DefaultCursorWhileModal(const DefaultCursorWhileModal&) = delete;
    DefaultCursorWhileModal& operator=(const DefaultCursorWhileModal&) = delete;

private:
    TCursor saved_;
};

}  // namespace

// --- Names and captions -------------------------------------------------

const char* MsgDlgButtonName(TMsgDlgBtn button)
{
    static const char* const names[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                        "Ignore", "All", "NoToAll", "YesToAll", "Help"};
    return names[static_cast<int>(button)];
}

int MsgDlgButtonResult(TMsgDlgBtn button)
{
    static const int results[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                  mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
    return results[static_cast<int>(button)];
}

std::string MsgDlgCaption(TMsgDlgType type)
{
    switch (type) {
        case TMsgDlgType::mtWarning:
            return "Warning";
        case TMsgDlgType::mtError:
            return "Error";
        case TMsgDlgType::mtInformation:
            return "Information";
        case TMsgDlgType::mtConfirmation:
            return "Confirm";
        case TMsgDlgType::mtCustom:
            break;
    }
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? ProgramBaseName() : qor::qStringToAnsi(name);
}

std::string MsgDlgDisplayText(std::string_view labelText, int* accelerator)
{
    std::string shown;
    shown.reserve(labelText.size());
    int key = -1;
    for (size_t i = 0; i < labelText.size(); ++i) {
        if (labelText[i] == '&' && i + 1 < labelText.size()) {
            ++i;
            if (labelText[i] != '&' && key < 0) key = static_cast<int>(shown.size());
        }
        shown += labelText[i];
    }
    if (accelerator) *accelerator = key;
    return shown;
}

namespace qor {

std::string qStringToAnsi(const QString& text)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        const auto* hit = std::find(std::begin(high), std::end(high), u);
        out += hit != std::end(high) ? static_cast<char>(0x80 + (hit - std::begin(high))) : '?';
    }
    return out;
}

}  // namespace qor

// --- Presenters ---------------------------------------------------------

IQorDialogPresenter& DialogPresenter()
{
    static TQorWidgetDialogPresenter widgets;
    IQorDialogPresenter* installed = installedPresenter();
    return installed ? *installed : widgets;
}

void SetDialogPresenter(IQorDialogPresenter* presenter)
{
    installedPresenter() = presenter;
}

TScopedDialogPresenter::TScopedDialogPresenter(IQorDialogPresenter& presenter) : saved_(installedPresenter())
{
    installedPresenter() = &presenter;
}

TScopedDialogPresenter::~TScopedDialogPresenter()
{
    installedPresenter() = saved_;
}

TMsgDlgAnswer TQorWidgetDialogPresenter::ShowMessage(const TMsgDlgRequest& request)
{
    QMessageBox box(mainWindow());
    switch (request.Type) {
        case TMsgDlgType::mtWarning:
            box.setIcon(QMessageBox::Warning);
            break;
        case TMsgDlgType::mtError:
            box.setIcon(QMessageBox::Critical);
            break;
        case TMsgDlgType::mtInformation:
            box.setIcon(QMessageBox::Information);
            break;
        case TMsgDlgType::mtConfirmation:
            box.setIcon(QMessageBox::Question);
            break;
        case TMsgDlgType::mtCustom:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    box.setWindowTitle(qor::ansiToQString(MsgDlgCaption(request.Type)));
    int accelerator = -1;
    const std::string shown = MsgDlgDisplayText(request.Text, &accelerator);
    if (accelerator < 0) {
        box.setTextFormat(Qt::PlainText);
        QString plain = qor::ansiToQString(shown);
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        box.setText(plain);
    } else {
        box.setTextFormat(Qt::RichText);
        box.setText(richLabelText(request.Text));
    }
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (TMsgDlgBtn b : kAllButtons) {
        if (!request.Buttons.contains(b)) continue;
        // Qt has no plain "All" button of its own.
        QAbstractButton* button = b == TMsgDlgBtn::mbAll
                                      ? box.addButton(QStringLiteral("&All"), QMessageBox::AcceptRole)
                                      : box.addButton(standardButton(b));
        button->setObjectName(QString::fromLatin1(MsgDlgButtonName(b)));
        results.emplace_back(button, MsgDlgButtonResult(b));
    }
    // The first of OK, Yes (else the first button) is the default, as the
    // program's dialogs have always had it.
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes}) {
        if (!request.Buttons.contains(b)) continue;
        box.setDefaultButton(standardButton(b));
        break;
    }
    QCheckBox* check = nullptr;
    if (request.DoNotShowAgainBox) {
        check = new QCheckBox(QString::fromLatin1(kDoNotShowAgainCaption));
        check->setObjectName(QStringLiteral("chkDoNotShowAgain"));
        box.setCheckBox(check);
    }
    box.adjustSize();
    if (request.Left >= 0 || request.Top >= 0) {
        const QPoint at = box.pos();
        box.move(request.Left >= 0 ? request.Left : at.x(), request.Top >= 0 ? request.Top : at.y());
    } else {
        centreWindow(box, true);
    }
    {
        DefaultCursorWhileModal cursor;
        box.exec();
    }
    TMsgDlgAnswer answer;
    answer.ModalResult = mrCancel;
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button) answer.ModalResult = result;
    answer.DoNotShowAgain = check && check->isChecked();
    return answer;
}

int TQorWidgetDialogPresenter::ExecModal(QDialog& dialog)
{
    DefaultCursorWhileModal cursor;
    return dialog.exec();
}

// --- Message dialogs ----------------------------------------------------

int ShowMsgDialog(std::string_view message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    return ShowMsgDialogAt(message, type, buttons, helpContext, -1, -1, {});
}

int ShowMsgDialogAt(std::string_view message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext, int left,
                    int top, std::string_view helpFile)
{
    TMsgDlgRequest request;
    request.Text = DoubleAmpersands(message);
    request.Type = type;
    request.Buttons = buttons;
    request.HelpContext = helpContext;
    request.HelpFile = std::string(helpFile);
    request.Left = left;
    request.Top = top;
    return DialogPresenter().ShowMessage(request).ModalResult;
}

std::string AskTextDialog(std::string_view caption, std::string_view prompt, TMsgDlgButtons buttons,
                          std::string_view centring)
{
    TModalResultDialog dialog(mainWindow());
    dialog.setObjectName(QStringLiteral("AskTextDialog"));
    dialog.setWindowTitle(qor::ansiToQString(caption));
    const DialogUnits du(dialog.font());
    const int margin = du.x(8);

    auto* label = new QLabel(&dialog);
    label->setObjectName(QStringLiteral("Message"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const QString promptText = qor::ansiToQString(prompt);
    label->setText(promptText);
    const QRect textRect = QFontMetrics(dialog.font())
                               .boundingRect(QRect(0, 0, screenGeometry().width() / 2, 0),
                                             Qt::TextWordWrap | Qt::TextExpandTabs, promptText);
    label->setGeometry(margin, du.y(8), textRect.width(), textRect.height());

    QLineEdit* edit = addEdit(dialog);
    const int editWidth = std::max(du.x(164), textRect.width());
    const int editTop = label->geometry().bottom() + 1 + du.y(4);
    edit->setGeometry(margin, editTop, editWidth, edit->sizeHint().height());

    std::vector<QPushButton*> row;
    QPushButton* defaultButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* byName[11] = {};
    for (TMsgDlgBtn b : kAllButtons) {
        if (!buttons.contains(b)) continue;
        const QString name = QString::fromLatin1(MsgDlgButtonName(b));
        QPushButton* button = dialog.addResultButton(name, name, MsgDlgButtonResult(b));
        byName[static_cast<int>(b)] = button;
        row.push_back(button);
    }
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbRetry})
        if (!defaultButton && byName[static_cast<int>(b)]) defaultButton = byName[static_cast<int>(b)];
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo})
        if (!cancelButton && byName[static_cast<int>(b)]) cancelButton = byName[static_cast<int>(b)];
    if (defaultButton) defaultButton->setDefault(true);
    dialog.setCancelButton(cancelButton);

    const int buttonWidth = du.x(50), buttonHeight = du.y(14), gap = du.x(4);
    const int rowWidth =
        row.empty() ? 0 : static_cast<int>(row.size()) * buttonWidth + (static_cast<int>(row.size()) - 1) * gap;
    const int contentWidth = std::max({rowWidth, textRect.width(), editWidth});
    const int clientWidth = contentWidth + 2 * margin;
    const int buttonTop = edit->geometry().bottom() + 1 + du.y(8);
    int x = (clientWidth - rowWidth) / 2;
    for (QPushButton* button : row) {
        button->setGeometry(x, buttonTop, buttonWidth, buttonHeight);
        x += buttonWidth + gap;
    }
    dialog.setFixedSize(clientWidth, buttonTop + buttonHeight + du.y(8));
    centreWindow(dialog, centring == "Y");
    edit->setFocus();

    const int result = DialogPresenter().ExecModal(dialog);
    if (result == mrOk || result == mrYes || result == mrAll || result == mrYesToAll)
        return qor::qStringToAnsi(edit->text());
    return {};
}

bool QueryText(std::string_view caption, std::string_view prompt, std::string& text)
{
    TModalResultDialog dialog(mainWindow());
    dialog.setObjectName(QStringLiteral("QueryTextDialog"));
    dialog.setWindowTitle(qor::ansiToQString(caption));
    const DialogUnits du(dialog.font());
    dialog.setFixedSize(du.x(180), du.y(63));

    auto* label = new QLabel(qor::ansiToQString(prompt), &dialog);
    label->setObjectName(QStringLiteral("Prompt"));
    label->setTextFormat(Qt::PlainText);
    label->move(du.x(8), du.y(8));
    label->adjustSize();

    QLineEdit* edit = addEdit(dialog);
    edit->setText(qor::ansiToQString(text));
    edit->setGeometry(du.x(8), du.y(19), du.x(164), edit->sizeHint().height());
    edit->selectAll();

    QPushButton* ok = dialog.addResultButton(QStringLiteral("OK"), QStringLiteral("OK"), mrOk);
    ok->setGeometry(du.x(38), du.y(41), du.x(50), du.y(14));
    ok->setDefault(true);
    QPushButton* cancel = dialog.addResultButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"), mrCancel);
    cancel->setGeometry(du.x(92), du.y(41), du.x(50), du.y(14));
    dialog.setCancelButton(cancel);
    centreWindow(dialog, true);
    edit->setFocus();

    if (DialogPresenter().ExecModal(dialog) != mrOk) return false;
    text = qor::qStringToAnsi(edit->text());
    return true;
}

// --- Message lists ------------------------------------------------------

void ConfirmMessageList(std::string_view list, std::string& result)
{
    result.clear();
    qor::StringList lines;
    lines.setText(list);
    std::string errors;
    int plain = 0, optional = 0, errorCount = 0;
    qor::StringList warnings;
    for (int i = 0; i < lines.count(); ++i) {
        const std::string name = lines.nameAt(i);
        if (name.empty() || name[0] != '?') {
            ++errorCount;
            const size_t eq = lines[i].find('=');
            const std::string message = eq == std::string::npos ? std::string() : lines[i].substr(eq + 1);
            if (errorCount > 1) errors += "\r\n";
            errors += message;
            continue;
        }
        if (name.find("@@") != std::string::npos)
            ++optional;
        else
            ++plain;
        warnings.add(lines[i].substr(1));
    }
    if (errorCount == 0 && optional == 0) {
        ConfirmWarningList(warnings.text(), result);
    } else if (errorCount == 0 && plain == 0) {
        ConfirmOptionalWarningList(warnings.text(), result);
    } else if (errorCount == 0) {
        // Plain and optional warnings together: the plain ones cannot be
        // switched off, so the whole list is asked as plain warnings.
        ConfirmWarningList(warnings.text(), result);
    } else {
        ShowMsgDialog(errors, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        result = std::string(list);
    }
}

namespace {

// The question of a warning list; empty when the list has no line.
std::string warningQuestion(std::string_view list)
{
    std::string question = qor::Trimmed(JoinedValuesOfText(list));
    if (question.empty() || question.back() != '?') {
        question += "\r\n\r\n";
        question += kDoYouWishToProceed;
    }
    return question;
}

bool hasLines(std::string_view list)
{
    qor::StringList lines;
    lines.setText(list);
    return !lines.empty();
}

}  // namespace

void ConfirmWarningList(std::string_view list, std::string& result)
{
    result.clear();
    if (!hasLines(list)) return;
    const int answer =
        ShowMsgDialog(warningQuestion(list), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    if (answer == mrNo) result = std::string(list);
}

void ConfirmOptionalWarningList(std::string_view list, std::string& result)
{
    result.clear();
    if (!hasLines(list)) return;
    // Every line shares the switch of the first one.
    std::string id;
    const size_t at = list.find("@@");
    if (at != std::string_view::npos) {
        const size_t eq = list.find('=');
        const size_t end = eq == std::string_view::npos || eq < at ? list.size() : eq;
        id = std::string(list.substr(at + 2, end - at - 2));
    }
    const int answer = ShowSkippableMessage(warningQuestion(list), TMsgDlgType::mtWarning,
                                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0, mrNone, id);
    if (answer == mrNo) result = std::string(list);
}

// --- Optional messages --------------------------------------------------

bool OptionalMessageEnabled(std::string_view messageId)
{
    TVelnorIniFile* options = UserOptions();
    return !options || options->ReadBool(kOptionalMessagesSection, messageId, true);
}

int ShowSkippableMessage(std::string_view message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                         int defaultResult, std::string_view messageId)
{
    if (!OptionalMessageEnabled(messageId)) return defaultResult;
    TMsgDlgRequest request;
    request.Text = std::string(message);
    request.Type = type;
    request.Buttons = buttons;
    request.HelpContext = helpContext;
    request.DoNotShowAgainBox = true;
    const TMsgDlgAnswer answer = DialogPresenter().ShowMessage(request);
    if (TVelnorIniFile* options = UserOptions())
        options->WriteBool(kOptionalMessagesSection, messageId, !answer.DoNotShowAgain);
    return answer.ModalResult;
}
