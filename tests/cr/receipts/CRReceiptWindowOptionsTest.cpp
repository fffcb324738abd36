// What the receipts window keeps and asks beside the receipt: the remembered
// receipt and transaction dates under each default-date option (the server's
// date pinned), the payment-type list rows, and the void-reason dialog
// editable and read-only (answered by the scripted presenter).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <string>

#include "CRListRows.h"
#include "CRMRWNSFVoidReasonFrm.h"
#include "CRMRWUserOptions.h"
#include "CRReceiptBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRUserOption.h"
#include "CrCodesTestDb.h"
#include "QORCalendarEdit.h"
#include "QorFormatSettings.h"
#include "QorMemIniFile.h"
#include "QorMemo.h"
#include "TestSupport.h"

namespace {

// The user's option file, kept in memory for the test.
class ReceiptWindowOptionsIni : public TQORMemIniFile {
public:
    // Both overrides are empty, so text written by a test stays in this object and reading it back
    // never depends on a file on disk.
    void UpdateFile() override {}
    void ReloadSections() override {}
};

// Literals such as "03/14/2026" are both parsed and compared as text below, so the layout is fixed
// here instead of being taken from the machine's locale.
qor::FormatSettings receiptWindowUsDates()
{
    qor::FormatSettings s;
    s.shortDateFormat = "MM/dd/yyyy";
    return s;
}

// Each test gets its own option file and a server date pinned to 13 March 2026, with one named day
// on either side of it for the earlier and later cases.
class ReceiptWindowOptions : public crtest::CrCodesDbTest {
protected:
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        RegisterCrPaymentTypeClasses(storage);
        // The two rows differ in the case of ACTIVE_YN, 'y' here and 'Y' below, because
        // PaymentTypeListRows expects them to read as Active and Inactive.
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (6, 'Cash', 'Cash', 'y', 'CASH', 1)");
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Visa', 'Visa card', 'Y', 'VISA', 2)");
        // The base set-up runs after the classes are registered and the rows inserted, so whatever
        // it does already finds both payment types.
        CrCodesDbTest::SetUp();
        storage.FixServerDate(today);
        TCRUserOption::SetFile(&ini);
    }
    void TearDown() override
    {
        // The option class holds a pointer to a member of this fixture, so it is cleared before
        // the fixture is destroyed and the pointer would dangle.
        TCRUserOption::SetFile(nullptr);
        storage.FixServerDate(qor::DateTime());
        CrCodesDbTest::TearDown();
    }
    // The "(none)" fallback tells a missing key from a key stored as empty text, which the blank
    // case of the reset test relies on.
    std::string Stored(const char* key) { return ini.ReadString("Receipts", key, "(none)"); }

    qor::ScopedFormatSettings dates{receiptWindowUsDates()};
    ReceiptWindowOptionsIni ini;
    const qor::DateTime today = qor::DateTime::fromDate(2026, 3, 13);
    const qor::DateTime yesterday = qor::DateTime::fromDate(2026, 3, 12);
    const qor::DateTime tomorrow = qor::DateTime::fromDate(2026, 3, 14);
};

