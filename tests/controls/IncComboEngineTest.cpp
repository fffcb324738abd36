// The incremental combo's engine without a window: typing in both styles,
// the row search with key preference, selection, clipboard, resynchronising,
// sorting, values and the exit protocol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IncComboEngine.h"
#include "QorExceptions.h"

namespace {

// An engine as a focused widget would drive it; counts what it asks for.
// Script characters: '\b' Backspace, '~' Delete, '<' caret move (Home, End,
// Left, Right), anything else typed.
struct IncEngineHarness {
    explicit IncEngineHarness(TComboStyle style, const std::vector<std::string>& rows,
                              const std::vector<std::string>& keys = {})
    {
        combo.Style = style;
        combo.OnBeep = [this] { ++beeps; };
        combo.OnChange = [this] { ++changes; };
        combo.OnOpenList = [this](TDropDownState state) {
            opens.push_back(state);
            listOpen = true;
        };
        combo.IsFocused = [this] { return focused; };
        combo.IsListOpen = [this] { return listOpen; };
        combo.BeginItemsUpdate();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (keys.empty())
                combo.Items().Add(rows[i]);
            else
                combo.AddItemWithKey(rows[i], keys[i]);
        }
        combo.EndItemsUpdate();
    }
    void enter() { combo.Enter(); }
    void type(const std::string& script)
    {
        for (char c : script) {
            if (c == '~')
                combo.KeyDelete();
            else if (c == '<')
                combo.KeyCaretMove();
            else
                combo.KeyPress(c);
        }
    }

    TIncComboEngine combo;
    int beeps = 0;
    int changes = 0;
    std::vector<TDropDownState> opens;
    bool focused = true;
    bool listOpen = false;
};

const std::vector<std::string> kIncEngineFruit = {"Apple", "Banana"};

int incEngineLength(const std::string& text)
{
    return static_cast<int>(text.size());
}

struct IncTypingCase {
    const char* name;
    TComboStyle style;
    std::vector<std::string> rows;
    std::string script;
    std::string text;
    int anchor;
    int caret;
    int beeps;
    bool matchFound;
    int itemIndex;
    int maxLength = 0;
    friend void PrintTo(const IncTypingCase& c, std::ostream* os) { *os << c.name; }
};

class IncTypingTest : public ::testing::TestWithParam<IncTypingCase> {};

TEST_P(IncTypingTest, TextSelectionBeepAndRowFollowTheKeys)
{
    const IncTypingCase& c = GetParam();
    IncEngineHarness h(c.style, c.rows);
    h.combo.MaxLength = c.maxLength;
    h.enter();
    h.type(c.script);
    EXPECT_EQ(c.text, h.combo.Text());
    EXPECT_EQ(c.anchor, h.combo.Anchor());
    EXPECT_EQ(c.caret, h.combo.Caret());
    EXPECT_EQ(c.beeps, h.beeps);
    EXPECT_EQ(c.matchFound, h.combo.MatchFound());
    EXPECT_EQ(c.itemIndex, h.combo.ItemIndex());
}

constexpr TComboStyle kStrict = TComboStyle::csIncSearch;
constexpr TComboStyle kEdit = TComboStyle::csIncSearchEdit;

INSTANTIATE_TEST_SUITE_P(
    Cases, IncTypingTest,
    ::testing::Values(
        // The completed tail is selected, the caret stays after the typed b.
        IncTypingCase{"StrictCompletes", kStrict, kIncEngineFruit, "b", "Banana", 6, 1, 0, true, 1},
        IncTypingCase{"StrictIgnoresCase", kStrict, kIncEngineFruit, "BAN", "Banana", 6, 3, 0, true, 1},
        IncTypingCase{"StrictRefusesWithABeep", kStrict, kIncEngineFruit, "bx", "Banana", 6, 1, 1, true, 1},
        IncTypingCase{"EditKeepsFreeText", kEdit, kIncEngineFruit, "bx", "bx", 2, 2, 0, false, -1},
        IncTypingCase{"StrictBackspaceRemovesTheLastTypedAndCompletes", kStrict, kIncEngineFruit, "ban\b", "Banana", 6,
                      2, 0, true, 1},
        IncTypingCase{"StrictBackspaceOfTheOnlyCharacterBeeps", kStrict, kIncEngineFruit, "b\b", "Banana", 6, 1, 1,
                      true, 1},
        // A text that only begins a row (the completion taken back) holds
        // none; the open list still points at it (ListRow).
        IncTypingCase{"EditBackspaceDeletesTheSelectedTail", kEdit, kIncEngineFruit, "b\b", "b", 1, 1, 0, false, -1},
        IncTypingCase{"MaxLengthBeepsAndDrops", kEdit, kIncEngineFruit, "abcd", "abc", 3, 3, 1, false, -1, 3},
        IncTypingCase{"StrictMaxLength", kStrict, {"Abcdef"}, "abcd", "Abcdef", 6, 3, 1, true, 0, 3},
        // Lower-case accents fold for the completion, and for the row held.
        IncTypingCase{"AccentsFold", kStrict, {"Zo\xEB", "Zulu"}, "zoe", "Zo\xEB", 3, 3, 0, true, 0},
        IncTypingCase{"CaretMoveAcceptsTheCompletion", kEdit, kIncEngineFruit, "b<x", "Bx", 2, 2, 0, false, -1},
        IncTypingCase{"DeleteInEditStyle", kEdit, kIncEngineFruit, "b~", "b", 1, 1, 0, false, -1}),
    [](const ::testing::TestParamInfo<IncTypingCase>& info) { return info.param.name; });

