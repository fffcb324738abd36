#pragma once
// The bases every data-access layer stands on: a model (one row or business
// object) owned by a model collection, the shared field holder behind a model,
// the process-wide sync-key source, and the abstract reader, writer and storage.
//
// Writing a model family on these bases:
//
//   class TCustomFoo : public TCustomModel {            // columns, State, setters
//   public:
//       TCustomFoo();                                    // field holder, initial values
//       void SetDefaults() override;                     // column defaults through the setters
//       ... setters call NotifyChanged() when a value changes ...
//   };
//   class TDefaultFoo : public TCustomFoo {
//   public:
//       static const ModelClass Class;                 // "virtual constructor"
//   };
//   const ModelClass TDefaultFoo::Class{"TDefaultFoo", &MakeModel<TDefaultFoo>};
//
//   class TFoos : public TCustomModels {                // typed list
//   public:
//       explicit TFoos(const ModelClass& itemClass, void* owner = nullptr)
//           : TCustomModels(itemClass, owner) {}
//       TCustomFoo* AddModel() override { return ModelCast<TCustomFoo>(TCustomModels::AddModel()); }
//   };
//
// A collection makes its models through its item class, so a storage can put
// a descendant class into a table's slot and every list made afterwards
// produces that class. Adding a model runs: the constructor (which takes the
// sync key), joining the collection (observers told before and after the
// insertion, item ID, Notify added), SetDefaults (each default that changes a
// value fires OnChangeItem and tells the observers), OnNewItem.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "QorExceptions.h"
#include "QorPropInfo.h"
#include "StringList.h"

class TCustomModel;
class TCustomModels;

// A model class as a value: its name and a function that makes a fresh model
// of it. Constant-initialised, so it can be a static member of the class it
// makes. Create() answers a model with no collection and no defaults yet: a
// collection sets them once the model has joined it (see SetDefaults).
class ModelClass {
public:
    using Creator = std::unique_ptr<TCustomModel> (*)();

    constexpr ModelClass(std::string_view name, Creator creator) : name_(name), creator_(creator) {}

    std::string_view Name() const { return name_; }
    std::unique_ptr<TCustomModel> Create() const { return creator_(); }

    bool operator==(const ModelClass& other) const { return creator_ == other.creator_; }

private:
    friend class TCustomModels;
    std::string_view name_;
    Creator creator_;
};

template <class T>
std::unique_ptr<TCustomModel> MakeModel()
{
    return std::make_unique<T>();
}

// Checked downcast of a model: null stays null, a model of another class
// raises qor::EInvalidCast.
template <class T>
T* ModelCast(TCustomModel* model)
{
    if (!model) return nullptr;
    T* typed = dynamic_cast<T*>(model);
    if (!typed) qor::throwInvalidCast();
    return typed;
}

// The one source of sync keys: -1, -2, -3, ... never reused in the process.
class TSyncKeyIDGenerator {
public:
    // The start value lets a test reach the end of the range; the program's
    // one instance starts at 0.
    explicit TSyncKeyIDGenerator(int32_t counter = 0) : counter_(counter) {}

    // Lowers the counter by one and answers it; raises qor::EIntOverflow
    // instead of wrapping past the smallest 32-bit value.
    int32_t NextSyncKey();

private:
    int32_t counter_;
};

// The process-wide generator every model takes its sync key from.
TSyncKeyIDGenerator& SyncKeyIDGenerator();

// The field holder behind a model. Models that hold the same instance show
// and change the same values.
class ICustomModelState {
public:
    virtual ~ICustomModelState() = default;
    virtual void CopyFrom(const ICustomModelState& source) = 0;
    virtual bool SameValues(const ICustomModelState& other) const = 0;
    // Empties Messages (when given) and adds a line per failed check.
    virtual bool CheckValues(qor::StringList* messages) = 0;
};

class TCustomModelState : public ICustomModelState {
public:
    void CopyFrom(const ICustomModelState& source) override;
    bool SameValues(const ICustomModelState& other) const override;
    bool CheckValues(qor::StringList* messages) override;
};

using ModelStatePtr = std::shared_ptr<ICustomModelState>;

// Models and collections publish their properties by name for the binding
// framework; the bases publish none.
class TCustomModel : public IQorPublished {
public:
    using AskQuestionEvent = std::function<void(TCustomModel& sender, const std::string& question, int& answer)>;

    // Takes the next sync key. A collection makes its models through its
    // item class (AddModel, InsertModel); ModelClass::Create makes a loose one.
    TCustomModel();
    virtual ~TCustomModel();
    TCustomModel(const TCustomModel&) = delete;
    TCustomModel& operator=(const TCustomModel&) = delete;

    static const ModelClass Class;

    // Identity.
    TCustomModels* Collection() const { return collection_; }
    int ItemID() const { return itemID_; }
    // Position in the collection; -1 without one.
    int Index() const;
    int32_t SyncKeyID() const { return syncKeyID_; }
    void SetSyncKeyID(int32_t value);
    int32_t TwinItemID() const { return twinItemID_; }
    void SetTwinItemID(int32_t value) { twinItemID_ = value; }

