// Combo strategies: the timer fill that keeps the selection by key, the
// add-new row, adding on the fly, validation on exit, the configuration's
// reloads and the LIKE pattern.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "IncComboEngine.h"
#include "IncRowText.h"
#include "QorApplicationExceptions.h"
#include "QorComboList.h"
#include "QorExceptions.h"
#include "QorText.h"

namespace {

// A table of names and keys searched by name prefix, as the suite's list
// strategies search theirs.
class ComboListTestTable : public TQorComboList {
public:
    std::vector<std::pair<std::string, int>> Rows = {{"Adams", 10}, {"Baker", 20}, {"Brown", 30}, {"Smith", 40}};
    std::vector<std::string> Filters;
    int AfterRefills = 0;
    bool FailAfterFirstRow = false;
    // Rows read at most per look-up (0: all), as the long tables read a page.
    size_t Page = 0;
    // Keys "A-10"... with no text of their own, as the account codes have.
    bool CodeKeys = false;

    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override
    {
        Filters.push_back(filter);
        const std::string upper = qor::Upper1252(qor::Trimmed(filter));
        rows.Clear();
        combo.Keys().clear();
        for (const auto& [name, key] : Rows) {
            if (qor::Upper1252(name).rfind(upper, 0) != 0) continue;
            if (Page > 0 && combo.Keys().size() == Page) break;
            rows.Add(name + ";" + std::to_string(key));
            if (FailAfterFirstRow) throw std::runtime_error("connection lost");
            combo.Keys().push_back((CodeKeys ? "A-" : "") + std::to_string(key));
        }
    }
    std::string TextOfKey(int key) override
    {
        if (CodeKeys) return "";
        for (const auto& [name, k] : Rows)
            if (k == key) return name;
        return "";
    }
    void AfterRefill(TIncComboEngine&) override { ++AfterRefills; }
};

struct ComboListTestHarness {
    ComboListTestHarness()
    {
        combo.IsFocused = [this] { return focused; };
        combo.OnRequestFill = [this] { ++fillRequests; };
        combo.OnTakeFocus = [this] { ++focusRequests; };
    }
    TIncComboEngine combo;
    bool focused = true;
    int fillRequests = 0;
    int focusRequests = 0;
};

TEST(ComboListTest, AttachingAListStrategyMakesAFreeTextSortedComboWithTheStrategysColumns)
{
    ComboListTestTable table;
    table.SetColumnLayout(TQorComboColumnLayout{true, "20;6", "Name;Id", 300});
    ComboListTestHarness h;
    h.combo.AttachComboList(&table);
    EXPECT_EQ(TComboStyle::csIncSearchEdit, h.combo.Style);
    EXPECT_TRUE(h.combo.CanBeBlank);
    EXPECT_TRUE(h.combo.DropDownOptions.Sorted);
    EXPECT_TRUE(h.combo.DropDownOptions.Titles);
    EXPECT_EQ("Name;Id", h.combo.DropDownOptions.TitleText);
    EXPECT_EQ("20;6", h.combo.DropDownOptions.ColWidths);
    EXPECT_EQ(300, h.combo.DropDownOptions.Width);
}

TEST(ComboListTest, EveryKeystrokeRestartsTheFillTimerAndAFillKeepsTheSelectedKey)
{
    ComboListTestTable table;
    ComboListTestHarness h;
    h.combo.AttachComboList(&table);
    h.combo.Enter();
    h.combo.FillNow();
    ASSERT_EQ(4, h.combo.Items().Count());
    h.combo.SelectByKey("30");
    ASSERT_EQ("Brown", h.combo.Text());
    const int before = h.fillRequests;
    h.combo.SelectAll();
    h.combo.KeyPress('b');
    h.combo.KeyPress('r');
    EXPECT_EQ(before + 2, h.fillRequests);
    h.combo.FillNow();
    EXPECT_EQ("Br", table.Filters.back()) << "filtered by the text before the selection";
    EXPECT_EQ("30", h.combo.SelectedKey()) << "the key selected before the fill is selected again";
    EXPECT_EQ(1, h.combo.Items().Count());
    EXPECT_FALSE(h.combo.Filling());
    EXPECT_EQ(2, table.AfterRefills);
}

TEST(ComboListTest, AFailingFillLeavesRowsAndKeysInStepAndPropagates)
{
    ComboListTestTable table;
    ComboListTestHarness h;
    h.combo.AttachComboList(&table);
    h.combo.Enter();
    h.combo.FillNow();
    table.FailAfterFirstRow = true;
    EXPECT_THROW(h.combo.FillNow(), std::runtime_error);
    EXPECT_EQ(static_cast<int>(h.combo.Keys().size()), h.combo.Items().Count());
    EXPECT_FALSE(h.combo.Filling());
    EXPECT_EQ(2, table.AfterRefills);
    qor::TScopedRecordingExceptionHandler handler;
    EXPECT_FALSE(qor::CallGuarded([&] { h.combo.FillNow(); })) << "what the widget's timer does with it";
    EXPECT_EQ((std::vector<std::string>{"connection lost"}), handler.Messages);
}

TEST(ComboListTest, TheAddNewDecoratorPutsItsRowFirstWithKeyMinusOne)
{
    auto* table = new ComboListTestTable;
    TQorAddNewDecorator decorator{std::unique_ptr<TQorComboList>(table)};
    ComboListTestHarness h;
    h.combo.AttachComboList(&decorator);
    h.combo.Enter();
    h.combo.FillNow();
    ASSERT_EQ(5, h.combo.Items().Count());
    EXPECT_EQ(kQorAddNewRow, h.combo.Items()[0]);
    EXPECT_EQ("-1", h.combo.Keys()[0]);
    EXPECT_EQ(-1, h.combo.Items().Object(0)->Value);
    EXPECT_EQ("Smith", decorator.TextOfKey(40));
    h.combo.SelectByKey("-1");
    h.combo.FillNow();
    EXPECT_EQ(0, h.combo.ItemIndex());
    EXPECT_EQ("<Add New>", h.combo.Text());
}

TEST(ComboListTest, ShowKeyOrTextFillsTheListForAKeyThatIsNotLoaded)
{
    ComboListTestTable table;
    ComboListTestHarness h;
    h.combo.AttachComboList(&table);
    h.combo.ShowKeyOrText("40");
    EXPECT_EQ("Smith", h.combo.Text());
    EXPECT_EQ("40", h.combo.SelectedKey());
    h.combo.ShowKeyOrText("99");
    EXPECT_EQ("", h.combo.Text());
}

// A strict box over a type-ahead list holds the rows of the text last read:
// a letter beginning none of them is looked up before it is judged, from an
// empty box as over a name shown; a letter that no row read begins either
// is refused, and the rows and the name held stay.
TEST(ComboListTest, AStrictTypeAheadBoxReadsTheRowsOfALetterBeforeRefusingIt)
{
    ComboListTestTable table;
    table.Rows = {{"Adams", 1}, {"Allen", 2}, {"Baker", 3}, {"Smith", 4}};
    table.Page = 3;
    struct Case {
        const char* held;  // key shown before; "" for an empty box
        const char* typed;
        const char* text;
        const char* key;
        int beeps;
    };
    const Case cases[] = {
        {"", "s", "Smith", "4", 0},  {"3", "s", "Smith", "4", 0}, {"3", "sm", "Smith", "4", 0},
        {"1", "x", "Adams", "1", 1}, {"", "x", "", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " then " + c.typed);
        ComboListTestHarness h;
        int beeps = 0;
        h.combo.OnBeep = [&] { ++beeps; };
        h.combo.AttachComboList(&table);
        h.combo.Style = TComboStyle::csIncSearch;
        h.combo.FillNow();  // the first page, read for an empty text
        ASSERT_EQ(3, h.combo.Items().Count());
        if (*c.held) h.combo.ShowKeyOrText(c.held);
        h.combo.Enter();
        h.combo.FillNow();
        const std::vector<std::string> rowsHeld = h.combo.Items().Texts();
        for (const char* letter = c.typed; *letter; ++letter) h.combo.KeyPress(*letter);
        EXPECT_EQ(c.text, h.combo.Text());
        EXPECT_EQ(c.key, h.combo.ChosenKey());
        EXPECT_EQ(c.beeps, beeps);
        EXPECT_EQ(static_cast<int>(h.combo.Keys().size()), h.combo.Items().Count());
        if (c.beeps) {
            EXPECT_EQ(rowsHeld, h.combo.Items().Texts()) << "the rows held are back";
        }
        h.combo.FillNow();  // the timer's look-up of the text typed
        EXPECT_EQ(c.text, h.combo.Text());
        EXPECT_EQ(c.key, h.combo.ChosenKey());
    }
}

// Strategies serve every box of their table: a box that holds no row takes,
// among namesakes, the first, whatever another box held at its last look-up.
TEST(ComboListTest, ALookUpInABoxHoldingNoRowTakesNoKeyOfAnotherBox)
{
    ComboListTestTable table;
    table.Rows = {{"Smith", 21}, {"Smith", 22}, {"Smithers", 30}};
    ComboListTestHarness other;
    other.combo.AttachComboList(&table);
    other.combo.FillNow();
    other.combo.SelectByKey("22");
    other.combo.FillNow();
    ASSERT_EQ("22", other.combo.SelectedKey());

    ComboListTestHarness h;
    h.combo.AttachComboList(&table);
    h.combo.Enter();
    for (char c : std::string("smith")) h.combo.KeyPress(c);
    h.combo.FillNow();
    EXPECT_EQ("Smith", h.combo.Text()) << "the row's own text";
    EXPECT_EQ("21", h.combo.KeyOrText());
}

// Letters typed before their rows were read: when the rows come, the box
// offers the completion it would have offered with the rows there as each
// letter was typed (the completed tail selected, so the next key types over
// it), shows the row's own text and passes the check on leaving. A
// completion the clerk refused stays refused.
TEST(ComboListTest, LettersTypedBeforeTheirRowsAreSearchedAgainWhenTheRowsCome)
{
    struct Case {
        const char* name;
        const char* held;          // the name the box holds, its rows read, before the visit ("" for none)
        const char* firstLetters;  // typed and looked up first ("" for none)
        const char* script;        // then typed before the look-up ('\b' Backspace)
        const char* text;
        int anchor, caret;
        const char* key;
    };
    const Case cases[] = {
        {"a beginning", "", "", "Bro", "Brown", 5, 3, "30"},
        {"a name whole in other letters", "", "", "brown", "Brown", 5, 5, "30"},
        {"a name after the rows of its first letter", "", "B", "rown", "Brown", 5, 5, "30"},
        {"a completion refused with Backspace", "", "B", "r\b", "Br", 2, 2, ""},
        {"letters of no row", "", "", "Bx", "Bx", 2, 2, ""},
        // Smithers's rows held "Smith" completed to Smithers; every row
        // there, the name typed whole is its row.
        {"a name whole over the longer name of older rows", "Smithers", "", "Smith", "Smith", 5, 5, "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboListTestTable table;
        table.Rows.emplace_back("Smithers", 50);
        TQorComboValidate validate;
        ComboListTestHarness h;
        h.combo.AttachComboList(&table);
        h.combo.AttachComboValidate(&validate);
        if (*c.held) {
            h.combo.AssignText(c.held);
            h.combo.FillNow();
            ASSERT_EQ(1, h.combo.Items().Count());
        }
        h.combo.Enter();
        h.combo.SelectAll();
        for (const char* p = c.firstLetters; *p; ++p) h.combo.KeyPress(*p);
        if (*c.firstLetters) h.combo.FillNow();
        for (const char* p = c.script; *p; ++p) h.combo.KeyPress(*p);
        h.combo.FillNow();
        EXPECT_EQ(c.text, h.combo.Text());
        EXPECT_EQ(c.anchor, h.combo.Anchor());
        EXPECT_EQ(c.caret, h.combo.Caret());
        EXPECT_EQ(c.key, h.combo.ChosenKey());
        EXPECT_TRUE(h.combo.Edited()) << "still the clerk's letters";
        if (*c.key) {
            EXPECT_NO_THROW(h.combo.Exit());
            EXPECT_EQ(c.key, h.combo.ChosenKey()) << "after leaving";
        }
    }
}

// Twins alike but for an accent or a capital in a type-ahead box that
// holds only the rows of the twin shown (its upper-case name differs by the
// accent): the other twin typed whole, every key before the look-up, shows
// the letters as typed, never the held twin's spelling over them; the
// look-up reads the rows of those letters, and the box, its key and what
// leaving keeps are the twin typed. In the free-text style the type-ahead
// boxes have and in the strict one; also when the first letter's rows came
// before the rest.
TEST(ComboListTest, InATypeAheadBoxTheTwinTypedWholeIsItsRowWhenTheLookUpComesLate)
{
    struct Case {
        const char* held;  // key of the twin shown
        const char* typed;
        const char* key;
    };
    const Case cases[] = {
        {"73", "Resume", "72"},
        {"73", "RESUME", "71"},
        {"72", "R\xE9sum\xE9", "73"},
        {"71", "R\xE9sum\xE9", "73"},
        {"62", "Muller, Hans", "61"},
        {"61", "M\xFCller, Hans", "62"},
        {"71", "Resume", "72"},  // twins but for case: their rows are read together
    };
    for (const TComboStyle style : {TComboStyle::csIncSearchEdit, TComboStyle::csIncSearch}) {
        for (const bool firstLetterRead : {false, true}) {
            for (const Case& c : cases) {
                ComboListTestTable table;
                table.Rows = {{"Muller, Hans", 61}, {"M\xFCller, Hans", 62}, {"RESUME", 71},
                              {"Resume", 72},       {"R\xE9sum\xE9", 73}};
                ComboListTestHarness h;
                h.combo.AttachComboList(&table);
                h.combo.Style = style;
                h.combo.ShowKeyOrText(c.held);
                SCOPED_TRACE(std::string(style == TComboStyle::csIncSearch ? "strict, " : "free text, ") +
                             (firstLetterRead ? "the first letter's rows read, " : "") + h.combo.Text() + ", " +
                             c.typed);
                ASSERT_EQ(c.held, h.combo.ChosenKey());
                h.combo.Enter();
                h.combo.FillNow();
                h.combo.SelectAll();
                const std::string typed = c.typed;
                h.combo.KeyPress(typed[0]);
                if (firstLetterRead) h.combo.FillNow();
                for (size_t i = 1; i < typed.size(); ++i) h.combo.KeyPress(typed[i]);
                EXPECT_EQ(typed, h.combo.Text()) << "before the look-up";
                h.combo.FillNow();  // late, as at a clerk's pace
                EXPECT_EQ(typed, h.combo.Text());
                EXPECT_EQ(c.key, h.combo.ChosenKey());
                EXPECT_EQ(c.key, h.combo.KeyOrText());
                EXPECT_NO_THROW(h.combo.Exit());
                EXPECT_EQ(typed, h.combo.Text()) << "after leaving";
                EXPECT_EQ(c.key, h.combo.ChosenKey()) << "after leaving";
            }
        }
    }
}

// A strict type-ahead box refuses only letters that begin no row: letters
// whose own rows hold none, though the row held spells them but for an
// accent, complete to that row, and the look-up keeps it.
TEST(ComboListTest, AStrictTypeAheadBoxCompletesLettersOfNoRowOfTheirOwnToTheRowHeldInOtherAccents)
{
    ComboListTestTable table;
    table.Rows = {{"M\xFCller, Hans", 62}, {"Smith", 40}};
    ComboListTestHarness h;
    int beeps = 0;
    h.combo.OnBeep = [&] { ++beeps; };
    h.combo.AttachComboList(&table);
    h.combo.Style = TComboStyle::csIncSearch;
    h.combo.ShowKeyOrText("62");
    h.combo.Enter();
    h.combo.SelectAll();
    h.combo.KeyPress('M');
    h.combo.KeyPress('u');
    EXPECT_EQ(0, beeps);
    EXPECT_EQ("M\xFCller, Hans", h.combo.Text());
    EXPECT_EQ(2, h.combo.SelStart()) << "the letters typed before the completed tail";
    h.combo.FillNow();
    EXPECT_EQ("M\xFCller, Hans", h.combo.Text());
    EXPECT_EQ("62", h.combo.ChosenKey());
}

// A text put back (Escape, undo, or leaving with a text of no row) brings
// back the visit's entry row with its key, also when the rows of the last
// look-up lack it; a visit begun on no row returns to none.
TEST(ComboListTest, ATextPutBackAfterALookUpHoldsTheEntryRowAgain)
{
    struct Road {
        const char* name;
        std::function<void(TIncComboEngine&)> back;
    };
    const Road roads[] = {
        {"Escape or undo", [](TIncComboEngine& c) { c.RevertText(); }},
        {"leaving", [](TIncComboEngine& c) { c.Exit(); }},
    };
    for (const Road& road : roads) {
        for (const bool onARow : {true, false}) {
            SCOPED_TRACE(std::string(road.name) + (onARow ? ", begun on Brown" : ", begun on no row"));
            TQorAddNewDecorator list{std::make_unique<ComboListTestTable>()};
            ComboListTestHarness h;
            h.combo.AttachComboList(&list);
            if (onARow) h.combo.ShowKeyOrText("30");
            h.combo.Enter();
            h.combo.FillNow();
            for (char c : std::string("Smi")) h.combo.KeyPress(c);
            h.combo.SelectBetween(3, 3);
            h.combo.KeyPress('\b');
            h.combo.KeyPress('\b');
            h.combo.KeyPress('q');  // "Sq": no row
            h.combo.FillNow();
            ASSERT_EQ(-1, h.combo.ItemIndex());
            road.back(h.combo);
            EXPECT_EQ(onARow ? "Brown" : "", h.combo.Text());
            EXPECT_EQ(onARow ? "30" : "", h.combo.ChosenKey());
            EXPECT_EQ(onARow ? "30" : "", h.combo.KeyOrText());
        }
    }
}

// A free-text box keyed by codes that have no text of their own (the account
// codes): the rows of the text put back are read again, so that its key is
// held and leaving finds the code listed.
TEST(ComboListTest, ACodePutBackAfterALookUpIsReadAgainByItsText)
{
    ComboListTestTable table;
    table.CodeKeys = true;
    TQorComboValidate validate;
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "Escape, then leaving" : "Escape");
        ComboListTestHarness h;
        h.combo.AttachComboList(&table);
        h.combo.AttachComboValidate(&validate);
        h.combo.OnNewItem = [](TIncComboEngine&) {};  // free text
        h.combo.AssignText("Brown");
        h.combo.FillNow();
        ASSERT_EQ("A-30", h.combo.SelectedKey());
        h.combo.Enter();
        h.combo.SelectAll();
        for (char c : std::string("Sm")) h.combo.KeyPress(c);
        h.combo.FillNow();
        ASSERT_EQ("Smith", h.combo.Text()) << "the completion the rows of its letters bring";
        ASSERT_EQ((std::vector<std::string>{"Smith;40"}), h.combo.Items().Texts());
        h.combo.RevertText();
        EXPECT_EQ("Brown", h.combo.Text());
        EXPECT_EQ("A-30", h.combo.ChosenKey());
        if (leave) {
            EXPECT_NO_THROW(h.combo.Exit());
            EXPECT_EQ("Brown", h.combo.Text());
        }
    }
}

