/*
 * Runs a grid against a live customer collection, from binding its columns to posting a row. The
 * fixture opens the shared storage on a test database, adds three customers and exposes them as a
 * property of a small data object; binding the rules to the frame then connects grid and
 * collection through a data source. A cell write goes through that source to the item rules before
 * it reaches the customer, and leaving an edited row runs the row's own rules. Refusals appear as
 * messages in a scripted presenter, so a test that expects one queues the answer first.
 */
#include "QorCXGDataSource.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "KYDao.h"
#include "KYDao_cr_codes.h"
#include "QorDialogs.h"
#include "QorGridView.h"
#include "QorScriptedDialogPresenter.h"
#include "QorUIFrame.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

// The data object of a customer window: the storage's customers as a
// collection property.
class TGridBindingHolder : public TCustomModel {
public:
    // Not owned: it points into the shared storage and is set in SetUp, before binding reads it.
    TCustomModels* Customers = nullptr;
    const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table = [] {
            // The value getter returns an empty variant because the property is an object; the
            // collection itself is reached through GetObject.
            TPropInfo customers = MakeProp<TGridBindingHolder>("Customers", TTypeKind::tkClass, "TCrCustomers",
                                                               [](const TGridBindingHolder&) { return QVariant(); });
            customers.GetObject = [](const IQorPublished& o) -> IQorPublished* {
                return static_cast<const TGridBindingHolder&>(o).Customers;
            };
            // The table is built once, on the first call, and shared by all instances. GetObject
            // therefore takes the instance as its argument and captures nothing.
            return TPropertyTable{customers};
        }();
        return table;
    }
};

// A customer's row needs its name; the city "Nowhere" is refused per cell,
// and "Atlantis" with an error.
class TGridBindingRowRules : public TQORBusinessRules {
public:
    using TQORBusinessRules::TQORBusinessRules;
    void CheckAll() override
    {
        // Cleared first, so a row corrected since the last check is not refused for its old error.
        ErrorList().clear();
        // The text before the equals sign names the property the error belongs to; only the part
        // after it reaches the user.
        Require(!static_cast<TCustomCrCustomer*>(DataObject())->CustomerName().empty(),
                "customername=The customer name is required.");
    }
};

class TGridBindingRules : public TQORBusinessRules {
public:
    using TQORBusinessRules::TQORBusinessRules;
    // Covers both ways of refusing a value. "Nowhere" adds an entry to the error list and gives
    // false, "Atlantis" leaves by exception, and other cities add nothing.
    bool CheckItemProperty(std::string_view, std::string_view item, const QVariant& value, int) override
    {
        if (qor::sameText(item, "city") && value.toByteArray() == "Atlantis") throw qor::Exception("No such city.");
        if (qor::sameText(item, "city")) Require(value.toByteArray() != "Nowhere", "customers=We do not serve Nowhere.");
        return ErrorList().empty();
    }
    // Gives a factory, so each row gets a rules object bound to its own model. The comparison is
    // exact, so the name has to arrive in lower case; other names get an empty factory and no row
    // rules.
    TQORRulesClass ItemRulesClass(std::string_view name) override
    {
        if (name != "customers") return {};
        return [](TCustomModel& row) -> std::unique_ptr<TQORCustomBindableBusinessRules> {
            return std::make_unique<TGridBindingRowRules>(&row);
        };
    }
};

class TGridBindingFrame : public TQORUIFrame {
public:
    // Column names carry the binding: in "cxgcCustomers_City" the part before the underscore leads
    // to the Customers collection and the part after it to the City property. The names therefore
    // can't be changed freely.
    TGridBindingFrame()
    {
        auto* layout = new QVBoxLayout(this);
        grid = new TQorGridView(this);
        grid->setObjectName("cxgCustomers");
        grid->AddColumn("cxgcCustomers_CustomerName", "Customer", TQorGridEditorKind::Text, 160);
        grid->AddColumn("cxgcCustomers_City", "City", TQorGridEditorKind::Text, 110);
        grid->AddColumn("cxgcCustomers_State", "State", TQorGridEditorKind::Text, 50);
        grid->AddColumn("cxgcNote", "Note", TQorGridEditorKind::ButtonEdit, 60);
        layout->addWidget(grid);
        resize(420, 260);
    }
    TQorGridView* grid;
};

class GridBindingTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so presenter_ exists before scope_
    // installs it and holder_ before rules_ refers to it. They go in reverse, the frame before the
    // rules it is bound to.
    GridBindingTest() : scope_(presenter_), rules_(&holder_) {}
    void SetUp() override
    {
        storage().SetConnectParams(db_.params());
        storage().Open();
        holder_.Customers = &customers();
        for (const char* name : {"Adams", "Baker", "Clark"}) {
            TCustomCrCustomer* c = customers().AddModel();
            c->SetCustomerName(name);
            c->SetCity("Salem");
            c->SetState("OR");
        }
        // The counting handler goes in after the three customers were added, so newItems_ starts
        // at 0. It calls the handler it replaces, which keeps the storage's own behaviour.
        previousNewItem_ = customers().OnNewItem;
        customers().OnNewItem = [this](TCustomModels& sender, TCustomModel* item) {
            ++newItems_;
            if (previousNewItem_) previousNewItem_(sender, item);
        };
    }
    void TearDown() override
    {
        // The storage outlives the fixture and the installed handler captures this, so the old one
        // has to be back before the fixture goes.
        customers().OnNewItem = previousNewItem_;
        storage().CancelUpdates();
        storage().Close();
    }
    static KYDao::TStorage& storage() { return KYDao::SuiteStorage(); }
    static TCrCustomers& customers() { return storage().CrCustomersWorking(); }
    // Binding attaches the rules and the refresh then shows every property. Tests that set a
    // read-only collection or edit options do so before calling this.
    void bind()
    {
        frame_.Binder().BindRules(&rules_);
        rules_.ChangePublisher().RefreshAll();
    }
    void showActive()
    {
        frame_.show();
        frame_.activateWindow();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
    }
    // Reads through the view's model, so it gives the text the user would see and not the stored
    // value.
    QString cell(int row, int column) const { return frame_.grid->TableView()->model()->index(row, column).data().toString(); }

    qortest::SchemaDatabase db_;
    TQorScriptedDialogPresenter presenter_;
    TScopedDialogPresenter scope_;
    TGridBindingHolder holder_;
    TGridBindingRules rules_;
    TGridBindingFrame frame_;
    TCustomModels::ModelsEvent previousNewItem_;
    int newItems_ = 0;
};

