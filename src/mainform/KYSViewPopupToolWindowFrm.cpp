/*
 * Ties the edits of the popup tool windows to model heaps in the shared suite storage, and adds
 * row navigation, a folding help pane and HTML help text. New and Edit run the base action and
 * then push a heap; Save and Cancel settle the storage first and pop the heap afterwards. The
 * navigation form moves the list's selection, refreshes the display and bindings, and then works
 * out which buttons still lead somewhere. The help form keeps the window's width in step with the
 * pane, while the window's height stays as it is.
 */
#include "KYSViewPopupToolWindowFrm.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include "KYDao.h"
#include "QorBindingManager.h"
#include "QorComCtrls.h"

TKYSViewPopupToolWindowForm::TKYSViewPopupToolWindowForm(QWidget* parent) : TQorViewPopupToolWindowForm(parent)
{
    // The main window always refreshes after such a tool window closes.
    DataChanged = true;
}

void TKYSViewPopupToolWindowForm::BeginEditSnapshot()
{
    // The count rises only once the push has returned, so a push that throws leaves nothing to
    // pop.
    KYDao::SuiteStorage().PushModelHeap();
    ++snapshots_;
}

void TKYSViewPopupToolWindowForm::popSnapshot()
{
    // A Save or Cancel without a snapshot of this window pops nothing; otherwise it would take a
    // heap pushed by someone else off the shared storage.
    if (snapshots_ == 0) return;
    --snapshots_;
    KYDao::SuiteStorage().PopModelHeap();
}

void TKYSViewPopupToolWindowForm::ApplyChanges()
{
    // If this throws, the pop is not reached: the heap and its count stay in place for a later
    // Save or Cancel.
    KYDao::SuiteStorage().ApplyUpdates();
    popSnapshot();
    DataChanged = true;
}

void TKYSViewPopupToolWindowForm::CancelChanges()
{
    // The cancel frees the models the rules stand over (a new record
    // among them): the rules go first.
    DropAllRules();
    KYDao::SuiteStorage().CancelUpdates();
    popSnapshot();
    DataChanged = true;
}

void TKYSViewPopupToolWindowForm::BeforeChanges()
{
    // The save would be refused, and the row made for it would stay behind.
    KYDao::SuiteStorage().RefuseClaimedWork();
}

void TKYSViewPopupToolWindowForm::actNewExecute()
{
    // The base goes first, so a New that throws there leaves no heap behind.
    TQorViewPopupToolWindowForm::actNewExecute();
    BeginEditSnapshot();
}

void TKYSViewPopupToolWindowForm::actEditExecute()
{
    TQorViewPopupToolWindowForm::actEditExecute();
    BeginEditSnapshot();
}

// --- Navigation --------------------------------------------------------------------

TQorNavigationFrame::TQorNavigationFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName("frameNav");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Makes one button, adds it to the row and returns it. The text is used only when no arrow is
    // given, so the order of the calls below is the order on screen.
    const auto make = [this, layout](const char* name, Qt::ArrowType arrow, const char* text) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        if (arrow != Qt::NoArrow)
            button->setArrowType(arrow);
        else
            button->setText(text);
        layout->addWidget(button);
        return button;
    };
    sbFirst = make("sbFirst", Qt::NoArrow, "|<");
    sbPrior = make("sbPrior", Qt::LeftArrow, "");
    sbNext = make("sbNext", Qt::RightArrow, "");
    sbLast = make("sbLast", Qt::NoArrow, ">|");
    sbPageUp = make("sbPageUp", Qt::UpArrow, "");
    sbPageDown = make("sbPageDown", Qt::DownArrow, "");
    // The page buttons are created although hidden, because SwitchButtons goes through all six
    // pointers.
    sbPageUp->hide();
    sbPageDown->hide();
}

void TQorNavigationFrame::SwitchButtons(bool enabled)
{
    on_ = enabled;
    for (QAbstractButton* b : {sbFirst, sbPrior, sbNext, sbLast, sbPageUp, sbPageDown}) b->setEnabled(enabled);
}

TKysViewPopupToolWindowWithNavForm::TKysViewPopupToolWindowWithNavForm(QWidget* parent)
    : TKYSViewPopupToolWindowForm(parent), nav_(new TQorNavigationFrame(Panel1))
{
    // Panel1 is the parent and so owns the frame. The frame joins the row only if the panel has a
    // box layout.
    if (auto* row = qobject_cast<QBoxLayout*>(Panel1->layout())) row->addWidget(nav_);
    connect(nav_->sbFirst, &QAbstractButton::clicked, this, [this] { frameNavsbFirstClick(); });
    connect(nav_->sbPrior, &QAbstractButton::clicked, this, [this] { frameNavsbPriorClick(); });
    connect(nav_->sbNext, &QAbstractButton::clicked, this, [this] { frameNavsbNextClick(); });
    connect(nav_->sbLast, &QAbstractButton::clicked, this, [this] { frameNavsbLastClick(); });
}

void TKysViewPopupToolWindowWithNavForm::afterMove()
{
    // The new position is stored before the display and the bindings are refreshed; the buttons
    // come last because they depend on the row that is then current.
    RememberListPosition();
    RefreshDisplay();
    FormBindingManager().RefreshUIs();
    EnableNavButtons();
}

void TKysViewPopupToolWindowWithNavForm::frameNavsbFirstClick()
{
    if (!ListView()) return;
    SelectListViewRow(*ListView(), 0);
    afterMove();
}