// An add strategy whose creation is answered by the test.
class ComboListTestAdd : public TQorComboAdd {
public:
    bool Answer = true;
    bool InDatabase = false;
    std::vector<std::string> Asked;
    std::string ComboTextWhenAsked;
    bool CreateRecord(TIncComboEngine& combo, const std::string& text, int& newId) override
    {
        Asked.push_back(text);
        ComboTextWhenAsked = combo.Text();
        if (!Answer) return false;
        newId = 77;
        combo.AddItemWithKeyAndObject(text + ";new", "77", TInteger{77});
        combo.SelectItem(combo.IndexOfTextAndId(text, 77));
        return true;
    }
    bool ExistsInDatabase(TIncComboEngine&, const std::string&) override { return InDatabase; }
};

class ComboListTestCache : public TQorComboValidate {
public:
    bool IsValueCached(TIncComboEngine&, const std::string& text) override { return text == "Cached"; }
};

TEST(ComboListTest, AddIfNewCreatesOnlyForATextThatIsNowhere)
{
    struct Case {
        const char* text;
        bool inDatabase;
        bool creates;
    };
    for (const Case& c : {Case{"Adams", false, false}, Case{"adams;10", false, false}, Case{"Cached", false, false},
                          Case{"Jones", true, false}, Case{"Jones", false, true}, Case{"  ", false, false}}) {
        ComboListTestHarness h;
        h.combo.Style = TComboStyle::csIncSearchEdit;
        h.combo.AddItemWithKey("Adams;10", "10");
        ComboListTestAdd add;
        ComboListTestCache cache;
        add.InDatabase = c.inDatabase;
        h.combo.AttachComboAdd(&add);
        h.combo.AttachComboValidate(&cache);
        h.combo.AssignText(c.text);
        EXPECT_TRUE(add.AddIfNew(h.combo, c.text)) << c.text;
        EXPECT_EQ(c.creates ? 1u : 0u, add.Asked.size()) << c.text;
        EXPECT_EQ(c.creates, add.AnyAdded()) << c.text;
    }
}

