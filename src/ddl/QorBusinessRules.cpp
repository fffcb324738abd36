/*
 * Guards changes to a data object with checks and keeps bound screens in step. An assignment
 * clears the error list, runs its check and writes the value only if nothing refused it; checks
 * report through Require, which collects messages, throws, or does both. The bindable rules also
 * pass collected errors through the publisher's subscribers, and the text that comes back decides
 * whether the value is written. The publisher gathers change marks until RefreshSubscribers hands
 * them out, newest subscriber first, and can hold that back between HoldUpdates and
 * ReleaseUpdates.
 */
#include "QorBusinessRules.h"

#include <algorithm>

#include "QorText.h"

// --- Subscribers ------------------------------------------------------------

void TQORUIUpdater::ApplyChangedFlags(const TQORChangeFlags&)
{
    throw qor::EAbstractError("Abstract error: TQORUIUpdater.ApplyChangedFlags");
}

void TQORUIUpdater::ApplyChangedNames(const qor::StringList&)
{
    throw qor::EAbstractError("Abstract error: TQORUIUpdater.ApplyChangedNames");
}

void TQORUIUpdater::AttachView(QObject*)
{
    throw qor::EAbstractError("Abstract error: TQORUIUpdater.AttachView");
}

void TQORUIUpdater::HandleError(const std::string& text, bool&, std::string& result)
{
    // The text passes through unchanged and the handled flag is left alone, so routing moves on to
    // the next subscriber.
    result = text;
}

// --- Publisher --------------------------------------------------------------

void TQORUIPublisher::AddSubscriber(const TQORUISubscriberPtr& subscriber)
{
    // Null and repeated subscribers are ignored, so nobody is told twice. The position in the list
    // matters: refreshes and errors start from its end.
    if (subscriber && !HasSubscriber(subscriber.get())) subscribers_.push_back(subscriber);
}

void TQORUIPublisher::RemoveSubscriber(const IQORUISubscriber* subscriber)
{
    std::erase_if(subscribers_, [subscriber](const TQORUISubscriberPtr& s) { return s.get() == subscriber; });
}

bool TQORUIPublisher::HasSubscriber(const IQORUISubscriber* subscriber) const
{
    return std::any_of(subscribers_.begin(), subscribers_.end(),
                       [subscriber](const TQORUISubscriberPtr& s) { return s.get() == subscriber; });
}

void TQORUIPublisher::MarkPropertyChanged(std::string_view name)
{
    // Stored in lower case, so subscribers have to compare names in that form.
    changedNames_.add(qor::LowerAscii(std::string(name)));
}

void TQORUIPublisher::RefreshSubscribers()
{
    if (held_) {
        // The marks stay in place while updates are held; only the wish to refresh is noted.
        pending_ = true;
        return;
    }
    // A subscriber that triggers another refresh while being told returns here, which prevents
    // endless recursion.
    if (refreshing_) return;
    refreshing_ = true;
    try {
        TranslateFlags();
        // A copy: a subscriber may unsubscribe while it is told.
        const std::vector<TQORUISubscriberPtr> subscribers = subscribers_;
        for (auto it = subscribers.rbegin(); it != subscribers.rend(); ++it) {
            IQORUISubscriber& s = **it;
            if (changedMetadata_.any()) s.ApplyMetadataChange();
            // The names are skipped when every flag is set, as the call with all flags below then
            // covers them.
            if (!changedFlags_.all() && !changedNames_.empty()) s.ApplyChangedNames(changedNames_);
            if (changedFlags_.any()) s.ApplyChangedFlags(changedFlags_);
        }
    } catch (...) {
        // The guard must be cleared or no later refresh would run. The marks are kept, so the next
        // refresh sends them again.
        refreshing_ = false;
        throw;
    }
    changedFlags_.reset();
    changedMetadata_.reset();
    changedNames_.clear();
    refreshing_ = false;
}

void TQORUIPublisher::RefreshAll()
{
    MarkAllMetadataChanged();
    MarkFlagsChanged(AllChangeFlags());
    RefreshSubscribers();
}

void TQORUIPublisher::HoldUpdates()
{
    // Holds do not nest: a second call changes nothing, and a single ReleaseUpdates ends the hold.
    if (held_) return;
    held_ = true;
    pending_ = false;
}