void TKysViewPopupToolWindowWithNavForm::frameNavsbPriorClick()
{
    if (!ListView()) return;
    // On row 0 the selection stays, but the refresh below still runs.
    if (ItemIndex() > 0) SelectListViewRow(*ListView(), ItemIndex() - 1);
    afterMove();
}

void TKysViewPopupToolWindowWithNavForm::frameNavsbNextClick()
{
    if (!ListView()) return;
    // With 5 rows, row 3 moves on to row 4, and row 4 stays where it is.
    if (ItemIndex() < ListCount() - 1) SelectListViewRow(*ListView(), ItemIndex() + 1);
    afterMove();
}

void TKysViewPopupToolWindowWithNavForm::frameNavsbLastClick()
{
    if (!ListView() || ListCount() == 0) return;
    SelectListViewRow(*ListView(), ListCount() - 1);
    // The last row may lie outside the visible part of the list, so it is scrolled into view. With
    // 5 rows this is item 4.
    ListView()->scrollToItem(ListView()->topLevelItem(ListCount() - 1));
    RefreshDisplay();
    FormBindingManager().RefreshUIs();
    EnableNavButtons();
}

void TKysViewPopupToolWindowWithNavForm::EnableNavButtons()
{
    if (!ListView()) return;
    // The Edit button's state decides whether moving is allowed at all; while it is disabled the
    // row checks below are skipped.
    if (!btnEdit->isEnabled()) {
        nav_->SwitchButtons(false);
        return;
    }
    // Everything is switched on first and the ends are then taken away, so no state is left from
    // the row before. In a list of 5, row 0 loses First and Prior and row 4 loses Next and Last;
    // in a list of 1, row 0 meets both conditions and loses all four.
    nav_->SwitchButtons(true);
    const int index = ItemIndex();
    if (index <= 0) {
        nav_->sbFirst->setEnabled(false);
        nav_->sbPrior->setEnabled(false);
    }
    if (index >= ListCount() - 1) {
        nav_->sbNext->setEnabled(false);
        nav_->sbLast->setEnabled(false);
    }
}

void TKysViewPopupToolWindowWithNavForm::SwitchEditing(bool editing)
{
    // The base runs first, so that the buttons are judged by the Edit button as the base leaves
    // it.
    TKYSViewPopupToolWindowForm::SwitchEditing(editing);
    EnableNavButtons();
}

void TKysViewPopupToolWindowWithNavForm::ShowSelectedRecord()
{
    TKYSViewPopupToolWindowForm::ShowSelectedRecord();
    EnableNavButtons();
}

void TKysViewPopupToolWindowWithNavForm::PrepareForm()
{
    TKYSViewPopupToolWindowForm::PrepareForm();
    // A click on a row can change the current index without passing through the navigation
    // buttons, so they are worked out again here. The list must exist once the base has prepared
    // the form, or nothing is connected.
    if (QTreeWidget* list = ListView()) connect(list, &QTreeWidget::itemClicked, this, [this] { EnableNavButtons(); });
}

// --- Inline help ----------------------------------------------------------------------

TKYSViewPopupToolWindowInlineHelpForm::TKYSViewPopupToolWindowInlineHelpForm(QWidget* parent)
    : TKYSViewPopupToolWindowForm(parent)
{
}

void TKYSViewPopupToolWindowInlineHelpForm::SetInlineHelpFrame(IQorInlineHelpAnchor* frame)
{
    help_ = frame;
    if (!frame) return;
    // Takes off the whole frame and gives back the anchor: a window of 800 with a frame of 220 and
    // an anchor of 20 becomes 600 wide.
    resize(width() - frame->Frame()->width() + frame->AnchorWidth(), height());
}

void TKYSViewPopupToolWindowInlineHelpForm::ToggleInlineHelp()
{
    if (!help_) return;
    // The state is flipped before the handler is called, because the handler reads it to choose
    // between widening and narrowing.
    help_->SetAnchorDown(!help_->AnchorDown());
    frameInlineHelpsbHelpAnchorClick();
}

void TKYSViewPopupToolWindowInlineHelpForm::frameInlineHelpsbHelpAnchorClick()
{
    if (!help_) return;
    // Measured before AnchorClicked, which may change the frame's width. With a frame of 220 and
    // an anchor of 20, opening takes a window from 600 to 800, and closing takes it from 800 back
    // to 600 using this earlier width.
    const int oldWidth = help_->Frame()->width();
    help_->AnchorClicked();
    if (help_->AnchorDown())
        resize(width() + help_->Frame()->width() - help_->AnchorWidth(), height());
    else
        resize(width() - oldWidth + help_->AnchorWidth(), height());
}

// --- HTML help text -----------------------------------------------------------------------

TQorHtmlUtils::TQorHtmlUtils(QTextBrowser* browser) : browser_(browser)
{
    if (browser_) browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

std::string TQorHtmlUtils::HelpPage(const std::string& text)
{
    // The text goes into the body as it stands, so it can carry HTML markup of its own.
    return "<html><head><style type=\"text/css\">body {padding:0;margin:0;background-color:#F5F6CE;font-family:arial;"
           "font-size:11px;} </style></head><body>" +
           text + "</body></html>";
}

void TQorHtmlUtils::ShowHelpText(const std::string& text)
{
    // The bytes are read as Latin-1, one character each, so callers must pass text in that
    // encoding. The guarded pointer turns the call into nothing once the browser is gone.
    if (browser_) browser_->setHtml(QString::fromLatin1(HelpPage(text).c_str()));
}
