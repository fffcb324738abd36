/*
 * Holds rows as models in an owning list, finds them by position, item ID or sync key, and tells
 * event handlers and observers what changes. Apart from the list's own destruction, models enter
 * through Adopt and leave through Detach, and these two keep the lookup tables in step with the
 * list. Positions are renumbered and the sync-key table is built only when a lookup needs them. A
 * change travels from the model's NotifyChanged to FireChangeItem on its collection, then to
 * OnChangeItem and the observers. The reader, writer and storage bases at the end mostly raise
 * until a descendant overrides them.
 */
#include "QorCustomModels.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

// ---------------------------------------------------------------------------
// Sync keys

int32_t TSyncKeyIDGenerator::NextSyncKey()
{
    // Tested before the decrement, because lowering the smallest value would be signed overflow.
    // The smallest value itself is still handed out; only the call after it raises.
    if (counter_ == std::numeric_limits<int32_t>::min()) throw qor::EIntOverflow("Integer overflow");
    return --counter_;
}

TSyncKeyIDGenerator& SyncKeyIDGenerator()
{
    static TSyncKeyIDGenerator generator;
    return generator;
}

// ---------------------------------------------------------------------------
// Field holder

void TCustomModelState::CopyFrom(const ICustomModelState&) {}

bool TCustomModelState::SameValues(const ICustomModelState&) const
{
    return true;
}

bool TCustomModelState::CheckValues(qor::StringList* messages)
{
    if (messages) messages->clear();
    return true;
}

// ---------------------------------------------------------------------------
// TCustomModel

const ModelClass TCustomModel::Class{"TCustomModel", &MakeModel<TCustomModel>};

TCustomModel::TCustomModel() : syncKeyID_(SyncKeyIDGenerator().NextSyncKey()) {}

TCustomModel::~TCustomModel() = default;

std::weak_ptr<void> TCustomModel::LifeToken() const
{
    // The integer means nothing. The model holds the only strong reference, so the weak pointers
    // handed out expire when the model is destroyed.
    if (!life_) life_ = std::make_shared<int>(0);
    return life_;
}

int TCustomModel::Index() const
{
    return collection_ ? collection_->IndexOfModel(this) : -1;
}

void TCustomModel::SetSyncKeyID(int32_t value)
{
    if (value == syncKeyID_) return;
    const int32_t old = syncKeyID_;
    syncKeyID_ = value;
    // The old key goes along because the collection's sync-key table still lists the model under
    // it.
    if (collection_) collection_->SyncKeyChanged(this, old);
}

void TCustomModel::Assign(TCustomModel&) {}

void TCustomModel::NotifyChanged()
{
    if (collection_) collection_->FireChangeItem(this);
}

void TCustomModel::MarkReadOnly(bool value)
{
    ownReadOnly_ = value;
}

void TCustomModel::CopyValues(TCustomModel&)
{
    qor::throwAbstractError();
}

void TCustomModel::DataLoaded() {}

bool TCustomModel::ColumnDisplayText(std::string_view, std::string&, bool&) const
{
    return false;
}

void TCustomModel::SetDefaults() {}

const TPropertyTable& TCustomModel::PublishedProperties() const
{
    static const TPropertyTable none;
    return none;
}

int TCustomModel::AskQuestion(const std::string& question)
{
    int answer = 0;
    if (OnAskQuestion) OnAskQuestion(*this, question, answer);
    return answer;
}

bool TCustomModel::IsSameAs(const TCustomModel& other) const
{
    // Compares the dynamic types, so a base model and a model of a descendant class differ in both
    // directions.
    return typeid(*this) == typeid(other);
}

bool TCustomModel::CheckFields(qor::StringList* messages)
{
    if (messages) messages->clear();
    return true;
}

qor::StringList& TCustomModel::LockedProperties()
{
    if (!lockedProperties_) lockedProperties_ = std::make_unique<qor::StringList>();
    return *lockedProperties_;
}

bool TCustomModel::IsPropertyLocked(std::string_view name)
{
    return LockedProperties().indexOfName(name) >= 0;
}

bool TCustomModel::PropertyLockReason(std::string_view name, std::string& reason)
{
    qor::StringList& locks = LockedProperties();
    const int i = locks.indexOfName(name);
    if (i < 0) return false;
    reason = locks.valueFromIndex(i);
    return true;
}

void TCustomModel::SetPropertyEditable(std::string_view name, bool editable)
{
    qor::StringList& locks = LockedProperties();
    const int i = locks.indexOfName(name);
    if (editable) {
        if (i >= 0) locks.remove(i);
    } else if (i < 0) {
        // Locks with an empty reason. A property that is already locked never gets here, so the
        // reason it carries survives a second lock.
        locks.add(std::string(name) + "=");
    }
}

