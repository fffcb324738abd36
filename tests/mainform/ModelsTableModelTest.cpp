/*
 * Drives a Qt table model over a customer list kept in a database storage, and checks cells, row
 * counts and the order of signals while the list is edited, cancelled, applied, reloaded and
 * closed. The tests change the list through the storage and not through the model, so whatever the
 * model then shows or signals proves that it follows the list. Qt's item-model tester reports
 * through the global message handler, which fills one static list; the fixture empties that list
 * before a test and requires it to be empty afterwards.
 */
#include "QorModelsTableModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTableView>
#include <string>
#include <vector>

#include "KYDao.h"
#include "KYDao_cr_codes.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

// Every failure the item-model tester finds (it reports them as warnings
// beginning "FAIL!").
std::vector<std::string>& modelTesterFailures()
{
    // Kept outside the fixture because a Qt message handler is a plain function and cannot carry a
    // pointer to the running test.
    static std::vector<std::string> failures;
    return failures;
}

void recordModelTesterFailure(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Messages that do not match are dropped, so other Qt warnings stay silent while this handler
    // is installed.
    if (type != QtDebugMsg && message.contains(QStringLiteral("FAIL!")))
        modelTesterFailures().push_back(message.toStdString());
}

class ModelsTableModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list outlives a test, so without this a failure in one test would also fail the
        // next.
        modelTesterFailures().clear();
        previousHandler_ = qInstallMessageHandler(recordModelTesterFailure);
        storage().SetConnectParams(db_.params());
        storage().Open();
    }
    void TearDown() override
    {
        storage().Close();
        // The handler is global to the process: left in place, it would swallow the messages of
        // later tests. TearDown also runs after a failed ASSERT, so it is put back then too.
        qInstallMessageHandler(previousHandler_);
        EXPECT_EQ(modelTesterFailures(), std::vector<std::string>());
    }
    static KYDao::TStorage& storage() { return KYDao::SuiteStorage(); }
    TCrCustomers& customers() { return storage().CrCustomersWorking(); }

    // Reads the customers from the database into the working list, by name.
    void load()
    {
        auto rows = TCrCustomersEnumerator::OpenFirstPage(storage(), 100, "", "CUSTOMER_NAME");
        // The body is empty because stepping through the rows is itself what fills the working
        // list.
        while (rows->NextRow()) {
        }
    }
    void addCustomer(const char* name, const char* city)
    {
        // The row is in the list before its fields are set, so a model reports the insertion first
        // and the field changes after it.
        TCustomCrCustomer* c = customers().AddModel();
        c->SetCustomerName(name);
        c->SetCity(city);
    }
    std::vector<std::string> column(const TQorModelsTableModel& model, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.push_back(model.index(row, column).data().toString().toStdString());
        return texts;
    }

    // Googletest builds a new fixture for each test, so each gets its own database object,
    // destroyed only after TearDown has closed the storage.
    qortest::SchemaDatabase db_;
    QtMessageHandler previousHandler_ = nullptr;
};