TEST(IncComboEngineTest, BackspaceOverAWholeSelectionEmptiesOnlyWhenBlankIsAllowed)
{
    for (const bool canBeBlank : {false, true}) {
        IncEngineHarness h(kStrict, kIncEngineFruit);
        h.combo.CanBeBlank = canBeBlank;
        h.combo.AssignText("Apple");
        h.enter();  // entered with a text: blank is allowed only by CanBeBlank
        ASSERT_EQ(5, h.combo.SelLength());
        h.type("\b");
        EXPECT_EQ(canBeBlank ? "" : "Apple", h.combo.Text()) << canBeBlank;
    }
}

TEST(IncComboEngineTest, TheSelectedRowWinsAmongRowsOfTheSameTextWhenKeysAreKept)
{
    IncEngineHarness withKeys(kStrict, {"Smith;1", "Smith;2"}, {"10", "20"});
    withKeys.enter();
    withKeys.combo.SelectItem(1);
    withKeys.combo.SelectAll();
    withKeys.type("Smi");
    EXPECT_EQ(1, withKeys.combo.ItemIndex());
    EXPECT_EQ("20", withKeys.combo.KeyOrText());

    IncEngineHarness noKeys(kStrict, {"Smith;1", "Smith;2"});
    noKeys.enter();
    noKeys.combo.SelectItem(1);
    noKeys.combo.SelectAll();
    noKeys.type("Smi");
    EXPECT_EQ(0, noKeys.combo.ItemIndex());
}

// The departments of the combo form, keyed 1 to 8 in order.
const std::vector<std::string> kIncEngineDepartments = {
    "Building Permits", "Clerk", "Parks and Recreation", "Police", "Public Works", "Treasurer", "Utilities", "Water"};
const std::vector<std::string> kIncEngineDepartmentKeys = {"1", "2", "3", "4", "5", "6", "7", "8"};

// A letter typed over the whole text finds the first row it begins, though
// the row held contains it further on; the row held wins only when it begins
// with the letter too.
TEST(IncComboEngineTest, ALetterTypedOverTheTextFindsTheFirstRowItBegins)
{
    struct Case {
        TComboStyle style;
        const char* held;  // key of the row held
        const char* letter;
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {kStrict, "1", "p", "Parks and Recreation", "3"},  // Building Permits
        {kStrict, "6", "u", "Utilities", "7"},             // Treasurer
        {kStrict, "3", "t", "Treasurer", "6"},             // Parks and Recreation
        {kStrict, "4", "p", "Police", "4"},                // the row held begins with it
        {kEdit, "5", "w", "Water", "8"},                   // Public Works
        {kEdit, "7", "t", "Treasurer", "6"},               // Utilities
        {kEdit, "5", "p", "Public Works", "5"},
    };
    for (const Case& c : cases) {
        IncEngineHarness h(c.style, kIncEngineDepartments, kIncEngineDepartmentKeys);
        h.combo.SelectByKey(c.held);
        SCOPED_TRACE(h.combo.Text() + ", " + c.letter);
        h.enter();
        ASSERT_EQ(incEngineLength(h.combo.Text()), h.combo.SelLength());
        h.type(c.letter);
        EXPECT_EQ(c.text, h.combo.Text());
        EXPECT_EQ(c.key, h.combo.ChosenKey());
        EXPECT_EQ(0, h.beeps);
        EXPECT_TRUE(h.combo.MatchFound());
    }
}

