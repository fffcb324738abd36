// The payer detail frame of the payer window: its controls by name, the Zip
// code as typed, the phone mask, the state in upper case, the category combo
// that may add, and the e-mail double-click that writes a message to the
// address.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include "CRCustomerCategoryBusinessRules.h"
#include "CRMCWDetailFrme.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QorDesktop.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

TEST(CrMCWDetailFrame, MasksUpperCaseStateCategoriesAndMail)
{
    qortest::SchemaDatabase db;
    db.execute(
        "insert into CR_CUSTOMER_CATEGORIES (CR_CUSTOMER_CATEGORY_ID, CUSTOMER_CATEGORY, CUSTOMER_CATEGORY_UPPER, "
        "ACTIVEYN) values (1, 'Residents', 'RESIDENTS', 'y')");
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    RegisterCrCustomerCategoryClass(storage);
    storage.SetConnectParams(db.params());
    storage.Open();
    {
        TCRMCWDetailFrame frame;
        frame.resize(720, 200);
        for (const char* name :
             {"edtCustomerName", "edtAddress1", "edtAddress2", "edtCity", "edtState", "edtZipcode", "edtPhone",
              "edtFax", "edtMobilePhone", "edtEmail", "cbCrCustomerCategoryID", "ckbActiveYnBool"})
            EXPECT_NE(frame.findChild<QWidget*>(name), nullptr) << name;

        // The Zip code: the hyphen comes with the extension, and only then;
        // what is no digit stays out, and a tenth digit is refused.
        const std::pair<const char*, const char*> zips[] = {{"490011234", "49001-1234"}, {"49001", "49001"},
                                                            {"49001-", "49001"},         {"49001-1234", "49001-1234"},
                                                            {"4900x1", "49001"},         {"4900112345", "49001-1234"}};
        for (const auto& [typed, shown] : zips) {
            SCOPED_TRACE(typed);
            frame.edtZipcode()->clear();
            QTest::keyClicks(frame.edtZipcode(), typed);
            EXPECT_EQ(frame.edtZipcode()->text().toStdString(), shown);
            EXPECT_EQ(frame.edtZipcode()->displayText().toStdString(), shown);
        }
        // Area code, number and extension.
        frame.edtPhone()->setCursorPosition(0);
        QTest::keyClicks(frame.edtPhone(), "2695551234");
        EXPECT_EQ(frame.edtPhone()->text().trimmed(), "(269) 555-1234 x");
        frame.edtPhone()->setCursorPosition(0);
        QTest::keyClicks(frame.edtPhone(), "2695551234123");
        EXPECT_EQ(frame.edtPhone()->text().trimmed(), "(269) 555-1234 x 123");

        QTest::keyClicks(frame.edtState(), "mi");
        EXPECT_EQ(frame.edtState()->text(), "MI");

        const std::vector<std::string>& keys = frame.cbCrCustomerCategoryID()->Keys();
        EXPECT_EQ(keys, (std::vector<std::string>{"-1", "1"}));  // "<Add New>" first

        std::vector<QUrl> opened;
        SetUrlOpener([&](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        frame.edtEmail()->setText("clerk@springfield.example");
        QTest::mouseDClick(frame.edtEmail(), Qt::LeftButton);
        SetUrlOpener({});
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].scheme(), "mailto");
        EXPECT_NE(opened[0].toString().indexOf("clerk@springfield.example"), -1);
        frame.edtCustomerName()->setText("Springfield Hardware");
        (void)qortest::saveScreenshot(frame, "CRMCWDetailFrame");
    }
    storage.Close();
    storage.SetCrCustomerCategoriesClass(TDefaultCrCustomerCategory::Class);
}

}  // namespace