TEST_F(ReceiptWindowOptions, RememberedDatesFollowTheDefaultDateOption)
{
    using E = TCrDefaultDateOptionEnum;
    struct Case {
        const char* what;
        E option;
        const char* stored;  // nullptr: no key
        qor::DateTime expected;
    };
    // Under ddLast a stored day before the server's date is raised to it, so 03/12 gives 13 March
    // while 03/14 stays. ddToday ignores the stored text. ddBlank returns the stored day
    // unchanged, even a past one, and gives a blank date for a missing key or one holding only
    // spaces.
    const Case cases[] = {
        {"Last, yesterday stored: today", E::ddLast, "03/12/2026", today},
        {"Last, tomorrow stored: tomorrow", E::ddLast, "03/14/2026", tomorrow},
        {"Last, nothing stored: today", E::ddLast, nullptr, today},
        {"Today, tomorrow stored: today", E::ddToday, "03/14/2026", today},
        {"First time Blank, nothing stored: blank", E::ddBlank, nullptr, qor::DateTime()},
        {"First time Blank, blank stored: blank", E::ddBlank, "  ", qor::DateTime()},
        {"First time Blank, yesterday stored: yesterday", E::ddBlank, "03/12/2026", yesterday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentCrOption()->SetDefaultDateOptionEnum(c.option);
        // Without this the "nothing stored" cases would read the dates of the case before them;
        // the third would find 03/14/2026.
        ini.Clear();
        if (c.stored) {
            ini.WriteString("Receipts", "LastPaymentDate", c.stored);
            ini.WriteString("Receipts", "LastTransactionDate", c.stored);
        }
        EXPECT_EQ(c.expected.days(), TCRMRWUserOptions::PaymentDate().days());
        EXPECT_EQ(c.expected.days(), TCRMRWUserOptions::TransactionDate().days());
    }

    // The two dates are kept apart, as display text.
    CurrentCrOption()->SetDefaultDateOptionEnum(E::ddBlank);
    // ddBlank is in force because ddLast would return the stored 12 March as 13 March. The two
    // days differ so that a mix-up of the keys would show.
    TCRMRWUserOptions::SetPaymentDate(tomorrow);
    TCRMRWUserOptions::SetTransactionDate(yesterday);
    EXPECT_EQ("03/14/2026", Stored("LastPaymentDate"));
    EXPECT_EQ("03/12/2026", Stored("LastTransactionDate"));
    EXPECT_EQ(tomorrow.days(), TCRMRWUserOptions::PaymentDate().days());
    EXPECT_EQ(yesterday.days(), TCRMRWUserOptions::TransactionDate().days());
}

TEST_F(ReceiptWindowOptions, ResetDatesWhenTheWindowOpens)
{
    using E = TCrDefaultDateOptionEnum;
    struct Case {
        E option;
        const char* expected;
    };
    // Each case starts from 03/14/2026 in both keys: ddToday overwrites it with the pinned date,
    // ddBlank with empty text, and ddLast keeps it because it is not before today.
    const Case cases[] = {{E::ddToday, "03/13/2026"}, {E::ddBlank, ""}, {E::ddLast, "03/14/2026"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.option));
        // ResetDates rewrites the stored text, so both keys are filled again for each option.
        ini.WriteString("Receipts", "LastPaymentDate", "03/14/2026");
        ini.WriteString("Receipts", "LastTransactionDate", "03/14/2026");
        CurrentCrOption()->SetDefaultDateOptionEnum(c.option);
        TCRMRWUserOptions::ResetDates();
        EXPECT_EQ(c.expected, Stored("LastPaymentDate"));
        EXPECT_EQ(c.expected, Stored("LastTransactionDate"));
    }
}

TEST_F(ReceiptWindowOptions, NewReceiptsStartOnTheRememberedDates)
{
    // Both stored days lie after the pinned date, so ddLast hands them back unchanged.
    CurrentCrOption()->SetDefaultDateOptionEnum(TCrDefaultDateOptionEnum::ddLast);
    ini.WriteString("Receipts", "LastPaymentDate", "03/14/2026");
    ini.WriteString("Receipts", "LastTransactionDate", "03/15/2026");
    UseRememberedReceiptDates();
    // This local hides the fixture's format settings of the same name. Its getters return day
    // numbers, so they are compared with days() directly.
    const TCrReceiptDateDefaults& dates = CrReceiptDateDefaults();
    EXPECT_EQ(tomorrow.days(), dates.PaymentDate());
    EXPECT_EQ(qor::DateTime::fromDate(2026, 3, 15).days(), dates.TransactionDate());
    // A save remembers each date under its own key.
    dates.Remember(qor::DateTime::fromDate(2026, 3, 10).days(), qor::DateTime::fromDate(2026, 3, 11).days());
    EXPECT_EQ("03/11/2026", Stored("LastPaymentDate"));
    EXPECT_EQ("03/10/2026", Stored("LastTransactionDate"));
    // The defaults object is shared and outlives the test, so it is put back to a fresh value to
    // keep the remembered dates out of later tests.
    CrReceiptDateDefaults() = TCrReceiptDateDefaults{};
}

TEST_F(ReceiptWindowOptions, PaymentTypeListRows)
{
    const TCustomCrListPaymentType* cash = TCRListPaymentType::FindByKey(6);
    ASSERT_NE(nullptr, cash);
    EXPECT_EQ("Cash", cash->PaymentTypeCode());
    // The expected status is read from the payment code row that Cash points to, code 1, so the
    // test does not repeat its value.
    EXPECT_EQ(Value("select DEFAULT_STATUS_CODE_ID from CR_PAYMENT_CODES where CR_PAYMENT_CODE_ID = 1"),
              std::to_string(cash->DefaultStatusCodeId()));
    EXPECT_EQ("Active", dynamic_cast<const TCRListPaymentType&>(*cash).ActiveYnStr());
    const auto* visa = dynamic_cast<const TCRListPaymentType*>(TCRListPaymentType::FindByKey(7));
    // The pointer cast gives null for a row of another type, so this catches both a missing row
    // and a wrong class.
    ASSERT_NE(nullptr, visa);
    // Only a lower-case "y" is active.
    EXPECT_EQ("Inactive", visa->ActiveYnStr());
    EXPECT_EQ(nullptr, TCRListPaymentType::FindByKey(999));

    // Rules over a new row: nothing to check.
    auto rules = TCRListPaymentTypeBusinessRules::CreateWithNewRow(TCRListPaymentType::Class);
    ASSERT_NE(nullptr, rules->Row());
    EXPECT_TRUE(crtest::CheckMessages(*rules).empty());
}

