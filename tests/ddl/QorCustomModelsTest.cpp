/*
 * Exercises models, the collections that own them and the observers that watch those collections.
 * Small test models extend the base class, and a recording collection writes its events and
 * notifications into a log, so most tests do some edits and then compare the log, the values or
 * the lookups with exact expectations. Later tests attach an observer that writes into the same
 * log, which makes the order between collection events and observer calls visible. Such an
 * observer has to be removed before the list ends, because the list destroys its log before the
 * base class that would still call the observer.
 */
#include "QorCustomModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A model with one value and a scripted check, the way the generated models
// extend the bases.
class TTestModel : public TCustomModel {
public:
    // Pairs the class name with a factory. A collection given this description creates its items
    // through it.
    static const ModelClass Class;
    int value = 0;
    std::vector<std::string> failures;  // messages CheckFields reports
    // Counts the calls of CheckFields, which shows whether a collection went on to this model or
    // stopped earlier.
    int checkedCount = 0;
    // Kept only to compare addresses; the model does not own it.
    TCustomModel* assignedFrom = nullptr;

    // The value is stored before the notification goes out, so a listener already reads the new
    // one. Setting the same value again tells nobody.
    void SetValue(int v)
    {
        if (v == value) return;
        value = v;
        NotifyChanged();
    }
    // Writes the value directly instead of through SetValue, so copying a collection raises no
    // change event for each copied value.
    void Assign(TCustomModel& source) override
    {
        assignedFrom = &source;
        if (auto* s = dynamic_cast<TTestModel*>(&source)) value = s->value;
    }
    // The cast gives null for a model of another class, so such a pair is unequal before any value
    // is read. The base comparison has to agree as well.
    bool IsSameAs(const TCustomModel& other) const override
    {
        const auto* o = dynamic_cast<const TTestModel*>(&other);
        return o && TCustomModel::IsSameAs(other) && o->value == value;
    }
    // The base call comes first because it empties the list; run last, it would wipe the messages
    // added here. Each message carries this model as its object, so a caller can find the source
    // of a failure. The list may be null, and the result then still tells whether the check
    // passed.
    bool CheckFields(qor::StringList* messages) override
    {
        TCustomModel::CheckFields(messages);
        ++checkedCount;
        for (const auto& f : failures)
            if (messages) messages->add("Value=" + f, this);
        return failures.empty();
    }
};
const ModelClass TTestModel::Class{"TTestModel", &MakeModel<TTestModel>};

// A model whose defaults change a value, as most generated models do.
class TDefaultedModel : public TTestModel {
public:
    // Hides the base's Class. Without its own description a collection would create plain
    // TTestModel items, whose defaults leave the value at 0.
    static const ModelClass Class;

    // Goes through SetValue, so a model that is already in a list announces the change when it
    // gets its defaults.
    void SetDefaults() override { SetValue(42); }
};
const ModelClass TDefaultedModel::Class{"TDefaultedModel", &MakeModel<TDefaultedModel>};

// A model unrelated to TTestModel, needed to show what comparisons and casts do with the wrong
// class.
class TOtherModel : public TCustomModel {
public:
    static const ModelClass Class;
};
const ModelClass TOtherModel::Class{"TOtherModel", &MakeModel<TOtherModel>};

// Records the collection's notifications in order.
class TRecordingModels : public TCustomModels {
public:
    std::vector<std::string> log;

    explicit TRecordingModels(const ModelClass& itemClass = TTestModel::Class) : TCustomModels(itemClass)
    {
        // The handlers capture this object and write into its log, so a list must not be copied or
        // moved.
        OnNewItem = [this](TCustomModels&, TCustomModel* m) { log.push_back("new " + name(m)); };
        OnDeleteItem = [this](TCustomModels&, TCustomModel* m) { log.push_back("delete " + name(m)); };
        OnChangeItem = [this](TCustomModels&, TCustomModel* m) { log.push_back("change " + name(m)); };
    }
    // The value is set after AddModel has returned, and without a notification. The log therefore
    // shows "added 0" and "new 0" whatever value is passed, and no change event.
    TTestModel* Add(int value)
    {
        auto* m = ModelCast<TTestModel>(AddModel());
        m->value = value;
        return m;
    }
    // A test model by its value; a model of another class (adopted) by
    // that class.
    static std::string name(TCustomModel* m)
    {
        // Events about the whole collection pass no model and appear as "nil".
        if (!m) return "nil";
        if (const auto* test = dynamic_cast<TTestModel*>(m)) return std::to_string(test->value);
        return "other";
    }

protected:
    void Notify(TCustomModel* item, ModelNotification action) override
    {
        // Indexed by the numeric value of the action, so the order must match the enumerators of
        // ModelNotification.
        static const char* names[] = {"added", "extracting", "deleting"};
        // "in=1" records that the model still belongs to this list at the moment of the
        // notification, also when it is about to leave.
        log.push_back(std::string(names[static_cast<int>(action)]) + " " + name(item) +
                      " in=" + std::to_string(item->Collection() == this));
    }
};