// ---------------------------------------------------------------------------
// TCustomModels

TCustomModels::TCustomModels(const ModelClass& itemClass, void* owner) : itemClass_(&itemClass), owner_(owner) {}

TCustomModels::~TCustomModels()
{
    // Told first, while the models are still in the list. The loop runs over a copy because an
    // observer may remove itself in the call.
    for (IModelsObserver* observer : std::vector<IModelsObserver*>(observers_)) observer->CollectionDestroyed(*this);
    // Models leave with the collection without any notification.
    for (auto& item : items_) item->collection_ = nullptr;
    // By now no model points back here, so a destructor that calls NotifyChanged or Index finds no
    // collection instead of one half torn down.
    items_.clear();
}

void TCustomModels::AddObserver(IModelsObserver& observer)
{
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
}

void TCustomModels::RemoveObserver(IModelsObserver& observer)
{
    std::erase(observers_, &observer);
}

const TPropertyTable& TCustomModels::PublishedProperties() const
{
    static const TPropertyTable table{
        MakeProp<TCustomModels>("Count", TTypeKind::tkInteger, "Integer",
                                [](const TCustomModels& m) { return QVariant(static_cast<qlonglong>(m.Count())); })};
    return table;
}

template <class Call>
void TCustomModels::Announce(Call call)
{
    if (resetDepth_ > 0 || observers_.empty()) return;
    // A copy: an observer may stop watching while it is told.
    for (IModelsObserver* observer : std::vector<IModelsObserver*>(observers_)) call(*observer);
}

template <class Refill>
void TCustomModels::Reset(Refill refill)
{
    const bool outermost = resetDepth_ == 0;
    // Announced before the depth rises, since Announce is silent at any depth above 0. In Assign
    // the depth runs 0, 1, 2 (the nested Clear), 1, 0, and only the outer level announces, so
    // observers see one BeforeReset and one AfterReset.
    if (outermost) Announce([this](IModelsObserver& o) { o.BeforeReset(*this); });
    ++resetDepth_;
    struct EndOfReset {
        TCustomModels& list;
        bool outermost;
        ~EndOfReset()
        {
            // Also after an error: the observers must learn what is left.
            --list.resetDepth_;
            if (outermost) list.Announce([this](IModelsObserver& o) { o.AfterReset(list); });
        }
    } end{*this, outermost};
    refill();
}

void TCustomModels::CheckIndex(int index) const
{
    if (index < 0 || index >= Count()) qor::throwListIndexError(index);
}

int TCustomModels::IndexOfModel(const TCustomModel* model) const
{
    if (model->collection_ != this) return -1;
    // Positions below staleFrom_ are exact and answered from the cache. With five models and an
    // insertion at 2, the model cached as 1 is answered directly; asking for the one cached as 2,
    // now at 3, renumbers rows 2 to 5 in one pass. Many insertions in a row therefore cost one
    // renumbering at the next lookup, not one each.
    if (model->index_ >= staleFrom_) {
        for (int i = staleFrom_; i < Count(); ++i) items_[static_cast<size_t>(i)]->index_ = i;
        staleFrom_ = INT32_MAX;
    }
    return model->index_;
}

TCustomModel* TCustomModels::Adopt(std::unique_ptr<TCustomModel> model, int index)
{
    if (index < 0) index = Count();
    // Checked before any state changes; on an error the model is freed with the parameter that
    // owns it.
    if (index > Count()) qor::throwListIndexError(index);
    TCustomModel* m = model.get();
    m->collection_ = this;
    m->itemID_ = nextID_++;
    // An empty list restarts the ID table at this model's ID. Each adoption then appends exactly
    // one slot, which keeps slot = item ID - idBase_: with a base of 7, ID 9 sits in slot 2.
    // nextID_ never goes back, so IDs are not reused within a collection.
    if (items_.empty()) {
        idBase_ = m->itemID_;
        byID_.clear();
    }
    byID_.push_back(m);
    Announce([&](IModelsObserver& o) { o.BeforeInsert(*this, index); });
    if (index == Count()) {
        m->index_ = index;
    } else {
        m->index_ = index;
        // The later models have moved up by one but still cache their old positions. Appending
        // moves none, so it leaves the mark alone.
        if (index < staleFrom_) staleFrom_ = index;
    }
    items_.insert(items_.begin() + index, std::move(model));
    if (syncIndexBuilt_) IndexSyncKey(m);
    Notify(m, ModelNotification::Added);
    Announce([&](IModelsObserver& o) { o.AfterInsert(*this, index); });
    return m;
}

