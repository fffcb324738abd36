// Text typed in a window meets the database's character set (ISO8859_1, the
// program's Windows-1252 bytes passed unchanged): what the set can hold is
// stored as typed, what it cannot hold is refused by the table layer, naming
// the field and the characters, and nothing is stored in its place.
#include <gtest/gtest.h>

#include <QString>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_Models.h"
#include "KYDao_TestDb.h"
#include "KYSLoggers.h"
#include "QorAnsi.h"
#include "StringList.h"

namespace {

using qortest::SuiteDb;

struct UnstorableTextTest : ::testing::Test {
    SuiteDb db;
    KYDao::TStorage& s = db.storage();

    TCustomCrReceipt* AddReceipt(const QString& city)
    {
        TCustomCrReceipt* r = s.CrReceiptsWorking().AddModel();
        r->SetReceiptNum(1);
        r->SetCrDeptId(1);
        r->SetCustomerName("SMITH, JOHN");
        r->SetCity(qor::qStringToAnsi(city));
        return r;
    }
    // One text as another workstation reads it.
    std::string Stored(const std::string& sql)
    {
        fb::Attachment other;
        other.connect(db.params());
        fb::Transaction tr(other);
        tr.start();
        fb::Statement q(tr);
        q.prepare(sql);
        q.open();
        const std::string text = q.eof() ? std::string() : q.field(0u).asString();
        q.close();
        tr.commit();
        return text;
    }
};

TEST_F(UnstorableTextTest, TextTheCharacterSetCannotHoldIsRefusedNamingTheFieldAndTheCharacters)
{
    struct Case {
        const char* what;
        QString city;
        QString characters;
    };
    const Case cases[] = {
        {"Polish", QString::fromUtf8("Łódź"), QString::fromUtf8("Ł ź")},
        {"Japanese", QString::fromUtf8("東京"), QString::fromUtf8("東 京")},
        {"beyond sixteen bits", QString::fromUtf8("Clef \U0001D11E"), QString::fromUtf8("\U0001D11E")},
        // Longer than the column once held as bytes: every character is still named.
        {"wider than the column", QString::fromUtf8("東京東京東京東京東京東京東京東京 Łódź"),
         QString::fromUtf8("東 京 Ł ź")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString refusal = "City holds characters the database cannot store: " + c.characters + ".";
        TCustomCrReceipt* receipt = AddReceipt(c.city);
        EXPECT_EQ(qor::ansiToQString(receipt->City()).toStdString(), c.city.toStdString())
            << "the window shows what was typed";

        qor::StringList messages;
        EXPECT_FALSE(receipt->CheckFields(&messages));
        QStringList shown;
        for (int i = 0; i < messages.count(); ++i) shown << qor::ansiToQString(messages[i]);
        EXPECT_TRUE(shown.contains(refusal)) << shown.join('|').toStdString();

        try {
            s.ApplyUpdates();
            ADD_FAILURE() << "stored as " << Stored("select CITY from CR_RECEIPTS");
        } catch (const std::exception& e) {
            EXPECT_EQ(qor::ansiToQString(e.what()).toStdString(), refusal.toStdString());
        }
        EXPECT_EQ(db.Count("select count(*) from CR_RECEIPTS"), 0);
        s.CancelUpdates();
    }
}

// Windows-1252 holds characters Latin-1 lacks (the euro sign, curly quotes,
// "Š"): their bytes pass the ISO8859_1 connection unchanged both ways.
TEST_F(UnstorableTextTest, WindowsCharactersAreStoredAsTyped)
{
    const QString city = QString::fromUtf8("Straße “Š” 5 € ñé");
    AddReceipt(city);
    s.ApplyUpdates();
    EXPECT_EQ(Stored("select CITY from CR_RECEIPTS"), "Stra\xDF" "e \x93\x8A\x94 5 \x80 \xF1\xE9");
    s.ResetModels();
    TCrReceipts* read = s.FetchCrReceiptsFirstPage(10, "1=1", "");
    ASSERT_EQ(read->Count(), 1);
    EXPECT_EQ(qor::ansiToQString(read->ModelAt(0)->City()).toStdString(), city.toStdString());
}

// The event log names such characters by their code points: the entry is
// kept, and readable.
TEST_F(UnstorableTextTest, TheEventLogWritesThemAsCodePoints)
{
    TStorageLogger logger(s);
    logger.AddError(qor::qStringToAnsi(QString::fromUtf8("Customer Łódź not found")));
    EXPECT_EQ(Stored("select ENTRY_DESCRIPTION from SY_EVT_ENTRIES"), "Customer U+0141\xF3" "dU+017A not found");
}

}  // namespace