TEST(ComboListTest, ChoosingTheAddNewRowClearsTheTextFirstAndARefusalLeavesTheComboEmptyAndFocused)
{
    ComboListTestHarness h;
    h.combo.Style = TComboStyle::csIncSearchEdit;
    h.combo.AddItemWithKey(kQorAddNewRow, "-1");
    h.combo.AddItemWithKey("Adams;10", "10");
    ComboListTestAdd add;
    add.Answer = false;
    h.combo.AttachComboAdd(&add);
    h.combo.Enter();
    h.combo.SelectItem(0);
    h.combo.ListClosed();  // closing the list runs the add strategy on the text
    ASSERT_EQ(1u, add.Asked.size());
    EXPECT_EQ("", add.ComboTextWhenAsked);
    EXPECT_EQ("", h.combo.Text());
    EXPECT_EQ(1, h.focusRequests);
}

TEST(ComboListTest, AFailedCreationGoesToTheApplicationHandlerAndCountsAsRefused)
{
    class Failing : public TQorComboAdd {
        bool CreateRecord(TIncComboEngine&, const std::string&, int&) override
        {
            throw std::runtime_error("violation of FOREIGN KEY constraint");
        }
    } add;
    qor::TScopedRecordingExceptionHandler handler;
    ComboListTestHarness h;
    h.combo.Style = TComboStyle::csIncSearchEdit;
    h.combo.AssignText("Jones");
    EXPECT_FALSE(add.AddIfNew(h.combo, "Jones"));
    EXPECT_EQ("", h.combo.Text());
    ASSERT_EQ(1u, handler.Messages.size());
}

