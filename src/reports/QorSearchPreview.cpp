/*
 * Builds a find panel and keeps one set of options in step across three places: the Settings
 * fields, the check boxes and radio buttons, and a checkable popup menu. Settings is the source
 * the other two are drawn from. A click on a control writes its setting and redraws the menu; a
 * click on a menu option goes through the matching check box, or sets the start page directly.
 * Code that changes Settings from outside has to call both UpdateControls and UpdateMenu, as
 * nothing watches the fields. The search itself is left to the OnSearch callback.
 */
#include "QorSearchPreview.h"

#include <QActionGroup>
#include <QMenu>

#include "QorDialogs.h"
#include "ui_QorSearchPreview.h"

namespace qor::reports {

TQorSearchPreview::TQorSearchPreview(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TQorSearchPreview>())
{
    ui_->setupUi(this);
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("mnuSearch"));
    auto* group = new QActionGroup(this);
    for (const char* caption : {"Show All", "Case Sensitive", "Whole Word", "-", "Start search on first page",
                                "Start search on current page"}) {
        if (caption[0] == '-') {
            menu_->addSeparator();
            continue;
        }
        QAction* item = menu_->addAction(QString::fromLatin1(caption));
        item->setCheckable(true);
        // Qt action groups are exclusive by default, so checking one start option clears the
        // other; the three search options stay independent.
        if (QString::fromLatin1(caption).startsWith(QStringLiteral("Start"))) group->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { MenuItemClick(item); });
    }
    ui_->btnSearchOptions->setMenu(menu_);
    // Without this policy Qt does not emit customContextMenuRequested, and a right click would not
    // open the menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             ui_->ckbShowAll, ui_->ckbCaseSensitive, ui_->ckbWholeWord, ui_->rbFirstPage, ui_->rbCurrPage})
        connect(b, &QAbstractButton::clicked, this, [this, b] { ControlClick(b); });
    connect(ui_->btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(ui_->edtSearch, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    connect(ui_->btnDone, &QPushButton::clicked, this, [this] {
        if (OnDone) OnDone();
    });
    // setChecked emits no clicked or triggered signal, so this first fill does not run the click
    // handlers connected above.
    UpdateControls();
    UpdateMenu();
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
TQorSearchPreview::~TQorSearchPreview() = default;

void TQorSearchPreview::ControlClick(QAbstractButton* control)
{
    const QString name = control->objectName().toLower();
    // Names are compared in lower case; a control that is none of the three check boxes is taken
    // as a start page button, so rbFirstPage yields false.
    if (name == QStringLiteral("ckbshowall"))
        Settings.ShowAll = control->isChecked();
    else if (name == QStringLiteral("ckbcasesensitive"))
        Settings.CaseSensitive = control->isChecked();
    else if (name == QStringLiteral("ckbwholeword"))
        Settings.WholeWord = control->isChecked();
    else
        Settings.FromCurrentPage = control == ui_->rbCurrPage && control->isChecked();
    UpdateMenu();
}

void TQorSearchPreview::MenuItemClick(QAction* item)
{
    const QString caption = item->text().remove(QLatin1Char('&')).toLower();
    QAbstractButton* box = nullptr;
    if (caption == QStringLiteral("show all"))
        box = ui_->ckbShowAll;
    else if (caption == QStringLiteral("case sensitive"))
        box = ui_->ckbCaseSensitive;
    else if (caption == QStringLiteral("whole word"))
        box = ui_->ckbWholeWord;
    if (box) {
        // The box's own click writes the setting.
        box->click();
        // click() has already run ControlClick, which stored the setting and refreshed the menu.
        return;
    }
    if (caption == QStringLiteral("start search on first page")) {
        Settings.FromCurrentPage = false;
        // setChecked does not reach ControlClick, hence the setting is written by hand just
        // before.
        ui_->rbFirstPage->setChecked(true);
    } else if (caption == QStringLiteral("start search on current page")) {
        Settings.FromCurrentPage = true;
        ui_->rbCurrPage->setChecked(true);
    }
    UpdateMenu();
}

void TQorSearchPreview::UpdateMenu()
{
    // The list includes the separator, which matches no caption and is skipped.
    const QList<QAction*> items = menu_->actions();
    for (QAction* item : items) {
        const QString caption = item->text().toLower();
        bool on = false;
        if (caption == QStringLiteral("show all"))
            on = Settings.ShowAll;
        else if (caption == QStringLiteral("case sensitive"))
            on = Settings.CaseSensitive;
        else if (caption == QStringLiteral("whole word"))
            on = Settings.WholeWord;
        else if (caption == QStringLiteral("start search on first page"))
            on = !Settings.FromCurrentPage;
        else if (caption == QStringLiteral("start search on current page"))
            on = Settings.FromCurrentPage;
        else
            continue;
        item->setChecked(on);
    }
}

void TQorSearchPreview::UpdateControls()
{
    ui_->ckbShowAll->setChecked(Settings.ShowAll);
    ui_->ckbCaseSensitive->setChecked(Settings.CaseSensitive);
    ui_->ckbWholeWord->setChecked(Settings.WholeWord);
    ui_->rbFirstPage->setChecked(!Settings.FromCurrentPage);
    ui_->rbCurrPage->setChecked(Settings.FromCurrentPage);
}

void TQorSearchPreview::btnSearchClick()
{
    // Without a handler nothing happens; a true result means a hit, so the message is only for
    // false.
    if (!OnSearch || OnSearch()) return;
    ShowMsgDialog(kNoSearchHitMessage, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    if (ui_->edtSearch->isVisible() && ui_->edtSearch->isEnabled()) ui_->edtSearch->setFocus();
}

}  // namespace qor::reports