// The static cast is unchecked, so this may be used only on lists that hold nothing but TTestModel
// and classes derived from it.
std::vector<int> values(const TCustomModels& list)
{
    std::vector<int> v;
    for (int i = 0; i < list.Count(); ++i) v.push_back(static_cast<TTestModel*>(list.ModelAt(i))->value);
    return v;
}

}  // namespace

// Keys start at -1 and fall by one. The smallest int32_t is still handed out, and after it every
// call raises EIntOverflow.
TEST(SyncKeyIDGenerator, CountsDownAndFailsAtTheEndOfTheRange)
{
    TSyncKeyIDGenerator fresh;
    EXPECT_EQ(fresh.NextSyncKey(), -1);
    EXPECT_EQ(fresh.NextSyncKey(), -2);

    // The argument is the last key taken as used, so starting one above the minimum leaves exactly
    // one key.
    TSyncKeyIDGenerator nearEnd(std::numeric_limits<int32_t>::min() + 1);
    EXPECT_EQ(nearEnd.NextSyncKey(), std::numeric_limits<int32_t>::min());
    EXPECT_THROW(nearEnd.NextSyncKey(), qor::EIntOverflow);
    EXPECT_THROW(nearEnd.NextSyncKey(), qor::EIntOverflow);  // stays at the end, no wrap
}

TEST(CustomModel, EveryModelTakesTheNextProcessWideSyncKey)
{
    // The three models take consecutive keys in order of creation, for example -8, -9 and -10. The
    // list between them takes none.
    TCustomModel loose;  // no collection: still takes a key
    TCustomModels list;
    TCustomModel* inList = list.AddModel();
    TCustomModel loose2;
    EXPECT_LT(loose.SyncKeyID(), 0);
    EXPECT_EQ(inList->SyncKeyID(), loose.SyncKeyID() - 1);
    EXPECT_EQ(loose2.SyncKeyID(), loose.SyncKeyID() - 2);
}

// A model outside a collection has index -1 and no twin, and nothing on it is locked or read-only
// until it is marked.
TEST(CustomModel, NewModelDefaults)
{
    TCustomModel m;
    EXPECT_EQ(m.TwinItemID(), -1);
    EXPECT_FALSE(m.OwnReadOnly());
    EXPECT_EQ(m.Collection(), nullptr);
    EXPECT_EQ(m.Index(), -1);
    EXPECT_FALSE(m.IsPropertyLocked("Amount"));
    EXPECT_EQ(m.LockedProperties().count(), 0);
    m.MarkReadOnly(true);
    EXPECT_TRUE(m.IsModelReadOnly());
}

// Locks are kept as "name=reason" entries. Locking twice leaves a single entry, here "Amount="
// with an empty reason, and names match in any case.
TEST(CustomModel, LockedPropertiesAreCaseInsensitiveAndKeepTheirReason)
{
    TCustomModel m;
    m.SetPropertyEditable("Amount", false);
    m.SetPropertyEditable("Amount", false);
    ASSERT_EQ(m.LockedProperties().count(), 1);
    EXPECT_EQ(m.LockedProperties()[0], "Amount=");

    // The out parameter starts with a marker text to prove that a locked property overwrites it
    // even with an empty reason.
    std::string reason = "untouched";
    EXPECT_TRUE(m.PropertyLockReason("AMOUNT", reason));
    EXPECT_EQ(reason, "");
    EXPECT_TRUE(m.IsPropertyLocked("amount"));

    // A reason set by the caller survives a second lock.
    m.LockedProperties().set(0, "Amount=posted");
    m.SetPropertyEditable("aMoUnT", false);
    EXPECT_TRUE(m.PropertyLockReason("Amount", reason));
    EXPECT_EQ(reason, "posted");

    // For a property that is not locked the reason keeps what the caller had in it, so the return
    // value must be looked at first.
    reason = "untouched";
    EXPECT_FALSE(m.PropertyLockReason("Other", reason));
    EXPECT_EQ(reason, "untouched");

    m.SetPropertyEditable("AMOUNT", true);
    EXPECT_FALSE(m.IsPropertyLocked("Amount"));
    m.SetPropertyEditable("Amount", true);  // not locked: nothing happens
    EXPECT_EQ(m.LockedProperties().count(), 0);
}