// A text that only begins a row, its completion refused, holds no row (the
// open list still points at it); a text typed out whole, or a completion
// taken, holds its row. Rows built again leave the typed text as it is.
TEST(IncComboEngineTest, ATextThatOnlyBeginsARowHoldsNone)
{
    const std::vector<std::string> streets = {"1 Other Rd", "9 Elm Street"};
    const std::vector<std::string> keys = {"31", "32"};
    struct Case {
        const char* name;
        const char* start;  // the text assigned before the visit
        const char* script;
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"the completion taken back with Backspace", "", "9 Elm St\b", "9 Elm St", ""},
        {"the completion taken back with Delete", "", "9 Elm St~", "9 Elm St", ""},
        {"a period taken back", "9 Elm St.", "<\b", "9 Elm St", ""},
        {"typed out whole", "", "9 elm street", "9 Elm Street", "32"},
        {"the completion taken", "", "9 Elm St<", "9 Elm Street", "32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IncEngineHarness h(kEdit, streets, keys);
        h.combo.AssignText(c.start);
        h.enter();
        if (*c.start) h.combo.SelectBetween(incEngineLength(h.combo.Text()), incEngineLength(h.combo.Text()));
        h.type(c.script);
        EXPECT_EQ(c.text, h.combo.Text());
        EXPECT_EQ(c.key, h.combo.ChosenKey());
        EXPECT_EQ(c.key, h.combo.KeyOrText());
        EXPECT_EQ(*c.key != 0, h.combo.HasSelectedKey());
        EXPECT_EQ(1, h.combo.ListRow()) << "the open list points at the street it begins";
        h.combo.ReplaceItems([&] {
            for (size_t i = 0; i < streets.size(); ++i) h.combo.AddItemWithKey(streets[i], keys[i]);
        });
        EXPECT_EQ(c.text, h.combo.Text()) << "rows built again";
        EXPECT_EQ(c.key, h.combo.ChosenKey()) << "rows built again";
    }
}

// Letters typed into a new visit, over the row held or none: the text and
// key they give, before and after leaving, in both styles.
struct IncTypedRowCase {
    const char* held;  // key of the row held, or "" for none
    const char* script;
    const char* text;
    const char* key;
};

void expectTypedRows(const std::vector<std::string>& names, const std::vector<std::string>& keys,
                     const std::vector<IncTypedRowCase>& cases)
{
    for (const TComboStyle style : {kStrict, kEdit}) {
        for (const IncTypedRowCase& c : cases) {
            IncEngineHarness h(style, names, keys);
            if (*c.held) h.combo.SelectByKey(c.held);
            SCOPED_TRACE(std::string(style == kStrict ? "strict, " : "free text, ") + h.combo.Text() + ", " + c.script);
            h.enter();
            h.combo.SelectAll();
            h.type(c.script);
            EXPECT_EQ(c.text, h.combo.Text());
            EXPECT_EQ(c.key, h.combo.ChosenKey());
            EXPECT_EQ(c.key, h.combo.KeyOrText());
            EXPECT_TRUE(h.combo.MatchFound());
            EXPECT_EQ(0, h.beeps);
            EXPECT_NO_THROW(h.combo.Exit());
            EXPECT_EQ(c.key, h.combo.ChosenKey()) << "after leaving";
        }
    }
}

// A text typed whole is its row: over a held row that only begins with it,
// through its accents and in other letters, also beside a longer row that
// begins with the letters exactly as typed ("Smith" is SMITH, not "Smithers,
// Jo"; "Cafe" is Caf\xE9, not Cafeteria); the completion and the row search
// compare alike, so a text completed to a row holds that row. A start both
// names share keeps the row held, a namesake held stays held, and a letter
// more goes on to the longer name.
TEST(IncComboEngineTest, ATextTypedWholeIsItsRow)
{
    const std::vector<std::string> keys = {"1", "2", "3", "4", "5", "6", "7", "8"};
    expectTypedRows(
        {"Caf\xE9 Services", "Park", "Parking", "Parks", "Parks and Recreation", "Smith", "Smith", "Smithers"}, keys,
        {
            {"5", "parks", "Parks", "4"},
            {"5", "parks~", "Parks", "4"},  // Delete: no completion left to take back
            {"3", "park", "Park", "2"},
            {"8", "smith", "Smith", "6"},
            {"8", "smith~", "Smith", "6"},
            {"", "cafe s", "Caf\xE9 Services", "1"},
            {"", "caf\xE9 services", "Caf\xE9 Services", "1"},
            // Controls.
            {"5", "par", "Parks and Recreation", "5"},
            {"7", "smith", "Smith", "7"},
            {"5", "parks ", "Parks and Recreation", "5"},
        });
    // The longer rows spelt as typed, in the order a sorted list holds them.
    expectTypedRows(
        {"Cafeteria", "Caf\xE9", "Dupont, Renee", "Dupont, Ren\xE9", "PARK", "Parking", "SMITH", "Smithers, Jo"}, keys,
        {
            {"", "Smith", "SMITH", "7"},
            {"8", "Smith", "SMITH", "7"},
            {"", "Park", "PARK", "5"},
            {"6", "Park", "PARK", "5"},
            {"", "Cafe", "Caf\xE9", "2"},
            {"1", "Cafe", "Caf\xE9", "2"},
            {"", "dupont, rene", "Dupont, Ren\xE9", "4"},
            {"3", "dupont, rene", "Dupont, Ren\xE9", "4"},
            // Controls.
            {"7", "Smithe", "Smithers, Jo", "8"},
            {"", "Parki", "Parking", "6"},
            {"", "Cafet", "Cafeteria", "1"},
            {"4", "dupont, renee", "Dupont, Renee", "3"},
        });
}

