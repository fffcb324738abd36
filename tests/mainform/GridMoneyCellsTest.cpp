// The grid view's money and number cells typed into as a clerk does: a
// money cell takes its amount in whole cents, halves away from zero; a
// number cell (a count, a rate, a percentage) keeps its four decimals, and
// its editor starts on every decimal it holds, so that leaving it loses none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "Money.h"
#include "QorFormatSettings.h"
#include "QorGridView.h"

TEST(GridMoneyCells, MoneyCellsTakeWholeCentsAndNumberCellsKeepTheirDecimals)
{
    constexpr int kAmount = 0;
    constexpr int kRate = 1;
    struct Case {
        const char* name;
        int column;
        const char* before;
        const char* startsOn;  // the editor's text when it opens
        const char* typed;     // nothing: the clerk only passes through
        const char* stored;
    };
    const Case cases[] = {
        {"money_third_decimal", kAmount, "5.00", "$5.00", "1.234", "1.23"},
        {"money_half_away_from_zero", kAmount, "5.00", "$5.00", "-1.235", "-1.24"},
        {"money_passed_through", kAmount, "1.50", "$1.50", "", "1.50"},
        {"number_typed", kRate, "1.00", "1.00", "33.3333", "33.3333"},
        {"number_passed_through", kRate, "33.3333", "33.3333", "", "33.3333"},
    };
    qor::ScopedFormatSettings pin{qor::FormatSettings()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* grid = new TQorGridView(&window);
        grid->AddColumn("cxgLines_Amount", "Amount", TQorGridEditorKind::Money);
        grid->AddColumn("cxgLines_Rate", "Rate", TQorGridEditorKind::Number);
        (new QVBoxLayout(&window))->addWidget(grid);
        QStandardItemModel model(1, 2);
        const QModelIndex cell = model.index(0, c.column);
        model.setData(cell, qor::Money::parse(c.before).toDouble(), Qt::EditRole);
        QTableView& table = *grid->TableView();
        table.setModel(&model);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        table.setFocus();
        table.setCurrentIndex(cell);
        table.edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text().toStdString(), c.startsOn);
        if (*c.typed) {
            editor->selectAll();
            QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        }
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(qor::Money::fromDouble(model.data(cell, Qt::EditRole).toDouble()).toString(),
                  qor::Money::parse(c.stored).toString());
        table.setModel(nullptr);
    }
}
