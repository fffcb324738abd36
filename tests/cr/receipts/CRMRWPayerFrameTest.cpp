// The payer block of the receipt editor: leaving the name lists the
// addresses of the active payers of that name and fills the address when
// there is exactly one; several leave it to the clerk's pick; an unknown
// name empties it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "CRComboCustomerAddr.h"
#include "CRCustomerBusinessRules.h"
#include "CRMRWPayerFrme.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

class CrMRWPayerFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        addPayer(1, "Jane Doe", "12 Elm St", "Apt 4", "Millbrook", "MI", "49001-1234", "y");
        // An inactive payer of the same name never lends its address.
        addPayer(2, "Jane Doe", "9 Old Mill Rd", "", "Oldtown", "OH", "44001", "n");
        addPayer(3, "John Smith", "1 Main St", "Suite 2", "Millbrook", "MI", "49001", "y");
        addPayer(4, "John Smith", "77 Lake Dr", "", "Lakeside", "MI", "49002", "y");
        RegisterCrCustomerClass(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
        frame = std::make_unique<TCRMRWPayerFrame>();
        frame->resize(380, 120);
        frame->show();
        frame->activateWindow();
        (void)QTest::qWaitForWindowActive(frame.get());
    }
    void TearDown() override
    {
        frame.reset();
        storage.Close();
        storage.SetCrCustomersClass(TDefaultCrCustomer::Class);
    }
    void addPayer(int id, const std::string& name, const std::string& a1, const std::string& a2,
                  const std::string& city, const std::string& state, const std::string& zip, const char* active)
    {
        auto upper = [](std::string s) {
            for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return s;
        };
        db.execute(
            "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, ADDRESS2, CITY, "
            "STATE, ZIPCODE, ACTIVEYN) values (" +
            std::to_string(id) + ", '" + name + "', '" + upper(name) + "', '" + a1 + "', '" + a2 + "', '" + city +
            "', '" + state + "', '" + zip + "', '" + active + "')");
    }
    // Types the name and leaves the field by Tab, as the clerk does.
    void enterName(const char* name)
    {
        TIncCombo* combo = frame->cbCustomerName();
        // The name's drop-down of the last name took the activation.
        frame->activateWindow();
        (void)QTest::qWaitForWindowActive(frame.get());
        combo->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(combo->hasFocus());
        combo->selectAll();
        QTest::keyClicks(combo, name);
        combo->CloseDropDown();
        QTest::keyClick(combo, Qt::Key_Tab);
        QApplication::processEvents();
    }
    std::vector<std::string> addressFields() const
    {
        return {frame->edtAddress2()->text().toStdString(), frame->edtCity()->text().toStdString(),
                frame->edtState()->text().toStdString(), frame->edtZipCode()->text().trimmed().toStdString()};
    }

    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<TCRMRWPayerFrame> frame;
};

