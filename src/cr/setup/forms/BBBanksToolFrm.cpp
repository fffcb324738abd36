/*
 * Runs the banks window: a list of banks, the detail frame for the chosen bank and its accounts,
 * and a help pane at the right edge. The list services supply rows and business rules, BindRules
 * and ShowMetadata pass the bank rules on to the frame, and PullDetailValues has the frame store
 * its account. Bank edits and account edits have separate modes, so save and cancel must end both.
 * Changing an account first puts the bank itself into edit, because the account is saved and
 * cancelled together with it.
 */
#include "BBBanksToolFrm.h"

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "BBBankBusinessRules.h"
#include "BBBanksFrme.h"
#include "CRListRows.h"
#include "KYSUserRights.h"
#include "QOROverviewFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCustomModels.h"
#include "QorDialogs.h"
#include "QorFocusExit.h"
#include "QorFormRegistry.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace {

// Used both to choose the list form and to unregister it, so it must equal the class name under
// which the form is registered.
constexpr const char* kBanksListForm = "TBBBanksToolListForm";
constexpr const char* kBanksWindowHelp = "/kys/Tools/ManageBanks/ManageBanksGeneral.htm";
constexpr const char* kBanksListHelp = "/kys/Tools/ManageBanks/ManageBanks1.htm";
constexpr const char* kBanksAccountsHelp = "/kys/Tools/ManageBanks/ManageBanks2.htm";
constexpr const char* kBanksDeleteQuestion =
    "WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?";

}  // namespace

// The help frame as the tool window holds it: the anchor button is the
// frame's own, and the window (not the frame) answers its clicks, so that
// the window widens and narrows with the pane.
class TBBBanksHelpAnchor : public IQorInlineHelpAnchor {
public:
    explicit TBBBanksHelpAnchor(TQorInlineHelpFrame& frame) : frame_(frame) {}
    QWidget* Frame() override { return &frame_; }
    bool AnchorDown() const override { return frame_.sbHelpAnchor->isChecked(); }
    void SetAnchorDown(bool down) override
    {
        // Signals are blocked so that setting the button from code does not act like a press and
        // move the pane a second time.
        const QSignalBlocker block(frame_.sbHelpAnchor);
        frame_.sbHelpAnchor->setChecked(down);
    }
    int AnchorWidth() const override { return frame_.sbHelpAnchor->sizeHint().width(); }
    void AnchorClicked() override
    {
        // A checkable button has already changed state when it reports a click, so AnchorDown
        // gives the new state: down means the pane is to be shown.
        if (AnchorDown())
            frame_.ShowHelpPane();
        else
            frame_.HideHelpPane();
    }

private:
    TQorInlineHelpFrame& frame_;
};

// --- List services ----------------------------------------------------------------------

TBbListBankFromListViewService::TBbListBankFromListViewService(TQORSearch* search)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctBanks),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               // Rules for an existing row work on that row, so it must really be a bank; another
               // model type stops here with an exception instead of being used as one. The second
               // factory below makes rules together with a new row.
               auto* bank = dynamic_cast<TBBBank*>(&row);
               if (!bank) throw qor::Exception("The bank class is not registered with the storage.");
               return std::make_unique<TBBBankBusinessRules>(*bank);
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> { return TBBBankBusinessRules::CreateWithNewRow(); }})
{
}

// --- Windows ------------------------------------------------------------------------------

TBBBanksToolListForm::TBBBanksToolListForm(QWidget* parent) : TKYSListViewForm(parent)
{
    setObjectName("BBBanksToolListForm");
    setProperty("HelpKeyword", QString::fromLatin1(kBanksListHelp));
    // The order must match FillListItem, which writes the name to column 0 and the routing number
    // to column 1.
    SetColumns({{"Bank Name", 260}, {"Routing #", 100}});
}

