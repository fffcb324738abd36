#include "CRPreferencesFrm.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "CROptionBusinessRules.h"
#include "CRPrefsPanelFrms.h"
#include "KYDao.h"
#include "QorApplicationExceptions.h"
#include "QorFormPanel.h"
#include "QorFormRegistry.h"
#include "QorPreferencePanelInterface.h"
#include "QorSetControlColors.h"
#include "QorText.h"

namespace {

bool crPrefsStorageOpen()
{
    return KYDao::SuiteStorage().Active();
}

// Each created panel of the dialog's tree that the binder does not bind.
template <class Call>
void crPrefsForOtherPanels(TQorCategoryDetailForm& dialog, Call&& call)
{
    for (QTreeWidgetItemIterator it(dialog.CategoryTreeView()); *it; ++it) {
        QWidget* panel = dialog.PanelOf(*it);
        if (!panel || TCRPrefsBinder::IsBoundPanel(panel)) continue;
        if (auto* preference = dynamic_cast<IQorPreferencePanel*>(panel)) call(*preference);
    }
}

}  // namespace

// --- Binder --------------------------------------------------------------------------

TCRPrefsBinder::TCRPrefsBinder() : manager_(std::make_unique<TQORBindingManager>())
{
    if (!crPrefsStorageOpen()) return;
    // The options row is changed as the panels are edited; while a receipt
    // is being entered its save and its cancel would both be refused.
    KYDao::SuiteStorage().RefuseClaimedWork();
    rules_ = TCROptionBusinessRules::CreateForPreferences();
    manager_->AttachRules(rules_.get());
}

TCRPrefsBinder::~TCRPrefsBinder()
{
    manager_->DetachAllUIs();
    manager_->DetachAllRules();
}

bool TCRPrefsBinder::IsBoundPanel(const QWidget* panel)
{
    return panel && qor::LowerAscii(panel->metaObject()->className()) == "tcrprefspanelaccountsform";
}

void TCRPrefsBinder::BindPanel(QWidget* panel)
{
    manager_->PullControlValues();
    manager_->AttachUI(panel);
    manager_->RefreshUIs();
}

bool TCRPrefsBinder::ValidateOptions()
{
    try {
        manager_->PullControlValues();
        return manager_->ValidateAll();
    } catch (...) {
        manager_->RefreshUIs();
        throw;
    }
}

void TCRPrefsBinder::SaveOptions()
{
    if (!crPrefsStorageOpen()) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    manager_->PullControlValues();
    storage.BeginUpdates();
    manager_->SaveAll();
    // The committed apply freed the options row: nothing may reach it again.
    manager_->DetachAllUIs();
    manager_->DetachAllRules();
    rules_.reset();
    storage.ApplyUpdates();
}

void TCRPrefsBinder::ApplyOtherPanels(TQorCategoryDetailForm& dialog)
{
    crPrefsForOtherPanels(dialog, [](IQorPreferencePanel& panel) { panel.CommitPanel(); });
}

void TCRPrefsBinder::CancelOtherPanels(TQorCategoryDetailForm& dialog)
{
    crPrefsForOtherPanels(dialog, [](IQorPreferencePanel& panel) { panel.CancelPanel(); });
}

void TCRPrefsBinder::DropChanges()
{
    if (!crPrefsStorageOpen()) return;
    // Dropping the changes frees the options row: the rules go first.
    manager_->DetachAllUIs();
    manager_->DetachAllRules();
    rules_.reset();
    KYDao::SuiteStorage().CancelUpdates();
}

// --- Dialog --------------------------------------------------------------------------

TCRPreferencesForm::TCRPreferencesForm(QWidget* parent) : TQorPreferencesForm(parent)
{
    setObjectName("CRPreferencesForm");
    // The framework's buttons give way to this dialog's own handlers.
    OkButton()->disconnect(this);
    CancelButton()->disconnect(this);
    connect(OkButton(), &QPushButton::clicked, this, [this] { CROkButtonClick(); });
    connect(CancelButton(), &QPushButton::clicked, this, [this] { CRCancelButtonClick(); });
    connect(CategoryTreeView(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { CRCategoryTreeViewChange(current); });
    TQorSetControlColors().ApplyStandardColors(this);
    binder_ = std::make_unique<TCRPrefsBinder>();
}

TCRPreferencesForm::~TCRPreferencesForm()
{
    // The panels go with the dialog: unbind them first.
    binder_.reset();
}

void TCRPreferencesForm::CRCategoryTreeViewChange(QTreeWidgetItem* node)
{
    QWidget* panel = node ? PanelOf(node) : nullptr;
    if (!panel || FormPanel()->DockedForm() != panel || !TCRPrefsBinder::IsBoundPanel(panel)) return;
    qor::CallGuarded([&] {
        binder_->BindPanel(panel);
        if (auto* form = qobject_cast<TQorCategoryDetailPanelForm*>(panel)) form->FormShow();
    });
}

void TCRPreferencesForm::CROkButtonClick()
{
    OkButton()->setFocus();
    bool valid = false;
    if (!qor::CallGuarded([&] { valid = binder_->ValidateOptions(); })) return;
    if (!valid) {
        setResult(mrNone);
        return;
    }
    setResult(mrOk);
    // A failing save reaches the handler and the storage rolled its apply
    // back; the dialog stays open with the user's edits for another try.
    if (!qor::CallGuarded([&] { binder_->SaveOptions(); })) {
        setResult(mrNone);
        return;
    }
    qor::CallGuarded([&] { binder_->ApplyOtherPanels(*this); });
    done(mrOk);
}

void TCRPreferencesForm::CRCancelButtonClick()
{
    qor::CallGuarded([&] { CancelPanels(); });
    qor::CallGuarded([&] {
        binder_->DropChanges();
        binder_->CancelOtherPanels(*this);
    });
    done(mrCancel);
}

void RegisterCrPreferencesForms()
{
    RegisterFormClass(QorFormClassOf<TCRPreferencesForm>());
    RegisterFormClass(QorFormClassOf<TCrPrefsPanelGeneralForm>());
    RegisterFormClass(QorFormClassOf<TCRPrefsPanelUserConfigForm>());
    RegisterFormClass(QorFormClassOf<TCrPrefsPanelAccountsForm>());
}

void UnregisterCrPreferencesForms()
{
    for (const char* name :
         {"TCRPreferencesForm", "TCrPrefsPanelGeneralForm", "TCRPrefsPanelUserConfigForm", "TCrPrefsPanelAccountsForm"})
        UnregisterFormClass(name);
}