// Of rows alike but for an accent or a capital, the one spelt as typed is
// the row, whether a row was held or not: the closest spelling first (the
// same letters, then the same but for case, then but for accents), the row
// held only among rows spelt equally close. A letter typed is never replaced
// by another row's: "M\xFC" completes to M\xFCller, "Mu" to Muller.
TEST(IncComboEngineTest, OfTwinsAlikeButForAnAccentOrACapitalTheOneTypedIsItsRow)
{
    // In the order a sorted list holds them.
    const std::vector<std::string> names = {"Cafe Services", "Caf\xE9 Services", "Dupont, Rene", "Dupont, Ren\xE9",
                                            "Jose Lopez",    "Jos\xE9 Lopez",    "Muller, Hans", "M\xFCller, Hans",
                                            "RESUME",        "Resume",           "R\xE9sum\xE9"};
    const std::vector<std::string> keys = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    const std::vector<IncTypedRowCase> cases = {
        {"", "Caf\xE9 Services", "Caf\xE9 Services", "2"},
        {"", "Cafe Services", "Cafe Services", "1"},
        {"", "caf\xE9 s", "Caf\xE9 Services", "2"},
        {"", "cafe s", "Cafe Services", "1"},
        {"", "M\xFC", "M\xFCller, Hans", "8"},
        {"", "Mu", "Muller, Hans", "7"},
        {"", "Jos\xE9 Lopez", "Jos\xE9 Lopez", "6"},
        {"", "jose lopez", "Jose Lopez", "5"},
        {"", "r\xE9sum\xE9", "R\xE9sum\xE9", "11"},
        // A held twin with the other typed whole: the clerk's spelling wins.
        {"7", "M\xFCller, Hans", "M\xFCller, Hans", "8"},
        {"8", "Muller, Hans", "Muller, Hans", "7"},
        {"4", "Dupont, Rene", "Dupont, Rene", "3"},
        {"3", "Dupont, Ren\xE9", "Dupont, Ren\xE9", "4"},
        // Twins but for case.
        {"", "RESUME", "RESUME", "9"},
        {"", "Resume", "Resume", "10"},
        {"9", "Resume", "Resume", "10"},
        {"10", "RESUME", "RESUME", "9"},
        // Controls: rows spelt equally close keep the row held, else the first.
        {"", "resume", "RESUME", "9"},
        {"10", "resume", "Resume", "10"},
        {"2", "caf", "Caf\xE9 Services", "2"},
        {"11", "r\xE9s", "R\xE9sum\xE9", "11"},
    };
    expectTypedRows(names, keys, cases);
}

// Down on a closed list only opens it: a text of no row is put back on
// leaving as it would be without the look.
TEST(IncComboEngineTest, OpeningTheListIsALookAndLeavingJudgesTheTextAsWithoutIt)
{
    IncEngineHarness h(kEdit, kIncEngineDepartments, kIncEngineDepartmentKeys);
    h.combo.SelectByKey("6");
    h.enter();
    h.type("06/30");
    ASSERT_FALSE(h.combo.MatchFound());
    EXPECT_TRUE(h.combo.KeyNavigate(TIncComboKey::Down));
    ASSERT_TRUE(h.listOpen);
    h.listOpen = false;
    h.combo.ListClosed();
    h.combo.Exit();
    EXPECT_EQ("Treasurer", h.combo.Text());
    EXPECT_EQ("6", h.combo.ChosenKey());
}

// Rows moved to in the open list and let go (Escape, a click elsewhere) give
// back the row and text held before the first move; letters typed after the
// moves stay typed.
TEST(IncComboEngineTest, RowsMovedToInTheListAndLetGoGiveBackTheRowHeldBefore)
{
    for (const bool typeAfterMoving : {false, true}) {
        SCOPED_TRACE(typeAfterMoving ? "letters typed after the moves" : "only moved");
        IncEngineHarness h(kEdit, kIncEngineDepartments, kIncEngineDepartmentKeys);
        h.combo.SelectByKey("6");
        h.enter();
        h.type("tr");
        h.combo.KeyNavigate(TIncComboKey::Down);  // opens
        h.combo.ListOpened();
        h.combo.RowsShown = 7;
        h.combo.KeyNavigate(TIncComboKey::Down);
        h.combo.KeyNavigate(TIncComboKey::Down);
        ASSERT_EQ("Water", h.combo.Text());
        if (typeAfterMoving) {
            h.combo.SelectAll();
            h.type("cl");
        }
        h.combo.LetGoOfListMoves();
        h.combo.ListClosed();
        EXPECT_EQ(typeAfterMoving ? "Clerk" : "Treasurer", h.combo.Text());
        EXPECT_EQ(typeAfterMoving ? "2" : "6", h.combo.ChosenKey());
        EXPECT_FALSE(h.combo.RowFromList());
        EXPECT_EQ(typeAfterMoving ? "cl" : "tr", h.combo.TypedText());
    }
}

