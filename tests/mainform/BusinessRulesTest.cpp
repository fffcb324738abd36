#include "QorBusinessRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RulesTestModel.h"

namespace {

// Logs what it is sent as "name:what" lines in one shared log; answers
// errors as it is told.
class TRulesLogSubscriber : public TQORUIUpdater {
public:
    TRulesLogSubscriber(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    void ApplyChangedFlags(const TQORChangeFlags& flags) override
    {
        log_.push_back(name_ + ":flags" + (flags.all() ? " all" : ""));
        if (OnUpdate) OnUpdate();
    }
    void ApplyChangedNames(const qor::StringList& names) override
    {
        log_.push_back(name_ + ":names " + names.commaText());
        if (OnUpdate) OnUpdate();
    }
    void ApplyMetadataChange() override { log_.push_back(name_ + ":metadata"); }
    void AttachView(QObject*) override {}
    void HandleError(const std::string& text, bool& handled, std::string& result) override
    {
        log_.push_back(name_ + ":error " + text);
        result = Handles ? Answer : text;
        if (Handles) handled = true;
    }

    bool Handles = false;
    std::string Answer;
    std::function<void()> OnUpdate;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

using Log = std::vector<std::string>;

TEST(BusinessRulesPublisherTest, RefreshesTheLastAddedSubscriberFirstAndSendsWhatWasMarked)
{
    Log log;
    TQORUIPublisher publisher;
    auto first = std::make_shared<TRulesLogSubscriber>("a", log);
    auto second = std::make_shared<TRulesLogSubscriber>("b", log);
    publisher.AddSubscriber(first);
    publisher.AddSubscriber(second);
    publisher.AddSubscriber(first);  // listed once
    EXPECT_EQ(publisher.CountSubscribers(), 2);

    // A full refresh: metadata and flags, never names, even when marked.
    publisher.MarkPropertyChanged("Amount");
    publisher.RefreshAll();
    EXPECT_EQ(log, (Log{"b:metadata", "b:flags all", "a:metadata", "a:flags all"}));

    // Names alone after a mark; the name is stored in lower case and found
    // in any case.
    log.clear();
    publisher.MarkPropertyChanged("PayerName");
    EXPECT_EQ(publisher.ChangedNames().indexOf("PAYERNAME"), 0);
    EXPECT_EQ(publisher.ChangedNames()[0], "payername");
    publisher.RefreshSubscribers();
    EXPECT_EQ(log, (Log{"b:names payername", "a:names payername"}));
    EXPECT_TRUE(publisher.ChangedNames().empty());

    // Some flags and names: both.
    log.clear();
    TQORChangeFlags some;
    some.set(3);
    publisher.MarkFlagsChanged(some);
    publisher.MarkPropertyChanged("Kind");
    publisher.RemoveSubscriber(second.get());
    publisher.RefreshSubscribers();
    EXPECT_EQ(log, (Log{"a:names kind", "a:flags"}));
}

TEST(BusinessRulesPublisherTest, HoldsRunOneRefreshOnReleaseAndDoNotNest)
{
    Log log;
    TQORUIPublisher publisher;
    auto s = std::make_shared<TRulesLogSubscriber>("a", log);
    publisher.AddSubscriber(s);
    publisher.HoldUpdates();
    publisher.HoldUpdates();
    publisher.MarkPropertyChanged("Amount");
    publisher.RefreshSubscribers();
    publisher.RefreshSubscribers();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(publisher.Pending());
    publisher.ReleaseUpdates();  // one release ends both holds
    EXPECT_EQ(log, (Log{"a:names amount"}));
    EXPECT_FALSE(publisher.Held());
    publisher.ReleaseUpdates();
    EXPECT_EQ(log.size(), 1u);

    // A hold without a refresh asked for sends nothing on release.
    publisher.HoldUpdates();
    publisher.ReleaseUpdates();
    EXPECT_EQ(log.size(), 1u);
}

TEST(BusinessRulesPublisherTest, DropsARefreshFromInsideAnUpdateAndSurvivesAFailingSubscriber)
{
    Log log;
    TQORUIPublisher publisher;
    auto s = std::make_shared<TRulesLogSubscriber>("a", log);
    publisher.AddSubscriber(s);
    s->OnUpdate = [&] {
        publisher.MarkPropertyChanged("nested");
        publisher.RefreshSubscribers();
    };
    publisher.MarkPropertyChanged("Amount");
    publisher.RefreshSubscribers();
    // The nested refresh was dropped (sent nothing) and its mark forgotten.
    EXPECT_EQ(log, (Log{"a:names amount"}));
    EXPECT_TRUE(publisher.ChangedNames().empty());

    // A subscriber that raises: the guard is cleared, the marks are kept.
    log.clear();
    s->OnUpdate = [] { throw qor::Exception("view gone"); };
    publisher.MarkPropertyChanged("Amount");
    EXPECT_THROW(publisher.RefreshSubscribers(), qor::Exception);
    EXPECT_FALSE(publisher.Refreshing());
    EXPECT_EQ(publisher.ChangedNames().count(), 1);
    s->OnUpdate = nullptr;
    publisher.RefreshSubscribers();
    EXPECT_EQ(log.back(), "a:names amount");
}

TEST(BusinessRulesPublisherTest, RoutesErrorsFromTheLastSubscriberAndStopsWhenHandled)
{
    Log log;
    TQORUIPublisher publisher;
    auto first = std::make_shared<TRulesLogSubscriber>("a", log);
    auto second = std::make_shared<TRulesLogSubscriber>("b", log);
    auto third = std::make_shared<TRulesLogSubscriber>("c", log);
    publisher.AddSubscriber(first);
    publisher.AddSubscriber(second);
    publisher.AddSubscriber(third);
    second->Handles = true;
    second->Answer = "left";
    bool handled = false;
    std::string result;
    publisher.RouteError("amount=bad", handled, result);
    EXPECT_TRUE(handled);
    EXPECT_EQ(result, "left");
    EXPECT_EQ(log, (Log{"c:error amount=bad", "b:error amount=bad"}));  // "a" never asked
}

TEST(BusinessRulesTest, RequireCollectsRaisesOrDoesNothing)
{
    TRulesTestPayment payment;
    TRulesTestRules rules(&payment);
    rules.Require(true, "never");
    rules.Require(false, "one");
    EXPECT_EQ(rules.CreationErrorsText(), "one");
    rules.CollectErrors = false;
    rules.Require(false, "two");
    EXPECT_EQ(rules.ErrorList().count(), 1);
    rules.RaiseErrors = true;
    EXPECT_THROW(rules.Require(false, "three"), EValidationException);
    EXPECT_EQ(rules.ErrorList().count(), 1);
    rules.CollectErrors = true;
    EXPECT_THROW(rules.Require(false, "four"), EValidationException);  // raised and listed
    EXPECT_EQ(rules.CreationErrorsText(), "one\r\nfour");
}

TEST(BusinessRulesTest, AbstractOperationsAndQuestions)
{
    TRulesTestPayment payment;
    TQORBusinessRules rules(&payment);
    EXPECT_THROW(rules.CheckAll(), qor::EAbstractError);
    EXPECT_THROW(rules.DeleteData(), qor::EAbstractError);
    EXPECT_EQ(rules.PoseQuestion("Sure?", {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}), 0);
    std::string asked;
    rules.OnQuestion = [&](TQORCustomBusinessRules&, const std::string& q, TMsgDlgButtons, int& answer) {
        asked = q;
        answer = mrYes;
    };
    EXPECT_EQ(rules.PoseQuestion("Sure?", {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}), mrYes);
    EXPECT_EQ(asked, "Sure?");
    QVariant low;
    rules.LowestValue("amount", low);
    EXPECT_FALSE(low.toBool());
    EXPECT_FALSE(rules.ItemRulesClass("lines"));
    // Two publishers are never made.
    EXPECT_EQ(&rules.ChangePublisher(), &rules.ChangePublisher());
}

// Rules may outlive their data object (a storage frees its models at every
// apply): they tell from its life token whether it is still there. Rules
// with no data object have none to touch.
TEST(BusinessRulesTest, RulesKnowWhenTheirDataObjectIsFreed)
{
    auto payment = std::make_unique<TRulesTestPayment>();
    TQORBusinessRules rules(payment.get());
    TQORBusinessRules another(payment.get());
    const std::weak_ptr<void> token = payment->LifeToken();
    EXPECT_TRUE(rules.ModelAlive());
    EXPECT_TRUE(another.ModelAlive());
    payment.reset();
    EXPECT_TRUE(token.expired());
    EXPECT_FALSE(rules.ModelAlive());
    EXPECT_FALSE(another.ModelAlive());
    EXPECT_FALSE(TQORBusinessRules(nullptr).ModelAlive());
}

TEST(BusinessRulesTest, ARefusedValueIsNotWrittenAndTheScreensShowTheOldOne)
{
    Log log;
    TRulesTestPayment payment;
    payment.Amount = 5;
    TRulesTestRules rules(&payment);
    auto screen = std::make_shared<TRulesLogSubscriber>("s", log);
    rules.ChangePublisher().AddSubscriber(screen);

    // No subscriber places the error: nothing written, the names refreshed.
    rules.AssignChecked("Amount", QVariant(-1.0));
    EXPECT_EQ(payment.Amount, 5);
    EXPECT_EQ(log, (Log{"s:error amount=The amount may not be negative.", "s:names amount"}));

    // A warning the screen confirms (it answers an empty text) is written.
    log.clear();
    screen->Handles = true;
    rules.AssignChecked("Amount", QVariant(2000.0));
    EXPECT_EQ(payment.Amount, 2000);
    EXPECT_EQ(log, (Log{"s:error ?amount=The amount is above 1000."}));

    // A clean value is written without asking anybody.
    log.clear();
    rules.AssignChecked("amount", QVariant(7.0));
    EXPECT_EQ(payment.Amount, 7);
    EXPECT_TRUE(log.empty());

    // A path writes the property of the object it reaches.
    rules.AssignChecked("Address_City", QVariant(QByteArray("Salem")));
    EXPECT_EQ(payment.Address.City, "Salem");
    EXPECT_THROW(rules.AssignChecked("Nothing", QVariant(1)), qor::EPropertyError);
}

TEST(BusinessRulesTest, ItemAndGroupAssignmentsAreCheckedFirst)
{
    Log log;
    TRulesTestPayment payment;
    auto* line = static_cast<TRulesTestLine*>(payment.Lines.AddModel());
    line->Amount = 3;
    TRulesTestRules rules(&payment);
    auto screen = std::make_shared<TRulesLogSubscriber>("s", log);
    rules.ChangePublisher().AddSubscriber(screen);

    rules.AssignItemChecked("lines", "amount", QVariant(-4.0), 0);
    EXPECT_EQ(line->Amount, 3);
    EXPECT_EQ(log, (Log{"s:error lines=A line amount may not be negative."}));  // no refresh
    rules.AssignItemChecked("lines", "amount", QVariant(4.0), 0);
    EXPECT_EQ(line->Amount, 4);
    // A read-only item property is left alone.
    rules.AssignItemChecked("lines", "fixed", QVariant(QByteArray("x")), 0);
    EXPECT_EQ(line->Fixed, "fixed");

    qor::StringList group;
    group.add("payername=bad");
    group.add("address_city=Salem");
    rules.AssignGroupChecked(1, group);
    EXPECT_EQ(payment.PayerName, "");
    group.set(0, "payername=Smith");
    rules.AssignGroupChecked(1, group);
    EXPECT_EQ(payment.PayerName, "Smith");
    EXPECT_EQ(payment.Address.City, "Salem");
}

}  // namespace