// The dialog, answered by the scripted presenter.
class VoidReasonDialog : public ::testing::Test {
protected:
    qor::ScopedFormatSettings dates{receiptWindowUsDates()};
    TQorScriptedDialogPresenter presenter;
    // Declared after the presenter it refers to, so it is destroyed first and never outlives it.
    TScopedDialogPresenter scoped{presenter};
    const qor::DateTime debitDate = qor::DateTime::fromDate(2026, 3, 10);
};

TEST_F(VoidReasonDialog, EditableTakesTheTypedReasonAndDateOnOK)
{
    TFormOptions options;
    options.Editable = true;
    options.Reason = "Check returned";
    options.Date = debitDate;
    // The queued function runs only when ShowVoidReasonForm below opens the dialog, so it must be
    // queued before that call.
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRMRWNSFVoidReasonForm&>(dialog);
        EXPECT_EQ("Void Reason", form.windowTitle().toStdString());
        EXPECT_EQ("Check returned", form.memVoidReason()->toPlainText().toStdString());
        EXPECT_EQ("03/10/2026", form.edtBankDebitDate()->text().toStdString());
        // The form is not shown yet, so isVisible would be false for every child; isHidden reports
        // only an explicit hide.
        EXPECT_FALSE(form.btnCancel()->isHidden());
        EXPECT_EQ("OK", form.btnOK()->text().toStdString());
        EXPECT_FALSE(form.memVoidReason()->isReadOnly());
        EXPECT_EQ(1024, form.memVoidReason()->MaxLength());
        form.show();
        // Typing starts at the end of the existing text, so Return and the keys after it append a
        // second line instead of going in front of "Check returned".
        form.memVoidReason()->moveCursor(QTextCursor::End);
        QTest::keyClick(form.memVoidReason(), Qt::Key_Return);
        QTest::keyClicks(form.memVoidReason(), "Insufficient funds");
        form.edtBankDebitDate()->SetDateValue(qor::DateTime::fromDate(2026, 3, 11));
        qortest::saveScreenshot(form, "CRMRWNSFVoidReasonForm");
        QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    });
    EXPECT_TRUE(ShowVoidReasonForm(options));
    EXPECT_EQ("Check returned\nInsufficient funds", options.Reason);
    EXPECT_EQ(qor::DateTime::fromDate(2026, 3, 11).days(), options.Date.days());

    // Cancel leaves the options as they were.
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TCRMRWNSFVoidReasonForm&>(dialog);
        form.memVoidReason()->setPlainText("changed");
        QTest::mouseClick(form.btnCancel(), Qt::LeftButton);
    });
    // The options still hold the result of the first dialog, so the reason must stay at its two
    // lines although the memo was changed.
    EXPECT_FALSE(ShowVoidReasonForm(options));
    EXPECT_EQ("Check returned\nInsufficient funds", options.Reason);
    EXPECT_EQ(0, presenter.Unanswered);
}

TEST_F(VoidReasonDialog, ReadOnlyShowsOnlyCloseAndReturnsFalseFromTheCloseBox)
{
    TFormOptions options;
    options.Reason = "Account closed";
    options.Date = debitDate;
    // The read-only mode is the default of the options and is not set here; the rest of the test
    // depends on it.
    EXPECT_FALSE(options.Editable);
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRMRWNSFVoidReasonForm&>(dialog);
        form.show();
        EXPECT_TRUE(form.btnCancel()->isHidden());
        EXPECT_EQ("Close", form.btnOK()->text().toStdString());
        EXPECT_TRUE(form.memVoidReason()->isReadOnly());
        EXPECT_FALSE(form.edtBankDebitDate()->isEnabled());
        QTest::keyClicks(form.memVoidReason(), "typed");
        EXPECT_EQ("Account closed", form.memVoidReason()->toPlainText().toStdString());
        qortest::saveScreenshot(form, "CRMRWNSFVoidReasonFormReadOnly");
        // Closing the window without the button counts as a refusal, hence the false result below.
        form.close();
    });
    EXPECT_FALSE(ShowVoidReasonForm(options));
    EXPECT_EQ("Account closed", options.Reason);
    EXPECT_EQ(debitDate.days(), options.Date.days());

    // Close itself answers OK: the options come back as shown.
    presenter.QueueDialog(
        [](QDialog& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton); });
    // In read-only mode true only says that the button was pressed, not that anything was edited.
    EXPECT_TRUE(ShowVoidReasonForm(options));
    EXPECT_EQ("Account closed", options.Reason);
}

}  // namespace
