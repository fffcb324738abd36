/*
 * Runs a tool window that lists records with a detail frame for the chosen one and a combo that
 * jumps to a listed code. The constructor sets the search first, then two services over it: the
 * view service supplies the rows that FillListItem writes into the list, and the list service's
 * current rules hold the code being edited. Starting a new or existing code hands it to the
 * accounts watch, a save lets the watch compare it just before the apply, and closing the window
 * gives the watch its last call.
 */
#include "CRMTWToolSummaryCodeFrm.h"

#include <QHBoxLayout>
#include <QTreeWidget>

#include "CRAuthenticationDefs.h"
#include "CRComboSummaryCodes.h"
#include "CRListRows.h"
#include "CRMTWToolSummaryCodeFrame.h"
#include "CRToolWindowSupport.h"
#include "CRUserOption.h"
#include "IncCombo.h"
#include "QorBindingManager.h"
#include "QorFormRegistry.h"
#include "QorStrUtils.h"
#include "ui_CRMTWToolSummaryCodeFrm.h"

namespace {

constexpr const char* kCrSumCodeListForm = "TCRMTWToolSummaryCodeListViewForm";

}  // namespace

TCRMTWToolSummaryCodeListViewForm::TCRMTWToolSummaryCodeListViewForm(QWidget* parent) : TKYSListViewForm(parent)
{
    setObjectName("CRMTWToolSummaryCodeListViewForm");
    // FillListItem supplies its texts in this same order, and the go-to search reads the code from
    // column 0, so moving a column means changing both.
    SetColumns({{"Summary Code", 95}, {"Description", 170}, {"Bank Code", 75}, {"Status", 55}});
}

TCRMTWToolSummaryCodeForm::TCRMTWToolSummaryCodeForm(QWidget* parent)
    : TKysViewPopupToolWindowWithNavForm(parent), goTo_(std::make_unique<Ui::CRMTWToolSummaryCodeGoTo>())
{
    setObjectName("CRMTWToolSummaryCodeForm");
    setWindowTitle("Summary Codes");
    ListHeight = 233;
    ListCaption = FormatWinMessage(kCrToolListCaption, {"Summary Codes", "summary code"});
    OrderBy = "SUMMARY_CODE_UPPER";

    // A box layout already on the panel is reused, since Qt does not install a second layout on a
    // widget that has one.
    auto* top = qobject_cast<QBoxLayout*>(pnlTop->layout());
    if (!top) {
        top = new QHBoxLayout(pnlTop);
        top->setContentsMargins(0, 0, 0, 0);
    }
    auto* goTo = new QWidget(pnlTop);
    goTo_->setupUi(goTo);
    top->addWidget(goTo);
    CrSummaryCodesGoToConfigure().SetUpCombo(*goTo_->cbGotoCode, "", 0);
    goTo_->cbGotoCode->OnCloseUp = [this](TIncCombo&) { cbGotoCodeCloseUp(); };

    frame_ = CrPlaceToolFrame<TCRMTWToolSummaryCodeFrame>(DetailArea(), "frameSummaryCode", true);
    frame_->LoadCombos();
    frame_->ArrangeForAdvancedGL(TCRUserOption::ReadShowAdvancedGL());
    SetSearch(std::make_unique<TCRListSummaryCodeSearch>());
    // Both services take the search set just above, so SetSearch must come first.
    SetViewService(std::make_unique<TCRListSummaryCodeViewService>(Search()));
    listService_ = std::make_unique<TCRListSummaryCodeFromListViewService>(Search());
    CrRelayToolQuestions(*this, *listService_);
    BindViewService(listService_.get());
    UseListForm(kCrSumCodeListForm);
    // Closing the window (never refused while a code is edited).
    connect(this, &QDialog::finished, this, [this] { windowClosed(); });
}

TCRMTWToolSummaryCodeForm::~TCRMTWToolSummaryCodeForm()
{
    // The rules go before the service that relays their questions.
    if (listService_) listService_->ClearRules();
}

