/*
 * Builds the preference panels and registers them by class name. The heading panels are plain
 * labels made by one shared constructor, and the report assignment panel hands its base frame a
 * filter that tests template captions against the ledger flavour. The message panel pairs a tree
 * of reports with a memo: the exec object reads the texts, the memo shows the one of the current
 * node, and edits go back to the exec object when the node changes or the panel is committed. The
 * commit then has them written to the database.
 */
#include "KYSPrefsPanelFrms.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "GlChtOptionsBusinessRules.h"
#include "KYSSysPrefReportMessageExecUnit.h"
#include "KYSUserRights.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorFormRegistry.h"
#include "QorIbxAuthDM.h"
#include "QorPrefsOptionalErrorMessagesFrm.h"
#include "QorSetControlEditMode.h"
#include "QorText.h"
#include "StringList.h"

// --- Headings --------------------------------------------------------------------

TKYSPrefsHeadingPanelForm::TKYSPrefsHeadingPanelForm(QWidget* ownerDialog, const char* objectName,
                                                     std::initializer_list<const char*> lines)
    : TQorCategoryDetailPanelForm(ownerDialog)
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    int n = 0;
    for (const char* line : lines) {
        auto* label = new QLabel(QString::fromLatin1(line), this);
        label->setObjectName(QString("lblLine%1").arg(++n));
        if (n == 1) {
            QFont font = label->font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 1.4);
            label->setFont(font);
            setWindowTitle(label->text());
            layout->addWidget(label);
            layout->addSpacing(8);
            continue;
        }
        layout->addWidget(label);
    }
    layout->addStretch();
}

TKYSPrefsPanelSystemConfigForm::TKYSPrefsPanelSystemConfigForm(QWidget* ownerDialog)
    : TKYSPrefsHeadingPanelForm(
          ownerDialog, "KYSPrefsPanelSystemConfigForm",
          {"System Configuration", "This section of the Preferences allows you to define the default",
           "values and actions for workspace functions",
           "Select a sub folder under this folder to review the current settings",
           "If you have the necessary security permissions you can change ",
           "these, but keep in mind they will apply to all system users"})
{
}

bool TKYSPrefsPanelSystemConfigForm::PanelPermits()
{
    return !UserHasRight("sy_admin_auth");
}

TKYSPrefsPanelUserConfigForm::TKYSPrefsPanelUserConfigForm(QWidget* ownerDialog)
    : TKYSPrefsHeadingPanelForm(
          ownerDialog, "KYSPrefsPanelUserConfigForm",
          {"User Configuration", "This section of the Preferences allows you to define the default",
           "values and actions for workspace functions",
           "Select a sub folder under this folder to review the current settings",
           "If you have the necessary security permissions you can change ",
           "these, but keep in mind these will only apply to the current user"})
{
}

bool TKYSPrefsPanelUserConfigForm::PanelPermits()
{
    return !UserHasRight("sy_admin_auth");
}

TKYSSysPrefReportPanelForm::TKYSSysPrefReportPanelForm(QWidget* ownerDialog)
    : TKYSPrefsHeadingPanelForm(ownerDialog, "KYSSysPrefReportPanelForm",
                                {"Reports", "The Reports Assignment node is where the user can customize ",
                                 "the Primary Task Reports Tab to list their preferred reports and ",
                                 "forms.  Forms are assigned to form buttons in this node also."})
{
}

bool TKYSSysPrefReportPanelForm::PanelPermits()
{
    return QorIbxAuthDataModule() && TQorReportPreferencesPanelForm::PanelPermitted();
}

// --- Report assignments ------------------------------------------------------------

TKYSReportPreferencesPanelForm::TKYSReportPreferencesPanelForm(QWidget* ownerDialog)
    : TQorReportPreferencesPanelForm(ownerDialog)
{
    setObjectName("KYSReportPreferencesPanelForm");
    // The flavour is read once: it does not change while the dialog is open.
    std::string flavor;
    qor::CallGuarded([&] { flavor = LedgerFlavor(); });
    // The flavour is captured by value because the filter can be called after this constructor has
    // returned. It works on a copy of the caption: the callback gives back just the yes or no, and
    // the shortened text is dropped.
    frameReportPref()->Preferences().OnFilterTemplate = [flavor](const std::string& caption) {
        std::string shown = caption;
        bool accept = true;
        FilterByLedgerFlavor(shown, accept, flavor);
        return accept;
    };
    // The filter has to be in place before this reload, so that the reload can apply it.
    frameReportPref()->ReloadReports();
    frameReportPref()->Preferences().DropUnpermittedTasks();
}

// Splits the caption at its first ampersand and looks for the flavour in the text behind it.
// "Budget & AB CD" becomes "Budget" and is accepted for AB or CD, but not for XY. The caption is
// shortened even when the answer is no.
void TKYSReportPreferencesPanelForm::FilterByLedgerFlavor(std::string& caption, bool& accept,
                                                          const std::string& ledgerFlavor)
{
    accept = true;
    const size_t amp = caption.find('&');
    if (amp == std::string::npos) return;
    // The answer stays no for an empty flavour, which needs its own test because find would report
    // an empty string at position 0.
    accept = false;
    const std::string codes = qor::Trimmed(caption.substr(amp + 1));
    caption = qor::Trimmed(caption.substr(0, amp));
    // An empty flavour occurs in no list.
    accept = !ledgerFlavor.empty() && codes.find(ledgerFlavor) != std::string::npos;
}

std::string TKYSReportPreferencesPanelForm::LedgerFlavor()
{
    // No options row yet: no flavour, so only the templates of every
    // flavour are offered.
    const TCustomGlChtOption* options = FindGlChtOption();
    return options ? options->LedgerFlavor() : std::string();
}

