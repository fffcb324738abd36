// The code mapper, integer and named-variant lists, the sorted mode of the
// string list and the string holder.
#include <gtest/gtest.h>

#include <QObject>
#include <memory>

#include "QorClasses.h"
#include "QorExceptions.h"
#include "QorStrHolder.h"

using qor::EListError;
using qor::StringList;

namespace {
// Runs the call and returns the message of the EListError it raises, so a test can compare type
// and wording in one line. A call that returns gives "no error"; an exception of another type
// passes through and fails the test.
std::string listIndexMessage(auto&& call)
{
    try {
        call();
    } catch (const EListError& e) {
        return e.message();
    }
    return "no error";
}
}  // namespace

// The first sight of a code records it and answers false, later ones answer true. The empty string
// counts as a code too. Codes() comes back sorted, with each code in the spelling seen first.
TEST(CodeMapper, ReportsRepeatsWithoutRegardToCase)
{
    TCodeMapper mapper;
    EXPECT_FALSE(mapper.IsDuplicateCode("A10"));
    EXPECT_TRUE(mapper.IsDuplicateCode("a10"));
    EXPECT_FALSE(mapper.IsDuplicateCode("B7"));
    EXPECT_TRUE(mapper.IsDuplicateCode("b7"));
    EXPECT_FALSE(mapper.IsDuplicateCode(""));
    EXPECT_TRUE(mapper.IsDuplicateCode(""));
    EXPECT_EQ(mapper.Codes().lines(), (std::vector<std::string>{"", "A10", "B7"}));
}

TEST(IntegerList, AddsFindsAndChecksIndexes)
{
    TIntegerList list;
    EXPECT_EQ(list.AddInteger(7), 0);
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest value has
    // no direct literal.
    EXPECT_EQ(list.AddInteger(-2147483647 - 1), 1);
    EXPECT_EQ(list.AddInteger(7), 2);
    EXPECT_EQ(list.IntegerAt(1), INT32_MIN);
    EXPECT_EQ(list.IndexOfInteger(7), 0);
    EXPECT_EQ(list.IndexOfInteger(8), -1);
    EXPECT_EQ(listIndexMessage([&] { list.IntegerAt(3); }), "List index out of bounds (3)");
    EXPECT_EQ(listIndexMessage([&] { list.IntegerAt(-1); }), "List index out of bounds (-1)");
    // The list 7, INT32_MIN, 7 becomes INT32_MIN, 7. The search returns the first match, which was
    // at 0 and is now at 1.
    list.Delete(0);
    EXPECT_EQ(list.IndexOfInteger(7), 1);
}

TEST(NamedVariantList, ValuesStayAtTheirIndexes)
{
    TNamedVariantList list;
    EXPECT_EQ(list.AddNamedValue("Amount", QVariant(12.5)), 0);
    EXPECT_EQ(list.AddNamedValue("Name", QVariant(QStringLiteral("Smith"))), 1);
    EXPECT_EQ(list.AddNamedValue("Count", QVariant(3)), 2);
    EXPECT_EQ(list.ValueAt(1).toString(), QStringLiteral("Smith"));
    EXPECT_EQ(listIndexMessage([&] { list.ValueAt(3); }), "List index out of bounds (3)");
    EXPECT_EQ(listIndexMessage([&] { list.SetValueAt(-1, QVariant(1)); }), "List index out of bounds (-1)");

    // Removing an item leaves the values where they were stored.
    list.remove(0);
    EXPECT_EQ(list[0], "Name");
    EXPECT_EQ(list.ValueAt(0).toDouble(), 12.5);

    // Items added as plain lines have no value; values far out grow the array.
    for (int i = 0; i < 30; ++i) list.add("x" + std::to_string(i));
    // Two items were left and thirty were added, so indexes run from 0 to 31. Reading an item
    // without a value gives an invalid QVariant and does not raise, unlike an index outside the
    // list.
    EXPECT_FALSE(list.ValueAt(25).isValid());
    list.SetValueAt(31, QVariant(99));
    EXPECT_EQ(list.ValueAt(31).toInt(), 99);

    // The stored value is a copy.
    QVariant v(5);
    list.SetValueAt(3, v);
    v = QVariant(6);
    EXPECT_EQ(list.ValueAt(3).toInt(), 5);
}

