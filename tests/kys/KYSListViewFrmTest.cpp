// The suite's list form base and bindable frame: the report-style list of a
// list form, and the field errors of a frame raised as one validation error.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "KYSListViewFrm.h"
#include "KYSUIFrme.h"
#include "QorConversions.h"
#include "StringList.h"

namespace {

TEST(KysListViewForm, OneReadOnlyRowSelectListWithTheGivenColumns)
{
    TKYSListViewForm form;
    QTreeWidget* list = form.lvDisplay();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), "lvDisplay");
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(list->rootIsDecorated());
    form.SetColumns({{"Code", 110}, {"Description", 145}, {"Status", 55}});
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(1), "Description");
    EXPECT_EQ(list->columnWidth(2), 55);
}

TEST(KysUIFrame, FieldErrorsAreRaisedAsOneValidationError)
{
    TKYSUIFrame frame;
    qor::StringList one;
    one.add("Code may not be left blank.");
    try {
        frame.RaiseRowErrors(one);
        FAIL() << "nothing raised";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_NE(std::string(e.what()).find("Code may not be left blank."), std::string::npos);
        EXPECT_TRUE(e.Detail().empty());
    }
    qor::StringList two = one;
    two.add("Description may not be left blank.");
    try {
        frame.RaiseRowErrors(two);
        FAIL() << "nothing raised";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_EQ(e.FirstError(), "Code may not be left blank.");
        EXPECT_NE(e.Detail().find("Description may not be left blank."), std::string::npos);
    }
}

}  // namespace