std::unique_ptr<TCustomModel> TCustomModels::Detach(int index)
{
    Announce([&](IModelsObserver& o) { o.BeforeRemove(*this, index); });
    auto it = items_.begin() + index;
    std::unique_ptr<TCustomModel> model = std::move(*it);
    items_.erase(it);
    // The slot is emptied, not erased; erasing it would shift the slots of all later IDs.
    byID_[static_cast<size_t>(model->itemID_ - idBase_)] = nullptr;
    if (syncIndexBuilt_) UnindexSyncKey(model.get(), model->syncKeyID_);
    // After the erase, index equals Count() when the last model left, and then no position has
    // changed.
    if (index < Count() && index < staleFrom_) staleFrom_ = index;
    if (items_.empty()) {
        byID_.clear();
        idBase_ = nextID_;
        staleFrom_ = INT32_MAX;
    }
    model->collection_ = nullptr;
    model->index_ = -1;
    // The model is already out of the list and has no collection, but it is still alive: it is
    // freed only if the caller drops the returned pointer.
    Announce([&](IModelsObserver& o) { o.AfterRemove(*this, index); });
    return model;
}

TCustomModel* TCustomModels::MakeModelAt(int index)
{
    // Defaults are set once the model is in the list, so that each one that
    // changes a value is announced like any other change.
    TCustomModel* model = Adopt(itemClass_->creator_(), index);
    model->SetDefaults();
    return model;
}

TCustomModel* TCustomModels::AddModel()
{
    TCustomModel* model = MakeModelAt(Count());
    FireNewItem(model);
    return model;
}

TCustomModel* TCustomModels::InsertModel(int index)
{
    // Checked before the model is made, so a bad index leaves no stray model.
    if (index < 0 || index > Count()) qor::throwListIndexError(index);
    TCustomModel* model = MakeModelAt(index);
    FireNewItem(model);
    return model;
}

void TCustomModels::DeleteModel(int index)
{
    FireDeleteItem(ModelAt(index));
    CheckIndex(index);  // the handler may have changed the collection
    Notify(items_[static_cast<size_t>(index)].get(), ModelNotification::Deleting);
    // Notify is an overridable hook that may shrink the list too, and Detach uses the index
    // unchecked.
    CheckIndex(index);
    Detach(index);
}

void TCustomModels::Clear()
{
    if (items_.empty()) return;
    Reset([this] {
        while (!items_.empty()) {
            const int last = Count() - 1;
            Notify(items_.back().get(), ModelNotification::Extracting);
            // The hook may have removed models itself. With three models last is 2; if the hook
            // takes one out, Count() is 2, nothing is detached here and the loop goes on with the
            // new last model.
            if (last < Count()) Detach(last);
        }
    });
}

void TCustomModels::ClearModels()
{
    FireDeleteItem(nullptr);
    // Runs from the end so that deleting a row does not shift those still to come. Observers see
    // separate removals this way, and Clear then usually finds an empty list and announces no
    // reset.
    if (syncCache_) {
        for (int i = Count() - 1; i >= 0; --i) DeleteModel(i);
    }
    Clear();
}

void TCustomModels::Assign(TCustomModels& source)
{
    // Clearing would otherwise empty the source before it was read.
    if (&source == this) return;
    Reset([&] {
        Clear();
        for (int i = 0; i < source.Count(); ++i) {
            TCustomModel* model = MakeModelAt(Count());
            model->Assign(*source.ModelAt(i));
        }
    });
    // Reaches OnChangeItem only, as a null item has no row to report; the observers already had
    // AfterReset. OnNewItem is not fired for the copied models.
    FireChangeItem(nullptr);
}

void TCustomModels::FireChangeItem(TCustomModel* item)
{
    if (OnChangeItem) OnChangeItem(*this, item);
    // A model that belongs to another collection or to none has no row here, so observers are not
    // told of it.
    if (item && item->collection_ == this) {
        const int index = IndexOfModel(item);
        Announce([&](IModelsObserver& o) { o.ItemChanged(*this, index); });
    }
}

void TCustomModels::FireDeleteItem(TCustomModel* item)
{
    if (OnDeleteItem) OnDeleteItem(*this, item);
}

void TCustomModels::FireNewItem(TCustomModel* item)
{
    if (OnNewItem) OnNewItem(*this, item);
}

void TCustomModels::Notify(TCustomModel*, ModelNotification) {}