TEST(StringListSorted, KeepsOrderAndAppliesDuplicatesMode)
{
    StringList l{"pear", "Apple", "fig"};
    l.setSorted(true);
    EXPECT_EQ(l.lines(), (std::vector<std::string>{"Apple", "fig", "pear"}));
    // A sorted list chooses the place itself and add returns it: "banana" goes between "Apple" and
    // "fig".
    EXPECT_EQ(l.add("banana"), 1);
    EXPECT_EQ(l.add("APPLE"), 0);  // ignored by default
    // "APPLE" matched "Apple" without regard to case, so add gave the existing index and the count
    // did not grow.
    EXPECT_EQ(l.count(), 4);

    int index = -1;
    EXPECT_TRUE(l.find("FIG", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(l.find("grape", index));
    // When nothing matches, index is set to where the text would go: "grape" belongs after "fig"
    // at 2, so 3.
    EXPECT_EQ(index, 3);

    l.setDuplicates(StringList::Duplicates::Accept);
    // An accepted duplicate goes in front of its equal, so "apple" takes index 0 and "Apple" moves
    // to 1.
    EXPECT_EQ(l.add("apple"), 0);
    EXPECT_EQ(l.count(), 5);

    l.setDuplicates(StringList::Duplicates::Error);
    // "Pear" differs from "pear" in case alone and so counts as a duplicate.
    EXPECT_EQ(listIndexMessage([&] { l.add("Pear"); }), "String list does not allow duplicates");
    // Positions in a sorted list follow from the texts, so putting a line at a given index is
    // refused, both here and in set.
    EXPECT_EQ(listIndexMessage([&] { l.insert(0, "zz"); }), "Operation not allowed on sorted list");
    EXPECT_EQ(listIndexMessage([&] { l.set(0, "zz"); }), "Operation not allowed on sorted list");

    StringList more{"kiwi", "cherry"};
    // Each added line is sorted into place and not appended as a block: "cherry" lands before
    // "fig" and "kiwi" after it.
    l.addStrings(more);
    EXPECT_EQ(l.lines(), (std::vector<std::string>{"apple", "Apple", "banana", "cherry", "fig", "kiwi", "pear"}));

    // The list holds seven lines, so a capacity of 2 would cut some off. It raises and leaves the
    // lines alone.
    EXPECT_EQ(listIndexMessage([&] { l.setCapacity(2); }), "List capacity out of bounds (2)");
    l.setCapacity(100);
    EXPECT_GE(l.capacity(), 100);
}

TEST(StringHolder, SortsHeldLinesAndIsFoundByName)
{
    auto owner = std::make_unique<QObject>();
    // Not deleted here: the QObject parent owns the holder and deletes it along with itself.
    auto* holder = new TQorStringHolder(owner.get());
    holder->setObjectName("mapReceipts");
    EXPECT_FALSE(holder->Sorted());
    EXPECT_EQ(holder->Duplicates(), StringList::Duplicates::Ignore);

    holder->SetStrings(StringList{"Zeta=1", "alpha=2", "Mid=3"});
    EXPECT_EQ(holder->Strings().count(), 3);
    holder->SetSorted(true);
    EXPECT_EQ(holder->Strings().lines(), (std::vector<std::string>{"alpha=2", "Mid=3", "Zeta=1"}));
    // Strings() gives access to the held list itself, so the new line is sorted in between
    // "alpha=2" and "Mid=3".
    holder->Strings().add("beta=4");
    EXPECT_EQ(holder->Strings()[1], "beta=4");

    // Assigning copies the lines into the holder's sorted list.
    holder->SetStrings(StringList{"b", "a"});
    EXPECT_EQ(holder->Strings().lines(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(holder->Sorted());

    // The search runs on QObject and dynamic_cast then checks the type, so the lookup does not
    // depend on the holder having a meta-object of its own.
    auto* found = dynamic_cast<TQorStringHolder*>(owner->findChild<QObject*>("mapReceipts"));
    EXPECT_EQ(found, holder);
    owner.reset();  // the owner frees the holder
}