    // Descendants share their field holder with a model of the same table;
    // the base copies nothing.
    virtual void Assign(TCustomModel& source);
    // Tells the collection (when there is one) that this model changed.
    virtual void NotifyChanged();
    virtual void MarkReadOnly(bool value);
    bool IsModelReadOnly() const { return ownReadOnly_; }
    bool OwnReadOnly() const { return ownReadOnly_; }
    // Copies every column value through the setters; abstract here.
    virtual void CopyValues(TCustomModel& source);
    // Called after the model was filled from the database.
    virtual void DataLoaded();
    // Answer starts at 0; the OnAskQuestion handler may change it.
    virtual int AskQuestion(const std::string& question);
    // True when both are of exactly the same class; descendants compare values.
    virtual bool IsSameAs(const TCustomModel& other) const;
    // Empties Messages when given and answers whether every check passed.
    virtual bool CheckFields(qor::StringList* messages);

    // Locked properties: "Name=reason" lines, names compared without case.
    qor::StringList& LockedProperties();
    bool IsPropertyLocked(std::string_view name);
    bool PropertyLockReason(std::string_view name, std::string& reason);
    void SetPropertyEditable(std::string_view name, bool editable);

    // A column by name (or its property's name, either without case) as a
    // list shows it: the display text, and whether it is a number (shown
    // right-aligned). False when the model has no such column; the base has
    // none.
    virtual bool ColumnDisplayText(std::string_view column, std::string& text, bool& number) const;

    // Sets the column defaults through the setters. AddModel and InsertModel
    // call it once the model has joined the collection; whoever makes a
    // model with no collection calls it. Nothing here.
    virtual void SetDefaults();

    // Expires when the model is freed (a storage frees its models at every
    // apply and cancel): whoever outlives the model, such as rules dropped
    // after the apply, tells from it whether the model may still be touched.
    std::weak_ptr<void> LifeToken() const;

    const TPropertyTable& PublishedProperties() const override;

    AskQuestionEvent OnAskQuestion;

private:
    friend class TCustomModels;

    TCustomModels* collection_ = nullptr;
    int itemID_ = -1;
    mutable int index_ = -1;  // cached position, kept fresh by the collection
    int32_t syncKeyID_;
    int32_t twinItemID_ = -1;
    bool ownReadOnly_ = false;
    std::unique_ptr<qor::StringList> lockedProperties_;
    // Made on the first request only: most models never outlive a watcher.
    mutable std::shared_ptr<void> life_;
};

// What happens to a model in a collection, for the collection's Notify hook.
enum class ModelNotification { Added, Extracting, Deleting };

// Watches a collection in the shape item models need (rows inserted and
// removed with their index before and after, one row changed, everything
// replaced). Beside the collection's own events, any number of observers may
// watch one collection. A new model's insertion is announced before any
// change of it (its defaults) reaches an observer. While a collection is
// reset (cleared, or refilled by Assign) no other announcement is made.
class IModelsObserver {
public:
    virtual ~IModelsObserver() = default;
    virtual void BeforeInsert(TCustomModels& /*sender*/, int /*index*/) {}
    virtual void AfterInsert(TCustomModels& /*sender*/, int /*index*/) {}
    virtual void BeforeRemove(TCustomModels& /*sender*/, int /*index*/) {}
    virtual void AfterRemove(TCustomModels& /*sender*/, int /*index*/) {}
    virtual void ItemChanged(TCustomModels& /*sender*/, int /*index*/) {}
    virtual void BeforeReset(TCustomModels& /*sender*/) {}
    virtual void AfterReset(TCustomModels& /*sender*/) {}
    // The collection is going; it is not to be touched afterwards.
    virtual void CollectionDestroyed(TCustomModels& /*sender*/) {}
};

class TCustomModels : public IQorPublished {
public:
    using ModelsEvent = std::function<void(TCustomModels& sender, TCustomModel* item)>;

    // An empty collection making models of itemClass. The owner is an opaque
    // back reference for whoever made the list; the collection does not own it.
    explicit TCustomModels(const ModelClass& itemClass = TCustomModel::Class, void* owner = nullptr);
    virtual ~TCustomModels();
    TCustomModels(const TCustomModels&) = delete;
    TCustomModels& operator=(const TCustomModels&) = delete;

    const ModelClass& ItemClass() const { return *itemClass_; }
    void* Owner() const { return owner_; }
    int Count() const { return static_cast<int>(items_.size()); }