bool TCustomModels::IsSameAs(const TCustomModels& other) const
{
    if (Count() != other.Count()) return false;
    bool same = true;
    for (int i = 0; i < Count() && same; ++i) same = ModelAt(i)->IsSameAs(*other.ModelAt(i));
    return same;
}

bool TCustomModels::CheckFields(qor::StringList* messages)
{
    if (messages) messages->clear();
    // Each model empties the list it is given, so the messages are gathered here and appended.
    // Checking stops at the first model that fails: if row 2 of five fails, rows 3 and 4 add no
    // messages.
    qor::StringList scratch;
    for (int i = 0; i < Count(); ++i) {
        const bool ok = ModelAt(i)->CheckFields(&scratch);
        if (messages) messages->addStrings(scratch);
        if (!ok) return false;
    }
    return true;
}

TCustomModel* TCustomModels::ModelByItemID(int itemID) const
{
    // Widened first so that the subtraction cannot overflow for any ID passed in. IDs below the
    // base give a negative slot and answer null.
    const long long slot = static_cast<long long>(itemID) - idBase_;
    if (slot < 0 || slot >= static_cast<long long>(byID_.size())) return nullptr;
    return byID_[static_cast<size_t>(slot)];
}

TCustomModel* TCustomModels::ModelAt(int index) const
{
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].get();
}

void TCustomModels::IndexSyncKey(TCustomModel* model) const
{
    bySyncKey_.emplace(model->syncKeyID_, model);
}

void TCustomModels::UnindexSyncKey(TCustomModel* model, int32_t key) const
{
    auto [first, last] = bySyncKey_.equal_range(key);
    for (auto it = first; it != last; ++it) {
        // Several models may share a sync key, so the entry is matched by model and not by key
        // alone.
        if (it->second == model) {
            bySyncKey_.erase(it);
            return;
        }
    }
}

void TCustomModels::SyncKeyChanged(TCustomModel* model, int32_t oldKey)
{
    // Before the first search there is no table to correct; it will be built from the keys current
    // at that time.
    if (!syncIndexBuilt_) return;
    UnindexSyncKey(model, oldKey);
    IndexSyncKey(model);
}

TCustomModel* TCustomModels::FindBySyncKey(int32_t syncKey) const
{
    if (!syncIndexBuilt_) {
        bySyncKey_.reserve(items_.size());
        for (const auto& item : items_) IndexSyncKey(item.get());
        syncIndexBuilt_ = true;
    }
    auto [first, last] = bySyncKey_.equal_range(syncKey);
    TCustomModel* found = nullptr;
    int foundIndex = 0;
    // The table gives equal keys in no useful order, so the lowest position is searched for: with
    // the key at rows 6 and 2, row 2 is answered.
    for (auto it = first; it != last; ++it) {
        const int index = IndexOfModel(it->second);
        if (!found || index < foundIndex) {
            found = it->second;
            foundIndex = index;
        }
    }
    return found;
}

void TCustomModels::DeleteBySyncKey(int32_t syncKey)
{
    // An unknown key does nothing. When several models share the key only the first in the list
    // goes, with the usual delete notification.
    if (TCustomModel* model = FindBySyncKey(syncKey)) DeleteModel(model->Index());
}

// ---------------------------------------------------------------------------
// Reader, writer, storage

bool TCustomModelEnumerator::NextRow()
{
    // Raising here instead of being pure virtual leaves the class instantiable; a descendant that
    // lacks the override fails when the method is called.
    qor::throwAbstractError();
}

void TCustomModelEnumerator::Reopen()
{
    qor::throwAbstractError();
}

void TCustomModelMutator::PrepareUpdates() {}

void TCustomModelMutator::WriteUpdates()
{
    qor::throwAbstractError();
}

void TCustomModelStorage::NotifyBeforeApply()
{
    // No method here calls the two notifications, as the base ApplyUpdates only raises. The events
    // fire only if the code that applies the updates calls both.
    if (OnBeforeApplyUpdates) OnBeforeApplyUpdates(*this);
}

void TCustomModelStorage::NotifyAfterApply()
{
    if (OnAfterApplyUpdates) OnAfterApplyUpdates(*this);
}

bool TCustomModelStorage::Active() const
{
    qor::throwAbstractError();
}

void TCustomModelStorage::SetActive(bool)
{
    qor::throwAbstractError();
}

void TCustomModelStorage::ApplyUpdates()
{
    qor::throwAbstractError();
}

void TCustomModelStorage::CancelUpdates()
{
    qor::throwAbstractError();
}

void TCustomModelStorage::Close()
{
    qor::throwAbstractError();
}

void TCustomModelStorage::Open()
{
    qor::throwAbstractError();
}