bool TCRMTWToolSummaryCodeForm::MayOpen()
{
    return UserCanEditTools();
}

TIncCombo* TCRMTWToolSummaryCodeForm::cbGotoCode() const
{
    return goTo_->cbGotoCode;
}

void TCRMTWToolSummaryCodeForm::FillListItem(QTreeWidgetItem& item)
{
    const auto& row = static_cast<const TCRListSummaryCode&>(*ViewService()->CurrentRules()->DataObject());
    CrToolListText(item, {row.SummaryCode(), row.SummaryDescr(), row.BankAccountCode(), row.ActiveYnStr()});
}

void TCRMTWToolSummaryCodeForm::SwitchEditing(bool editing)
{
    TKysViewPopupToolWindowWithNavForm::SwitchEditing(editing);
    goTo_->cbGotoCode->setEnabled(!editing);
}

// The pointer leads into the list service's current rules and is good only while they and their
// code live, so fetch it afresh for each use. Null means no rules, rules of another type or no
// code loaded; the callers then leave the watch alone.
TCRSummaryCode* TCRMTWToolSummaryCodeForm::editedCode() const
{
    auto* rules = dynamic_cast<TCRSummaryCodeBusinessRules*>(listService_->CurrentRules());
    return rules && rules->HasSummaryCode() ? &rules->SummaryCode() : nullptr;
}

void TCRMTWToolSummaryCodeForm::actNewExecute()
{
    // The base runs first because editedCode reads the rules that are current at the time of the
    // call.
    TKysViewPopupToolWindowWithNavForm::actNewExecute();
    if (TCRSummaryCode* code = editedCode()) watch_.EditStarted(*code);
}

void TCRMTWToolSummaryCodeForm::actEditExecute()
{
    TKysViewPopupToolWindowWithNavForm::actEditExecute();
    if (TCRSummaryCode* code = editedCode()) watch_.EditStarted(*code);
}

void TCRMTWToolSummaryCodeForm::PushControlsBeforeApply()
{
    // As the base, with the accounts compared once the checks passed and
    // before the save applies (which frees the code).
    TQORBindingManager& bindings = FormBindingManager();
    try {
        bindings.PullControlValues();
        // Failed checks end here without an exception: nothing is saved and the watch is not told
        // of a change.
        if (!bindings.ValidateAll(false)) return;
        if (TCRSummaryCode* code = editedCode()) watch_.BeforeApply(*code);
        bindings.SaveAll();
    } catch (...) {
        bindings.RefreshUIs();
        throw;
    }
}

void TCRMTWToolSummaryCodeForm::cbGotoCodeCloseUp()
{
    TIncCombo& combo = *goTo_->cbGotoCode;
    QTreeWidget* list = ListView();
    if (ListForm() && list) {
        const QString code = combo.text().trimmed();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            // The match is exact and case-sensitive on the trimmed text: with AB10 listed, ab10
            // finds nothing. A match clears the combo; otherwise its text stays and the record
            // already selected is shown.
            if (item->text(0) != code) continue;
            list->setCurrentItem(item);
            list->scrollToItem(item);
            RememberListPosition();
            combo.clear();
            break;
        }
    }
    ShowSelectedRecord();
}

void TCRMTWToolSummaryCodeForm::windowClosed()
{
    // The refresh of the open receipts applies the storage, which frees the
    // code shown: its rules go first.
    DropAllRules();
    watch_.WindowClosing(UserCanRefreshReceipts());
}

void RegisterCrSummaryCodeToolForms()
{
    RegisterFormClass(QorFormClassOf<TCRMTWToolSummaryCodeForm>());
    RegisterFormClass(QorFormClassOf<TCRMTWToolSummaryCodeListViewForm>());
}

void UnregisterCrSummaryCodeToolForms()
{
    UnregisterFormClass("TCRMTWToolSummaryCodeForm");
    UnregisterFormClass(kCrSumCodeListForm);
}
