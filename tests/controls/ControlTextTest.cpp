#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>

#include "QorControlText.h"
#include "TestSupport.h"

namespace {

// "Caf\xE9 \x80 5" is Windows-1252 for "Café € 5": the euro sign lies in the
// range where Windows-1252 and Latin-1 differ.
constexpr const char* kControlTextSample = "Caf\xE9 \x80 5";

}  // namespace

TEST(ControlText, EveryTextControlRoundTripsProgramText)
{
    QWidget form;
    form.setObjectName(QStringLiteral("frmControlText"));
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit(&form);
    auto* editableCombo = new QComboBox(&form);
    editableCombo->setEditable(true);
    auto* label = new QLabel(&form);
    auto* button = new QPushButton(&form);
    auto* memo = new QPlainTextEdit(&form);
    const std::vector<QWidget*> controls = {edit, editableCombo, label, button, memo};
    for (QWidget* control : controls) {
        layout->addWidget(control);
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_TRUE(SetControlText(control, kControlTextSample));
        EXPECT_EQ(ControlText(control), kControlTextSample);
    }
    EXPECT_EQ(edit->text(), QStringLiteral("Caf\u00E9 \u20AC 5"));
    form.resize(240, 200);
    form.show();
    EXPECT_FALSE(qortest::saveScreenshot(form, "ControlText").empty());
}

TEST(ControlText, PlainComboSelectsAnItemAndOtherWidgetsHoldNoText)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("Cash"), QStringLiteral("Check")});
    EXPECT_TRUE(SetControlText(&combo, "Check"));
    EXPECT_EQ(combo.currentIndex(), 1);
    // A text that is no item leaves nothing selected rather than a stale one.
    EXPECT_TRUE(SetControlText(&combo, "Card"));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(ControlText(&combo), "");

    QWidget plain;
    EXPECT_FALSE(SetControlText(&plain, "x"));
    EXPECT_EQ(ControlText(&plain), "");
    EXPECT_EQ(ControlText(nullptr), "");
}