void TQORUIPublisher::ReleaseUpdates()
{
    if (!held_) return;
    // Cleared before refreshing, since RefreshSubscribers would otherwise only set pending_ again.
    // However many refreshes were asked for during the hold, one is carried out.
    held_ = false;
    if (pending_) {
        pending_ = false;
        RefreshSubscribers();
    }
}

void TQORUIPublisher::RouteError(const std::string& text, bool& handled, std::string& result)
{
    result = text;
    const std::vector<TQORUISubscriberPtr> subscribers = subscribers_;
    for (auto it = subscribers.rbegin(); it != subscribers.rend() && !handled; ++it) {
        // Each handler gets the text the previous one left and writes its own into a separate
        // string, so its input does not change while it works. The first to set handled ends the
        // chain.
        std::string next = result;
        (*it)->HandleError(result, handled, next);
        result = std::move(next);
    }
}

// --- Paths --------------------------------------------------------------------

void AssignPathProperty(IQorPublished* root, std::string_view path, const QVariant& value)
{
    IQorPublished* owner = root;
    const TPropInfo* prop = FindNestedPropInfo(owner, path, TTypeKinds::Any());
    if (!prop) throw qor::EPropertyError("Unknown property: " + std::string(path));
    // Written to the object that owner holds after the lookup, under the found property's own name
    // and not the whole path.
    AssignPropertyVariant(owner, prop->Name, value);
}

// --- Rules --------------------------------------------------------------------

TQORCustomBusinessRules::TQORCustomBusinessRules(TCustomModel* dataObject)
    : dataObject_(dataObject),
      dataObjectLife_(dataObject ? dataObject->LifeToken() : std::weak_ptr<void>()),
      errors_(std::make_unique<qor::StringList>())
{
}

TQORCustomBusinessRules::~TQORCustomBusinessRules() = default;

std::string TQORCustomBusinessRules::CreationErrorsText()
{
    if (!errors_ || errors_->empty()) return {};
    std::string text;
    for (int i = 0; i < errors_->count(); ++i) {
        // The line break goes between messages only: "A" and "B" give "A", CR LF, "B" with nothing
        // after it.
        if (i > 0) text += "\r\n";
        text += (*errors_)[i];
    }
    return text;
}

qor::StringList& TQORCustomBusinessRules::ErrorList()
{
    return *errors_;
}

bool TQORCustomBusinessRules::CheckProperty(std::string_view, const QVariant&)
{
    return true;
}

bool TQORCustomBusinessRules::CheckItemProperty(std::string_view, std::string_view, const QVariant&, int)
{
    return true;
}

bool TQORCustomBusinessRules::CheckPropertyGroup(int, const qor::StringList&)
{
    return true;
}

int TQORCustomBusinessRules::PoseQuestion(const std::string& text, TMsgDlgButtons buttons)
{
    // The answer stays 0 when no handler is set or the handler does not choose one.
    int answer = 0;
    if (OnQuestion) OnQuestion(*this, text, buttons, answer);
    return answer;
}

void TQORCustomBusinessRules::CheckAll()
{
    throw qor::EAbstractError("Abstract error: CheckAll");
}

void TQORCustomBusinessRules::AssignChecked(std::string_view name, const QVariant& value)
{
    errors_->clear();
    // The check's return value decides here, whereas the bindable version goes by the routed error
    // text.
    if (CheckProperty(name, value)) AssignPathProperty(dataObject_, name, value);
}

TCustomModels* TQORCustomBusinessRules::CollectionOf(std::string_view collectionName) const
{
    IQorPublished* owner = dataObject_;
    const TPropInfo* prop = FindNestedPropInfo(owner, collectionName, {TTypeKind::tkClass});
    // Null covers an unknown path, a property without a getter and an object that is not a
    // collection. AssignItemChecked below throws on it; the bindable version returns quietly.
    if (!prop || !prop->GetObject) return nullptr;
    return dynamic_cast<TCustomModels*>(prop->GetObject(*owner));
}

void TQORCustomBusinessRules::AssignItemChecked(std::string_view collectionName, std::string_view itemName,
                                                const QVariant& value, int itemIndex)
{
    errors_->clear();
    if (!CheckItemProperty(collectionName, itemName, value, itemIndex)) return;
    TCustomModels* models = CollectionOf(collectionName);
    if (!models) throw qor::EPropertyError("Unknown collection property: " + std::string(collectionName));
    AssignPropertyVariant(models->ModelAt(itemIndex), itemName, value);
}