// Records the model's signals in order, as "inserted 3", "changed 3"...
struct TModelSignalLog {
    // The lambdas hold this object's address and no receiver ends the connections, so the log must
    // stay where it is for as long as the model can signal. Only the first row of a range is
    // logged: removing rows 2 to 4 would read "removed 2".
    explicit TModelSignalLog(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int) {
            log.push_back("inserted " + std::to_string(first));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int) {
            log.push_back("removed " + std::to_string(first));
        });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& from, const QModelIndex&) {
            log.push_back("changed " + std::to_string(from.row()));
        });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { log.push_back("reset"); });
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ModelsTableModelTest, FollowsATypedListThroughEditsCancelApplyAndReload)
{
    // Four columns but three headings: the last column falls back to its field name, checked
    // below. Fields are named both as CustomerName and in the CITY style.
    TQorModelsTableModel model(customers(), {"CR_CUSTOMER_ID", "CustomerName", "CITY", "CR_CUSTOMER_CATEGORY_ID"},
                               {"Id", "Name", "City"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    TModelSignalLog signalLog(model);

    addCustomer("Baker Hardware", "Millbrook");
    addCustomer("Avery & Sons", "Eastfield");
    // The list holds one byte per accented letter, here E9; the model must give Unicode, which
    // column() returns as the UTF-8 bytes C3 A9.
    addCustomer("Carter Feed", "Caf\xE9 Springs");
    storage().ApplyUpdates();
    EXPECT_EQ(model.rowCount(), 0);  // the apply empties the working lists

    load();
    ASSERT_EQ(model.rowCount(), 3);
    // Added as Baker, Avery, Carter; the order comes from the sort by name in load().
    EXPECT_EQ(column(model, 1), (std::vector<std::string>{"Avery & Sons", "Baker Hardware", "Carter Feed"}));
    EXPECT_EQ(model.index(2, 2).data().toString(), QStringLiteral("Caf\u00E9 Springs"));
    EXPECT_TRUE(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("CR_CUSTOMER_CATEGORY_ID"));

    // A new row with its defaults and provisional key: inserted before any
    // change of it is reported.
    signalLog.log.clear();
    addCustomer("Dalton Mills", "Northgate");
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_FALSE(signalLog.log.empty());
    EXPECT_EQ(signalLog.log.front(), "inserted 3");
    for (const std::string& entry : signalLog.log) EXPECT_TRUE(entry == "inserted 3" || entry == "changed 3") << entry;
    EXPECT_EQ(model.index(3, 1).data().toString(), QStringLiteral("Dalton Mills"));
    // The row has not been applied yet, and its provisional key is negative.
    EXPECT_LT(model.index(3, 0).data().toString().toInt(), 0);

    signalLog.log.clear();
    // Row 1 is Baker. Deleting row 0, Avery, afterwards moves Baker up, so the cities read
    // Westbrook, Café Springs, Northgate.
    customers().ModelAt(1)->SetCity("Westbrook");
    customers().DeleteModel(0);
    EXPECT_EQ(signalLog.log, (std::vector<std::string>{"changed 1", "removed 0"}));
    EXPECT_EQ(column(model, 2), (std::vector<std::string>{"Westbrook", "Caf\xC3\xA9 Springs", "Northgate"}));

    // Cancel drops every change; the reload shows the database again.
    signalLog.log.clear();
    storage().CancelUpdates();
    EXPECT_EQ(model.rowCount(), 0);
    // One reset stands for the whole cancel, with no removal signalled row by row.
    EXPECT_EQ(signalLog.log, (std::vector<std::string>{"reset"}));
    load();
    EXPECT_EQ(column(model, 1), (std::vector<std::string>{"Avery & Sons", "Baker Hardware", "Carter Feed"}));
    EXPECT_EQ(column(model, 2), (std::vector<std::string>{"Eastfield", "Millbrook", "Caf\xC3\xA9 Springs"}));

    // Changes applied are what the next reload shows.
    customers().DeleteModel(1);
    addCustomer("Ellis Dairy", "Southport");
    // Row 0 is still Avery: deleting row 1 and adding Ellis at the end leave it in place.
    customers().ModelAt(0)->SetCustomerName("Avery and Sons");
    storage().ApplyUpdates();
    load();
    EXPECT_EQ(column(model, 1), (std::vector<std::string>{"Avery and Sons", "Carter Feed", "Ellis Dairy"}));

    QTableView view;
    view.setObjectName(QStringLiteral("tvCustomers"));
    view.setModel(&model);
    view.resize(520, 160);
    view.horizontalHeader()->setStretchLastSection(true);
    view.resizeColumnsToContents();
    view.show();
    EXPECT_FALSE(qortest::saveScreenshot(view, "ModelsTableModel").empty());
}

TEST_F(ModelsTableModelTest, AClosedStorageLeavesAnEmptyTable)
{
    // Added before the model exists, so the model must pick up rows it never got a signal for.
    addCustomer("Baker Hardware", "Millbrook");
    TQorModelsTableModel model(customers(), {"CUSTOMER_NAME"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Baker Hardware"));
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole), QVariant());
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    // The working lists go with the storage; the table must not touch them.
    storage().Close();
    // The model gives up its pointer to the list, which is why rowCount() can still be asked and
    // answers 0.
    EXPECT_EQ(model.Models(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    // Opened again so that TearDown finds an open storage to close.
    storage().Open();
}
