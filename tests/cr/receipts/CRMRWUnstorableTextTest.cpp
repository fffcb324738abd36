// Letters the database cannot store (Greek, Chinese: Windows-1252 lacks
// them) typed, pasted (also with the middle button) or given by the Edit
// menu into Manage Receipts' payer and address boxes: each is refused at
// once naming the field by its label, the box keeps what it held and Save
// stores nothing of them. Letters it can store (é, ü, ß) are stored as
// typed. Every box of the window names its field as the clerk reads it
// beside the box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <functional>
#include <string>

#include "CRMRWDetailFrme.h"
#include "CRMRWPayerFrme.h"
#include "CrReceiptsWindowTest.h"
#include "IncCombo.h"
#include "MiddleButtonPaste.h"
#include "QorAnsi.h"
#include "TestSupport.h"

namespace {

using crtest::kCrMrwAllRights;

enum class CrTextRoad { Keys, Paste, EditMenu, MiddleButton };

class CrUnstorableText : public crtest::CrReceiptsWindow {
protected:
    TIncCombo& payer() const { return *frame().framePayer()->cbCustomerName(); }
    TIncCombo& street() const { return *frame().framePayer()->cbAddress1(); }
    // The text put into the box by the road, over what it holds.
    void enter(TIncCombo& box, const QString& text, CrTextRoad road)
    {
        ASSERT_NO_FATAL_FAILURE(activate());
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        switch (road) {
            case CrTextRoad::Keys:
                qortest::typeLetters(&box, text);
                break;
            case CrTextRoad::Paste:
                QApplication::clipboard()->setText(text);
                QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
                break;
            case CrTextRoad::EditMenu:
                QApplication::clipboard()->setText(text);
                box.EditPaste();
                break;
            case CrTextRoad::MiddleButton:
                qortest::MiddleButtonPaste(box, text);
                break;
        }
        if (box.FillTimer().isActive()) box.FireFillTimer();
        QApplication::processEvents();
    }
    // A new receipt of one NONE line of 25.00 paid in cash, for Baker.
    void newReceipt()
    {
        ASSERT_NO_FATAL_FAILURE(startNewReceipt());
        receipt().SetCustomerName("Baker, Maria");
        form->BindingManager().RefreshUIs();
        ASSERT_NO_FATAL_FAILURE(typeLine("NONE"));
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "25"));
        typeCash("25");
    }
};

TEST_F(CrUnstorableText, LettersTheDatabaseCannotStoreAreRefusedInThePayerBoxes)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    const struct Case {
        const char* name;
        bool payerBox;  // else the first address line
        const char* utf8;
        CrTextRoad road;
        const char* field;
        const char* shown;  // the box then: each key is judged alone, a paste whole
    } cases[] = {
        {"a Greek name typed", true, "Παπαδόπουλος", CrTextRoad::Keys, "Payer", "Baker, Maria"},
        {"a Greek street typed", false, "Οδός Ερμού 12", CrTextRoad::Keys, "Address", "  12"},
        {"a Chinese street pasted", false, "北京市朝阳区", CrTextRoad::Paste, "Address", ""},
        {"a Greek name by the Edit menu", true, "Παπαδόπουλος", CrTextRoad::EditMenu, "Payer", "Baker, Maria"},
        {"a Greek name by the middle button", true, "Παπαδόπουλος", CrTextRoad::MiddleButton, "Payer", "Baker, Maria"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(newReceipt());
        TIncCombo& box = c.payerBox ? payer() : street();
        const std::string receipts = Count("CR_RECEIPTS");
        presenter.Messages.clear();
        ASSERT_NO_FATAL_FAILURE(enter(box, QString::fromUtf8(c.utf8), c.road));
        ASSERT_FALSE(presenter.Messages.empty());
        const std::string& message = presenter.Messages.front().Text;
        EXPECT_EQ(message.rfind(std::string(c.field) + " holds characters the database cannot store: ", 0), 0u)
            << message;
        EXPECT_NE(qor::ansiToQString(message).indexOf(QString::fromUtf8(c.utf8).left(1)), -1) << message;
        EXPECT_EQ(box.Text(), c.shown);
        presenter.Messages.clear();
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);
        const int id = receipt().CrReceiptId();
        EXPECT_EQ(Count("CR_RECEIPTS"), std::to_string(std::stoi(receipts) + 1));
        EXPECT_EQ(Col("CUSTOMER_NAME || '|' || coalesce(ADDRESS1, '')", id),
                  std::string(c.payerBox ? c.shown : "Baker, Maria") + "|" + (c.payerBox ? "" : c.shown));
    }
    // Letters Windows-1252 holds are stored as typed, on every road.
    for (const CrTextRoad road : {CrTextRoad::Keys, CrTextRoad::Paste, CrTextRoad::EditMenu}) {
        SCOPED_TRACE(static_cast<int>(road));
        ASSERT_NO_FATAL_FAILURE(newReceipt());
        presenter.Messages.clear();
        ASSERT_NO_FATAL_FAILURE(enter(payer(), QString::fromUtf8("Müller, Jürgen"), road));
        ASSERT_NO_FATAL_FAILURE(enter(street(), QString::fromUtf8("Große Straße 5"), road));
        QTest::keyClick(&street(), Qt::Key_Tab);
        EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
        ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);
        EXPECT_EQ(Col("CUSTOMER_NAME || '|' || ADDRESS1", receipt().CrReceiptId()),
                  qor::qStringToAnsi(QString::fromUtf8("Müller, Jürgen|Große Straße 5")));
    }
}

// Each box of the window, the detail's, the list's department filter and
// the quick search's, refuses such a letter naming the field by the label
// the clerk reads beside it.
TEST_F(CrUnstorableText, EachBoxNamesItsFieldByItsLabel)
{
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    open();
    ASSERT_NO_FATAL_FAILURE(activate());
    const struct Case {
        std::function<TIncCombo*()> box;
        const char* field;
        bool onNew;  // else while browsing: the filter takes no letters on a receipt being entered
    } cases[] = {
        {[this] { return form->cbDeptFilter(); }, "Department", false},
        {[this] { return search->cbCustomer(); }, "Payer Name", false},
        {[this] { return search->cbStatusFilter(); }, "Status", false},
        {[this] { return search->cbPaymentMethod(); }, "Payment Method", false},
        {[this] { return frame().cbCrdeptid(); }, "Department", true},
        {[this] { return frame().cbQuickCode(); }, "Quick Code", true},
        {[this] { return frame().cbCrPaymentTypeId(); }, "Payment Method", true},
        {[this] { return &payer(); }, "Payer", true},
        {[this] { return &street(); }, "Address", true},
    };
    bool onNew = false;
    for (const Case& c : cases) {
        if (c.onNew && !onNew) {
            ASSERT_TRUE(run(&TCRMRWForm::actNewExecute)) << ::testing::PrintToString(errors);
            onNew = true;
        }
        TIncCombo* box = c.box();
        SCOPED_TRACE(box->objectName().toStdString());
        presenter.Messages.clear();
        qortest::typeLetters(box, QString::fromUtf8("Ж"));
        ASSERT_EQ(presenter.Messages.size(), 1u) << "refused";
        const std::string& message = presenter.Messages.front().Text;
        EXPECT_EQ(message.rfind(std::string(c.field) + " holds characters the database cannot store: ", 0), 0u)
            << message;
    }
}

}  // namespace