TBBBanksToolForm::TBBBanksToolForm(QWidget* parent) : TKYSViewPopupToolWindowInlineHelpForm(parent)
{
    setObjectName("BBBanksToolForm");
    setWindowTitle("Banks");
    setProperty("HelpKeyword", QString::fromLatin1(kBanksWindowHelp));
    ListHeight = 460;
    ListCaption = FormatWinMessage(ListCaption, {"Bank", "bank"});
    OrderBy = "NAME";
    actNew->setText("&New Bank");
    actEdit->setText("E&dit Bank");
    btnNew->setText(actNew->text());
    btnEdit->setText(actEdit->text());

    // The help pane sits at the right edge, closed to its anchor button.
    helpFrame_ = new TQorInlineHelpFrame(this);
    helpFrame_->setObjectName("frameInlineHelp");
    // The frame's own answer to toggled is removed first; left in place, it would act on each
    // press alongside the window.
    QObject::disconnect(helpFrame_->sbHelpAnchor, &QToolButton::toggled, helpFrame_, nullptr);
    connect(helpFrame_->sbHelpAnchor, &QToolButton::clicked, this, [this] { frameInlineHelpsbHelpAnchorClick(); });
    helpAnchor_ = std::make_unique<TBBBanksHelpAnchor>(*helpFrame_);

    // The bank, its direct deposit and its accounts need more height than
    // a 768-pixel screen leaves beside the open list: they scroll there.
    auto* detailLayout = new QVBoxLayout(DetailArea());
    detailLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(DetailArea());
    scroll->setObjectName("sbBankDetail");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    frame_ = new TBBBanksFrame(content);
    frame_->setObjectName("frameBanks");
    contentLayout->addWidget(frame_);
    contentLayout->addStretch(1);
    // The scroll area takes ownership of the content, which was made without a parent. It also
    // turns on the content's background fill, so the two calls that switch the fill off have to
    // come after this.
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    detailLayout->addWidget(scroll);
    frame_->btnNewBankAccount->setText("New &Bank Account");
    frame_->btnEditBankAccount->setText("Edit B&ank Account");
    frame_->btnCashAccountFunds->setText("Cash Account &Funds");
    connect(frame_->btnNewBankAccount, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { frameBanksbtnNewBankAccountClick(); }); });
    connect(frame_->btnEditBankAccount, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { frameBanksbtnEditBankAccountClick(); }); });
    connect(frame_->pmDeleteBankAccount, &QAction::triggered, this,
            [this] { qor::CallGuarded([this] { frameBankspmDeleteBankAccountClick(); }); });
    connect(frame_, &TBBBanksFrame::DetailRolloutCollapsed, this, [this] { showHelpTopic(kBanksAccountsHelp); });
    connect(frame_, &TBBBanksFrame::DetailRolloutExpanded, this, [this] { showHelpTopic(kBanksListHelp); });
    connect(&Rollout(), &TQORRollout::collapsed, this, [this] { showHelpTopic(kBanksListHelp); });
    connect(&Rollout(), &TQORRollout::expanded, this, [this] {
        // Opening the bank list also opens the account list, whose signal shows its own help
        // topic. The window's topic is requested afterwards so that it is the one left showing.
        frame_->DetailRollout().Expand();
        showHelpTopic(kBanksWindowHelp);
    });

    // The search comes first, because both services below are built on it.
    SetSearch(std::make_unique<TBBListBankSearch>());
    SetViewService(std::make_unique<TBbListBankViewService>(Search()));
    listService_ = std::make_unique<TBbListBankFromListViewService>(Search());
    // Questions raised by the rules reach the user through this handler, which also keeps the
    // reply in LastAnswer.
    listService_->OnQuestion = [this](const void*, const std::string& text, TMsgDlgButtons buttons, int& answer) {
        answer = ShowMsgDialog(text, TMsgDlgType::mtInformation, buttons);
        LastAnswer = answer;
    };
    BindViewService(listService_.get());
    UseListForm(kBanksListForm);

    resize(700, 640);
    SetInlineHelpFrame(helpAnchor_.get());
    placeHelpFrame();
}

TBBBanksToolForm::~TBBBanksToolForm()
{
    // The frame is a child widget and outlives this body, so its pointer to the rules is cleared
    // before the rules go.
    frame_->SetBankRules(nullptr);
    // The rules go before the service that relays their questions.
    if (listService_) listService_->ClearRules();
}

// The base name is lowered and put in front, except for "bb" itself: "CR" gives
// "cr_bb_banks_update", while "BB" gives "bb_banks_update".
std::string TBBBanksToolForm::RightName(std::string_view programBaseName)
{
    const std::string base = qor::LowerAscii(std::string(programBaseName));
    return base == "bb" ? std::string("bb_banks_update") : base + "_bb_banks_update";
}

