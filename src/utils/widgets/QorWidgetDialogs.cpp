/*
 * Shows message boxes and runs prepared dialogs on Qt Widgets, and builds two text-entry dialogs
 * by hand. ShowMessage turns a request into a QMessageBox and maps the clicked button back to a
 * modal result. AskTextDialog and QueryText lay out a TModalResultDialog in dialog units and hand
 * it to the presenter in force, then read the edit box, which still exists because the dialog
 * lives on their stack. In the presenter, a TQorModalDialogBracket and a DefaultCursorWhileModal
 * span each exec().
 */
#include "QorWidgetDialogs.h"

#include "QorModalBracket.h"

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

#include "QorAnsi.h"
#include "QorForms.h"

namespace {

// Buttons are added in this order whatever order the request's set has, and AskTextDialog places
// them left to right in it. A button missing here would never appear, even when asked for.
constexpr TMsgDlgBtn kWidgetDialogButtons[] = {TMsgDlgBtn::mbYes,      TMsgDlgBtn::mbNo,    TMsgDlgBtn::mbOK,
                                               TMsgDlgBtn::mbCancel,   TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry,
                                               TMsgDlgBtn::mbIgnore,   TMsgDlgBtn::mbAll,   TMsgDlgBtn::mbNoToAll,
                                               TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbHelp};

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
    // The window's size must be final before the call. An area of 1024 by 768 at the origin has
    // its centre at 511, 383, so a window of 200 by 100 goes to 411, 333.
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
        // The integer steps round the average to the nearest pixel: a width of 338 gives 13, then
        // 14 / 2 = 7, for a true average of 6.5.
        baseX = (letters / 26 + 1) / 2;
        baseY = fm.height();
    }
    // Multiplying first keeps the fraction until the last step: 50 units at baseX 6 give 300 / 4 =
    // 75, while 6 / 4 first would give 50.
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
        // Otherwise a button with the focus would become the default, and Enter would press it
        // instead of the chosen default button.
        button->setAutoDefault(false);
        // With mrNone a click has no effect on the dialog, which stays open.
        if (modalResult != mrNone)
            QObject::connect(button, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
        return button;
    }
    void setCancelButton(QPushButton* button) { cancel_ = button; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Handled before QDialog sees the key, since its own handler would reject the dialog even
        // when there is no cancel button.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            if (cancel_) cancel_->click();
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // A dialog already finished is hidden; calling done() again would replace its result with
        // mrCancel.
        if (isVisible()) done(mrCancel);
        event->accept();
    }
    // QDialog's own reject() ends with QDialog::Rejected; callers here compare with the mr codes.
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
    // Returned unescaped and with its line breaks as they are, so this path suits a plain-text
    // label only.
    if (accelerator < 0) return qor::ansiToQString(shown);
    const auto part = [&](size_t from, size_t count) {
        // Each piece is escaped by itself, so that signs in the message show as text while the
        // underline tags added between the pieces stay markup.
        return qor::ansiToQString(std::string_view(shown).substr(from, count)).toHtmlEscaped();
    };
    const auto at = static_cast<size_t>(accelerator);
    QString html =
        part(0, at) + QStringLiteral("<u>") + part(at, 1) + QStringLiteral("</u>") + part(at + 1, std::string::npos);
    // The pair goes first; otherwise each of its two characters would become a break of its own.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

// Keeps the screen cursor at the default while a modal dialog is up, so
// that an hourglass shown by the caller does not cover the dialog.
class DefaultCursorWhileModal {
public:
    // The cursor is saved before it is changed, and nested objects restore in reverse order, so
    // the outermost caller's cursor comes back last.
    DefaultCursorWhileModal() : saved_(ScreenCursor()) { SetScreenCursor(crDefault); }
    ~DefaultCursorWhileModal() { SetScreenCursor(saved_); }
    DefaultCursorWhileModal(const DefaultCursorWhileModal&) = delete;
    DefaultCursorWhileModal& operator=(const DefaultCursorWhileModal&) = delete;

private:
    TCursor saved_;
};

}  // namespace