// Rows replaced under the combo (a configurator's set-up again, a refill on
// a table event, a dependent list filled anew): the row chosen stays chosen
// by its key while the new rows hold it, else the row the text names; a free
// text stays; a pick list whose text names no new row shows nothing. Focused
// or not; focused, Escape afterwards returns to the visit's row.
TEST(IncComboEngineTest, RowsReplacedUnderTheComboKeepItsRowByKeyElseByText)
{
    using Rows = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        TComboStyle style;
        Rows before;
        int chosen;  // the row chosen before; -1: `typed` assigned instead
        const char* typed;
        Rows after;
        const char* text;  // shown after the rows were replaced
        const char* key;   // chosen after; "" for none
    };
    const Case cases[] = {
        {"the second of two rows of one text, by its key",
         kStrict,
         {{"5 Oak Lane", "21"}, {"5 Oak Lane", "22"}},
         1,
         "",
         {{"5 Oak Lane", "21"}, {"5 Oak Lane", "22"}},
         "5 Oak Lane",
         "22"},
        {"its key in another place",
         kStrict,
         {{"Clerk", "1"}, {"Clerk", "7"}},
         1,
         "",
         {{"Audit", "3"}, {"Clerk", "1"}, {"Clerk", "7"}},
         "Clerk",
         "7"},
        {"a renamed record shows its new name",
         kStrict,
         {{"Clerk", "1"}, {"Treasurer", "2"}},
         0,
         "",
         {{"Clerk Office", "1"}, {"Treasurer", "2"}},
         "Clerk Office",
         "1"},
        {"its key gone, the row its text names",
         kStrict,
         {{"Clerk", "1"}, {"Treasurer", "2"}},
         1,
         "",
         {{"Treasurer", "9"}, {"Clerk", "8"}},
         "Treasurer",
         "9"},
        {"a pick list without its text shows nothing",
         kStrict,
         {{"Apple", "1"}, {"Banana", "2"}},
         1,
         "",
         {{"Apple", "1"}},
         "",
         ""},
        {"a free text stays without a row",
         kEdit,
         {{"Apple", "1"}},
         -1,
         "Cherry",
         {{"Apple", "1"}, {"Banana", "2"}},
         "Cherry",
         ""},
        {"a blank text stays blank", kStrict, {{"Apple", "1"}}, -1, "", {{"Apple", "1"}}, "", ""},
    };
    for (const Case& c : cases) {
        for (const bool focused : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (focused ? ", focused" : ""));
            std::vector<std::string> texts, keys;
            for (const auto& [text, key] : c.before) {
                texts.push_back(text);
                keys.push_back(key);
            }
            IncEngineHarness h(c.style, texts, keys);
            h.focused = false;
            if (c.chosen >= 0)
                h.combo.SelectItem(c.chosen);
            else
                h.combo.AssignText(c.typed);
            const std::string before = h.combo.Text();
            h.focused = focused;
            if (focused) h.enter();
            const int changes = h.changes;
            h.combo.BeginItemsUpdate();
            h.combo.ClearItemsAndKeys();
            for (const auto& [text, key] : c.after) h.combo.AddItemWithKey(text, key);
            h.combo.EndItemsUpdate();
            EXPECT_EQ(h.combo.Text(), c.text);
            EXPECT_EQ(h.combo.ChosenKey(), c.key);
            EXPECT_EQ(h.changes - changes, before == c.text ? 0 : 1);
            if (!focused || before != c.text) continue;
            h.combo.SelectAll();
            h.type("\b");
            h.combo.RevertText();
            EXPECT_EQ(h.combo.Text(), c.text);
            EXPECT_EQ(h.combo.ChosenKey(), c.key);
        }
    }
}

TEST(IncComboEngineTest, FreeTextSelectsNoRowButTheListKeepsTheBestRow)
{
    IncEngineHarness h(kEdit, {"Apple", "Banana", "Bandit"});
    h.enter();
    h.type("banq");
    EXPECT_EQ(-1, h.combo.ItemIndex());
    EXPECT_EQ("", h.combo.Value());
    EXPECT_EQ(1, h.combo.ListRow());
}

TEST(IncComboEngineTest, AnEmptyTextOnAFocusedStrictComboShowsRowZeroAgain)
{
    IncEngineHarness h(kStrict, kIncEngineFruit);
    h.combo.AssignText("Banana");
    h.enter();
    h.combo.AssignText("");
    EXPECT_EQ("Apple", h.combo.Text());
    EXPECT_EQ(0, h.combo.ItemIndex());
    EXPECT_EQ(5, h.combo.SelLength());
}