TEST_F(CrMRWPayerFrame, ControlsByNameAndTheAddressListOfAName)
{
    for (const char* name :
         {"lblPayer", "cbCustomerName", "lblAddress", "cbAddress1", "edtAddress2", "edtCity", "edtState", "edtZipCode"})
        EXPECT_NE(frame->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(frame->objectName(), "framePayer");
    EXPECT_EQ(frame->edtZipCode()->displayText(), "");
    EXPECT_EQ(TCrComboConfigureCustomerAddrs::AddressCondition("o'brien"),
              " cr_customer_id + 0 > 0  and ActiveYn = 'y' and customer_name_upper = 'O''BRIEN'");
    TIncCombo probe;
    CrCustomerAddrsConfigure().SetUpCombo(probe, "john smith");
    EXPECT_EQ(probe.Keys(), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(probe.Engine().DropDownOptions.Width, 275);
}

TEST_F(CrMRWPayerFrame, OneAddressFillsTheRestTwoWaitForThePickAnUnknownNameEmpties)
{
    enterName("Jane Doe");
    EXPECT_EQ(frame->cbAddress1()->Text(), "12 Elm St");
    EXPECT_EQ(addressFields(), (std::vector<std::string>{"Apt 4", "Millbrook", "MI", "49001-1234"}));
    (void)qortest::saveScreenshot(*frame, "CRMRWPayerFrame");

    enterName("John Smith");
    EXPECT_EQ(frame->cbAddress1()->Keys().size(), 2u);
    EXPECT_EQ(frame->cbAddress1()->Text(), "");
    EXPECT_EQ(addressFields(), (std::vector<std::string>{"", "", "", ""}));
    // The clerk picks the second address.
    frame->cbAddress1()->SelectItem(1);
    frame->cbAddress1Exit();
    EXPECT_EQ(addressFields(), (std::vector<std::string>{"", "Lakeside", "MI", "49002"}));

    enterName("Nobody Known");
    EXPECT_TRUE(frame->cbAddress1()->Keys().empty());
    EXPECT_EQ(frame->cbAddress1()->Text(), "");
    EXPECT_EQ(addressFields(), (std::vector<std::string>{"", "", "", ""}));
}

// Two payers of one name at one street, in Easton and in Weston: the Weston
// one picked in the address box, the box then emptied and taken back with
// Escape or Ctrl+Z and left. The address is still the Weston payer's.
TEST_F(CrMRWPayerFrame, AnAddressEmptiedAndTakenBackIsThePayerPickedNotTheFirstOfItsText)
{
    addPayer(21, "Baker, Tom", "5 Oak Lane", "", "Easton", "PA", "18040", "y");
    addPayer(22, "Baker, Tom", "5 Oak Lane", "", "Weston", "MA", "02493", "y");
    TIncCombo& address = *frame->cbAddress1();
    const auto enterAddress = [&] {
        frame->activateWindow();
        (void)QTest::qWaitForWindowActive(frame.get());
        address.setFocus();
        QApplication::processEvents();
        address.CloseDropDown();
        ASSERT_TRUE(address.hasFocus());
    };
    for (const Qt::Key takeBack : {Qt::Key_Escape, Qt::Key_Z}) {
        SCOPED_TRACE(takeBack == Qt::Key_Escape ? "Escape" : "Ctrl+Z");
        enterName("Baker, Tom");
        ASSERT_EQ(address.Keys(), (std::vector<std::string>{"21", "22"}));
        ASSERT_NO_FATAL_FAILURE(enterAddress());
        const auto chosen = [&] { return address.HasSelectedKey() ? address.SelectedKey() : std::string(); };
        QTest::keyClick(&address, Qt::Key_Down);
        for (int i = 0; i < 3 && chosen() != "22"; ++i) QTest::keyClick(&address, Qt::Key_Down);
        ASSERT_EQ(chosen(), "22");
        QTest::keyClick(&address, Qt::Key_Return);
        QTest::keyClick(&address, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(addressFields()[1], "Weston");

        ASSERT_NO_FATAL_FAILURE(enterAddress());
        QTest::keyClick(&address, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&address, Qt::Key_Delete);
        ASSERT_EQ(address.Text(), "");
        if (takeBack == Qt::Key_Escape) {
            QTest::keyClick(&address, Qt::Key_Escape);
            QTest::keyClick(&address, Qt::Key_Escape);
        } else {
            QTest::keyClick(&address, Qt::Key_Z, Qt::ControlModifier);
        }
        EXPECT_EQ(address.Text(), "5 Oak Lane");
        EXPECT_EQ(chosen(), "22");
        QTest::keyClick(&address, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(addressFields(), (std::vector<std::string>{"", "Weston", "MA", "02493"}));
    }
}

// A payer's zip code shows as the payer has it, without the hyphen a masked
// field left hanging on a code without its extension, and reaches the
// receipt that way.
TEST_F(CrMRWPayerFrame, AZipCodeShowsWithoutAHangingHyphen)
{
    struct Case {
        int id;
        const char* name;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {{11, "Pat Quinn", "05401-", "05401"},
                          {12, "Ora Lind", "05401-1234", "05401-1234"},
                          {13, "Ned Hale", "-", ""},
                          {14, "Ida Moss", "05401", "05401"}};
    for (const Case& c : cases) addPayer(c.id, c.name, "1 Church St", "", "Burlington", "VT", c.stored, "y");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterName(c.name);
        EXPECT_EQ(frame->edtZipCode()->displayText().toStdString(), c.shown);
        EXPECT_EQ(frame->edtZipCode()->text().toStdString(), c.shown);
    }
}

}  // namespace
