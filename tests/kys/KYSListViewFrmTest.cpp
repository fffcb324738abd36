// The suite's list form base and bindable frame: the report-style list of a
// list form, and the field errors of a frame raised as one validation error.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

#include "KYSListViewFrm.h"
#include "KYSUIFrme.h"
#include "QorComCtrls.h"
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

// The designed widths were measured with a small font: on a desktop with a
// larger one a caption ("Summary Code" at 95 pixels, "Transaction Date" at
// 100) is never cut, whether the window sets the columns or shares its
// width out among them.
TEST(KysListViewForm, NoColumnIsNarrowerThanItsCaption)
{
    for (const int points : {9, 14, 18}) {
        SCOPED_TRACE(points);
        TKYSListViewForm form;
        QTreeWidget* list = form.lvDisplay();
        QFont font = list->font();
        font.setPointSize(points);
        list->header()->setFont(font);
        form.SetColumns({{"Summary Code", 95}, {"Transaction Date", 100}, {"Status", 55}});
        const int margins = 2 * list->header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list->header());
        const auto expectWhole = [&](const char* step) {
            for (int c = 0; c < list->columnCount(); ++c)
                EXPECT_GE(list->columnWidth(c),
                          QFontMetrics(font).horizontalAdvance(list->headerItem()->text(c)) + margins)
                    << step << ": " << list->headerItem()->text(c).toStdString();
        };
        expectWhole("set");
        for (int c = 0; c < list->columnCount(); ++c) SetListViewColumnTag(*list, c, 1);
        list->resize(200, 120);
        ScaleListViewColumns(*list);
        expectWhole("scaled");
        FitListViewColumnToWidth(*list, 2, false);
        expectWhole("fitted");
    }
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