// Without a handler the answer is 0. A handler receives that 0 by reference and replaces it, here
// with 6.
TEST(CustomModel, AskQuestionStartsAtZeroAndLetsTheHandlerAnswer)
{
    TCustomModel m;
    EXPECT_EQ(m.AskQuestion("Delete?"), 0);
    std::string asked;
    m.OnAskQuestion = [&](TCustomModel& sender, const std::string& q, int& answer) {
        EXPECT_EQ(&sender, &m);
        EXPECT_EQ(answer, 0);
        asked = q;
        answer = 6;
    };
    EXPECT_EQ(m.AskQuestion("Delete?"), 6);
    EXPECT_EQ(asked, "Delete?");
}

TEST(CustomModel, BaseOperations)
{
    TCustomModel a, b;
    TTestModel t;
    EXPECT_TRUE(a.IsSameAs(b));
    // Checked in both directions: neither a base model against a derived one nor the reverse may
    // count as equal, although the two share all base fields.
    EXPECT_FALSE(a.IsSameAs(t));
    EXPECT_FALSE(t.IsSameAs(a));
    EXPECT_THROW(a.CopyValues(b), qor::EAbstractError);

    // The list starts with an old message to show that a check empties it even when there is
    // nothing to report.
    qor::StringList messages{"old"};
    EXPECT_TRUE(a.CheckFields(&messages));
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(a.CheckFields(nullptr));

    a.NotifyChanged();  // no collection: nothing to tell
    // ModelCast lets null through but raises EInvalidCast for a model of another class, where
    // dynamic_cast would quietly give null.
    EXPECT_EQ(ModelCast<TTestModel>(nullptr), nullptr);
    EXPECT_EQ(ModelCast<TTestModel>(&t), &t);
    EXPECT_THROW(ModelCast<TTestModel>(&a), qor::EInvalidCast);
}

// The item class decides what both AddModel and InsertModel create; with none given, plain
// TCustomModel items are made. Descriptions of different classes compare unequal.
TEST(CustomModels, MakesModelsOfItsItemClass)
{
    TCustomModels base;
    EXPECT_EQ(typeid(*base.AddModel()), typeid(TCustomModel));
    TCustomModels typed(TTestModel::Class);
    EXPECT_EQ(typed.ItemClass().Name(), "TTestModel");
    EXPECT_NE(dynamic_cast<TTestModel*>(typed.AddModel()), nullptr);
    EXPECT_NE(dynamic_cast<TTestModel*>(typed.InsertModel(0)), nullptr);
    EXPECT_TRUE(TTestModel::Class == typed.ItemClass());
    EXPECT_FALSE(TOtherModel::Class == typed.ItemClass());
}

// IDs follow creation and not position. After 0, 1 and 2, deleting ID 1 leaves a hole, and a model
// inserted at the front gets 3.
TEST(CustomModels, ItemIDsAreNeverReusedAndFoundDirectly)
{
    TRecordingModels list;
    TTestModel* a = list.Add(10);
    TTestModel* b = list.Add(11);
    TTestModel* c = list.Add(12);
    EXPECT_EQ(a->ItemID(), 0);
    EXPECT_EQ(b->ItemID(), 1);
    EXPECT_EQ(c->ItemID(), 2);

    list.DeleteModel(1);
    EXPECT_EQ(list.ModelByItemID(1), nullptr);
    EXPECT_EQ(list.ModelByItemID(2), c);
    TCustomModel* d = list.InsertModel(0);
    EXPECT_EQ(d->ItemID(), 3);
    EXPECT_EQ(list.ModelByItemID(0), a);
    EXPECT_EQ(list.ModelByItemID(3), d);

    // Clearing does not restart the numbering: the next model gets 4, so an ID remembered from
    // before the clear can never find a newer model.
    list.ClearModels();
    EXPECT_EQ(list.ModelByItemID(0), nullptr);
    EXPECT_EQ(list.ModelByItemID(3), nullptr);
    TCustomModel* e = list.AddModel();
    EXPECT_EQ(e->ItemID(), 4);
    EXPECT_EQ(list.ModelByItemID(4), e);
    // IDs outside the range handed out so far answer null instead of raising an error.
    EXPECT_EQ(list.ModelByItemID(-1), nullptr);
    EXPECT_EQ(list.ModelByItemID(99), nullptr);
}