TEST_F(GridBindingTest, ColumnsBindByTheirNamesOverTheCollection)
{
    bind();
    TQORCXGDataSource* source = frame_.grid->DataSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->ColumnProperties().commaText(), "customername,city,state");
    // Binding is the position in the property list, counted from 1: customername is 1, city 2,
    // state 3. Zero is left to mean unbound.
    EXPECT_EQ(frame_.grid->Column(1)->Binding, 2);
    EXPECT_EQ(frame_.grid->Column(3)->Binding, 0);  // no "_": unbound
    EXPECT_EQ(source->RecordCount(), 3);
    EXPECT_EQ(cell(1, 0).toStdString(), "Baker");
    EXPECT_TRUE(cell(1, 3).isEmpty());
    // Rows count from 0 but the second argument is the binding number, so this is Baker's city.
    EXPECT_EQ(source->Value(1, 2).toByteArray().toStdString(), "Salem");
    // Only rows 0 to 2 exist; a row past the end gives an empty value and no error.
    EXPECT_EQ(source->Value(7, 2).toByteArray().toStdString(), "");
    EXPECT_TRUE(source->flags(source->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(source->flags(source->index(0, 3)) & Qt::ItemIsEditable);

    // Binding again keeps the source the grid already has.
    rules_.ChangePublisher().RefreshAll();
    EXPECT_EQ(frame_.grid->DataSource(), source);
    EXPECT_EQ(frame_.Binder().GridSources().size(), 1u);

    // The collection follows additions made elsewhere.
    customers().AddModel()->SetCustomerName("Dunn");
    EXPECT_EQ(frame_.grid->TableView()->model()->rowCount(), 4);
    EXPECT_EQ(cell(3, 0).toStdString(), "Dunn");
}

// On a desktop with a larger font a designed width is too small for the
// caption ("State" at 50 pixels): the column widens instead of cutting it.
TEST_F(GridBindingTest, NoColumnIsNarrowerThanItsCaption)
{
    for (const int points : {9, 14, 18}) {
        SCOPED_TRACE(points);
        QFont font = frame_.font();
        font.setPointSize(points);
        frame_.grid->TableView()->horizontalHeader()->setFont(font);
        bind();
        // Works the widths out again for the header font just set.
        frame_.grid->ApplyColumns();
        const QHeaderView* header = frame_.grid->TableView()->horizontalHeader();
        // The header style keeps this margin on both sides of the caption, hence twice.
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < frame_.grid->ColumnCount(); ++c) {
            const QString caption = frame_.grid->Column(c)->Caption;
            EXPECT_GE(header->sectionSize(c), QFontMetrics(font).horizontalAdvance(caption) + margins)
                << caption.toStdString();
            // Together the two checks make the larger of designed width and caption width the
            // lower limit, so a wide design such as the 160 pixels of "Customer" isn't shrunk to
            // its text.
            EXPECT_GE(header->sectionSize(c), frame_.grid->Column(c)->Width) << "never narrower than designed";
        }
    }
}

TEST_F(GridBindingTest, ACellValueRefusedByARuleIsNotWrittenAndReportedOnce)
{
    bind();
    showActive();
    TQORCXGDataSource* source = frame_.grid->DataSource();
    // The refusal opens a message inside setData, so its answer has to be queued before the write.
    presenter_.QueueAnswer(mrOk);
    // Fails only if the write both reports success and stores the value; the return value alone is
    // not judged.
    EXPECT_FALSE(source->setData(source->index(0, 1), QVariant(QByteArray("Nowhere"))) &&
                 customers().ModelAt(0)->City() == "Nowhere");
    EXPECT_EQ(customers().ModelAt(0)->City(), "Salem");
    EXPECT_EQ(cell(0, 1).toStdString(), "Salem");
    ASSERT_EQ(presenter_.Messages.size(), 1u);
    EXPECT_EQ(presenter_.Messages[0].Text, "We do not serve Nowhere.");
    // After the message closes, the focus may be on the grid itself or on one of its inner
    // widgets.
    EXPECT_TRUE(frame_.grid->hasFocus() || frame_.grid->isAncestorOf(QApplication::focusWidget()));

    EXPECT_TRUE(source->setData(source->index(0, 1), QVariant(QByteArray("Bend"))));
    EXPECT_EQ(customers().ModelAt(0)->City(), "Bend");

    // Without rules a write is an error of the program.
    source->SetBusinessRules(nullptr);
    try {
        // SetValue takes the binding number, so 2 is the city that setData addresses as model
        // column 1.
        source->SetValue(0, 2, QVariant(QByteArray("x")));
        ADD_FAILURE() << "written without rules";
    } catch (const qor::EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "self.Businessrules is nil - would cause AV on next line");
    }
}

