#include <gtest/gtest.h>

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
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

// A control is named as the clerk reads it on its form: its buddy label, else
// the label before it in its layout row; the mnemonic's "&" and the closing
// ":" are no part of the name, "&&" is one "&".
TEST(ControlText, AControlIsNamedByTheLabelBesideIt)
{
    QWidget form;
    auto* rows = new QVBoxLayout(&form);
    auto* grid = new QGridLayout;
    rows->addLayout(grid);
    auto* buddied = new QLineEdit;
    auto* buddy = new QLabel(QStringLiteral("&Department:"));
    buddy->setBuddy(buddied);
    grid->addWidget(new QLabel(QStringLiteral("Elsewhere:")), 0, 0);
    grid->addWidget(buddied, 0, 1);
    rows->addWidget(buddy);  // a buddy need not stand beside its control
    auto* inGrid = new QLineEdit;
    grid->addWidget(new QLabel(QStringLiteral("Payment Method: ")), 1, 0);
    grid->addWidget(inGrid, 1, 2);
    auto* gridWithout = new QLineEdit;
    grid->addWidget(gridWithout, 2, 1);
    auto* formRows = new QFormLayout;
    rows->addLayout(formRows);
    auto* inForm = new QLineEdit;
    formRows->addRow(QStringLiteral("Fees && &Fines:"), inForm);
    auto* inBox = new QLineEdit;
    auto* box = new QHBoxLayout;
    rows->addLayout(box);
    box->addWidget(new QLabel(QStringLiteral("Quick Code")));
    box->addWidget(inBox);
    auto* afterEdit = new QLineEdit;
    box->addWidget(afterEdit);
    auto* alone = new QLineEdit;
    rows->addWidget(alone);
    const struct Case {
        const char* name;
        QWidget* control;
        const char* caption;
    } cases[] = {
        {"its buddy", buddied, "Department"},
        {"the label to its left in a grid", inGrid, "Payment Method"},
        {"no label to its left in a grid", gridWithout, ""},
        {"its form row's label", inForm, "Fees & Fines"},
        {"the label before it in a row", inBox, "Quick Code"},
        {"an edit before it in a row", afterEdit, ""},
        {"no label", alone, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ControlCaption(c.control), c.caption);
    }
    EXPECT_EQ(ControlCaption(nullptr), "");
}