TEST(CustomModels, AddInsertDeleteNotifyInOrder)
{
    TRecordingModels list;
    list.AddModel();  // value 0 at notification time
    list.Add(1);
    static_cast<TTestModel*>(list.InsertModel(1))->value = 5;
    // The list held 0 and 1 before 5 was put between them at index 1.
    EXPECT_EQ(values(list), (std::vector<int>{0, 5, 1}));
    list.log.clear();

    list.DeleteModel(1);
    // A direct NotifyChanged is passed on although no value changed; only SetValue filters out
    // equal values.
    list.ModelAt(0)->NotifyChanged();
    static_cast<TTestModel*>(list.ModelAt(1))->SetValue(7);
    static_cast<TTestModel*>(list.ModelAt(1))->SetValue(7);  // unchanged: no notification
    EXPECT_EQ(list.log, (std::vector<std::string>{"delete 5", "deleting 5 in=1", "change 0", "change 7"}));
    EXPECT_EQ(values(list), (std::vector<int>{0, 7}));

    // A second list shows the adding itself, because the first one's log was cleared after its
    // additions.
    TRecordingModels fresh;
    fresh.AddModel();
    EXPECT_EQ(fresh.log, (std::vector<std::string>{"added 0 in=1", "new 0"}));
}

// A new model first joins the list, then gets its defaults, then is announced as new. Since it
// already belongs to the list, its defaults raise "change 42" before "new 42"; set earlier, they
// could not be reported to anyone.
TEST(CustomModels, DefaultsAreSetInTheListAndAnnouncedBeforeTheNewItem)
{
    TRecordingModels list(TDefaultedModel::Class);
    list.AddModel();
    list.InsertModel(0);
    EXPECT_EQ(list.log,
              (std::vector<std::string>{"added 0 in=1", "change 42", "new 42", "added 0 in=1", "change 42", "new 42"}));

    // A loose model gets its defaults from whoever made it, with nobody to tell.
    std::unique_ptr<TCustomModel> loose = TDefaultedModel::Class.Create();
    // Create only constructs the model, so the value is still 0 until SetDefaults is called.
    EXPECT_EQ(static_cast<TTestModel*>(loose.get())->value, 0);
    loose->SetDefaults();
    EXPECT_EQ(static_cast<TTestModel*>(loose.get())->value, 42);
    EXPECT_EQ(loose->Collection(), nullptr);
}

// "delete nil" announces the clear as a whole in both modes. With the sync cache on, each model is
// then deleted from the last to the first with its own event, so a listener can note every one;
// with it off, nothing more follows.
TEST(CustomModels, ClearModelsDeletesOneByOneOnlyWithSyncCache)
{
    for (bool syncCache : {true, false}) {
        TRecordingModels list;
        list.Add(0);
        list.Add(1);
        list.Add(2);
        list.SetSyncCache(syncCache);
        list.log.clear();
        list.ClearModels();
        std::vector<std::string> deletes;
        for (const auto& l : list.log)
            if (l.rfind("delete ", 0) == 0) deletes.push_back(l);
        if (syncCache)
            EXPECT_EQ(deletes, (std::vector<std::string>{"delete nil", "delete 2", "delete 1", "delete 0"}));
        else
            EXPECT_EQ(deletes, (std::vector<std::string>{"delete nil"}));
        EXPECT_EQ(list.Count(), 0);
        // Models that leave through the clear are extracted, not deleted.
        const bool anyExtracted =
            std::any_of(list.log.begin(), list.log.end(), [](auto& l) { return l.rfind("extracting", 0) == 0; });
        EXPECT_EQ(anyExtracted, !syncCache);
    }
}