void TQORCustomBusinessRules::AssignGroupChecked(int group, const qor::StringList& values)
{
    errors_->clear();
    if (CheckPropertyGroup(group, values)) AssignPropertyGroup(group, values);
}

void TQORCustomBusinessRules::LowestValue(std::string_view, QVariant& value)
{
    value = QVariant(false);
}

void TQORCustomBusinessRules::HighestValue(std::string_view, QVariant& value)
{
    value = QVariant(false);
}

TQORRulesClass TQORCustomBusinessRules::ItemRulesClass(std::string_view)
{
    return {};
}

void TQORCustomBusinessRules::Require(bool condition, const std::string& message)
{
    if (condition) return;
    // Added before the throw, so the list holds the message even when the exception ends the
    // check. With only CollectErrors set, a check runs on and can gather several messages.
    if (CollectErrors) errors_->add(message);
    if (RaiseErrors) throw EValidationException(message);
}

void TQORCustomBusinessRules::AssignPropertyGroup(int, const qor::StringList& values)
{
    // Values are written in list order as byte strings. An unknown name throws midway, and the
    // entries before it stay assigned.
    for (int i = 0; i < values.count(); ++i)
        AssignPathProperty(dataObject_, values.nameAt(i),
                           QVariant(QByteArray::fromStdString(values.valueFromIndex(i))));
}

// --- Bindable rules -------------------------------------------------------------

TQORCustomBindableBusinessRules::~TQORCustomBindableBusinessRules()
{
    // Released in the destructor body, while the other members and the base class still exist.
    publisher_.reset();
}

TQORUIPublisher& TQORCustomBindableBusinessRules::ChangePublisher()
{
    if (!publisher_) publisher_ = CreatePublisher();
    return *publisher_;
}

std::unique_ptr<TQORUIPublisher> TQORCustomBindableBusinessRules::CreatePublisher()
{
    return std::make_unique<TQORUIPublisher>();
}

std::string TQORCustomBindableBusinessRules::routedErrors()
{
    std::string text = CreationErrorsText();
    // With nothing collected, no subscriber is asked and no publisher is created just for this.
    if (ErrorList().empty()) return text;
    bool handled = false;
    std::string result;
    ChangePublisher().RouteError(text, handled, result);
    // The handled flag is not passed on, so callers see only the text: a handler that empties it
    // lets the assignment go ahead.
    return result;
}

void TQORCustomBindableBusinessRules::AssignChecked(std::string_view name, const QVariant& value)
{
    ErrorList().clear();
    // The return value is not used: a check refuses a value here by adding to the error list, not
    // by returning false.
    CheckProperty(name, value);
    if (routedErrors().empty()) {
        AssignPathProperty(DataObject(), name, value);
        return;
    }
    // Refused: every bound screen shows the unchanged value again.
    TQORUIPublisher& publisher = ChangePublisher();
    publisher.MarkPropertyChanged(name);
    // If updates are held, the screens get the old value back only at ReleaseUpdates.
    publisher.RefreshSubscribers();
}

void TQORCustomBindableBusinessRules::AssignItemChecked(std::string_view collectionName, std::string_view itemName,
                                                        const QVariant& value, int itemIndex)
{
    ErrorList().clear();
    CheckItemProperty(collectionName, itemName, value, itemIndex);
    if (!routedErrors().empty()) return;
    TCustomModels* models = CollectionOf(collectionName);
    // A missing collection, an index out of range, and below a property that is unknown, has no
    // setter or holds an object all end the call without an error.
    if (!models || itemIndex < 0 || itemIndex >= models->Count()) return;
    TCustomModel* item = models->ModelAt(itemIndex);
    const TPropInfo* prop = GetPropInfo(item, itemName);
    if (!prop || !prop->Set || prop->Kind == TTypeKind::tkClass) return;
    AssignPropertyVariant(item, prop->Name, value);
    item->NotifyChanged();
}

void TQORCustomBindableBusinessRules::AssignGroupChecked(int group, const qor::StringList& values)
{
    ErrorList().clear();
    // The group is checked as a whole before its first value is written.
    CheckPropertyGroup(group, values);
    if (routedErrors().empty()) AssignPropertyGroup(group, values);
}

void TQORBusinessRules::DeleteData()
{
    throw qor::EAbstractError("Abstract error: DeleteData");
}
