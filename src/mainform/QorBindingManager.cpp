/*
 * Keeps two lists of borrowed pointers, rules objects and bindable screens, and binds matching
 * pairs as either side arrives. Detaching unbinds a screen before its pointer leaves the list, so
 * an object must be detached before it is destroyed. Neither ValidateAll nor SaveAll reads the
 * controls; PullControlValues has to run before them.
 */
#include "QorBindingManager.h"

#include <QWidget>
#include <algorithm>

#include "QorDialogs.h"

namespace {

bool bindingManagerHolds(const std::vector<IQorBindToBR*>& uis, const IQorBindToBR* ui)
{
    return std::find(uis.begin(), uis.end(), ui) != uis.end();
}

}  // namespace

bool TQORBindingManager::AttachRules(TQORCustomBindableBusinessRules* rules)
{
    if (!rules) return false;
    // Attaching the same rules twice counts as success and does not ask the user again.
    if (std::find(rules_.begin(), rules_.end(), rules) != rules_.end()) return true;
    std::string result;
    ConfirmMessageList(rules->CreationErrorsText(), result);
    if (!result.empty()) return false;
    rules_.push_back(rules);
    // A screen that already has rules keeps them; the newcomer goes to unbound ones.
    for (IQorBindToBR* ui : uis_)
        if (!ui->BoundRules() && ui->AcceptsRules(rules)) ui->BindRules(rules);
    return true;
}

void TQORBindingManager::DetachRules(TQORCustomBindableBusinessRules* rules)
{
    for (IQorBindToBR* ui : uis_)
        if (ui->BoundRules() == rules) ui->BindRules(nullptr);
    std::erase(rules_, rules);
}

void TQORBindingManager::DetachAllRules()
{
    for (IQorBindToBR* ui : uis_) ui->BindRules(nullptr);
    rules_.clear();
}

void TQORBindingManager::AttachUI(QWidget* control)
{
    if (!control) return;
    if (auto* ui = dynamic_cast<IQorBindToBR*>(control)) {
        // A known screen ends the walk here, so its children are not visited again.
        if (bindingManagerHolds(uis_, ui)) return;
        uis_.push_back(ui);
        for (TQORCustomBindableBusinessRules* rules : rules_)
            if (ui->AcceptsRules(rules)) ui->BindRules(rules);
    }
    for (QObject* child : control->children())
        if (auto* w = qobject_cast<QWidget*>(child)) AttachUI(w);
}

void TQORBindingManager::DetachUI(QWidget* control)
{
    if (!control || uis_.empty()) return;
    for (QObject* child : control->children())
        if (auto* w = qobject_cast<QWidget*>(child)) DetachUI(w);
    if (auto* ui = dynamic_cast<IQorBindToBR*>(control); ui && bindingManagerHolds(uis_, ui)) {
        ui->BindRules(nullptr);
        std::erase(uis_, ui);
    }
}

void TQORBindingManager::DetachAllUIs()
{
    // Screens are unbound in the reverse of the order they were attached.
    for (auto it = uis_.rbegin(); it != uis_.rend(); ++it) (*it)->BindRules(nullptr);
    uis_.clear();
}

void TQORBindingManager::RefreshUIs()
{
    for (TQORCustomBindableBusinessRules* rules : rules_) rules->ChangePublisher().RefreshAll();
}

void TQORBindingManager::PullControlValues()
{
    for (IQorBindToBR* ui : uis_) ui->PullValues();
}

bool TQORBindingManager::ValidateAll(bool skipCheckAll)
{
    for (TQORCustomBindableBusinessRules* rules : rules_) {
        TQORUIPublisher& publisher = rules->ChangePublisher();
        // Rules that no screen subscribes to are skipped, with neither a check nor a message.
        if (publisher.CountSubscribers() == 0) continue;
        if (!skipCheckAll) rules->CheckAll();
        bool handled = false;
        std::string text;
        publisher.RouteError(rules->CreationErrorsText(), handled, text);
        // When no subscriber took the error, the user is asked directly. Either way, an empty text
        // afterwards means accepted.
        if (!handled) {
            std::string result;
            ConfirmMessageList(text, result);
            text = result;
        }
        if (!text.empty()) return false;
    }
    return true;
}

void TQORBindingManager::SaveAll()
{
    for (TQORCustomBindableBusinessRules* rules : rules_) rules->SaveData();
}

void TQORBindingManager::PrepareCancelAll()
{
    // Rules that are not full TQORBusinessRules have no cancel to prepare and are passed over.
    for (TQORCustomBindableBusinessRules* rules : rules_)
        if (auto* full = dynamic_cast<TQORBusinessRules*>(rules)) full->PrepareCancel();
}
