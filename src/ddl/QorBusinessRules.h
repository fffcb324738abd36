#pragma once
// Business rules and their change publisher. Every window edits its data
// object (a model) through a rules object: the rules check each value before
// it is written, collect the messages of whole-object checks, ask questions
// through an event and own a publisher. The publisher is the hub between one
// rules object and the screens bound to it: it gathers which properties and
// which metadata changed, sends them to every subscriber and routes
// validation errors through the subscribers, so that the screen that shows
// the offending control reports and focuses it.
//
// Nothing here needs a widget: subscribers are whatever implements
// IQORUISubscriber (the binder's lives in QorUIBinder.h).
#include <QVariant>
#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "QorCustomModels.h"
#include "QorDialogs.h"
#include "QorPropInfo.h"
#include "StringList.h"

class QObject;

// Ordinals 0 to 255. The framework sends only the empty and the full set;
// descendants may number their properties in between.
using TQORChangeFlags = std::bitset<256>;

inline TQORChangeFlags AllChangeFlags()
{
    return TQORChangeFlags().set();
}

// A screen bound to a rules object. Shared: the publisher and the binder
// both hold it.
class IQORUISubscriber {
public:
    virtual ~IQORUISubscriber() = default;
    virtual void ApplyChangedFlags(const TQORChangeFlags& flags) = 0;
    // Lower-case property names (each line's object: a row for list views).
    virtual void ApplyChangedNames(const qor::StringList& names) = 0;
    virtual void ApplyMetadataChange() = 0;
    // `result` starts as the text; a subscriber that placed the error sets
    // `handled` and answers what is left of the text (empty when the user
    // accepted its warnings).
    virtual void HandleError(const std::string& text, bool& handled, std::string& result) = 0;
    virtual void FocusOnError(const std::string& text, bool& handled) = 0;
    virtual void DetachView() = 0;
};

using TQORUISubscriberPtr = std::shared_ptr<IQORUISubscriber>;

// The base of subscribers: a view attached by the descendant's constructor.
class TQORUIUpdater : public IQORUISubscriber {
public:
    // Abstract here (raise qor::EAbstractError).
    void ApplyChangedFlags(const TQORChangeFlags& flags) override;
    void ApplyChangedNames(const qor::StringList& names) override;
    void ApplyMetadataChange() override {}
    virtual void AttachView(QObject* view);
    // Copies the text into the result; leaves `handled` alone.
    void HandleError(const std::string& text, bool& handled, std::string& result) override;
    void FocusOnError(const std::string&, bool&) override {}
    void DetachView() override { AttachView(nullptr); }
};

class TQORUIPublisher {
public:
    TQORUIPublisher() = default;
    virtual ~TQORUIPublisher() = default;
    TQORUIPublisher(const TQORUIPublisher&) = delete;
    TQORUIPublisher& operator=(const TQORUIPublisher&) = delete;

    // Added once; a subscriber already listed is not added again.
    void AddSubscriber(const TQORUISubscriberPtr& subscriber);
    void RemoveSubscriber(const IQORUISubscriber* subscriber);
    int CountSubscribers() const { return static_cast<int>(subscribers_.size()); }
    bool HasSubscriber(const IQORUISubscriber* subscriber) const;

    void MarkFlagsChanged(const TQORChangeFlags& flags) { changedFlags_ |= flags; }
    // Adds the name in lower case (a name marked twice is listed twice).
    void MarkPropertyChanged(std::string_view name);
    void MarkAllMetadataChanged() { changedMetadata_ = AllChangeFlags(); }

    // Sends the marks to every subscriber, the last added first, and forgets
    // them. Held: only remembered for the release. A refresh asked for from
    // inside a subscriber's update is dropped.
    void RefreshSubscribers();
    // All metadata and all flags (never names), then a refresh.
    void RefreshAll();
    // Holds do not nest: one release ends any number of holds.
    void HoldUpdates();
    void ReleaseUpdates();

    // Asks the subscribers, the last added first, until one handles the
    // error; each gets the current text and answers the next.
    virtual void RouteError(const std::string& text, bool& handled, std::string& result);
    // Called by every refresh before anything is sent; descendants may turn
    // flags into names.
    virtual void TranslateFlags() {}

    const TQORChangeFlags& ChangedFlags() const { return changedFlags_; }
    const TQORChangeFlags& ChangedMetadata() const { return changedMetadata_; }
    qor::StringList& ChangedNames() { return changedNames_; }
    bool Held() const { return held_; }
    bool Pending() const { return pending_; }
    bool Refreshing() const { return refreshing_; }

private:
    std::vector<TQORUISubscriberPtr> subscribers_;
    TQORChangeFlags changedMetadata_;
    TQORChangeFlags changedFlags_;
    qor::StringList changedNames_;
    bool refreshing_ = false;
    bool held_ = false;
    bool pending_ = false;
};

class TQORCustomBusinessRules;
class TQORCustomBindableBusinessRules;