TEST(CustomModels, AssignSharesThroughTheModelsAndNotifiesOnce)
{
    TRecordingModels source;
    source.Add(1);
    source.Add(2);
    TRecordingModels target;
    target.Add(9);
    target.log.clear();

    // Assigning a list to itself must do nothing. Emptying the target first would otherwise
    // destroy the very models to be copied.
    target.Assign(target);
    EXPECT_TRUE(target.log.empty());
    EXPECT_EQ(values(target), (std::vector<int>{9}));

    target.Assign(source);
    EXPECT_EQ(values(target), (std::vector<int>{1, 2}));
    // The target holds new models of its own, and each was filled by calling its Assign with the
    // source model at the same index.
    EXPECT_EQ(static_cast<TTestModel*>(target.ModelAt(1))->assignedFrom, source.ModelAt(1));
    std::vector<std::string> events;
    // Keeps only the events meant for listeners and leaves out "added" and "extracting", which the
    // list still logs for each model.
    for (const auto& l : target.log)
        if (l.rfind("new", 0) == 0 || l.rfind("delete", 0) == 0 || l.rfind("change", 0) == 0) events.push_back(l);
    EXPECT_EQ(events, (std::vector<std::string>{"change nil"}));
}

TEST(CustomModels, CheckFieldsStopsAtTheFirstFailingModel)
{
    TRecordingModels list;
    qor::StringList messages{"stale"};
    // An empty list passes, and the stale message is removed all the same.
    EXPECT_TRUE(list.CheckFields(&messages));
    EXPECT_EQ(messages.count(), 0);

    TTestModel* a = list.Add(1);
    TTestModel* b = list.Add(2);
    TTestModel* c = list.Add(3);
    b->failures = {"third"};
    a->failures = {"first", "second"};
    messages.add("stale");
    EXPECT_FALSE(list.CheckFields(&messages));
    // Both messages of the first model are there, since one model reports all its failures, but
    // the second model's message is missing because the search ended before it.
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages[0], "Value=first");
    EXPECT_EQ(messages[1], "Value=second");
    EXPECT_EQ(messages.objectAt(0), a);
    EXPECT_EQ(b->checkedCount, 0);
    EXPECT_EQ(c->checkedCount, 0);

    // With the first model valid the check moves on to b, fails there even without a message list,
    // and never reaches c.
    a->failures.clear();
    EXPECT_FALSE(list.CheckFields(nullptr));
    EXPECT_EQ(b->checkedCount, 1);
    EXPECT_EQ(c->checkedCount, 0);
    b->failures.clear();
    EXPECT_TRUE(list.CheckFields(&messages));
    EXPECT_EQ(messages.count(), 0);
}

// Lists of different length are unequal at once; otherwise the models are compared pairwise by
// position. The last case has two models on each side, so only their class tells them apart.
TEST(CustomModels, IsSameAsComparesCountsThenModelsInOrder)
{
    TRecordingModels a, b;
    EXPECT_TRUE(a.IsSameAs(b));
    a.Add(1);
    EXPECT_FALSE(a.IsSameAs(b));
    b.Add(1);
    EXPECT_TRUE(a.IsSameAs(b));
    a.Add(2);
    b.Add(3);
    EXPECT_FALSE(a.IsSameAs(b));

    TCustomModels other(TOtherModel::Class);
    other.AddModel();
    other.AddModel();
    EXPECT_FALSE(a.IsSameAs(other));
}