TEST_F(GridBindingTest, ARowRefusedByItsRulesKeepsTheFocus)
{
    bind();
    showActive();
    TQorGridView* grid = frame_.grid;
    grid->SetFocusedCell(2, 0);
    grid->ClickNavigatorButton(7);  // append
    EXPECT_EQ(customers().Count(), 4);
    EXPECT_EQ(newItems_, 2);  // the collection's event, then once more
    ASSERT_EQ(grid->FocusedRow(), 3);
    TQORCXGDataSource* source = grid->DataSource();
    // Writes the city and leaves the name empty, so the row counts as modified but can't pass its
    // rules.
    source->setData(source->index(3, 1), QVariant(QByteArray("Bend")));
    EXPECT_TRUE(grid->RowModified());

    presenter_.QueueAnswer(mrOk);
    // Moving to another row is what triggers the row check; the move is given up when the check
    // fails.
    grid->SetFocusedCell(0, 0);
    EXPECT_EQ(grid->FocusedRow(), 3);  // refused: the row stays current
    ASSERT_EQ(presenter_.Messages.size(), 1u);
    EXPECT_EQ(presenter_.Messages[0].Text, "The customer name is required.");

    source->setData(source->index(3, 0), QVariant(QByteArray("Evans")));
    grid->SetFocusedCell(0, 0);
    EXPECT_EQ(grid->FocusedRow(), 0);
    EXPECT_FALSE(grid->RowModified());
    // Still the one message from the refused move, so the second move passed without a new one.
    EXPECT_EQ(presenter_.Messages.size(), 1u);
    EXPECT_EQ(customers().ModelAt(3)->CustomerName(), "Evans");
}

TEST_F(GridBindingTest, TheUsersPlusAppendsAndTabWalksOnWhileTheRowsAreShownAgain)
{
    auto* outside = new QLineEdit(&frame_);
    frame_.layout()->addWidget(outside);
    bind();
    showActive();
    // The focus starts outside the grid, so that the count of Entering below begins from a known
    // place.
    outside->setFocus();
    TQorGridView* grid = frame_.grid;
    int entered = 0;
    QObject::connect(grid, &TQorGridView::Entering, [&entered] { ++entered; });
    // The one "+" under the grid adds a row at the end, whatever row is focused.
    std::vector<QAbstractButton*> pluses;
    for (int i = 0; i < 13; ++i)
        if (QAbstractButton* b = grid->NavigatorButton(i); b->isVisible() && b->text() == "+") pluses.push_back(b);
    ASSERT_EQ(pluses.size(), 1u);
    grid->SetFocusedCell(0, 0);
    // Row 0 is focused, so an insert at the focused row would push Adams down. He stays first and
    // the new row gets index 3.
    QTest::mouseClick(pluses.front(), Qt::LeftButton);
    ASSERT_EQ(customers().Count(), 4);
    EXPECT_EQ(customers().ModelAt(0)->CustomerName(), "Adams");
    EXPECT_EQ(grid->FocusedRow(), 3);

    // Typing into a cell and Tab: each write shows every bound property
    // again, and the next cell still follows, in the row being typed.
    grid->SetFocusedCell(0, 0);
    grid->TableView()->setFocus();
    EXPECT_EQ(entered, 1) << "the focus came into the grid";
    grid->TableView()->edit(grid->TableView()->currentIndex());
    // One text for each bound column. Tab commits the editor and opens the next cell's, so the
    // focus widget is fetched again on every round.
    for (const char* text : {"Avery", "Eugene", "OR"}) {
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid->TableView()) << "an editor is open";
        // Selects the old text, so that typing replaces it instead of adding to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
        // Refreshes once more on top of what the write causes; the editor Tab has just opened must
        // survive it.
        rules_.ChangePublisher().RefreshAll();
    }
    EXPECT_EQ(customers().ModelAt(0)->CustomerName(), "Avery");
    EXPECT_EQ(customers().ModelAt(0)->City(), "Eugene");
    EXPECT_EQ(customers().ModelAt(0)->State(), "OR");
    EXPECT_EQ(grid->FocusedRow(), 0);
    // Three Tabs from column 0 end on the unbound note column, still in the same row.
    EXPECT_EQ(grid->FocusedColumn(), 3);
    EXPECT_EQ(entered, 1) << "an editor handing the focus back is no entering";
}