// --- Presenter ----------------------------------------------------------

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
    box.setWindowTitle(qor::ansiToQString(request.Caption.empty() ? MsgDlgCaption(request.Type) : request.Caption));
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
    // The clicked button is found by pointer, since the All button has no standard button value
    // and exec() does not return the program's modal results.
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (TMsgDlgBtn b : kWidgetDialogButtons) {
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
        // The box looks the default up among its present buttons, so this has to follow the loop
        // that adds them.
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
        // A negative coordinate means not given: Left 100 with Top -1 moves the box to x 100 and
        // keeps its y.
        box.move(request.Left >= 0 ? request.Left : at.x(), request.Top >= 0 ? request.Top : at.y());
    } else {
        centreWindow(box, true);
    }
    {
        TQorModalDialogBracket bracket;
        DefaultCursorWhileModal cursor;
        box.exec();
    }
    TMsgDlgAnswer answer;
    // Stays when the box was closed without one of the listed buttons.
    answer.ModalResult = mrCancel;
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button) answer.ModalResult = result;
    answer.DoNotShowAgain = check && check->isChecked();
    return answer;
}

int TQorWidgetDialogPresenter::ExecModal(QDialog& dialog)
{
    TQorModalDialogBracket bracket;
    DefaultCursorWhileModal cursor;
    // exec() finishes before the two guards are destroyed, and the cursor returns before the
    // bracket ends.
    return dialog.exec();
}

// --- Text-entry dialogs -------------------------------------------------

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
    // The prompt is measured wrapped at half the screen's width; the height of 0 is no limit, as
    // the returned rectangle grows to the text.
    const QRect textRect = QFontMetrics(dialog.font())
                               .boundingRect(QRect(0, 0, screenGeometry().width() / 2, 0),
                                             Qt::TextWordWrap | Qt::TextExpandTabs, promptText);
    label->setGeometry(margin, du.y(8), textRect.width(), textRect.height());

    QLineEdit* edit = addEdit(dialog);
    const int editWidth = std::max(du.x(164), textRect.width());
    // QRect::bottom() is the last row inside: top 13 and height 20 give 32, so 1 is added to reach
    // the first free row.
    const int editTop = label->geometry().bottom() + 1 + du.y(4);
    edit->setGeometry(margin, editTop, editWidth, edit->sizeHint().height());

    std::vector<QPushButton*> row;
    QPushButton* defaultButton = nullptr;
    QPushButton* cancelButton = nullptr;
    // Indexed by the enum's value, so the values must stay within 0 to 10.
    QPushButton* byName[11] = {};
    for (TMsgDlgBtn b : kWidgetDialogButtons) {
        if (!buttons.contains(b)) continue;
        const QString name = QString::fromLatin1(MsgDlgButtonName(b));
        QPushButton* button = dialog.addResultButton(name, name, MsgDlgButtonResult(b));
        byName[static_cast<int>(b)] = button;
        row.push_back(button);
    }
    // The first one present wins, so OK is preferred to Yes and Yes to Retry; below, Cancel is
    // preferred to No.
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbRetry})
        if (!defaultButton && byName[static_cast<int>(b)]) defaultButton = byName[static_cast<int>(b)];
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo})
        if (!cancelButton && byName[static_cast<int>(b)]) cancelButton = byName[static_cast<int>(b)];
    if (defaultButton) defaultButton->setDefault(true);
    dialog.setCancelButton(cancelButton);

    const int buttonWidth = du.x(50), buttonHeight = du.y(14), gap = du.x(4);
    // With baseX 6 a button is 75 wide and a gap 6, so three buttons take 225 + 12 = 237. An empty
    // row is 0, where the formula would give -6.
    const int rowWidth =
        row.empty() ? 0 : static_cast<int>(row.size()) * buttonWidth + (static_cast<int>(row.size()) - 1) * gap;
    const int contentWidth = std::max({rowWidth, textRect.width(), editWidth});
    const int clientWidth = contentWidth + 2 * margin;
    const int buttonTop = edit->geometry().bottom() + 1 + du.y(8);
    // In a client width of 270 that row of three starts at (270 - 237) / 2 = 16.
    int x = (clientWidth - rowWidth) / 2;
    for (QPushButton* button : row) {
        button->setGeometry(x, buttonTop, buttonWidth, buttonHeight);
        x += buttonWidth + gap;
    }
    dialog.setFixedSize(clientWidth, buttonTop + buttonHeight + du.y(8));
    centreWindow(dialog, centring == "Y");
    edit->setFocus();

    const int result = DialogPresenter().ExecModal(dialog);
    // Other results, Retry among them, give the empty text; the caller cannot tell them from an
    // empty text confirmed with OK.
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
    // 8 + 164 + 8 = 180 units across. The buttons span 38 to 142, which leaves 38 on either side,
    // and end at 41 + 14 = 55, 8 above the lower edge.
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