TEST(CustomModels, FindBySyncKeyAnswersTheFirstInIndexOrder)
{
    TRecordingModels list;
    TTestModel* a = list.Add(1);
    TTestModel* b = list.Add(2);
    EXPECT_EQ(list.FindBySyncKey(b->SyncKeyID()), b);
    // Generated keys are negative, so a positive key finds nothing.
    EXPECT_EQ(list.FindBySyncKey(1), nullptr);

    // A model inserted in front with the same key is found first; the index
    // keeps up with key changes made after the first search.
    auto* front = static_cast<TTestModel*>(list.InsertModel(0));
    front->value = 0;
    // Gives two models the same key, which the collection allows; the lower index wins.
    front->SetSyncKeyID(b->SyncKeyID());
    EXPECT_EQ(list.FindBySyncKey(b->SyncKeyID()), front);
    EXPECT_EQ(list.FindPairedModel(*b), front);
    const int32_t aKey = a->SyncKeyID();
    // Changing a key must also take the old one out of the lookup, so the former key of a finds
    // nothing afterwards.
    a->SetSyncKeyID(-5);
    EXPECT_EQ(list.FindBySyncKey(aKey), nullptr);
    EXPECT_EQ(list.FindBySyncKey(-5), a);

    list.log.clear();
    list.DeletePairedModel(*b);  // deletes the first one, the front model
    EXPECT_EQ(values(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.log.front(), "delete 0");
    // With the front model gone, the same key leads to b again.
    EXPECT_EQ(list.FindBySyncKey(b->SyncKeyID()), b);

    list.log.clear();
    // Deleting by an unknown key is a silent no-op that raises no event.
    list.DeleteBySyncKey(12345);
    EXPECT_TRUE(list.log.empty());
}

TEST(CustomModels, PositionsAndLookupsSurviveRandomEdits)
{
    // A shadow list checks Index, ModelByItemID and FindBySyncKey after
    // random inserts and deletes.
    TCustomModels list;
    std::vector<TCustomModel*> shadow;
    // A fixed seed makes the same sequence of edits in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Once the index exists, every later insert and delete has to keep it correct; built only at
    // the first check, it would miss the earlier edits.
    list.FindBySyncKey(0);  // build the sync-key index early
    for (int step = 0; step < 2000; ++step) {
        const int n = static_cast<int>(shadow.size());
        const int op = static_cast<int>(rng() % 3);
        // An empty list forces an addition, which also keeps the modulo for the delete position
        // from dividing by zero.
        if (op == 0 || n == 0) {
            shadow.push_back(list.AddModel());
        } else if (op == 1) {
            // n + 1 choices, because inserting at the index after the last model is allowed as
            // well.
            const int at = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
            shadow.insert(shadow.begin() + at, list.InsertModel(at));
        } else {
            const int at = static_cast<int>(rng() % static_cast<unsigned>(n));
            list.DeleteModel(at);
            shadow.erase(shadow.begin() + at);
        }
        // The full comparison walks the whole list, so it runs only at step 0 and each 97th step
        // after it.
        if (step % 97 == 0) {
            ASSERT_EQ(list.Count(), static_cast<int>(shadow.size()));
            for (int i = 0; i < list.Count(); ++i) {
                ASSERT_EQ(list.ModelAt(i), shadow[static_cast<size_t>(i)]);
                ASSERT_EQ(shadow[static_cast<size_t>(i)]->Index(), i);
                ASSERT_EQ(list.ModelByItemID(shadow[static_cast<size_t>(i)]->ItemID()), shadow[static_cast<size_t>(i)]);
                ASSERT_EQ(list.FindBySyncKey(shadow[static_cast<size_t>(i)]->SyncKeyID()),
                          shadow[static_cast<size_t>(i)]);
            }
        }
    }
}

TEST(CustomModels, IndexErrorsLeaveTheCollectionAlone)
{
    TRecordingModels list;
    list.Add(1);
    EXPECT_THROW(list.ModelAt(1), qor::EListError);
    EXPECT_THROW(list.ModelAt(-1), qor::EListError);
    EXPECT_THROW(list.DeleteModel(1), qor::EListError);
    // Insertion accepts 0 up to and including the count, so with one model index 2 fails while
    // index 1, used below, appends. The failed calls leave the count at 1.
    EXPECT_THROW(list.InsertModel(2), qor::EListError);
    EXPECT_THROW(list.InsertModel(-1), qor::EListError);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_NO_THROW(list.InsertModel(1));
    EXPECT_EQ(list.Count(), 2);
}

// The list takes over ownership but keeps the model's key. The model's class is not compared with
// the item class, so a list of TTestModel can hold another kind, and the cast fails only when
// someone asks for the wrong type.
TEST(CustomModels, AdoptTakesAModelMadeElsewhere)
{
    TRecordingModels list;
    auto loose = std::make_unique<TOtherModel>();
    const int32_t key = loose->SyncKeyID();
    TCustomModel* m = list.Adopt(std::move(loose));
    EXPECT_EQ(m->Collection(), &list);
    EXPECT_EQ(m->SyncKeyID(), key);
    EXPECT_EQ(list.FindBySyncKey(key), m);
    EXPECT_THROW(ModelCast<TTestModel>(list.ModelAt(0)), qor::EInvalidCast);
}

// The base classes raise EAbstractError where a derived class has to supply the work. Some
// operations do have a usable default: PrepareUpdates does nothing, the apply notifications skip
// missing handlers, and a base state equals any other base state.
TEST(ModelBases, AbstractOperationsRaise)
{
    TCustomModelEnumerator enumerator;
    EXPECT_THROW(enumerator.NextRow(), qor::EAbstractError);
    EXPECT_THROW(enumerator.Reopen(), qor::EAbstractError);

    TCustomModelMutator mutator;
    EXPECT_NO_THROW(mutator.PrepareUpdates());
    EXPECT_THROW(mutator.WriteUpdates(), qor::EAbstractError);

    TCustomModelStorage storage;
    EXPECT_THROW(storage.Active(), qor::EAbstractError);
    EXPECT_THROW(storage.SetActive(true), qor::EAbstractError);
    EXPECT_THROW(storage.ApplyUpdates(), qor::EAbstractError);
    EXPECT_THROW(storage.CancelUpdates(), qor::EAbstractError);
    EXPECT_THROW(storage.Close(), qor::EAbstractError);
    EXPECT_THROW(storage.Open(), qor::EAbstractError);

    std::vector<std::string> calls;
    storage.NotifyBeforeApply();  // no handlers: nothing
    storage.OnBeforeApplyUpdates = [&](TCustomModelStorage& s) { calls.push_back(&s == &storage ? "before" : "?"); };
    storage.OnAfterApplyUpdates = [&](TCustomModelStorage&) { calls.push_back("after"); };
    storage.NotifyBeforeApply();
    storage.NotifyAfterApply();
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));

    TCustomModelState state, other;
    qor::StringList messages{"x"};
    EXPECT_TRUE(state.SameValues(other));
    // As with models, checking the values empties the message list even though the base has
    // nothing to check.
    EXPECT_TRUE(state.CheckValues(&messages));
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(state.CheckValues(nullptr));

    EXPECT_THROW(throw EValidationException("Amount is required"), qor::Exception);
}