bool TBBBanksToolForm::MayOpen()
{
    return UserHasRight(RightName(ProgramBaseName()));
}

TBBBankBusinessRules* TBBBanksToolForm::BankRules() const
{
    // Null when nothing is bound or the bound rules are not bank rules; callers test for it.
    return dynamic_cast<TBBBankBusinessRules*>(BoundRules());
}

void TBBBanksToolForm::FillListItem(QTreeWidgetItem& item)
{
    // Reads the view service's current row, not the item, so the service must stand on the row
    // being drawn. The cast is unchecked and relies on the bank view service set in the
    // constructor.
    const auto& row = static_cast<const TBbListBank&>(*ViewService()->CurrentRules()->DataObject());
    item.setText(0, qor::ansiToQString(row.Name()));
    item.setText(1, qor::ansiToQString(row.RoutingNbr()));
}

void TBBBanksToolForm::SwitchEditing(bool editing)
{
    TKYSViewPopupToolWindowInlineHelpForm::SwitchEditing(editing);
    frame_->SwitchEditMode(editing);
}

void TBBBanksToolForm::PullDetailValues()
{
    TKYSViewPopupToolWindowInlineHelpForm::PullDetailValues();
    // The account fields are not bound, so the base call does not move them; the frame copies them
    // itself. In account mode 0 this changes no account.
    frame_->SaveAccount();
}

void TBBBanksToolForm::BeginEditSnapshot()
{
    TKYSViewPopupToolWindowInlineHelpForm::BeginEditSnapshot();
    frame_->edtName->setFocus();
}

void TBBBanksToolForm::BindRules(TQORCustomBindableBusinessRules* rules)
{
    TKYSViewPopupToolWindowInlineHelpForm::BindRules(rules);
    // Set after the base call, since BankRules reads whatever the base has just bound.
    frame_->SetBankRules(BankRules());
}

void TBBBanksToolForm::ShowMetadata(QObject* sender)
{
    TKYSViewPopupToolWindowInlineHelpForm::ShowMetadata(sender);
    // The frame gets the current rules before the refresh, which lists the accounts through them.
    frame_->SetBankRules(BankRules());
    frame_->RefreshControlMetadata(sender);
}

void TBBBanksToolForm::EnableSaveCancel(bool enabled)
{
    actSave->setEnabled(enabled);
    actCancel->setEnabled(enabled);
    btnSave->setEnabled(enabled);
    btnCancel->setEnabled(enabled);
}

void TBBBanksToolForm::actSaveExecute()
{
    // The box being edited first, before the bank is read; the base save's
    // own hand-over answers the same.
    const TQorFocusExit::TCommand command;
    // When the focused box does not hand over its value, the save stops with the window still in
    // edit.
    if (!command.HandedOver()) return;
    bool canSave = true;
    // A new bank has its name confirmed first. The account questions follow when the name passed,
    // and any refusal returns to the name box with nothing saved.
    if (Mode == 2)
        if (TBBBankBusinessRules* rules = BankRules())
            rules->ConfirmNewBankName(qor::qStringToAnsi(frame_->edtName->text()), canSave);
    if (canSave) canSave = frame_->CanSave();
    if (!canSave) {
        frame_->edtName->setFocus();
        return;
    }
    // The account mode must still be set during the base save, because SaveAccount does nothing in
    // mode 0. If the base save throws, the lines below are skipped and the account stays open for
    // another try.
    TKYSViewPopupToolWindowInlineHelpForm::actSaveExecute();
    frame_->SetAccountMode(0);
    SwitchEditing(false);
    // The list shows the accounts as saved.
    frame_->RefreshControlMetadata(this);
}

void TBBBanksToolForm::actCancelExecute()
{
    // With the bank not in edit the base cancel is skipped, but the account mode and the controls
    // are still reset.
    if (Mode != 0) TKYSViewPopupToolWindowInlineHelpForm::actCancelExecute();
    frame_->SetAccountMode(0);
    SwitchEditing(false);
    frame_->RefreshControlMetadata(this);
}