TEST(ComboListTest, ValidationOnExitEmptiesTheComboKeepsTheFocusAndRaisesTheMessage)
{
    ComboListTestHarness h;
    h.combo.Style = TComboStyle::csIncSearchEdit;
    h.combo.AddItemWithKey("Adams;10", "10");
    TQorComboValidate validate;
    h.combo.AttachComboValidate(&validate);
    h.combo.OnNewItem = [](TIncComboEngine&) {};  // free text passes the new-item step
    h.combo.Enter();
    h.combo.AssignText("Jones");
    try {
        h.combo.Exit();
        FAIL() << "no error";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(
            "Value does not exist in the drop down list.\r\rPlease enter or select a value from the drop down list.",
            e.message());
    }
    EXPECT_EQ("", h.combo.Text());
    EXPECT_TRUE(h.combo.InVisit());
    EXPECT_EQ(1, h.focusRequests);

    h.combo.AssignText("Adams ");  // the trimmed text is a row
    EXPECT_NO_THROW(h.combo.Exit());
}

TEST(ComboListTest, WithAnAddStrategyACachedTextPassesValidation)
{
    ComboListTestHarness h;
    h.combo.Style = TComboStyle::csIncSearchEdit;
    ComboListTestAdd add;
    ComboListTestCache cache;
    h.combo.AttachComboAdd(&add);
    h.combo.AttachComboValidate(&cache);
    EXPECT_EQ(&cache, add.Validator);
    h.combo.OnNewItem = [](TIncComboEngine&) {};
    h.combo.Enter();
    h.combo.AssignText("Cached");
    EXPECT_NO_THROW(h.combo.Exit());
    EXPECT_TRUE(add.Asked.empty());
    h.combo.AttachComboAdd(nullptr);
    EXPECT_EQ(nullptr, add.Validator);
}