TEST(IncComboEngineTest, AProgramAssignmentMarksEditedAndFiresOnChangeOnlyForARealChange)
{
    IncEngineHarness h(kEdit, kIncEngineFruit);
    h.enter();
    h.combo.AssignText("Apple");
    EXPECT_TRUE(h.combo.Edited());
    EXPECT_EQ(1, h.changes);
    h.combo.AssignText("Apple");
    EXPECT_EQ(1, h.changes);
    h.combo.SelectItem(1);
    EXPECT_EQ(2, h.changes);
}

TEST(IncComboEngineTest, AnOnChangeHandlerCannotReenterAnAssignment)
{
    IncEngineHarness h(kEdit, kIncEngineFruit);
    h.enter();
    int calls = 0;
    h.combo.OnChange = [&] {
        ++calls;
        h.combo.AssignText("Apple");  // re-entry from the handler of the first assignment
    };
    h.combo.AssignText("Banana");
    EXPECT_LE(calls, 2);
    EXPECT_EQ("Apple", h.combo.Text()) << "the handler's own assignment stands after the first one ended";
}

TEST(IncComboEngineTest, ValuesWithFewerEntriesThanRowsGiveAnEmptyValue)
{
    IncEngineHarness h(kStrict, {"Apple", "Banana", "Cherry"});
    h.combo.UseValues = true;
    h.combo.Values().Assign({"A", "B"});
    h.combo.SelectItem(1);
    EXPECT_EQ("B", h.combo.Value());
    h.combo.SelectItem(2);
    EXPECT_EQ("", h.combo.Value());
    h.combo.SetValue("a");
    EXPECT_EQ(0, h.combo.ItemIndex());
    EXPECT_EQ("Apple", h.combo.Text());
    h.combo.UseValues = false;
    h.combo.SetValue("Durian");
    EXPECT_EQ(-1, h.combo.ItemIndex());
    EXPECT_EQ("Durian", h.combo.Value()) << "the value stays even without a row";
}

TEST(IncComboEngineTest, EscapeRevertsTextValueAndRow)
{
    IncEngineHarness h(kStrict, kIncEngineFruit, {"1", "2"});
    h.combo.SelectItem(0);
    h.enter();
    h.type("b");
    ASSERT_EQ("2", h.combo.KeyOrText());
    h.combo.RevertText();
    EXPECT_EQ("Apple", h.combo.Text());
    EXPECT_EQ("Apple", h.combo.Value());
    EXPECT_EQ("1", h.combo.KeyOrText()) << "the key follows the text back";
    EXPECT_FALSE(h.combo.Edited());
}

TEST(IncComboEngineTest, ClipboardEditsSearchSilentlyAndRestoreARefusal)
{
    IncEngineHarness strict(kStrict, kIncEngineFruit);
    strict.enter();
    strict.type("b");
    strict.combo.Paste("xyz");
    EXPECT_EQ("Banana", strict.combo.Text());
    EXPECT_EQ(6, strict.combo.Anchor());
    EXPECT_EQ(1, strict.combo.Caret());
    EXPECT_EQ(0, strict.beeps) << "a refused clipboard edit is silent";
    strict.combo.SelectAll();
    strict.combo.Paste("app");
    EXPECT_EQ("Apple", strict.combo.Text());

    IncEngineHarness edit(kEdit, kIncEngineFruit);
    edit.enter();
    edit.type("bx");
    edit.combo.SelectAll();
    EXPECT_EQ("bx", edit.combo.Cut());
    EXPECT_EQ("", edit.combo.Text()) << "a cut stays cut";
    edit.combo.Paste("Ban");
    EXPECT_EQ("Banana", edit.combo.Text());

    IncEngineHarness readOnly(kEdit, kIncEngineFruit);
    readOnly.combo.ReadOnly = true;
    readOnly.combo.AssignText("Apple");
    readOnly.enter();
    EXPECT_EQ("", readOnly.combo.Cut());
    readOnly.combo.Paste("B");
    readOnly.type("x\b");
    EXPECT_EQ("Apple", readOnly.combo.Text());
}

TEST(IncComboEngineTest, NavigationKeysOpenTheListThenMoveTheSelection)
{
    std::vector<std::string> rows;
    for (char c = 'A'; c <= 'J'; ++c) rows.push_back(std::string(1, c) + "row");
    IncEngineHarness h(kEdit, rows);
    h.enter();
    EXPECT_TRUE(h.combo.KeyNavigate(TIncComboKey::Down));
    ASSERT_EQ(1u, h.opens.size());
    EXPECT_EQ(TDropDownState::dsUserAction, h.opens[0]);
    h.combo.RowsShown = 7;
    h.combo.KeyNavigate(TIncComboKey::Down);
    EXPECT_EQ(0, h.combo.ItemIndex()) << "no selection yet: the best row";
    h.combo.KeyNavigate(TIncComboKey::PageDown);
    EXPECT_EQ(6, h.combo.ItemIndex());
    h.combo.KeyNavigate(TIncComboKey::PageDown);
    EXPECT_EQ(9, h.combo.ItemIndex()) << "not past the last row";
    h.combo.KeyNavigate(TIncComboKey::Up);
    EXPECT_EQ("Irow", h.combo.Text());
    EXPECT_EQ(4, h.combo.SelLength());

    IncEngineHarness empty(kEdit, {});
    EXPECT_FALSE(empty.combo.KeyNavigate(TIncComboKey::Down)) << "no rows: the edit has the key";
}

