/*
 * Shows rich text in a modal form and changes it through a pop-up menu. RunReportLetterDialog
 * drives the whole trip: it works out the file name, fills the editor's document, runs the form
 * and writes that same document back. The document and its caret are the only record of
 * formatting: menu handlers change them directly, and the check marks are recomputed from them
 * whenever the menu is about to open. The menu finds its actions again by object name, so those
 * names tie building and updating together.
 */
#include "QorReportLetterForm.h"

#include <QAction>
#include <QMenu>
#include <QTextCursor>
#include <QTextList>
#include <filesystem>

#include "QorDialogs.h"
#include "QorLetterFiles.h"
#include "QorReportTemplates.h"
#include "ui_QorReportLetterForm.h"

TQorReportLetterForm::TQorReportLetterForm(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::TQorReportLetterForm>())
{
    // Creates the widgets, so it has to come before the button and the menu code that use them.
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TQorReportLetterForm"));
    SetButtonModalResult(ui_->btnOK, mrOk);
    buildPopupMenu();
}

// Defined here, where the Ui class is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
TQorReportLetterForm::~TQorReportLetterForm() = default;

QTextEdit* TQorReportLetterForm::Editor() const
{
    return ui_->RichEdit1;
}

void TQorReportLetterForm::buildPopupMenu()
{
    QTextEdit* edit = ui_->RichEdit1;
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    // The object name is the key updateActions looks up; a name changed only here would leave that
    // entry without updates, and no error. Qt flips a checkable action's mark before the handler
    // runs, so handlers take the old state from the document and not from the mark.
    auto add = [&](const char* name, const QString& caption, auto handler, bool checkable = false) {
        QAction* a = popup_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The new format carries only the property that apply sets, so merging it leaves font, size
    // and the other styles of a selection as they are. A mixed selection becomes uniform: the
    // format at the caret decides, so if that is bold the whole selection turns normal.
    auto format = [edit](auto apply) {
        QTextCharFormat f;
        apply(f, edit->currentCharFormat());
        edit->mergeCurrentCharFormat(f);
    };
    add(
        "actBold", QStringLiteral("&Bold"),
        [format] {
            format([](QTextCharFormat& f, const QTextCharFormat& now) {
                f.setFontWeight(now.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
            });
        },
        true);
    add(
        "actItalic", QStringLiteral("&Italic"),
        [format] {
            format([](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontItalic(!now.fontItalic()); });
        },
        true);
    add(
        "actUnderline", QStringLiteral("&Underline"),
        [format] {
            format([](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontUnderline(!now.fontUnderline()); });
        },
        true);
    add(
        "actStrikeOut", QStringLiteral("&Strikeout"),
        [format] {
            format([](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontStrikeOut(!now.fontStrikeOut()); });
        },
        true);
    add(
        "actBullets", QStringLiteral("&Bullets"),
        [edit] {
            QTextCursor cursor = edit->textCursor();
            if (QTextList* list = cursor.currentList()) {
                // Off: the paragraph leaves the list.
                list->remove(cursor.block());
                // Read after the removal, because a block format also records list membership and
                // an earlier copy would put the paragraph back. The indent is reset since leaving
                // a list can keep the list's indentation.
                QTextBlockFormat plain = cursor.blockFormat();
                plain.setIndent(0);
                cursor.setBlockFormat(plain);
            } else {
                QTextListFormat bullets;
                bullets.setStyle(QTextListFormat::ListDisc);
                cursor.createList(bullets);
            }
        },
        true);
    popup_->addSeparator();
    // The three alignments share no action group; updateActions is what keeps just one of them
    // checked.
    add(
        "actAlignLeft", QStringLiteral("Align &Left"), [edit] { edit->setAlignment(Qt::AlignLeft); }, true);
    add(
        "actAlignRight", QStringLiteral("Align &Right"), [edit] { edit->setAlignment(Qt::AlignRight); }, true);
    add(
        "actAlignCenter", QStringLiteral("&Center"), [edit] { edit->setAlignment(Qt::AlignHCenter); }, true);
    popup_->addSeparator();
    add("actCut", QStringLiteral("Cu&t"), [edit] { edit->cut(); });
    add("actCopy", QStringLiteral("&Copy"), [edit] { edit->copy(); });
    add("actPaste", QStringLiteral("&Paste"), [edit] { edit->paste(); });
    add("actSelectAll", QStringLiteral("Select &All"), [edit] { edit->selectAll(); });
    add("actUndo", QStringLiteral("&Undo"), [edit] { edit->undo(); });
    connect(popup_, &QMenu::aboutToShow, this, [this] { updateActions(); });
    // For a scroll area such as QTextEdit the signal gives the point in viewport coordinates, so
    // the viewport does the mapping to the screen.
    connect(edit, &QWidget::customContextMenuRequested, this,
            [this, edit](const QPoint& at) { popup_->popup(edit->viewport()->mapToGlobal(at)); });
    updateActions();
}

// Copies the state at the caret into the menu. setChecked emits toggled but not triggered, so no
// formatting handler runs from here.
void TQorReportLetterForm::updateActions()
{
    QTextEdit* edit = ui_->RichEdit1;
    const QTextCharFormat f = edit->currentCharFormat();
    auto set = [this](const char* name, bool on) {
        if (auto* a = popup_->findChild<QAction*>(QString::fromLatin1(name))) a->setChecked(on);
    };
    set("actBold", f.fontWeight() >= QFont::Bold);
    set("actItalic", f.fontItalic());
    set("actUnderline", f.fontUnderline());
    set("actStrikeOut", f.fontStrikeOut());
    set("actBullets", edit->textCursor().currentList() != nullptr);
    // Left is the fallback: a paragraph that is neither right-aligned nor centred, a justified one
    // included, shows as left.
    const Qt::Alignment align = edit->alignment();
    set("actAlignLeft", !(align & (Qt::AlignRight | Qt::AlignHCenter)));
    set("actAlignRight", (align & Qt::AlignRight) != 0);
    set("actAlignCenter", (align & Qt::AlignHCenter) != 0);
    const bool selected = edit->textCursor().hasSelection();
    if (auto* a = popup_->findChild<QAction*>(QStringLiteral("actCut"))) a->setEnabled(selected);
    if (auto* a = popup_->findChild<QAction*>(QStringLiteral("actCopy"))) a->setEnabled(selected);
    if (auto* a = popup_->findChild<QAction*>(QStringLiteral("actUndo")))
        a->setEnabled(edit->document()->isUndoAvailable());
}

void TQorReportLetterForm::resizeEvent(QResizeEvent* event)
{
    TQorSecondaryForm::resizeEvent(event);
    // The editor fills the form above the OK button, which stays centred
    // under it.
    QTextEdit* edit = ui_->RichEdit1;
    QPushButton* ok = ui_->btnOK;
    const int margin = 12;
    ui_->Label1->setGeometry(margin, 10, width() - 2 * margin, ui_->Label1->height());
    // The editor keeps its top and gives up the button's height plus two margins. With a form
    // height of 300, a top of 40 and a button of 25 it gets 300 - 40 - 25 - 24 = 211, so it ends
    // at 251 and the button starts at 263, 12 below.
    edit->setGeometry(margin, edit->y(), width() - 2 * margin, height() - edit->y() - ok->height() - 2 * margin);
    ok->move(edit->x() + (edit->width() - ok->width()) / 2, height() - ok->height() - margin);
}

namespace qor::reports {

void RunReportLetterDialog(const std::string& templatePath)
{
    TQorReportLetterForm form;
    QTextEdit* edit = form.Editor();
    edit->clear();
    const std::string file = ResolveTemplatePath(LetterFileName(ResolveTemplatePath(templatePath)));
    // With an error code the check does not throw: a missing or unreadable path counts as no file,
    // and the editor starts empty.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        ReadLetterFile(file, *edit->document());
        if (!edit->document()->isEmpty()) edit->moveCursor(QTextCursor::End);
    }
    DialogPresenter().ExecModal(form);
    // Runs whatever ExecModal returned, and while the form still exists, since the document
    // belongs to its editor.
    WriteLetterFile(file, *edit->document());
}

}  // namespace qor::reports
