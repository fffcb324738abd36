#pragma once
// Table-driven checks of generated families by table and column name: a new
// row in a list of its own, its column values as comparable texts, and the
// properties its validation complains about, in order.
#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KYDao_Models.h"

namespace qortest {

// Which key operations a typed list offers. The base list's generic key search
// stays on every list; these look for the typed forms only.
template <class L>
concept FindsByKey = requires
{
    &L::FindByKey;
};
template <class L>
concept FindsByModelKey = requires(const L& list)
{
    {
        list.FindByModelKey(*list.ModelAt(0))
        } -> std::same_as<decltype(list.ModelAt(0))>;
};
// DeleteByKey takes a model ...
template <class L>
concept DeletesByModel = requires(L& list)
{
    list.DeleteByKey(*list.ModelAt(0));
};
// ... or the key values; a list has one form or none.
template <class L>
concept DeletesByKey = requires
{
    &L::DeleteByKey;
};
template <class L>
concept DeletesByKeyValues = DeletesByKey<L> && !DeletesByModel<L>;

// The family of a table or list view by its name; fails the test when unknown.
const kydao::TableInfo& FamilyInfo(std::string_view name);

// A new row made by the family's typed list (defaults set, provisional key drawn).
struct NewRow {
    std::unique_ptr<kydao::TTableModels> list;
    kydao::TTableModel* row = nullptr;
};
NewRow MakeRow(std::string_view family);

// A column value as text: texts as held, numbers in decimal, money with four
// decimals, dates as "today", "day0" or the day count; a null sentinel as "<null>".
std::string ColumnText(const kydao::TTableModel& row, std::string_view column);

// Sets a column from text in the column's kind (the inverse of ColumnText for
// texts, integers, money in units and day counts).
void SetColumn(kydao::TTableModel& row, std::string_view column, const std::string& value);

// The properties named by the row's validation messages, in message order,
// joined by blanks ("FundCode CycleCode"); empty when the row passes.
std::string FailingProperties(kydao::TTableModel& row);

// Whether the row's validation names `property`.
bool FailsOn(kydao::TTableModel& row, const std::string& property);

// The two messages of the column domains, for one property.
std::string BlankMessage(const std::string& property);
std::string NotInListMessage(const std::string& value, const std::string& property);

// One default expectation: the column's value on a new row.
struct DefaultCase {
    const char* family;
    const char* column;
    const char* expected;
};
// One validation expectation: the properties a new row fails on, in order.
struct FailingCase {
    const char* family;
    const char* failing;
};
// One setter expectation: a value given to a column of a new row, the value it
// holds afterwards, and whether the column's own check then passes.
struct SetCase {
    const char* family;
    const char* column;
    std::string given;
    std::string stored;
    bool passes;
};
void ExpectSetCases(std::span<const SetCase> cases);

}  // namespace qortest

#include <gtest/gtest.h>

#include "KYDao_TestDb.h"

namespace qortest {

// One suite database for all tests of a suite (building the schema costs
// seconds); each test drops whatever it left buffered in the storage.
class SuiteDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { suiteDb_ = new SuiteDb(); }
    static void TearDownTestSuite()
    {
        delete suiteDb_;
        suiteDb_ = nullptr;
    }
    void TearDown() override
    {
        if (s.Active()) s.CancelUpdates();
        s.Database().setTraceHook({});
    }

    SuiteDb& db() { return *suiteDb_; }
    // Records the statements the storage sends from now on.
    void RecordStatements()
    {
        s.Database().setTraceHook([this](const fb::TraceEvent& e) {
            if (e.kind == fb::TraceKind::Statement) statements.push_back(e.text);
        });
    }
    // Index of the first recorded statement that starts with the text; -1 when none.
    int FirstStatement(const std::string& start) const
    {
        for (size_t i = 0; i < statements.size(); ++i)
            if (statements[i].rfind(start, 0) == 0) return static_cast<int>(i);
        return -1;
    }
    int64_t Count(const std::string& sql) { return db().Count(sql); }
    // A new parent row and a new child row holding its provisional key in the
    // column: the parent's key cascade gives both the parent's generator value
    // (or, for a column outside the cascade, leaves the child as it is), and
    // leaves a child holding another provisional key alone.
    void ExpectCascadeReaches(const char* parent, const char* child, const char* column, bool reaches = true)
    {
        SCOPED_TRACE(std::string(parent) + " -> " + child + "." + column);
        const kydao::TableInfo& p = FamilyInfo(parent);
        const kydao::TableInfo& c = FamilyInfo(child);
        const int col = c.columnIndex(column);
        ASSERT_GE(col, 0);
        kydao::TTableModel* row = s.Working(p.id).AddModel();
        kydao::TTableModel* mine = s.Working(c.id).AddModel();
        kydao::TTableModel* other = s.Working(c.id).AddModel();
        const int64_t provisional = row->KeyInt();
        ASSERT_LT(provisional, 0);
        mine->SetColInt(col, provisional);
        other->SetColInt(col, provisional - 1000);
        s.Cascade(p.id, nullptr, row);
        EXPECT_EQ(row->KeyInt(), Generator(p.generator));
        EXPECT_EQ(mine->ColInt64(col), reaches ? row->KeyInt() : provisional);
        EXPECT_EQ(other->ColInt64(col), provisional - 1000);
        s.CancelUpdates();
    }
    int64_t Generator(const std::string& name) { return Count("select gen_id(" + name + ", 0) from rdb$database"); }

    KYDao::TStorage& s = KYDao::SuiteStorage();
    std::vector<std::string> statements;

    static inline SuiteDb* suiteDb_ = nullptr;
};

}  // namespace qortest