class ComboListTestListener : public IQorComboReloadListener {
public:
    explicit ComboListTestListener(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name))
    {
    }
    void ComboSourceChanged(const IQorTableObserver& observer) override
    {
        log_.push_back(name_ + ":" + observer.EventName());
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class ComboListTestObserver : public IQorTableObserver {
public:
    std::string EventName() const override { return "CR_CUSTOMERS"; }
};

class ComboListTestConfigure : public TQorComboConfigure {
public:
    int Applied = 0;
    int Counted = 0;
    void ApplyToCombo(TIncComboEngine& combo) override
    {
        TQorComboConfigure::ApplyToCombo(combo);
        ++Applied;
    }
    void RecountRecords() override
    {
        TQorComboConfigure::RecountRecords();
        RecordCount = 12;
        ++Counted;
    }
};

TEST(ComboListTest, TheConfigurationCountsOnceTellsListenersInOrderAndSkipsTheReloadOfItsOwnInsert)
{
    std::vector<std::string> log;
    ComboListTestListener first(log, "first");
    ComboListTestListener second(log, "second");
    ComboListTestConfigure configure;
    configure.AddReloadListener(&first);
    configure.AddReloadListener(&second);
    configure.AddReloadListener(&first);
    TIncComboEngine combo;
    configure.ApplyToCombo(combo);
    configure.ApplyToCombo(combo);
    EXPECT_EQ(1, configure.Counted);
    configure.TableChanged(ComboListTestObserver());
    EXPECT_EQ(-1, configure.RecordCount);
    EXPECT_EQ((std::vector<std::string>{"first:CR_CUSTOMERS", "second:CR_CUSTOMERS"}), log);
    configure.RemoveReloadListener(&first);
    configure.TableChanged(ComboListTestObserver());
    EXPECT_EQ(3u, log.size());

    ComboListTestAdd add;
    add.ShowAddedRecord(77);
    configure.RefreshComboAfterAdd(combo, &add);
    EXPECT_EQ(2, configure.Applied) << "the reload of the strategy's own insert is skipped";
    configure.RefreshComboAfterAdd(combo, &add);
    EXPECT_EQ(3, configure.Applied) << "the next change reloads";
    configure.RefreshComboAfterAdd(combo, nullptr);
    EXPECT_EQ(4, configure.Applied);
}

TEST(ComboListTest, LikePatternCutsDoublesQuotesAndAddsThePercent)
{
    EXPECT_EQ("'O''B%'", TQorComboList::LikePattern("O'Br", 3));
    EXPECT_EQ("'O''Brien%'", TQorComboList::LikePattern("O'Brien", 0));
    EXPECT_EQ("'%'", TQorComboList::LikePattern("", 5));
    EXPECT_EQ("'''''%'", TQorComboList::LikePattern("''", 2));
}

}  // namespace