// sender, question, buttons, answer (a modal result, 0 to start with).
using TQORQuestionEvent = std::function<void(TQORCustomBusinessRules& sender, const std::string& question,
                                             TMsgDlgButtons buttons, int& answer)>;

// Makes the rules of a collection's rows over one row model (what a rules
// class is to the grid's row check); empty for none.
using TQORRulesClass = std::function<std::unique_ptr<TQORCustomBindableBusinessRules>(TCustomModel& row)>;

class TQORCustomBusinessRules {
public:
    explicit TQORCustomBusinessRules(TCustomModel* dataObject = nullptr);
    virtual ~TQORCustomBusinessRules();
    TQORCustomBusinessRules(const TQORCustomBusinessRules&) = delete;
    TQORCustomBusinessRules& operator=(const TQORCustomBusinessRules&) = delete;

    TQORQuestionEvent OnQuestion;
    bool RaiseErrors = false;
    bool CollectErrors = true;

    TCustomModel* DataObject() const { return dataObject_; }
    // False once the data object was freed (the storage's apply or cancel
    // frees its models, and rules may be dropped after it): destructors
    // leave a freed data object alone.
    bool ModelAlive() const { return !dataObjectLife_.expired(); }

    // The error list's lines joined by line breaks.
    virtual std::string CreationErrorsText();
    virtual qor::StringList& ErrorList();
    virtual bool CheckProperty(std::string_view name, const QVariant& value);
    virtual bool CheckItemProperty(std::string_view collectionName, std::string_view itemName, const QVariant& value,
                                   int itemIndex);
    virtual bool CheckPropertyGroup(int group, const qor::StringList& values);
    // OnQuestion's answer; 0 without a handler.
    virtual int PoseQuestion(const std::string& text, TMsgDlgButtons buttons);
    // Descendants clear the error list, Require every rule and raise one
    // EQorSimpleOrDetailException with the whole list when it is not empty.
    virtual void CheckAll();
    virtual void SaveData() {}
    // Clears the error list and writes the value when CheckProperty passes.
    virtual void AssignChecked(std::string_view name, const QVariant& value);
    virtual void AssignItemChecked(std::string_view collectionName, std::string_view itemName, const QVariant& value,
                                   int itemIndex);
    virtual void AssignGroupChecked(int group, const qor::StringList& values);
    // Invalid (false) for no bound.
    virtual void LowestValue(std::string_view name, QVariant& value);
    virtual void HighestValue(std::string_view name, QVariant& value);
    virtual void InitNewItem() {}
    // The rules of a collection property's rows (lower-case name); none here.
    virtual TQORRulesClass ItemRulesClass(std::string_view collectionName);

    // Adds the message to the error list while collecting, then raises
    // EValidationException with it while raising; nothing when `condition`.
    void Require(bool condition, const std::string& message);
    // Each named value goes into the data object's property of that name.
    void AssignPropertyGroup(int group, const qor::StringList& values);

protected:
    // The data object's collection property of that name; null when there
    // is none.
    TCustomModels* CollectionOf(std::string_view collectionName) const;

private:
    TCustomModel* dataObject_;
    std::weak_ptr<void> dataObjectLife_;
    std::unique_ptr<qor::StringList> errors_;
};

class TQORCustomBindableBusinessRules : public TQORCustomBusinessRules {
public:
    using TQORCustomBusinessRules::TQORCustomBusinessRules;
    ~TQORCustomBindableBusinessRules() override;

    // Errors go through the publisher's subscribers; what they leave of the
    // text refuses the value (nothing written, the screens shown again).
    void AssignChecked(std::string_view name, const QVariant& value) override;
    void AssignItemChecked(std::string_view collectionName, std::string_view itemName, const QVariant& value,
                           int itemIndex) override;
    void AssignGroupChecked(int group, const qor::StringList& values) override;
    // Created on the first call.
    virtual TQORUIPublisher& ChangePublisher();
    bool HasPublisher() const { return publisher_ != nullptr; }

protected:
    // Makes the publisher on first request; descendants may give their own.
    virtual std::unique_ptr<TQORUIPublisher> CreatePublisher();

private:
    // The error list's text routed through the publisher.
    std::string routedErrors();

    std::unique_ptr<TQORUIPublisher> publisher_;
};

class TQORBusinessRules : public TQORCustomBindableBusinessRules {
public:
    explicit TQORBusinessRules(TCustomModel* dataObject) : TQORCustomBindableBusinessRules(dataObject) {}

    // Descendants ask through PoseQuestion (Yes and No) and delete only on
    // Yes; abstract here.
    virtual void DeleteData();
    // Called on every rules object when the window cancels.
    virtual void PrepareCancel() {}
};

// Writes a value into the published property that `path` names on `root`:
// a name with "_" follows the class properties before the last part and
// writes the last one on the object reached. EPropertyError when the path
// reaches no property.
void AssignPathProperty(IQorPublished* root, std::string_view path, const QVariant& value);