void TBBBanksToolForm::frameBanksbtnNewBankAccountClick()
{
    // The bank goes into edit before the frame blanks the account fields, so a refresh during that
    // switch cannot overwrite the new entry.
    if (Mode == 0) actEditExecute();
    frame_->btnNewBankAccountClick();
    EnableSaveCancel(true);
}

void TBBBanksToolForm::frameBanksbtnEditBankAccountClick()
{
    // Disabled before the bank goes into edit: RefreshControlMetadata takes an enabled New button
    // to mean that no account is being changed, and would refill and open the list under the
    // selected account.
    frame_->btnNewBankAccount->setEnabled(false);
    if (Mode == 0) actEditExecute();
    frame_->btnEditBankAccountClick();
    EnableSaveCancel(true);
}

void TBBBanksToolForm::frameBankspmDeleteBankAccountClick()
{
    DataChanged = true;
    QTreeWidget* accounts = frame_->lvTool;
    // The check comes before the question, so an exception from it ends the command without asking
    // the user to confirm.
    if (TBBBankAccount* selected = accounts->currentItem() ? frame_->SelectedAccount() : nullptr)
        if (TBBBankBusinessRules* rules = BankRules()) rules->CheckBankAccountMayBeDeleted(*selected);
    if (accounts->topLevelItemCount() > 0 && accounts->currentItem() &&
        ShowMsgDialog(kBanksDeleteQuestion, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    TBBBankAccount* account = frame_->SelectedAccount();
    // Without a current account the question above was skipped, and the command ends here.
    if (!ListForm() || ItemIndex() < 0 || !account) return;
    // The position is noted before anything moves, because finish reloads the list and then
    // returns to it. The services are then set to the bank of the current list row.
    RememberListPosition();
    if (TCustomModel* bank = ModelOfItem(ListView()->currentItem())) ViewService()->Locate(*bank);
    SyncListService();
    const auto finish = [this] {
        ReloadList();
        RestoreListPosition();
        RefreshDisplay();
        frame_->RefreshControlMetadata(this);
    };
    try {
        BeforeDeleteRecord();
        TBBBankBusinessRules* rules = BankRules();
        if (!rules) throw qor::Exception("No bank is shown.");
        rules->DeleteBankAccount(*account);
        ApplyChanges();
        AfterApplyChanges();
    } catch (const std::exception& e) {
        // The first error's text is kept, since the cancel below may fail as well. That second
        // failure is swallowed so that the user is told why the delete itself failed.
        const std::string message = e.what();
        try {
            CancelChanges();
            AfterCancelChanges();
        } catch (...) {
        }
        // The list is rebuilt before the exception leaves, so the window shows the state after the
        // cancel while the message is up.
        finish();
        throw EDeleteException(message);
    }
    finish();
}

void TBBBanksToolForm::FormStartupActionExecute()
{
    TKYSViewPopupToolWindowInlineHelpForm::FormStartupActionExecute();
    showHelpTopic(kBanksWindowHelp);
}

void TBBBanksToolForm::showHelpTopic(const char* topic)
{
    helpFrame_->NavigateToTopic(topic);
}

// The pane is outside the layout, so the right margin is widened to keep the other controls clear
// of it. With a window of 700 by 640 and a pane 30 wide, the margin is 36 and the pane starts at x
// 670 over the full height.
void TBBBanksToolForm::placeHelpFrame()
{
    const int paneWidth = helpFrame_->width();
    if (QLayout* main = layout()) main->setContentsMargins(6, 6, 6 + paneWidth, 6);
    helpFrame_->setGeometry(width() - paneWidth, 0, paneWidth, height());
    helpFrame_->raise();
}

void TBBBanksToolForm::resizeEvent(QResizeEvent* event)
{
    TKYSViewPopupToolWindowInlineHelpForm::resizeEvent(event);
    // The layout does not move the pane, so each resize places it again at the new right edge.
    placeHelpFrame();
}

void RegisterBBBanksToolForms()
{
    RegisterFormClass(QorFormClassOf<TBBBanksToolForm>());
    RegisterFormClass(QorFormClassOf<TBBBanksToolListForm>());
}

void UnregisterBBBanksToolForms()
{
    // These names must match the classes registered above; the list form's name comes from the
    // shared constant.
    UnregisterFormClass("TBBBanksToolForm");
    UnregisterFormClass(kBanksListForm);
}