TEST(IncComboEngineTest, SortingKeepsKeysValuesAndTheSelectionWithTheirRows)
{
    IncEngineHarness h(kStrict, {"pear;3", "Apple;1", "fig;2", "apple;4"}, {"30", "10", "20", "40"});
    h.combo.Values().Assign({"P", "A", "F", "a"});
    h.combo.SelectItem(0);
    h.combo.SetListSorted(true);
    EXPECT_EQ((std::vector<std::string>{"Apple;1", "apple;4", "fig;2", "pear;3"}), h.combo.Items().Texts());
    EXPECT_EQ((std::vector<std::string>{"10", "40", "20", "30"}), h.combo.Keys());
    EXPECT_EQ((std::vector<std::string>{"A", "a", "F", "P"}), h.combo.Values().Texts());
    EXPECT_EQ(3, h.combo.ItemIndex());
    EXPECT_EQ("30", h.combo.SelectedKey());
}

TEST(IncComboEngineTest, SelectedKeyWithoutASelectionIsAnIndexError)
{
    IncEngineHarness h(kStrict, kIncEngineFruit, {"1", "2"});
    EXPECT_THROW(h.combo.SelectedKey(), qor::EListError);
    EXPECT_THROW(h.combo.SelectItem(5), qor::EListError);
}

// The key of the row the text names, empty where the text names none.
TEST(IncComboEngineTest, ChosenKeyIsEmptyForABlankTextOrOneThatNamesNoRow)
{
    IncEngineHarness h(kEdit, kIncEngineFruit, {"1", "2"});
    EXPECT_EQ("", h.combo.ChosenKey()) << "nothing chosen";
    h.combo.SelectItem(1);
    EXPECT_EQ("2", h.combo.ChosenKey()) << "a row chosen";
    h.combo.AssignText("");
    EXPECT_EQ("", h.combo.ChosenKey()) << "emptied, its old row still selected";
    h.combo.SelectItem(-1);
    h.combo.AssignText("zz");
    EXPECT_EQ("", h.combo.ChosenKey()) << "a text of no row";
}

TEST(IncComboEngineTest, KeyOrTextAndShowKeyOrTextForKeyedAndFreeTextCombos)
{
    IncEngineHarness keyed(kEdit, {"Apple;x", "Banana;y"}, {"1", "2"});
    keyed.combo.ShowKeyOrText("2");
    EXPECT_EQ("Banana", keyed.combo.Text());
    EXPECT_EQ("2", keyed.combo.KeyOrText());
    keyed.combo.ShowKeyOrText("7");
    EXPECT_EQ("", keyed.combo.Text());
    EXPECT_EQ("", keyed.combo.KeyOrText());
    keyed.combo.AssignText("apple;X");  // the whole row text, without case
    EXPECT_EQ("1", keyed.combo.KeyOrText());

    IncEngineHarness freeText(kEdit, kIncEngineFruit);
    freeText.combo.OnNewItem = [](TIncComboEngine&) {};
    freeText.combo.ShowKeyOrText("Cherry");
    EXPECT_EQ("Cherry", freeText.combo.KeyOrText());
}

struct IncExitCase {
    const char* name;
    std::function<void(TIncComboEngine&)> onNewItem;  // empty: no handler
    std::string text;
    std::string value;
    friend void PrintTo(const IncExitCase& c, std::ostream* os) { *os << c.name; }
};

class IncExitTest : public ::testing::TestWithParam<IncExitCase> {};

TEST_P(IncExitTest, ANewTextIsKeptOnlyWhenTheHandlerAcceptsIt)
{
    IncEngineHarness h(kEdit, kIncEngineFruit);
    h.combo.SelectItem(0);
    h.enter();
    h.combo.OnNewItem = GetParam().onNewItem;
    h.type("Cherry");
    ASSERT_FALSE(h.combo.MatchFound());
    EXPECT_NO_THROW(h.combo.Exit());
    EXPECT_EQ(GetParam().text, h.combo.Text());
    EXPECT_EQ(GetParam().value, h.combo.Value());
    EXPECT_FALSE(h.combo.InVisit());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncExitTest,
    ::testing::Values(IncExitCase{"Accepted", [](TIncComboEngine&) {}, "Cherry", ""},
                      IncExitCase{"Refused", [](TIncComboEngine& c) { c.NewItemAccepted = false; }, "Apple", "Apple"},
                      IncExitCase{"Raising", [](TIncComboEngine&) { throw std::runtime_error("no"); }, "Apple",
                                  "Apple"},
                      IncExitCase{"NoHandler", nullptr, "Apple", "Apple"}),
    [](const ::testing::TestParamInfo<IncExitCase>& info) { return info.param.name; });

