// The suite main window's list of open list/detail windows, with a stand-in
// for the list/detail window test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "FormTestSupport.h"
#include "KysFormList.h"

namespace {

// Stands in for the list/detail windows: widgets with this property.
class FormListTest : public ::testing::Test {
protected:
    FormListTest()
    {
        SetKysListDetailFormTest([](const QObject* o) { return o->property("listDetail").toBool(); });
    }
    // The installed test is global, so an empty one is put back for whatever runs next.
    ~FormListTest() override { SetKysListDetailFormTest({}); }

    // The widget has no parent, so the caller or the list under test has to free it.
    static QWidget* window(const char* name, bool listDetail = true)
    {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        w->setProperty("listDetail", listDetail);
        return w;
    }
    // Objects given to deleteLater go only when their DeferredDelete event is delivered; this
    // sends just those events, for all objects.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

}  // namespace

TEST_F(FormListTest, AcceptsOnlyListDetailWindows)
{
    TKysFormList list;
    std::unique_ptr<QWidget> other(window("frmOther", false));
    std::unique_ptr<QWidget> a(window("frmReceipts"));
    EXPECT_EQ(list.AddForm(other.get()), -1);
    EXPECT_EQ(list.AddForm(nullptr), -1);
    EXPECT_EQ(list.AddForm(a.get()), 0);
    EXPECT_EQ(list.Count(), 1);
    SetKysListDetailFormTest({});
    std::unique_ptr<QWidget> b(window("frmDeposits"));
    EXPECT_EQ(list.AddForm(b.get()), -1);  // no test installed: none is taken
}

TEST_F(FormListTest, AWindowFreedOnItsOwnLeavesTheList)
{
    TKysFormList list;
    QWidget* a = window("frmReceipts");
    std::unique_ptr<QWidget> b(window("frmDeposits"));
    // The list holds a, b, a. Deleting a removes entries 0 and 2, so b moves to index 0.
    list.AddForm(a);
    list.AddForm(b.get());
    list.AddForm(a);  // listed twice: both entries go
    delete a;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.FormAt(0), b.get());
    std::string names = "Open: ";
    list.FormNames(names);
    // Names are appended to what the string already holds, each followed by a comma and a space,
    // the last one too.
    EXPECT_EQ(names, "Open: frmDeposits, ");
}

// QPointer turns null when its widget is deleted, which separates leaving the list from being
// freed: the count drops at once, the pointers clear only after the flush.
TEST_F(FormListTest, ReleasingAllOrAllButTheFirst)
{
    TKysFormList list;
    QPointer<QWidget> a = window("frmReceipts");
    QPointer<QWidget> b = window("frmDeposits");
    QPointer<QWidget> c = window("frmBanks");
    for (QWidget* w : {a.data(), b.data(), c.data()}) list.AddForm(w);

    list.ReleaseAllButFirstForm();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.FormAt(0), a.data());
    EXPECT_TRUE(b);  // released, freed once its pending events are handled
    flushDeletes();
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    EXPECT_TRUE(a);

    list.ReleaseAllForms();
    EXPECT_EQ(list.Count(), 0);
    flushDeletes();
    EXPECT_FALSE(a);
    // An empty list adds nothing, so the string stays as it was.
    std::string names;
    list.FormNames(names);
    EXPECT_EQ(names, "");
}