// Enter posts the row being edited with the value of a cell editor still
// open (Qt only queues taking it); a value the model refuses keeps its cell
// and posts nothing. A row not edited before is not posted, with or
// without an editor.
TEST_F(GridBindingTest, EnterPostsTheRowWithTheValueOfItsOpenEditor)
{
    bind();
    showActive();
    TQorGridView* grid = frame_.grid;
    TQORCXGDataSource* source = grid->DataSource();
    std::vector<std::string> posted;  // the row's name and city as each post saw them
    // Runs before the row is posted and copies the values at that moment, which shows whether the
    // open editor's text had already been taken.
    grid->OnBeforePost = [&](TQorGridView& view) {
        const TCustomCrCustomer* row = customers().ModelAt(view.PostingRow());
        posted.push_back(row->CustomerName() + " " + row->City());
    };
    const struct {
        const char* name;
        bool edited;       // another cell of the row was written before
        bool editor;       // the city typed in its open editor, else written
        const char* city;  // null: nothing written
        std::vector<std::string> posted;
        const char* stored;  // the city afterwards
        bool refused;
    } cases[] = {
        {"typed in the open editor", true, true, "Bend", {"Avery Bend"}, "Bend", false},
        {"refused in the open editor", true, true, "Atlantis", {}, "Salem", true},
        {"written, no editor open", true, false, "Eugene", {"Avery Eugene"}, "Eugene", false},
        {"typed in the open editor of a row not edited", false, true, "Bend", {}, "Bend", false},
        {"nothing written, no editor open", false, false, nullptr, {}, "Salem", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written to the customer directly and not through the source, so it resets the city
        // without marking the row as edited.
        customers().ModelAt(0)->SetCity("Salem");
        grid->SetFocusedCell(0, 1);
        grid->TableView()->setFocus();
        // Any write through the source marks the row as edited, even when the name is "Avery"
        // already from an earlier case.
        if (c.edited) source->setData(source->index(0, 0), QVariant(QByteArray("Avery")));
        posted.clear();
        presenter_.Messages.clear();
        // The return key goes to whatever would hold the focus: the table, or the editor when one
        // is open.
        QWidget* keys = grid->TableView();
        if (c.editor) {
            grid->TableView()->edit(grid->TableView()->currentIndex());
            keys = QApplication::focusWidget();
            ASSERT_NE(keys, grid->TableView()) << "an editor is open";
            QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(keys, c.city);
        } else if (c.city) {
            source->setData(source->index(0, 1), QVariant(QByteArray(c.city)));
        }
        if (c.refused) presenter_.QueueAnswer(mrOk);
        QTest::keyClick(keys, Qt::Key_Return);
        // Lets the queued commit of the editor run before the results are read.
        QApplication::processEvents();
        // In the first case the name was written and "Bend" typed, so one post sees "Avery Bend".
        // In the fourth, "Bend" is stored but nothing is posted, since the row wasn't edited
        // before Enter.
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(customers().ModelAt(0)->City(), c.stored);
        EXPECT_EQ(grid->FocusedRow(), 0);
        EXPECT_EQ(grid->FocusedColumn(), 1);
        EXPECT_EQ(presenter_.Messages.size(), c.refused ? 1u : 0u);
        // Closes the case by posting what is still pending, so the next one starts from an
        // unedited row; posted is cleared again before it is compared.
        grid->Post();
    }
}

TEST_F(GridBindingTest, AReadOnlyCollectionCannotBeEditedOrFocused)
{
    // Set before binding, because binding is what passes the collection's state on to the columns.
    customers().SetReadOnly(true);
    bind();
    TQORCXGDataSource* source = frame_.grid->DataSource();
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(frame_.grid->Column(c)->Editable);
        EXPECT_FALSE(frame_.grid->Column(c)->Focusable);
        EXPECT_FALSE(source->flags(source->index(0, c)) & Qt::ItemIsEditable);
    }
    EXPECT_FALSE(frame_.grid->NavigatorButton(7)->isEnabled());
    // The collection belongs to the shared storage, so the flag would otherwise carry over into
    // later tests.
    customers().SetReadOnly(false);
}