namespace {

// Writes what it is told into the list's own log, so that the order against
// the collection's events shows.
class TLoggingModelsObserver : public IModelsObserver {
public:
    // Keeps a reference to the log, so the log must outlive the observer. The name is put before
    // each entry and tells several observers of one log apart.
    explicit TLoggingModelsObserver(std::vector<std::string>& log, std::string name = "") : log_(log), name_(name) {}
    void BeforeInsert(TCustomModels&, int index) override { say("before insert " + std::to_string(index)); }
    void AfterInsert(TCustomModels&, int index) override { say("after insert " + std::to_string(index)); }
    void BeforeRemove(TCustomModels&, int index) override { say("before remove " + std::to_string(index)); }
    void AfterRemove(TCustomModels&, int index) override { say("after remove " + std::to_string(index)); }
    void ItemChanged(TCustomModels&, int index) override { say("changed " + std::to_string(index)); }
    void BeforeReset(TCustomModels&) override { say("before reset"); }
    void AfterReset(TCustomModels&) override { say("after reset"); }
    void CollectionDestroyed(TCustomModels&) override { say("destroyed"); }

private:
    void say(const std::string& what) { log_.push_back(name_ + what); }
    std::vector<std::string>& log_;
    std::string name_;
};

}  // namespace

// The observer's pair surrounds the moment the model joins the list. Its defaults come after
// "after insert", so an observer sees them as an ordinary change of a row it already knows. Each
// change reaches the collection's event first and the observer second.
TEST(ModelsObservers, InsertionsAreAnnouncedBeforeTheDefaultsAndTheNewItem)
{
    TRecordingModels list(TDefaultedModel::Class);
    TLoggingModelsObserver observer(list.log);
    list.AddObserver(observer);
    list.AddModel();
    list.InsertModel(0);
    EXPECT_EQ(list.log, (std::vector<std::string>{"before insert 0", "added 0 in=1", "after insert 0", "change 42",
                                                  "changed 0", "new 42", "before insert 0", "added 0 in=1",
                                                  "after insert 0", "change 42", "changed 0", "new 42"}));
    list.RemoveObserver(observer);  // it goes first, before the log the list's end would be told into
}