// --- Report messages ---------------------------------------------------------------

TKYSSysPrefReportMessagePanelForm::TKYSSysPrefReportMessagePanelForm(QWidget* ownerDialog)
    : TQorCategoryDetailPanelForm(ownerDialog),
      tree_(new QTreeWidget),
      memo_(new QPlainTextEdit),
      splitter_(new QSplitter(Qt::Vertical, this)),
      editMode_(std::make_unique<TQorSetControlEditMode>())
{
    setObjectName("KYSSysPrefReportMessagePanelForm");
    setWindowTitle("Report Messages");
    tree_->setObjectName("tvAvailableReports");
    tree_->setHeaderLabel("Select a Report");
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    memo_->setObjectName("memMessage");
    auto* messageBox = new QWidget;
    auto* messageLayout = new QVBoxLayout(messageBox);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel("Message", messageBox);
    caption->setObjectName("lblMessage");
    messageLayout->addWidget(caption);
    // The tree and the memo are created without a parent; adding them to the splitter and this
    // layout gives them one, and with it an owner.
    messageLayout->addWidget(memo_);
    splitter_->setObjectName("splMessages");
    splitter_->addWidget(tree_);
    splitter_->addWidget(messageBox);
    tree_->setMinimumHeight(89);
    messageBox->setMinimumHeight(89);
    splitter_->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter_);

    exec_ = std::make_unique<TKYSSysPrefReportMessageExec>(*tree_);
    // The tree is filled before its signals are connected, so the change handler does not run
    // during the read. That is why the memo gets its first text by hand below.
    qor::CallGuarded([&] { exec_->ReadFromDatabase(); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
        tvAvailableReportsChange(current, previous);
    });
    // Clicking the node that is already current emits no currentItemChanged, so clicks refresh the
    // controls separately.
    connect(tree_, &QTreeWidget::itemClicked, this, [this] { UpdateUI(); });
    memo_->setPlainText(qor::ansiToQString(exec_->MemoTextFor(tree_->currentItem())));
    FormUpdateUIActionExecute();
}

TKYSSysPrefReportMessagePanelForm::~TKYSSysPrefReportMessagePanelForm()
{
    // The exec and edit mode objects are destroyed before the base class deletes the child
    // widgets. Cutting the connections first keeps a signal from the dying tree from reaching a
    // handler that uses them.
    tree_->disconnect(this);
}

bool TKYSSysPrefReportMessagePanelForm::PanelPermits()
{
    return QorIbxAuthDataModule() && !UserHasRight("sy_admin_auth");
}

namespace {

qor::StringList kysPrefsMemoLines(const QPlainTextEdit& memo)
{
    qor::StringList lines;
    lines.setText(qor::qStringToAnsi(memo.toPlainText()));
    return lines;
}

}  // namespace

void TKYSSysPrefReportMessagePanelForm::tvAvailableReportsChange(QTreeWidgetItem* node, QTreeWidgetItem* previous)
{
    // The memo still shows the text of the node being left, so storing it has to come before the
    // memo is refilled.
    if (previous && node && previous->text(0) != node->text(0))
        exec_->StoreMemoText(kysPrefsMemoLines(*memo_), previous);
    memo_->setPlainText(qor::ansiToQString(exec_->MemoTextFor(node)));
    QTextCursor cursor = memo_->textCursor();
    // characterCount includes the closing paragraph mark, so length is the last valid cursor
    // position. "Hello" gives 5 and the selection covers the "e"; an empty memo gives 0, and both
    // positions stay at 0 instead of running past the end.
    const int length = memo_->document()->characterCount() - 1;
    cursor.setPosition(std::min(1, length));
    cursor.setPosition(std::min(2, length), QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    FormUpdateUIActionExecute();
}

void TKYSSysPrefReportMessagePanelForm::FormUpdateUIActionExecute()
{
    // Runs at construction and after a change of node, so the memo's mode follows whether the
    // current node is a message node.
    editMode_->SwitchControls(memo_, exec_->IsMessageNode(tree_->currentItem()));
}

void TKYSSysPrefReportMessagePanelForm::CommitPanel()
{
    TQorCategoryDetailPanelForm::CommitPanel();
    // The change handler stores a text only when its node is left, so the node still current is
    // stored here before the write.
    if (QTreeWidgetItem* node = tree_->currentItem()) exec_->StoreMemoText(kysPrefsMemoLines(*memo_), node);
    exec_->WriteToDatabase();
}

void RegisterKysPreferencePanels()
{
    RegisterFormClass(QorFormClassOf<TKYSPrefsPanelSystemConfigForm>());
    RegisterFormClass(QorFormClassOf<TKYSPrefsPanelUserConfigForm>());
    RegisterFormClass(QorFormClassOf<TKYSSysPrefReportPanelForm>());
    RegisterFormClass(QorFormClassOf<TKYSReportPreferencesPanelForm>());
    RegisterFormClass(QorFormClassOf<TKYSSysPrefReportMessagePanelForm>());
    RegisterOptionalMessagesPanel();
}

void UnregisterKysPreferencePanels()
{
    // Unregistering goes by name, so a panel added to the registration needs its class name in
    // this list too.
    for (const char* name :
         {"TKYSPrefsPanelSystemConfigForm", "TKYSPrefsPanelUserConfigForm", "TKYSSysPrefReportPanelForm",
          "TKYSReportPreferencesPanelForm", "TKYSSysPrefReportMessagePanelForm", "TQorPrefsOptionalErrorMessagesForm"})
        UnregisterFormClass(name);
}