TEST_F(GridBindingTest, TheViewPlacesColumnsRestoresEditOptionsAndCanRefuseAnAdd)
{
    TQorGridView* grid = frame_.grid;
    TQorGridEditOptions options = grid->EditOptions();
    options.newItemRowVisible = true;
    grid->SetEditOptions(options);
    bind();
    EXPECT_EQ(grid->ColumnByName("cxgcCustomers_City")->Caption.toStdString(), "City");
    EXPECT_EQ(grid->TableView()->model()->headerData(2, Qt::Horizontal).toString().toStdString(), "State");
    EXPECT_EQ(grid->NavigatorButton(7)->toolTip().toStdString(), "Add Record");
    EXPECT_EQ(grid->NavigatorButton(0)->toolTip().toStdString(), "First Record");

    // View mode and back gives the same options.
    const TQorGridEditOptions saved = grid->EditOptions();
    grid->SetEditOptions(TQorGridEditOptions::ViewOnly());
    EXPECT_EQ(grid->TableView()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The frame has not been shown yet, so visibility is asked relative to the grid; plain
    // isVisible would be false in either mode.
    EXPECT_FALSE(grid->NewItemRow()->isVisibleTo(grid));
    grid->SetEditOptions(saved);
    EXPECT_EQ(grid->EditOptions(), saved);
    EXPECT_TRUE(grid->NewItemRow()->isVisibleTo(grid));

    // A window that refuses the add.
    grid->OnNavigatorButtonClick = [](TQorGridView&, int button, bool& handled) { handled = button == 7; };
    grid->ClickNavigatorButton(7);
    EXPECT_EQ(customers().Count(), 3);
    grid->OnNavigatorButtonClick = nullptr;

    showActive();
    grid->ColumnByName("cxgcNote")->Visible = false;
    // Visible is a plain setting on the column; the table follows when the columns are applied.
    grid->ApplyColumns();
    grid->SetFocusedCell(1, 0);
    QApplication::processEvents();
    qortest::saveScreenshot(frame_, "GridViewBound");

    // The new-item row appends and opens the first cell.
    grid->AddFromNewItemRow();
    EXPECT_EQ(customers().Count(), 4);
    EXPECT_EQ(grid->FocusedRow(), 3);
}

TEST_F(GridBindingTest, TheFrameChecksTheFocusedRowsFields)
{
    bind();
    frame_.grid->OnBeforePost = [this](TQorGridView& view) { frame_.ValidateGridRowBeforePost(view); };
    frame_.grid->SetFocusedCell(0, 0);
    // The stored customer leaves the table's required columns blank.
    try {
        frame_.ValidateGridRowBeforePost(*frame_.grid);
        ADD_FAILURE() << "a row with blank required fields passed";
    } catch (const qor::Exception& e) {
        // Searched for as part of the text, since the message may name further blank columns.
        EXPECT_NE(std::string(e.what()).find("Address1 may not be blank."), std::string::npos) << e.what();
    }
    // Clearing the source leaves the grid without rows or rules.
    TQORCXGDataSource* source = frame_.grid->DataSource();
    // Clear detaches the source from the grid but does not delete it, so the pointer taken above
    // can still be read.
    source->Clear();
    EXPECT_EQ(frame_.grid->DataSource(), nullptr);
    EXPECT_EQ(source->BusinessRules(), nullptr);
    EXPECT_EQ(source->RecordCount(), 0);
}

}  // namespace