// Leaving, blanks typed after the letters are no part of the text: the
// letters of a row are that row, shown as the row spells itself; other
// letters stay without the blanks, and blanks alone leave the box empty; a
// row whose own text ends in blanks is that row as typed.
TEST(IncComboEngineTest, LeavingDropsTheBlanksTypedAfterTheLetters)
{
    const std::vector<std::string> rows = {"SMITH", "Smithers, Jo", "Tab "};
    const struct Case {
        const char* name;
        TComboStyle style;
        const char* typed;
        const char* shown;
        int row;
        bool acceptNew;
    } cases[] = {
        {"a row's letters, free text", kEdit, "Smith ", "SMITH", 0, true},
        {"a row's letters, strict", kStrict, "Smith ", "SMITH", 0, false},
        {"a longer row's letters", kEdit, "smithers, jo  ", "Smithers, Jo", 1, true},
        {"letters of no row", kEdit, "Quinn ", "Quinn", -1, true},
        {"a row ending in a blank", kEdit, "Tab ", "Tab ", 2, true},
        {"blanks alone", kEdit, "   ", "", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IncEngineHarness h(c.style, rows, {"1", "2", "3"});
        h.combo.OnNewItem = [&c](TIncComboEngine& e) { e.NewItemAccepted = c.acceptNew; };
        h.enter();
        h.combo.AssignText(c.typed);
        h.combo.Exit();
        EXPECT_EQ(h.combo.Text(), c.shown);
        EXPECT_EQ(h.combo.ItemIndex(), c.row);
        EXPECT_EQ(h.combo.ChosenKey(), c.row >= 0 ? std::to_string(c.row + 1) : std::string());
    }
}

TEST(IncComboEngineTest, AnExitHandlerThatKeepsTheFocusAbortsSilently)
{
    IncEngineHarness h(kEdit, kIncEngineFruit);
    int focusRequests = 0;
    h.combo.OnTakeFocus = [&] { ++focusRequests; };
    h.combo.OnExit = [](TIncComboEngine& c) { c.KeepFocus(); };
    h.enter();
    EXPECT_THROW(h.combo.Exit(), qor::EAbort);
    EXPECT_TRUE(h.combo.InVisit());
    EXPECT_EQ(2, focusRequests);
}

TEST(IncComboEngineTest, AFocusVisitStoresTheEntryTextOnceAndExitRunsOnce)
{
    IncEngineHarness h(kEdit, kIncEngineFruit);
    h.combo.AssignText("Apple");
    int exits = 0;
    h.combo.OnExit = [&](TIncComboEngine&) { ++exits; };
    h.enter();
    h.type("b");
    h.enter();  // the focus came back within the visit
    EXPECT_EQ("Apple", h.combo.EntryText());
    h.combo.Exit();
    h.combo.Exit();
    EXPECT_EQ(1, exits);
    EXPECT_FALSE(h.combo.Edited());
}

TEST(IncComboEngineTest, AutoDropDownOpensOnEntryOrOnTyping)
{
    IncEngineHarness focused(kEdit, kIncEngineFruit);
    focused.combo.AutoDropDown = TAutoDropDown::adFocused;
    focused.enter();
    ASSERT_EQ(1u, focused.opens.size());
    EXPECT_EQ(TDropDownState::dsFocused, focused.opens[0]);

    IncEngineHarness changed(kEdit, kIncEngineFruit);
    changed.combo.AutoDropDown = TAutoDropDown::adChanged;
    changed.enter();
    EXPECT_TRUE(changed.opens.empty());
    changed.type("a");
    ASSERT_FALSE(changed.opens.empty());
    EXPECT_EQ(TDropDownState::dsChanged, changed.opens[0]);
}

TEST(IncComboEngineTest, ColumnsAreMeasuredOncePerBatchOfRows)
{
    TIncComboEngine combo;
    int measures = 0;
    combo.MeasureText = [&](const std::string& text, bool title) {
        ++measures;
        return static_cast<int>(text.size()) * (title ? 10 : 7);
    };
    combo.DropDownOptions.TitleText = "Name;Code";
    combo.BeginItemsUpdate();
    combo.AddItemWithKey("Apple;A1", "1");
    combo.AddItemWithKey("Banana;B;extra", "2");
    combo.EndItemsUpdate();
    EXPECT_EQ(2 + 5, measures);
    EXPECT_EQ(3, combo.MeasuredColCount());
    EXPECT_EQ((std::vector<int>{6 * 7 + 8, 4 * 10 + 8, 5 * 7 + 8}), combo.MeasuredWidths());
}

}  // namespace