TEST(ModelsObservers, RemovalsAndChangesCarryTheirIndex)
{
    TRecordingModels list;
    list.Add(0);
    list.Add(1);
    list.Add(2);
    TLoggingModelsObserver observer(list.log);
    list.AddObserver(observer);
    list.log.clear();

    // Deleting index 1 of 0, 1, 2 moves the model with value 2 to index 1, and that is the one
    // changed to 5 in the next line.
    list.DeleteModel(1);
    static_cast<TTestModel*>(list.ModelAt(1))->SetValue(5);
    // A loose model adopted in the middle is announced like any insertion.
    list.Adopt(TTestModel::Class.Create(), 1);
    // The list now holds 0, the adopted 0, and 5. Removal by key is reported with the index the
    // model had, here 0. The adoption before it is announced to the observer but raises no "new"
    // event.
    list.DeleteBySyncKey(list.ModelAt(0)->SyncKeyID());
    EXPECT_EQ(list.log,
              (std::vector<std::string>{"delete 1", "deleting 1 in=1", "before remove 1", "after remove 1", "change 5",
                                        "changed 1", "before insert 1", "added 0 in=1", "after insert 1", "delete 0",
                                        "deleting 0 in=1", "before remove 0", "after remove 0"}));
    EXPECT_EQ(values(list), (std::vector<int>{0, 5}));
    list.RemoveObserver(observer);  // it goes first
}

// Without the sync cache a clear is one reset, inside which the models are extracted from the last
// to the first. With it, models are deleted one by one and no reset is announced, so an observer
// must be able to handle both forms.
TEST(ModelsObservers, ClearAndAssignAreOneResetEach)
{
    for (bool syncCache : {false, true}) {
        SCOPED_TRACE(syncCache);
        TRecordingModels list;
        list.Add(0);
        list.Add(1);
        list.SetSyncCache(syncCache);
        TLoggingModelsObserver observer(list.log);
        list.AddObserver(observer);
        list.log.clear();
        list.ClearModels();
        if (syncCache)
            EXPECT_EQ(list.log, (std::vector<std::string>{"delete nil", "delete 1", "deleting 1 in=1",
                                                          "before remove 1", "after remove 1", "delete 0",
                                                          "deleting 0 in=1", "before remove 0", "after remove 0"}));
        else
            EXPECT_EQ(list.log, (std::vector<std::string>{"delete nil", "before reset", "extracting 1 in=1",
                                                          "extracting 0 in=1", "after reset"}));
        list.RemoveObserver(observer);  // it goes first
    }

    // With defaults of 42 the new models raise change events while the list is being filled. The
    // collection's own log shows them, but the observer hears nothing between "before reset" and
    // "after reset", and the closing "change nil" comes after the reset is over.
    TRecordingModels source(TDefaultedModel::Class);
    source.Add(1);
    source.Add(2);
    TRecordingModels target(TDefaultedModel::Class);
    target.Add(9);
    TLoggingModelsObserver observer(target.log);
    target.AddObserver(observer);
    target.log.clear();
    target.Assign(source);
    // Neither the rows taken out, nor the new rows and their defaults are
    // announced one by one inside the reset.
    EXPECT_EQ(target.log, (std::vector<std::string>{"before reset", "extracting 9 in=1", "added 0 in=1", "change 42",
                                                    "added 0 in=1", "change 42", "after reset", "change nil"}));
    target.RemoveObserver(observer);
}

// Also shows that adding the same observer twice registers it once, and that observers are told in
// the order in which they were added.
TEST(ModelsObservers, ManyObserversEachToldOnceUntilTheyLeave)
{
    std::vector<std::string> log;
    TLoggingModelsObserver first(log, "first "), second(log, "second ");
    // An observer that stops watching while it is told does not upset the others.
    struct TLeavingObserver : IModelsObserver {
        void AfterInsert(TCustomModels& sender, int) override
        {
            ++told;
            // Removes itself while the list is still going through its observers; the one added
            // after it must nevertheless get this call.
            sender.RemoveObserver(*this);
        }
        int told = 0;
    } leaving;
    {
        // The list lives in an inner block, so that it is destroyed while the observers and their
        // log still exist.
        TCustomModels list(TTestModel::Class);
        list.AddObserver(first);
        list.AddObserver(leaving);
        list.AddObserver(second);
        list.AddObserver(first);  // already there
        list.AddModel();
        list.RemoveObserver(second);
        list.AddModel();
        // Two models were added, but the observer left during the first insertion and was
        // therefore told only once.
        EXPECT_EQ(leaving.told, 1);
        EXPECT_EQ(log,
                  (std::vector<std::string>{"first before insert 0", "second before insert 0", "first after insert 0",
                                            "second after insert 0", "first before insert 1", "first after insert 1"}));
        log.clear();
    }
    // Only the observer still registered learns of the list's end; the two that left are not
    // called again.
    EXPECT_EQ(log, (std::vector<std::string>{"first destroyed"}));
}