    bool SyncCache() const { return syncCache_; }
    void SetSyncCache(bool value) { syncCache_ = value; }
    // A read-only collection is shown but not edited (grids bound to it
    // make no cell editable).
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    // A new model of the item class at the end (or at Index), then the
    // new-item notification.
    virtual TCustomModel* AddModel();
    virtual TCustomModel* InsertModel(int index);
    // The delete notification with the model at Index, then the model is freed.
    void DeleteModel(int index);
    // The delete notification with no model; with SyncCache on every model is
    // deleted one by one (each with its notification); then the rest is freed.
    void ClearModels();
    // Empties this collection and fills it with one new model per source
    // model, assigned from it; then the change notification with no model.
    virtual void Assign(TCustomModels& source);

    virtual void FireChangeItem(TCustomModel* item);
    virtual void FireDeleteItem(TCustomModel* item);
    virtual void FireNewItem(TCustomModel* item);

    virtual bool IsSameAs(const TCustomModels& other) const;
    virtual bool CheckFields(qor::StringList* messages);

    TCustomModel* ModelByItemID(int itemID) const;
    TCustomModel* ModelAt(int index) const;
    // First model in index order with that sync key, or null.
    TCustomModel* FindBySyncKey(int32_t syncKey) const;
    TCustomModel* FindPairedModel(const TCustomModel& model) const { return FindBySyncKey(model.SyncKeyID()); }
    void DeleteBySyncKey(int32_t syncKey);
    void DeletePairedModel(const TCustomModel& model) { DeleteBySyncKey(model.SyncKeyID()); }

    // Takes a loose model (of any class) into the collection at the end or at
    // Index, with a new item ID and the Notify hook, without the new-item
    // notification.
    TCustomModel* Adopt(std::unique_ptr<TCustomModel> model, int index = -1);

    ModelsEvent OnChangeItem;
    ModelsEvent OnDeleteItem;
    ModelsEvent OnNewItem;

    // Observers are not owned; one added twice is told once.
    void AddObserver(IModelsObserver& observer);
    void RemoveObserver(IModelsObserver& observer);

    // "Count" (read-only).
    const TPropertyTable& PublishedProperties() const override;

protected:
    // Called after a model joined (Added), before a model is freed by
    // DeleteModel (Deleting), and for each model freed by a clear (Extracting).
    // Typed lists that mirror a cache override it.
    virtual void Notify(TCustomModel* item, ModelNotification action);
    // Frees every model without delete notifications.
    void Clear();

private:
    friend class TCustomModel;

    int IndexOfModel(const TCustomModel* model) const;
    TCustomModel* MakeModelAt(int index);
    std::unique_ptr<TCustomModel> Detach(int index);
    void SyncKeyChanged(TCustomModel* model, int32_t oldKey);
    void IndexSyncKey(TCustomModel* model) const;
    void UnindexSyncKey(TCustomModel* model, int32_t key) const;
    void CheckIndex(int index) const;
    template <class Call>
    void Announce(Call call);
    // Frees every model and fills the list again as `refill` does, announced
    // to the observers as one reset.
    template <class Refill>
    void Reset(Refill refill);

    const ModelClass* itemClass_;
    void* owner_;
    bool syncCache_ = false;
    bool readOnly_ = false;
    std::vector<std::unique_ptr<TCustomModel>> items_;
    std::vector<IModelsObserver*> observers_;
    int resetDepth_ = 0;  // inside a reset nothing else is announced
    int nextID_ = 0;
    // Item ID -> model, for IDs from idBase_ up (IDs grow; a slot is null once
    // its model left). Reset whenever the collection becomes empty.
    int idBase_ = 0;
    std::vector<TCustomModel*> byID_;
    // Positions from staleFrom_ on may be out of date in the models' cache.
    mutable int staleFrom_ = INT32_MAX;
    // Sync key -> models, built on the first search and kept up to date after.
    mutable bool syncIndexBuilt_ = false;
    mutable std::unordered_multimap<int32_t, TCustomModel*> bySyncKey_;
};

// Reads rows one by one into models.
class TCustomModelEnumerator {
public:
    virtual ~TCustomModelEnumerator() = default;
    // True while a row was taken; abstract here.
    virtual bool NextRow();
    virtual void Reopen();
};

// Writes the changes of one table.
class TCustomModelMutator {
public:
    virtual ~TCustomModelMutator() = default;
    // Gives new rows their real keys; nothing here.
    virtual void PrepareUpdates();
    // Sends the table's statements; abstract here.
    virtual void WriteUpdates();
};

class TCustomModelStorage {
public:
    using NotifyEvent = std::function<void(TCustomModelStorage& sender)>;

    virtual ~TCustomModelStorage() = default;

    void NotifyBeforeApply();
    void NotifyAfterApply();

    // All abstract here.
    virtual bool Active() const;
    virtual void SetActive(bool value);
    virtual void ApplyUpdates();
    virtual void CancelUpdates();
    virtual void Close();
    virtual void Open();

    NotifyEvent OnBeforeApplyUpdates;
    NotifyEvent OnAfterApplyUpdates;
};

// Raised with a formatted message by the validators of the suite layer.
class EValidationException : public qor::Exception {
public:
    using qor::Exception::Exception;
};
